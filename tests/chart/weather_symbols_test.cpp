// Weather symbols: exact geometry of the glyph tables on the recording device, and the look of
// the cloud-cover pies on an image.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <functional>

#include "base/app_state.h"
#include "base/settings.h"
#include "chart/weather_symbols.h"
#include "support/recording_paint_device.h"

namespace {

// A caller colour that is no palette entry, to see where the caller's pen is used.
const QColor kCallerPen("#123456");

class WeatherSymbols : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    ResetConfig();
    App().PlotColors = BuiltInPlotColors();
    App().SymbolScale = 1.0;
  }
  void TearDown() override {
    ResetAppState();
    ResetConfig();
  }

  // Records what `draw` does on a fresh painter with the caller pen, and gives the painter
  // to `after` once the routine returned.
  void Record(const std::function<void(QPainter&)>& draw,
              const std::function<void(QPainter&)>& after = nullptr) {
    dev.Clear();
    QPainter p(&dev);
    p.setPen(QPen(kCallerPen, 1));
    draw(p);
    if (after) after(p);
  }

  static QColor Pal(int i) { return QColor::fromRgb(PlotColor(i)); }

  // "p<i>" for palette entry i, "caller" for the caller's pen colour, else the colour's name.
  static QString ColourName(const QColor& c) {
    if (c == kCallerPen) return "caller";
    for (int i = 0; i < kPlotColorCount; ++i)
      if (c == Pal(i)) return QString("p%1").arg(i);
    return c.name();
  }

  // Compact signature of one recorded operation: shape, integer coordinates, pen colour and
  // width, and the brush for filled shapes.
  static QString Sig(const RecordedOp& op) {
    QString s = KindName(op.kind);
    auto num = [](double v) { return QString::number(v); };
    switch (op.kind) {
      case RecordedOp::Line: case RecordedOp::Polyline:
        for (const QPointF& p : op.points) s += " " + num(p.x()) + "," + num(p.y());
        break;
      case RecordedOp::Rect: case RecordedOp::Ellipse:
        s += QString(" %1,%2,%3,%4").arg(op.rect.x()).arg(op.rect.y()).arg(op.rect.width()).arg(op.rect.height());
        break;
      default: s += " ?"; break;
    }
    s += " | " + ColourName(op.PenColor()) + " w" + num(op.pen.widthF());
    if (op.kind == RecordedOp::Rect || op.kind == RecordedOp::Ellipse || op.kind == RecordedOp::Pie)
      s += " | " + (op.Filled() ? ColourName(op.BrushColor()) : QString("none"));
    return s;
  }

  QStringList Sigs() const {
    QStringList out;
    for (const RecordedOp& op : dev.Ops()) out << Sig(op);
    return out;
  }

  // Line segments as rounded integer lines, for exact comparison.
  QList<QLine> Lines() const {
    QList<QLine> out;
    for (const QLineF& l : dev.Segments()) out << l.toLine();
    return out;
  }

  RecordingPaintDevice dev;
};

// ---------------------------------------------------------------------------------------------
// Box mapping

TEST_F(WeatherSymbols, BoxMappingRoundsHalvesToEven) {
  // 10 x 1.25 = 12.5 gives a half-size of 12 (not 13); box u = 2 and 18 land on 90.5 and 110.5,
  // v = 10 on 101.5: the even neighbours are 90, 110 and 102.
  App().SymbolScale = 1.25;
  Record([](QPainter& p) { DrawPressureTendency(4, 100, 101, p); });
  ASSERT_EQ(Lines(), QList<QLine>{QLine(90, 102, 110, 102)}) << dev.Dump().toStdString();

  const SymbolBox box(100, 101);
  EXPECT_EQ(box.X0, 88);
  EXPECT_EQ(box.Y0, 89);
}

TEST_F(WeatherSymbols, SymbolBoxScalesWithSymbolScale) {
  App().SymbolScale = 2.0;
  Record([](QPainter& p) { DrawCloudCover(0, 100, 100, p); });
  ASSERT_EQ(dev.Ops().size(), 1);
  // Box (0,0)-(20,20) is 80..120; the figure covers 80..119.
  EXPECT_EQ(dev.Ops()[0].rect, QRectF(80, 80, 39, 39));
}

// ---------------------------------------------------------------------------------------------
// Cloud cover

