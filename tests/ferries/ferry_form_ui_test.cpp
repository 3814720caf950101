// The ferry form of Delmar on a small program directory, and the map's "Enroute" in the other
// editions: the route sheet's preview and the waypoint box against the warning limits.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPdfDocument>
#include <QPrinter>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/startup.h"
#include "base/app_state.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_projection.h"
#include "chart/map_window.h"
#include "chart/route_planning.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "data/data_state.h"
#include "ferries/departure_planner_widget.h"
#include "ferries/ferry_form.h"
#include "ferries/route_db.h"
#include "platform/dialogs.h"
#include "platform/print_bitmap_ui.h"
#include "support/map_fixture.h"
#include "views/preview_window.h"

namespace {

// The fixture puts the map fixture's forecast under a Delmar name and starts the program as
// delmar. It stores two routes and one ship with today's and tomorrow's departures, then opens the
// main form, the map and the ferry form in that order.
class FerryFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Delmar forecast of the fixture's run (no login name: ".f").
    ASSERT_TRUE(QFile::copy(fx.dir.file("Daten/" + fx.forecastFile),
                            fx.dir.file("Daten/" + FormatDateTime("yymmddhh", fx.base) + ".f")));
    // Startup comes after the copy, so the Delmar-named forecast already lies in Daten when the
    // program starts as delmar.
    ASSERT_TRUE(RunStartSteps(fx.dir.file("delmar"), {}));
    // The map, plot, route and time state are reset, so nothing left by an earlier test shapes the
    // form.
    ResetMapView();
    ResetPlotState();
    ResetRoute();
    ResetTimeState();
    SetActiveLanguage(Language::English);
    // The configured route is "Row", the route saved next and the one the ship sails.
    Config().Strecke = "Row";
    module = std::make_unique<TDModulef>(fx.dir.path(), TDModulef::TAccess::CreateMissing);
    // The two lists pair up point by point, four entries each as the count says.
    StoredRoute route{"Row", "Westport", "Eastport", 4, {53.7, 53.7, 53.7, 55.1}, {0.4, 4.4, 6.4, 8.4}};
    ASSERT_TRUE(module->SaveRoute(route, false));
    // No ship sails "Spare", so TablesBehindTheWriteProtection can delete it while "Row" must
    // stay.
    StoredRoute spare{"Spare", "A", "B", 2, {53.7, 55.1}, {0.4, 0.4}};
    ASSERT_TRUE(module->SaveRoute(spare, false));
    TDbTable& ships = *module->TblShip;
    ASSERT_TRUE(ships.Open());
    ASSERT_TRUE(ships.Append());
    ships.SetText("Name", "Nordlicht");
    ships.SetText("RouteName", "Row");
    // The ship's speed of 12 is what VoyageNotesAndThePlanner expects as the voyage's mean speed.
    ships.SetInteger("Speed", 12);
    ships.SetReal("Waves_h", 1.0);
    ships.SetReal("Wind_ff", 5);
    // Today's departures in both directions: 00:01 (passed) and 23:59, and 23:58 back.
    const int today = WeekdayOf(NowLocal());
    // Columns 1 and 2 are shown for the forward direction and column 7 for the reverse one, as the
    // visibility checks of the first test show.
    ships.SetText(TimetableField(today, 1), "00:01");
    ships.SetText(TimetableField(today, 2), "23:59");
    ships.SetText(TimetableField(today, 7), "23:58");
    ships.SetText(TimetableField(today % 7 + 1, 1), "06:30");
    ASSERT_TRUE(ships.Post()) << ships.LastError().toStdString();
    main = std::make_unique<TMainform>();
    map = std::make_unique<TFKarte>();
    main->OpenMap(11);  // forecasts: the map view the form's route stations are collected in
    // Pending events are processed before ForecastMode is checked and the form is built on top of
    // the map.
    QCoreApplication::processEvents();
    ASSERT_TRUE(App().ForecastMode);
    form = std::make_unique<TFerries>(main.get());
    form->show();  // activation
    QCoreApplication::processEvents();
  }
  // The form is destroyed first and the module last, the reverse of the order in which SetUp
  // creates them.
  void TearDown() override {
    form.reset();
    map.reset();
    main.reset();
    module.reset();
  }
  // This builds the "dd/mm hh:nn" text that the departure box shows for a given time today.
  QString Today(const char* time) { return FormatDateTime("dd/mm", NowLocal()) + " " + time; }

  MapFixture fx;
  platform::RecordingDialogs dialogs;
  // The scope holds the address of dialogs, so dialogs must be declared before it; members are
  // destroyed in reverse order, so the scope ends first.
  platform::ScopedDialogs scoped{&dialogs};
  // Holding these in unique_ptr lets TearDown choose the order in which they are destroyed.
  std::unique_ptr<TDModulef> module;
  std::unique_ptr<TMainform> main;
  std::unique_ptr<TFKarte> map;
  std::unique_ptr<TFerries> form;
};

