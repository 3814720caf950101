// osmara-tool texts, text and pictures on small program directories.
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "support/process.h"
#include "support/test_env.h"

namespace {

// Looks up one entry of the JSON the texts command prints. Item -1 gives the folder's "opens"
// object, the product the folder starts with; any other index gives an element of "items".
QJsonObject Entry(const QJsonArray& folders, int folder, int item) {
  const QJsonObject f = folders.at(folder).toObject();
  return item < 0 ? f["opens"].toObject() : f["items"].toArray().at(item).toObject();
}

// Sets a file's modification time to a given number of minutes before a fixed UTC base time. That
// way "newest" and the printed "modified" value do not depend on when the test runs. The file is
// opened first because QFileDevice::setFileTime acts on an open file.
void SetAge(const QString& path, int minutesOld) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const QDateTime base(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC);
  ASSERT_TRUE(f.setFileTime(base.addSecs(-60 * minutesOld), QFileDevice::FileModificationTime));
}

}  // namespace

// With no ini file present, the tool reports region "n". This first run asks for English.
TEST(TextTool, ListsFoldersAndItemsWithTheirFiles) {
  TempDir dir;
  dir.write("Daten/lage.xxn", "x");
  dir.write("Daten/lagee.xxn", "x");
  dir.write("Daten/warn.xxn", "x");
  ProcessResult r = RunBuiltProgram("osmara-tool", {"texts", "--program-dir", dir.path(), "--exe-name", "osmara",
                                                    "--language", "en"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QJsonObject o = r.json().object();
  EXPECT_EQ(o["region"].toString(), "n");
  EXPECT_EQ(o["language"].toString(), "en");
  const QJsonArray folders = o["folders"].toArray();
  ASSERT_EQ(folders.size(), 2);
  EXPECT_EQ(folders[0].toObject()["caption"].toString(), "actual observations");
  // The opening product is listed with its caption, its region-prefixed title, its file name and
  // whether that file exists.
  EXPECT_EQ(Entry(folders, 0, -1), (QJsonObject{{"caption", "synoptic situation"},
                                                {"title", "northeurope synoptic situation"},
                                                {"file", "lagee.xxn"},
                                                {"exists", true}}));
  // English falls back to the German file, and to nothing at all.
  EXPECT_EQ(Entry(folders, 0, 1)["file"].toString(), "warn.xxn");
  EXPECT_TRUE(Entry(folders, 0, 1)["exists"].toBool());
  // The missing meld.xxn is still listed, with exists false; the listing keeps every item whether
  // or not its file is there.
  EXPECT_EQ(Entry(folders, 0, 2)["file"].toString(), "meld.xxn");
  EXPECT_FALSE(Entry(folders, 0, 2)["exists"].toBool());
  EXPECT_EQ(Entry(folders, 1, -1)["file"].toString(), "mifrin.xxn");
  EXPECT_EQ(folders[1].toObject()["items"].toArray().size(), 4);
  EXPECT_EQ(Entry(folders, 1, 3)["caption"].toString(), "coastal stations");
  EXPECT_EQ(Entry(folders, 1, 3)["file"].toString(), "Kueste.xxn");

  // German: the German file, and the region from "Last".
  dir.write("osmara.ini", "[Allgemeines]\r\nProgramm Pfad=" + dir.path().toUtf8() + "\r\nDaten Pfad=" +
                             dir.path().toUtf8() + "Daten/\r\n[Region]\r\nLast=s\r\n");
  // With the ini written, the "Last" key of its Region section sets the region to "s". Files take
  // the xxs suffix and both folders keep two items.
  r = RunBuiltProgram("osmara-tool", {"texts", "--program-dir", dir.path(), "--exe-name", "osmara", "--language", "de"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QJsonArray south = r.json().object()["folders"].toArray();
  EXPECT_EQ(r.json().object()["region"].toString(), "s");
  EXPECT_EQ(Entry(south, 0, -1)["file"].toString(), "lage.xxs");
  EXPECT_EQ(Entry(south, 0, -1)["title"].toString(), QString::fromUtf8("Südeuropa Wetterlage"));
  EXPECT_EQ(Entry(south, 0, 1)["file"].toString(), "meld.xxs");
  EXPECT_EQ(south[0].toObject()["items"].toArray().size(), 2);
  EXPECT_EQ(south[1].toObject()["items"].toArray().size(), 2);
}

// Exit code 0 means the product was printed. 1 is for a missing or empty product, a refused name
// or an unknown exe name. 2 is for a missing --item or an unknown language value.
TEST(TextTool, PrintsAProductDecodedAndFailsOnMissingOrForeignNames) {
  TempDir dir;
  dir.write("Daten/lage.xxk", QByteArray("Wetterlage f\x81r die K\x81ste\r\nStra\xE1" "e\r\n"));
  dir.write("Daten/mifri2.xxk", "");
  const QStringList base = {"text", "--program-dir", dir.path(), "--exe-name", "torven", "--item"};
  ProcessResult r = RunBuiltProgram("osmara-tool", base + QStringList{"lage.xxk"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Output is UTF-8, with the CR LF line ends turned into single line feeds.
  EXPECT_EQ(QString::fromUtf8(r.out), QString::fromUtf8("Wetterlage für die Küste\nStraße\n"));
  // Listed but missing or empty: the window's message.
  for (const char* item : {"mifri3.xxk", "mifri2.xxk"}) {
    // mifri3.xxk is listed but absent and mifri2.xxk is empty. Both print the German not-found
    // text on stdout and exit with 1.
    r = RunBuiltProgram("osmara-tool", base + QStringList{item, "--language", "de"});
    EXPECT_EQ(r.exitCode, 1) << item;
    EXPECT_EQ(QString::fromUtf8(r.out), QString::fromUtf8("Datei nicht gefunden oder keine Information vorhanden\n"));
  }
  // Names the window never shows are refused, whatever is on disk.
  dir.write("Daten/notes.txt", "secret");
  // Names are checked against what the window lists for this edition, not against the disk. A
  // stray file, a path climbing out with "..", and a name with another edition's suffix are all
  // refused, with nothing on stdout.
  for (const char* item : {"notes.txt", "../Daten/lage.xxk", "lage.xxn"}) {
    r = RunBuiltProgram("osmara-tool", base + QStringList{item});
    EXPECT_EQ(r.exitCode, 1) << item;
    EXPECT_TRUE(r.out.isEmpty()) << item;
    EXPECT_TRUE(r.err.contains("not a text product")) << r.err.toStdString();
  }
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"text", "--program-dir", dir.path(), "--exe-name", "torven"}).exitCode, 2);
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"texts", "--program-dir", dir.path(), "--exe-name", "torven",
                                            "--language", "fr"}).exitCode, 2);
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"texts", "--program-dir", dir.path(), "--exe-name", "nothing"}).exitCode, 1);
}

