/*
 * Tests TFrmTxtPrev, the text report preview built over a TfrmNeedData report, and Tpreview, the
 * sheet preview. They check the page count in the caption and status panels, paging by buttons and
 * keys, fitting and stepping the zoom, printing through recorded dialogs into a PDF printer, and
 * the button texts in English and German. Changing the language is process-wide, so every test
 * that changes it sets it back to German at the end.
 */
#include <QFile>
#include <QPdfDocument>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "base/translation.h"
#include "platform/dialogs.h"
#include "platform/print_bitmap_ui.h"
#include "support/test_env.h"
#include "views/preview_window.h"
#include "views/report_preview_window.h"

namespace {

// Every line carries its own number. Going by the tests' expectations, 120 lines fill 3 pages, 60
// fill 2 and 3 fill 1.
QStringList Lines(int n) {
  QStringList lines;
  for (int i = 1; i <= n; ++i) lines << QString("%1 Deutsche Bucht: Nordwest 5 bis 6, See 2 Meter").arg(i);
  return lines;
}

// A high-resolution printer at 300 dpi whose output goes into the named PDF file instead of to
// paper.
struct PdfPrinter {
  explicit PdfPrinter(const QString& file) : printer(QPrinter::HighResolution) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(300);
  }
  QPrinter printer;
};

// Returns -1 when the file is missing or cannot be loaded, so that case never equals a real page
// count.
int PdfPages(const QString& file) {
  QPdfDocument doc;
  if (doc.load(file) != QPdfDocument::Error::None) return -1;
  return doc.pageCount();
}

}  // namespace

TEST(ReportPreview, CaptionStatusAndPageButtons) {
  SetActiveLanguage(Language::English);
  TempDir dir;
  PdfPrinter pdf(dir.file("r.pdf"));
  TfrmNeedData report(Lines(120));
  TFrmTxtPrev w(report, nullptr, &pdf.printer);
  w.resize(900, 700);
  w.show();
  EXPECT_EQ(w.PageCount(), 3);
  EXPECT_EQ(w.windowTitle(), "Marvek Nautabt OSMARA - 3 pages");
  EXPECT_EQ(w.Panel(0), "Finished");
  EXPECT_EQ(w.ProgressBar->value(), 0);  // 100 % resets the bar

  // Each step runs an action and then names the expected page and whether back and forward are
  // enabled. The first step does nothing, which checks the state at opening.
  struct Step {
    std::function<void()> action;
    int page;
    bool back, forward;
  };
  const Step steps[] = {
      {[] {}, 1, false, true},
      {[&] { w.TBtnnextpage->click(); }, 2, true, true},
      {[&] { w.TBtnnextpage->click(); }, 3, true, false},
      {[&] { w.TBtnnextpage->click(); }, 3, true, false},  // nothing beyond the last page
      {[&] { QTest::keyClick(&w, Qt::Key_PageUp); }, 2, true, true},
      {[&] { QTest::keyClick(&w, Qt::Key_Home); }, 1, false, true},
      {[&] { w.TBtnprevpage->click(); }, 1, false, true},
      {[&] { QTest::keyClick(&w, Qt::Key_End); }, 3, true, false},
      {[&] { QTest::keyClick(&w, Qt::Key_PageDown); }, 3, true, false},
      {[&] { w.TBtnprevpage->click(); }, 2, true, true},
  };
  int n = 0;
  for (const Step& s : steps) {
    s.action();
    SCOPED_TRACE(n++);
    EXPECT_EQ(w.CurrentPage(), s.page);
    EXPECT_EQ(w.TBtnprevpage->isEnabled(), s.back);
    EXPECT_EQ(w.TBtnnextpage->isEnabled(), s.forward);
    EXPECT_EQ(w.Panel(1), QString("Page %1 of 3").arg(s.page));
  }
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.isVisible());
  // Sets the language back to German, which the other tests expect.
  SetActiveLanguage(Language::German);
}