TEST_F(FerryFormTest, ActivationChoosesTheShipItsRouteAndTheNextDeparture) {
  ASSERT_EQ(form->ShipItems->count(), 1);
  EXPECT_EQ(form->ShipItems->item(0)->text(), "Nordlicht");
  EXPECT_EQ(form->ShipItems->item(0)->data(Qt::ToolTipRole).toString(), "Nordlicht in Row");
  EXPECT_EQ(form->CurrentShip, "Nordlicht");
  EXPECT_EQ(form->ALabel->text(), "Westport");
  EXPECT_EQ(form->BLabel->text(), "Eastport");
  EXPECT_TRUE(form->ForwardDirection);
  EXPECT_FALSE(Plots().Selection.empty()) << "the stations along the ship's route";
  // Near midnight the next departure could be tomorrow's 06:30, so this check runs only before
  // 23:58.
  if (QTime::currentTime() < QTime(23, 58)) EXPECT_EQ(form->EAbfahrt->text(), Today("23:59"));
  EXPECT_TRUE(form->Panel1->isVisible());
  EXPECT_TRUE(form->Previewbtn->isEnabled());
  const int today = form->Weekday;
  // DBF is indexed by weekday and then by timetable column. Forward column 2 is visible, while
  // column 8 of the other direction lies hidden beneath it.
  EXPECT_TRUE(form->DBF[today][2]->isVisible());
  EXPECT_FALSE(form->DBF[today][8]->isVisible()) << "the other direction's cells lie hidden under them";
  EXPECT_TRUE(form->LDow[today]->styleSheet().contains("red"));

  // Swapping the direction shows the other cells and their next departure; twice returns.
  form->DirectionClick();
  EXPECT_FALSE(form->ForwardDirection);
  EXPECT_EQ(form->ALabel->text(), "Eastport");
  EXPECT_TRUE(form->DBF[today][7]->isVisible());
  if (QTime::currentTime() < QTime(23, 58)) EXPECT_EQ(form->EAbfahrt->text(), Today("23:58"));
  form->DirectionClick();
  EXPECT_TRUE(form->ForwardDirection);
  EXPECT_EQ(form->ALabel->text(), "Westport");
  EXPECT_TRUE(form->DBF[today][1]->isVisible());

  // A cell of tomorrow gives tomorrow's date.
  form->CellClick(today % 7 + 1, 1);
  // NowLocal() + 1 is one day later, because TDateTime counts in days.
  EXPECT_EQ(form->EAbfahrt->text(), FormatDateTime("dd/mm", NowLocal() + 1) + " 06:30");

  // ArrivalClick toggles arrival mode; the second click hides the arrival box again.
  form->ArrivalClick();
  EXPECT_TRUE(form->ArrivalMode);
  EXPECT_TRUE(form->EAnkunft->isVisible());
  form->ArrivalClick();
  EXPECT_FALSE(form->EAnkunft->isVisible());
}

