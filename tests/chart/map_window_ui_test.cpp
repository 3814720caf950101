/*
 * Tests the map window as it is opened from the main window, either on observations (OpenMap(8))
 * or on forecasts (OpenMap(11)). Each test checks key and mouse navigation, zooming by dragging,
 * marking and searching stations, the status panels, language switching, warnings about old data
 * and the sea-area box. The fixture runs the start steps in a fresh MapFixture, resets the map
 * view and plot state, creates both windows and selects German; each test then opens the map
 * itself. The windows and the checks share global state through Data(), Plots(), Config(), App()
 * and Times(), so tests read their results there rather than from the widgets.
 */
#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "base/app_state.h"
#include "app/main_window.h"
#include "base/settings.h"
#include "app/startup.h"
#include "base/translation.h"
#include "chart/map_view.h"
#include "chart/map_window.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "base/datetime.h"
#include "platform/dialogs.h"
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include "data/data_state.h"
#include "data/sea_areas.h"
#include "base/formatting.h"
#include "platform/dialogs.h"
#include "support/map_fixture.h"

class MapWindowTest : public ::testing::Test {
 protected:
  // The map is not opened here, because the tests differ in which kind (8 or 11) they open and in
  // what they prepare before opening it.
  void SetUp() override {
    ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
    ResetMapView();
    ResetPlotState();
    main = std::make_unique<TMainform>();
    map = std::make_unique<TFKarte>();
    // German is selected before any map opens, so the titles, panels and warnings checked below
    // are the German texts.
    SetActiveLanguage(Language::German);
  }
  MapFixture fx;
  std::unique_ptr<TMainform> main;
  std::unique_ptr<TFKarte> map;
};

TEST_F(MapWindowTest, ObservationMapFromTheMenu) {
  main->OpenMap(8);
  ASSERT_TRUE(map->isVisible());
  QCoreApplication::processEvents();
  // The observation map opens on slot 48, which the disabled-steps test shows is its only time.
  EXPECT_EQ(Data().CurrentSlot, 48);
  EXPECT_EQ(map->StatusPanel(1), "Wind [kt]");
  EXPECT_TRUE(map->StatusPanel(3).startsWith("Akt: ")) << map->StatusPanel(3);
  EXPECT_TRUE(map->StatusPanel(2).endsWith(" Meldungen")) << map->StatusPanel(2);
  EXPECT_TRUE(map->windowTitle().contains("Aktuelle Meldungen"));
  // The background shows the island's coast.
  const QImage bg = map->Background();
  ASSERT_FALSE(bg.isNull());
  // The coast at 54 N runs through 4.5 E. The three rows around the computed pixel are searched,
  // so rounding of the line by one pixel still passes.
  const QPoint coast(LonToX(4.5), LatToY(54.0));
  bool dark = false;
  for (int dy = -1; dy <= 1; ++dy) dark |= qGray(bg.pixel(coast.x(), coast.y() + dy)) < 100;
  EXPECT_TRUE(dark);

  // Keys step through the element groups.
  QTest::keyClick(map.get(), Qt::Key_PageUp);
  EXPECT_EQ(Plots().Code, "NFTPw");
  QTest::keyClick(map.get(), Qt::Key_Down);
  EXPECT_EQ(Plots().Code, "T");
  QTest::keyClick(map.get(), Qt::Key_PageUp);
  EXPECT_EQ(Plots().Code, "H");
  QTest::keyClick(map.get(), Qt::Key_PageUp);
  EXPECT_EQ(Plots().Code, "F");

  // A click on a station marks it and shows its data box.
  const TobsRecord& r = Data().ObservationList[7];
  // The click lands 2 pixels right of and 1 pixel below the station's position, so a click near a
  // station also marks it.
  QTest::mouseClick(map->PaintBox(), Qt::LeftButton, {}, QPoint(LonToX(r.Lon) + 2, LatToY(r.Lat) + 1));
  EXPECT_EQ(Plots().Marked, 7);
  EXPECT_TRUE(map->Memwerte->isVisible());
  EXPECT_EQ(map->StatusPanel(2), "Stat7");
  EXPECT_TRUE(map->Memwerte->toPlainText().startsWith("Wind: "));
  // Search marks the first name that contains the text.
  map->SearchEdit->setText("Stat12");
  // setText does not emit textEdited in Qt, so the signal the search reacts to is emitted by hand.
  Q_EMIT map->SearchEdit->textEdited("Stat12");
  EXPECT_EQ(Plots().Marked, 12);
}

