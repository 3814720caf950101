// Route planning with the mouse on the map window: drawing, moving a waypoint, the departure
// controls, the route menu, the waypoint box, saving and loading, and GPX files.
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/startup.h"
#include "base/app_state.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_view.h"
#include "chart/map_window.h"
#include "chart/route_gpx.h"
#include "chart/route_planning.h"
#include "chart/route_store.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "base/datetime.h"
#include "data/data_state.h"
#include "data/geometry.h"
#include "ferries/route_db.h"
#include "platform/dialogs.h"
#include "support/map_fixture.h"

namespace {

class RoutePlanningUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
    ResetMapView();
    ResetPlotState();
    ResetRoute();
    ResetTimeState();  // the map opens at the first slot, whatever an earlier test left
    Config().Strecke.clear();
    Config().Schiffstyp = true;  // a sailing yacht of class 2: 7.7 kt
    Config().Class = 2;
    Config().MitMotor = false;
    main = std::make_unique<TMainform>();
    map = std::make_unique<TFKarte>();
    module = std::make_unique<TDModulef>(fx.dir.path(), TDModulef::TAccess::CreateMissing);
    SetActiveLanguage(Language::English);
    main->OpenMap(11);  // forecasts
    QCoreApplication::processEvents();
    ASSERT_TRUE(map->isVisible());
    ASSERT_TRUE(App().ForecastMode);
  }
  void TearDown() override {
    map.reset();
    module.reset();
  }
  QWidget* box() { return map->PaintBox(); }
  QToolButton* button(const char* name) { return map->ToolBar1->findChild<QToolButton*>(name); }
  QAction* menuEntry(const char* name) {
    for (QAction* a : map->PopStrecke()->actions())
      if (a->objectName() == name) return a;
    return nullptr;
  }
  // The pixel of a forecast point of the fixture (row i at 52.3 + 1.4 i N, column j at 0.4 + 2 j E).
  QPoint point(int i, int j) { return QPoint(LonToX(0.4 + 2 * j), LatToY(52.3 + 1.4 * i)); }
  QStringList ArrivalTexts() {
    QStringList t;
    for (int k = 0; k < Route().RoutePointCount; ++k) t << Route().Strecke[size_t(k)].Text;
    return t;
  }
  // Starts planning and draws four waypoints: three left clicks (one too close to count) and a
  // right click for the last.
  void DrawFourWaypoints() {
    button("TBStrecke")->click();
    ASSERT_TRUE(App().RoutePlanning);
    menuEntry("Neu1")->trigger();
    ASSERT_EQ(Route().RouteState, TRouteState::New);
    QTest::mouseClick(box(), Qt::LeftButton, {}, point(1, 0));
    ASSERT_EQ(Route().RouteState, TRouteState::Drawing);
    // Two moves: a move to where the pointer already is (from an earlier test) sends nothing.
    QTest::mouseMove(box(), point(1, 1));
    QTest::mouseMove(box(), point(1, 2));
    EXPECT_TRUE(map->StatusPanel(1).contains(" nm Dir: 90")) << map->StatusPanel(1).toStdString();
    QTest::mouseClick(box(), Qt::LeftButton, {}, point(1, 2));
    QTest::mouseClick(box(), Qt::LeftButton, {}, point(1, 2) + QPoint(10, 0));  // within 16 pixels
    EXPECT_EQ(Route().WaypointPixels.size(), 2);
    QTest::mouseClick(box(), Qt::LeftButton, {}, point(2, 3));
    QTest::mouseClick(box(), Qt::RightButton, {}, point(3, 4));
  }
  // A route of two points stored directly in the route table.
  void StoreRoute(const QString& name, std::pair<double, double> a, std::pair<double, double> b) {
    StoredRoute stored;
    stored.RouteName = name;
    stored.Count = 2;
    stored.Lat = {a.first, b.first};
    stored.Lon = {a.second, b.second};
    ASSERT_TRUE(module->SaveRoute(stored, false));
  }
  MapFixture fx;
  std::unique_ptr<TMainform> main;
  std::unique_ptr<TFKarte> map;
  std::unique_ptr<TDModulef> module;
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped{&dialogs};
};