// Seven sections are listed, each with its newest matching file. Section 0 picks nk02.pdf, 10
// minutes old, over the 20-minute-old nk00.png, and reports its format and UTC modification time.
// A section with no file has a null "file".
TEST(PicturesTool, ListsEachSectionWithItsNewestFile) {
  TempDir dir;
  SetAge(dir.write("Daten/nk00.png", "x"), 20);
  SetAge(dir.write("Daten/nk02.pdf", "x"), 10);
  SetAge(dir.write("Daten/nk05.bmp", "x"), 10);
  dir.write("Daten/akt.jpg", "x");
  dir.write("Daten/26121606.jpg", "x");
  dir.write("Daten/26121600.jpg", "x");
  ProcessResult r = RunBuiltProgram("osmara-tool", {"pictures", "--program-dir", dir.path(), "--exe-name", "osmara"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QJsonArray s = r.json().array();
  ASSERT_EQ(s.size(), 7);
  EXPECT_EQ(s[0].toObject()["file"].toString(), "nk02.pdf");
  EXPECT_EQ(s[0].toObject()["format"].toString(), "pdf");
  EXPECT_EQ(s[0].toObject()["modified"].toString(), "2026-12-16T11:50:00Z");
  EXPECT_EQ(s[1].toObject()["file"].toString(), "nk05.bmp");
  EXPECT_TRUE(s[2].toObject()["file"].isNull());
  EXPECT_EQ(s[4].toObject()["caption"].toString(), "");
  EXPECT_EQ(s[5].toObject()["file"].toString(), "akt.jpg");
  // The last section lists its frames sorted by name and reports the last of them as its file.
  EXPECT_EQ(s[6].toObject()["frames"].toArray(), (QJsonArray{"26121600.jpg", "26121606.jpg"}));
  EXPECT_EQ(s[6].toObject()["file"].toString(), "26121606.jpg");
  // Without --exe-name the tool exits with 2.
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"pictures", "--program-dir", dir.path()}).exitCode, 2);
}
