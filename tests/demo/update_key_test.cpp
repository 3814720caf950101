// The demo service's update packages are signed with the demo key, which the program trusts only
// in a program directory laid out for the demo.
#include <gtest/gtest.h>

#include <QDir>

#include "access/unpack_zip.h"
#include "access/update.h"
#include "base/app_state.h"
#include "base/datetime.h"
#include "base/translation.h"
#include "demo/demo_service.h"
#include "demo/demo_update_key.h"
#include "platform/dialogs.h"
#include "support/process.h"
#include "support/test_env.h"

namespace {

// The rightmost 32 of the generator's secret key must equal its public key, and the key compiled
// into the program must be that same public key.
TEST(DemoUpdateKey, TheProgramKnowsTheDemoKeysPublicHalf) {
  EXPECT_EQ(demo::DemoUpdateSecretKey().right(32), demo::DemoUpdatePublicKey());
  EXPECT_EQ(DemoServiceUpdatePublicKey(), demo::DemoUpdatePublicKey());
}

// The generator writes each of the three named packages into the temporary directory, and each is
// unpacked into its own "<package>.d/" folder. CheckUpdate with the demo key must accept the
// package for its own edition and list only Liesmich.txt as its files.
TEST(DemoUpdateKey, EachEditionsUpdatePackageVerifiesForThatEditionOnly) {
  TempDir dir;
  demo::DemoGenerator generator(EncodeDateTime(2026, 12, 16, 14));
  const struct {
    const char* package;
    TEdition edition;
  } cases[] = {{"SFupdat.zip", TEdition::Osmara}, {"SFKupdat.zip", TEdition::Torven}, {"SFLupdat.zip", TEdition::Vantis}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    demo::DemoPackage update;
    for (const demo::DemoPackage& p : demo::DemoGenerator::Packages())
      if (p.name == c.package) update = p;
    QString error;
    ASSERT_TRUE(generator.WritePackage(dir.path(), update, &error)) << qPrintable(error);
    const QString unpacked = dir.file(QString(c.package) + ".d/");
    const ZipExtraction x = ExtractZipFile(dir.file(c.package), unpacked);
    ASSERT_TRUE(x.ok()) << int(x.failure) << qPrintable(x.detail);
    const UpdateCheck check = CheckUpdate(unpacked, "osmara", c.edition, OSMARA_VERSION, {demo::DemoUpdatePublicKey()});
    EXPECT_TRUE(check.ok()) << int(check.refusal) << qPrintable(check.failedFile);
    EXPECT_EQ(check.files, QStringList({"Liesmich.txt"}));
    // The same folder checked for another edition must be refused as WrongEdition; the Osmara
    // package is tried as Delmar, and every other package is tried as Osmara.
    EXPECT_EQ(CheckUpdate(unpacked, "osmara", c.edition == TEdition::Osmara ? TEdition::Delmar : TEdition::Osmara,
                          OSMARA_VERSION, {demo::DemoUpdatePublicKey()})
                  .refusal,
              UpdateRefusal::WrongEdition);
    // The weather service's key does not vouch for it.
    EXPECT_EQ(VerifyUpdateFolder(unpacked, {ServiceUpdatePublicKey()}).refusal, UpdateRefusal::NotSigned);
  }
}

// When the build trusts the demo key everywhere, the refusal checked below cannot happen, so the
// test is skipped.
TEST(DemoUpdateKey, TheDemoUpdateIsRefusedOutsideADemoProgramDirectory) {
  if (DemoUpdateKeyTrustedEverywhere()) GTEST_SKIP() << "this build trusts the demo key everywhere";
  TempDir dir;
  demo::DemoGenerator generator(EncodeDateTime(2026, 12, 16, 14));
  demo::DemoPackage update;
  for (const demo::DemoPackage& p : demo::DemoGenerator::Packages())
    if (p.name == u"SFupdat.zip") update = p;
  QString error;
  ASSERT_TRUE(generator.WritePackage(dir.path(), update, &error)) << qPrintable(error);
  const QString unpacked = dir.file("update/unpacked-demo/");
  ASSERT_TRUE(ExtractZipFile(dir.file("SFupdat.zip"), unpacked).ok());
  // The app state is reset and filled by hand, so the program, data and update directories all
  // point into the temporary directory; the ResetAppState at the end clears this for later tests.
  ResetAppState();
  SetActiveLanguage(Language::English);
  App().Edition = TEdition::Osmara;
  App().ExeName = "osmara";
  App().ProgramDir = dir.path();
  App().DataDir = dir.file("Daten/");
  App().UpdateDir = dir.file("update/");
  QDir().mkpath(App().DataDir);
  // Messages are recorded while the scope lives, and answers come from the answers list. noLaunch
  // fails the test if an install ever tries to start the update script.
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scope(&dialogs);
  const auto noLaunch = [](const QString&) {
    ADD_FAILURE() << "the script was started";
    return false;
  };
  // An installed program: the demo's signature counts for nothing.
  EXPECT_EQ(InstallProgramUpdate(unpacked, noLaunch), UpdateResult::Refused);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, "The update failed its authenticity check and was not installed. (update.manifest)");
  // The same, laid out by the demo: it is offered (and declined here).
  dir.write(kDemoProgramDirMarker, "demo");
  // With the marker file present the same folder is offered. Cancel, as the only answer, makes
  // InstallProgramUpdate return Declined after showing just the termination message.
  dialogs.messages.clear();
  dialogs.answers = {platform::mbCancel};
  EXPECT_EQ(InstallProgramUpdate(unpacked, noLaunch), UpdateResult::Declined);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, "To load update,  programm will terminate");
  ResetAppState();
}

