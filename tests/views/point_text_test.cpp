// The point forecast text: its columns by unit and value, the sea-state table, the page breaks
// of the printout, and the command-line tools for both views of a station.
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "base/translation.h"
#include "data/data_state.h"
#include "platform/print_bitmap.h"
#include "support/map_fixture.h"
#include "support/process.h"
#include "support/recording_paint_device.h"
#include "views/point_text.h"

namespace {

const TDateTime kBase = EncodeDateTime(2026, 12, 16, 0);  // a Wednesday

TobsRecord Station(const QString& id, int slots) {
  TobsRecord r;
  ResetObsRecord(r);
  r.Id = id;
  r.Name = "Inland";
  r.Lat = 54.5;
  r.Lon = 7.25;
  for (int s = 1; s <= slots; ++s) {
    r.Time[s] = kBase + (s - 1) * 6 / 24.0;
    r.WindDir[s] = 240;
    r.WindSpeed[s] = 20;
    r.Gust[s] = 30;
    r.AirTemp[s] = 8;
    r.WaterTemp[s] = 9;
    r.Pressure[s] = 1009;
    r.CloudTotal[s] = 6;
    r.PresentWeather[s] = 61;
  }
  return r;
}

class PointText : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    ResetConfig();
    ResetDataState();
    SetActiveLanguage(Language::English);
  }
  void TearDown() override {
    SetActiveLanguage(Language::German);
    ResetAppState();
    ResetConfig();
  }
  static PointTextContext Context(bool forecast, int slots) {
    PointTextContext c;
    c.forecastMode = forecast;
    c.slotCount = slots;
    c.slotPresent.fill(true);
    c.baseTime = kBase;
    return c;
  }
};

TEST_F(PointText, SlotLineColumns) {
  const QString time = "Wed/16 00 UTC";
  // 240 degrees W-SW, 20 kt, 8 degrees, 1009 hPa, 6/8 broken, rain, gusts 30 kt.
  struct Case {
    const char* what;
    int unit;
    TEdition edition;
    QString line;
  } cases[] = {
      {"knots", 0, TEdition::Osmara, time + " W-SW   20    8          1009      Broken        Rain      30"},
      {"m/s", 1, TEdition::Osmara, time + " W-SW   10    8          1009      Broken        Rain      15"},
      {"Beaufort", 2, TEdition::Osmara, time + " W-SW  5-6    8          1009      Broken        Rain       7"},
      {"degrees in Solwin", 0, TEdition::Solwin, time + "  240   20    8          1009      Broken        Rain      30"},
  };
  for (const Case& c : cases) {
    Config().FFUnit = c.unit;
    App().Edition = c.edition;
    EXPECT_EQ(PointForecastSlotLine(Station("10400", 4), 1), c.line) << c.what;
  }
}

TEST_F(PointText, HeaderFollowsTheWindUnit) {
  const char* headers[] = {"dir.  kt air/sea surf.   pressure         past 6 hours",
                           "dir.  m/s air/sea surf.   pressure         past 6 hours",
                           "dir.  bft air/sea surf.   pressure         past 6 hours"};
  for (int unit = 0; unit < 3; ++unit) {
    Config().FFUnit = unit;
    const QStringList lines = PointForecastLines(Station("10400", 4), Context(true, 4));
    EXPECT_EQ(lines[6], QString(14, ' ') + headers[unit]) << unit;
  }
}

TEST_F(PointText, OptionalFields) {
  const TobsRecord base = Station("10400", 2);
  const QString full = PointForecastSlotLine(base, 1);
  struct Case {
    const char* what;
    std::function<void(TobsRecord&)> change;
    int lengthChange;     // against the full line
    int cloudShift;       // where "Broken" moves
  } cases[] = {
      {"gusts of 24 kt are left out", [](TobsRecord& r) { r.Gust[1] = 24; }, -8, 0},
      {"gusts of 25 kt are shown", [](TobsRecord& r) { r.Gust[1] = 25; }, 0, 0},
      {"pressure 0 leaves its field out", [](TobsRecord& r) { r.Pressure[1] = 0; }, -10, -10},
      {"missing pressure leaves its field out", [](TobsRecord& r) { r.Pressure[1] = MissingValue; }, -10, -10},
      {"missing air temperature is blank", [](TobsRecord& r) { r.AirTemp[1] = MissingValue; }, 0, 0},
  };
  for (const Case& c : cases) {
    TobsRecord r = base;
    c.change(r);
    const QString line = PointForecastSlotLine(r, 1);
    EXPECT_EQ(line.size() - full.size(), c.lengthChange) << c.what << "\n" << line.toStdString();
    EXPECT_EQ(line.indexOf("Broken") - full.indexOf("Broken"), c.cloudShift) << c.what;
  }
  TobsRecord cold = base;
  cold.AirTemp[1] = MissingValue;
  EXPECT_EQ(PointForecastSlotLine(cold, 1).mid(23, 5), "     ");
  // A sea station has its water temperature after the air's; a land station four blanks.
  EXPECT_EQ(PointForecastSlotLine(Station("D1234", 2), 1).mid(28, 4), "   9");
  EXPECT_EQ(full.mid(28, 4), "    ");
}