TEST_F(RoutePlanningUiTest, DrawMoveAndDepartLater) {
  // Before a route exists only "neu", "Laden" and "GPX Import" are offered.
  button("TBStrecke")->click();
  map->UpdateRouteMenu();
  EXPECT_TRUE(menuEntry("Neu1")->isEnabled());
  EXPECT_TRUE(menuEntry("Laden1")->isEnabled());
  EXPECT_FALSE(menuEntry("Sichern1")->isEnabled());
  EXPECT_FALSE(menuEntry("Export1")->isEnabled());
  button("TBStrecke")->click();
  EXPECT_EQ(map->StatusPanel(1), "Wind [kt]");

  DrawFourWaypoints();
  RouteData& route = Route();
  ASSERT_EQ(route.RouteState, TRouteState::Complete);
  ASSERT_EQ(route.RoutePointCount, 4);
  EXPECT_TRUE(route.HasWeather);
  EXPECT_EQ(RouteData::RouteName(), "StatStat");
  EXPECT_EQ(route.RouteFrom, "Stat5");
  EXPECT_EQ(route.RouteTo, "Stat19");
  EXPECT_NEAR(route.RouteLat[3], 52.3 + 1.4 * 3, 0.02);
  const QStringList before = ArrivalTexts();
  for (const QString& t : before) EXPECT_FALSE(t.isEmpty());
  EXPECT_EQ(Data().CurrentSlot, 1);
  ASSERT_TRUE(map->ATDEdit->isVisible());
  EXPECT_EQ(map->ATDEdit->text(), FormatDateTime("ddd dd/mm hh", fx.base));
  map->UpdateRouteMenu();
  for (QAction* a : map->PopStrecke()->actions()) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  box()->repaint();
  EXPECT_TRUE(map->StatusPanel(2).endsWith("h)")) << map->StatusPanel(2).toStdString();
  EXPECT_EQ(map->StatusPanel(1), "StatStat");

  // The waypoint box of waypoint 2 under the mouse.
  QTest::mouseMove(box(), point(2, 3) + QPoint(2, -1));
  ASSERT_TRUE(map->FlexInf->isVisible());
  EXPECT_TRUE(map->FlexInf->text().startsWith(route.Strecke[2].Text)) << map->FlexInf->text().toStdString();
  EXPECT_TRUE(map->FlexInf->text().contains("Wind: ")) << map->FlexInf->text().toStdString();

  // Move waypoint 2 a column to the west: the route is computed again from the new position.
  QTest::mousePress(box(), Qt::LeftButton, {}, point(2, 3) + QPoint(3, 3));
  ASSERT_EQ(route.RouteState, TRouteState::Moving);
  QTest::mouseMove(box(), point(2, 2));
  QTest::mouseRelease(box(), Qt::LeftButton, {}, point(2, 2));
  ASSERT_EQ(route.RouteState, TRouteState::Complete);
  EXPECT_NEAR(route.RouteLon[2], 4.4, 0.02);
  EXPECT_EQ(route.WaypointStations[2], 12);
  const QStringList moved = ArrivalTexts();
  EXPECT_NE(moved[2], before[2]);
  EXPECT_EQ(moved[0], before[0]);

  // Three hours later with the spinner: the first waypoint shows slot 2, and every arrival moves.
  auto* up = map->Updown->findChild<QToolButton*>("UpdownUp");
  ASSERT_TRUE(up && map->Updown->isVisible());
  for (int i = 0; i < 3; ++i) up->click();
  EXPECT_DOUBLE_EQ(route.DepartureTime, fx.base + 3 / 24.0);
  EXPECT_EQ(Data().CurrentSlot, 2);
  EXPECT_EQ(map->ATDEdit->text(), FormatDateTime("ddd dd/mm hh", fx.base + 3 / 24.0));
  EXPECT_TRUE(map->StatusPanel(3).startsWith("Vhs: ")) << map->StatusPanel(3).toStdString();
  const QStringList later = ArrivalTexts();
  for (int k = 0; k < 4; ++k) EXPECT_NE(later[k], moved[k]) << k;
  EXPECT_TRUE(later[0].startsWith(FormatDateTime("d/mm hh:mm", fx.base + 3 / 24.0)));

  // Zooming out keeps the waypoints and recomputes the route on the new view.
  const auto lat = route.RouteLat;
  map->ZoomOutToFull();
  EXPECT_EQ(route.RouteLat, lat);
  EXPECT_EQ(route.RouteState, TRouteState::Complete);
  EXPECT_EQ(ArrivalTexts(), later);

  // The step buttons move the departure; from the last slot the legs run past the forecast and
  // their waypoints get no weather (grey markers).
  button("Lastbtn")->click();
  EXPECT_EQ(Data().CurrentSlot, 48);
  EXPECT_DOUBLE_EQ(route.DepartureTime, Data().ForecastList[0].Time[48]);
  EXPECT_FALSE(route.Strecke[0].Text.isEmpty());
  for (int k = 1; k < 4; ++k) EXPECT_TRUE(route.Strecke[size_t(k)].Text.isEmpty()) << k;
  const QPoint third = RoutePixels()[3];
  EXPECT_EQ(box()->grab().toImage().pixelColor(third + QPoint(3, 3)), QColor(Qt::gray));

  // A click on the departure puts the controls away.
  ASSERT_TRUE(map->ATDEdit->isVisible());
  QTest::mouseClick(map->ATDEdit, Qt::LeftButton);
  EXPECT_FALSE(map->ATDEdit->isVisible());
  EXPECT_FALSE(map->Updown->isVisible());
}

