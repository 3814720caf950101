/*
 * Checks the program's printing from start to end by printing into PDF files and measuring what
 * lands on the paper. Each PDF is rendered back to a white-backed image with RenderPdf, and Box
 * finds the bounding box of the dark or bluish pixels, so positions come out in millimetres from
 * the paper edge. RecordingDialogs, installed through ScopedDialogs, stands in for every message
 * box; it replays its queued answers in order and keeps the texts it was shown. ScriptedProgress
 * lets a print job see a cancel at a chosen check.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "platform/print_bitmap_ui.h"
#include "support/test_env.h"

using namespace platform;

namespace {

// The first page of a PDF file as a picture of `pxPerMm` pixels per millimetre.
QImage RenderPdf(const QString& file, double pxPerMm) {
  QPdfDocument doc;
  // A file that fails to load, or that has no page, gives a null image, which the callers test
  // with isNull.
  if (doc.load(file) != QPdfDocument::Error::None || doc.pageCount() < 1) return {};
  const QSizeF points = doc.pagePointSize(0);
  // Points convert to millimetres by /72*25.4. An A4 width of 595 pt is 209.9 mm, so at 10 px/mm
  // the picture is about 2099 px wide.
  const QSize size(qRound(points.width() / 72 * 25.4 * pxPerMm), qRound(points.height() / 72 * 25.4 * pxPerMm));
  // The renderer leaves unprinted paper transparent: lay the page on white paper.
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter paper(&img);
  paper.drawImage(0, 0, doc.render(0, size));
  return img;
}

// The bounding box of the pixels for which `match` holds.
template <typename F>
QRect Box(const QImage& img, F match) {
  // A default QRect is null, and uniting it with a pixel gives that pixel, so the box grows from
  // the first match. When no pixel matches, the result stays empty.
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (match(img.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pure blue has an HSL lightness of 127, so the blue bitmap never counts as dark. This lets the
// title be found even where it shares a strip with the picture.
bool Dark(const QColor& c) { return c.lightness() < 100; }
// Fill blue (0,0,255) passes this test, while black ink fails on blue and white paper fails on red
// and green.
bool Bluish(const QColor& c) { return c.blue() > 150 && c.red() < 80 && c.green() < 80; }

struct PdfPrinter {
  // A4 at a fixed resolution makes the page and printable rectangles predictable for the
  // millimetre checks.
  explicit PdfPrinter(const QString& file, int dpi = 300) : printer(QPrinter::HighResolution) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(dpi);
    printer.setPageSize(QPageSize(QPageSize::A4));
  }
  QPrinter printer;
};

struct ScriptedProgress : PrintProgress {
  explicit ScriptedProgress(int cancelAfter) : cancelAfter(cancelAfter) {}
  void SetCaption(const QString&) override {}
  // A negative cancelAfter never cancels. Otherwise the first cancelAfter checks answer false and
  // every later check answers true: 0 cancels at the first check, and 4 cancels at the fifth.
  bool Cancelled() override { return cancelAfter >= 0 && asked++ >= cancelAfter; }
  void Close() override {}
  int cancelAfter, asked = 0;
};

PrintProgressFactory Progress(int cancelAfter) {
  // Each job asks the factory for a new ScriptedProgress, so its count of checks starts again at
  // zero.
  return [cancelAfter]() -> std::unique_ptr<PrintProgress> { return std::make_unique<ScriptedProgress>(cancelAfter); };
}

}  // namespace

TEST(MetricPrintJob, PointLiesAtItsMillimetresInThePdf) {
  TempDir dir;
  RecordingDialogs dialogs;
  ScopedDialogs scope(&dialogs);
  for (int dpi : {300, 600, 720}) {
    SCOPED_TRACE(dpi);
    const QString file = dir.file(QString("metric%1.pdf").arg(dpi));
    PdfPrinter pdf(file, dpi);
    // The drawing below puts 3000,2000 at 30 mm,20 mm with a size of 100 for 1 mm. The canvas
    // therefore counts hundredths of a millimetre from the printable area's corner, and the loop
    // checks that this holds at 300, 600 and 720 dpi.
    QPainter* canvas = BeginMetricPrintJob(pdf.printer, "Voyage Forecast", QPageLayout::Portrait);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(pdf.printer.docName(), "Voyage Forecast");
    // A second job is refused while this one runs.
    EXPECT_EQ(BeginMetricPrintJob(pdf.printer, "second", QPageLayout::Portrait), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{"Already printing... Please try again later!"});
    // The messages are cleared so that each resolution of the loop checks its own refusal.
    dialogs.messages.clear();
    canvas->fillRect(QRect(3000, 2000, 100, 100), Qt::black);  // 1 mm square
    ASSERT_TRUE(EndMetricPrintJob());
    // Once the job has ended, no canvas remains open, so the next Begin in the loop is accepted.
    EXPECT_EQ(MetricPrintCanvas(), nullptr);

    const QImage img = RenderPdf(file, 10);
    ASSERT_FALSE(img.isNull());
    const QRect box = Box(img, Dark);
    const QPointF corner = pdf.printer.pageRect(QPrinter::Millimeter).topLeft();
    // Dividing by 10 px/mm gives millimetres from the paper edge. Subtracting the printable corner
    // gives the position on the canvas. The tolerance of 0.2 mm is two pixels.
    EXPECT_NEAR(box.left() / 10.0 - corner.x(), 30.0, 0.2);
    EXPECT_NEAR(box.top() / 10.0 - corner.y(), 20.0, 0.2);
    EXPECT_NEAR(box.width() / 10.0, 1.0, 0.2);
  }
}

TEST(MetricPrintJob, TextOfTenPointsIsThreeAndAHalfMillimetresHigh) {
  TempDir dir;
  const QString file = dir.file("font.pdf");
  PdfPrinter pdf(file, 300);
  QPainter* canvas = BeginMetricPrintJob(pdf.printer, "font", QPageLayout::Landscape);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(pdf.printer.pageLayout().orientation(), QPageLayout::Landscape);
  canvas->setFont(QFont("Arial"));
  // The call sets 350 canvas units for 10 points, which is 3.5 mm at 100 units per millimetre.
  SetMetricFontSize(-10, *canvas);
  EXPECT_EQ(canvas->font().pixelSize(), 350);
  // A capital's height is about 0.72 of the font's height in Arial.
  MetricTextOut(*canvas, QPointF(2000, 2000), "HHHH");
  ASSERT_TRUE(EndMetricPrintJob());
  const QRect box = Box(RenderPdf(file, 20), Dark);
  // The image is rendered at 20 px/mm, so the box height divided by 20 is in millimetres. The
  // expected capital height is 3.5 × 0.716 ≈ 2.51 mm.
  EXPECT_NEAR(box.height() / 20.0, 3.5 * 0.716, 0.25);
}

TEST(PrintBitmapOnPrinter, FillsThePrintableAreaWithEqualMargins) {
  struct Case {
    QPageLayout::Orientation orientation;
    QSize bitmap;
    bool fillsWidth;
  };
  // On A4 the printable area is about 0.7 wide per unit of height in portrait and about 1.4 in
  // landscape. A bitmap of ratio 2 (800×400) is therefore limited by the width both ways. A bitmap
  // of ratio 0.33 (300×900) is limited by the height both ways.
  const Case cases[] = {{QPageLayout::Portrait, {800, 400}, true},
                        {QPageLayout::Portrait, {300, 900}, false},
                        {QPageLayout::Landscape, {800, 400}, true},
                        {QPageLayout::Landscape, {300, 900}, false}};
  TempDir dir;
  RecordingDialogs dialogs;
  ScopedDialogs scope(&dialogs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitmap.width());
    SCOPED_TRACE(c.orientation);
    // Every case prints into the same file name, so each case replaces the output of the one
    // before.
    const QString file = dir.file("bitmap.pdf");
    PdfPrinter pdf(file);
    pdf.printer.setPageOrientation(c.orientation);
    QImage bitmap(c.bitmap, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    ASSERT_TRUE(PrintBitmap(pdf.printer, bitmap, "Title line", Progress(-1)).printed);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    const double pxPerMm = 4;
    const QImage img = RenderPdf(file, pxPerMm);
    ASSERT_FALSE(img.isNull());
    const QRect pic = Box(img, Bluish);
    const QRectF paper = pdf.printer.paperRect(QPrinter::Millimeter);
    const QRectF printable = pdf.printer.pageRect(QPrinter::Millimeter);
    // The expected margin is the widest of the printer's four unprintable edges, used on all
    // sides.
    const double margin = std::max({printable.left(), printable.top(), paper.width() - printable.right(),
                                    paper.height() - printable.bottom()});
    // QRect::right() is inclusive (left + width − 1), so one is added to reach the picture's far
    // edge.
    const double left = pic.left() / pxPerMm, right = paper.width() - (pic.right() + 1) / pxPerMm;
    const double top = pic.top() / pxPerMm, bottom = paper.height() - (pic.bottom() + 1) / pxPerMm;
    // Centred both ways; along the side it fills, exactly at the equal margin.
    EXPECT_NEAR(left, right, 0.6);
    EXPECT_NEAR(top, bottom, 0.6);
    if (c.fillsWidth) {
      EXPECT_NEAR(left, margin, 0.4);
      // Along the side the picture does not fill, it must stand well inside the margin, by more
      // than 5 mm.
      EXPECT_GT(top, margin + 5);
    } else {
      EXPECT_NEAR(top, margin, 0.4);
      EXPECT_GT(left, margin + 5);
    }
    // The title at the top-left corner of the picture area.
    const QRect title = Box(img.copy(0, 0, img.width(), int((margin + 6) * pxPerMm)), Dark);
    ASSERT_FALSE(title.isEmpty());
    EXPECT_NEAR(title.left() / pxPerMm, margin, 1.0);
    EXPECT_NEAR(title.top() / pxPerMm, margin, 1.5);
  }
}

TEST(PrintBitmapOnPrinter, CancelledJobsLeaveNoFileAndAnOlderFileAsItWas) {
  TempDir dir;
  RecordingDialogs dialogs;
  ScopedDialogs scope(&dialogs);
  QImage bitmap(869, 489, QImage::Format_RGB32);
  bitmap.fill(Qt::blue);
  // Each case gives the check at which the job is cancelled, the single message expected, and
  // whether an older file of the same name already exists.
  const std::tuple<int, const char*, bool> cases[] = {{0, "Printing Aborted!", false},
                                                      {4, "USER ABORT OR OTHER ERROR!", false},
                                                      {0, "Printing Aborted!", true},
                                                      {4, "USER ABORT OR OTHER ERROR!", true}};
  for (auto [cancelAfter, message, older] : cases) {
    SCOPED_TRACE(older);
    const QString file = dir.file(QString("cancel%1%2.pdf").arg(cancelAfter).arg(older));
    // An older, non-PDF file is put in place first. It must come out of the cancelled job
    // unchanged.
    if (older) dir.write(QFileInfo(file).fileName(), "the printout of yesterday");
    PdfPrinter pdf(file);
    dialogs.messages.clear();
    EXPECT_FALSE(PrintBitmap(pdf.printer, bitmap, "t", Progress(cancelAfter)).printed);
    EXPECT_EQ(dialogs.texts(), QStringList{message});
    if (older) EXPECT_EQ(ReadAll(file), "the printout of yesterday") << message;
    else EXPECT_FALSE(QFile::exists(file)) << message;
    // No file whose name contains ".part" may remain in the directory, hidden files included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".part").size(), 0) << message;
    // After a cancel, the printer must still name the file it was given and must not be left
    // active.
    EXPECT_EQ(pdf.printer.outputFileName(), file);
    EXPECT_NE(pdf.printer.printerState(), QPrinter::Active);
  }
  // After a cancelled job the next one prints, over the older file.
  const QString file = dir.file("cancel01.pdf");
  PdfPrinter pdf(file);
  EXPECT_TRUE(PrintBitmap(pdf.printer, bitmap, "t", Progress(-1)).printed);
  QPdfDocument doc;
  // A successful load shows that a real PDF has replaced the older text file.
  EXPECT_EQ(doc.load(file), QPdfDocument::Error::None);
}

TEST(PrintProgressDialog, CancelIsSeenWhenTheProgressIsReported) {
  QWidget owner;
  PrintProgressDialog dialog(&owner);
  EXPECT_EQ(dialog.windowTitle(), "Printing");
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_NE(dialog.CancelButton(), nullptr);
  EXPECT_EQ(dialog.CancelButton()->text(), "&Cancel");
  EXPECT_TRUE(dialog.CancelButton()->isDefault());
  dialog.SetCaption("Printing - 40%");
  EXPECT_EQ(dialog.windowTitle(), "Printing - 40%");
  EXPECT_FALSE(dialog.Cancelled());
  // The click only sets a flag; the job sees it the next time it asks Cancelled.
  QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.Cancelled());
  dialog.Close();
  EXPECT_FALSE(dialog.isVisible());
}

TEST(PrintDialog, AskedThroughTheDialogs) {
  RecordingDialogs dialogs;
  ScopedDialogs scope(&dialogs);
  // The answers are used in order: the first dialog gets Cancel and returns false, the second gets
  // OK and returns true.
  dialogs.answers = {mbCancel, mbOK};
  EXPECT_FALSE(ConfirmPrintDialog(kPrintMap));
  EXPECT_TRUE(ConfirmPrintDialog(kPrintText, 3));
  ASSERT_EQ(dialogs.messages.size(), 2);
  EXPECT_EQ(dialogs.messages[0].caption, "Print");
  EXPECT_TRUE(dialogs.messages[1].text.contains("3"));
  // Without a printer the program's printer still prints, into a PDF file.
  if (ProgramPrinter().outputFormat() == QPrinter::PdfFormat) EXPECT_FALSE(ProgramPrinter().outputFileName().isEmpty());
}

TEST(PrintDialog, EachProductHasItsFileAndAnExistingOneIsReplacedOnlyOnRequest) {
  TempDir dir;
  RecordingDialogs dialogs;
  ScopedDialogs scope(&dialogs);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  // Until one is chosen, a product prints into its own file in the home directory.
  struct Case {
    const char* product;
    const char* file;
  } cases[] = {{kPrintMap, "osmara-map.pdf"}, {kPrintMeteogram, "osmara-meteogram.pdf"}, {kPrintText, "osmara-text.pdf"}};
  for (const Case& c : cases) {
    EXPECT_EQ(QFileInfo(ProductFile(c.product)).fileName(), c.file);
    EXPECT_EQ(QFileInfo(ProductFile(c.product)).absolutePath(), QDir::homePath());
  }
  // The name chosen for one product is offered for it again, not for the others.
  SetProductFile(kPrintMap, dir.file("chart.pdf"));
  SetProductFile(kPrintMeteogram, dir.file("station.pdf"));
  dialogs.answers = {mbOK};
  ASSERT_TRUE(ConfirmPrintDialog(printer, kPrintMeteogram));
  EXPECT_EQ(printer.outputFileName(), dir.file("station.pdf"));
  dialogs.answers = {mbOK};
  ASSERT_TRUE(ConfirmPrintDialog(printer, kPrintMap));
  EXPECT_EQ(printer.outputFileName(), dir.file("chart.pdf"));
  // There is exactly one message per dialog, so no question about replacing a file was asked.
  EXPECT_EQ(dialogs.messages.size(), 2);  // no question: neither file exists

  // An existing file: "No" shows the dialog again, Cancel there keeps the file.
  dir.write("chart.pdf", "yesterday's chart");
  dialogs.messages.clear();
  // OK answers the print dialog, No answers the replace question, and Cancel answers the dialog
  // shown again. The result is false, and the file is left untouched.
  dialogs.answers = {mbOK, mbNo, mbCancel};
  EXPECT_FALSE(ConfirmPrintDialog(printer, kPrintMap));
  ASSERT_EQ(dialogs.messages.size(), 3);
  EXPECT_EQ(dialogs.messages[1].type, MsgType::Confirmation);
  EXPECT_TRUE(dialogs.messages[1].text.contains("chart.pdf")) << dialogs.messages[1].text.toStdString();
  EXPECT_EQ(dialogs.messages[2].caption, "Print");
  EXPECT_EQ(ReadAll(dir.file("chart.pdf")), "yesterday's chart");
  // "Yes" replaces it; the question can be the program's own.
  QStringList asked;
  // An installed question replaces the standard one. It receives the full path, and returning true
  // allows the file to be replaced, so only the print dialog takes a queued answer.
  SetReplaceFileQuestion([&](const QString& path) {
    asked << path;
    return true;
  });
  dialogs.answers = {mbOK};
  EXPECT_TRUE(ConfirmPrintDialog(printer, kPrintMap));
  EXPECT_EQ(asked, QStringList{dir.file("chart.pdf")});
  // Printing at once, without the dialog, asks the same question.
  SetProductFile(kPrintText, dir.file("chart.pdf"));
  SetReplaceFileQuestion([](const QString&) { return false; });
  // A question that refuses makes PrepareProductOutput fail, even without a print dialog.
  EXPECT_FALSE(PrepareProductOutput(printer, kPrintText));
  // An empty function restores the standard question for later tests.
  SetReplaceFileQuestion({});
}
