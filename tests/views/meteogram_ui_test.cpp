// The station views from the map: a double click or the picture button opens the meteogram of
// the marked station, the meteogram opens the text table, and the text table prints.
#include <QPdfDocument>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/picture_sequence.h"
#include "app/settings_dialog.h"
#include "app/startup.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_view.h"
#include "chart/map_window.h"
#include "chart/route_state.h"
#include "chart/station_plots.h"
#include "data/data_state.h"
#include "data/obs_loading.h"
#include "platform/dialogs.h"
#include "platform/print_bitmap_ui.h"
#include "support/map_fixture.h"
#include "views/meteogram.h"
#include "views/meteogram_window.h"
#include "views/point_text_window.h"

namespace {

class StationViews : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
    ResetMapView();
    ResetPlotState();
    main = std::make_unique<TMainform>();
    meteogram = std::make_unique<TFMeteogr>(main.get());
    map = std::make_unique<TFKarte>();
    SetActiveLanguage(Language::English);
  }
  void TearDown() override {
    map.reset();
    meteogram.reset();
    main.reset();
    SetActiveLanguage(Language::German);
  }
  QToolButton* PictureButton() const { return map->ToolBar1->findChild<QToolButton*>("Bildbutton"); }
  QPoint StationPixel(int index) const {
    const TobsRecord& r = CurrentList()[index];
    return QPoint(LonToX(r.Lon) + 1, LatToY(r.Lat) + 1);
  }
  // Runs `open`; while the meteogram is up, notes what it shows and closes it.
  struct Shown {
    bool opened = false;
    QString title;
    QSize picture;
    int station = -1;
  };
  Shown WhileOpen(const std::function<void()>& open) {
    Shown shown;
    QTimer::singleShot(0, meteogram.get(), [&] {
      shown.opened = meteogram->isVisible();
      shown.title = meteogram->Label1->text();
      shown.picture = meteogram->Picture().size();
      shown.station = meteogram->Station();
      meteogram->TBtn1->click();
    });
    open();
    QCoreApplication::processEvents();  // a timer not used fires here and sees the window closed
    return shown;
  }
  MapFixture fx;
  std::unique_ptr<TMainform> main;
  std::unique_ptr<TFMeteogr> meteogram;
  std::unique_ptr<TFKarte> map;
};

TEST_F(StationViews, ForecastStationOpensByDoubleClickAndPictureButton) {
  main->OpenMap(11);
  ASSERT_TRUE(map->isVisible());
  QCoreApplication::processEvents();
  ASSERT_FALSE(PictureButton()->isEnabled());
  QTest::mouseClick(map->PaintBox(), Qt::LeftButton, {}, StationPixel(7));
  ASSERT_EQ(Plots().Marked, 7);
  EXPECT_TRUE(PictureButton()->isEnabled());

  Shown shown = WhileOpen([&] { PictureButton()->click(); });
  EXPECT_TRUE(shown.opened);
  EXPECT_EQ(shown.station, 7);
  EXPECT_TRUE(shown.title.contains("Stat7 (")) << shown.title.toStdString();
  EXPECT_GT(shown.picture.width(), 100);
  // Closed again: the picture button rests until a station is marked anew.
  EXPECT_FALSE(PictureButton()->isEnabled());
  EXPECT_TRUE(meteogram->Picture().isNull());

  shown = WhileOpen([&] { QTest::mouseDClick(map->PaintBox(), Qt::LeftButton, {}, StationPixel(12)); });
  EXPECT_TRUE(shown.opened);
  EXPECT_EQ(shown.station, 12);
}

TEST_F(StationViews, MeteogramPrintoutAndItsTitle) {
  main->OpenMap(11);
  ASSERT_TRUE(map->isVisible());
  ASSERT_TRUE(LoadObservations());  // both lists, for the title of either mode
  const QString issued = Data().ForecastDataTime.left(11);
  const QString system = "Marvek marine weather information system";
  const QString title = "forecast at: " + issued + "UTC: Stat7";
  struct Case {
    TEdition edition;
    bool forecast;
    QString want;
  } cases[] = {
      {TEdition::Osmara, true, system + " OSMARA: " + title},
      {TEdition::Delmar, true, system + " Delmar: " + title},
      {TEdition::Solwin, true, system + " SOLWIN: " + title},
      {TEdition::Torven, true, system + " TORVEN: " + title},
      // Torven's observations: the station's current reports instead of a forecast time.
      {TEdition::Torven, false, system + " TORVEN:  Aktuelle Meldungen : " + Data().ObservationList[7].Name.toString()},
  };
  meteogram->SetStation(7);
  for (const Case& c : cases) {
    App().Edition = c.edition;
    App().ForecastMode = c.forecast;
    EXPECT_EQ(meteogram->PrintTitle(), c.want);
  }
  App().Edition = TEdition::Osmara;
  App().ForecastMode = true;

  // The picture goes to the printer with its title: one page of the PDF.
  meteogram->show();
  ASSERT_FALSE(meteogram->Picture().isNull());
  TempDir out;
  const QString pdf = out.file("meteogram.pdf");
  platform::ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
  platform::SetProductFile(platform::kPrintMeteogram, pdf);
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  dialogs.answers.push_back(platform::mbOK);
  meteogram->Print();
  QPdfDocument doc;
  ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
  EXPECT_EQ(doc.pageCount(), 1);
  EXPECT_TRUE(doc.getAllText(0).text().contains("Stat7")) << doc.getAllText(0).text().toStdString();
  EXPECT_TRUE(meteogram->isEnabled());
  // A cancelled print dialog prints nothing.
  QFile::remove(pdf);
  dialogs.answers.push_back(platform::mbCancel);
  meteogram->Print();
  EXPECT_FALSE(QFile::exists(pdf));
  meteogram->hide();
}