TEST_F(PointText, WholeTextOfLandAndSeaStations) {
  const QStringList land = PointForecastLines(Station("10400", 4), Context(true, 4));
  ASSERT_EQ(land.size(), 7 + 4);
  EXPECT_EQ(land[0], "F o r e c a s t of  Wed 16 Dec 2026 00 UTC");
  EXPECT_EQ(land[1], QString(60, ' '));
  EXPECT_EQ(land[2], "    Inland    54.50N     7.25E");
  EXPECT_EQ(land[5], "date  time   wind    temperature  air  cloud coverage    weather & gusts ");
  EXPECT_FALSE(land.join('\n').contains("W A V E S"));

  // Sea stations (D, E, S, W) add the sea state.
  TobsRecord sea = Station("E5", 4);
  sea.WindSeaHeight[1] = 13;  // 1.5 m
  sea.WindSeaDir[1] = 250;
  sea.WindSeaPeriod[1] = 5;
  sea.SwellHeight[1] = 0;     // calm: no direction
  sea.SwellDir[1] = 300;
  sea.SwellPeriod[1] = 9;
  sea.TotalWaveHeight[1] = 14;
  sea.WindSeaHeight[2] = 0;
  sea.WindSeaDir[2] = 250;
  sea.WindSeaPeriod[2] = MissingValue;  // blank
  const QStringList lines = PointForecastLines(sea, Context(true, 4));
  ASSERT_EQ(lines.size(), 7 + 4 + 5 + 4);
  EXPECT_EQ(lines[11], "  ");
  EXPECT_EQ(lines[12], "                    W A V E S");
  EXPECT_EQ(lines[15], "                    [m]  [s]          [m]   [s]      [m] ");
  EXPECT_EQ(lines[16], "Wed/16 00 UTC W-SW  1.5     5 ------  0.0     9       1.5");
  EXPECT_EQ(lines[17], "Wed/16 06 UTC ----  0.0       ------ ---- -----");
  EXPECT_EQ(lines[18], "Wed/16 12 UTC ---- ---- ----- ------ ---- -----");
  for (const char* id : {"D1", "E1", "S1", "W1"})
    EXPECT_TRUE(PointForecastLines(Station(id, 1), Context(true, 1)).join('\n').contains("W A V E S")) << id;
}

TEST_F(PointText, ObservationSlotsWithoutAFileShowDashes) {
  PointTextContext c = Context(false, 3);
  c.slotPresent[2] = false;
  const QStringList lines = PointForecastLines(Station("10400", 3), c);
  EXPECT_EQ(lines[0], "O b s e  r v a t i o n  of  Wed 16 Dec 2026 00 UTC");
  EXPECT_EQ(lines[7].left(13), "Wed/16 00 UTC");
  EXPECT_EQ(lines[8], kPointTextNoData);
  EXPECT_EQ(lines[9].left(13), "Wed/16 12 UTC");
}

