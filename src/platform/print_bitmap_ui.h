#pragma once
// The program's printer and the printouts on it: the print dialog, picture printouts with their
// progress dialog, and metric print jobs. The page steps themselves are in print_bitmap.h and
// are the same for the printer and for PDF files.
#include <QDialog>
#include <QPageLayout>
#include <QPrinter>
#include <functional>
#include <memory>

#include "platform/print_bitmap.h"

class QPushButton;
class QWidget;

namespace platform {

// The one printer of the program, chosen and set up in the print dialog. Where no printer is
// installed it prints into a PDF file (the dialog offers "Print to PDF file" then, with a file
// name in the home directory for each product: "osmara-map.pdf", "osmara-meteogram.pdf" ...).
QPrinter& ProgramPrinter();

// The products of the program's printouts; each keeps its own PDF file name.
inline constexpr const char* kPrintMap = "map";
inline constexpr const char* kPrintMeteogram = "meteogram";
inline constexpr const char* kPrintText = "text";
inline constexpr const char* kPrintPicture = "picture";
inline constexpr const char* kPrintRouteStations = "route-stations";

// The print dialog of the main window on the program's printer (through platform::Dialogs) for a
// printout of `product`; false when the user cancels. A printer that writes a PDF file is offered
// the product's file name (the one chosen last for it, else "osmara-<product>.pdf" in the home
// directory), and an existing file is replaced only when the user says so (else the dialog comes
// again).
bool ConfirmPrintDialog(const QString& product, int pageCount = 0);
bool ConfirmPrintDialog(QPrinter& printer, const QString& product, int pageCount = 0);
// The PDF file of `product`, as if chosen for it in the print dialog.
void SetProductFile(const QString& product, const QString& path);
QString ProductFile(const QString& product);
// The same without the dialog, for a printout that starts at once: the product's file name and
// the question before an existing file is replaced. False when the user keeps the file.
bool PrepareProductOutput(QPrinter& printer, const QString& product);

// The question before a printout replaces the existing file `path`: true to replace it. The main
// window installs its translated question; until then a plain English one is asked.
void SetReplaceFileQuestion(std::function<bool(const QString& path)> ask);

// While a job of `printer` writes a PDF file, the file is written beside and put in place only
// by Commit(): a cancelled or failed job leaves an older file as it was. Printers that print on
// paper are left alone.
class PdfFileJob {
 public:
  explicit PdfFileJob(QPrinter& printer);
  ~PdfFileJob();  // without Commit(): the partial file is removed
  PdfFileJob(const PdfFileJob&) = delete;
  PdfFileJob& operator=(const PdfFileJob&) = delete;
  // Puts the written file in place of the target; false when that fails.
  bool Commit();

 private:
  QPrinter& printer_;
  QString target_, partial_;
};

// The progress dialog of a picture printout: small, always on top, centred on the screen,
// caption "Printing" and then the progress, one default button "&Cancel".
class PrintProgressDialog : public QDialog, public PrintProgress {
  Q_OBJECT
 public:
  explicit PrintProgressDialog(QWidget* owner);
  void SetCaption(const QString& caption) override;
  bool Cancelled() override;
  void Close() override;
  QPushButton* CancelButton() const { return cancel_; }

 private:
  QPushButton* cancel_ = nullptr;
  bool cancelled_ = false;
};

// A QPrinter as the printer of a picture printout.
class QtBitmapPrinter : public BitmapPrinter {
 public:
  explicit QtBitmapPrinter(QPrinter& printer) : printer_(printer) {}
  ~QtBitmapPrinter() override;
  bool Printing() const override;
  bool Begin() override;
  QPainter& Painter() override { return painter_; }
  PageGeometry Page() const override;
  int ResolutionY() const override { return printer_.resolution(); }
  void Abort() override;
  bool End() override;

 private:
  QPrinter& printer_;
  QPainter painter_;
  std::unique_ptr<PdfFileJob> file_;
};

// Prints `bitmap` as large as the page allows on the program's printer, `title` at the top left
// (empty: none), with the progress dialog owned by `owner`.
PrintOutcome PrintBitmap(const QImage& bitmap, const QString& title, QWidget* owner);
// The same on a given printer and progress dialog (tests, other printers).
PrintOutcome PrintBitmap(QPrinter& printer, const QImage& bitmap, const QString& title,
                         const PrintProgressFactory& makeProgress);

// Starts a job titled `title` on the program's printer in hundredths of a millimetre from the
// printable corner (see MetricMapping) and returns its canvas; nullptr (after the message) when
// a job is already running or the printer cannot print. EndMetricPrintJob finishes it.
QPainter* BeginMetricPrintJob(const QString& title, QPageLayout::Orientation orientation);
QPainter* BeginMetricPrintJob(QPrinter& printer, const QString& title, QPageLayout::Orientation orientation);
bool EndMetricPrintJob();
// The canvas of the running metric job, nullptr when none runs.
QPainter* MetricPrintCanvas();

}  // namespace platform
