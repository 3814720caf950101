// Program updates: signatures, the refusal of unsigned and tampered updates, and the swap script
// run for real against a program directory with an awkward name.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <sodium.h>

#include "access/update.h"
#include "unpack_fixture.h"

namespace {

struct KeyPair {
  KeyPair() {
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(pk, sk);
  }
  QByteArray Public() const { return QByteArray(reinterpret_cast<const char*>(pk), 32); }
  QByteArray Sign(const QByteArray& data) const {
    unsigned char sig[64];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.constData()), data.size(), sk);
    return QByteArray(reinterpret_cast<const char*>(sig), 64);
  }
  unsigned char pk[32], sk[64];
};

class UpdateTest : public ProgramDirFixture {
 protected:
  // An update in UpdateDir: the executable and a text file, each signed by `signer`.
  void PlaceUpdate(const KeyPair& signer) {
    for (const auto& [name, bytes] : {std::pair<QString, QByteArray>{"osmara", "#!/bin/sh\necho new program\n"},
                                      std::pair<QString, QByteArray>{"Liesmich.txt", "what is new"}}) {
      dir.write("update/" + name, bytes);
      dir.write("update/" + name + ".sig", signer.Sign(bytes));
    }
  }
  KeyPair service;
};

TEST(UpdateNames, OldExecutableKeepsItsStem) {
  EXPECT_EQ(OldExecutableName("osmara"), "osmara.old");
  EXPECT_EQ(OldExecutableName("VANTIS2002.EXE"), "VANTIS2002.old");
  EXPECT_EQ(OldExecutableName("a.exe.bak"), "a.exe.bak.old");
}

TEST(UpdateKey, TheBuiltInKeyIsAnEd25519PublicKey) { EXPECT_EQ(TrustedUpdatePublicKey().size(), 32); }

TEST_F(UpdateTest, InstallsOnlyWhatEverySignatureVouchesFor) {
  KeyPair stranger;
  struct Case {
    const char* what;
    std::function<void(UpdateTest*)> spoil;
    const char* failedFile;  // nullptr: verifies
  } cases[] = {
      {"signed by the service", [](UpdateTest*) {}, nullptr},
      {"executable changed after signing",
       [](UpdateTest* t) { t->dir.write("update/osmara", "#!/bin/sh\necho evil\n"); }, "osmara"},
      {"text without signature", [](UpdateTest*) { QFile::remove(App().UpdateDir + "Liesmich.txt.sig"); },
       "Liesmich.txt"},
      {"signature cut short", [](UpdateTest* t) { t->dir.write("update/osmara.sig", "short"); }, "osmara"},
      {"signed by someone else",
       [&stranger](UpdateTest* t) { t->dir.write("update/osmara.sig", stranger.Sign("#!/bin/sh\necho new program\n")); },
       "osmara"},
      {"a library added unsigned", [](UpdateTest* t) { t->dir.write("update/extra.dll", "code"); }, "extra.dll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(App().UpdateDir).removeRecursively();
    QDir().mkpath(App().UpdateDir);
    PlaceUpdate(service);
    c.spoil(this);
    const UpdateCheck check = CheckUpdateSignatures(App().UpdateDir, "osmara", service.Public());
    EXPECT_EQ(check.ok, c.failedFile == nullptr);
    EXPECT_EQ(check.failedFile, c.failedFile ? QString(c.failedFile) : QString());
    dialogs.messages.clear();
    dialogs.answers.push_back(platform::mbOK);
    int launched = 0;
    const UpdateResult r = InstallProgramUpdate([&](const QString& script) {
      ++launched;
      QFile::remove(script);
    }, service.Public());
    ASSERT_EQ(dialogs.messages.size(), 1);
    if (c.failedFile) {
      EXPECT_EQ(r, UpdateResult::Refused);
      EXPECT_EQ(launched, 0);
      EXPECT_EQ(dialogs.messages[0].text,
                QString("The update failed its authenticity check and was not installed. (") + c.failedFile + ")");
      EXPECT_TRUE(QFileInfo::exists(App().UpdateDir + "osmara"));  // the files stay where they are
    } else {
      EXPECT_EQ(r, UpdateResult::Launched);
      EXPECT_EQ(launched, 1);
    }
  }
}

TEST_F(UpdateTest, TheDemoUpdateNeedsNoExecutableAndAnEmptyOneDoesNothing) {
  EXPECT_EQ(InstallProgramUpdate([](const QString&) { FAIL(); }, service.Public()), UpdateResult::NothingToInstall);
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_EQ(UpdateInstallFiles(App().UpdateDir, "osmara"), QStringList());
  dir.write("update/Manual.PDF", "m");
  dir.write("update/a.chm", "h");
  dir.write("update/z.txt", "t");
  dir.write("update/OSMARA", "exe");
  dir.write("update/other.bin", "not installed");
  EXPECT_EQ(UpdateInstallFiles(App().UpdateDir, "osmara"), QStringList({"OSMARA", "z.txt", "Manual.PDF", "a.chm"}));
}

TEST_F(UpdateTest, ShellQuoteKeepsEveryCharacter) {
  for (const QString& text : {QString("plain"), QString("with blank"), QString("it's"), QString("$HOME `id` \"q\" \\"),
                              QString("new\nline"), QString("")}) {
    QProcess sh;
    sh.start("/bin/sh", {"-c", "printf %s " + ShellQuote(text)});
    ASSERT_TRUE(sh.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), text);
  }
}

