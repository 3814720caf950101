#pragma once
// Printing a picture as large as the page allows, and drawing in hundredths of a millimetre.
//
// Every picture printout of the program (map, meteogram, route table, pictures) goes through
// PrintBitmapOn: the printable area with equal margins, the fit, the band-wise output with a
// progress and cancel dialog and the title line. The printer itself is behind BitmapPrinter so
// that the same steps print on the user's printer (print_bitmap_ui.h) and into a PDF file
// (PdfBitmapPrinter, used by osmara-tool and the tests). The messages here are fixed English
// texts, shown as plain boxes through platform::Dialogs.
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QRect>
#include <QSaveFile>
#include <QString>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPdfWriter;

namespace platform {

// The messages of the bitmap printout.
inline constexpr const char* kAlreadyPrinting = "Already printing... Please try again later!";
inline constexpr const char* kLoadError = "load error";
inline constexpr const char* kPrinterNotInstalled = "Printer corrupt or not installed!";
inline constexpr const char* kNoAbortDialog = "Abort dialog could not be created!";
inline constexpr const char* kPrintingAborted = "Printing Aborted!";

// Results of the band-wise output; Ok is 0, failures negative.
enum BandResult : int {
  BandOk = 0,
  BandBadParameter = -1,
  BandMemoryAlloc = -2,
  BandMemoryRead = -3,
  BandMemoryWrite = -4,
  BandUserAbort = -5,  // also Cancel while the bands are printed
};
// "BAD PARAMETER" ... "USER ABORT OR OTHER ERROR!"; any other code gives the last one.
QString BandResultMessage(int code);

// A page in printer pixels: the whole sheet and, inside it, the part the printer can print on.
// The painter's origin on a printer is the top-left corner of `printable`.
struct PageGeometry {
  QSize paper;
  QRect printable;  // in sheet coordinates
};

// The picture area of a bitmap printout, in painter coordinates (origin at the printable
// corner): the sheet less, on every side, the largest of the four unprintable margins.
struct PictureArea {
  int margin = 0;
  QRect rect;  // topLeft = (margin - left offset, margin - top offset), size W x H
};
PictureArea EqualMarginArea(const PageGeometry& page);

// The bitmap fitted into a W x H area (relative to the area's corner): a picture wider than
// the area's shape fills the width and is centred vertically, else it fills the height and is
// centred horizontally.
QRect FitBitmap(QSize bitmap, QSize area);

// The source rows of each band of a bitmap `height` rows high (first row, row count).
QList<QPair<int, int>> BitmapBands(int height);

// The progress and cancel dialog of a bitmap printout.
class PrintProgress {
 public:
  virtual ~PrintProgress() = default;
  virtual void SetCaption(const QString& caption) = 0;
  // Lets the windows process their events; true once Cancel was pressed.
  virtual bool Cancelled() = 0;
  virtual void Close() = 0;
};
// Makes the dialog; nullptr when it cannot be created.
using PrintProgressFactory = std::function<std::unique_ptr<PrintProgress>()>;

// The printer side of a bitmap printout.
class BitmapPrinter {
 public:
  virtual ~BitmapPrinter() = default;
  // A job of this printer is running.
  virtual bool Printing() const = 0;
  // Starts the job and a painter on it; false when the printer cannot print.
  virtual bool Begin() = 0;
  virtual QPainter& Painter() = 0;
  virtual PageGeometry Page() const = 0;
  virtual int ResolutionY() const = 0;
  // Ends the job without a printout (no file remains for file printers).
  virtual void Abort() = 0;
  // Ends the job; false when the printout could not be finished.
  virtual bool End() = 0;
};

struct PrintOutcome {
  bool printed = false;
  QString message;  // the message shown, empty when none
};

// Prints `bitmap` on `printer` as large as the page allows, `title` (empty: none) at the
// printable corner. Every failure is shown as a plain English message and returned.
PrintOutcome PrintBitmapOn(BitmapPrinter& printer, const QImage& bitmap, const QString& title,
                           const PrintProgressFactory& makeProgress);

// A PDF file as printer: the file appears only when the job ends well (written beside and
// renamed, so an aborted job leaves no file and an old file stays as it was).
class PdfBitmapPrinter : public BitmapPrinter {
 public:
  PdfBitmapPrinter(const QString& fileName, QPageLayout::Orientation orientation = QPageLayout::Portrait,
                   int resolution = 300);
  ~PdfBitmapPrinter() override;
  bool Printing() const override { return active_; }
  bool Begin() override;
  QPainter& Painter() override { return painter_; }
  PageGeometry Page() const override;
  int ResolutionY() const override { return resolution_; }
  void Abort() override;
  bool End() override;
  // The device, for printouts that draw on their own (several pages, metric sheets).
  QPdfWriter* Writer() const { return writer_.get(); }
  void SetTitle(const QString& title) { title_ = title; }

 private:
  QString fileName_;
  int resolution_;
  QString title_;
  QPageLayout layout_;
  std::unique_ptr<QSaveFile> file_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  bool active_ = false;
};

// ---- drawing in hundredths of a millimetre

// The mapping of a metric printout for a printer of rx x ry pixels per inch: one logical unit is
// 0.01 mm (exact where the resolution divides 10800: 300, 600, 720 ...), x to the right and y
// downward from the printable corner. Elsewhere the axes are scaled alike, as the smaller one.
QTransform MetricMapping(int rx, int ry);

// Starts `painter` on `device` in the given orientation with the metric mapping. The font keeps
// its size in points. False when the device cannot be painted on.
bool BeginMetricPainting(QPainter& painter, QPagedPaintDevice& device, QPageLayout::Orientation orientation);

// The font height in logical units that SetMetricFontSize gives for `size` points (sign ignored)
// on a canvas whose font works at `pixelsPerInch`.
int MetricFontHeight(int size, int pixelsPerInch);
// Makes the canvas's font `size` points high on paper (its sign is ignored) on a canvas prepared
// by BeginMetricPainting; the font's pixels per inch are the canvas's vertical resolution.
void SetMetricFontSize(int size, QPainter& canvas);

// A pen `width` logical units wide for `canvas`'s mapping; where that is thinner than one
// device pixel (a hairline of the sheet on the small preview) it is one pixel wide, as a
// printer driver draws it, instead of vanishing.
QPen MetricPen(const QPainter& canvas, int width, const QColor& color = Qt::black);

// Writes `text` with its top-left corner at `at` (logical units), upright also on a canvas whose
// y axis points up (the sheet preview), as text comes out on paper.
void MetricTextOut(QPainter& canvas, QPointF at, const QString& text);

}  // namespace platform