TEST_F(WeatherSymbols, CloudCoverShapesFollowTheTable) {
  // Anchor (100,100) at scale 1: box point (u,v) is (90+u, 90+v); a box (x1,y1)-(x2,y2) covers
  // x1..x2-1, recorded as a rectangle of width x2-x1-1.
  struct Case {
    int cover;
    QStringList shapes;  // after the white circle
  };
  const QString circle = "Ellipse 90,90,19,19 | caller w1";
  const QList<Case> cases = {
      {0, {}},
      {1, {"Rect 98,90,3,19 | caller w1 | p0"}},
      {2, {"Pie 0 90"}},
      {3, {"Pie 0 90", "Rect 99,90,1,19 | caller w1 | p0"}},
      {4, {"Pie 270 180"}},
      {5, {"Pie 270 180", "Rect 90,99,9,1 | caller w1 | p0"}},
      {6, {"Pie 180 270"}},
      {7, {circle + " | p0", "Rect 97,90,4,19 | caller w1 | p8"}},
      {8, {circle + " | p0"}},
      {9, {"Line 94,93 106,105 | caller w2", "Line 93,106 106,93 | caller w2"}},
      {10, {"Rect 98,90,2,19 | caller w1 | p0", "Rect 90,98,19,2 | caller w1 | p0"}},
      {11, {}},
      {65535, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cover);
    Record([&](QPainter& p) { DrawCloudCover(uint16_t(c.cover), 100, 100, p); });
    const QList<RecordedOp>& ops = dev.Ops();
    ASSERT_EQ(ops.size(), c.shapes.size() + 1) << dev.Dump().toStdString();
    EXPECT_EQ(Sig(ops[0]), circle + " | p8");
    for (int i = 0; i < c.shapes.size(); ++i) {
      const RecordedOp& op = ops[i + 1];
      if (c.shapes[i].startsWith("Pie")) {
        const QStringList f = c.shapes[i].split(' ');
        ASSERT_EQ(op.kind, RecordedOp::Pie) << op.ToString().toStdString();
        EXPECT_NEAR(op.rect.x(), 90, 0.02);
        EXPECT_NEAR(op.rect.width(), 19, 0.02);
        EXPECT_NEAR(op.startAngle, f[1].toDouble(), 0.05);
        EXPECT_NEAR(op.spanAngle, f[2].toDouble(), 0.05);
        EXPECT_EQ(op.BrushColor(), Pal(0));
        EXPECT_EQ(op.PenColor(), kCallerPen);
      } else {
        EXPECT_EQ(Sig(op), c.shapes[i]);
      }
    }
  }
}

// The pies must fill the quarters of the station model: probe the middle of each quarter (and a
// bar where there is one) on a large symbol.
TEST_F(WeatherSymbols, CloudCoverFillsTheRightQuarters) {
  App().SymbolScale = 4.0;  // box 60..140 around (100,100); box point (u,v) is (60+4u, 60+4v)
  struct Probe {
    double u, v;
    char colour;  // 'B' black (entry 0), 'W' white (entry 8)
  };
  struct Case {
    int cover;
    const char* quarters;  // upper-left, upper-right, lower-left, lower-right
    QList<Probe> extra;
  };
  const QList<Case> cases = {
      {0, "WWWW", {{10, 3, 'W'}}},
      {1, "WWWW", {{10, 3, 'B'}, {10, 17, 'B'}}},
      {2, "WBWW", {}},
      {3, "WBWW", {{10, 15, 'B'}}},
      {4, "WBWB", {}},
      {5, "WBWB", {{4, 10, 'B'}}},
      {6, "WBBB", {}},
      {7, "BBBB", {{9.5, 4, 'W'}, {9.5, 16, 'W'}}},
      {8, "BBBB", {}},
      {9, "WWWW", {{10, 9, 'B'}, {4, 15, 'B'}}},
      {10, "WWWW", {{9.5, 3, 'B'}, {3, 9.5, 'B'}}},
      {11, "WWWW", {}},
  };
  const QPoint quarterProbes[] = {{6, 6}, {14, 6}, {6, 14}, {14, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cover);
    QImage image = WhiteImage(200, 200);
    image.fill(Qt::gray);  // so that the white of the circle shows as drawn
    {
      QPainter p(&image);
      DrawCloudCover(uint16_t(c.cover), 100, 100, p);
    }
    auto check = [&](double u, double v, char expected) {
      const QColor want = expected == 'B' ? Pal(0) : Pal(8);
      const QColor got = image.pixelColor(int(60 + 4 * u), int(60 + 4 * v));
      EXPECT_EQ(got, want) << "at box (" << u << "," << v << ")";
    };
    for (int q = 0; q < 4; ++q) check(quarterProbes[q].x(), quarterProbes[q].y(), c.quarters[q]);
    for (const Probe& pr : c.extra) check(pr.u, pr.v, pr.colour);
    // Outside the circle nothing is drawn.
    EXPECT_EQ(image.pixelColor(61, 61), QColor(Qt::gray));
  }
}