TEST_F(UpdateTest, TheSwapScriptReplacesTheProgramInAnAwkwardDirectory) {
  const QString programDir = dir.path() + "Prog 'x' $HOME `id`/";
  const QString updateDir = programDir + "update/";
  QDir().mkpath(updateDir);
  QFile exe(programDir + "osmara");
  ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
  exe.write("old program");
  exe.close();
  dir.write("Prog 'x' $HOME `id`/update/osmara", "new program");
  dir.write("Prog 'x' $HOME `id`/update/Liesmich.txt", "notes");
  dir.write("Prog 'x' $HOME `id`/osmara.old", "very old program");
  // A process that has ended already: the script does not wait.
  QProcess done;
  done.start("/bin/true");
  ASSERT_TRUE(done.waitForFinished());
  SwapPlan plan{programDir, updateDir, "osmara", UpdateInstallFiles(updateDir, "osmara"), done.processId(),
                dir.path() + "$swap 'it'.sh"};
  ASSERT_TRUE(WriteSwapScript(plan));
  EXPECT_TRUE(QFileInfo(plan.scriptPath).permissions() & QFileDevice::ExeOwner);
  QProcess sh;
  sh.start("/bin/sh", {plan.scriptPath});
  ASSERT_TRUE(sh.waitForFinished(20000));
  EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().constData();
  EXPECT_EQ(ReadTestFile(programDir + "osmara"), "new program");
  EXPECT_TRUE(QFileInfo(programDir + "osmara").permissions() & QFileDevice::ExeOwner);
  EXPECT_EQ(ReadTestFile(programDir + "osmara.old"), "old program");
  EXPECT_EQ(ReadTestFile(programDir + "Liesmich.txt"), "notes");
  EXPECT_FALSE(QFileInfo::exists(plan.scriptPath));
  EXPECT_EQ(TreeOf(programDir), QStringList({"Liesmich.txt", "osmara", "osmara.old", "update", "update/Liesmich.txt",
                                             "update/osmara"}));
  // Nothing was created from the parts of the name that a shell would expand.
  EXPECT_EQ(TreeOf(dir.path()).filter("Prog").size(), TreeOf(programDir).size() + 1);
}

TEST_F(UpdateTest, TheSwapScriptKeepsTheOldProgramWhenTheNewOneCannotBeCopied) {
  const QString programDir = App().ProgramDir;
  dir.write("osmara", "old program");
  // The update names an executable that is a directory: cp fails.
  QDir().mkpath(App().UpdateDir + "osmara");
  SwapPlan plan{programDir, App().UpdateDir, "osmara", {"osmara"}, 0, dir.path() + "swap.sh"};
  ASSERT_TRUE(WriteSwapScript(plan));
  QProcess sh;
  sh.start("/bin/sh", {plan.scriptPath});
  ASSERT_TRUE(sh.waitForFinished(20000));
  EXPECT_NE(sh.exitCode(), 0);
  EXPECT_EQ(ReadTestFile(programDir + "osmara"), "old program");
  EXPECT_FALSE(QFileInfo::exists(programDir + ".osmara.update"));
}

}  // namespace
