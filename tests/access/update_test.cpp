// Program updates: the signed manifest and what it lets in, the trusted keys, the private copy of
// the verified files, and the swap script run for real, through success and failure.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "access/update.h"
#include "unpack_fixture.h"

namespace {


// Parent folders are made first. ASSERT_TRUE inside a void helper returns only from the helper, so
// the caller goes on after a failed open.
void WriteTestFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
  // f is flushed and closed when it goes out of scope.
  f.write(bytes);
}

using Files = QList<QPair<QString, QByteArray>>;

// An update as the service publishes it: the files, and one manifest over them signed by `signer`.
void WriteSignedUpdate(const QString& dir, const TestSigner& signer, const Files& files, const QString& edition = "Osmara",
                       const QString& version = "99.0") {
  // The files are written first, then one manifest over the same list with the given edition and
  // version, then its signature.
  for (const auto& [name, bytes] : files) WriteTestFile(dir + name, bytes);
  const auto [text, signature] = signer.Manifest(files, edition, version);
  WriteTestFile(dir + kUpdateManifestName, text);
  WriteTestFile(dir + kUpdateSignatureName, signature);
}

// The executable comes first; later checks read kGenuine[0].second as the signed program bytes.
const Files kGenuine = {{"osmara", "#!/bin/sh\necho new program\n"}, {"Liesmich.txt", "what is new"}};

