/*
 * Checks, without any window, how the picture sequence builds one round of fade steps from the
 * chosen charts and the rendered frames, and how frame and marker files are found and deleted in
 * any letter case. Round turns each step into a compact from>to@ms string, so a whole round
 * compares as one list.
 */
#include <gtest/gtest.h>

#include "app/picture_sequence.h"
#include "base/settings.h"
#include "support/test_env.h"

namespace {
// Keeps only the file name, so expectations do not depend on the temporary directory.
QString Short(const QString& path) { return path.mid(path.lastIndexOf('/') + 1); }

// One round as "from>to@ms" steps, file names without their folder.
QStringList Round(const Settings& s, int mapFrames, int totalFrames, const QString& dir) {
  QStringList out;
  // SequenceCharts picks the chart files from the settings; SequenceRound adds the frames and the
  // delay of each step.
  for (const FadeStep& st : SequenceRound(SequenceCharts(s, dir), s, mapFrames, totalFrames, dir))
    out << QStringLiteral("%1>%2@%3").arg(Short(st.fromFile), Short(st.toFile)).arg(st.delayMs);
  return out;
}
}  // namespace

TEST(PictureSequence, RoundsOfChartsAndFrames) {
  TempDir dir;
  struct Case {
    const char* what;
    bool analyse, std24, sat, maps, meteograms;
    int mapFrames, totalFrames;
    QStringList steps;
  };
  const Case cases[] = {
      {"two charts alternate", true, true, false, false, false, 0, 0, {"nk00.bmp>nk04.bmp@7000", "nk04.bmp>nk00.bmp@7000"}},
      {"one chart fades into itself", false, false, true, false, false, 0, 0, {"akt.jpg>akt.jpg@7000"}},
      {"nothing chosen", false, false, false, false, false, 0, 0, {}},
      {"charts, then the maps at the picture interval, back to the first chart",
       true, true, false, true, false, 2, 2,
       {"nk00.bmp>nk04.bmp@7000", "nk04.bmp>Pic0.bmp@7000", "Pic0.bmp>Pic1.bmp@300", "Pic1.bmp>nk00.bmp@7000"}},
      {"maps and meteograms: the meteograms at the chart interval", false, false, false, true, true, 1, 3,
       {"Pic0.bmp>Pic1.bmp@300", "Pic1.bmp>Pic2.bmp@7000"}},
      {"meteograms only: the last frame fades into the first", false, false, false, false, true, 0, 2,
       {"Pic1.bmp>Pic0.bmp@7000", "Pic0.bmp>Pic1.bmp@7000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s;
    // 7 gives the 7000 ms chart steps in the table.
    s.KartenIntervall = 7;
    // 3 gives the 300 ms frame steps in the table, so this interval counts tenths of a second.
    s.BildIntervall = 3;
    s.Analyse = c.analyse;
    s.Std24 = c.std24;
    s.Satbild = c.sat;
    s.Felddarstellung = c.maps;
    s.Meteogramme = c.meteograms;
    EXPECT_EQ(Round(s, c.mapFrames, c.totalFrames, dir.path()), c.steps);
  }
}

TEST(PictureSequence, FrameFilesInAnyLetterCase) {
  TempDir dir;
  for (const char* name : {"pic0.bmp", "Pic1.bmp", "PIC99.BMP", "Pic100.bmp", "aftpok", "nk00.bmp"}) dir.write(name, "x");
  EXPECT_EQ(Short(SequenceFrameFile(dir.path(), 0)), "pic0.bmp");
  // The marker is found although it is written as "aftpok" here and as "aFTPok" by the sequence
  // tests.
  EXPECT_EQ(Short(SequenceMarkerFile(dir.path())), "aftpok");
  // Only frames numbered 0 to 99 match, in any letter case: pic0, Pic1 and PIC99.BMP go, while
  // Pic100 and the chart stay; a second call finds none.
  EXPECT_EQ(DeleteSequenceFrames(dir.path()), 3);  // 0 to 99 only
  EXPECT_TRUE(QFile::exists(dir.file("Pic100.bmp")));
  EXPECT_TRUE(QFile::exists(dir.file("nk00.bmp")));
  EXPECT_EQ(DeleteSequenceFrames(dir.path()), 0);
}