TEST(ReportPreview, OnePageAndUntitledCaptionsInBothLanguages) {
  struct Case {
    Language language;
    const char *onePage, *untitled, *pageOf, *finished;
  } cases[] = {
      {Language::English, "Marvek Nautabt OSMARA - 1 page", "Untitled report - 2 pages", "Page 1 of 1", "Finished"},
      // Not English words in a German window.
      {Language::German, "Marvek Nautabt OSMARA - 1 Seite", "Bericht ohne Titel - 2 Seiten", "Seite 1 von 1", "Fertig"},
  };
  for (const Case& k : cases) {
    SetActiveLanguage(k.language);
    TfrmNeedData one(Lines(3));
    TFrmTxtPrev a(one);
    a.show();
    EXPECT_EQ(a.windowTitle(), QString::fromUtf8(k.onePage));
    EXPECT_EQ(a.Panel(0), QString::fromUtf8(k.finished));
    EXPECT_FALSE(a.TBtnprevpage->isEnabled());
    EXPECT_FALSE(a.TBtnnextpage->isEnabled());

    TfrmNeedData untitled(Lines(60));
    // An empty title gives the untitled caption.
    untitled.SetReportTitle("");
    TFrmTxtPrev b(untitled);
    b.show();
    EXPECT_EQ(b.windowTitle(), QString::fromUtf8(k.untitled));

    // A report with no lines still has one page, which carries the header.
    TfrmNeedData empty({});
    TFrmTxtPrev c(empty);
    c.show();
    EXPECT_EQ(c.PageCount(), 1);  // the header page of an empty report
    EXPECT_EQ(c.Panel(1), QString::fromUtf8(k.pageOf));
  }
  SetActiveLanguage(Language::German);
}

TEST(ReportPreview, ZoomFitsThePageAndStopsAtTen) {
  TfrmNeedData report(Lines(120));
  TFrmTxtPrev w(report);
  w.resize(800, 600);
  w.show();
  QCoreApplication::processEvents();
  // 95 % of the zoom at which the whole page fits.
  const QSize room = w.QRPreview1->maximumViewportSize();
  // full is the scale at which an A4 page, 210×297 mm converted to logical pixels, fits the
  // viewport whole. The fitted zoom is 95 % of that, given in percent: for a full of 0.8 it is
  // about 76.
  const double full = std::min(room.width() / (210 / 25.4 * w.logicalDpiX()), room.height() / (297 / 25.4 * w.logicalDpiY()));
  const int fit = w.Zoom();
  EXPECT_NEAR(fit, full * 95, 1.0);
  EXPECT_LT(fit, 100);
  w.TBtnzoomin->click();
  w.TBtnzoomin->click();
  // Each zoom-in step adds 10.
  EXPECT_EQ(w.Zoom(), fit + 20);
  for (int i = 0; i < 30; ++i) w.TBtnzoomout->click();
  // Steps of 10 while the zoom is above 10.
  EXPECT_EQ(w.Zoom(), (fit + 20 - 1) % 10 + 1);
  EXPECT_GT(w.Zoom(), 0);
  // Alt and an arrow scroll a tenth of the range.
  for (int i = 0; i < 10; ++i) w.TBtnzoomin->click();
  QCoreApplication::processEvents();
  QScrollBar* v = w.QRPreview1->verticalScrollBar();
  ASSERT_GT(v->maximum(), 10);
  v->setValue(0);
  QTest::keyClick(&w, Qt::Key_Down, Qt::AltModifier);
  // The tenth of the range is an integer division.
  EXPECT_EQ(v->value(), (v->maximum() - v->minimum()) / 10);
  QTest::keyClick(&w, Qt::Key_Down);  // without Alt: no scrolling by the window
  EXPECT_EQ(v->value(), (v->maximum() - v->minimum()) / 10);
}

TEST(ReportPreview, PrintsAfterThePrintDialog) {
  TempDir dir;
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scope(&dialogs);
  const QString file = dir.file("report.pdf");
  PdfPrinter pdf(file);
  platform::SetProductFile(platform::kPrintText, file);
  TfrmNeedData report(Lines(120));
  TFrmTxtPrev w(report, nullptr, &pdf.printer);
  w.show();
  // The print dialog is recorded as a message captioned Print. Cancel writes no file.
  dialogs.answers = {platform::mbCancel};
  w.TBtnprint->click();
  EXPECT_FALSE(QFile::exists(file));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].caption, "Print");

  dialogs.answers = {platform::mbOK};
  w.TBtnprint->click();
  EXPECT_EQ(PdfPages(file), 3);

  // A range of pages chosen in the dialog, into the file printed before: replaced only when the
  // user says so.
  pdf.printer.setPrintRange(QPrinter::PageRange);
  pdf.printer.setFromTo(2, 3);
  dialogs.messages.clear();
  // Printing pages 2 to 3 into the existing file brings up a confirmation as the second message.
  // Answering No keeps the 3-page file. With Yes, the file is replaced by the 2 pages.
  dialogs.answers = {platform::mbOK, platform::mbNo, platform::mbCancel};
  w.TBtnprint->click();
  ASSERT_EQ(dialogs.messages.size(), 3);
  EXPECT_EQ(dialogs.messages[1].type, platform::MsgType::Confirmation);
  EXPECT_EQ(PdfPages(file), 3);
  dialogs.answers = {platform::mbOK, platform::mbYes};
  w.TBtnprint->click();
  EXPECT_EQ(PdfPages(file), 2);
}

