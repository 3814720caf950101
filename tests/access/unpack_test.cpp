// Unpacking a request: where the package is found, the satellite film, updates, the follow-up
// steps and the messages of the failures.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "access/unpack.h"
#include "access/update.h"
#include "data/data_state.h"
#include "platform/platform.h"
#include "unpack_fixture.h"

namespace {

// Tests use the directories App() names and the messages recorded by the inherited dialogs; files
// written with dir.write("Daten/...") land in App().DataDir, as the checks against DataFile and
// TreeOf show.
class UnpackRequestTest : public ProgramDirFixture {};

// The request names the package in one spelling, while the file may lie in the data, program or
// backup directory under another letter case; each row must end with the members unpacked and the
// package in the data directory only.
TEST_F(UnpackRequestTest, FindsThePackageWhereverItWaits) {
  struct Case {
    const char* what;
    const char* placedIn;  // "data", "program", "backup" or nullptr
    const char* fileName;  // as it lies there
  } cases[] = {
      {"fetched into the data directory", "data", "sfvhsnw.zip"},
      {"placed by hand next to the program", "program", "SFVhsNw.zip"},
      {"the previous package after a failed transfer", "backup", "sfvhsnw.zip"},
  };
  // Each row starts from an emptied data directory, so a package left by the previous row cannot
  // be found in place of the one this row placed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(App().DataDir).removeRecursively();
    QDir().mkpath(App().DataDir);
    // Any placedIn other than "data" or "program" selects the backup directory.
    const QString where = QString(c.placedIn) == "data"      ? App().DataDir
                          : QString(c.placedIn) == "program" ? App().ProgramDir
                                                             : App().BackupDir;
    // Two members, so the out.files check below also shows that members are listed in archive
    // order.
    ASSERT_TRUE(WriteTestZip(where + c.fileName, {{"26121612.vhn", "forecast"}, {"bericht.xxn", "report"}}));
    dialogs.messages.clear();
    // The request spells the name "SFVhsNw.zip" while the data and backup rows write
    // "sfvhsnw.zip", so the lookup must ignore letter case.
    const UnpackOutcome out = UnpackRequest({"SFVhsNw.zip"});
    EXPECT_TRUE(out.ok) << qPrintable(out.error);
    // A package found outside the data directory is taken without any warning or question.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << qPrintable(dialogs.texts().join(" | "));
    EXPECT_EQ(out.files, QStringList({"26121612.vhn", "bericht.xxn"}));
    EXPECT_EQ(ReadTestFile(DataFile("26121612.vhn")), "forecast");
    // The package itself stays in the data directory, and nowhere else.
    EXPECT_TRUE(QFileInfo::exists(App().DataDir + (QString(c.placedIn) == "data" ? c.fileName : "SFVhsNw.zip")));
    // The backup and program copies are taken away from where they lay: the backup directory ends
    // empty and nothing of that name remains beside the program.
    EXPECT_TRUE(QDir(App().BackupDir).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(App().ProgramDir + c.fileName));
  }
}

// Only the data-directory path appears in the message, though the program and backup directories
// are searched too; out.error carries the very text the dialog showed.
TEST_F(UnpackRequestTest, NoPackageAnywhereSaysWhereItWasLookedFor) {
  const UnpackOutcome out = UnpackRequest({"SFMainN.zip"});
  EXPECT_FALSE(out.ok);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, "No valid zip-file found: " + App().DataDir + "SFMainN.zip");
  EXPECT_EQ(out.error, dialogs.messages[0].text);
}