TEST_F(MapWindowTest, ZoomAndForecastSteps) {
  main->OpenMap(11);
  ASSERT_TRUE(map->isVisible());
  QCoreApplication::processEvents();
  EXPECT_TRUE(App().ForecastMode);
  EXPECT_TRUE(map->StatusPanel(3).startsWith("Vhs: ")) << map->StatusPanel(3);
  const double fullWest = ViewWest();
  // Drag a rectangle with the zoom button down.
  auto* zoom = map->ToolBar1->findChild<QToolButton*>("ZoomAnButton");
  ASSERT_TRUE(zoom);
  zoom->setChecked(true);
  QWidget* box = map->PaintBox();
  // The drag runs from the south-east corner (6 E, 53 N) to the north-west corner (2 E, 57 N). The
  // new view takes its west and north edges from the second point.
  const QPoint a(LonToX(6), LatToY(53)), b(LonToX(2), LatToY(57));
  QTest::mousePress(box, Qt::LeftButton, {}, a);
  QTest::mouseMove(box, b);
  QTest::mouseRelease(box, Qt::LeftButton, {}, b);
  EXPECT_NEAR(ViewWest(), 2, 0.1);
  EXPECT_NEAR(ViewNorth(), 57, 0.1);
  // The zoom button releases itself after one rectangle, so the next drag does not zoom again.
  EXPECT_FALSE(zoom->isChecked());
  map->ZoomOutToFull();
  EXPECT_EQ(ViewWest(), fullWest);
  // Time steps.
  const int start = Data().CurrentSlot;
  // End goes to the last slot, 48, and Right there stays at 48 instead of running past the end.
  QTest::keyClick(map.get(), Qt::Key_End);
  EXPECT_EQ(Data().CurrentSlot, 48);
  QTest::keyClick(map.get(), Qt::Key_Right);
  EXPECT_EQ(Data().CurrentSlot, 48);
  // Home goes to slot 1, so one Right afterwards gives slot 2.
  QTest::keyClick(map.get(), Qt::Key_Home);
  QTest::keyClick(map.get(), Qt::Key_Right);
  EXPECT_EQ(Data().CurrentSlot, 2);
  EXPECT_GE(start, 1);
  // Closing remembers the slot for the next opening.
  map->close();
  EXPECT_FALSE(map->isVisible());
}

TEST_F(MapWindowTest, AutomaticRunShowsEverySlotAndRestoresTheDensity) {
  main->OpenMap(11);
  ASSERT_TRUE(map->isVisible());
  // Four slots keep the automatic run short. A density of 3 lets the test see whether the run puts
  // the user's value back afterwards.
  Data().SlotCount = 4;
  Config().Dichte = 3;
  map->AutoRun();
  // The run ends on the last slot and leaves the forward button usable.
  EXPECT_EQ(Data().CurrentSlot, 4);
  EXPECT_EQ(Config().Dichte, 3);
  auto* next = map->ToolBar1->findChild<QToolButton*>("FwdBtn");
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->isEnabled());
  // The time list offers every forecast slot.
  map->ToggleTimeList();
  EXPECT_TRUE(map->OvcLtimes->isVisible());
  // The time list has one entry per slot, here the four set above.
  EXPECT_EQ(map->OvcLtimes->count(), 4);
}