TEST(ReportPreview, ButtonsInBothLanguages) {
  struct Case {
    Language language;
    const char *print, *printHint, *back, *backHint, *zoomin, *zoomout, *close, *closeHint;
  };
  const Case cases[] = {
      {Language::English, "print", "print menue", "back", "previous page", "zoomin", "zoomout", "return", "return"},
      {Language::German, "Druck", "Druckmenü", "zurück", "Seite zurück", "größer", "kleiner", "schliessen", "zurück"},
  };
  for (const Case& c : cases) {
    SetActiveLanguage(c.language);
    TfrmNeedData report(Lines(1));
    TFrmTxtPrev w(report);
    EXPECT_EQ(w.TBtnprint->text(), QString::fromUtf8(c.print));
    EXPECT_EQ(w.TBtnprint->toolTip(), QString::fromUtf8(c.printHint));
    EXPECT_EQ(w.TBtnprevpage->text(), QString::fromUtf8(c.back));
    EXPECT_EQ(w.TBtnprevpage->toolTip(), QString::fromUtf8(c.backHint));
    EXPECT_EQ(w.TBtnzoomin->text(), QString::fromUtf8(c.zoomin));
    EXPECT_EQ(w.TBtnzoomout->toolTip(), QString::fromUtf8(c.zoomout));
    EXPECT_EQ(w.TBtnclose->text(), QString::fromUtf8(c.close));
    EXPECT_EQ(w.TBtnclose->toolTip(), QString::fromUtf8(c.closeHint));
  }
  SetActiveLanguage(Language::German);
}

TEST(SheetPreviewWindow, DrawsTheSheetYUpAndPrintsFromDrucken) {
  TempDir dir;
  PdfPrinter pdf(dir.file("sheet.pdf"));
  QWidget main;
  main.resize(869, 489);
  QList<int> signs;
  int printed = 0;
  // The sheet callback gets the painter and a sign; a sign of −1 means y grows upward. The
  // square's height is sign×5000, so it reaches into the sheet from the top edge. Sheet units are
  // 1/100 mm, so 5000 is 5 cm.
  Tpreview w([&](QPainter& canvas, int sign) {
               signs << sign;
               canvas.fillRect(QRect(0, 0, 5000, sign * 5000), Qt::red);  // 5 cm square at the top-left corner
             },
             [&] { ++printed; }, &main, &pdf.printer);
  w.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(w.windowTitle(), "Preview");
  // The preview takes the size of its parent widget and turns the printer to landscape.
  EXPECT_EQ(w.size(), main.size());
  EXPECT_EQ(pdf.printer.pageLayout().orientation(), QPageLayout::Landscape);
  const QSize sheet = w.Sheet();
  EXPECT_GT(sheet.width(), sheet.height());
  // The page keeps the sheet's shape and lies right of the tool bar, whose buttons stay clear.
  const QRect area = w.PageArea()->geometry();
  EXPECT_NEAR(double(area.width()) / area.height(), double(sheet.width()) / sheet.height(), 0.01);
  EXPECT_GE(area.left(), w.ToolBar1->geometry().right());
  EXPECT_GE(area.left(), FitPreviewPage(w.size(), sheet).left());

  const QImage page = w.PageArea()->grab().toImage();
  ASSERT_FALSE(signs.isEmpty());
  EXPECT_EQ(signs.last(), -1);
  // The square lies at the top-left of the page, the rest is white paper.
  const double sx = double(page.width()) / sheet.width(), sy = double(page.height()) / sheet.height();
  EXPECT_EQ(page.pixelColor(int(2500 * sx), int(2500 * sy)), QColor(Qt::red));
  EXPECT_EQ(page.pixelColor(int(7000 * sx), int(2500 * sy)), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(int(2500 * sx), page.height() - 3), QColor(Qt::white));

  // zurück accepts without printing. drucken prints once, accepts and hides the window.
  w.ToolButton1->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_EQ(printed, 0);
  w.show();
  w.ToolButton2->click();
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(printed, 1);
  EXPECT_EQ(w.ToolButton1->text(), QString::fromUtf8("zurück"));
  EXPECT_EQ(w.ToolButton2->text(), "drucken");
}
