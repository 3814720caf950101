#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>

#include "base/app_state.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "chart/map_view.h"
#include "data/geography.h"
#include "data/geometry.h"
#include "data/projection.h"
#include "support/recording_paint_device.h"

namespace {
void SetView(double south, double north, double west, double east) {
  ViewSouth() = south;
  ViewNorth() = north;
  ViewWest() = west;
  ViewEast() = east;
}
void SetFull(double south, double north, double west, double east) {
  Map().FullSouth = south;
  Map().FullNorth = north;
  Map().FullWest = west;
  Map().FullEast = east;
}
QStringList GridTexts(int code) {
  RecordingPaintDevice dev;
  {
    QPainter p(&dev);
    DrawGrid(code, p);
  }
  return dev.Texts();
}
}  // namespace

class MapViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetMapView();
    Map().Width = 1000;
    Map().Height = 600;
  }
};

TEST_F(MapViewTest, FitKeepsTheViewInsideThePaintArea) {
  SetView(47.5, 65, -15, 30.5);
  FitCurrentView();
  EXPECT_GT(Map().FitRatio, 0);
  EXPECT_GE(LonToX(-15), 10);
  EXPECT_LE(LonToX(30.5), 1000 - 30);
  EXPECT_LE(LatToY(47.5), 600);
  EXPECT_GE(LatToY(65), -1);  // rounding of the fitted extent
  // One of the two extents fills its side.
  EXPECT_TRUE(std::abs(LonToX(30.5) - LonToX(-15) - 960) <= 1 || std::abs(LatToY(47.5) - LatToY(65) - 600) <= 1);
  // The free side is shared equally.
  const int left = LonToX(-15) - 0, right = 960 + 10 - LonToX(30.5);
  const int top = LatToY(65), bottom = 600 - LatToY(47.5);
  EXPECT_TRUE(std::abs(left - 10 - right + 10) <= 12 || std::abs(top - bottom) <= 2) << left << " " << right << " " << top << " " << bottom;
  // Pixels and positions round-trip.
  EXPECT_NEAR(XToLon(LonToX(8.25)), 8.25, 0.05);
  EXPECT_NEAR(YToLat(LatToY(54.1)), 54.1, 0.05);
}

// A station anywhere (a damaged file, a position beyond the poles or the date line many times
// over) lands off the device, never in an overflowing conversion that puts it at 0 or anywhere.
TEST_F(MapViewTest, PositionsOutOfAnyRangeLandOffTheDevice) {
  SetView(47.5, 65, -15, 30.5);
  FitCurrentView();
  const int far = int(kMaxPixel);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  struct Case { double lon, lat; int x, y; };
  const Case cases[] = {
      {1e300, 54, far, 0},    {-1e300, 54, -far, 0}, {inf, 54, far, 0},   {-inf, 54, -far, 0},
      {nan, 54, far, 0},      {8, 95, 0, far},       {8, -90, 0, far},    {8, nan, 0, far},
      {1e12, 54, far, 0},     {-1e12, 54, -far, 0},
  };
  for (const Case& c : cases) {
    if (c.x != 0) EXPECT_EQ(LonToX(c.lon), c.x) << c.lon;
    if (c.y != 0) EXPECT_EQ(LatToY(c.lat), c.y) << c.lat;
  }
  // Latitude 90 is far above the map but still a number of pixels; inside the view nothing moves.
  EXPECT_LT(LatToY(90), -1000);
  EXPECT_EQ(LonToX(8.25), int(Nearest(LonToUnits(8.25) + Map().OffsetX)));
  EXPECT_EQ(LatToY(54.1), int(Nearest(Map().OffsetY - LatToUnits(54.1))));
}

TEST_F(MapViewTest, GridLabelsFollowTheStep) {
  SetView(47.5, 65, -15, 30.5);
  FitCurrentView();
  const QString deg = QString(QChar(0xB0));
  QStringList t = GridTexts(50);
  // Latitude labels at the left and right edge: 50, 55, 60, 65; no half degrees.
  EXPECT_EQ(t.count("50" + deg), 2);
  EXPECT_EQ(t.count("55" + deg), 2);
  EXPECT_EQ(t.count("65" + deg), 2);
  EXPECT_EQ(t.count("48" + deg), 0);
  // Longitude labels at the bottom and top: -15, -10, -5, 0, 5, ..., 30.
  EXPECT_EQ(t.count("-15" + deg), 2);
  EXPECT_EQ(t.count(" 0" + deg), 2);
  EXPECT_EQ(t.count("30" + deg), 2);
  t = GridTexts(5);
  EXPECT_EQ(t.count("48" + deg), 2);
  EXPECT_EQ(t.count("-14" + deg), 2) << t.join("|").toStdString();
  for (const QString& s : t) EXPECT_FALSE(s.contains('.')) << s;
}