TEST_F(FerryFormTest, VoyageNotesAndThePlanner) {
  // Three hours after the first forecast, on the local clock.
  const TDateTime departure = fx.base - UtcBiasAt(fx.base) + 3.0 / 24;
  form->EAbfahrt->setText(FormatDateTime("dd/mm hh:nn", departure));
  const std::optional<Voyage> v = form->ComputeCurrentVoyage();
  ASSERT_TRUE(v);
  ASSERT_EQ(v->Rows.size(), 2u);
  EXPECT_NEAR(v->MeanSpeed, 12, 1e-9);
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();

  form->NoteClick(0);
  EXPECT_TRUE(form->Panel2->isVisible());
  EXPECT_TRUE(form->memo1->toPlainText().contains("\nRisk of gusts up to ")) << form->memo1->toPlainText().toStdString();
  form->NoteClick(2);  // no "navtex.txt" in the fixture
  EXPECT_EQ(form->memo1->toPlainText(), "no information available");

  // "45/13 25:00" has an impossible day, month and hour, so no voyage results and the STR17
  // message is shown exactly once.
  form->EAbfahrt->setText("45/13 25:00");
  EXPECT_FALSE(form->ComputeCurrentVoyage());
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.texts().last(), GetUserString("TFerries", "STR17"));

  form->ShowPanel(5);
  form->PlanFrom->setText(FormatDateTime("dd/mm hh:nn", departure));
  // The plan runs from departure to half a day later, every 6 hours: 0, 6 and 12 hours, so there
  // are three rows and row 1 lies at departure + 0.25.
  form->PlanTo->setText(FormatDateTime("dd/mm hh:nn", departure + 0.5));
  form->PlanEvery->setText("6");
  form->CompareClick();
  EXPECT_EQ(form->PlanTable->rowCount(), 3);
  EXPECT_EQ(form->PlanTable->item(1, 0)->text(), FormatDateTime("dd/mm hh:nn", departure + 0.25));
  EXPECT_FALSE(form->PlanTable->item(0, 6)->text().isEmpty()) << "the warnings of each departure";
}

TEST_F(FerryFormTest, NoticesPrintOnTheirOwnPages) {
  // More notices than one portrait page holds (about 50 lines of 5 mm).
  QFile file(App().DataDir + "navtex.txt");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file gets 80 numbered lines with CRLF endings, written as Latin-1.
  for (int i = 1; i <= 80; ++i) file.write(QString("NOTICE %1 GERMAN BIGHT BUOY ADRIFT\r\n").arg(i, 2, 10, QChar('0')).toLatin1());
  file.close();
  // Activation runs again after the file exists and before the notices panel is opened.
  form->Activate();
  form->NoteClick(2);
  ASSERT_TRUE(form->Panel2->isVisible());
  ASSERT_TRUE(form->memo1->toPlainText().startsWith("NOTICE 01")) << form->memo1->toPlainText().left(80).toStdString();

  const QString pdf = fx.dir.file("notices.pdf");
  // The printer is sent to a PDF file, so the pages can be counted and their text read back.
  platform::ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
  platform::ProgramPrinter().setOutputFileName(pdf);
  form->PrintClick();
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join('|').toStdString();
  EXPECT_TRUE(form->isVisible()) << "printing the notices leaves the form open";
  QPdfDocument doc;
  ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
  // 80 lines at about 50 per page must make exactly two portrait pages.
  ASSERT_EQ(doc.pageCount(), 2);
  EXPECT_GT(doc.pagePointSize(0).height(), doc.pagePointSize(0).width()) << "portrait";
  const QString first = doc.getAllText(0).text(), second = doc.getAllText(1).text();
  EXPECT_TRUE(first.contains("Marvek Nautabt Delmar / NavText")) << first.left(200).toStdString();
  EXPECT_TRUE(second.contains("Marvek Nautabt Delmar / Navtext")) << second.left(200).toStdString();
  // contains is case-sensitive, so this tells the second page's "Navtext" header apart from the
  // first page's "NavText".
  EXPECT_FALSE(second.contains("NavText"));
  // Every notice once, in order, across the pages.
  const QString all = first + "\n" + second;
  // at starts at -1 so the first notice may sit at index 0. Each notice must come after the one
  // before and appear exactly once, so none is lost or repeated at the page break.
  int at = -1;
  for (int i = 1; i <= 80; ++i) {
    const QString line = QString("NOTICE %1 GERMAN BIGHT BUOY ADRIFT").arg(i, 2, 10, QChar('0'));
    const int next = all.indexOf(line);
    EXPECT_GT(next, at) << line.toStdString();
    EXPECT_EQ(all.count(line), 1) << line.toStdString();
    at = next;
  }
  EXPECT_TRUE(first.contains("NOTICE 01") && second.contains("NOTICE 80"));
}