TEST_F(RoutePlanningUiTest, CtrlClickEndsAndAFarRouteGetsNoWeather) {
  button("TBStrecke")->click();
  menuEntry("Neu1")->trigger();
  QTest::mouseClick(box(), Qt::LeftButton, {}, point(1, 0));
  QTest::mouseClick(box(), Qt::LeftButton, Qt::ControlModifier, point(1, 2));
  EXPECT_EQ(Route().RouteState, TRouteState::Complete);
  EXPECT_EQ(Route().RoutePointCount, 2);
  EXPECT_TRUE(Route().HasWeather);

  // A route over the empty corner of the map: no station along it, no waypoints, no weather.
  menuEntry("Neu1")->trigger();
  const QPoint corner(LonToX(ViewWest()) + 5, LatToY(ViewNorth()) + 5);
  QTest::mouseClick(box(), Qt::LeftButton, {}, corner);
  QTest::mouseClick(box(), Qt::RightButton, {}, corner + QPoint(20, 0));
  EXPECT_EQ(Route().RouteState, TRouteState::Complete);
  EXPECT_EQ(Route().RoutePointCount, 0);
  EXPECT_FALSE(map->ATDEdit->isVisible());
  // Saving it says that it lies outside the data area.
  map->SaveRoute();
  ASSERT_FALSE(dialogs.messages.isEmpty());
  EXPECT_EQ(dialogs.messages.last().text, "Route outside data area!");
}