TEST_F(WeatherSymbols, CloudCoverUsesThePaletteAndRestoresTheBrushColour) {
  App().PlotColors[0] = 0x204060;  // a user palette
  App().PlotColors[8] = 0xF0E0D0;
  Record(
      [](QPainter& p) {
        p.setBrush(QColor("#abcdef"));
        DrawCloudCover(4, 100, 100, p);
      },
      [](QPainter& p) {
        EXPECT_EQ(p.brush().color(), QColor("#abcdef"));
        EXPECT_EQ(p.brush().style(), Qt::SolidPattern);
        EXPECT_EQ(p.pen().color(), kCallerPen);
      });
  ASSERT_EQ(dev.Ops().size(), 2);
  EXPECT_EQ(dev.Ops()[0].BrushColor(), QColor("#f0e0d0"));
  EXPECT_EQ(dev.Ops()[1].BrushColor(), QColor("#204060"));
}

// ---------------------------------------------------------------------------------------------
// Present weather

TEST_F(WeatherSymbols, PresentWeatherDrawsTheGlyphsOfEveryCode) {
  // Glyphs at anchor (100,100), scale 1: box (u,v) is (90+u, 90+v).
  const QStringList bracket = {"Polyline 105,110 110,110 110,90 105,90 | caller w1"};
  const QStringList mist = {"Rect 88,100,21,11 | p8 w1 | p9", "Line 90,108 106,108 | p11 w1",
                            "Line 90,104 106,104 | p11 w1"};
  const QStringList fog = mist + QStringList{"Line 90,100 106,100 | p11 w1"};
  const QStringList rain = {"Ellipse 96,96,7,7 | p1 w1 | p1"};
  const QStringList drizzle = rain + QStringList{"Polyline 102,101 101,106 97,106 | p1 w2"};
  const QStringList snow = {"Line 100,95 100,105 | p4 w1", "Line 95,100 105,100 | p4 w1",
                            "Line 97,97 104,104 | p4 w1", "Line 97,103 104,96 | p4 w1"};
  const QStringList shower = {"Polyline 100,104 106,94 94,94 100,104 | p1 w1"};
  const QStringList hail = {"Polyline 97,90 100,85 103,90 97,90 | p1 w1"};
  const QStringList thunder = {"Polyline 95,109 95,92 105,92 100,100 105,108 104,103 101,106 105,108 | p6 w1"};

  auto expected = [&](int ww) -> QStringList {
    if (ww == 5 || (ww >= 10 && ww <= 12)) return mist;
    if (ww == 17) return thunder;
    if (ww == 20) return bracket + drizzle;
    if (ww == 21 || ww == 23) return bracket + rain;
    if (ww == 22) return bracket + snow;
    if (ww >= 25 && ww <= 27) return bracket + shower;
    if (ww == 28) return bracket + fog;
    if (ww == 29) return bracket + thunder;
    if (ww >= 40 && ww <= 49) return fog;
    if (ww >= 50 && ww <= 59) return drizzle;
    if (ww >= 60 && ww <= 69) return rain;
    if (ww >= 70 && ww <= 78) return snow;
    if (ww >= 79 && ww <= 86) return shower;
    if (ww >= 87 && ww <= 90) return hail + shower;
    if (ww == 91 || ww == 92 || ww == 95 || ww == 98) return thunder;
    if (ww == 93 || ww == 94 || ww == 96 || ww == 97 || ww == 99) return hail + thunder;
    return {};
  };
  QList<int> codes;
  for (int ww = 0; ww <= 101; ++ww) codes << ww;
  codes << 65535;
  for (int ww : codes) {
    SCOPED_TRACE(ww);
    Record(
        [&](QPainter& p) {
          p.setPen(QPen(kCallerPen, 3));
          p.setBrush(QBrush(QColor("#abcdef"), Qt::NoBrush));
          DrawPresentWeather(uint16_t(ww), 100, 100, p);
        },
        [](QPainter& p) {
          EXPECT_EQ(p.pen().color(), Pal(0));
          EXPECT_EQ(p.pen().widthF(), 1);
          EXPECT_EQ(p.brush().style(), Qt::SolidPattern);
          EXPECT_EQ(p.brush().color(), QColor("#abcdef"));
        });
    EXPECT_EQ(Sigs(), expected(ww)) << dev.Dump().toStdString();
  }
}

// ---------------------------------------------------------------------------------------------
// Pressure tendency

