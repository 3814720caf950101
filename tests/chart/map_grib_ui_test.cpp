// GRIB files on the map window: "GRIB öffnen" and dropped files make the GFS sample the forecast
// shown, with its title, its time steps, the route weather and the meteogram working on it.
#include <QAction>
#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/startup.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_view.h"
#include "chart/map_window.h"
#include "chart/route_planning.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "data/data_state.h"
#include "data/forecast_loading.h"
#include "platform/dialogs.h"
#include "support/map_fixture.h"
#include "views/meteogram.h"

namespace {

// The fixtures directory is a compile-time string literal joined to "/grib/", so each name becomes
// a path in that folder.
QString Fixture(const QString& name) { return QStringLiteral(OSMARA_FIXTURES_DIR "/grib/") + name; }
// These three files form one run. The first test expects them to become three slots, a day apart.
const QStringList kRun = {Fixture("gfs_072.grb2"), Fixture("gfs_096.grb2"), Fixture("gfs_120.grb2")};

// The search compares Lat and Lon with exact equality and returns -1 if nothing matches. It can
// only find points that lie exactly on the given values, such as the grid's 55.0 and 5.0.
int FindPoint(double lat, double lon) {
  const TobsList& list = Data().ForecastList;
  for (int i = 0; i < list.Count(); ++i)
    if (list[i].Lat == lat && list[i].Lon == lon) return i;
  return -1;
}

}  // namespace

class MapGribTest : public ::testing::Test {
 protected:
  // The view and plot state are reset before the windows are created, so every test starts from
  // the same map.
  void SetUp() override {
    ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
    ResetMapView();
    ResetPlotState();
    main = std::make_unique<TMainform>();
    map = std::make_unique<TFKarte>();
    // German is set before the map opens, so the title and status panel checked below are German.
    SetActiveLanguage(Language::German);
    // OpenMap(11) opens the map on forecasts, so the GRIB files replace a forecast already shown.
    main->OpenMap(11);
    ASSERT_TRUE(map->isVisible());
  }
  MapFixture fx;
  std::unique_ptr<TMainform> main;
  std::unique_ptr<TFKarte> map;
};

