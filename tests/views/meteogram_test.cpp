// The meteogram drawing: panel layout, the time axis of hourly and 3-hourly data, gaps in the
// curves, the empty-panel texts, and the picture files of the timed sequence.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "base/translation.h"
#include "data/data_state.h"
#include "support/recording_paint_device.h"
#include "support/test_env.h"
#include "views/meteogram.h"

namespace {

const TDateTime kBase = EncodeDateTime(2026, 12, 16, 0);

// A station with every series present: steady wind, mild air, falling pressure, no rain, no waves.
TobsRecord Station(const QString& id, const QString& name, int slots, int stepHours) {
  TobsRecord r;
  ResetObsRecord(r);
  r.Id = id;
  r.Name = name;
  r.Lat = 54.5;
  r.Lon = 7.25;
  for (int s = 1; s <= slots; ++s) {
    r.Time[s] = kBase + (s - 1) * stepHours / 24.0;
    r.WindDir[s] = 240;
    r.WindSpeed[s] = 20;
    r.Gust[s] = 30;
    r.AirTemp[s] = 8;
    r.DewPoint[s] = 5;
    r.WaterTemp[s] = 9;
    r.Pressure[s] = 1010 - s;
    r.Precipitation[s] = 0;
    r.CloudTotal[s] = 6;
    r.CloudLow[s] = 4;
    r.CloudMedium[s] = 2;
    r.CloudHigh[s] = 1;
    r.PresentWeather[s] = 2;
  }
  return r;
}

class Meteogram : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    ResetConfig();
    ResetDataState();
    App().PlotColors = BuiltInPlotColors();
    App().SymbolScale = 0.8;  // u = 1: the layout's multiples of u are whole pixels
    SetMeteogramPanelCount(0);
    SetActiveLanguage(Language::English);
    Panels(true, true, true, true);
    Config().Plot1 = true;
  }
  void TearDown() override {
    SetMeteogramPanelCount(0);
    SetActiveLanguage(Language::German);
    ResetAppState();
    ResetConfig();
    ResetDataState();
  }
  static void Panels(bool wind, bool temperature, bool pressure, bool rain) {
    Settings& s = Config();
    s.Wind = wind;
    s.Temperatur = temperature;
    s.Druck = pressure;
    s.Rain = rain;
    s.Plot1 = s.Plot2 = s.NurWindPfeil = s.WindPfeiletc = false;
  }
  static MeteogramContext Context(bool forecast, int slots, int step) {
    MeteogramContext c;
    c.forecastMode = forecast;
    c.slotCount = slots;
    c.timeStepHours = step;
    c.slotPresent.fill(true);
    c.formWidth = 1000;
    c.formHeight = 850;
    return c;
  }
  MeteogramLayout Draw(const TobsRecord& r, const MeteogramContext& c) {
    dev.Clear();
    QPainter p(&dev);
    QFont f("Arial");
    f.setPointSize(8);
    p.setFont(f);
    return DrawMeteogram(p, r, c);
  }
  QList<QLineF> SegmentsIn(QRgb colour) const {
    QList<QLineF> out;
    for (const RecordedOp& op : dev.Ops()) {
      if (op.pen.color().rgb() != (colour | 0xFF000000u)) continue;
      if (op.kind == RecordedOp::Line) out << QLineF(op.P1(), op.P2());
      if (op.kind == RecordedOp::Polyline)
        for (int i = 1; i < op.points.size(); ++i) out << QLineF(op.points[i - 1], op.points[i]);
    }
    return out;
  }
  const RecordedOp* TextOp(const QString& text) const {
    for (const RecordedOp& op : dev.Ops())
      if (op.kind == RecordedOp::Text && op.text == text) return &op;
    return nullptr;
  }
  RecordingPaintDevice dev{QSize(1200, 1000)};
};

using Kind = MeteogramPanel;