TEST_F(StationViews, SequenceFramesAndThePanelCountOfTheSettingsDialog) {
  main->resize(900, 700);
  main->OpenMap(11);
  ASSERT_TRUE(map->isVisible());
  // The sequence's meteograms: one frame per station of the list that is found, in its folder.
  fx.dir.write("aktselect.txt", "Stat3\r\nAtlantis\r\nStat5\r\n");
  TempDir frames;
  EXPECT_EQ(WriteMeteogramFrames(2, frames.path()), 2);
  const QImage second(frames.file("Pic3.bmp"));
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(second.size(), QSize(main->frameGeometry().width(), main->frameGeometry().height() - kMeteogramChromeHeight));
  EXPECT_FALSE(QFile::exists(frames.file("Pic4.bmp")));

  // The panel count stays 0 until the settings dialog is confirmed; then it is the dialog's.
  SetMeteogramPanelCount(0);
  TFEinstel settings(main.get());
  QCoreApplication::processEvents();
  settings.show();
  settings.CBDDFF->setChecked(true);
  settings.CBTT->setChecked(true);
  settings.CBPP->setChecked(false);
  settings.CBRain->setChecked(false);
  const int count = settings.DiagramCount();
  EXPECT_EQ(MeteogramPanelCount(), 0);
  settings.reject();
  EXPECT_EQ(MeteogramPanelCount(), 0);
  settings.show();
  settings.accept();
  EXPECT_EQ(MeteogramPanelCount(), count);
  EXPECT_GE(count, 2);
  SetMeteogramPanelCount(0);
}

TEST_F(StationViews, ObservationsOfOsmaraHaveNoMeteogram) {
  main->OpenMap(8);
  ASSERT_TRUE(map->isVisible());
  QCoreApplication::processEvents();
  QTest::mouseClick(map->PaintBox(), Qt::LeftButton, {}, StationPixel(7));
  ASSERT_EQ(Plots().Marked, 7);
  EXPECT_FALSE(PictureButton()->isEnabled());
  const Shown shown = WhileOpen([&] { QTest::mouseDClick(map->PaintBox(), Qt::LeftButton, {}, StationPixel(7)); });
  EXPECT_FALSE(shown.opened);
}