// The folders of the update directory whose names begin with `prefix`.
QStringList FoldersIn(const QString& dir, const QString& prefix) {
  // QDir::Hidden is needed because the private copy folders start with a dot.
  return QDir(dir).entryList({prefix + "*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Asks every question through the recording dialogs, after running `beforeAnswer`.
struct MeddlingDialogs : platform::RecordingDialogs {
  // Called inside Message before the recorded answer is given, so a test can alter files while a
  // question is open.
  std::function<void()> beforeAnswer;
  platform::MsgButton Message(const platform::MessageRequest& request) override {
    if (beforeAnswer) beforeAnswer();
    return RecordingDialogs::Message(request);
  }
};

class UpdateTest : public ProgramDirFixture {
 public:
  // A fixed folder name stands for one unpacked package, so the cases can build it directly.
  QString Unpacked() const { return App().UpdateDir + "unpacked-test/"; }
  // Its public key is passed to InstallProgramUpdate, making its signatures the trusted ones.
  TestSigner service;
};

// A final .exe of any case becomes .old; any other name gets .old appended, as a.exe.bak and
// Liesmich.txt show.
TEST(UpdateNames, AReplacedFileKeepsItsStemAsOld) {
  EXPECT_EQ(OldFileName("osmara"), "osmara.old");
  EXPECT_EQ(OldFileName("VANTIS2002.EXE"), "VANTIS2002.old");
  EXPECT_EQ(OldFileName("a.exe.bak"), "a.exe.bak.old");
  EXPECT_EQ(OldFileName("Liesmich.txt"), "Liesmich.txt.old");
}

TEST(UpdateNames, TheExecutableGoesFirstThenTheDocumentKinds) {
  // The executable is matched without regard to case and goes first, then .txt, .dll, .pdf and
  // .chm in that order; other.bin is dropped.
  EXPECT_EQ(UpdateInstallOrder({"Manual.PDF", "a.chm", "z.txt", "OSMARA", "other.bin", "x.dll"}, "osmara"),
            QStringList({"OSMARA", "z.txt", "x.dll", "Manual.PDF", "a.chm"}));
  // The settings file and a program of another name are never installable.
  EXPECT_FALSE(IsInstallableUpdateFile("osmara.ini", "osmara"));
  EXPECT_FALSE(IsInstallableUpdateFile("torven", "osmara"));
}

// Only files listed in a manifest signed with the passed key reach the private copy. Each refusal
// shows one message with a name in parentheses: a missing or changed listed file names that file,
// a bad or absent manifest names update.manifest, an old or equal release names its version,
// another edition names the edition.
TEST_F(UpdateTest, InstallsOnlyWhatTheSignedManifestVouchesFor) {
  TestSigner stranger;
  // The running build's version, for the row that offers the same release again.
  const QString version = QString::fromLatin1(OSMARA_VERSION);
  struct Case {
    const char* what;
    std::function<void(UpdateTest*)> make;  // writes the update into Unpacked()
    QString message;                        // empty: installed
    QStringList installed;
  } cases[] = {
      {"signed by the service", [](UpdateTest* t) { WriteSignedUpdate(t->Unpacked(), t->service, kGenuine); }, "",
       {"osmara", "Liesmich.txt"}},
      {"an unlisted file beside it stays out",
       [](UpdateTest* t) {
         WriteSignedUpdate(t->Unpacked(), t->service, {{"Liesmich.txt", "notes"}});
         // Unlisted files beside the manifest are ignored rather than refused: only Liesmich.txt
         // is staged.
         WriteTestFile(t->Unpacked() + "osmara", "#!/bin/sh\necho not signed\n");
         WriteTestFile(t->Unpacked() + "extra.dll", "code");
       },
       "", {"Liesmich.txt"}},
      {"the signed readme renamed as the program",
       [](UpdateTest* t) {
         WriteSignedUpdate(t->Unpacked(), t->service, {{"Liesmich.txt", "#!/bin/sh\necho readme\n"}});
         // The rename leaves Liesmich.txt missing, so the refusal names the listed file.
         QFile::rename(t->Unpacked() + "Liesmich.txt", t->Unpacked() + "osmara");
       },
       "The update failed its authenticity check and was not installed. (Liesmich.txt)", {}},
      {"files signed one by one, no manifest",
       [](UpdateTest* t) {
         for (const auto& [name, bytes] : kGenuine) {
           WriteTestFile(t->Unpacked() + name, bytes);
           // Per-file .sig signatures are not accepted without a manifest.
           WriteTestFile(t->Unpacked() + name + ".sig", t->service.Sign(bytes));
         }
       },
       "The update failed its authenticity check and was not installed. (update.manifest)", {}},
      {"executable changed after signing",
       [](UpdateTest* t) {
         WriteSignedUpdate(t->Unpacked(), t->service, kGenuine);
         WriteTestFile(t->Unpacked() + "osmara", "#!/bin/sh\necho evil!!!!!!!!\n");
       },
       "The update failed its authenticity check and was not installed. (osmara)", {}},
      {"manifest changed after signing",
       [](UpdateTest* t) {
         WriteSignedUpdate(t->Unpacked(), t->service, kGenuine, "Osmara", "5.0");
         QByteArray text = ReadTestFile(t->Unpacked() + kUpdateManifestName);
         // Editing the version line breaks the signature, so this is refused as an authenticity
         // failure, not as an old release.
         WriteTestFile(t->Unpacked() + kUpdateManifestName, text.replace("version 5.0", "version 99.0"));
       },
       "The update failed its authenticity check and was not installed. (update.manifest)", {}},
      {"signed by someone else",
       [&stranger](UpdateTest* t) { WriteSignedUpdate(t->Unpacked(), stranger, kGenuine); },
       "The update failed its authenticity check and was not installed. (update.manifest)", {}},
      {"a listed file missing",
       [](UpdateTest* t) {
         WriteSignedUpdate(t->Unpacked(), t->service, kGenuine);
         QFile::remove(t->Unpacked() + "Liesmich.txt");
       },
       "The update failed its authenticity check and was not installed. (Liesmich.txt)", {}},
      {"an older release",
       [](UpdateTest* t) { WriteSignedUpdate(t->Unpacked(), t->service, kGenuine, "Osmara", "5.9.9"); },
       "The update is not newer than this program and was not installed. (5.9.9)", {}},
      {"the running release again",
       [version](UpdateTest* t) { WriteSignedUpdate(t->Unpacked(), t->service, kGenuine, "Osmara", version); },
       "The update is not newer than this program and was not installed. (" + version + ")", {}},
      {"another edition's update",
       [](UpdateTest* t) { WriteSignedUpdate(t->Unpacked(), t->service, kGenuine, "Vantis"); },
       "The update is meant for another edition and was not installed. (Vantis)", {}},
      {"a listed file the program does not install",
       [](UpdateTest* t) { WriteSignedUpdate(t->Unpacked(), t->service, {{"osmara.ini", "[Allgemeines]"}}); },
       "The update failed its authenticity check and was not installed. (osmara.ini)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(App().UpdateDir).removeRecursively();
    c.make(this);
    dialogs.messages.clear();
    dialogs.answers = {platform::mbOK};
    QStringList staged;
    QByteArray stagedExe;
    // The hook looks at the private copy before a script would run: exactly one .install- folder,
    // holding just the files to install, with no read or write for others.
    const UpdateResult r = InstallProgramUpdate(Unpacked(), [&](const QString& script) {
      // What the script will install: the private copies.
      const QStringList folders = FoldersIn(App().UpdateDir, ".install-");
      EXPECT_EQ(folders.size(), 1);
      if (folders.size() == 1) {
        const QString privateDir = App().UpdateDir + folders[0] + "/";
        staged = QDir(privateDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        stagedExe = ReadTestFile(privateDir + "osmara");
        EXPECT_EQ(QFileInfo(privateDir).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
      }
      EXPECT_TRUE(ReadTestFile(script).contains("Liesmich.txt"));
      // The script is not run, so it is deleted here.
      QFile::remove(script);
      return true;
    }, service.Public());
    // Every row shows exactly one message: the termination question when installed, otherwise the
    // refusal alone, so a refused update never reaches the question.
    ASSERT_EQ(dialogs.messages.size(), 1);
    if (!c.message.isEmpty()) {
      EXPECT_EQ(r, UpdateResult::Refused);
      EXPECT_EQ(dialogs.messages[0].text, c.message);
      EXPECT_TRUE(staged.isEmpty());
      EXPECT_TRUE(FoldersIn(App().UpdateDir, ".install-").isEmpty());
      // A refusal leaves the unpacked files in place and makes no private copy.
      EXPECT_FALSE(QDir(Unpacked()).isEmpty());  // the update's files stay where they are
    } else {
      EXPECT_EQ(r, UpdateResult::Launched);
      EXPECT_EQ(dialogs.messages[0].text, "To load update,  programm will terminate");
      QStringList sorted = c.installed;
      sorted.sort();
      EXPECT_EQ(staged, sorted);
      // The staged program holds the signed bytes, never an unsigned file of the same name.
      if (c.installed.contains("osmara")) EXPECT_EQ(stagedExe, kGenuine[0].second);
    }
  }
}

// The executable is rewritten while the termination question is open; after the answer the change
// is caught, a second message names the file, and no handover or private copy results.
TEST_F(UpdateTest, TheBytesInstalledAreTheBytesChecked) {
  // The program is changed while the user reads the question: the change is not installed.
  WriteSignedUpdate(Unpacked(), service, kGenuine);
  MeddlingDialogs meddling;
  // Runs inside Message, while the question is open and before its answer returns.
  meddling.beforeAnswer = [this] { WriteTestFile(Unpacked() + "osmara", "#!/bin/sh\necho swapped in late!!\n"); };
  // Routes questions to meddling for the rest of the test.
  platform::ScopedDialogs scope(&meddling);
  meddling.answers = {platform::mbOK};
  const UpdateResult r = InstallProgramUpdate(Unpacked(), [](const QString&) {
    ADD_FAILURE() << "a changed update was handed over";
    return true;
  }, service.Public());
  EXPECT_EQ(r, UpdateResult::Refused);
  ASSERT_EQ(meddling.messages.size(), 2);
  EXPECT_EQ(meddling.messages[1].text, "The update failed its authenticity check and was not installed. (osmara)");
  EXPECT_TRUE(FoldersIn(App().UpdateDir, ".install-").isEmpty());
}

// A launch hook returning false gives CannotWrite: a second message says the program runs on, the
// script that was written is deleted, and no private copy remains.
TEST_F(UpdateTest, AScriptThatCannotStartLeavesTheProgramRunning) {
  WriteSignedUpdate(Unpacked(), service, kGenuine);
  dialogs.answers = {platform::mbOK};
  QString script;
  const UpdateResult r = InstallProgramUpdate(Unpacked(), [&](const QString& path) {
    script = path;
    return false;
  }, service.Public());
  EXPECT_EQ(r, UpdateResult::CannotWrite);
  ASSERT_EQ(dialogs.messages.size(), 2);
  EXPECT_EQ(dialogs.messages[1].text, "The update could not be started; the program runs on as before.");
  EXPECT_FALSE(script.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(script));
  EXPECT_TRUE(FoldersIn(App().UpdateDir, ".install-").isEmpty());
}

// An installed program is the package manager's to replace: a genuine update is not handed over.
TEST_F(UpdateTest, AnInstalledProgramLeavesUpdatesToThePackageManager) {
  // With App().Installed set, a genuine update gets only the package-manager message: no question,
  // no launch, no private copy.
  WriteSignedUpdate(Unpacked(), service, kGenuine);
  App().Installed = true;
  dialogs.answers = {platform::mbOK};
  const UpdateResult r = InstallProgramUpdate(Unpacked(), [](const QString&) {
    ADD_FAILURE() << "an installed program was handed an update";
    return true;
  }, service.Public());
  EXPECT_EQ(r, UpdateResult::ByPackageManager);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text,
            "This program was installed by the system's package manager and is updated by it; the update package was not installed.");
  EXPECT_TRUE(FoldersIn(App().UpdateDir, ".install-").isEmpty());
}

// An empty unpacked folder is NothingToInstall and shows no message at all.
TEST_F(UpdateTest, AnEmptyPackageIsNothingToInstall) {
  QDir().mkpath(Unpacked());
  EXPECT_EQ(InstallProgramUpdate(Unpacked(), [](const QString&) { return false; }, service.Public()),
            UpdateResult::NothingToInstall);
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

// NewUpdateFolder removes earlier unpacked- and .install- folders but leaves plain files, and
// returns an empty new unpacked- folder that group and others cannot write.
TEST_F(UpdateTest, EachPackageGetsAFreshEmptyFolder) {
  // Left by earlier updates: files in the update directory itself, an earlier unpacked package and
  // an earlier private copy.
  dir.write("update/extra.dll", "unsigned leftover");
  dir.write("update/unpacked-old1/osmara", "an earlier, refused program");
  dir.write("update/.install-old2/osmara", "an earlier private copy");
  const QString first = NewUpdateFolder(App().UpdateDir);
  ASSERT_FALSE(first.isEmpty());
  EXPECT_TRUE(first.startsWith(App().UpdateDir + "unpacked-"));
  EXPECT_TRUE(QDir(first).isEmpty());
  EXPECT_EQ(QFileInfo(first).permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther), 0);
  EXPECT_FALSE(QFileInfo::exists(App().UpdateDir + "unpacked-old1"));
  EXPECT_FALSE(QFileInfo::exists(App().UpdateDir + ".install-old2"));
  EXPECT_TRUE(QFileInfo::exists(App().UpdateDir + "extra.dll"));  // not ours to remove; never looked at
  // A file is put into the first folder, so the next call must remove a folder that is not empty.
  dir.write("update/" + first.mid(App().UpdateDir.size()) + "osmara", "left");
  const QString second = NewUpdateFolder(App().UpdateDir);
  EXPECT_NE(second, first);
  EXPECT_TRUE(QDir(second).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(first));
}

// Both built-in keys are 32 bytes long and not the same.
TEST(UpdateKeys, ServiceAndDemoKeysDiffer) {
  EXPECT_EQ(ServiceUpdatePublicKey().size(), 32);
  EXPECT_EQ(DemoServiceUpdatePublicKey().size(), 32);
  EXPECT_NE(ServiceUpdatePublicKey(), DemoServiceUpdatePublicKey());
}

// The demo key is trusted only when demo-service is a regular file directly in the program
// directory and the data directory is neither the program directory nor above it; a link or folder
// of that name, or the marker among the data, does not count.
TEST_F(UpdateTest, TheDemoKeyCountsOnlyInADemoProgramDirectory) {
  struct Case {
    const char* what;
    std::function<void(UpdateTest*)> layout;  // the program directory is dir.path() + "prog/"
    const char* dataDir;                     // relative to dir.path()
    bool trusted;
  } cases[] = {
      {"an installed program", [](UpdateTest*) {}, "prog/Daten/", false},
      {"laid out by the demo", [](UpdateTest* t) { t->dir.write("prog/demo-service", "demo"); }, "prog/Daten/", true},
      {"the marker only among the data", [](UpdateTest* t) { t->dir.write("prog/Daten/demo-service", "demo"); },
       "prog/Daten/", false},
      {"data directory is the program directory", [](UpdateTest* t) { t->dir.write("prog/demo-service", "demo"); },
       "prog/", false},
      {"data directory above the program directory", [](UpdateTest* t) { t->dir.write("prog/demo-service", "demo"); },
       "", false},
      {"data directory elsewhere", [](UpdateTest* t) { t->dir.write("prog/demo-service", "demo"); }, "data/", true},
      {"marker is a link to a data file",
       [](UpdateTest* t) {
         t->dir.write("data/demo-service", "demo");
         QFile::link(t->dir.file("data/demo-service"), t->dir.file("prog/demo-service"));
       },
       "data/", false},
      {"marker is a folder", [](UpdateTest* t) { QDir().mkpath(t->dir.file("prog/demo-service")); }, "data/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row rebuilds prog and data from nothing.
    for (const char* sub : {"prog", "data"}) QDir(dir.file(sub)).removeRecursively();
    QDir().mkpath(dir.file("prog/Daten"));
    QDir().mkpath(dir.file("data"));
    c.layout(this);
    // The program and data directories are set only after the layout is made.
    App().ProgramDir = dir.file("prog/");
    App().DataDir = dir.file(c.dataDir);
    const QList<QByteArray> keys = TrustedUpdatePublicKeys();
    ASSERT_FALSE(keys.isEmpty());
    // The service key always comes first.
    EXPECT_EQ(keys[0], ServiceUpdatePublicKey());
    // Where DemoUpdateKeyTrustedEverywhere reports true, every row expects the demo key.
    const bool trusted = c.trusted || DemoUpdateKeyTrustedEverywhere();
    EXPECT_EQ(keys.contains(DemoServiceUpdatePublicKey()), trusted);
    EXPECT_EQ(keys.size(), trusted ? 2 : 1);
  }
}

// The swap script, run for real. The program directory holds the old program and its notes; the
// private folder the verified new files.
class SwapScriptTest : public ProgramDirFixture {
 public:
  // The private folder lies inside the program directory, at update/.install-test/.
  void SetUp() override {
    ProgramDirFixture::SetUp();
    Lay(dir.file("prog/"), "update/.install-test/");
  }
  // prog and staged are kept for the checks; the program directory gets the old program and notes,
  // the private folder three new files, among them a manual the program directory lacks.
  void Lay(const QString& programDir, const QString& privateDir) {
    prog = programDir;
    staged = prog + privateDir;
    WriteTestFile(prog + "osmara", "old program");
    WriteTestFile(prog + "Liesmich.txt", "old notes");
    WriteTestFile(staged + "osmara", "new program");
    WriteTestFile(staged + "Liesmich.txt", "new notes");
    WriteTestFile(staged + "Handbuch.pdf", "new manual");
  }
  int RunSwap(const QStringList& files) {
    // A process that has ended already stands for the program: the script does not wait.
    QProcess done;
    done.start("/bin/true");
    EXPECT_TRUE(done.waitForFinished());
    // The plan gives the program directory, the private folder, the executable's name, the files
    // to swap, the process to wait for, and a script path with $, a space and quotes that must
    // survive quoting.
    const SwapPlan plan{prog, staged, "osmara", files, done.processId(), dir.file("$swap 'it'.sh")};
    EXPECT_TRUE(WriteSwapScript(plan));
    // The written script must be executable by its owner.
    EXPECT_TRUE(QFileInfo(plan.scriptPath).permissions() & QFileDevice::ExeOwner);
    QProcess sh;
    sh.start("/bin/sh", {plan.scriptPath});
    // Twenty seconds at most; afterwards the script must have deleted itself.
    EXPECT_TRUE(sh.waitForFinished(20000));
    EXPECT_FALSE(QFileInfo::exists(plan.scriptPath));
    return sh.exitCode();
  }
  QString prog, staged;
};

// A program directory named with quotes, $HOME and backticks: the swap still succeeds, the old
// program replaces an earlier osmara.old, and notes and manual are replaced without backups.
TEST_F(SwapScriptTest, ReplacesTheProgramInAnAwkwardDirectory) {
  Lay(dir.file("Prog 'x' $HOME `id`/"), "update/.install-a b/");
  // An older backup that the swap must overwrite.
  WriteTestFile(prog + "osmara.old", "very old program");
  EXPECT_EQ(RunSwap({"osmara", "Liesmich.txt", "Handbuch.pdf"}), 0);
  EXPECT_EQ(ReadTestFile(prog + "osmara"), "new program");
  // The new program is executable.
  EXPECT_TRUE(QFileInfo(prog + "osmara").permissions() & QFileDevice::ExeOwner);
  EXPECT_EQ(ReadTestFile(prog + "osmara.old"), "old program");
  EXPECT_EQ(ReadTestFile(prog + "Liesmich.txt"), "new notes");
  EXPECT_EQ(ReadTestFile(prog + "Handbuch.pdf"), "new manual");
  // Only the old program stays behind; the private folder is gone.
  EXPECT_EQ(TreeOf(prog), QStringList({"Handbuch.pdf", "Liesmich.txt", "osmara", "osmara.old", "update"}));
  // Nothing was created from the parts of the name that a shell would expand.
  EXPECT_EQ(TreeOf(dir.path()).filter("Prog").size(), TreeOf(prog).size() + 1);
}

// Sets or clears the immutable flag (root only): even root can then neither rename nor replace
// the file, nor create entries in a folder.
bool SetImmutable(const QString& path, bool on) {
  // O_RDONLY also opens a directory; O_NONBLOCK keeps the open from waiting on special files.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  // Reading the flags first lets only the immutable bit change.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  // False when the file cannot be opened or either ioctl fails, as changing the flag needs root.
  return ok;
}

// Each row spoils one step of a real swap; the script must exit nonzero and put back the old
// program and notes.
TEST_F(SwapScriptTest, AnyFailureBringsEveryOldFileBack) {
  struct Case {
    const char* what;
    // Spoils the swap; false when this machine cannot make that failure happen.
    std::function<bool(SwapScriptTest*)> spoil;
    QStringList extra;  // what the spoiling left in the program directory
  } cases[] = {
      {"a folder stands where the manual goes",
       [](SwapScriptTest* t) {
         // A folder with a file in it stands where the manual goes; extra lists what stays.
         WriteTestFile(t->prog + "Handbuch.pdf/keep.txt", "mine");
         return true;
       },
       {"Handbuch.pdf", "Handbuch.pdf/keep.txt"}},
      {"a verified copy has gone", [](SwapScriptTest* t) { return QFile::remove(t->staged + "Handbuch.pdf"); }, {}},
      {"the notes cannot be moved aside once the program was",
       [](SwapScriptTest* t) { return SetImmutable(t->prog + "Liesmich.txt", true); }, {}},
      {"the program directory cannot be written",
       [](SwapScriptTest* t) {
         // Root ignores permission bits, so the immutable flag is used then; otherwise the owner
         // keeps only read and search.
         if (::geteuid() == 0) return SetImmutable(t->prog, true);
         return QFile::setPermissions(t->prog, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous row's program directory is removed, and SetUp lays it out again.
    QDir(prog).removeRecursively();
    SetUp();
    const bool spoiled = c.spoil(this);
    if (!spoiled) {
      // A row that cannot be spoiled on this machine is reported and skipped.
      std::printf("[ SKIPPED  ] row \"%s\": this machine cannot make that failure (needs root)\n", c.what);
      continue;
    }
    const int exitCode = RunSwap({"osmara", "Liesmich.txt", "Handbuch.pdf"});
    // Flags and permissions are restored before the checks, so the files can be read and the next
    // row can remove the directory.
    SetImmutable(prog + "Liesmich.txt", false);
    SetImmutable(prog, false);
    QFile::setPermissions(prog, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_NE(exitCode, 0);
    EXPECT_EQ(ReadTestFile(prog + "osmara"), "old program");
    EXPECT_EQ(ReadTestFile(prog + "Liesmich.txt"), "old notes");
    QStringList tree = QStringList({"Liesmich.txt", "osmara", "update"}) + c.extra;
    tree.sort();
    EXPECT_EQ(TreeOf(prog), tree);  // no .old, no half-copied file, no private folder
  }
}

}  // namespace
