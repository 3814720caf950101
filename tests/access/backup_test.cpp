// The backup of chosen kinds of data files and its restore.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "access/backup.h"
#include "unpack_fixture.h"

namespace {

// Each test starts from a data folder of nine files whose contents are their own name plus "
// contents", so a restored file can be checked by its content.
class BackupTest : public ProgramDirFixture {
 protected:
  void SetUp() override {
    ProgramDirFixture::SetUp();
    for (const char* name : {"karte.bmp", "akt.jpg", "26121612.jpg", "SFVhsN.vhn", "sfvhsn.vhs", "aktuell.aon",
                             "bericht.xxn", "SFMainN.zip", "notes.txt"})
      dir.write(QString("Daten/") + name, QByteArray(name) + " contents");
  }
  // Sets the five backup kind flags in the settings; they stay as set until the next call.
  void Kinds(bool bmp, bool sat, bool vh, bool akt, bool xx) {
    Settings& s = Config();
    s.Bmp_bk = bmp, s.Sat_bk = sat, s.Vh_bk = vh, s.Akt_bk = akt, s.XX_bk = xx;
  }
};

TEST_F(BackupTest, TheArchiveHoldsTheKindsSwitchedOnInTableOrder) {
  struct Case {
    const char* what;
    bool bmp, sat, vh, akt, xx;
    QStringList names;
  } cases[] = {
      {"satellite pictures only", false, true, false, false, false, {"26121612.jpg", "akt.jpg"}},
      {"then forecasts only", false, false, true, false, false, {"SFVhsN.vhn", "sfvhsn.vhs"}},
      {"every kind", true, true, true, true, true,
       {"karte.bmp", "26121612.jpg", "akt.jpg", "SFVhsN.vhn", "sfvhsn.vhs", "aktuell.aon", "bericht.xxn"}},
  };
  // The cases share one fixture and each backup replaces the archive, so after every case the
  // backup folder must hold that one archive and nothing else.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kinds(c.bmp, c.sat, c.vh, c.akt, c.xx);
    QStringList shown;
    ProgressDisplay progress;
    // Progress is recorded as a list of labels, so each run must show the backup label once and
    // then hide once.
    progress.show = [&](const QString& label) { shown << label; };
    progress.hide = [&] { shown << "hidden"; };
    const BackupOutcome out = BackupData(progress);
    ASSERT_TRUE(out.ok) << qPrintable(out.error);
    // The expected lists put 26121612.jpg before akt.jpg, and notes.txt and SFMainN.zip appear in
    // no case even with every kind switched on.
    EXPECT_EQ(out.files, c.names);
    EXPECT_EQ(TestZipNames(App().BackupDir + "Osmara32.bck"), c.names);
    EXPECT_EQ(shown, QStringList({"Backup", "hidden"}));
    EXPECT_EQ(TreeOf(App().BackupDir), QStringList({"Osmara32.bck"}));
  }
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

// After both satellite files are removed, and again with no kind switched on, the backup still
// reports ok and the first archive stays byte for byte.
TEST_F(BackupTest, NothingToBackUpKeepsThePreviousArchive) {
  Kinds(false, true, false, false, false);
  ASSERT_TRUE(BackupData().ok);
  const QByteArray before = ReadTestFile(App().BackupDir + "Osmara32.bck");
  QFile::remove(DataFile("akt.jpg"));
  QFile::remove(DataFile("26121612.jpg"));
  EXPECT_TRUE(BackupData().ok);
  Kinds(false, false, false, false, false);
  EXPECT_TRUE(BackupData().ok);
  EXPECT_EQ(ReadTestFile(App().BackupDir + "Osmara32.bck"), before);
}

TEST_F(BackupTest, AnArchiveThatCannotBeWrittenKeepsThePreviousOne) {
  Kinds(false, false, true, false, false);
  ASSERT_TRUE(BackupData().ok);
  const QByteArray before = ReadTestFile(App().BackupDir + "Osmara32.bck");
  // A directory in the way of the new archive's temporary name, and a backup folder that is a file.
  QDir().mkpath(App().BackupDir + "Osmara32.bck.new/x");
  // With a directory at the temporary name the new archive cannot be written, so the backup fails
  // with the write error and the earlier archive is kept.
  Kinds(true, false, false, false, false);
  BackupOutcome out = BackupData();
  EXPECT_FALSE(out.ok);
  EXPECT_TRUE(out.error.startsWith("The backup could not be written:")) << qPrintable(out.error);
  EXPECT_EQ(ReadTestFile(App().BackupDir + "Osmara32.bck"), before);

  // A plain file used as the backup folder makes the next backup fail too; each failure adds one
  // message, hence two.
  App().BackupDir = dir.write("bakfile", "a file") + "/";
  out = BackupData();
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(dialogs.messages.size(), 2);
}

TEST_F(BackupTest, RestoreOverwritesTheFilesOfTheArchive) {
  Kinds(false, true, true, false, false);
  ASSERT_TRUE(BackupData().ok);
  // After the backup, akt.jpg is changed and SFVhsN.vhn removed; restore brings both back, while
  // 26121800.vhn, which the archive lacks, keeps its text.
  dir.write("Daten/akt.jpg", "newer picture");
  QFile::remove(DataFile("SFVhsN.vhn"));
  dir.write("Daten/26121800.vhn", "a later forecast stays");
  QStringList shown;
  ProgressDisplay progress;
  progress.show = [&](const QString& label) { shown << label; };
  progress.hide = [&] { shown << "hidden"; };
  const BackupOutcome out = RestoreBackup(progress);
  ASSERT_TRUE(out.ok) << qPrintable(out.error);
  EXPECT_EQ(out.files, QStringList({"26121612.jpg", "akt.jpg", "SFVhsN.vhn", "sfvhsn.vhs"}));
  EXPECT_EQ(ReadTestFile(DataFile("akt.jpg")), "akt.jpg contents");
  EXPECT_EQ(ReadTestFile(DataFile("SFVhsN.vhn")), "SFVhsN.vhn contents");
  EXPECT_EQ(ReadTestFile(DataFile("26121800.vhn")), "a later forecast stays");
  EXPECT_EQ(shown, QStringList({"Restore Backup", "hidden"}));
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(BackupTest, RestoreWithoutAValidArchiveSaysSo) {
  struct Case {
    const char* what;
    const char* archive;  // nullptr: none
  } cases[] = {{"no archive", nullptr}, {"damaged archive", "not a zip"}, {"zero-filled", "\0\0\0\0\0\0\0\0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(App().BackupDir + "Osmara32.bck");
    // Each damaged archive is exactly eight bytes taken from its text, the "no archive" case
    // writes none.
    if (c.archive) dir.write("bak/Osmara32.bck", QByteArray(c.archive, 8));
    dialogs.messages.clear();
    const BackupOutcome out = RestoreBackup();
    EXPECT_FALSE(out.ok);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, "No valid backup file found");
    EXPECT_EQ(dialogs.messages[0].type, platform::MsgType::Information);
    // A failed restore leaves the data files untouched.
    EXPECT_EQ(ReadTestFile(DataFile("akt.jpg")), "akt.jpg contents");
  }
}

TEST_F(BackupTest, ARestoredArchiveNeverWritesOutsideTheDataDirectory) {
  // One entry's name climbs out of the data folder and one is ordinary; only the ordinary one is
  // restored, the other is named in a single message, and the restore still reports ok.
  ASSERT_TRUE(WriteTestZip(App().BackupDir + "Osmara32.bck", {{"../escaped.jpg", "x"}, {"akt.jpg", "restored"}}));
  const BackupOutcome out = RestoreBackup();
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.files, QStringList({"akt.jpg"}));
  EXPECT_FALSE(QFileInfo::exists(App().ProgramDir + "escaped.jpg"));
  EXPECT_EQ(ReadTestFile(DataFile("akt.jpg")), "restored");
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains("../escaped.jpg"));
}

}  // namespace