TEST_F(WeatherSymbols, PressureTendencyStrokes) {
  const QString rising = "Line 95,110 105,95 | p4 w1";
  const QString falling = "Line 95,95 105,110 | p6 w1";
  const QList<QPair<int, QStringList>> cases = {
      {0, {rising, "Line 105,95 110,100 | p4 w1"}},
      {1, {rising, "Line 105,95 110,95 | p4 w1"}},
      {2, {rising}},
      {3, {rising, "Line 90,105 95,110 | p4 w1"}},
      {4, {"Line 92,100 108,100 | p0 w1"}},
      {5, {falling, "Line 105,110 110,105 | p6 w1"}},
      {6, {falling, "Line 105,110 110,110 | p6 w1"}},
      {7, {falling}},
      {8, {falling, "Line 90,100 95,95 | p6 w1"}},
      {9, {}},
      {300, {}},
  };
  for (const auto& [a, lines] : cases) {
    SCOPED_TRACE(a);
    Record(
        [&](QPainter& p) {
          p.setPen(QPen(kCallerPen, 4));
          DrawPressureTendency(uint16_t(a), 100, 100, p);
        },
        [](QPainter& p) {
          EXPECT_EQ(p.pen().color(), Pal(0));
          EXPECT_EQ(p.pen().widthF(), 1);
        });
    EXPECT_EQ(Sigs(), lines) << dev.Dump().toStdString();
  }
}

// ---------------------------------------------------------------------------------------------
// Rotated frame