TEST_F(MapWindowTest, TimeKeysRestWhileTheStepButtonsAreDisabled) {
  main->OpenMap(8);  // observations of edition Osmara: one time, no steps
  ASSERT_TRUE(map->isVisible());
  ASSERT_EQ(Data().CurrentSlot, 48);
  auto* first = map->ToolBar1->findChild<QToolButton*>("Firstbtn");
  ASSERT_TRUE(first);
  // With a single time, the step buttons are disabled, and the time keys below must leave the slot
  // unchanged as well.
  EXPECT_FALSE(first->isEnabled());
  for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Left, Qt::Key_End, Qt::Key_Right}) {
    QTest::keyClick(map.get(), key);
    EXPECT_EQ(Data().CurrentSlot, 48) << key;
  }
}

TEST_F(MapWindowTest, TheMapKeepsTheArrowKeysAndEnterWhileItIsOpen) {
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  main->OpenMap(11);
  ASSERT_TRUE(map->isVisible());
  QCoreApplication::processEvents();
  // No button of the tool bar takes the focus: the first arrow would move it to the print
  // button, and Enter would then print.
  for (QToolButton* b : map->ToolBar1->findChildren<QToolButton*>())
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
  const int slot = Data().CurrentSlot;
  for (int i = 0; i < 2; ++i) {
    // A key goes to the focused widget, or to the map if nothing has focus, as a user's key press
    // would. The target must be inside the map window and must not be a tool button.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : map.get();
    EXPECT_EQ(target->window(), map.get());
    EXPECT_EQ(qobject_cast<QToolButton*>(target), nullptr) << target->objectName().toStdString();
    QTest::keyClick(target, Qt::Key_Right);
  }
  // Both Right presses reached the map, so the slot advanced by two.
  EXPECT_EQ(Data().CurrentSlot, slot + 2);
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : map.get();
  // Return must open no dialog. A print started from a focused button would show the print dialog
  // and be recorded here.
  QTest::keyClick(target, Qt::Key_Return);
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join("|").toStdString();
}