TEST_F(PointText, PagesContinueAfterTheLastPrintedLine) {
  // 10 pt at 300 dpi is 350 units high: lines 525 apart, 43 to a page (35 mm .. past 260 mm).
  struct Case {
    int lines;
    std::vector<std::pair<int, int>> pages;
  } cases[] = {
      {10, {}},  // 10 lines or fewer are not printed
      {11, {{0, 11}}},
      {43, {{0, 43}}},  // no empty page after a full one
      {44, {{0, 43}, {43, 1}}},
      {100, {{0, 43}, {43, 43}, {86, 14}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> got;
    for (const PointTextPage& p : PointTextPages(c.lines, 525)) got.push_back({p.first, p.count});
    EXPECT_EQ(got, c.pages) << c.lines;
  }
}

TEST_F(PointText, ATableGoingOnOnANewPageRepeatsItsColumnHeadings) {
  // A sea station with 48 slots: 7 lines, 48 slot rows, the sea-state heading (5 lines), 48 rows.
  PointTextContext c;
  c.slotCount = 48;
  c.baseTime = kBase;
  const QStringList lines = PointForecastLines(Station("D123", 48), c);
  ASSERT_EQ(lines.size(), 7 + 48 + 5 + 48);
  const std::vector<PointTextHead> heads = PointTextHeads(lines);
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(std::make_pair(heads[0].first, heads[0].count), std::make_pair(5, 2));
  EXPECT_EQ(std::make_pair(heads[1].first, heads[1].count), std::make_pair(55, 5));
  EXPECT_EQ(lines[56], "                    W A V E S");

  struct Case {
    int advance;
    // first line, count, first heading line repeated (-1: none)
    std::vector<std::tuple<int, int, int>> pages;
  } cases[] = {
      // 43 lines to a page: the slot table goes on under its two heading lines, the sea-state
      // table under its five.
      {525, {{0, 43, -1}, {43, 41, 5}, {84, 24, 55}}},
      // 31 lines to a page: the second page would end with the sea-state heading; it goes over to
      // the third with its rows.
      {730, {{0, 31, -1}, {31, 24, 5}, {55, 31, -1}, {86, 22, 55}}},
  };
  for (const Case& k : cases) {
    std::vector<std::tuple<int, int, int>> got;
    for (const PointTextPage& p : PointTextPages(int(lines.size()), k.advance, heads))
      got.push_back({p.first, p.count, p.head.count ? p.head.first : -1});
    EXPECT_EQ(got, k.pages) << k.advance;
  }
  // A land station has only the slot table.
  EXPECT_EQ(PointTextHeads(PointForecastLines(Station("X123", 48), c)).size(), 1u);
}

TEST_F(PointText, PrintoutRepeatsTheHeadingOnEveryPage) {
  // Lines as wide as the page at 10 points, so that the font stays at the size asked for.
  QStringList lines;
  for (int i = 0; i < 50; ++i) lines << QStringLiteral("line %1").arg(i).leftJustified(90, u'.');
  RecordingPaintDevice dev(QSize(2480, 3508), 300);
  QPainter p(&dev);
  p.setTransform(platform::MetricMapping(300, 300));
  QList<QList<RecordedOp>> pages;
  const int printed = PrintPointText(
      lines, "OSMARA", "Courier New", 10, [&](int) { return &p; },
      [&] {
        pages << dev.Ops(RecordedOp::Text);
        dev.Clear();
      });
  ASSERT_EQ(printed, 2);
  ASSERT_EQ(pages.size(), 2);
  for (const QList<RecordedOp>& page : pages) {
    ASSERT_GE(page.size(), 2);
    EXPECT_EQ(page[0].text, "Marvek OSMARA");
    EXPECT_NEAR(page[0].TopLeft().x(), 3000, 1);
    EXPECT_NEAR(page[0].TopLeft().y(), 2000, 1);
    EXPECT_NEAR(page[1].TopLeft().x(), 1000, 1);
    EXPECT_NEAR(page[1].TopLeft().y(), 3500, 1);
  }
  EXPECT_EQ(pages[0].size(), 1 + 43);
  EXPECT_EQ(pages[0].last().text, lines[42]);
  EXPECT_EQ(pages[1][1].text, lines[43]);
  EXPECT_EQ(pages[1].last().text, lines[49]);
  EXPECT_NEAR(pages[0][2].TopLeft().y() - pages[0][1].TopLeft().y(), 525, 1);

  // Ten lines: nothing at all, not even a page.
  bool began = false;
  EXPECT_EQ(PrintPointText(lines.mid(0, 10), "OSMARA", "Courier New", 10,
                           [&](int) { began = true; return &p; }, [] {}),
            0);
  EXPECT_FALSE(began);
}

TEST_F(PointText, ThePrintedTableSpansThePage) {
  // The table of a station (74 characters at the most) at "Font Size" 10 filled only the left
  // part of the sheet; the font grows until the longest line ends 10 mm before the right edge.
  PointTextContext c;
  c.slotCount = 12;
  c.baseTime = kBase;
  const QStringList lines = PointForecastLines(Station("D123", 12), c);
  RecordingPaintDevice dev(QSize(2480, 3508), 300);  // A4 at 300 dpi, 210 mm wide
  QPainter p(&dev);
  p.setTransform(platform::MetricMapping(300, 300));
  ASSERT_EQ(PrintPointText(lines, "OSMARA", "Courier New", 10, [&](int) { return &p; }, [] {}), 1);
  double right = 0;
  int fontHeight = 0;
  for (const RecordedOp& op : dev.Ops(RecordedOp::Text)) {
    if (op.text.startsWith("Marvek")) continue;
    const QFontMetricsF fm(op.font, &dev);
    right = std::max(right, op.TopLeft().x() + fm.horizontalAdvance(op.text));
    fontHeight = op.font.pixelSize();
  }
  EXPECT_GT(fontHeight, platform::MetricFontHeight(10, 300));  // larger than 10 points
  EXPECT_LE(fontHeight, platform::MetricFontHeight(14, 300));
  EXPECT_GT(right, 21000 - 1000 - 1300) << "ends within one character of 10 mm before the edge";
  EXPECT_LE(right, 21000 - 1000);
}

TEST(ViewTools, MeteogramAndTextOfAStation) {
  MapFixture fx;
  const QString out = fx.dir.file("meteogram.png");
  ProcessResult r = RunBuiltProgram("osmara-tool", {"meteogram", "--program-dir", fx.dir.path(), "--exe-name", "osmara",
                                                    "--forecast", "--station", "Stat1", "--size", "900x700", "--out", out});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  QJsonObject o = r.json().object();
  EXPECT_EQ(o["station"].toString(), "Stat1");
  EXPECT_EQ(o["slots"].toInt(), 48);
  EXPECT_EQ(o["panelCount"].toInt(), 4);
  EXPECT_EQ(o["panels"].toArray().last().toObject()["panel"].toString(), "sea state");  // D1 is at sea
  const QImage image(out);
  ASSERT_EQ(image.size(), QSize(900, 700));
  int red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) red += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
  EXPECT_GT(red, 100);  // the wind speed curve
  // A picture that cannot be written is an error.
  r = RunBuiltProgram("osmara-tool", {"meteogram", "--program-dir", fx.dir.path(), "--exe-name", "osmara", "--forecast",
                                      "--station", "Stat1", "--out", fx.dir.file("no/such/dir/m.png")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("cannot write")) << r.err.toStdString();

  r = RunBuiltProgram("osmara-tool", {"point-text", "--program-dir", fx.dir.path(), "--exe-name", "osmara",
                                      "--observation", "--station", "Stat2"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
  EXPECT_TRUE(lines[0].startsWith(QString::fromUtf8("M e l d u n g  vom")) ||
              lines[0].startsWith("O b s e  r v a t i o n  of"));
  EXPECT_TRUE(lines[2].contains("Stat2"));

  // The printout as a PDF file: Stat1 (a sea station, 108 lines) on three pages; a file that
  // cannot be written is an error and leaves nothing behind.
  const QString pdf = fx.dir.file("stat1.pdf");
  r = RunBuiltProgram("osmara-tool", {"point-text", "--program-dir", fx.dir.path(), "--exe-name", "osmara",
                                      "--forecast", "--station", "Stat1", "--pdf", pdf});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_EQ(bytes.count("/Type /Page\n"), 3);  // page objects ("/Type /Pages" is their tree)
  const QString nowhere = fx.dir.file("no/such/dir/stat1.pdf");
  r = RunBuiltProgram("osmara-tool", {"point-text", "--program-dir", fx.dir.path(), "--exe-name", "osmara",
                                      "--forecast", "--station", "Stat1", "--pdf", nowhere});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_FALSE(QFile::exists(nowhere));

  // An unknown station is an error in JSON.
  const QStringList common = {"--program-dir", fx.dir.path(), "--exe-name", "osmara", "--forecast", "--station", "Atlantis"};
  for (const QStringList& args : {QStringList{"meteogram"} + common + QStringList{"--out", out}, QStringList{"point-text"} + common}) {
    r = RunBuiltProgram("osmara-tool", args);
    EXPECT_EQ(r.exitCode, 1) << args[0].toStdString();
    EXPECT_TRUE(r.json().object()["error"].toString().contains("Atlantis")) << args[0].toStdString();
  }
  // Mode missing or both: usage.
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"point-text", "--program-dir", fx.dir.path(), "--exe-name", "osmara",
                                            "--station", "Stat1"})
                .exitCode,
            2);
}

}  // namespace
