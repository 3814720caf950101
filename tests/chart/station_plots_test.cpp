/*
 * Tests for choosing, drawing and describing station plots. The fixture resets the shared app,
 * config, data, map-view and plot state, fixes a 1000 x 600 map over 50–59 N and 0–9 E, and
 * switches to English so the expected texts match. Most tests fill Data().ObservationList through
 * AddStation, keep ObsCount and CurrentSlot in step, and let SelectStations fill Plots().PlotList
 * before drawing through PlotStationElements or DrawStationElements. The picture tests draw the
 * same plots once onto an image and once onto a RecordingPaintDevice, then redraw the recorded
 * primitives one by one and expect identical pixels.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_view.h"
#include "chart/station_plots.h"
#include "chart/weather_symbols.h"
#include "data/data_state.h"
#include "support/recording_paint_device.h"
#include "support/test_env.h"

namespace {
// Appends a record and sets only its id, name and position; the returned reference lets each test
// fill in the weather values it needs.
TobsRecord& AddStation(TobsList& list, const QString& id, const QString& name, double lat, double lon) {
  TobsRecord& r = list.AddNew();
  r.Id = id;
  r.Name = name;
  r.Lat = lat;
  r.Lon = lon;
  return r;
}
}  // namespace

class StationPlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    App().PlotColors = BuiltInPlotColors();
    App().SymbolScale = 0.55 * 1.6;  // unit u = 9
    ResetConfig();
    ResetDataState();
    ResetMapView();
    ResetPlotState();
    // Size and bounds go in before FitCurrentView, so the projection maps 0–9 E and 50–59 N onto
    // this 1000 x 600 picture.
    Map().Width = 1000;
    Map().Height = 600;
    ViewSouth() = 50;
    ViewNorth() = 59;
    ViewWest() = 0;
    ViewEast() = 9;
    FitCurrentView();
    SetActiveLanguage(Language::English);
  }
  // The English set in SetUp is swapped for German here, so later tests start in German.
  void TearDown() override { SetActiveLanguage(Language::German); }
};

TEST_F(StationPlotsTest, DensityKeepsTheRuleCountPerCell) {
  // 15 stations in one cell, 3 in another, one within half a cell of the west edge.
  TobsList& list = Data().ObservationList;
  // 0.01-degree steps keep all 15 stations inside one cell; the next lines add 3 in another cell
  // and station 18 near the west edge.
  for (int i = 0; i < 15; ++i) AddStation(list, "X", "A", 54.5 + i * 0.01, 4.5 + i * 0.01);
  for (int i = 0; i < 3; ++i) AddStation(list, "X", "B", 51.2, 1.2 + i * 0.05);
  AddStation(list, "X", "C", 54.0, 0.3);
  // SelectStationsFrom gets the count passed in, but other selection code reads ObsCount, so it is
  // kept equal to the list.
  Data().ObsCount = list.Count();
  // A fixed seed keeps every run of the test the same, even though the thinning itself is random.
  std::mt19937 random(7);
  // Each pair is a density and the number of stations expected to be kept; station 18 is counted
  // in none of them.
  const std::pair<int, size_t> cases[] = {{10, 18}, {1, 2 + 1}, {5, 8 + 2}};
  for (auto [density, want] : cases) {
    const std::vector<int> kept = SelectStationsFrom(list, list.Count(), density, random);
    EXPECT_EQ(kept.size(), want) << density;
    // Only the first two kept indices are checked for order.
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.begin() + std::min<size_t>(kept.size(), 2)));
    EXPECT_EQ(std::count(kept.begin(), kept.end(), 18), 0);  // too close to the west edge
  }
  // A cell holds at most 20 places.
  for (int i = 0; i < 10; ++i) AddStation(list, "X", "A", 54.5, 4.6);
  // With 10 more stations the first cell holds 25; the cap of 20 applies, and the other cell's 3
  // are added, giving 23.
  EXPECT_EQ(SelectStationsFrom(list, list.Count(), 10, random).size(), 20u + 3);
  // The thinning is random: two choices at density 5 differ sooner or later.
  std::set<std::vector<int>> seen;
  // The same generator keeps advancing, so the 20 calls draw different random numbers.
  for (int k = 0; k < 20; ++k) seen.insert(SelectStationsFrom(list, list.Count(), 5, random));
  EXPECT_GT(seen.size(), 1u);
}

TEST_F(StationPlotsTest, DensityButtons) {
  TobsList& list = Data().ObservationList;
  // An 8 x 5 grid, 1.05 degrees apart in latitude and 1.6 in longitude, spreads the 40 stations
  // over the view.
  for (int i = 0; i < 40; ++i) AddStation(list, "X", "A", 50.3 + (i % 8) * 1.05, 0.4 + (i / 8) * 1.6);
  Data().ObsCount = list.Count();
  Config().Dichte = 10;
  SelectStations();
  const size_t all = Plots().PlotList.size();
  // True jumps to the end of the range and false takes one step: 10 falls to 1, goes up to 2, and
  // jumps to 10. A further step at 10 stays at 10, and the plot list has its first size again.
  DensityMinus(true);
  EXPECT_EQ(Config().Dichte, 1);
  DensityPlus(false);
  EXPECT_EQ(Config().Dichte, 2);
  DensityPlus(true);
  EXPECT_EQ(Config().Dichte, 10);
  EXPECT_EQ(Plots().PlotList.size(), all);
  DensityPlus(false);
  EXPECT_EQ(Config().Dichte, 10);
}

TEST_F(StationPlotsTest, StationModelLayout) {
  TobsRecord& r = AddStation(Data().ObservationList, "06447", "Uccle", 54, 4);
  // Resetting first makes every field not set below read as missing, so only the chosen elements
  // are drawn.
  ResetObsRecord(r);
  r.Pressure[1] = 1009.6;
  r.AirTemp[1] = -0.4;
  r.CloudTotal[1] = 4;
  r.WindDir[1] = 270;
  r.WindSpeed[1] = 15;
  r.PresentWeather[1] = 61;
  RecordingPaintDevice dev;
  {
    QPainter p(&dev);
    // The model is centred on pixel (500, 300). With u = 9 and u / 2 = 4, the pressure text's top
    // left is expected at (518, 278) and the temperature's at (473, 278).
    DrawStationElements(p, r, 1, "NFTPw", 500, 300);
  }
  const int u = 9;
  bool pressure = false, temp = false;
  for (const RecordedOp& op : dev.Ops(RecordedOp::Text)) {
    if (op.text == "10") {
      pressure = true;
      EXPECT_EQ(op.TopLeft().toPoint(), QPoint(500 + 2 * u, 300 - 2 * u - u / 2));
      EXPECT_EQ(op.PenColor(), QColor(0x800080));
    }
    if (op.text == "0") {
      temp = true;
      EXPECT_EQ(op.TopLeft().toPoint(), QPoint(500 - 3 * u, 300 - 2 * u - u / 2));
      EXPECT_EQ(op.PenColor(), QColor(Qt::red));  // Nearest(-0.4) is 0: not negative
    }
  }
  EXPECT_TRUE(pressure) << dev.Dump();
  EXPECT_TRUE(temp) << dev.Dump();
  EXPECT_FALSE(dev.Ops(RecordedOp::Line).isEmpty());  // the barb
}

namespace {
// Draws recorded primitives one by one, each as the plots hand it to the painter.
void DrawRecorded(const QList<RecordedOp>& ops, QPainter& p) {
  // Each op gets its own recorded pen, brush, font and composition mode, so no state from an
  // earlier primitive reaches a later one.
  for (const RecordedOp& op : ops) {
    p.setPen(op.pen);
    p.setBrush(op.brush);
    p.setFont(op.font);
    p.setCompositionMode(op.compositionMode);
    switch (op.kind) {
      case RecordedOp::Line: p.drawLine(op.P1().toPoint(), op.P2().toPoint()); break;
      case RecordedOp::Polyline: p.drawPolyline(op.points.toPolygon()); break;
      case RecordedOp::Polygon: p.drawPolygon(op.points.toPolygon(), op.fillRule); break;
      case RecordedOp::Rect: p.drawRect(op.rect.toRect()); break;
      case RecordedOp::Ellipse: p.drawEllipse(op.rect.toRect()); break;
      case RecordedOp::Text: p.drawText(op.baseline, op.text); break;
      default: p.drawPath(op.path); break;  // pies and other paths
    }
  }
}
}  // namespace

// On an image the plots shape their values once per pass and clip to the image while drawing
// (both only for speed); the picture must be the one of their primitives drawn one by one,
// whatever the font.
TEST_F(StationPlotsTest, PlotsOnAnImageLookLikeTheirPrimitives) {
  TobsList& list = Data().ObservationList;
  for (int i = 0; i < 24; ++i) {
    TobsRecord& r = AddStation(list, i % 2 ? "DBBH" : "06447", QString("Place %1").arg(i), 50.5 + (i % 6) * 1.4,
                               0.6 + (i / 6) * 2.1);
    ResetObsRecord(r);
    // Modular formulas vary every element across the 24 stations, so all five codes below find
    // values to draw.
    r.AirTemp[1] = (i % 7) * 3.3 - 9;  // values recur, one is negative
    r.Pressure[1] = 1000 + (i % 5) * 4.6;
    r.Visibility[1] = 11 * (i % 3);
    r.WindDir[1] = 15 * i + 10;
    r.WindSpeed[1] = 4.5 * i;
    r.CloudTotal[1] = i % 11;
    r.PresentWeather[1] = (i * 37) % 100;
    r.TendencyCode[1] = i % 9;
    r.TendencyAmount[1] = i - 12;
    r.WindSeaHeight[1] = 3 * i;
    r.WindSeaDir[1] = 20 * i;
    r.WindSeaPeriod[1] = i % 8;
    r.SwellHeight[1] = 2 * i;
    r.SwellDir[1] = 300 - 10 * i;
    r.CurrentSpeed[1] = i;
    r.CurrentDir[1] = 17 * i;
  }
  Data().ObsCount = list.Count();
  Data().CurrentSlot = 1;
  Config().Dichte = 10;
  SelectStations();
  // At density 10 none of the 24 well-spaced stations is thinned out.
  ASSERT_EQ(Plots().PlotList.size(), 24u);
  QFont bold("Arial");
  bold.setBold(true);
  QFont small("DejaVu Sans", 7);
  QFont pixels("Courier New");
  pixels.setPixelSize(13);
  pixels.setItalic(true);
  for (const QString code : {"NFTPw", "V", "ad", "HDs", "S"}) {
    Plots().Code = code;
    // Both images are made outside the font loop, so each comparison covers the drawings of every
    // font so far.
    QImage plotted = WhiteImage(1000, 600), expected = WhiteImage(1000, 600);
    for (const QFont& font : {bold, small, pixels}) {
      {
        QPainter p(&plotted);
        p.setFont(font);
        PlotStationElements(p, true);
      }
      RecordingPaintDevice dev(QSize(1000, 600));
      {
        QPainter p(&dev);
        p.setFont(font);
        PlotStationElements(p, true);
      }
      // At least one recorded op per station, so the comparison cannot pass on an empty recording.
      ASSERT_GE(dev.Ops().size(), 24) << code.toStdString();
      QPainter p(&expected);
      DrawRecorded(dev.Ops(), p);
      p.end();
      EXPECT_EQ(plotted, expected) << code.toStdString() << " " << font.toString().toStdString();
    }
  }
}

// The same for a whole map of station models on a picture of the screen's device pixels: the
// values shaped once come out as their texts at 100 % and 200 %, with every weather code, cloud
// cover and barb class among them.
TEST_F(StationPlotsTest, StationModelsLookLikeTheirPrimitivesAtEveryRatio) {
  TobsList& list = Data().ObservationList;
  for (int i = 0; i < 110; ++i) {
    TobsRecord& r = AddStation(list, "D1", "P", 50.3 + (i % 11) * 0.8, 0.3 + (i / 11) * 0.85);
    ResetObsRecord(r);
    r.AirTemp[1] = (i % 13) * 2.6 - 12;
    r.Pressure[1] = 985 + (i % 17) * 2.3;
    r.WindDir[1] = 33 * i % 360 + 1;
    r.WindSpeed[1] = (i * 7) % 110;
    r.CloudTotal[1] = i % 12 - 1;
    r.PresentWeather[1] = i % 100;
  }
  Data().ObsCount = list.Count();
  Data().CurrentSlot = 1;
  Config().Dichte = 10;
  SelectStations();
  Plots().Code = "NFTPw";
  for (const qreal ratio : {1.0, 2.0}) {
    auto image = [&] {
      // The image is sized in device pixels and keeps its logical size of 1000 x 600 through the
      // ratio, matching the recording device.
      QImage img(QSize(1000, 600) * ratio, QImage::Format_RGB32);
      img.setDevicePixelRatio(ratio);
      img.fill(Qt::white);
      return img;
    };
    QImage plotted = image(), expected = image();
    {
      QPainter p(&plotted);
      PlotStationElements(p, true);
    }
    RecordingPaintDevice dev(QSize(1000, 600));
    {
      QPainter p(&dev);
      PlotStationElements(p, true);
    }
    // At least 100 text ops across 110 stations show that the values really came out as text.
    ASSERT_GE(dev.Ops(RecordedOp::Text).size(), 100);
    QPainter p(&expected);
    DrawRecorded(dev.Ops(), p);
    p.end();
    EXPECT_EQ(plotted, expected) << ratio;
  }
}

// The station glyphs copied from sprites give the picture drawn glyph by glyph: a whole map of
// plots at 100 % and 200 %, with every cloud cover, weather and tendency code.
TEST_F(StationPlotsTest, GlyphSpritesChangeNoPixel) {
  TobsList& list = Data().ObservationList;
  for (int i = 0; i < 120; ++i) {
    TobsRecord& r = AddStation(list, "D1", "P", 50.02 + (i % 12) * 0.75, 0.02 + (i / 12) * 0.93);
    ResetObsRecord(r);
    r.AirTemp[1] = (i % 13) * 2.6 - 12;
    r.Pressure[1] = 985 + (i % 17) * 2.3;
    r.WindDir[1] = 29 * i % 360 + 1;
    r.WindSpeed[1] = (i * 7) % 110;
    r.CloudTotal[1] = i % 12 - 1;
    r.PresentWeather[1] = i % 100;
    r.TendencyCode[1] = i % 10;
    r.TendencyAmount[1] = i - 50;
  }
  Data().ObsCount = list.Count();
  Data().CurrentSlot = 1;
  Config().Dichte = 10;
  SelectStations();
  for (const QString code : {"NFTPw", "ad", "N", "w", "a"}) {
    Plots().Code = code;
    for (const qreal ratio : {1.0, 2.0}) {
      auto plot = [&](bool sprites) {
        QImage img(QSize(1000, 600) * ratio, QImage::Format_RGB32);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::white);
        // Sprites are switched back on after drawing, so later drawing starts with them on
        // whichever branch ran.
        SymbolSprites::SetEnabled(sprites);
        QPainter p(&img);
        PlotStationElements(p, true);
        SymbolSprites::SetEnabled(true);
        return img;
      };
      // The copy counter must rise by more than 50. Without that, both images could come from
      // glyph-by-glyph drawing and the equality would prove nothing.
      const uint64_t before = SymbolSprites::Copies();
      const QImage copied = plot(true);
      EXPECT_GT(SymbolSprites::Copies(), before + 50) << code.toStdString() << ratio;
      EXPECT_EQ(copied, plot(false)) << code.toStdString() << " " << ratio;
    }
  }
}

TEST_F(StationPlotsTest, GustsAndMissingValues) {
  TobsRecord& r = AddStation(Data().ObservationList, "X", "A", 54, 4);
  ResetObsRecord(r);
  r.Gust[1] = 0;
  r.WindSpeed[1] = -99;
  // With WindSpeed missing (-99), a gust of 0 still gives "0" for code B in both units, while code
  // M draws nothing.
  struct Case { const char* code; int unit; QStringList texts; };
  const Case cases[] = {{"B", 0, {"0"}}, {"M", 0, {}}, {"M", 1, {}}, {"B", 1, {"0"}}};
  for (const Case& c : cases) {
    Config().FFUnit = c.unit;
    RecordingPaintDevice dev;
    {
      QPainter p(&dev);
      DrawStationElements(p, r, 1, c.code, 100, 100);
    }
    EXPECT_EQ(dev.Texts(), c.texts) << c.code << c.unit;
  }
  // A missing gust too leaves code B with no text at all.
  r.Gust[1] = -99;
  Config().FFUnit = 0;
  RecordingPaintDevice dev;
  {
    QPainter p(&dev);
    DrawStationElements(p, r, 1, "B", 100, 100);
  }
  EXPECT_TRUE(dev.Texts().isEmpty());
}

TEST_F(StationPlotsTest, DataBoxOfLandAndSeaStations) {
  TobsRecord& land = AddStation(Data().ObservationList, "10147", "Hamburg", 53.6, 10);
  TobsRecord& sea = AddStation(Data().ObservationList, "DBBH", "Ship", 54, 4);
  for (TobsRecord* r : {&land, &sea}) {
    ResetObsRecord(*r);
    r->WindDir[1] = 225;
    r->WindSpeed[1] = 20;
    r->Gust[1] = 34;
    r->CloudTotal[1] = 8;
    r->PresentWeather[1] = 61;
    r->AirTemp[1] = 7.6;
    r->WaterTemp[1] = 9.2;
    r->Pressure[1] = 1003.4;
    r->TotalWaveHeight[1] = 23;
  }
  // Rounding shows here: 7.6 °C is written as 8 and 1003.4 hPa as 1003. The land list has no
  // sea-surface line even though WaterTemp is set.
  const QStringList landLines = DataBoxLines(land, 1);
  EXPECT_EQ(landLines, (QStringList{"Wind: SW kt: 20", "Gusts: 8", "Overcast  Rain", QString::fromUtf8("Air: 8 °C"),
                                    "Air pressure 1003 hpa"}));
  const QStringList seaLines = DataBoxLines(sea, 1);
  EXPECT_TRUE(seaLines.contains(QString::fromUtf8("Sea surf. 9 °C")));
  EXPECT_TRUE(seaLines.contains("Waves 2.5 m"));
  // Unit 2 turns the same 20 kt into the Beaufort range "5-6".
  Config().FFUnit = 2;
  EXPECT_EQ(DataBoxLines(land, 1).first(), "Wind: SW Bft: 5-6");
  EXPECT_EQ(WeatherWord(25), "after Shower");
  EXPECT_EQ(CloudWord(9), "Sky obscured");
  EXPECT_EQ(CloudWord(10), "");
}

TEST_F(StationPlotsTest, SelectionAndSearch) {
  TempDir dir;
  // The selection file is written into this temporary program directory.
  App().ProgramDir = dir.path();
  TobsList& list = Data().ForecastList;
  for (int i = 0; i < 45; ++i) AddStation(list, "P", QString("Point %1").arg(i), 54, 4);
  App().ForecastMode = true;
  // Selecting all 45 stations stops at kMaxSelection.
  for (int i = 0; i < 45; ++i) ToggleSelection(i, true);
  EXPECT_EQ(Plots().Selection.size(), size_t(kMaxSelection));
  EXPECT_TRUE(ToggleSelection(3, true));  // removal
  EXPECT_FALSE(ToggleSelection(4, false));
  EXPECT_EQ(Plots().SelectionNames.size(), kMaxSelection - 1);
  EXPECT_EQ(SearchStation("Poi"), -1);  // three characters mark nothing
  EXPECT_EQ(SearchStation("nt 12"), 12);
  EXPECT_EQ(SearchStation("nothing here"), -1);
  // Saving empties the in-memory selection; loading it back gives the kMaxSelection - 1 entries
  // left after the removal.
  ASSERT_TRUE(SaveSelection());
  EXPECT_TRUE(Plots().Selection.empty());
  EXPECT_TRUE(QFile::exists(dir.file("Auswahl.txt")));
  EXPECT_TRUE(LoadSelection());
  EXPECT_EQ(Plots().Selection.size(), size_t(kMaxSelection - 1));
  Plots().Selection.clear();
  Plots().SelectionNames.clear();
  // Saving an empty selection deletes the file.
  SaveSelection();  // empty: the file goes
  EXPECT_FALSE(QFile::exists(dir.file("Auswahl.txt")));
}

TEST_F(StationPlotsTest, ElementStepsWrapAndPanelTexts) {
  // Steps out of range wrap around within the group's element list.
  EXPECT_EQ(ChooseElement(ElementGroup::Met, -1), "T");
  EXPECT_EQ(ChooseElement(ElementGroup::Met, 7), "NFTPw");
  EXPECT_EQ(ChooseElement(ElementGroup::See, 2), "A");
  Config().FFUnit = 1;
  EXPECT_EQ(ElementPanelText("NFTPw"), QString::fromUtf8("Pressure, temp. and wind[hpa][°C][m/s]"));
  EXPECT_EQ(ElementPanelText("B"), "Gusts [m/s]");
  EXPECT_EQ(ElementPanelText("N"), "Cloud coverage in 1/8");
  EXPECT_EQ(ElementPanelText("F"), "Wind [kt]");
}

TEST_F(StationPlotsTest, WrittenValuesLeaveThePenForTheNextStation) {
  // The station model of two stations: the first writes its pressure in purple and has no
  // weather glyph, which would otherwise have set the pen back.
  TobsList& list = Data().ObservationList;
  for (const double lon : {2.0, 6.0}) {
    TobsRecord& r = AddStation(list, "X", "A", 54.5, lon);
    ResetObsRecord(r);
    r.CloudTotal[1] = 0;
    r.Pressure[1] = 1012;
    r.AirTemp[1] = 10;
    r.PresentWeather[1] = 0;
  }
  Data().ObsCount = list.Count();
  Data().CurrentSlot = 1;
  Plots().Code = "NFTPw";
  // PlotList is set directly, bypassing SelectStations, so exactly the given stations are drawn.
  auto render = [](std::vector<int> plotted) {
    Plots().PlotList = plotted;
    QImage image = WhiteImage(1000, 600);
    {
      QPainter p(&image);
      PlotStationElements(p, true);
    }
    return image;
  };
  const QImage both = render({0, 1}), alone = render({1});
  // An 80-pixel square around the second station: equal crops show that the first station's purple
  // pen did not carry over.
  const QRect second(LonToX(6.0) - 40, LatToY(54.5) - 40, 80, 80);
  EXPECT_EQ(both.copy(second), alone.copy(second));
}