// The hook runs while the route sheet is open and records both buttons' states then; after
// EnrouteClick returns, both must be enabled again.
TEST_F(FerryFormTest, MapsReturnAndPrintWaitWhileTheFormIsOpen) {
  QToolButton* back = map->ToolBar1->findChild<QToolButton*>("Returnbutton");
  QToolButton* print = map->ToolBar1->findChild<QToolButton*>("DruckButton");
  ASSERT_TRUE(back && print);
  bool backWhileOpen = true, printWhileOpen = true;
  TFKarte::SetEnrouteHook([&](QWidget*) {
    backWhileOpen = back->isEnabled();
    printWhileOpen = print->isEnabled();
  });
  map->EnrouteClick();
  EXPECT_FALSE(backWhileOpen);
  EXPECT_FALSE(printWhileOpen);
  EXPECT_TRUE(back->isEnabled());
  EXPECT_TRUE(print->isEnabled());
}

TEST_F(FerryFormTest, TablesBehindTheWriteProtection) {
  // EditClick(1) opens the ships panel with the fixture's ship, and FahrplanClick must then show
  // message STR21 once.
  form->EditClick(1);  // ships
  EXPECT_TRUE(form->panel3->isVisible());
  EXPECT_EQ(form->DBEdit29->text(), "Nordlicht");
  form->FahrplanClick();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.texts().last(), GetUserString("TFerries", "STR21"));

  form->EditClick(0);  // routes
  EXPECT_TRUE(form->panel4->isVisible());
  EXPECT_EQ(form->DBEdit6->text(), "Row");
  form->CBWrite->setChecked(false);
  // Unchecking CBWrite and calling its handler lifts the write protection; ButtonState then
  // reports 1.
  form->CBWriteClick();
  EXPECT_EQ(form->ButtonState(), 1);
  // A route a ship sails stays.
  dialogs.answers = {platform::mbYes, platform::mbOK};
  form->DeleteClick();
  EXPECT_EQ(dialogs.texts().last(), GetUserString("TFerries", "STR19"));
  EXPECT_EQ(module->RouteNames()->size(), 2);
  EXPECT_TRUE(form->CBWrite->isChecked());
  // One no ship sails goes, and the route box is filled again.
  form->CBWrite->setChecked(false);
  form->CBWriteClick();
  // MoveRecord(3) reaches the "Spare" record, as the check of DBEdit6 shows.
  form->MoveRecord(3);
  EXPECT_EQ(form->DBEdit6->text(), "Spare");
  dialogs.answers = {platform::mbYes};
  form->DeleteClick();
  EXPECT_EQ(*module->RouteNames(), QStringList{"Row"});
  // After the deletion the route combo box is refilled and holds only "Row".
  EXPECT_EQ(form->StreckeCB->count(), 1);
  EXPECT_TRUE(form->CBWrite->isChecked());
}

// ---------------------------------------------------------------- other editions

class EnrouteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
    ResetMapView();
    ResetPlotState();
    ResetRoute();
    ResetTimeState();
    // Clearing Strecke leaves no stored route configured, so Enroute shows nothing until DrawRoute
    // plans one.
    Config().Strecke.clear();
    SetActiveLanguage(Language::English);
    main = std::make_unique<TMainform>();
    map = std::make_unique<TFKarte>();
    main->OpenMap(11);
    QCoreApplication::processEvents();
  }
  // This finds an action of the map's route popup menu by object name and returns nullptr if there
  // is none; callers use the result without checking it.
  QAction* entry(const char* name) {
    for (QAction* a : map->PopStrecke()->actions())
      if (a->objectName() == name) return a;
    return nullptr;
  }
  // point(i, j) is the screen point of latitude 52.3 + 1.4·i and longitude 0.4 + 2·j; for example,
  // point(1, 4) is 53.7 N, 8.4 E.
  QPoint point(int i, int j) { return QPoint(LonToX(0.4 + 2 * j), LatToY(52.3 + 1.4 * i)); }
  // "Neu1" starts a new route, the two left clicks at 53.7 N, 0.4 E and 4.4 E add points, and the
  // right click at 8.4 E ends a three-point route.
  void DrawRoute() {
    map->ToolBar1->findChild<QToolButton*>("TBStrecke")->click();
    entry("Neu1")->trigger();
    QTest::mouseClick(map->PaintBox(), Qt::LeftButton, {}, point(1, 0));
    QTest::mouseClick(map->PaintBox(), Qt::LeftButton, {}, point(1, 2));
    QTest::mouseClick(map->PaintBox(), Qt::RightButton, {}, point(1, 4));
    ASSERT_EQ(Route().RouteState, TRouteState::Complete);
  }
  MapFixture fx;
  std::unique_ptr<TMainform> main;
  std::unique_ptr<TFKarte> map;
};

