#include <gtest/gtest.h>

#include "app/startup.h"
#include "app/view_data.h"
#include "base/app_state.h"
#include "chart/gps_position.h"
#include "chart/map_projection.h"
#include "chart/route_state.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "data/data_state.h"
#include "data/geometry.h"
#include "support/map_fixture.h"
#include "support/recording_paint_device.h"

namespace {

// What the rules asked of the map, in order.
struct RecordingMap : GpsMapSurface {
  QStringList calls;
  QList<GpsMarker> markers;
  void SetGpsStatus(int panel, const QString& text) override { calls << QString("status%1 %2").arg(panel).arg(text); }
  void PlotStations() override { calls << "plot"; }
  void ComputeRouteWeather() override { calls << "route"; }
  void DrawMarker(const GpsMarker& m) override {
    calls << "marker " + m.Colour.name();
    markers << m;
  }
};

// The point `km` east of (lat, lon) by plane sailing.
double EastBy(double lat, double lon, double km) {
  double lo = lon, hi = lon + 1;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    (PlaneDistanceCourse(lat, lon, lat, mid).DistanceKm < km ? lo : hi) = mid;
  }
  return hi;
}

class GpsPositionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
    App().RegionLetter = "n";
    App().ForecastMode = true;
    ResetMapView();
    ResetPlotState();
    ResetRoute();
    ResetGpsState();
    ASSERT_EQ(LoadViewData(), ViewLoad::Loaded);
    ZoomOut();
    FitCurrentView();
    ForgetDrawnFix();
  }
  // A valid fix received (an RMC sentence), and the update it runs.
  QStringList Receive(double lat, double lon, double speed, const QString& status = "A", double course = 90) {
    TGPRMC& f = Gps().CurrentFix;
    f.Status = status;
    f.Lat = lat;
    f.Lon = lon;
    f.Speed = speed;
    f.Course = course;
    f.Time = Data().FirstForecastTime + 7.0 / 24;
    Gps().FromGpsEvent = true;
    map = RecordingMap();
    UpdateGpsPosition(map);
    return map.calls;
  }
  MapFixture fx;
  RecordingMap map;
};

}  // namespace

TEST_F(GpsPositionTest, MarkerFollowsTheRulesOfDistanceStopAndValidity) {
  const double lat = 55.0, lon = 4.0;
  const QString ok = "status2 GPS: signal ok", vhs = "status3 Vhs: ";
  // The first fix after a start: lime, without renewing the map.
  EXPECT_EQ(Receive(lat, lon, 6), (QStringList{ok, "marker #00ff00"}));
  EXPECT_EQ(map.markers[0].At, QPoint(LonToX(lon), LatToY(lat)));
  EXPECT_TRUE(map.markers[0].Moving);
  // 0.4 km on: nothing; the marker stays where it was drawn.
  EXPECT_EQ(Receive(lat, EastBy(lat, lon, 0.4), 6), QStringList{ok});
  EXPECT_EQ(Gps().LastDrawnFix.Lon, lon);
  // 0.5 km from the drawn marker: the map is plotted anew and the marker drawn in fuchsia.
  const QStringList renewed = Receive(lat, EastBy(lat, lon, 0.5), 6);
  ASSERT_EQ(renewed.size(), 4);
  EXPECT_EQ(renewed[0], ok);
  EXPECT_TRUE(renewed[1].startsWith(vhs)) << renewed[1].toStdString();
  EXPECT_EQ(renewed.mid(2), (QStringList{"plot", "marker #ff00ff"}));
  // Stopping renews at once, drawn as dot and ring.
  const double here = Gps().LastDrawnFix.Lon;
  EXPECT_EQ(Receive(lat, EastBy(lat, here, 0.05), 0).mid(2), (QStringList{"plot", "marker #ff00ff"}));
  EXPECT_FALSE(map.markers[0].Moving);
  // A repaint renews without plotting again.
  Gps().FromGpsEvent = false;
  map = RecordingMap();
  UpdateGpsPosition(map);
  EXPECT_EQ(map.calls.mid(2), QStringList{"marker #ff00ff"});
  // A warning of the receiver, then the time-out: grey where the marker was, with the texts.
  const QPoint drawn = map.markers[0].At;
  const TGPRMC at = Gps().CurrentFix;
  EXPECT_EQ(Receive(at.Lat, at.Lon, 0, "V"), (QStringList{"status2 bad GPS signal", "marker #808080"}));
  EXPECT_EQ(map.markers[0].At, drawn);
  EXPECT_EQ(Receive(at.Lat, at.Lon, 0, "O"), (QStringList{"status2 No GPS signal", "marker #808080"}));
  EXPECT_EQ(map.markers[0].At, drawn);
  // The next valid fix renews though it is close: the marker showed an invalid fix.
  EXPECT_EQ(Receive(lat, EastBy(lat, here, 0.06), 0).mid(2), (QStringList{"plot", "marker #ff00ff"}));
  // Outside the view: signal ok, nothing drawn.
  EXPECT_EQ(Receive(ViewNorth() + 0.5, lon, 6), QStringList{ok});
  // While planning a route the map's time stays, and the route weather follows.
  App().RoutePlanning = true;
  EXPECT_EQ(Receive(lat, lon + 1, 6), (QStringList{ok, "plot", "route", "marker #ff00ff"}));
}

