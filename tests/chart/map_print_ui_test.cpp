// The map's print button: after the print dialog the whole map and its title go to the
// program's printer; a cancelled dialog prints nothing.
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/startup.h"
#include "base/translation.h"
#include "chart/map_view.h"
#include "chart/map_window.h"
#include "chart/station_plots.h"
#include "platform/dialogs.h"
#include "platform/print_bitmap_ui.h"
#include "support/map_fixture.h"

TEST(MapPrintButton, PrintsTheMapWithItsTitleAfterThePrintDialog) {
  MapFixture fx;
  ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
  ResetMapView();
  ResetPlotState();
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  TMainform main;
  TFKarte map;
  SetActiveLanguage(Language::German);
  main.OpenMap(11);
  ASSERT_TRUE(map.isVisible());
  QCoreApplication::processEvents();

  QPrinter& printer = platform::ProgramPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = fx.dir.file("map.pdf");
  platform::SetProductFile(platform::kPrintMap, pdf);
  auto* button = map.ToolBar1->findChild<QToolButton*>("DruckButton");
  ASSERT_TRUE(button);

  dialogs.answers.push_back(platform::mbCancel);
  button->click();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].caption, "Print");
  EXPECT_FALSE(QFile::exists(pdf));

  dialogs.answers.push_back(platform::mbOK);
  button->click();
  EXPECT_EQ(dialogs.messages.size(), 2);  // no failure message
  QPdfDocument doc;
  ASSERT_EQ(doc.load(pdf), QPdfDocument::Error::None);
  ASSERT_EQ(doc.pageCount(), 1);
  const QString text = doc.getAllText(0).text();
  EXPECT_TRUE(text.contains("OSMARA: Vorhersage vom:")) << text.toStdString();
  EXPECT_TRUE(text.contains("(" + map.StatusPanel(1) + ")")) << text.toStdString();

  // The map's picture below the title, as wide as the page allows: the picture's coast and
  // grid reach from one half of the page into the other.
  const QSize pixels = (doc.pagePointSize(0) * (50.0 / 72)).toSize();
  QImage page(pixels, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter p(&page);
    p.drawImage(0, 0, doc.render(0, pixels));
  }
  QRect ink;
  for (int y = pixels.height() / 5; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_LT(ink.left(), pixels.width() / 2);
  EXPECT_GT(ink.right(), pixels.width() / 2);
}