TEST_F(EnrouteTest, OpensTheRouteSheetOfThePlannedRoute) {
  int opened = 0;
  TFKarte::SetEnrouteHook([&](QWidget*) { ++opened; });
  entry("Enroute1")->trigger();
  EXPECT_EQ(opened, 0) << "no route planned: nothing to show";
  DrawRoute();
  entry("Enroute1")->trigger();
  EXPECT_EQ(opened, 1);

  const Voyage v = CurrentRouteSheetVoyage();
  ASSERT_EQ(v.Status, VoyageStatus::Ok);
  EXPECT_EQ(v.Rows.size(), 3u) << "every point of the route";
  EXPECT_TRUE(v.Utc);
  std::unique_ptr<Tpreview> preview = MakeRouteSheetPreview(main.get());
  ASSERT_TRUE(preview);
  preview->show();
  QCoreApplication::processEvents();
  const QImage page = preview->PageArea()->grab().toImage();
  // Sampling every second row and column looks at a quarter of the page, so more than 500 dark
  // samples means a sheet was drawn on it.
  int dark = 0;
  for (int y = 0; y < page.height(); y += 2)
    for (int x = 0; x < page.width(); x += 2) dark += qGray(page.pixel(x, y)) < 128;
  EXPECT_GT(dark, 500) << "the sheet is drawn on the preview's page";
}