TEST_F(GpsPositionTest, TheMapsTimeFollowsTheGpsClockWithinTheSlots) {
  const DataState& data = Data();
  ASSERT_EQ(data.TimeStepHours, 3);
  ASSERT_EQ(data.SlotCount, 48);
  const TDateTime first = data.FirstForecastTime;
  const std::pair<double, int> cases[] = {
      {0, 1}, {2.4, 1}, {2.5, 1}, {3.0, 2}, {7.5, 3}, {8.4, 3}, {9.0, 4},  // hours after the first slot
      {-30, 1},                                                            // before the first: the first
      {141, 48}, {500, 48}};                                               // after the last: the last
  for (auto [hours, slot] : cases) EXPECT_EQ(GpsSlot(first + hours / 24, first, 3, 48), slot) << hours;
  Receive(55, 4, 6);  // first fix: lime, the time untouched
  Gps().CurrentFix.Time = first + 10.0 / 24;
  Gps().FromGpsEvent = false;
  map = RecordingMap();
  UpdateGpsPosition(map);
  EXPECT_EQ(data.CurrentSlot, 4);
  EXPECT_DOUBLE_EQ(Times().ShownTime, data.ForecastList[0].Time[4]);
  EXPECT_EQ(map.calls[1], "status3 Vhs: " + FormatDateTime("ddd dd/mmm hh", Times().ShownTime) + " UTC");
}

TEST(GpsMarker, AsymmetricTriangleAlongTheCourseOrDotAndRing) {
  struct Case {
    double course;
    QPolygonF corners;
  };
  // (-5, -5), (8, 0), (-6, 5) ahead and right of (100, 100).
  const Case cases[] = {{0, QPolygonF{{95, 105}, {100, 92}, {105, 106}}},
                        {90, QPolygonF{{95, 95}, {108, 100}, {94, 105}}},
                        {359.6, QPolygonF{{95, 105}, {100, 92}, {105, 106}}}};
  for (const Case& c : cases) {
    RecordingPaintDevice dev;
    {
      QPainter p(&dev);
      DrawGpsMarker(p, GpsMarker{true, QPoint(100, 100), kGpsColour, c.course, true});
    }
    const QList<RecordedOp> polys = dev.Ops(RecordedOp::Polygon);
    ASSERT_EQ(polys.size(), 1) << dev.Dump().toStdString();
    EXPECT_EQ(polys[0].points, c.corners) << c.course;
    EXPECT_EQ(polys[0].BrushColor(), kGpsColour);
  }
  RecordingPaintDevice dev;
  {
    QPainter p(&dev);
    DrawGpsMarker(p, GpsMarker{true, QPoint(100, 100), kGpsLostColour, 45, false});
  }
  const QList<RecordedOp> rings = dev.Ops(RecordedOp::Ellipse);
  ASSERT_EQ(rings.size(), 2);
  EXPECT_EQ(rings[0].rect, QRectF(98, 98, 4, 4));
  EXPECT_TRUE(rings[0].Filled());
  EXPECT_EQ(rings[1].rect, QRectF(95, 95, 10, 10));
  EXPECT_FALSE(rings[1].Filled());
  EXPECT_EQ(rings[1].PenColor(), kGpsLostColour);
}