TEST_F(WeatherSymbols, RotatedFramePointsTowardsTheDirection) {
  // s points to the compass direction, t 90 degrees counter-clockwise of it (y downward).
  struct Case {
    double direction;
    int orientation;
    QPoint alongS, alongT;  // images of (10,0) and (0,10) around (0,0)
  };
  const Case cases[] = {
      {360, 1, {0, -10}, {-10, 0}}, {90, 1, {10, 0}, {0, -10}},  {180, 1, {0, 10}, {10, 0}},
      {270, 1, {-10, 0}, {0, 10}},  {45, 1, {7, -7}, {-7, -7}},  {360, -1, {0, 10}, {10, 0}},
      {90, -1, {10, 0}, {0, -10}},  {270, -1, {-10, 0}, {0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction * c.orientation);
    const double angle = FrameAngle(c.direction, c.orientation);
    EXPECT_EQ(RotatedPoint(10, 0, 0, 0, angle), c.alongS);
    EXPECT_EQ(RotatedPoint(0, 10, 0, 0, angle), c.alongT);
  }
  // The frame constant is 0.0174531 per degree, not pi/180.
  EXPECT_DOUBLE_EQ(FrameAngle(100, 1), -350 * 0.0174531);
  EXPECT_DOUBLE_EQ(FrameAngle(100, -1), 350 * 0.0174531);
}

TEST_F(WeatherSymbols, RotatedPointModesMoveAndDraw) {
  Record([](QPainter& p) {
    PenTracer pen(p);
    const double east = FrameAngle(90, 1);
    EXPECT_EQ(RotatedPoint(5, 0, 3, pen, 100, 100, east), QPoint(105, 100));  // move
    RotatedPoint(5, 7, 2, pen, 100, 100, east);                               // line
    EXPECT_EQ(RotatedPoint(9, 9, 0, pen, 100, 100, east), QPoint(109, 91));   // neither
    EXPECT_EQ(pen.Position(), QPoint(105, 93));
  });
  EXPECT_EQ(Lines(), QList<QLine>{QLine(105, 100, 105, 93)});
}

// ---------------------------------------------------------------------------------------------
// Wind barb

// Frame segments (s, t) for a barb from the east at (500,500): the canvas point is (500+s, 500-t).
QList<QLine> EastFrame(const QList<QLine>& frame) {
  QList<QLine> out;
  for (const QLine& l : frame) out << QLine(500 + l.x1(), 500 - l.y1(), 500 + l.x2(), 500 - l.y2());
  return out;
}

TEST_F(WeatherSymbols, BarbFeathersByRoundedSpeed) {
  const QLine shaft(0, 0, 25, 0);
  const QList<QLine> half = {{21, 0, 23, -4}};       // a lone half barb, set in one spacing
  const QList<QLine> full25 = {{25, 0, 29, -8}};
  auto pennantAt = [](int s) {
    return QList<QLine>{{s, 0, s, -8}, {s, -8, s - 1, -1}, {s - 1, -1, s + 1 - 4, -1},
                        {s + 1 - 4, -1, s, -8}, {s, -8, s - 4, 0}};
  };
  struct Case {
    double speed;
    QList<QLine> feathers;
  };
  const QList<Case> cases = {
      {0.51, half},
      {1, half},
      {5, half},
      {7.4, half},
      {7.5, full25},  // Nearest(1.5) = 2
      {10, full25},
      {12.5, full25},  // Nearest(2.5) = 2: one full barb
      {15, full25 + QList<QLine>{{21, 0, 23, -4}}},
      {17.5, full25 + QList<QLine>{{21, 0, 25, -8}}},  // Nearest(3.5) = 4: two full barbs
      {50, pennantAt(25)},
      {65, pennantAt(25) + QList<QLine>{{17, 0, 21, -8}, {13, 0, 15, -4}}},
      {100, pennantAt(25) + pennantAt(20)},  // the second pennant one unit inward
      {120, pennantAt(25) + pennantAt(20) + QList<QLine>{{12, 0, 16, -8}, {8, 0, 12, -8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    Record([&](QPainter& p) { DrawWindBarb(500, 500, p, 90, c.speed, false, true, 1); });
    EXPECT_EQ(Lines(), EastFrame(QList<QLine>{shaft} + c.feathers)) << dev.Dump().toStdString();
  }
}

TEST_F(WeatherSymbols, BarbDrawsNothingWithoutDirectionOrWind) {
  const QPair<double, double> cases[] = {{0, 20}, {-10, 20}, {90, 0.5}, {90, 0}, {90, -99}, {-99, -99}};
  for (const auto& [direction, speed] : cases) {
    Record(
        [&](QPainter& p) {
          DrawWindBarb(500, 500, p, direction, speed, true, true, 1);
          DrawDirectionArrow(500, 500, p, direction, speed, 8, true, 1);
        },
        [](QPainter& p) { EXPECT_EQ(p.pen().color(), kCallerPen); });
    EXPECT_TRUE(dev.Ops().isEmpty()) << direction << " " << speed;
  }
  // North is 360 and draws.
  Record([](QPainter& p) { DrawWindBarb(500, 500, p, 360, 10, false, true, 1); });
  EXPECT_EQ(Lines().value(0), QLine(500, 500, 500, 475));
}

TEST_F(WeatherSymbols, BarbColourBySpeedClass) {
  const QPair<double, int> cases[] = {{1, 0},   {5, 0},   {10, 0},   {15, 1},  {20, 1},   {25, 2},
                                      {30, 3},  {35, 4},  {40, 5},   {45, 6},  {50, 6},   {95, 6},
                                      {130, 6}, {12.5, 0}, {17.5, 1}, {42.4, 5}, {42.5, 5}, {47.5, 6}};
  for (const auto& [speed, colour] : cases) {
    SCOPED_TRACE(speed);
    Record([&](QPainter& p) { DrawWindBarb(500, 500, p, 200, speed, true, true, 1); },
           [](QPainter& p) { EXPECT_EQ(p.pen().color(), Pal(0)); });
    ASSERT_FALSE(dev.Ops().isEmpty());
    for (const RecordedOp& op : dev.Ops()) EXPECT_EQ(op.PenColor(), Pal(colour)) << op.ToString().toStdString();
  }
  Record([](QPainter& p) { DrawWindBarb(500, 500, p, 200, 45, false, true, 1); });
  for (const RecordedOp& op : dev.Ops()) EXPECT_EQ(op.PenColor(), Pal(0));
}

TEST_F(WeatherSymbols, CentredBarbSitsBesideTheStationCircle) {
  // Centred: the shaft runs from -L div 2 to L - L div 2, shifted by the circle radius
  // Nearest(10 x scale) to the feather side; 12.5 rounds to 12.
  App().SymbolScale = 1.25;
  Record([](QPainter& p) { DrawWindBarb(500, 500, p, 90, 10, false, false, 1); });
  EXPECT_EQ(Lines(), EastFrame({{-12, -12, 13, -12}, {13, -12, 17, -20}}));
}

TEST_F(WeatherSymbols, OrientationMinusOneMirrorsTheBarb) {
  for (double direction : {30.0, 90.0, 135.0, 200.0, 290.0, 360.0})
    for (double speed : {15.0, 65.0, 120.0})
      for (bool anchored : {true, false}) {
        SCOPED_TRACE(QString("%1 deg %2 kt %3").arg(direction).arg(speed).arg(anchored).toStdString());
        Record([&](QPainter& p) { DrawWindBarb(500, 500, p, direction, speed, false, anchored, 1); });
        const QList<QLine> down = Lines();
        Record([&](QPainter& p) { DrawWindBarb(500, 500, p, direction, speed, false, anchored, -1); });
        QList<QLine> mirrored;
        for (const QLine& l : down) mirrored << QLine(l.x1(), 1000 - l.y1(), l.x2(), 1000 - l.y2());
        EXPECT_EQ(Lines(), mirrored);
      }
  // From the east with y upward, the feathers and the offset lie above the shaft's line.
  Record([](QPainter& p) { DrawWindBarb(500, 500, p, 90, 10, false, false, -1); });
  EXPECT_EQ(Lines(), EastFrame({{-12, 10, 13, 10}, {13, 10, 17, 18}}));
}

TEST_F(WeatherSymbols, BarbEnlargedOnlyOnMetricPrintouts) {
  struct Case {
    bool metric;
    int x, y, routePoints, orientation, k;
  };
  const Case cases[] = {
      {false, 500, 1500, 4, 1, 1},  // on screen far down the canvas: screen size
      {false, 1500, 1500, 4, -1, 1},
      {true, 1000, 1000, 4, 1, 1},  // the printout's own small coordinates
      {true, 1001, 500, 4, 1, 40},
      {true, 500, 1001, 4, -1, 50},
      {true, 2000, 3000, 3, 1, 40},   {true, 2000, 3000, 5, -1, 50},
      {true, 2000, 3000, 6, 1, 28},   {true, 2000, 3000, 9, -1, 35},
      {true, 2000, 3000, 10, 1, 20},  {true, 2000, 3000, 12, -1, 25},
      {true, 2000, 3000, 0, 1, 28},   {true, 2000, 3000, 2, -1, 35},
      {true, 2000, 3000, 13, 1, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("metric %1 at %2,%3 n %4 o %5").arg(c.metric).arg(c.x).arg(c.y).arg(c.routePoints).arg(c.orientation).toStdString());
    App().MetricPrintMode = c.metric;
    Record([&](QPainter& p) { DrawWindBarb(c.x, c.y, p, 90, 10, false, true, c.orientation, c.routePoints); });
    const QList<QLine> lines = Lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QLine(c.x, c.y, c.x + 25 * c.k, c.y));                      // shaft
    EXPECT_EQ(lines[1].p2() - lines[1].p1(), QPoint(4 * c.k, 8 * c.k * c.orientation));  // feather
  }
}

TEST_F(WeatherSymbols, BoldBarbDrawsTwiceWithItsOwnWidth) {
  Record(
      [](QPainter& p) {
        p.setPen(QPen(kCallerPen, 3));
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        DrawWindBarbBold(500, 500, p, 90, 10, false, true, 1);
      },
      [](QPainter& p) {
        EXPECT_EQ(p.pen().widthF(), 1);
        EXPECT_EQ(p.pen().color(), Pal(0));
        EXPECT_EQ(p.compositionMode(), QPainter::CompositionMode_SourceOver);
      });
  EXPECT_EQ(Lines(), QList<QLine>({{500, 500, 525, 500}, {525, 500, 529, 508},
                                   {501, 500, 526, 500}, {526, 500, 530, 508}}));
  for (const RecordedOp& op : dev.Ops()) {
    EXPECT_EQ(op.pen.widthF(), 1);
    EXPECT_EQ(op.compositionMode, QPainter::CompositionMode_SourceOver);
  }

  App().MetricPrintMode = true;
  Record([](QPainter& p) { DrawWindBarbBold(16500, 4000, p, 90, 10, false, true, 1, 4); },
         [](QPainter& p) { EXPECT_EQ(p.pen().widthF(), 1); });
  ASSERT_EQ(dev.Ops().size(), 4);
  for (const RecordedOp& op : dev.Ops()) EXPECT_EQ(op.pen.widthF(), 50);
}

TEST_F(WeatherSymbols, SequenceFieldDisplayDoublesBarbs) {
  App().SequenceRunning = true;
  Config().Felddarstellung = true;
  Record([](QPainter& p) { DrawWindBarb(500, 500, p, 90, 10, false, true, 1); },
         [](QPainter& p) { EXPECT_EQ(p.pen().widthF(), 1); });  // the caller's width again
  EXPECT_EQ(Lines(), EastFrame({{0, 0, 50, 0}, {50, 0, 58, -16}}));
  for (const RecordedOp& op : dev.Ops()) EXPECT_EQ(op.pen.widthF(), 2);

  // Both passes of the bold barb are equally wide.
  Record([](QPainter& p) { DrawWindBarbBold(500, 500, p, 90, 10, false, true, 1); });
  ASSERT_EQ(dev.Ops().size(), 4);
  for (const RecordedOp& op : dev.Ops()) EXPECT_EQ(op.pen.widthF(), 2);

  // The option alone, without a running sequence, changes nothing.
  App().SequenceRunning = false;
  Record([](QPainter& p) { DrawWindBarb(500, 500, p, 90, 10, false, true, 1); });
  EXPECT_EQ(Lines().value(0), QLine(500, 500, 525, 500));
}

TEST_F(WeatherSymbols, AbsurdSpeedsStillFinish) {
  Record([](QPainter& p) { DrawWindBarb(500, 500, p, 90, 1e12, true, true, 1); });
  EXPECT_EQ(dev.Ops().size(), 1 + 100 * 5);  // shaft and 100 pennants
}

// ---------------------------------------------------------------------------------------------
// Direction arrow

TEST_F(WeatherSymbols, WaveArrowWithHeightAndPeriod) {
  int ascent = 0, halfHeight = 0, textWidth = 0;
  Record(
      [&](QPainter& p) {
        p.setPen(QPen(kCallerPen, 1));
        DrawDirectionArrow(500, 500, p, 90, 14, 8, true, 1);
        ascent = p.fontMetrics().ascent();
        halfHeight = p.fontMetrics().height() / 2;
        textWidth = p.fontMetrics().horizontalAdvance("1.5");
      },
      [](QPainter& p) { EXPECT_EQ(p.pen().color(), Pal(0)); });
  // The tip points away from where the waves come from; the head's sides are 6 long, 3 wide.
  EXPECT_EQ(Lines(), EastFrame({{0, 0, -25, 0}, {-25, 0, -19, 3}, {-19, -3, -25, 0}}));
  for (const RecordedOp& op : dev.Ops(RecordedOp::Line)) EXPECT_EQ(op.PenColor(), Pal(0));

  const QList<RecordedOp> texts = dev.Ops(RecordedOp::Text);
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0].text, "1.5");  // 14 dm in half metres
  EXPECT_EQ(texts[0].PenColor(), Pal(6));
  EXPECT_EQ(texts[0].baseline, QPointF(500 + textWidth / 3, 500 + ascent));
  EXPECT_EQ(texts[1].text, "8");
  EXPECT_EQ(texts[1].PenColor(), Pal(4));
  EXPECT_EQ(texts[1].baseline, QPointF(475 + 4, 500 - halfHeight + 4 + ascent));
}

TEST_F(WeatherSymbols, ArrowLabelModes) {
  // Tenths (currents): orientation +1 and the magnitude / 10; no period label.
  Record([](QPainter& p) { DrawDirectionArrow(500, 500, p, 90, 15, -9, false, 2); });
  EXPECT_EQ(dev.Texts(), QStringList{"1.5"});
  EXPECT_EQ(Lines().value(0), QLine(512, 510, 487, 510));  // centred, set off below

  Record([](QPainter& p) { DrawDirectionArrow(500, 500, p, 90, 123, 0, false, 2); });
  EXPECT_EQ(dev.Texts(), QStringList{"12.3"});

  // Orientation -1: the offset goes to the other side.
  Record([](QPainter& p) { DrawDirectionArrow(500, 500, p, 90, 9, 5.5, false, -1); });
  EXPECT_EQ(Lines().value(0), QLine(512, 490, 487, 490));
  EXPECT_EQ(dev.Texts(), QStringList({"1.0", "6"}));  // 9 dm shows 1.0 m; Nearest(5.5) = 6
}

TEST_F(WeatherSymbols, ArrowEnlargedWithoutLabelsOnMetricPrintouts) {
  struct Case {
    int routePoints, orientation, k;
  };
  const Case cases[] = {{4, 1, 40}, {4, -1, 50}, {7, 1, 32}, {7, -1, 40},
                        {11, 1, 24}, {11, -1, 30}, {0, 1, 28}, {13, -1, 35}};
  App().MetricPrintMode = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("n %1 o %2").arg(c.routePoints).arg(c.orientation).toStdString());
    Record([&](QPainter& p) { DrawDirectionArrow(20000, 5000, p, 90, 14, 8, true, c.orientation, c.routePoints); });
    EXPECT_TRUE(dev.Texts().isEmpty());
    const QList<QLine> lines = Lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QLine(20000, 5000, 20000 - 25 * c.k, 5000));
    EXPECT_EQ(lines[1].p2() - lines[1].p1(), QPoint(6 * c.k, -3 * c.k));  // the head is symmetric
  }
  // On screen the same position keeps the screen size and the labels.
  App().MetricPrintMode = false;
  Record([](QPainter& p) { DrawDirectionArrow(20000, 5000, p, 90, 14, 8, true, 1, 4); });
  EXPECT_EQ(Lines().value(0), QLine(20000, 5000, 19975, 5000));
  EXPECT_EQ(dev.Texts().size(), 2);
}

