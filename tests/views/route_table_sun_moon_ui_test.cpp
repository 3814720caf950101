// The stations along the route and the sun and moon window, opened from the map.
#include <QPdfDocument>
#include <QPrinter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/startup.h"
#include "base/app_state.h"
#include "base/translation.h"
#include "chart/map_projection.h"
#include "chart/map_window.h"
#include "chart/route_state.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "data/data_state.h"
#include "platform/dialogs.h"
#include "platform/print_bitmap_ui.h"
#include "support/map_fixture.h"
#include "views/route_table_window.h"
#include "views/sun_moon_window.h"

namespace {
// Fixture for the map tests: SetUp resets the map view, plot state and route before it builds the
// main form and map, so no test sees what an earlier one left behind. Dialogs go to the recorder
// for the fixture's lifetime, and members are destroyed in reverse order, so the forms are gone
// before the recorder is uninstalled.
class MapViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
    ResetMapView();
    ResetPlotState();
    ResetRoute();
    // German is needed because the tests compare German captions such as the window title, the
    // tool tip and the red UTC line.
    SetActiveLanguage(Language::German);
    main = std::make_unique<TMainform>();
    map = std::make_unique<TFKarte>();
    main->OpenMap(11);
    ASSERT_TRUE(map->isVisible());
    QCoreApplication::processEvents();
  }
  // The hooks are static on TFKarte and capture a test's local counters by reference, so they are
  // cleared here before those counters go out of scope.
  void TearDown() override {
    TFKarte::SetRouteTableHook({});
    TFKarte::SetSunMoonHook({});
  }
  MapFixture fx;
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped{&dialogs};
  std::unique_ptr<TMainform> main;
  std::unique_ptr<TFKarte> map;
};
}  // namespace

TEST_F(MapViewsTest, PictureButtonAndRouteMenuOpenTheStationsAlongTheRouteWhilePlanning) {
  int tables = 0, suns = 0;
  // The hooks only count calls, so the test needs no route or sun window to exist.
  TFKarte::SetRouteTableHook([&] { ++tables; });
  TFKarte::SetSunMoonHook([&] { ++suns; });
  App().RoutePlanning = true;
  map->BildbuttonClick();
  EXPECT_EQ(tables, 1);
  App().RoutePlanning = false;
  // With planning off, the button opens the table only for a marked station, and no station is
  // marked here.
  map->BildbuttonClick();  // no station marked: no meteogram, no table
  EXPECT_EQ(tables, 1);
  map->ToolBar1->findChild<QToolButton*>("TBSun")->click();
  EXPECT_EQ(suns, 1);
}

TEST_F(MapViewsTest, StationsAlongTheRoutePrintThroughPrintBitmap) {
  App().RoutePlanning = true;
  // The waypoints repeat station 7, but the selection holds each station once, so the list gets
  // three names: 6, 7 and 8.
  for (int s : {6, 7, 7, 8}) ToggleSelection(s, false);
  RouteData& route = Route();
  route.WaypointStations = RouteData::EmptyStations();
  const int stations[] = {6, 7, 7, 8};
  for (int i = 0; i < 4; ++i) route.WaypointStations[size_t(i)] = stations[i];
  map->LbStation->clear();
  for (const QString& name : Plots().SelectionNames) {
    auto* item = new QListWidgetItem(name, map->LbStation);
    item->setCheckState(Qt::Checked);
  }
  ASSERT_EQ(map->LbStation->count(), 3);
  // Unticking 7 leaves rows 6 and 8 only, which checks that the ticks follow the list without
  // repeats.
  map->LbStation->item(1)->setCheckState(Qt::Unchecked);  // position 1 of the list without repeats: 7
  TRoutenform form(map.get());
  form.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(form.windowTitle(), "Stationen an der Strecke");
  EXPECT_EQ(form.Drawn().Rows, (std::vector<int>{6, 8}));
  EXPECT_EQ(form.Picture().size(), main->size());
  EXPECT_EQ(form.TButton2->toolTip(), "Drucker");

  // PDF output and a product file path send the print to a file the test can read back.
  platform::ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = fx.dir.file("route.pdf");
  platform::SetProductFile(platform::kPrintRouteStations, pdf);
  // A non-default plot colour set before printing must be back at the defaults afterwards, as the
  // last check asserts.
  App().PlotColors[0] = qRgb(1, 2, 3);
  // One OK is queued for the dialog that the print raises.
  dialogs.answers.push_back(platform::mbOK);
  form.TButton2->click();
  QPdfDocument doc;
  ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
  const QString text = doc.getAllText(0).text();
  EXPECT_TRUE(text.contains("Marvek Osmarasystem OSMARA: Vorhersage vom: " + Data().ForecastDataTime.left(11) + "UTC:"))
      << text.toStdString();
  EXPECT_EQ(App().PlotColors, App().DefaultPlotColors);
}

TEST_F(MapViewsTest, SunAndMoonOfTheMarkedStationAtTheMapsSlot) {
  const TobsRecord& r = Data().ForecastList[12];
  // Clicking the station's projected pixel marks record 12; ShowSlot then picks the time the
  // window uses.
  QTest::mouseClick(map->PaintBox(), Qt::LeftButton, {}, QPoint(LonToX(r.Lon), LatToY(r.Lat)));
  ASSERT_EQ(Plots().Marked, 12);
  ShowSlot(5);
  TFSrSSMoon form(map.get());
  form.show();
  QCoreApplication::processEvents();
  const SunMoonInput in{r.Lat, r.Lon, r.Time[5]};
  EXPECT_EQ(form.LbDatPos->text(), DatPosText(in, true));
  EXPECT_EQ(form.LBSRise->text(), SunMoonTimeText(ComputeSunMoon(in).SunRise));
  EXPECT_TRUE(form.LbMPhase->text().startsWith("Mondphase: "));
  EXPECT_EQ(form.Label11->text(), "Alle Zeiten in UTC");
  EXPECT_EQ(form.Label11->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_LT(form.Label11->geometry().bottom(), form.LbDatPos->geometry().top());
  // The longest sun caption ends before its value begins.
  EXPECT_LT(form.findChild<QLabel*>("LTStart")->geometry().right(), form.LBTStart->x());
  // A click on the red line computes anew, for the slot now shown.
  ShowSlot(9);
  QTest::mouseClick(form.Label11, Qt::LeftButton);
  EXPECT_EQ(form.LbDatPos->text(), DatPosText(SunMoonInput{r.Lat, r.Lon, r.Time[9]}, true));
  // Without a marked station: the first record at the shown time.
  map->Unmark();
  // With nothing marked, activation falls back to the first record at the shown time.
  form.FormActivate();
  const TobsRecord& first = Data().ForecastList[0];
  EXPECT_EQ(form.LbDatPos->text(), DatPosText(SunMoonInput{first.Lat, first.Lon, Times().ShownTime}, true));
  form.SpeedButton1->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), QDialog::Accepted);
}