TEST_F(EnrouteTest, ComparesDeparturesBesideTheRouteSheet) {
  DrawRoute();
  Config().Limitff = 25;
  Config().Limitsea = 2;
  std::unique_ptr<Tpreview> preview = MakeRouteSheetPreview(main.get());
  ASSERT_TRUE(preview);
  preview->show();
  QToolButton* compare = preview->ToolBar1->findChild<QToolButton*>("Comparebtn");
  ASSERT_TRUE(compare);
  EXPECT_EQ(compare->text().replace('\n', ' '), GetUserString("TFAbfahrten", "STR1"));
  int shownRows = -1;
  // The zero timer fires inside the modal planner's event loop; it reads the row count and accepts
  // the dialog, so compare->click() can return.
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<TFAbfahrten*>(QApplication::activeModalWidget())) {
      shownRows = d->Planner->PlanTable->rowCount();
      d->accept();
    }
  });
  compare->click();
  EXPECT_GT(shownRows, 10) << "the button opens the planner over the forecast";

  // From now (the next full hour) to the last forecast time, every 3 hours, in UTC.
  const DataState& data = Data();
  // The last forecast time is the first plus (SlotCount − 1) steps; for example, 48 slots of 3
  // hours give the first time plus 141/24 days.
  const TDateTime last = data.FirstForecastTime + (data.SlotCount - 1) * data.TimeStepHours / 24.0;
  const PlannerRange range = DefaultPlannerRange(NowUtc(), data.FirstForecastTime, data.TimeStepHours, data.SlotCount);
  EXPECT_GE(range.From, NowUtc() - 1e-6);
  EXPECT_LT(range.From, NowUtc() + 1.0 / 24);
  EXPECT_DOUBLE_EQ(range.To, last);
  // A clock two days before the first forecast time makes From fall back to the first forecast
  // time.
  EXPECT_DOUBLE_EQ(DefaultPlannerRange(data.FirstForecastTime - 2, data.FirstForecastTime, 3, 48).From,
                   data.FirstForecastTime)
      << "old data or a clock before them: the whole forecast";

  // The route's departure and first arrival text are saved here, so the end of the test can show
  // that the planner left the map's route as it was.
  const TDateTime departureBefore = Route().DepartureTime;
  const QString firstArrivalBefore = Route().Strecke[1].Text;
  TFAbfahrten planner(preview.get());
  planner.show();
  QCoreApplication::processEvents();
  const std::vector<PlannedDeparture>& plan = planner.Planner->Plan();
  QTableWidget* table = planner.Planner->PlanTable;
  ASSERT_GT(plan.size(), 10u);
  ASSERT_EQ(table->rowCount(), int(plan.size()));
  EXPECT_EQ(table->horizontalHeaderItem(0)->text(), GetUserString("TPlannerPanel", "PLAN1") + " (UTC)");
  EXPECT_TRUE(planner.Planner->PlanLegend->text().contains(" 25 k")) << planner.Planner->PlanLegend->text().toStdString();
  EXPECT_TRUE(planner.Planner->PlanLegend->text().contains(" 2.0 m")) << planner.Planner->PlanLegend->text().toStdString();
  // Each row is the route sheet of its departure.
  const Voyage sheet = RouteSheetVoyageAt(plan[1].Departure);
  EXPECT_EQ(plan[1].Result.Rows.size(), sheet.Rows.size());
  EXPECT_EQ(plan[1].Result.MaxGust, sheet.MaxGust);
  EXPECT_EQ(table->item(1, 0)->text(), FormatDateTime("dd/mm hh:nn", plan[1].Departure));

  // The voyage leaving at the last forecast time runs past the end: grey, said so, never calm.
  EXPECT_FALSE(plan.front().BeyondForecast);
  ASSERT_TRUE(plan.back().BeyondForecast);
  const int lastRow = table->rowCount() - 1;
  EXPECT_TRUE(table->item(lastRow, 6)->text().startsWith(GetUserString("TPlannerPanel", "PLAN8")))
      << table->item(lastRow, 6)->text().toStdString();
  // Rows beyond the forecast are grey DCDCDC, calm rows are green C8F0C8, and the wind cell in
  // column 3 of a row over the wind limit is red FFB0B0.
  EXPECT_EQ(table->item(lastRow, 0)->background().color(), QColor(0xDC, 0xDC, 0xDC));
  int bold = 0;
  for (int r = 0; r < table->rowCount(); ++r) {
    const bool green = table->item(r, 0)->background().color() == QColor(0xC8, 0xF0, 0xC8);
    if (plan[size_t(r)].BeyondForecast) {
      EXPECT_FALSE(green) << r;
    }
    if (green) {
      EXPECT_FALSE(plan[size_t(r)].OverWind || plan[size_t(r)].OverWave) << r;
    }
    bold += table->item(r, 0)->font().bold();
    if (plan[size_t(r)].OverWind) {
      EXPECT_EQ(table->item(r, 3)->background().color(), QColor(0xFF, 0xB0, 0xB0)) << r;
    }
  }
  EXPECT_GE(bold, 1) << "the worst departures stand out";
  EXPECT_LE(bold, table->rowCount());
  EXPECT_EQ(Route().DepartureTime, departureBefore) << "the map's route keeps its departure";
  EXPECT_EQ(Route().Strecke[1].Text, firstArrivalBefore);
}

TEST_F(EnrouteTest, WaypointBoxMarksTheLimits) {
  DrawRoute();
  // With both limits at 0 there is no gust marker, while a limit of 10 below the fixture's gusts
  // sets one.
  Config().Limitff = 0;
  Config().Limitsea = 0;
  EXPECT_FALSE(WaypointBoxText(Route().Strecke[1], 0, WaypointOverLimits(1)).contains(GetUserString("TFKarte", "LimitGust")));
  Config().Limitff = 10;  // the fixture's gusts are 14 kt and more
  const WaypointLimits limits = WaypointOverLimits(1);
  EXPECT_TRUE(limits.Gust) << limits.GustKt;
  EXPECT_FALSE(limits.Wave);
  EXPECT_TRUE(WaypointBoxText(Route().Strecke[1], 0, limits).contains(GetUserString("TFKarte", "LimitGust")))
      << WaypointBoxText(Route().Strecke[1], 0, limits).toStdString();
  // With the wave limit at 1, the fixture's total waves at this point set the wave flag as well.
  Config().Limitsea = 1;  // total waves of 1.5 m and more with a wind sea
  EXPECT_TRUE(WaypointOverLimits(1).Wave);
}

}  // namespace