TEST_F(WeatherSymbols, BoldArrowDrawsTwice) {
  Record([](QPainter& p) { DrawDirectionArrowBold(500, 500, p, 90, 14, 8, true, 1); },
         [](QPainter& p) { EXPECT_EQ(p.pen().widthF(), 1); });
  const QList<QLine> lines = Lines();
  ASSERT_EQ(lines.size(), 6);
  EXPECT_EQ(lines[0], QLine(500, 500, 475, 500));
  EXPECT_EQ(lines[3], QLine(501, 500, 476, 500));
  EXPECT_EQ(dev.Texts(), QStringList({"1.5", "8", "1.5", "8"}));

  App().MetricPrintMode = true;
  Record([](QPainter& p) { DrawDirectionArrowBold(19500, 4000, p, 90, 14, 8, true, 1, 4); });
  ASSERT_EQ(dev.Ops().size(), 6);
  for (const RecordedOp& op : dev.Ops()) EXPECT_EQ(op.pen.widthF(), 50);
}

// Glyphs copied from sprites set the pixels their drawing sets and leave the painter as the
// drawing does: every code of the three glyphs, anchors of both parities, scales whose box points
// fall on halves, the pens the plots hand in, at 100 % and 200 %, with a clip, and near the edge
// (where the glyph is drawn).
TEST_F(WeatherSymbols, SpritesSetThePixelsOfTheDrawing) {
  using Draw = void (*)(uint16_t, int, int, QPainter&);
  using Copy = void (SymbolSprites::*)(uint16_t, int, int);
  struct Glyph { Draw draw; Copy copy; int codes; };
  const Glyph glyphs[] = {{DrawCloudCover, &SymbolSprites::CloudCover, 12},
                          {DrawPresentWeather, &SymbolSprites::PresentWeather, 100},
                          {DrawPressureTendency, &SymbolSprites::PressureTendency, 10}};
  QPen wide(QColor("#654321"), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  QPen thin(kCallerPen, 0);
  const QPen pens[] = {QPen(kCallerPen, 1), wide, thin, QPen(QColor(20, 30, 40, 128), 1)};
  const uint64_t copiesBefore = SymbolSprites::Copies();
  for (const double scale : {1.0, 1.375, 0.88, 2.2})
    for (const qreal ratio : {1.0, 2.0})
      for (const Glyph& glyph : glyphs)
        for (const QPen& pen : pens) {
          App().SymbolScale = scale;
          auto image = [&] {
            QImage img(QSize(700, 560) * ratio, QImage::Format_RGB32);
            img.setDevicePixelRatio(ratio);
            img.fill(Qt::white);
            return img;
          };
          QImage copied = image(), drawn = image();
          QPainter c(&copied), d(&drawn);
          if (ratio == 1) {
            c.setClipRect(3, 3, 690, 550);
            d.setClipRect(3, 3, 690, 550);
          }
          for (QPainter* p : {&c, &d}) {
            p->setPen(pen);
            p->setBrush(QColor("#abcdef"));
          }
          SymbolSprites sprites(c);
          for (int code = 0; code < glyph.codes; ++code) {
            // Ten to a row, 65 apart, an odd step every other; the first column touches the edge.
            const int x = code % 10 * 65 + code % 2 + 4, y = code / 10 * 50 + code / 10 % 2 + 30;
            (sprites.*glyph.copy)(uint16_t(code), x, y);
            glyph.draw(uint16_t(code), x, y, d);
            ASSERT_EQ(c.pen(), d.pen()) << code;
            ASSERT_EQ(c.brush(), d.brush()) << code;
          }
          c.end();
          d.end();
          ASSERT_EQ(copied, drawn) << scale << " " << ratio << " " << glyph.codes << " " << pen.color().name().toStdString();
        }
  EXPECT_GT(SymbolSprites::Copies(), copiesBefore + 2500);
}

// Bold barbs copied from sprites: every speed class in directions all round, anchored and centred,
// both orientations and colourings, at 100 % and 200 %, some cut by the edge.
TEST_F(WeatherSymbols, BarbSpritesSetThePixelsOfTheDrawing) {
  App().SymbolScale = 1.375;
  const uint64_t copiesBefore = SymbolSprites::Copies();
  for (const qreal ratio : {1.0, 2.0})
    for (const int orientation : {1, -1})
      for (const bool anchored : {true, false}) {
        auto image = [&] {
          QImage img(QSize(900, 1400) * ratio, QImage::Format_RGB32);
          img.setDevicePixelRatio(ratio);
          img.fill(Qt::white);
          return img;
        };
        QImage copied = image(), drawn = image();
        QPainter c(&copied), d(&drawn);
        c.setPen(QPen(kCallerPen, 1));
        d.setPen(QPen(kCallerPen, 1));
        SymbolSprites sprites(c);
        for (int i = 0; i < 240; ++i) {
          const double direction = i * 7.3 + 0.2, speed = (i * 13) % 230 + (i % 3) * 0.3;
          for (const bool bySpeed : {true, false}) {  // the same points in two colours
            const int x = i % 16 * 56 + i % 3 + 8, y = i / 16 * 46 + 20 + (bySpeed ? 0 : 700);
            sprites.WindBarbBold(x, y, direction, speed, bySpeed, anchored, orientation);
            DrawWindBarbBold(x, y, d, direction, speed, bySpeed, anchored, orientation);
            ASSERT_EQ(c.pen(), d.pen()) << i;
            ASSERT_EQ(c.compositionMode(), d.compositionMode()) << i;
          }
        }
        c.end();
        d.end();
        ASSERT_EQ(copied, drawn) << ratio << " " << orientation << " " << anchored;
      }
  EXPECT_GT(SymbolSprites::Copies(), copiesBefore + 1000);
}

}  // namespace