TEST_F(RoutePlanningUiTest, SaveLoadDeleteAndExport) {
  DrawFourWaypoints();
  dialogs.inputAnswers = {"Start", "End", "Crossing"};
  map->SaveRoute();
  EXPECT_EQ(module->RouteNames(), QStringList{"Crossing"});
  ResetRoute();
  map->ShowRouteList(false);
  ASSERT_TRUE(map->LBStrecke->isVisible());
  ASSERT_EQ(map->LBStrecke->count(), 1);
  map->ChooseStoredRoute("crossing");
  EXPECT_FALSE(map->LBStrecke->isVisible());
  EXPECT_EQ(Route().RoutePointCount, 4);
  EXPECT_EQ(Route().RouteFrom, "Start");
  EXPECT_DOUBLE_EQ(Route().RouteLat[0], StoredCoordinate(Route().RouteLat[0]));
  EXPECT_TRUE(Route().HasWeather);
  EXPECT_DOUBLE_EQ(Route().DepartureTime, Data().FirstForecastTime);

  // Export: the CSV file in the data directory, and the message naming it.
  map->ExportRoute();
  const QString csv = App().DataDir + "crossing.csv";
  EXPECT_TRUE(QFile::exists(csv));
  EXPECT_EQ(dialogs.messages.last().text, "Waypoints saved: " + csv);

  // GPX out and in again: the same waypoints.
  const QString gpx = fx.dir.file("crossing.gpx");
  map->ExportGpx(gpx);
  const auto lat = Route().RouteLat, lon = Route().RouteLon;
  menuEntry("Neu1")->trigger();
  map->ImportGpx(gpx);
  EXPECT_EQ(Route().RoutePointCount, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(Route().RouteLat[size_t(i)], lat[size_t(i)], 1e-6);
    EXPECT_NEAR(Route().RouteLon[size_t(i)], lon[size_t(i)], 1e-6);
  }
  EXPECT_TRUE(Route().HasWeather);

  // Delete, answering No and then Yes.
  map->ShowRouteList(true);
  EXPECT_EQ(Route().RouteState, TRouteState::Delete);
  dialogs.answers = {platform::mbNo};
  map->ChooseStoredRoute("Crossing");
  EXPECT_EQ(module->RouteNames(), QStringList{"Crossing"});
  EXPECT_EQ(dialogs.messages.last().text, "Crossing You want delete?");
  map->ShowRouteList(true);
  dialogs.answers = {platform::mbYes};
  map->ChooseStoredRoute("Crossing");
  EXPECT_EQ(module->RouteNames(), QStringList());
  EXPECT_EQ(Route().RouteState, TRouteState::Complete);
}

TEST_F(RoutePlanningUiTest, ThePlannedRouteSpeaksTheNewLanguageAtOnce) {
  // The arrival times carry month names: after a change of language the box, the sheet and a
  // GPX file written then must not keep those of the old one.
  DrawFourWaypoints();
  const QString english = FormatDateTime("mmm", Data().FirstForecastTime, false);
  const QString german = FormatDateTime("mmm", Data().FirstForecastTime, true);
  ASSERT_NE(english, german);
  EXPECT_TRUE(ArrivalTexts().join('|').contains('/' + english)) << ArrivalTexts().join('|').toStdString();
  SetActiveLanguage(Language::German);
  const QString texts = ArrivalTexts().join('|');
  EXPECT_TRUE(texts.contains('/' + german)) << texts.toStdString();
  EXPECT_FALSE(texts.contains('/' + english)) << texts.toStdString();
  const QString gpx = fx.dir.file("language.gpx");
  map->ExportGpx(gpx);
  QFile f(gpx);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_FALSE(QString::fromUtf8(f.readAll()).contains('/' + english));
  SetActiveLanguage(Language::English);
}

TEST_F(RoutePlanningUiTest, GpxImportKeepsTwelvePointsAndRefusesOtherFiles) {
  DrawFourWaypoints();
  const auto lat = Route().RouteLat;
  // Not a GPX file: a clear message, and the route stays as it was.
  const QString text = fx.dir.file("route.txt");
  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("53.7,0.4\n55.1,8.4\n");
  f.close();
  map->ImportGpx(text);
  EXPECT_EQ(dialogs.messages.last().text, "The file is no GPX route: " + text);
  EXPECT_EQ(Route().RouteLat, lat);
  EXPECT_EQ(Route().RoutePointCount, 4);
  map->ImportGpx(fx.dir.file("missing.gpx"));
  EXPECT_EQ(Route().RoutePointCount, 4);

  GpxRoute many;
  many.Name = "Zigzag";
  for (int i = 0; i < 14; ++i) many.Points << GpxPoint{53.0 + 0.3 * i, 1.0 + 0.5 * (i % 2), {}, {}};
  const QString path = fx.dir.file("zigzag.gpx");
  ASSERT_TRUE(SaveGpxRoute(path, many));
  map->ImportGpx(path);
  EXPECT_EQ(Route().RoutePointCount, 12);
  EXPECT_DOUBLE_EQ(Route().RouteLat[11], 53.0 + 0.3 * 11);
  EXPECT_EQ(RouteData::RouteName(), "Zigzag");
  EXPECT_EQ(dialogs.messages.last().text, "The route has more than 12 points; the first 12 were taken: " + path);

  // Across the date line the legs pass the map's stations on the picture, yet no waypoint is
  // near one: outside the data area.
  GpxRoute far;
  far.Name = "Dateline";
  far.Points << GpxPoint{54.0, 179.0, {}, {}} << GpxPoint{54.5, -179.0, {}, {}};
  const QString farPath = fx.dir.file("dateline.gpx");
  ASSERT_TRUE(SaveGpxRoute(farPath, far));
  dialogs.messages.clear();
  map->ImportGpx(farPath);
  EXPECT_FALSE(Plots().Selection.empty());
  EXPECT_EQ(dialogs.texts(), QStringList{"Route outside data area!"});
}