TEST_F(Meteogram, PanelsShareTheHeightByThePanelCount) {
  // u = 1: m = 20, the first panel from 50 with the weather row above it; B = (850 - 50) / e.
  struct Case {
    const char* what;
    int panelCount;
    bool wind, temperature, pressure, rain;
    std::vector<MeteogramLayout::Panel> frames;
  } cases[] = {
      // Never confirmed in the settings dialog: divided by 4. B = 200, P = 160.
      {"count 0 = 4 panels", 0, true, true, true, true,
       {{Kind::WindCurves, 54, 210}, {Kind::Temperature, 224, 380}, {Kind::Pressure, 404, 560},
        {Kind::Precipitation, 584, 740}}},
      // Two panels: B = 400, P = 360.
      {"temperature and pressure", 2, false, true, true, false,
       {{Kind::Temperature, 54, 410}, {Kind::Pressure, 424, 780}}},
      // One panel keeps a tenth free below: B = 800 - 80, P = 680.
      {"one panel", 1, false, false, true, false, {{Kind::Pressure, 54, 730}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetMeteogramPanelCount(c.panelCount);
    Panels(c.wind, c.temperature, c.pressure, c.rain);
    Config().Plot1 = true;
    const MeteogramLayout layout = Draw(Station("10400", "Inland", 12, 6), Context(true, 12, 6));
    EXPECT_EQ(layout.panelCount, c.panelCount ? c.panelCount : 4);
    ASSERT_EQ(layout.panels.size(), c.frames.size() + 1);
    EXPECT_EQ(layout.panels[0].kind, Kind::Weather);
    EXPECT_GE(layout.panels[0].top, 2);
    EXPECT_LT(layout.panels[0].bottom, layout.panels[1].top);
    for (size_t i = 0; i < c.frames.size(); ++i) {
      EXPECT_EQ(layout.panels[i + 1].kind, c.frames[i].kind) << i;
      EXPECT_EQ(layout.panels[i + 1].top, c.frames[i].top) << i;
      EXPECT_EQ(layout.panels[i + 1].bottom, c.frames[i].bottom) << i;
    }
  }
}

TEST_F(Meteogram, TheTopRowsDoNotOverlap) {
  // The weather symbols, the gusts, the legends and the values of speed and direction, at the
  // program's default size and in a window of 640 x 420.
  struct Case {
    int width, height;
  } cases[] = {{1024, 768}, {640, 420}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    App().SymbolScale = 0.55 * c.width / 640;
    SetMeteogramPanelCount(4);
    Panels(true, true, true, true);
    Config().Plot1 = true;
    TobsRecord r = Station("D1234", "Nordsee", 48, 1);
    for (int s = 1; s <= 48; ++s) {
      r.PresentWeather[s] = 61;  // rain all along: a symbol at every slot
      r.WindSpeed[s] = 20 + (s % 7);
      r.WindDir[s] = 200 + 2 * s;  // the speed and direction curves run close together
      r.Gust[s] = 30 + (s % 5);
      r.WindSeaHeight[s] = 15;
      r.WindSeaDir[s] = 250;
      r.WindSeaPeriod[s] = 5;
      r.SwellHeight[s] = 20;
      r.SwellDir[s] = 300;
      r.SwellPeriod[s] = 9;
    }
    MeteogramContext context = Context(true, 48, 1);
    context.formWidth = c.width;
    context.formHeight = c.height;
    const MeteogramLayout layout = Draw(r, context);
    const int frameTop = layout.panels[1].top;
    QFont f("Arial");
    f.setPointSize(8);
    const QFontMetrics fm(f);
    QList<std::pair<QString, QRect>> texts;
    for (const RecordedOp& op : dev.Ops(RecordedOp::Text))
      if (op.TopLeft().y() < layout.panels[2].top - fm.height())  // the first frame and above
        texts.append({op.text, QRect(op.TopLeft().toPoint(), QSize(fm.horizontalAdvance(op.text), fm.ascent()))});
    for (int i = 0; i < texts.size(); ++i)
      for (int j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(texts[i].second.intersects(texts[j].second))
            << texts[i].first.toStdString() << " / " << texts[j].first.toStdString() << " at " << texts[i].second.y();
    // The weather symbols (filled rain dots) stay above every text of the row below and the frame.
    for (const RecordedOp& op : dev.Ops(RecordedOp::Ellipse)) {
      if (op.rect.bottom() >= frameTop) continue;
      for (const auto& [text, box] : texts)
        if (text != "weather") EXPECT_FALSE(op.rect.toRect().intersects(box)) << text.toStdString();
    }
    EXPECT_NE(TextOp(QString::fromUtf8("gusts[kt]")), nullptr);
    // The sea state keeps inside its frame.
    const MeteogramLayout::Panel sea = layout.panels.back();
    ASSERT_EQ(sea.kind, Kind::SeaState);
    double waves = -1, red = -1, swell = -1;
    for (const RecordedOp& op : dev.Ops(RecordedOp::Text)) {
      if (op.text == "waves") waves = op.TopLeft().y();
      if (op.text == "m(red)/sec") red = op.TopLeft().y();
      if (op.text == "swell") swell = op.TopLeft().y();
    }
    EXPECT_LT(swell + fm.height(), sea.bottom);
    // Its legends one under the other, not over each other.
    EXPECT_GE(red - waves, fm.ascent());
    EXPECT_GE(swell - red, fm.ascent());
  }
}

TEST_F(Meteogram, SlotPositionsFollowTheWindowWidth) {
  // W = 1000: R = 934; 12 six-hourly slots: dx = 934 / 13, x0 = Nearest(1.33 dx) = 96.
  const MeteogramLayout layout = Draw(Station("10400", "Inland", 12, 6), Context(true, 12, 6));
  EXPECT_EQ(layout.left, 10);
  EXPECT_EQ(layout.right, 934);
  EXPECT_EQ(layout.first, 1);
  EXPECT_EQ(layout.x0, 96);
  EXPECT_EQ(MeteogramSlotX(layout, 12), int(Nearest(11 * 934.0 / 13)) + 96);
  // Hourly forecasts start with slot 2 (slot 1 is the analysis): 48 slots, dx = 934 / 48.
  const MeteogramLayout hourly = Draw(Station("10400", "Inland", 48, 1), Context(true, 48, 1));
  EXPECT_EQ(hourly.first, 2);
  EXPECT_EQ(MeteogramSlotX(hourly, 2), hourly.x0);
  // Observations start with slot 1 whatever their step.
  EXPECT_EQ(Draw(Station("10400", "Inland", 48, 1), Context(false, 48, 1)).first, 1);
}

TEST_F(Meteogram, HourlyDataStartsAtSlotFourAndMarksEvenSlots) {
  SetMeteogramPanelCount(2);
  Panels(true, false, false, false);
  Config().Plot2 = true;
  TobsRecord r = Station("10400", "Inland", 24, 1);
  const MeteogramLayout layout = Draw(r, Context(true, 24, 1));
  // The speed curve (red) begins at slot 4.
  const QList<QLineF> red = SegmentsIn(PlotColor(pcRed));
  ASSERT_FALSE(red.isEmpty());
  const int speedPanelBottom = layout.panels[1].bottom;
  // (the frame's red legend line lies above the frame; only the curve's segments count)
  double leftmost = 1e9;
  for (const QLineF& l : red)
    if (l.y1() > layout.panels[1].top && l.y1() <= speedPanelBottom) leftmost = std::min({leftmost, l.x1(), l.x2()});
  EXPECT_EQ(leftmost, MeteogramSlotX(layout, 4));
  // Ticks of the time axis under the speed panel: only slots at even hours (slot 2 is 01 UTC).
  QSet<int> ticks;
  for (const QLineF& l : SegmentsIn(PlotColor(pcBlack)))
    if (l.x1() == l.x2() && l.y1() == speedPanelBottom && (l.y2() - l.y1() == 5 || l.y2() - l.y1() == 10))
      ticks << int(l.x1());
  QSet<int> expected;
  for (int s = 2; s <= 24; ++s)
    if ((s - 1) % 2 == 0) expected << MeteogramSlotX(layout, s);
  EXPECT_EQ(ticks, expected);
}

TEST_F(Meteogram, HourlyBarbsOnlyAtEvenSlotsAboveFour) {
  SetMeteogramPanelCount(1);
  Panels(true, false, false, false);
  Config().NurWindPfeil = true;
  const MeteogramLayout layout = Draw(Station("10400", "Inland", 12, 1), Context(true, 12, 1));
  // Cloud layer digits are written beside each barb, at x(i) + third.
  const int third = int(Nearest(layout.dx)) / 3;
  QSet<int> columns;
  for (const RecordedOp& op : dev.Ops(RecordedOp::Text))
    if (op.text == "4") columns << int(op.TopLeft().x()) - third;
  EXPECT_EQ(columns, (QSet<int>{MeteogramSlotX(layout, 6), MeteogramSlotX(layout, 8), MeteogramSlotX(layout, 10),
                                 MeteogramSlotX(layout, 12)}));
}

TEST_F(Meteogram, WindDirectionRangeAndImpossibleDirections) {
  SetMeteogramPanelCount(2);
  Panels(true, false, false, false);
  Config().Plot2 = true;
  TobsRecord r = Station("10400", "Inland", 12, 6);
  r.WindDir[5] = 361;  // no direction: a gap
  r.WindDir[8] = 360;  // north: above the top of the -30..330 range
  const MeteogramLayout layout = Draw(r, Context(true, 12, 6));
  const MeteogramLayout::Panel direction = layout.panels[2];
  ASSERT_EQ(direction.kind, Kind::WindDirection);
  const QList<QLineF> green = SegmentsIn(PlotColor(pcGreen));
  bool intoFive = false, fromFive = false;
  double northY = 0;
  for (const QLineF& l : green) {
    if (l.x2() == MeteogramSlotX(layout, 5)) intoFive = true;
    if (l.x1() == MeteogramSlotX(layout, 5)) fromFive = true;
    if (l.x2() == MeteogramSlotX(layout, 8)) northY = l.y2();
  }
  EXPECT_FALSE(intoFive);
  EXPECT_TRUE(fromFive);  // forecast: the curve carries on from the gap's x
  EXPECT_LT(northY, direction.top);
  // 240 degrees: (240 + 30) / 360 of the panel's height above its baseline.
  const int baseline = direction.bottom;
  const double scale = double(direction.bottom - direction.top + 4) / 360.0;  // P / (max - min)
  for (const QLineF& l : green) {
    if (l.x2() == MeteogramSlotX(layout, 3)) {
      EXPECT_EQ(l.y2(), baseline - Nearest(270 * scale));
    }
  }
}

TEST_F(Meteogram, GapsAreDotsInObservationsAndCarriedLinesInForecasts) {
  SetMeteogramPanelCount(1);
  Panels(false, false, true, false);
  TobsRecord r = Station("10400", "Inland", 12, 3);
  r.Pressure[4] = MissingValue;
  r.Pressure[6] = MissingValue;  // slot 5 stands alone
  auto dotsAt = [&](int x) {
    int n = 0;
    for (const RecordedOp& op : dev.Ops(RecordedOp::Ellipse))
      if (op.rect.center().x() == x && op.rect.width() == 4) ++n;
    return n;
  };
  MeteogramLayout layout = Draw(r, Context(false, 12, 3));
  const int x5 = MeteogramSlotX(layout, 5);
  EXPECT_EQ(dotsAt(x5), 1);
  for (const QLineF& l : SegmentsIn(PlotColor(pcBlue)))
    EXPECT_FALSE(l.x1() == x5 || l.x2() == x5) << "observation line through the lone value";
  // An observation slot whose file was not read is a gap as well.
  MeteogramContext missingFile = Context(false, 12, 3);
  missingFile.slotPresent[9] = false;
  TobsRecord full = Station("10400", "Inland", 12, 3);
  layout = Draw(full, missingFile);
  for (const QLineF& l : SegmentsIn(PlotColor(pcBlue)))
    EXPECT_FALSE(l.x2() == MeteogramSlotX(layout, 9) || l.x2() == MeteogramSlotX(layout, 10));

  // Forecast: no dots; after the gap at slot 4 the line starts at x(4) at slot 3's height.
  layout = Draw(r, Context(true, 12, 3));
  EXPECT_EQ(dev.Ops(RecordedOp::Ellipse).size(), 0);
  double y3 = -1;
  bool carried = false;
  for (const QLineF& l : SegmentsIn(PlotColor(pcBlue)))
    if (l.x2() == MeteogramSlotX(layout, 3)) y3 = l.y2();
  for (const QLineF& l : SegmentsIn(PlotColor(pcBlue)))
    if (l.x1() == MeteogramSlotX(layout, 4) && l.x2() == MeteogramSlotX(layout, 5)) carried = l.y1() == y3;
  EXPECT_TRUE(carried);
}

TEST_F(Meteogram, EmptyPanelTexts) {
  SetMeteogramPanelCount(1);
  Panels(false, false, false, true);
  const TobsRecord land = Station("10400", "Inland", 12, 6);  // no rain at all
  struct Case {
    bool forecast;
    const char* text;
  } cases[] = {{true, "no precipitation expected"}, {false, "no information on precipitation amount"}};
  for (const Case& c : cases) {
    const MeteogramLayout layout = Draw(land, Context(c.forecast, 12, 6));
    ASSERT_NE(TextOp(c.text), nullptr) << c.text;
    // The axis spans 0..10 mm: labels 2.5, 5.0 and 7.5 mm.
    for (const char* label : {"2.5", "5.0", "7.5"}) EXPECT_NE(TextOp(label), nullptr) << label;
    EXPECT_EQ(TextOp("10.0"), nullptr);
    EXPECT_EQ(layout.panels.back().kind, Kind::Precipitation);
  }
  // With rain, bars and their amounts in millimetres instead of the text.
  TobsRecord wet = land;
  wet.Precipitation[6] = 5;
  wet.Precipitation[7] = 123;
  Draw(wet, Context(true, 12, 6));
  EXPECT_EQ(TextOp("no precipitation expected"), nullptr);
  EXPECT_NE(TextOp("0.5"), nullptr);
  EXPECT_NE(TextOp("12.3"), nullptr);
  EXPECT_EQ(dev.Ops(RecordedOp::Rect).size(), 2);

  // A sea station's last panel is the sea state; without waves it says so.
  const TobsRecord sea = Station("D1234", "Nordsee", 12, 6);
  const MeteogramLayout layout = Draw(sea, Context(true, 12, 6));
  EXPECT_EQ(layout.panels.back().kind, Kind::SeaState);
  EXPECT_NE(TextOp(QString::fromUtf8("Keine Daten für diesen Punkt gefunden")), nullptr);
  TobsRecord waves = sea;
  waves.WindSeaHeight[3] = 15;
  waves.WindSeaDir[3] = 250;
  waves.WindSeaPeriod[3] = 5;
  Draw(waves, Context(true, 12, 6));
  EXPECT_EQ(TextOp(QString::fromUtf8("Keine Daten für diesen Punkt gefunden")), nullptr);
  EXPECT_NE(TextOp("1.5"), nullptr);  // the wave height in half metres beside its arrow
}

TEST_F(Meteogram, MissingDataIsMissingAndALoneValueIsADot) {
  auto texts = [&] {
    QStringList t;
    for (const RecordedOp& op : dev.Ops(RecordedOp::Text)) t << op.text;
    return t;
  };
  auto dots = [&](QRgb colour) {
    int n = 0;
    for (const RecordedOp& op : dev.Ops(RecordedOp::Ellipse))
      if (op.rect.width() == 4 && op.pen.color().rgb() == (colour | 0xFF000000u)) ++n;
    return n;
  };
  SetMeteogramPanelCount(1);

  // A pressure of 0 hPa is no pressure: the axis stays near 1000 hPa, not 50 .. 950.
  Panels(false, false, true, false);
  TobsRecord r = Station("10400", "Inland", 12, 6);
  r.Pressure[5] = 0;
  MeteogramLayout layout = Draw(r, Context(true, 12, 6));
  EXPECT_FALSE(texts().contains("50")) << texts().join(' ').toStdString();
  EXPECT_TRUE(texts().contains("1000")) << texts().join(' ').toStdString();
  for (const QLineF& l : SegmentsIn(PlotColor(pcBlue))) EXPECT_GE(l.y2(), layout.panels.back().top - 30);
  for (int s = 1; s <= 12; ++s) r.Pressure[s] = 0;
  layout = Draw(r, Context(true, 12, 6));
  for (const QLineF& l : SegmentsIn(PlotColor(pcBlue)))
    for (int s = 1; s <= 12; ++s) EXPECT_NE(l.x2(), MeteogramSlotX(layout, s)) << "a curve of no pressure";

  // A forecast of one slot: its values are dots, not nothing.
  Draw(Station("10400", "Inland", 1, 6), Context(true, 1, 6));
  EXPECT_EQ(dots(PlotColor(pcBlue)), 1);
  // A first value followed by a gap stands alone as well.
  r = Station("10400", "Inland", 12, 6);
  r.Pressure[2] = MissingValue;
  Draw(r, Context(true, 12, 6));
  EXPECT_EQ(dots(PlotColor(pcBlue)), 1);

  // An hourly forecast of one slot (its analysis, never drawn): the frames and the no-data text.
  Panels(true, true, true, true);
  SetMeteogramPanelCount(4);
  layout = Draw(Station("10400", "Inland", 1, 1), Context(true, 1, 1));
  EXPECT_EQ(layout.panels.size(), 5u);
  EXPECT_NE(TextOp("no information on precipitation amount"), nullptr);
  SetMeteogramPanelCount(1);

  // No amounts at all: "no information", not "none expected", also for forecasts.
  Panels(false, false, false, true);
  r = Station("10400", "Inland", 12, 6);
  for (int s = 1; s <= 12; ++s) r.Precipitation[s] = MissingValue;
  Draw(r, Context(true, 12, 6));
  EXPECT_NE(TextOp("no information on precipitation amount"), nullptr);
  EXPECT_EQ(TextOp("no precipitation expected"), nullptr);

  // A point without wind gets no speed axis of made-up numbers (-95, -100).
  Panels(true, false, false, false);
  Config().Plot1 = true;
  r = Station("10400", "Inland", 12, 6);
  for (int s = 1; s <= 12; ++s) r.WindSpeed[s] = MissingValue;
  Draw(r, Context(true, 12, 6));
  for (const QString& t : texts()) EXPECT_FALSE(t.startsWith('-')) << t.toStdString();
}

TEST_F(Meteogram, AValueAxisHasAtLeastTwoMarks) {
  // Wind from 5 to 49 kt: the axis from -5 to 55 would get a single mark at steps of 25.
  SetMeteogramPanelCount(2);
  Panels(true, false, false, false);
  Config().Plot2 = true;
  TobsRecord r = Station("10400", "Inland", 12, 6);
  for (int s = 1; s <= 12; ++s) r.WindSpeed[s] = 5 + 4 * (s - 1);
  const MeteogramLayout layout = Draw(r, Context(true, 12, 6));
  const MeteogramLayout::Panel speed = layout.panels[1];
  ASSERT_EQ(speed.kind, Kind::WindSpeed);
  int marks = 0;
  for (const RecordedOp& op : dev.Ops(RecordedOp::Line))
    if (op.P1().x() == 10 && op.P2().x() == 14 && op.P1().y() == op.P2().y() && op.P1().y() >= speed.top &&
        op.P1().y() <= speed.bottom)
      ++marks;
  EXPECT_GE(marks, 2);
}

TEST_F(Meteogram, TimeLabelsOnlyUnderTheLowerPanels) {
  struct Case {
    const char* what;
    int panelCount;
    bool wind, temperature, pressure, rain, plot2;
    bool labels;
  } cases[] = {
      {"wind in two panels alone", 2, true, false, false, false, true, false},
      {"wind and temperature", 3, true, true, false, false, true, true},
      {"one panel", 1, false, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetMeteogramPanelCount(c.panelCount);
    Panels(c.wind, c.temperature, c.pressure, c.rain);
    Config().Plot2 = c.plot2;
    const MeteogramLayout layout = Draw(Station("10400", "Inland", 12, 6), Context(true, 12, 6));
    EXPECT_EQ(layout.timeLabels, c.labels);
    // Slot 2 is 06 UTC: its hour label.
    EXPECT_EQ(TextOp("6") != nullptr, c.labels);
  }
}

TEST_F(Meteogram, GustLegendAndValuesInTheWindUnit) {
  SetMeteogramPanelCount(1);
  Panels(true, false, false, false);
  Config().WindPfeiletc = true;
  struct Case {
    int unit;
    const char* legend;
    QString gust;  // 30 kt
  } cases[] = {{0, "gusts[kt]", "30"}, {1, "gusts[m/s]", QString::number(Nearest(30 * KtToMsFactor))},
               {2, "gusts[bft]", WindClassText(30)}};
  for (const Case& c : cases) {
    Config().FFUnit = c.unit;
    Draw(Station("10400", "Inland", 12, 6), Context(true, 12, 6));
    EXPECT_NE(TextOp(c.legend), nullptr) << c.legend;
    EXPECT_NE(TextOp(c.gust), nullptr) << c.legend;
  }
}

TEST_F(Meteogram, TitleLine) {
  struct Case {
    const char* name;
    bool degMin;
    QString title;
  } cases[] = {
      {"Helgoland", false, QString(20, ' ') + "Helgoland (54.50N   7.25E)"},
      // Names are kept to 12 characters: with " (" exactly the 14 of the title's name part.
      {"Nordsee-Mitte", false, QString(15, ' ') + "Nordsee-Mitt (54.50N   7.25E)"},
      {"Borkum Riff", false, QString(15, ' ') + "Borkum Riff (54.50N   7.25E)"},  // 11: 15 blanks
      {"Sylt", true, QString(20, ' ') + QString::fromUtf8("Sylt (54° 30'N   7° 15'E)")},
  };
  for (const Case& c : cases) {
    Config().GradMin = c.degMin;
    EXPECT_EQ(MeteogramTitle(Station("10400", c.name, 1, 6)), c.title) << c.name;
  }
}

TEST_F(Meteogram, PictureAtTheScreensDensity) {
  // The window shows a picture of its own pixel density; the layout stays in window pixels.
  const QImage plain = RenderMeteogram(Station("10400", "Inland", 12, 6), Context(true, 12, 6), QSize(500, 400));
  const QImage sharp = RenderMeteogram(Station("10400", "Inland", 12, 6), Context(true, 12, 6), QSize(500, 400), 2.0);
  EXPECT_EQ(sharp.size(), QSize(1000, 800));
  EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
  // The same drawing, twice as fine: the red speed curve (the first red row with a run of 100
  // window pixels; the legend's text and dash above it are shorter) lies twice as deep.
  auto curveRow = [](const QImage& img, int run) {
    for (int y = 0; y < img.height(); ++y) {
      int length = 0;
      for (int x = 0; x < img.width(); ++x) {
        length = (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000 ? length + 1 : 0;
        if (length >= run) return y;
      }
    }
    return -1;
  };
  const int row = curveRow(plain, 100);
  ASSERT_GE(row, 0);
  EXPECT_NEAR(curveRow(sharp, 200), 2 * row, 1);
}

TEST_F(Meteogram, PictureFilesForTheSequence) {
  TempDir dir;
  const QString old = QDir::currentPath();
  QDir::setCurrent(dir.path());
  Data().SlotCount = 12;
  Data().TimeStepHours = 6;
  Data().ForecastList.Add(std::make_unique<TobsRecord>(Station("D1", "Helgoland", 12, 6)));
  Data().ForecastList.Add(std::make_unique<TobsRecord>(Station("SF1", "SF 54N 7E", 12, 6)));
  const QSize form(800, 640);

  // No station file: nothing, the numbering stays.
  EXPECT_EQ(ExportMeteograms(3, form), 3);
  // Names that are found each give a picture; a name found nowhere takes no number.
  dir.write("aktselect.txt", "Helgo\r\nNowhere\r\nSF 54\r\n");
  Config().Felddarstellung = true;
  EXPECT_EQ(ExportMeteograms(3, form), 5);
  EXPECT_TRUE(Config().Felddarstellung);
  const QImage first(dir.file("Pic3.bmp"));
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first.size(), QSize(800, 640 - kMeteogramChromeHeight));
  EXPECT_TRUE(QFile::exists(dir.file("Pic4.bmp")));
  EXPECT_FALSE(QFile::exists(dir.file("Pic5.bmp")));
  EXPECT_EQ(MeteogramPictureHeading(Data().ForecastList[0]), "HELGOLAND");
  EXPECT_EQ(MeteogramPictureHeading(Data().ForecastList[1]), "54.50N  7.25E");

  // A picture that cannot be saved (a directory in its place) does not advance the number.
  QDir().mkpath(dir.file("Pic7.bmp"));
  dir.write("aktselect.txt", "Helgo\n");
  EXPECT_EQ(ExportMeteograms(7, form), 7);
  QDir::setCurrent(old);
}

}  // namespace