TEST_F(MapWindowTest, MarkingAStationMovesNothingAndPanelsShowTheirWholeText) {
  main->OpenMap(11);
  ASSERT_TRUE(map->isVisible());
  QCoreApplication::processEvents();
  // The positions are taken before marking so that a layout shift caused by the longer panel text
  // would show up as a changed offset.
  const QPoint toolBar = map->ToolBar1->mapTo(map.get(), QPoint(0, 0));
  const QPoint paintBox = map->PaintBox()->mapTo(map.get(), QPoint(0, 0));
  const TobsRecord& r = Data().ForecastList[7];
  QTest::mouseClick(map->PaintBox(), Qt::LeftButton, {}, QPoint(LonToX(r.Lon) + 2, LatToY(r.Lat) + 1));
  ASSERT_EQ(Plots().Marked, 7);
  QCoreApplication::processEvents();
  EXPECT_EQ(map->ToolBar1->mapTo(map.get(), QPoint(0, 0)), toolBar);
  EXPECT_EQ(map->PaintBox()->mapTo(map.get(), QPoint(0, 0)), paintBox);
  auto* panel2 = map->findChild<QLabel*>("Panel2");
  ASSERT_TRUE(panel2);
  EXPECT_EQ(panel2->text(), "Stat7");
  // The marked station's name appears in red with an indent of 30.
  EXPECT_EQ(panel2->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(panel2->indent(), 30);

  // The longest element name is not cut: the panel is as wide as its text.
  QTest::keyClick(map.get(), Qt::Key_PageUp);
  ASSERT_EQ(Plots().Code, "NFTPw");
  QCoreApplication::processEvents();
  auto* panel1 = map->findChild<QLabel*>("Panel1");
  ASSERT_TRUE(panel1);
  EXPECT_TRUE(panel1->text().endsWith("[hpa][°C][kt]")) << panel1->text().toStdString();
  EXPECT_GE(panel1->contentsRect().width(), panel1->fontMetrics().horizontalAdvance(panel1->text()));
  EXPECT_EQ(map->ToolBar1->mapTo(map.get(), QPoint(0, 0)), toolBar);
}

TEST_F(MapWindowTest, TheTimePanelSwitchesLanguageAtOnce) {
  main->OpenMap(11);
  ASSERT_TRUE(map->isVisible());
  const TDateTime shown = Times().ShownTime;
  const QString german = map->StatusPanel(3);
  // The German panel contains the weekday and month that FormatDateTime gives with its last
  // argument true.
  EXPECT_TRUE(german.contains(FormatDateTime("ddd dd/mmm", shown, true))) << german.toStdString();
  SetActiveLanguage(Language::English);
  // After the switch, the panel is rebuilt from the same shown time at once: "Vhs: ", the
  // English-flagged format with the hour, and " UTC".
  EXPECT_EQ(map->StatusPanel(3), "Vhs: " + FormatDateTime("ddd dd/mmm hh", shown, false) + " UTC");
  // The element panel reads the same in both languages.
  EXPECT_EQ(map->StatusPanel(1), "Wind [kt]");
  SetActiveLanguage(Language::German);
  // Switching back gives exactly the earlier German text.
  EXPECT_EQ(map->StatusPanel(3), german);
}

TEST_F(MapWindowTest, StationNamesLeaveTheDensityChoiceForTheNextElement) {
  main->OpenMap(11);
  ASSERT_TRUE(map->isVisible());
  // A crowd of points in one cell, so that the thinnest choice differs from the full one.
  TobsList& list = Data().ForecastList;
  // Fifteen points, each 0.01 degree from the next, fall into one cell, so thinning them differs
  // visibly from plotting all of them.
  for (int i = 0; i < 15; ++i) {
    TobsRecord& r = list.AddNew();
    r.Name = QString("Crowd%1").arg(i);
    r.Lat = 55.0 + i * 0.01;
    r.Lon = 4.5 + i * 0.01;
  }
  // ForecastCount is raised to the list's new size so the added records are counted.
  Data().ForecastCount = list.Count();
  Config().Dichte = 10;
  map->ShowStationNames();
  EXPECT_EQ(Plots().Code, "S");
  // Showing names thins the points by its own choice but leaves the configured density at 10.
  EXPECT_EQ(Config().Dichte, 10);
  const size_t names = Plots().NamesList.size();
  EXPECT_GT(names, 0u);
  // Fewer names than points proves that thinning took place.
  EXPECT_LT(names, size_t(list.Count()));
  // The next element shows the density's choice again, not the names' thin one.
  QTest::keyClick(map.get(), Qt::Key_PageUp);
  EXPECT_NE(Plots().Code, "S");
  // The next element uses density 10 again, plots every point and empties the names list.
  EXPECT_EQ(Plots().PlotList.size(), size_t(list.Count()));
  EXPECT_TRUE(Plots().NamesList.empty());
}

TEST_F(MapWindowTest, OldDataWarnOnOpeningAktuellAndAusblickButNotOnVorhersagen) {
  // The files of a run three days back.
  const QString old = FormatDateTime("yymmddhh", fx.base - 3);
  const QString stamp = FormatDateTime("yymmddhh", fx.base);
  for (const QString& name : {fx.observationFile, fx.forecastFile})
    ASSERT_TRUE(QFile::rename(fx.dir.file("Daten/" + name), fx.dir.file("Daten/" + QString(name).replace(stamp, old))));
  platform::RecordingDialogs rec;
  platform::ScopedDialogs scope(&rec);
  const QString warning = QString::fromUtf8("Achtung, die Daten sind nicht aktuell.");
  main->OpenMap(11);
  ASSERT_TRUE(map->isVisible());
  // Opening the forecast map warns once.
  EXPECT_EQ(rec.texts(), QStringList{warning});
  // Switching to Vorhersagen adds no warning.
  map->findChild<QAction*>("Vorhersagen1")->trigger();
  EXPECT_EQ(rec.texts().size(), 1) << rec.texts().join('|').toStdString();
  // Switching to Aktuell warns a second time.
  map->findChild<QAction*>("Aktuell1")->trigger();
  EXPECT_EQ(rec.texts(), (QStringList{warning, warning}));
}

TEST_F(MapWindowTest, TodaysDataDoNotWarn) {
  platform::RecordingDialogs rec;
  platform::ScopedDialogs scope(&rec);
  main->OpenMap(11);
  map->findChild<QAction*>("Aktuell1")->trigger();
  // With files of the fixture's own date, neither opening nor Aktuell records a message.
  EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join('|').toStdString();
}

TEST_F(MapWindowTest, SeaAreaBoxGoesWithItsChoice) {
  main->OpenMap(11);
  ASSERT_TRUE(map->isVisible());
  // Every area gets the same texts for midnight and noon, so any area the cursor is over has text
  // of both kinds.
  TRegion4& areas = Data().ParvolAreas;
  BuildParvolAreas(areas);
  areas.Date = fx.base;
  for (int i = 0; i < areas.Count; ++i) {
    areas.TextToMidnight[i] = "SW 5, spaeter 6, See 2 m";
    areas.TextToNoon[i] = "W 4, See 1.5 m";
  }
  // Marking the texts as read keeps the window from loading texts that would replace the ones set
  // above.
  Map().SeaAreaTextsRead = true;  // nothing to read from the data directory
  auto choose = [&](const char* name) { map->findChild<QAction*>(name)->trigger(); };
  // The German Bight's zone (row 12 of the areas).
  auto hover = [&] {
    // The point 5.9 E, 54.9 N lies in the German Bight's zone, index 11 of the area arrays.
    const QPoint p(LonToX(5.9), LatToY(54.9));
    QTest::mouseMove(map->PaintBox(), p);
    QMouseEvent move(QEvent::MouseMove, p, map->PaintBox()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Besides QTest's cursor move, a MouseMove event is sent straight to the paint box, so its
    // hover handling runs for this point.
    QCoreApplication::sendEvent(map->PaintBox(), &move);
  };
  const struct {
    const char* next;
    bool boxAfterHover;
  } steps[] = {{"NordseeMittag1", true}, {"NichtAnzeigen1", false}, {"NordseeMitternacht1", true}};
  choose("NordseeMitternacht1");
  hover();
  ASSERT_TRUE(map->FlexInf->isVisible());
  EXPECT_TRUE(map->FlexInf->text().startsWith("GERMAN BIGHT: til ")) << map->FlexInf->text().toStdString();
  for (const auto& s : steps) {
    SCOPED_TRACE(s.next);
    choose(s.next);
    EXPECT_FALSE(map->FlexInf->isVisible());  // the box of the previous choice is gone
    hover();
    EXPECT_EQ(map->FlexInf->isVisible(), s.boxAfterHover);
  }
  // An area without text of the chosen kind shows no box, not the previous area's.
  areas.TextToMidnight[11].clear();
  hover();
  EXPECT_FALSE(map->FlexInf->isVisible());
}

TEST_F(MapWindowTest, AnotherLanguageKeepsTheTitleOfTheDataShown) {
  main->OpenMap(11);
  ASSERT_TRUE(map->windowTitle().contains("Vorhersage vom:")) << map->windowTitle().toStdString();
  SetActiveLanguage(Language::English);
  // The title switches to English while the map is open, keeping the forecast it names.
  EXPECT_TRUE(map->windowTitle().contains("forecast of:")) << map->windowTitle().toStdString();
  map->close();
  // The language is switched to German and back to English while the map is closed, before the map
  // opens again.
  SetActiveLanguage(Language::German);
  SetActiveLanguage(Language::English);
  main->OpenMap(11);
  // A map opened in English starts its title with the English wording right away.
  EXPECT_TRUE(map->windowTitle().startsWith("Marvek  O S M A R A  forecast of:")) << map->windowTitle().toStdString();
  SetActiveLanguage(Language::German);
}