TEST_F(RoutePlanningUiTest, StartedWithParametersPlanningSelectsStations) {
  App().StartedWithParameters = true;
  const QString file = SelectionFileName();
  ASSERT_TRUE(file.endsWith("aktselect.txt"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Stat3\r\nStat7\r\nNowhere\r\n");
  f.close();

  button("TBStrecke")->click();
  ASSERT_TRUE(Plots().SelectionMode);
  EXPECT_TRUE(map->LbStation->isVisible());
  ASSERT_EQ(map->LbStation->count(), 2);
  EXPECT_EQ(map->LbStation->item(1)->text(), "Stat7");
  EXPECT_TRUE(button("Bildbutton")->isEnabled());
  EXPECT_EQ(Route().WaypointStations[0], 3);
  EXPECT_EQ(Route().WaypointStations[1], 7);
  // The selected stations carry red triangles.
  const TobsRecord& r = Data().ForecastList[7];
  const QImage picture = box()->grab().toImage();
  const QColor edge = picture.pixelColor(LonToX(r.Lon), LatToY(r.Lat) + 2);
  EXPECT_EQ(edge, QColor(PlotColor(pcRed))) << edge.name().toStdString();

  // A right click on a station adds it (no route menu in this mode); planning off saves the list.
  QTest::mouseClick(box(), Qt::RightButton, {}, point(2, 2) + QPoint(1, 1));
  EXPECT_FALSE(map->PopStrecke()->isVisible());
  ASSERT_EQ(map->LbStation->count(), 3);
  EXPECT_EQ(map->LbStation->item(2)->text(), "Stat12");
  button("TBStrecke")->click();
  EXPECT_FALSE(Plots().SelectionMode);
  EXPECT_TRUE(Plots().Selection.empty());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("Stat3\r\nStat7\r\nStat12\r\n"));
}

TEST_F(RoutePlanningUiTest, TipMenuByEditionAndTheStoredRouteOfTheFerryEditions) {
  // The tip in both languages.
  button("TBStrecke")->click();
  ASSERT_TRUE(button("TipButton")->isEnabled());
  button("TipButton")->click();
  ASSERT_TRUE(map->Memo2->isVisible());
  EXPECT_TRUE(map->Memo2->toPlainText().startsWith("Start: Left mousebutton.")) << map->Memo2->toPlainText().toStdString();
  EXPECT_EQ(map->Memo2->toPlainText().split('\n').size(), 3);
  button("TipButton")->click();
  SetActiveLanguage(Language::German);
  button("TipButton")->click();
  const QStringList german = map->Memo2->toPlainText().split('\n');
  ASSERT_EQ(german.size(), 4);
  EXPECT_EQ(german[1], "12Pkt");
  EXPECT_EQ(german[3], QString::fromUtf8("Rechte Maustaste öffnet  Menü."));

  // Delmar never offers the station list, the export or the route weather view.
  button("TBStrecke")->click();  // planning off; the drawing starts it again
  DrawFourWaypoints();
  App().Edition = TEdition::Delmar;
  map->UpdateRouteMenu();
  EXPECT_TRUE(menuEntry("Sichern1")->isEnabled());
  for (const char* name : {"Stationen1", "Export1", "Enroute1"}) EXPECT_FALSE(menuEntry(name)->isEnabled()) << name;

  // Parvol shows its stored route over the map outside planning, loaded when the map opens.
  button("TBStrecke")->click();
  ASSERT_FALSE(App().RoutePlanning);
  App().Edition = TEdition::Parvol;
  StoreRoute("Ferry", {53.7, 0.4}, {55.1, 4.4});
  ResetRoute();
  Config().Strecke = "ferry";
  map->ShowMap();
  ASSERT_EQ(Route().RoutePointCount, 2);
  const QPoint a = point(1, 0), b(LonToX(4.4), LatToY(55.1));
  const QImage picture = box()->grab().toImage();
  EXPECT_EQ(picture.pixelColor((a + b) / 2), QColor(PlotColor(pcRed)));
}

}  // namespace

