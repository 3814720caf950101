/*
 * Tests the shared formatting and file helpers against worked values. Number helpers cover
 * rounding, wind direction, Beaufort, column padding, float parsing and axis ranges. List helpers
 * cover sorts with companion arrays and searches with a moving position. File helpers cover
 * deleting old data files, file dates, moving one file over another and the UTC bias. Some tests
 * change process-wide state (TZ, HOME, the default locale, the current directory,
 * App().ProgramDir, Config()) and put it back before they end.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <utime.h>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "support/test_env.h"

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2. Values short of a
// half, such as 2.4999, round down.
TEST(Formatting, NearestHalvesToEven) {
  const std::pair<double, int64_t> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2}};
  for (auto [x, want] : cases) EXPECT_EQ(Nearest(x), want) << x;
}

TEST(Formatting, DirectionNameSectors) {
  // The cases sit on both sides of sector edges: 11.4 is still N while 11.5 is N-NE, and 34 is
  // N-NE while 35 is NE. Both 0 and 360 give N, and anything below 0 or above 360 gives an empty
  // string.
  const std::pair<double, const char*> cases[] = {
      {11.4, "N"},  {11.5, "N-NE"}, {0, "N"},     {34, "N-NE"}, {35, "NE"},   {77, "E-NE"},
      {101, "E"},   {147, "SE"},    {169, "S-SE"}, {191, "S"},  {236, "SW"},  {258, "W-SW"},
      {281, "W"},   {326, "NW"},    {348, "N-NW"}, {349, "N"},  {360, "N"},   {361, ""},
      {-1, ""}};
  for (auto [deg, want] : cases) EXPECT_EQ(DirectionName(deg), QString(want)) << deg;
}

TEST(Formatting, BeaufortBothWays) {
  // Negative speeds give force 0, and 64 kt and above give force 12. In the reverse direction,
  // forces outside 0..12 give 0 kt.
  const std::pair<double, double> toBft[] = {{0.5, 0}, {1.5, 1}, {3.5, 2}, {63.4, 11}, {150, 12},
                                             {-3, 0},  {10, 3},  {16, 4},  {33.5, 8},  {64, 12}};
  for (auto [kt, want] : toBft) EXPECT_EQ(KtToBft(kt), want) << kt;
  const std::pair<int, int> toKt[] = {{0, 0}, {1, 2}, {6, 24}, {12, 65}, {13, 0}, {-1, 0}};
  for (auto [bft, want] : toKt) EXPECT_EQ(BftToKt(bft), want) << bft;
}

TEST(Formatting, WindClassAndUnits) {
  // Below 70 kt the text is a force or a force range: 4.4 gives "0-2" and 69 gives "12". From 70
  // kt it is a 5-knot band with "kt", from 100 kt it is ">100 kt", and from 1000 it is empty. A
  // negative speed gives a single space.
  const std::pair<double, const char*> cases[] = {{4.6, "2-3"},       {99, "95-99 kt"}, {100, ">100 kt"},
                                                  {-1, " "},          {4.4, "0-2"},     {69, "12"},
                                                  {70, "70-74 kt"},   {999, ">100 kt"}, {1000, ""}};
  for (auto [kt, want] : cases) EXPECT_EQ(WindClassText(kt), QString(want)) << kt;
  // The second argument picks the unit: 0 keeps 20 kt as "20", 1 gives "10", and 2 gives the force
  // range "5-6".
  EXPECT_EQ(WindSpeedTextIn(20, 0), "20");
  EXPECT_EQ(WindSpeedTextIn(20, 1), "10");
  EXPECT_EQ(WindSpeedTextIn(20, 2), "5-6");
  // WindSpeedText takes its unit from Config().FFUnit. Resetting on both sides keeps the other
  // tests on default settings.
  ResetConfig();
  Config().FFUnit = 1;
  EXPECT_EQ(WindSpeedText(20), "10");
  ResetConfig();
}

TEST(Formatting, ColumnsAndNumbers) {
  // The missing-value marker -99 becomes blanks of the full width. Text longer than the width is
  // returned unchanged, and shorter text is right-aligned.
  EXPECT_EQ(AlignValue("-99", 5), "     ");
  EXPECT_EQ(AlignValue("123456", 4), "123456");
  EXPECT_EQ(AlignValue("7", 3), "  7");
  EXPECT_EQ(PadLeft("7", 3, "0"), "007");
  EXPECT_EQ(PadLeft("-99", 4, " "), " -99");
  EXPECT_EQ(FloatStr(12.46, 3, 1), "12.5");
  EXPECT_EQ(FloatStr(1.5, 6, 2), "  1.50");
  // Decimetres map to half metres, but not by plain rounding: 1 and 3 both give 0.5, 12 gives 1.0,
  // 13 gives 1.5 and 23 gives 2.5.
  const std::pair<int, const char*> waves[] = {{0, "0.0"}, {1, "0.5"}, {3, "0.5"}, {12, "1.0"}, {13, "1.5"}, {23, "2.5"}};
  for (auto [dm, want] : waves) EXPECT_EQ(WaveHeightText(dm), QString(want)) << dm;
  // The value is shown in tenths. -5 becomes "-.5" with no leading zero, and 2.5 becomes "0.2".
  const std::pair<double, const char*> tenths[] = {{7, "0.7"}, {123, "12.3"}, {0, "0.0"}, {-5, "-.5"}, {2.5, "0.2"}};
  for (auto [x, want] : tenths) EXPECT_EQ(TenthsText(x), QString(want)) << x;
  EXPECT_EQ(TwoDigits(5), "05");
  EXPECT_EQ(TwoDigits(12), "12");
  EXPECT_EQ(TwoDigits(-5), "-5");
}

TEST(Formatting, SimplifiedNameIsOneLine) {
  // Control characters, line and paragraph separators, and runs of whitespace all collapse to one
  // space, and the ends are trimmed, so a name can never span lines. Only breaks, as in "\n\r",
  // leave an empty string.
  const std::pair<const char*, const char*> cases[] = {
      {"R\n[Server]\nX=1", "R [Server] X=1"}, {"  Kiel\r\nOslo\t", "Kiel Oslo"}, {"a\x01\x1b" "b", "a b"},
      {"a\u2028b\u0085c", "a b c"}, {"Förde  Ost", "Förde Ost"}, {"\n\r", ""}};
  for (const auto& [in, want] : cases)
    EXPECT_EQ(SimplifiedName(QString::fromUtf8(in)), QString::fromUtf8(want)) << in;
}

TEST(Formatting, ParseFloatAcceptsBothNotations) {
  // The default locale is saved first because setDefault changes it for the whole process; the
  // last line restores it.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_DOUBLE_EQ(ParseFloat("3.5").value(), 3.5);
  // Under a German default locale both a decimal point and a comma are accepted, while
  // LocaleFloatText writes the locale's comma.
  EXPECT_DOUBLE_EQ(ParseFloat("3,5").value(), 3.5);
  EXPECT_DOUBLE_EQ(ParseFloat("-350").value(), -350);
  EXPECT_FALSE(ParseFloat("abc").has_value());
  EXPECT_EQ(LocaleFloatText(3.5), "3,5");
  QLocale::setDefault(QLocale::c());
  EXPECT_DOUBLE_EQ(ParseFloat("3.5").value(), 3.5);
  EXPECT_EQ(LocaleFloatText(3.5), "3.5");
  QLocale::setDefault(saved);
}

TEST(Formatting, OemUmlauts) {
  // Each high byte is converted on its own, and the plain final 'x' passes through unchanged.
  const QByteArray in("\x81\x84\x8E\x94\x99\x9A\xE1x", 8);
  EXPECT_EQ(OemToAnsiUmlauts(in), QByteArray("\xFC\xE4\xC4\xF6\xD6\xDC\xDFx", 8));
}

TEST(Formatting, ShellSortsKeepCompanionsAligned) {
  std::vector<int> a = {5, 3, 9, 1, 7, 3, 0, 8, 2, 6};
  // The second argument is the last index to sort, so 9 covers all ten elements.
  ShellSortInts(a, 9);
  EXPECT_TRUE(std::is_sorted(a.begin(), a.end()));
  std::vector<int> keys, companion;
  for (int i = 0; i < 150; ++i) {
    // With 150 keys taken modulo 101 there are duplicates. The check below shows that each
    // companion entry moved together with its key.
    keys.push_back((i * 37) % 101);
    companion.push_back(i);
  }
  const std::vector<int> original = keys;
  ShellSortIntsWith(keys, 149, companion);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  for (int i = 0; i < 150; ++i) EXPECT_EQ(original[companion[i]], keys[i]);
  // Only the part up to `last` is sorted.
  std::vector<int> part = {3, 2, 1, 0};
  // Last index 2 sorts only the first three elements and leaves the trailing 0 in place.
  ShellSortInts(part, 2);
  EXPECT_EQ(part, (std::vector<int>{1, 2, 3, 0}));
}

TEST(Formatting, AxisRange) {
  // A -99 among real values does not pull the low bound down: 12 and 13 give 20 and 5. When every
  // value is -99, the range becomes -90 to -105.
  auto [high, low] = AxisRange({12, -99, 13}, 2);
  EXPECT_EQ(high, 20);
  EXPECT_EQ(low, 5);
  std::tie(high, low) = AxisRange({15, 16}, 1);
  EXPECT_EQ(high, 25);
  EXPECT_EQ(low, 5);
  std::tie(high, low) = AxisRange({16, 17}, 1);
  EXPECT_EQ(low, 10);
  std::tie(high, low) = AxisRange({10}, 0);
  EXPECT_EQ(low, 0);
  std::tie(high, low) = AxisRange({-99, -99}, 1);
  EXPECT_EQ(high, -90);
  EXPECT_EQ(low, -105);
}

TEST(Formatting, ListSearches) {
  const std::vector<int> v = {5, 2, 8, 2, 7};
  // The lowest score wins, and of equal scores the earlier one wins. When every score is -1 the
  // result is -1.
  EXPECT_EQ(FindBest(v, [](int x, int) { return double(x); }), 1);  // earlier of the equal 2s
  EXPECT_EQ(FindBest(v, [](int, int) { return -1.0; }), -1);
  EXPECT_EQ(FindFirstMatch(v, [](int x, int) { return x > 6; }), 2);
  EXPECT_EQ(FindFirstMatch(std::vector<int>{}, [](int, int) { return true; }), -1);
  int pos = 0;
  // The search starts at pos and leaves pos one past the match. A failed search leaves pos at the
  // list size, and each further call still moves it on by one.
  EXPECT_EQ(FindNextMatch(v, [](int x, int) { return x == 2; }, pos), 1);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(FindNextMatch(v, [](int x, int) { return x == 2; }, pos), 3);
  EXPECT_EQ(FindNextMatch(v, [](int x, int) { return x == 2; }, pos), -1);
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(FindNextMatch(v, [](int x, int) { return x == 2; }, pos), -1);
  EXPECT_EQ(pos, 6);
}

namespace {
// Both the access time and the modification time are set. The result of utime is not checked.
void SetMTimeUtc(const QString& path, const QDateTime& when) {
  struct utimbuf t;
  t.actime = t.modtime = when.toSecsSinceEpoch();
  utime(QFile::encodeName(path).constData(), &t);
}
}  // namespace

TEST(Formatting, DeleteOldDataFilesKeepsTheCutoffDay) {
  // With TZ set to UTC, the local-midnight cutoff matches the UTC times set below.
  qputenv("TZ", "UTC");
  tzset();
  TempDir dir;
  const QStringList names = {"keep.vhn", "old.vhn", "old.AOK", "old.txt", "x.jpg", "y.pdf"};
  for (const QString& n : names) dir.write(n, "x");
  // Today 10 May, 4 days: the cutoff is 6 May 00:00.
  SetMTimeUtc(dir.file("keep.vhn"), QDateTime(QDate(2026, 5, 6), QTime(0, 0), Qt::UTC));
  SetMTimeUtc(dir.file("old.vhn"), QDateTime(QDate(2026, 5, 5), QTime(23, 59), Qt::UTC));
  SetMTimeUtc(dir.file("old.AOK"), QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC));
  SetMTimeUtc(dir.file("old.txt"), QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC));
  SetMTimeUtc(dir.file("x.jpg"), QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC));
  SetMTimeUtc(dir.file("y.pdf"), QDateTime(QDate(2026, 5, 9), QTime(12, 0), Qt::UTC));
  // Files dated 6 May 00:00 or later stay. The old .txt file stays as well, so .txt is not among
  // the kinds this call deletes. The old .vhn, .AOK and .jpg files go.
  DeleteOldDataFilesAt(dir.path(), 4, EncodeDateTime(2026, 5, 10, 15, 0));
  QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(left, (QStringList{"keep.vhn", "old.txt", "y.pdf"}));
}

// Old files are cleaned up only in a data directory: never in the folder the program was started
// from for want of a name (with the data field cleared, "Ende" deleted the user's pictures and
// documents there), nor in the home folder, the program's folder, the root or above them.
TEST(Formatting, DeleteOldDataFilesOnlyInADataDirectory) {
  TempDir home, program, start;
  // HOME points at a temporary folder, so the home-folder cases never touch the real one.
  // ProgramDir is saved and replaced for the same reason.
  const ScopedEnv homeEnv("HOME", home.path().toLocal8Bit());
  const QString savedProgram = App().ProgramDir;
  App().ProgramDir = program.path();
  const QString savedCurrent = QDir::currentPath();
  struct Case {
    QString dir;
    bool clean;
  };
  // The rejected cases are: an empty or blank name, a missing folder, the home folder with or
  // without its trailing slash, the home folder's parent, the program folder and the root. An
  // existing unrelated folder and the two Daten folders are accepted.
  const Case cases[] = {
      {"", false},
      {" ", false},
      {start.path(), true},
      {start.file("missing/"), false},
      {home.path(), false},
      {home.path().chopped(1), false},
      {QFileInfo(home.path() + "..").absoluteFilePath(), false},
      {program.path(), false},
      {"/", false},
      {program.path() + "Daten/", true},
      {home.path() + "Daten/", true},
  };
  // The Daten folders are created before the checks, and the check also rejects the missing/
  // folder.
  QDir().mkpath(program.path() + "Daten");
  QDir().mkpath(home.path() + "Daten");
  for (const Case& c : cases) EXPECT_EQ(DataDirectoryToClean(c.dir), c.clean) << c.dir.toStdString();

  // The cases that lost files: an empty name (the current directory), the home and the program folder.
  const QDateTime old(QDate(2020, 1, 1), QTime(12, 0), Qt::UTC);
  for (const TempDir* d : {&start, &home, &program}) {
    SetMTimeUtc(d->write("Urlaub2025.jpg", "x"), old);
    SetMTimeUtc(d->write("Steuer2025.pdf", "x"), old);
  }
  // The current directory is the one an empty name resolves to. The files dated 2020 are old
  // enough to delete if cleaning were allowed there.
  QDir::setCurrent(start.path());
  DeleteOldDataFilesAt("", 4, EncodeDateTime(2026, 5, 10, 15, 0));
  DeleteOldDataFilesAt(home.path(), 4, EncodeDateTime(2026, 5, 10, 15, 0));
  DeleteOldDataFilesAt(program.path(), 4, EncodeDateTime(2026, 5, 10, 15, 0));
  for (const TempDir* d : {&start, &home, &program})
    EXPECT_TRUE(QFileInfo::exists(d->file("Urlaub2025.jpg")) && QFileInfo::exists(d->file("Steuer2025.pdf")))
        << d->path().toStdString();
  // This is the control case: the same call on a real data folder does delete an old picture.
  SetMTimeUtc(program.write("Daten/old.jpg", "x"), old);
  DeleteOldDataFilesAt(program.path() + "Daten/", 4, EncodeDateTime(2026, 5, 10, 15, 0));
  EXPECT_FALSE(QFileInfo::exists(program.file("Daten/old.jpg")));
  QDir::setCurrent(savedCurrent);
  App().ProgramDir = savedProgram;
}

TEST(Formatting, FileDateAndMoveFileOver) {
  TempDir dir;
  // A missing file dates to 0, and a wildcard pattern still yields a date.
  EXPECT_EQ(FileDate(dir.file("missing.txt")), 0);
  dir.write("a.txt", "new");
  dir.write("b.txt", "old");
  EXPECT_GT(FileDate(dir.file("a.txt")), EncodeDateTime(2020, 1, 1));
  EXPECT_GT(FileDate(dir.file("*.TXT")), 0);
  // The target's contents are replaced by the source's contents, and the source is removed.
  MoveFileOver(dir.file("a.txt"), dir.file("b.txt"));
  QFile b(dir.file("b.txt"));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll(), "new");
  EXPECT_FALSE(QFile::exists(dir.file("a.txt")));
  MoveFileOver(dir.file("nothing.txt"), dir.file("b.txt"));  // no source: target untouched
  EXPECT_TRUE(QFile::exists(dir.file("b.txt")));
}

// A file moved onto itself stays as it is, whatever the spelling of its path.
TEST(Formatting, MoveFileOverItselfChangesNothing) {
  TempDir dir;
  dir.write("sub/a.chm", "help");
  QFile::link(dir.file("sub/a.chm"), dir.file("link.chm"));
  const std::pair<const char*, const char*> cases[] = {
      {"sub/a.chm", "sub/a.chm"}, {"sub/a.chm", "sub/./a.chm"}, {"sub/../sub/a.chm", "sub/a.chm"},
      {"sub/a.chm", "link.chm"},  {"link.chm", "sub/a.chm"}};
  // Every pair names the same file, including through a symbolic link. The contents must stay, and
  // no .part file may be left behind.
  for (auto [source, target] : cases) {
    MoveFileOver(dir.file(source), dir.file(target));
    QFile f(dir.file("sub/a.chm"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << source << " -> " << target;
    EXPECT_EQ(f.readAll(), "help") << source << " -> " << target;
    EXPECT_FALSE(QFile::exists(dir.file("sub/a.chm.part")));
  }
  // A target that cannot be written leaves the source where it was.
  MoveFileOver(dir.file("sub/a.chm"), dir.file("missing/a.chm"));
  EXPECT_TRUE(QFile::exists(dir.file("sub/a.chm")));
}

TEST(Formatting, UtcBiasIsMinusTheOffset) {
  qputenv("TZ", "Europe/Berlin");
  tzset();
  const double bias = UtcBias();
  // The bias is minus the local UTC offset in days: Berlin's +1 h or +2 h, depending on daylight
  // saving, gives -1/24 or -2/24.
  EXPECT_TRUE(std::abs(bias + 1.0 / 24) < 1e-9 || std::abs(bias + 2.0 / 24) < 1e-9) << bias;
  // TZ goes back to UTC, the value the earlier date test set, so later tests see it again.
  qputenv("TZ", "UTC");
  tzset();
}

TEST(Formatting, LegendEntryDrawsTextThenLine) {
  QImage img(200, 40, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setPen(Qt::black);
  DrawLegendEntry(p, 5, 5, "Wind", QColor(Qt::red));
  // The painter's pen must be black again after the call.
  EXPECT_EQ(p.pen().color(), QColor(Qt::black));  // colours restored
  p.end();
  int red = 0;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 40; ++y)
      if (img.pixelColor(x, y) == QColor(Qt::red)) ++red;
  // Red pixels are counted over the whole image. More than 18 must be red.
  EXPECT_GT(red, 18);  // at least the 18-pixel line
}