TEST_F(UnpackRequestTest, FailuresShowTheirMessageAndLeaveTheDataAlone) {
  // Sixty thousand empty members: refused at once instead of a minute and a half of files.
  std::vector<ZipMember> empties;
  // 60000 is above the 10000-member limit named in the expected message.
  for (int i = 0; i < 60000; ++i) empties.push_back({QString::number(i), QByteArray(), 0, true});
  // The archive is written outside the data directory, so it never shows up in the TreeOf check
  // below.
  ASSERT_TRUE(WriteTestZip(dir.path() + "many.zip", empties));
  // Each row holds the package's whole bytes and the one warning it must produce; the three
  // unreadable kinds share the corrupt message.
  struct Case {
    const char* what;
    QByteArray archive;
    const char* message;
  } cases[] = {
      {"damaged", QByteArray("PK\x03\x04 broken"), "zip-archiv SFMainN.zip corrupt"},
      {"zero-filled", QByteArray(512, '\0'), "zip-archiv SFMainN.zip corrupt"},
      {"empty", QByteArray(), "zip-archiv SFMainN.zip corrupt"},
      {"too many members", ReadTestFile(dir.path() + "many.zip"),
       "The package has too many files to unpack (more than 10000): SFMainN.zip"},
  };
  // keep.vhn stands for earlier data that no failure may remove or replace.
  dir.write("Daten/keep.vhn", "previous");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // WriteOnly truncates, so each row's bytes replace the previous package completely; the empty
    // row leaves a zero-length file.
    QFile f(DataFile("SFMainN.zip"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.archive);
    f.close();
    dialogs.messages.clear();
    int hidden = 0;
    UnpackHooks hooks;
    // Counts hide calls: the progress display must be closed exactly once even when unpacking
    // stops at a failure.
    hooks.progress.hide = [&] { ++hidden; };
    const UnpackOutcome out = UnpackRequest({"SFMainN.zip"}, hooks);
    EXPECT_FALSE(out.ok);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, c.message);
    EXPECT_EQ(dialogs.messages[0].type, platform::MsgType::Warning);
    EXPECT_EQ(hidden, 1);
    // The data directory holds exactly the old file and the failed package, which is not deleted.
    EXPECT_EQ(TreeOf(App().DataDir), QStringList({"SFMainN.zip", "keep.vhn"}));
  }
}

// One member climbs out with "..", one is a symbolic link (mode S_IFLNK) to /etc/passwd; both are
// skipped and reported together in one dialog, and the request still counts as ok with the
// remaining member placed.
TEST_F(UnpackRequestTest, UnsafeMembersAreReportedAndTheRestUnpacks) {
  ASSERT_TRUE(WriteTestZip(DataFile("SFMainN.zip"),
                           {{"../../escape.txt", "x"}, {"ok.aon", "obs"}, {"link.aon", "/etc/passwd", S_IFLNK | 0777}}));
  const UnpackOutcome out = UnpackRequest({"SFMainN.zip"});
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.files, QStringList({"ok.aon"}));
  EXPECT_EQ(out.skipped.size(), 2);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith("These entries of the package were not unpacked"));
  EXPECT_TRUE(dialogs.messages[0].text.contains("../../escape.txt"));
  // The escaping member wrote nothing above the program directory, and the link member was not
  // created among the data.
  EXPECT_FALSE(QFileInfo::exists(App().ProgramDir + "../escape.txt"));
  EXPECT_FALSE(QFileInfo::exists(DataFile("link.aon")));
}