namespace {

TEST_F(RoutePlanningUiTest, NewRouteKeepsTheMenuAndLoadIsAChooser) {
  DrawFourWaypoints();
  dialogs.inputAnswers = {"Start", "End", "Crossing"};
  map->SaveRoute();
  StoreRoute("Other", {55.1, 4.4}, {56.5, 6.4});
  box()->repaint();
  ASSERT_EQ(map->StatusPanel(1), "Crossing");

  // "neu": the old name and totals leave the status bar; until the first point the right
  // button still opens the menu, and closing the menu plants nothing.
  menuEntry("Neu1")->trigger();
  EXPECT_EQ(map->StatusPanel(1), "");
  EXPECT_FALSE(map->StatusPanel(2).contains(" nm")) << map->StatusPanel(2).toStdString();
  EXPECT_TRUE(RouteData::RouteName().isEmpty());
  QTest::mouseClick(box(), Qt::RightButton, {}, point(2, 2));
  ASSERT_TRUE(map->PopStrecke()->isVisible());
  EXPECT_TRUE(menuEntry("Laden1")->isEnabled());
  EXPECT_FALSE(menuEntry("Sichern1")->isEnabled());
  // A left click beside the menu closes it and sets no point.
  QTest::mouseClick(map->windowHandle(), Qt::LeftButton, {}, box()->mapTo(map.get(), point(0, 0)));
  EXPECT_FALSE(map->PopStrecke()->isVisible());
  EXPECT_EQ(Route().RouteState, TRouteState::New);
  EXPECT_TRUE(Route().WaypointPixels.isEmpty());

  // "Laden": a chooser with a title and OK/Cancel. Cancel loads nothing.
  auto* buttons = map->RouteChooser->findChild<QDialogButtonBox*>();
  ASSERT_TRUE(buttons);
  map->ShowRouteList(false);
  ASSERT_TRUE(map->RouteChooser->isVisible());
  EXPECT_EQ(map->RouteChooser->windowTitle(), "Load route");
  ASSERT_EQ(map->LBStrecke->count(), 2);
  buttons->button(QDialogButtonBox::Cancel)->click();
  EXPECT_FALSE(map->RouteChooser->isVisible());
  EXPECT_EQ(Route().RoutePointCount, 0);
  // A single click on a route and OK load it.
  map->ShowRouteList(false);
  QListWidgetItem* second = map->LBStrecke->item(1);
  QTest::mouseClick(map->LBStrecke->viewport(), Qt::LeftButton, {},
                    map->LBStrecke->visualItemRect(second).center());
  buttons->button(QDialogButtonBox::Ok)->click();
  EXPECT_FALSE(map->RouteChooser->isVisible());
  EXPECT_EQ(RouteData::RouteName(), "Other");
  EXPECT_EQ(Route().RoutePointCount, 2);
  // Enter takes the route chosen.
  map->ShowRouteList(false);
  map->LBStrecke->setCurrentRow(0);
  QTest::keyClick(map->LBStrecke, Qt::Key_Return);
  EXPECT_FALSE(map->RouteChooser->isVisible());
  EXPECT_EQ(RouteData::RouteName(), "Crossing");
  EXPECT_EQ(Route().RoutePointCount, 4);
  // Deleting: its own title; Cancel deletes nothing and leaves the route as it was.
  map->ShowRouteList(true);
  EXPECT_EQ(map->RouteChooser->windowTitle(), "Delete route");
  buttons->button(QDialogButtonBox::Cancel)->click();
  EXPECT_EQ(module->RouteNames(), (QStringList{"Crossing", "Other"}));
  EXPECT_EQ(Route().RouteState, TRouteState::Complete);
}

TEST_F(RoutePlanningUiTest, WaypointBoxAndStationHintGoWhenNothingIsUnderThePointer) {
  DrawFourWaypoints();
  const QPoint empty = (point(1, 0) + point(2, 0)) / 2 + QPoint(-40, 0);  // west of the route, no station
  // The box of the first waypoint; the departure moved an hour with the spinner; the pointer away.
  QTest::mouseMove(box(), point(1, 0) + QPoint(1, 1));
  ASSERT_TRUE(map->FlexInf->isVisible());
  map->Updown->findChild<QToolButton*>("UpdownUp")->click();
  QTest::mouseMove(box(), empty);
  EXPECT_FALSE(map->FlexInf->isVisible());
  // Leaving the map takes both the box and the name under the pointer away.
  QTest::mouseMove(box(), point(2, 3) + QPoint(1, 1));
  ASSERT_TRUE(map->FlexInf->isVisible());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(box(), &leave);
  EXPECT_FALSE(map->FlexInf->isVisible());
  QTest::mouseMove(box(), point(0, 2));  // a station off the route
  ASSERT_TRUE(map->LBHint->isVisible());
  QCoreApplication::sendEvent(box(), &leave);
  EXPECT_FALSE(map->LBHint->isVisible());
  // Nor does the name stay over the closing and opening of the map.
  QTest::mouseMove(box(), point(0, 2) + QPoint(1, 0));
  ASSERT_TRUE(map->LBHint->isVisible());
  map->close();
  main->OpenMap(11);
  QCoreApplication::processEvents();
  EXPECT_FALSE(map->LBHint->isVisible());
  // While a leg is drawn the name under the pointer goes as well.
  QTest::mouseMove(box(), point(0, 2));
  ASSERT_TRUE(map->LBHint->isVisible());
  button("TBStrecke")->click();
  menuEntry("Neu1")->trigger();
  QTest::mouseClick(box(), Qt::LeftButton, {}, point(1, 0));
  QTest::mouseMove(box(), point(0, 2) + QPoint(1, 1));
  EXPECT_FALSE(map->LBHint->isVisible());
}

TEST_F(RoutePlanningUiTest, MovingAWaypointLeavesTheOthersExactlyWhereTheyAre) {
  GpxRoute gpx;
  gpx.Name = "Row";
  for (const auto& [lat, lon] : {std::pair{53.7, 0.4}, {53.7, 4.4}, {53.7, 6.4}, {55.1, 8.4}})
    gpx.Points << GpxPoint{lat, lon, {}, {}};
  const QString path = fx.dir.file("row.gpx");
  ASSERT_TRUE(SaveGpxRoute(path, gpx));
  map->ImportGpx(path);
  ASSERT_EQ(Route().RoutePointCount, 4);
  const QPoint from = RoutePixels()[2];
  QTest::mousePress(box(), Qt::LeftButton, {}, from);
  ASSERT_EQ(Route().RouteState, TRouteState::Moving);
  QTest::mouseMove(box(), point(2, 3));
  QTest::mouseRelease(box(), Qt::LeftButton, {}, point(2, 3));
  EXPECT_NEAR(Route().RouteLat[2], 52.3 + 1.4 * 2, 0.02);
  for (int k : {0, 1, 3}) {
    EXPECT_EQ(Route().RouteLat[size_t(k)], gpx.Points[k].Lat) << k;
    EXPECT_EQ(Route().RouteLon[size_t(k)], gpx.Points[k].Lon) << k;
  }
}

TEST_F(RoutePlanningUiTest, PlanningFromTheMainMenuShowsTheStationMarkersAsTheButtonDoes) {
  const TobsRecord& r = Data().ForecastList[12];
  const QPoint station(LonToX(r.Lon), LatToY(r.Lat) + 2);  // the bottom edge of its triangle
  for (const char* way : {"button", "menu"}) {
    SCOPED_TRACE(way);
    map->close();
    if (QString(way) == "button") {
      main->OpenMap(11);
      button("TBStrecke")->click();
    } else {
      main->OpenMap(12);
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(App().RoutePlanning);
    EXPECT_EQ(Plots().Code, "S");
    EXPECT_EQ(map->StatusPanel(1), "Stationname");
    EXPECT_EQ(box()->grab().toImage().pixelColor(station), QColor(PlotColor(pcBlue)));
    // The data choice does nothing while planning, and shows it.
    EXPECT_FALSE(button("TBAktVhs")->isEnabled());
  }
}

TEST_F(RoutePlanningUiTest, DelmarShowsTheLastLegOfAFinishedRoute) {
  App().Edition = TEdition::Delmar;
  DrawFourWaypoints();
  const RouteData& route = Route();
  ASSERT_EQ(route.RouteState, TRouteState::Complete);
  ASSERT_EQ(route.RoutePointCount, 4);
  EXPECT_FALSE(route.HasWeather);
  double total = 0;
  for (int k = 1; k < 4; ++k)
    total += PlaneDistanceCourse(route.RouteLat[size_t(k - 1)], route.RouteLon[size_t(k - 1)],
                                 route.RouteLat[size_t(k)], route.RouteLon[size_t(k)])
                 .DistanceKm * kKmToNm;
  const QImage picture = box()->grab().toImage();
  EXPECT_EQ(map->StatusPanel(2), QString::number(Nearest(total)) + " nm (4)");
  const QVector<QPoint> px = RoutePixels();
  EXPECT_EQ(picture.pixelColor(px[3] + QPoint(3, 3)), QColor(0x00, 0xFF, 0x00));  // the lime end marker
  // The last leg's length written along it in red.
  int red = 0;
  const QPoint mid = (px[2] + px[3]) / 2;
  for (int y = mid.y() - 25; y <= mid.y() + 25; ++y)
    for (int x = mid.x() - 25; x <= mid.x() + 25; ++x)
      red += picture.valid(x, y) && picture.pixelColor(x, y) == QColor(PlotColor(pcRed));
  EXPECT_GT(red, 10);
  EXPECT_FALSE(map->ATDEdit->isVisible());
}

TEST_F(RoutePlanningUiTest, TheDepartureBoxKeepsClearOfTheFirstLegsLabel) {
  // Parvol has no spinner; the box stood right of the first waypoint, over a leg to the east.
  for (TEdition e : {TEdition::Parvol, TEdition::Osmara}) {
    App().Edition = e;
    if (!App().RoutePlanning) button("TBStrecke")->click();
    menuEntry("Neu1")->trigger();
    QTest::mouseClick(box(), Qt::LeftButton, {}, point(2, 1));
    QTest::mouseClick(box(), Qt::LeftButton, {}, point(2, 3));
    QTest::mouseClick(box(), Qt::RightButton, {}, point(3, 4));
    ASSERT_TRUE(map->ATDEdit->isVisible());
    const QRect taken = map->ATDEdit->geometry().united(map->Updown->isVisible() ? map->Updown->geometry() : QRect());
    const QPoint a = point(2, 1), b = point(2, 3);
    for (int i = 1; i < 10; ++i)
      for (int across = -12; across <= 12; across += 4) {
        const QPoint p = a + (b - a) * i / 10 + QPoint(0, across);
        EXPECT_FALSE(taken.contains(p)) << int(e) << ": " << p.x() << "," << p.y();
      }
    EXPECT_TRUE(box()->rect().contains(taken));
  }
}

}  // namespace