// The built signer signs two files in release/. CheckUpdate must then accept the folder with the
// demo key, and the signer's own verify must report the edition, the version and the count of 2
// files.
TEST(DemoUpdateKey, TheSignerWritesAManifestTheProgramAccepts) {
  TempDir dir;
  dir.write("release/osmara", "#!/bin/sh\necho 5.11\n");
  dir.write("release/Liesmich.txt", "what is new");
  const QString sign = "tools/update-signer/osmara-sign";
  const ProcessResult made = RunBuiltProgram(
      sign, {"sign", "--demo", "--edition", "Osmara", "--version", "99.1", dir.file("release/osmara"),
             dir.file("release/Liesmich.txt")});
  ASSERT_EQ(made.exitCode, 0) << made.err.constData();
  const UpdateCheck check =
      CheckUpdate(dir.file("release/"), "osmara", TEdition::Osmara, OSMARA_VERSION, {demo::DemoUpdatePublicKey()});
  EXPECT_TRUE(check.ok()) << int(check.refusal) << qPrintable(check.failedFile);
  EXPECT_EQ(check.files, QStringList({"osmara", "Liesmich.txt"}));
  EXPECT_EQ(RunBuiltProgram(sign, {"verify", "--demo", dir.file("release")}).out,
            "good: edition Osmara, version 99.1, 2 files\n");
  // A file changed after signing, and what the signer refuses to write.
  dir.write("release/Liesmich.txt", "what is new!");
  // After one file changes, verify exits with 1 and names only that file.
  const ProcessResult bad = RunBuiltProgram(sign, {"verify", "--demo", dir.file("release")});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.out, "BAD: Liesmich.txt\n");
  // Each argument set has exactly one bad value, a misspelt edition or a version with a suffix,
  // and sign must exit with 1 for both.
  for (const QStringList& args : {QStringList{"--edition", "Osmarra", "--version", "1.0"},
                                  QStringList{"--edition", "Osmara", "--version", "1.0beta"}})
    EXPECT_EQ(RunBuiltProgram(sign, QStringList{"sign", "--demo"} + args + QStringList{dir.file("release/osmara")})
                  .exitCode,
              1)
        << qPrintable(args.join(' '));
}

}  // namespace