// After a film the old .jpg frames are gone whatever their case or name length, while
// satellit1.jpg, the .bmp chart and the package stay; the current picture is replaced only when
// the film brings one.
TEST_F(UnpackRequestTest, SatelliteFilmReplacesTheFramesAndKeepsTheCurrentPicture) {
  struct Case {
    const char* what;
    std::vector<ZipMember> film;
    QByteArray aktAfter;
  } cases[] = {
      {"film with its own current picture", {{"26121606.jpg", "f1"}, {"26121612.jpg", "f2"}, {"akt.jpg", "new akt"}}, "new akt"},
      {"film without one", {{"26121606.jpg", "f1"}, {"26121612.jpg", "f2"}}, "old akt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(App().DataDir).removeRecursively();
    QDir().mkpath(App().DataDir);
    // Old frames of mixed case and name length, all of which the expected list leaves out.
    for (const char* old : {"26121500.jpg", "x.jpg", "Pic.JPG"}) dir.write(QString("Daten/") + old, "old frame");
    dir.write("Daten/AKT.jpg", "old akt");
    dir.write("Daten/satellit1.jpg", "nine letters: no frame");
    dir.write("Daten/26121500.bmp", "chart");
    ASSERT_TRUE(WriteTestZip(DataFile("SFSatFi.zip"), c.film));
    // Requested in lower case, though written as SFSatFi.zip.
    const UnpackOutcome out = UnpackRequest({"sfsatfi.zip"});
    ASSERT_TRUE(out.ok) << qPrintable(out.error);
    QStringList expected = {"26121500.bmp", "26121606.jpg", "26121612.jpg", "SFSatFi.zip", "satellit1.jpg"};
    // When the film brings akt.jpg the old AKT.jpg is replaced and the archive's spelling remains;
    // otherwise the old file keeps its spelling.
    expected << (c.aktAfter == "new akt" ? "akt.jpg" : "AKT.jpg");
    expected.sort();
    EXPECT_EQ(TreeOf(App().DataDir), expected);
    // ResolveNoCase finds whichever spelling remains, so one check serves both rows.
    EXPECT_EQ(ReadTestFile(platform::ResolveNoCase(App().DataDir, "akt.jpg")), c.aktAfter);
  }
}

// Frames are not removed when the film fails to unpack.
TEST_F(UnpackRequestTest, ADamagedFilmKeepsThePreviousFrames) {
  dir.write("Daten/26121500.jpg", "old frame");
  dir.write("Daten/SFSatFi.zip", "no archive at all");
  EXPECT_FALSE(UnpackRequest({"SFSatFi.zip"}).ok);
  EXPECT_EQ(ReadTestFile(DataFile("26121500.jpg")), "old frame");
}

// A signed update is unpacked into a new unpacked- folder under the update directory and nothing
// is launched on Cancel; a second run with OK replaces that folder and hands the swap script to
// the launch hook.
TEST_F(UnpackRequestTest, AnUpdateUnpacksIntoAFreshFolderAndCancelKeepsTheProgramRunning) {
  // Left by an earlier update in the update directory: an unsigned library and a signature of the
  // old kind. Neither is looked at, so neither stands in the way.
  dir.write("update/extra.dll", "unsigned leftover");
  dir.write("update/Liesmich.txt.sig", "old signature");
  TestSigner service;
  const QByteArray readme = "new program notes";
  // The test signer signs a manifest over Liesmich.txt; the archive carries the file together with
  // the manifest and its signature under the names the update code expects.
  const auto [manifest, signature] = service.Manifest({{"Liesmich.txt", readme}});
  ASSERT_TRUE(WriteTestZip(DataFile("SFupdat.zip"), {{"Liesmich.txt", readme},
                                                      {kUpdateManifestName, manifest},
                                                      {kUpdateSignatureName, signature}}));
  // The answer to the termination question: Cancel.
  dialogs.answers.push_back(platform::mbCancel);
  int launched = 0;
  UnpackHooks hooks;
  // The test signer's key replaces the built-in ones, so its signature verifies.
  hooks.updatePublicKey = service.Public();
  // Counts launches; after Cancel the count must stay zero.
  hooks.launchUpdateAndQuit = [&](const QString&) { return ++launched > 0; };
  const UnpackOutcome out = UnpackRequest({"SFupdat.zip"}, hooks);
  EXPECT_TRUE(out.ok) << qPrintable(out.error);
  EXPECT_TRUE(out.update);
  // updateVerified shows the signature over the manifest was checked and accepted.
  EXPECT_TRUE(out.updateVerified);
  EXPECT_EQ(launched, 0);
  ASSERT_TRUE(out.updateFolder.startsWith(App().UpdateDir + "unpacked-"));
  EXPECT_EQ(TreeOf(out.updateFolder), QStringList({"Liesmich.txt", "update.manifest", "update.manifest.sig"}));
  // The folder's name alone, without the update directory prefix or trailing slash, since TreeOf
  // reports relative names.
  const QString folder = out.updateFolder.mid(App().UpdateDir.size()).chopped(1);
  // The package was moved into the update directory, and the leftovers stay untouched beside the
  // new folder.
  EXPECT_EQ(TreeOf(App().UpdateDir), QStringList({"Liesmich.txt.sig", "SFupdat.zip", "extra.dll", folder,
                                                  folder + "/Liesmich.txt", folder + "/update.manifest",
                                                  folder + "/update.manifest.sig"}));
  // Nothing of the update reaches the data directory, not even the package.
  EXPECT_TRUE(QDir(App().DataDir).isEmpty());
  ASSERT_EQ(dialogs.messages.size(), 1);
  // The text is checked as it stands, double space included.
  EXPECT_EQ(dialogs.messages[0].text, "To load update,  programm will terminate");
  EXPECT_FALSE(QFileInfo::exists(App().ProgramDir + "Liesmich.txt"));

  // Unpacked again with OK: a new folder, the earlier one gone, and the swap is handed over.
  dialogs.messages.clear();
  dialogs.answers.push_back(platform::mbOK);
  QString script;
  // This time the hook keeps the script path and reports a successful handover by returning true.
  hooks.launchUpdateAndQuit = [&](const QString& path) {
    script = path;
    return true;
  };
  const UnpackOutcome again = UnpackRequest({"SFupdat.zip"}, hooks);
  ASSERT_TRUE(again.ok);
  EXPECT_NE(again.updateFolder, out.updateFolder);
  // The second run deleted the first run's folder.
  EXPECT_FALSE(QFileInfo::exists(out.updateFolder));
  ASSERT_FALSE(script.isEmpty());
  // The script names the listed file but not the unsigned leftover lying in the update directory.
  EXPECT_TRUE(ReadTestFile(script).contains("Liesmich.txt"));
  EXPECT_FALSE(ReadTestFile(script).contains("extra.dll"));
  // The hook never runs the script, so the test deletes it.
  QFile::remove(script);
}

// The first unpack shows the operator's info file and stores its size in Config().Info; an
// identical second unpack does not show it again.
TEST_F(UnpackRequestTest, ChangedInfoFileIsShownOnce) {
  ASSERT_TRUE(WriteTestZip(DataFile("SFsmallN.zip"), {{InfoFileName().section('/', -1), "operator says hello"}}));
  int shown = 0;
  UnpackHooks hooks;
  hooks.showInfo = [&] { ++shown; };
  ASSERT_TRUE(UnpackRequest({"SFsmallN.zip"}, hooks).ok);
  EXPECT_EQ(shown, 1);
  // "operator says hello" is 8+1+4+1+5 = 19 bytes.
  EXPECT_EQ(Config().Info, 19);
  ASSERT_TRUE(UnpackRequest({"SFsmallN.zip"}, hooks).ok);
  EXPECT_EQ(shown, 1);  // same size: not again
}

// InfoFileChanged compares the file's size with Config().Info and stores the new size when they
// differ; an empty file counts as size 0, while a missing file, a directory under the name, or a
// start with parameters report no change and leave the stored size.
TEST_F(UnpackRequestTest, InfoFileSizeRule) {
  struct Case {
    const char* what;
    const char* content;  // nullptr: no file
    int infoBefore;
    bool parameters;
    bool changed;
    int infoAfter;
  } cases[] = {
      {"new size", "12345", 3, false, true, 5},
      {"same size", "12345", 5, false, false, 5},
      {"empty file against a stored size", "", 5, false, true, 0},
      {"missing file", nullptr, 7, false, false, 7},
      {"started with parameters", "12345", 3, true, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed first, so the missing-file row really finds none.
    QFile::remove(InfoFileName());
    if (c.content) dir.write("Daten/" + InfoFileName().section('/', -1), c.content);
    Config().Info = c.infoBefore;
    // The flag stays set after the loop, so it is cleared before the directory check.
    App().StartedWithParameters = c.parameters;
    EXPECT_EQ(InfoFileChanged(), c.changed);
    EXPECT_EQ(Config().Info, c.infoAfter);
  }
  // A directory under the file's name cannot be read: no change.
  App().StartedWithParameters = false;
  QFile::remove(InfoFileName());
  // mkpath creates a directory at the file's own path.
  QDir().mkpath(InfoFileName());
  Config().Info = 4;
  EXPECT_FALSE(InfoFileChanged());
  EXPECT_EQ(Config().Info, 4);
}

// Two 100000-byte members make the extraction report positions; each must lie in 0..100, and the
// sequence must be one show with the label, positions, then one hide.
TEST_F(UnpackRequestTest, ProgressShowsTheLabelAndEndsHidden) {
  ASSERT_TRUE(WriteTestZip(DataFile("SFMainN.zip"), {{"a.vhn", QByteArray(100000, 'a')}, {"b.vhn", QByteArray(100000, 'b')}}));
  QStringList events;
  UnpackHooks hooks;
  hooks.progress.show = [&](const QString& label) { events << "show " + label; };
  hooks.progress.position = [&](int p) {
    // Runs of positions collapse into one "pos" entry, so the expected list does not depend on how
    // many were reported.
    if (events.last() != "pos") events << "pos";
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 100);
  };
  hooks.progress.hide = [&] { events << "hide"; };
  ASSERT_TRUE(UnpackRequest({"SFMainN.zip"}, hooks).ok);
  EXPECT_EQ(events, QStringList({"show unzipp archiv", "pos", "hide"}));
}

// dataChanged may fire only when the package placed files in the data directory, and then before
// showInfo; damaged, absent and update packages place nothing there.
TEST_F(UnpackRequestTest, TheOpenViewIsLoadedAgainOnlyWhenNewDataArePlaced) {
  ASSERT_TRUE(WriteTestZip(DataFile("sfvhsnw.zip"),
                           {{"26121612.vhn", "forecast"}, {InfoFileName().section('/', -1), "operator news"}}));
  // Not an archive, so this row fails before placing anything.
  dir.write("Daten/sfmainn.zip", "not a zip archive at all");
  // Written straight into the update directory, with neither manifest nor signature.
  ASSERT_TRUE(WriteTestZip(App().UpdateDir + "sfupdat.zip", {{"Liesmich.txt", "unsigned"}}));
  const struct {
    const char* package;
    const char* steps;
  } cases[] = {
      // The view shows the new data before the operator's information opens over it.
      {"SFVhsNw.zip", "reload info"},
      {"SFMainN.zip", ""},   // damaged: nothing placed
      {"SFsmallN.zip", ""},  // nowhere
      {"SFupdat.zip", ""},   // into the update directory, not among the data
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.package);
    QStringList steps;
    UnpackHooks hooks;
    hooks.dataChanged = [&] { steps << "reload"; };
    hooks.showInfo = [&] { steps << "info"; };
    // Reaching this hook fails the test: the unsigned update must never be launched.
    hooks.launchUpdateAndQuit = [](const QString&) {
      ADD_FAILURE() << "an unsigned update was started";
      return false;
    };
    // Any question is answered with Cancel.
    dialogs.answers = {platform::mbCancel};
    // The outcome is not checked; only the order of hooks matters here.
    UnpackRequest({c.package}, hooks);
    EXPECT_EQ(steps.join(' '), c.steps);
  }
}

}  // namespace