TEST_F(MapViewTest, GridLabelsInTheCornersDoNotRunTogether) {
  // 65 N and 30 E sit in the top right corner, -15 E and 65 N in the top left one; at 5-degree
  // steps with a view ending on whole degrees, also 50 N at the bottom.
  const std::pair<double, double> views[][2] = {{{47.5, 65}, {-15, 30.5}}, {{50, 65}, {-15, 30}}};
  for (const auto& v : views) {
    SetView(v[0].first, v[0].second, v[1].first, v[1].second);
    FitCurrentView();
    RecordingPaintDevice dev;
    {
      QPainter p(&dev);
      DrawGrid(50, p);
    }
    const QFontMetrics fm{QFont()};  // as DrawGrid measures its labels
    QList<std::pair<QString, QRect>> boxes;
    for (const RecordedOp& op : dev.Ops(RecordedOp::Text))
      boxes.append({op.text, QRect(op.TopLeft().toPoint(), QSize(fm.horizontalAdvance(op.text), fm.height()))});
    for (int i = 0; i < boxes.size(); ++i)
      for (int j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(boxes[i].second.intersects(boxes[j].second))
            << boxes[i].first.toStdString() << " and " << boxes[j].first.toStdString() << " at "
            << boxes[i].second.x() << "," << boxes[i].second.y() << " / " << boxes[j].second.x() << "," << boxes[j].second.y();
  }
}

TEST_F(MapViewTest, GridMarksAndLines) {
  SetView(50, 52, 2, 4.5);
  FitCurrentView();
  RecordingPaintDevice dev;
  {
    QPainter p(&dev);
    DrawGrid(10, p);  // 1 degree: marks at 50/51 x 2/3/4
  }
  EXPECT_EQ(dev.Ops(RecordedOp::Line).size(), 2 * 6);
  dev.Clear();
  {
    QPainter p(&dev);
    DrawGrid(110, p);
  }
  EXPECT_EQ(dev.Ops(RecordedOp::Line).size(), 4 * 6);
}

TEST_F(MapViewTest, ZoomInAnyDirectionAndBackToTheFullPicture) {
  SetFull(47.5, 65, -15, 30.5);
  SetView(47.5, 65, -15, 30.5);
  FitCurrentView();
  const QPoint a(LonToX(0), LatToY(58)), b(LonToX(10), LatToY(52));
  ASSERT_TRUE(ZoomToRect(b, a));  // dragged from bottom right to top left
  const double w1 = ViewWest(), e1 = ViewEast(), s1 = ViewSouth(), n1 = ViewNorth();
  EXPECT_NEAR(w1, 0, 0.1);
  EXPECT_NEAR(e1, 10, 0.1);
  EXPECT_NEAR(s1, 52, 0.1);
  EXPECT_NEAR(n1, 58, 0.1);
  EXPECT_GT(Map().ZoomFactor, 1);
  // The same rectangle the other way round gives the same view.
  SetView(47.5, 65, -15, 30.5);
  FitCurrentView();
  ASSERT_TRUE(ZoomToRect(a, b));
  EXPECT_DOUBLE_EQ(ViewWest(), w1);
  EXPECT_DOUBLE_EQ(ViewNorth(), n1);
  // Zoom again, then out: exactly the full picture.
  FitCurrentView();
  ASSERT_TRUE(ZoomToRect(QPoint(LonToX(2), LatToY(56)), QPoint(LonToX(6), LatToY(53))));
  ZoomOut();
  EXPECT_EQ(ViewSouth(), 47.5);
  EXPECT_EQ(ViewNorth(), 65);
  EXPECT_EQ(ViewWest(), -15);
  EXPECT_EQ(ViewEast(), 30.5);
  EXPECT_EQ(Map().ZoomFactor, 1);
  // A rectangle too small for a usable view changes nothing.
  EXPECT_FALSE(ZoomToRect(QPoint(100, 100), QPoint(100, 300)));
  EXPECT_FALSE(ZoomToRect(QPoint(100, 100), QPoint(103, 104)));
  EXPECT_EQ(ViewWest(), -15);
}

TEST_F(MapViewTest, ShippingLaneArrowheadPointsAlongTheCourse) {
  ResetAppState();
  App().Edition = TEdition::Parvol;
  App().PlotColors = BuiltInPlotColors();
  Config().Seewege = true;
  ResetGeography();
  SetView(53, 56, 8, 12);
  FitCurrentView();
  // A lane running north-east, the arrow on its second leg (like the Elbe to Kiel).
  ShippingLane lane;
  lane.Points = {{54.0, 9.0}, {54.5, 10.0}, {55.0, 11.0}};
  lane.Arrow = 1;
  Geography().ShippingLanes = {lane};
  Geography().ShippingLanesRead = true;
  QImage image(1000, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    DrawMapLayers(p);
  }
  const QPointF mid = (QPoint(LonToX(10), LatToY(54.5)) + QPoint(LonToX(11), LatToY(55))) / 2;
  const double course = PlaneDistanceCourse(54.0, 9.0, 54.5, 10.0).Course * M_PI / 180;
  const QPointF along(std::sin(course), -std::cos(course)), across(std::cos(course), std::sin(course));
  auto fuchsia = [&](double a, double b) {
    const QPointF at = mid + a * along + b * across;
    return (image.pixel(int(std::lround(at.x())), int(std::lround(at.y()))) & 0xFFFFFF) == 0xFF00FF;
  };
  // The broad end of the head lies behind the middle of the leg, the tip ahead of it.
  EXPECT_TRUE(fuchsia(-4.5, 2.5));
  EXPECT_TRUE(fuchsia(-4.5, -2.5));
  EXPECT_FALSE(fuchsia(4, 2.5));
  EXPECT_FALSE(fuchsia(4, -2.5));
  EXPECT_TRUE(fuchsia(7, 0));
  EXPECT_FALSE(fuchsia(0, 6));
  EXPECT_FALSE(fuchsia(0, -6));
}