TEST_F(MapGribTest, TheGfsRunBecomesTheForecastEveryViewShows) {
  auto* action = map->findChild<QAction*>("GribOeffnen1");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), QString::fromUtf8("GRIB öffnen"));

  Config().Dichte = 10;  // every point of a cell: the plot is not thinned at random
  QString error;
  // On failure, the error text is printed with the failed assertion.
  ASSERT_TRUE(map->OpenGrib(kRun, &error)) << error.toStdString();
  // Pending events are processed before the title and panels are read.
  QCoreApplication::processEvents();
  EXPECT_EQ(map->windowTitle(), "GRIB-Vorhersage GFS 08/10/11 00 UTC");
  EXPECT_TRUE(App().ForecastMode);
  EXPECT_EQ(Data().SlotCount, 3);
  // The three files give three slots, and the map starts on slot 1.
  EXPECT_EQ(Data().CurrentSlot, 1);
  // The first step's date shows as day 11 in the forecast panel.
  EXPECT_TRUE(map->StatusPanel(3).startsWith("Vhs: ") && map->StatusPanel(3).contains(" 11/")) << map->StatusPanel(3).toStdString();
  // The grid points of the map's area on water are plotted as wind barbs.
  EXPECT_EQ(Plots().Code, "F");
  EXPECT_FALSE(Plots().PlotList.empty());
  const int northSea = FindPoint(55.0, 5.0);
  ASSERT_GE(northSea, 0);
  // With density 10, the grid point at 55 N, 5 E must be among the plotted indices.
  EXPECT_NE(std::find(Plots().PlotList.begin(), Plots().PlotList.end(), northSea), Plots().PlotList.end());

  // The time steps are the file's steps, a day apart.
  QTest::keyClick(map.get(), Qt::Key_Right);
  // One Right moves to slot 2, the next file's step, whose date shows as day 12.
  EXPECT_EQ(Data().CurrentSlot, 2);
  EXPECT_TRUE(map->StatusPanel(3).contains(" 12/")) << map->StatusPanel(3).toStdString();
  QTest::keyClick(map.get(), Qt::Key_End);
  EXPECT_EQ(Data().CurrentSlot, 3);

  // Route weather: a waypoint on a grid point has that point's wind at its arrival.
  const TobsRecord& start = Data().ForecastList[northSea];
  RouteWeatherInputs in;
  in.Lat = {55.0, 57.5};
  in.Lon = {5.0, 5.0};
  // Every forecast point is offered as a candidate for the waypoints.
  for (int i = 0; i < Data().ForecastList.Count(); ++i) in.Candidates.push_back(i);
  in.Forecast = &Data().ForecastList;
  in.FirstForecastTime = Data().FirstForecastTime;
  in.TimeStepHours = Data().TimeStepHours;
  in.SlotCount = Data().SlotCount;
  in.Departure = Data().FirstForecastTime;
  // Departing at the first forecast time from slot 1 makes the first waypoint's weather that of
  // slot 1. This is why the expected values read index 1 of the point's arrays.
  in.CurrentSlot = 1;
  in.Ship = ShipDataFromSettings(Config());
  const RouteWeatherResult route = ComputeRouteWeather(in);
  EXPECT_EQ(route.WaypointStations[0], northSea);
  EXPECT_FLOAT_EQ(route.Records[0].WindSpeed, float(start.WindSpeed[1]));
  EXPECT_FLOAT_EQ(route.Records[0].WindDir, float(start.WindDir[1]));
  // The second waypoint lies 2.5 degrees of latitude north of the first, and the check only
  // requires the computed distance to exceed 140.
  EXPECT_GT(route.Records[1].Distance, 140);

  // The meteogram of the point draws its three steps.
  const QImage picture = RenderMeteogram(start, MeteogramContext::Current(800, 600), QSize(800, 600));
  EXPECT_FALSE(picture.isNull());
  // The meteogram's title names the point's position in whole degrees.
  EXPECT_TRUE(MeteogramTitle(start).contains("55N 5E")) << MeteogramTitle(start).toStdString();
}

TEST_F(MapGribTest, DroppedFilesOpenAndAFileWithoutWindKeepsTheMap) {
  const QString before = map->windowTitle();
  const int points = Data().ForecastList.Count();
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);

  // A drag-enter event is sent first, and the drop follows only if the window accepted it, as in a
  // real drag. The result tells whether the files were accepted.
  auto drop = [&](const QStringList& files) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& f : files) urls.append(QUrl::fromLocalFile(f));
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(map.get(), &enter);
    const bool accepted = enter.isAccepted();
    if (accepted) {
      QDropEvent dropEvent(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(map.get(), &dropEvent);
    }
    return accepted;
  };

  // A file whose name is not a GRIB name is refused at drag-enter, so no drop happens and no
  // message is shown.
  EXPECT_FALSE(drop({Fixture("make_fixtures.sh")})) << "not a GRIB file name";
  ASSERT_TRUE(drop({Fixture("no_wind.grb2")}));
  // A GRIB file without wind is accepted but then rejected with exactly one message. The title and
  // forecast point count stay as they were.
  ASSERT_EQ(dialogs.texts().size(), 1);
  EXPECT_TRUE(dialogs.texts()[0].startsWith("kein Wind in dieser Datei")) << dialogs.texts()[0].toStdString();
  EXPECT_EQ(map->windowTitle(), before);
  EXPECT_EQ(Data().ForecastList.Count(), points);

  ASSERT_TRUE(drop(kRun));
  // The run's successful drop adds no message, so the count stays at one.
  EXPECT_EQ(dialogs.texts().size(), 1);
  EXPECT_EQ(map->windowTitle(), "GRIB-Vorhersage GFS 08/10/11 00 UTC");
  // The title follows the language.
  SetActiveLanguage(Language::English);
  EXPECT_EQ(map->windowTitle(), "GRIB forecast GFS 08/10/11 00 UTC");
  SetActiveLanguage(Language::German);
}