TEST_F(StationViews, TextTableOfTheStationAndItsPrintout) {
  main->OpenMap(11);
  ASSERT_TRUE(map->isVisible());
  Tfrmpkttxt text(meteogram.get());
  text.SetStation(3);
  text.show();
  ASSERT_EQ(text.LOB->count(), 1);
  EXPECT_EQ(text.LOB->item(0)->text(), "Stat3");
  EXPECT_EQ(text.PanelCaption->text(), "Stat3");
  EXPECT_TRUE(text.windowTitle().startsWith("Marvek OSMARA forecast as text")) << text.windowTitle().toStdString();
  const QStringList lines = text.Memo1->toPlainText().split('\n');
  EXPECT_TRUE(lines[0].startsWith("F o r e c a s t of"));
  EXPECT_EQ(lines.size(), 7 + 48 + 5 + 48);  // Stat3 is a sea station (D3)

  // Printed on the program's printer into a PDF: 108 lines make three pages under one heading each.
  TempDir out;
  const QString pdf = out.file("text.pdf");
  platform::ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
  platform::SetProductFile(platform::kPrintText, pdf);
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  dialogs.answers.push_back(platform::mbOK);
  text.Print();
  QPdfDocument doc;
  ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
  ASSERT_EQ(doc.pageCount(), 3);
  for (int page = 0; page < 3; ++page) EXPECT_TRUE(doc.getAllText(page).text().contains("Marvek OSMARA")) << page;
  // The second page goes on with the line after the last of the first.
  const QString second = doc.getAllText(1).text();
  EXPECT_TRUE(second.contains(lines[43].trimmed().left(13))) << second.left(200).toStdString();

  // A cancelled print dialog prints nothing.
  QFile::remove(pdf);
  dialogs.answers.push_back(platform::mbCancel);
  text.Print();
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(StationViews, AltClickMarksStationsAlongTheRoute) {
  main->OpenMap(11);
  ASSERT_TRUE(map->isVisible());
  App().RoutePlanning = true;
  Route().WaypointStations.fill(-1);
  Route().WaypointStations[0] = 4;
  Route().WaypointStations[1] = 9;
  Route().WaypointStations[2] = 999;  // resolves to nothing: left out
  Route().WaypointStations[3] = 2;
  Route().WaypointStations[4] = 23;  // beyond the first 21 points of the forecast list
  Tfrmpkttxt text;
  text.SetStation(9);
  text.show();
  ASSERT_EQ(text.LOB->count(), 4);
  EXPECT_EQ(text.LOB->item(2)->text(), "Stat2");
  EXPECT_EQ(text.LOB->item(3)->text(), "Stat23");
  // Each entry has its picture, and the title panel shows the one of the entry shown.
  for (int i = 0; i < text.LOB->count(); ++i) EXPECT_FALSE(text.LOB->item(i)->icon().isNull()) << i;
  ASSERT_FALSE(text.ImgTitle->pixmap().isNull());
  const QImage firstIcon = text.ImgTitle->pixmap().toImage();
  EXPECT_TRUE(text.Memo1->toPlainText().contains("Stat4"));
  // A plain click shows the station; Alt+click also marks it for printing, and again unmarks it.
  text.ItemClicked(1, Qt::NoModifier);
  EXPECT_TRUE(text.Memo1->toPlainText().contains("Stat9"));
  EXPECT_NE(text.ImgTitle->pixmap().toImage(), firstIcon);
  EXPECT_TRUE(text.SinglePrint());
  text.ItemClicked(2, Qt::AltModifier);
  text.ItemClicked(0, Qt::AltModifier);
  text.ItemClicked(0, Qt::AltModifier);
  EXPECT_FALSE(text.SinglePrint());
  EXPECT_TRUE(text.PrintMark(2));
  EXPECT_FALSE(text.PrintMark(0));
  EXPECT_TRUE(text.Images[2]->isVisibleTo(&text));
  EXPECT_FALSE(text.Images[0]->isVisibleTo(&text));
  // Alt with another key held is no mark.
  text.ItemClicked(1, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_FALSE(text.PrintMark(1));

  // The marked stations print one after the other into the one printout (a PDF file keeps them
  // all), each from a new page; the marks are cleared afterwards.
  text.ItemClicked(0, Qt::AltModifier);
  text.ItemClicked(3, Qt::AltModifier);
  TempDir out;
  const QString pdf = out.file("marked.pdf");
  platform::ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
  platform::SetProductFile(platform::kPrintText, pdf);
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  dialogs.answers.push_back(platform::mbOK);
  text.Print();
  QPdfDocument doc;
  ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
  int firstOfStat2 = -1;
  for (int page = 0; page < doc.pageCount() && firstOfStat2 < 0; ++page)
    if (doc.getAllText(page).text().contains("Stat2")) firstOfStat2 = page;
  EXPECT_TRUE(doc.getAllText(0).text().contains("Stat4"));
  EXPECT_GE(firstOfStat2, 1) << "Stat2 starts on a page of its own";
  EXPECT_FALSE(doc.getAllText(firstOfStat2).text().contains("Stat4"));
  bool stat23 = false;
  for (int page = firstOfStat2 + 1; page < doc.pageCount(); ++page) stat23 = stat23 || doc.getAllText(page).text().contains("Stat23");
  EXPECT_TRUE(stat23) << "the station beyond the first 21 points is printed after Stat2";
  EXPECT_FALSE(text.PrintMark(0) || text.PrintMark(2) || text.PrintMark(3));
  EXPECT_FALSE(text.Images[0]->isVisibleTo(&text) || text.Images[2]->isVisibleTo(&text));

  // Outside route planning only the picked station is listed, except in Torven while the map
  // shows the stations along the route (its selection mode).
  App().RoutePlanning = false;
  text.Activate();
  ASSERT_EQ(text.LOB->count(), 1);
  EXPECT_EQ(text.LOB->item(0)->text(), "Stat9");
  Plots().SelectionMode = true;
  text.Activate();
  EXPECT_EQ(text.LOB->count(), 1) << "not in the other editions";
  App().Edition = TEdition::Torven;
  text.Activate();
  EXPECT_EQ(text.LOB->count(), 4);
  Plots().SelectionMode = false;
}

}  // namespace
