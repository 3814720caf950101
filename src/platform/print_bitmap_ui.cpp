/*
 * Connects the program's single QPrinter to its printouts. It offers each product its remembered
 * PDF file name and asks before an existing file is replaced. Every job wraps the printer in a
 * PdfFileJob, so a PDF is written under a side name and renamed into place only when the job ends
 * well. Picture printouts run the shared PrintBitmapOn steps through QtBitmapPrinter with a
 * PrintProgressDialog. Metric jobs use one static painter and one static file job, which
 * BeginMetricPrintJob sets up and EndMetricPrintJob finishes. Both kinds set and clear g_busy,
 * which QtBitmapPrinter::Printing and BeginMetricPrintJob read to see a running job.
 */
#include "platform/print_bitmap_ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <cstdio>
#include <utility>

#include "platform/dialogs.h"

namespace platform {

namespace {

// A job of the program's printer runs (picture or metric printout).
bool g_busy = false;

// A function-local static, so BeginMetricPrintJob, MetricPrintCanvas and EndMetricPrintJob all
// work on the same painter object.
QPainter& MetricPainter() {
  static QPainter painter;
  return painter;
}

// The file of the running metric job, when it writes one.
std::unique_ptr<PdfFileJob>& MetricFile() {
  // Set by BeginMetricPrintJob and reset by EndMetricPrintJob; a reset without Commit removes the
  // partial file and restores the printer's target name.
  static std::unique_ptr<PdfFileJob> file;
  return file;
}

// An empty product gives "osmara-print.pdf" in the home directory, and "map" gives
// "osmara-map.pdf".
QString DefaultProductFile(const QString& product) {
  return QDir::home().filePath(QStringLiteral("osmara-%1.pdf").arg(product.isEmpty() ? QStringLiteral("print") : product));
}

// The PDF file chosen last for each product.
QHash<QString, QString>& ProductFiles() {
  static QHash<QString, QString> files;
  return files;
}

// Empty until SetReplaceFileQuestion installs a question, in which case AskReplaceFile below asks
// the plain English box instead.
std::function<bool(const QString&)>& ReplaceFileQuestion() {
  static std::function<bool(const QString&)> ask;
  return ask;
}

// Replacing needs a Yes; any other answer from the box keeps the file.
bool AskReplaceFile(const QString& path) {
  if (ReplaceFileQuestion()) return ReplaceFileQuestion()(path);
  MessageRequest r;
  r.type = MsgType::Confirmation;
  r.caption = QStringLiteral("Confirmation");
  r.text = QStringLiteral("%1 already exists. Do you want to replace it?").arg(QDir::toNativeSeparators(path));
  r.buttons = {{mbYes, QStringLiteral("Yes")}, {mbNo, QStringLiteral("No")}};
  return GetDialogs().Message(r) == mbYes;
}

// Only a PDF printer without a file name gets the default; a paper printer or a name already set
// is left as it is.
void EnsurePdfFileName(QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
    printer.setOutputFileName(DefaultProductFile(QString()));
}

// Overwrites any name already on a PDF printer, so each product starts from its own remembered or
// default file rather than the last product's.
void OfferProductFile(QPrinter& printer, const QString& product) {
  if (printer.outputFormat() == QPrinter::PdfFormat)
    printer.setOutputFileName(ProductFile(product));
}

// After the product's file was offered (and perhaps changed in the dialog): remembered for the
// product, and an existing file replaced only when the user agrees.
bool AcceptProductFile(QPrinter& printer, const QString& product) {
  if (printer.outputFormat() != QPrinter::PdfFormat) return true;
  // A name cleared in the dialog falls back to the default, so the path below is never empty.
  EnsurePdfFileName(printer);
  const QString path = printer.outputFileName();
  // Remembered even when the user then refuses to replace the file, so the repeated dialog and the
  // next printout of this product start from that name.
  ProductFiles().insert(product, path);
  return !QFileInfo::exists(path) || AskReplaceFile(path);
}

}  // namespace

QPrinter& ProgramPrinter() {
  // Built once on first use in high-resolution mode, so device pixels are the printer's own
  // resolution.
  static QPrinter* printer = [] {
    auto* p = new QPrinter(QPrinter::HighResolution);
    EnsurePdfFileName(*p);
    return p;
  }();
  return *printer;
}

void SetProductFile(const QString& product, const QString& path) { ProductFiles().insert(product, path); }

// A product never chosen gets its default name without being stored.
QString ProductFile(const QString& product) { return ProductFiles().value(product, DefaultProductFile(product)); }

void SetReplaceFileQuestion(std::function<bool(const QString& path)> ask) { ReplaceFileQuestion() = std::move(ask); }

bool ConfirmPrintDialog(QPrinter& printer, const QString& product, int pageCount) {
  OfferProductFile(printer, product);
  // Repeats until the user either cancels the dialog or accepts a file name, where a refused
  // replacement counts as choosing again.
  for (;;) {
    if (!GetDialogs().PrintSetup(printer, pageCount)) return false;
    if (AcceptProductFile(printer, product)) return true;
    // "No": the dialog again, with the name just refused, to choose another.
  }
}

bool ConfirmPrintDialog(const QString& product, int pageCount) {
  return ConfirmPrintDialog(ProgramPrinter(), product, pageCount);
}

bool PrepareProductOutput(QPrinter& printer, const QString& product) {
  OfferProductFile(printer, product);
  return AcceptProductFile(printer, product);
}

// ---------------------------------------------------------------- file jobs

PdfFileJob::PdfFileJob(QPrinter& printer) : printer_(printer) {
  // A paper printer or a nameless PDF printer leaves target_ and partial_ empty, which makes the
  // destructor do nothing and Commit return true.
  if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty()) return;
  target_ = printer.outputFileName();
  // Beside the target, so that putting it in place is a rename within one file system.
  const QFileInfo info(target_);
  // For the target /home/u/osmara-map.pdf and process 1234 this is
  // /home/u/.osmara-map.pdf.1234.part; the process id keeps two running instances apart.
  partial_ = info.absoluteDir().filePath(QStringLiteral(".%1.%2.part").arg(info.fileName()).arg(QCoreApplication::applicationPid()));
  printer.setOutputFileName(partial_);
}

PdfFileJob::~PdfFileJob() {
  if (partial_.isEmpty()) return;
  QFile::remove(partial_);
  printer_.setOutputFileName(target_);
}

bool PdfFileJob::Commit() {
  if (partial_.isEmpty()) return true;
  // Clearing partial_ first means the destructor later neither removes the renamed file nor resets
  // the name again.
  const QString partial = std::exchange(partial_, QString());
  printer_.setOutputFileName(target_);
  // rename(2) replaces the target in one step: there is always either the old or the new file.
  const bool ok = QFileInfo::exists(partial) &&
                  std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target_).constData()) == 0;
  if (!ok) QFile::remove(partial);
  return ok;
}

// ---------------------------------------------------------------- progress dialog

PrintProgressDialog::PrintProgressDialog(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("PrintProgressDialog"));
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral("Printing"));
  auto* layout = new QHBoxLayout(this);
  cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  cancel_->setDefault(true);
  layout->addWidget(cancel_);
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
  resize(260, 80);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // Shown and given one event pass, so the dialog is on screen before the first band is sent.
  show();
  QCoreApplication::processEvents();
}

void PrintProgressDialog::SetCaption(const QString& caption) { setWindowTitle(caption); }

bool PrintProgressDialog::Cancelled() {
  // The windows stay painted and a press of Cancel arrives while the bands are printed.
  QCoreApplication::processEvents();
  return cancelled_;
}

void PrintProgressDialog::Close() { hide(); }

// ---------------------------------------------------------------- QPrinter

QtBitmapPrinter::~QtBitmapPrinter() {
  // An unfinished job is aborted, so g_busy is cleared and its partial file removed.
  if (painter_.isActive()) Abort();
}

// Also true while a metric job runs, since both kinds of job share g_busy.
bool QtBitmapPrinter::Printing() const { return g_busy || printer_.printerState() == QPrinter::Active; }

bool QtBitmapPrinter::Begin() {
  EnsurePdfFileName(printer_);
  if (!printer_.isValid()) return false;
  // Made before the painter begins, so the printer opens the partial name rather than the target.
  file_ = std::make_unique<PdfFileJob>(printer_);
  if (!painter_.begin(&printer_)) {
    // The reset puts the target name back and removes any partial file.
    file_.reset();
    return false;
  }
  g_busy = true;
  return true;
}

PageGeometry QtBitmapPrinter::Page() const {
  // pageRect is in sheet pixels, as PageGeometry expects for its printable part.
  return {printer_.paperRect(QPrinter::DevicePixel).size().toSize(), printer_.pageRect(QPrinter::DevicePixel).toRect()};
}

void QtBitmapPrinter::Abort() {
  printer_.abort();
  if (painter_.isActive()) painter_.end();
  // What a file printer wrote of an aborted printout goes; a file printed before stays.
  file_.reset();
  g_busy = false;
}

bool QtBitmapPrinter::End() {
  // The job fails if no painter was running, if ending the painter fails, or if the printer
  // reports an error.
  const bool ok = painter_.isActive() && painter_.end() && printer_.printerState() != QPrinter::Error;
  // The file is put in place only after a good end; the reset right after removes the partial file
  // of a failed one.
  const bool placed = ok && file_ && file_->Commit();
  file_.reset();
  g_busy = false;
  return placed;
}

PrintOutcome PrintBitmap(QPrinter& printer, const QImage& bitmap, const QString& title,
                         const PrintProgressFactory& makeProgress) {
  QtBitmapPrinter target(printer);
  return PrintBitmapOn(target, bitmap, title, makeProgress);
}

PrintOutcome PrintBitmap(const QImage& bitmap, const QString& title, QWidget* owner) {
  return PrintBitmap(ProgramPrinter(), bitmap, title,
                     [owner]() -> std::unique_ptr<PrintProgress> { return std::make_unique<PrintProgressDialog>(owner); });
}

// ---------------------------------------------------------------- metric jobs

QPainter* BeginMetricPrintJob(QPrinter& printer, const QString& title, QPageLayout::Orientation orientation) {
  QPainter& painter = MetricPainter();
  // A metric or picture job of this program, or any active job on this printer, blocks a new one.
  if (g_busy || painter.isActive() || printer.printerState() == QPrinter::Active) {
    ShowPlainMessage(QString::fromLatin1(kAlreadyPrinting));
    return nullptr;
  }
  EnsurePdfFileName(printer);
  printer.setDocName(title);
  if (!printer.isValid()) {
    ShowPlainMessage(QString::fromLatin1(kPrinterNotInstalled));
    return nullptr;
  }
  // Set before painting begins, so the metric painter writes to the partial file.
  MetricFile() = std::make_unique<PdfFileJob>(printer);
  if (!BeginMetricPainting(painter, printer, orientation)) {
    MetricFile().reset();
    ShowPlainMessage(QString::fromLatin1(kPrinterNotInstalled));
    return nullptr;
  }
  g_busy = true;
  return &painter;
}

QPainter* BeginMetricPrintJob(const QString& title, QPageLayout::Orientation orientation) {
  return BeginMetricPrintJob(ProgramPrinter(), title, orientation);
}

bool EndMetricPrintJob() {
  QPainter& painter = MetricPainter();
  const bool ok = painter.isActive() && painter.end() && (!MetricFile() || MetricFile()->Commit());
  MetricFile().reset();
  // Cleared even on failure, so a later job can start.
  g_busy = false;
  return ok;
}

QPainter* MetricPrintCanvas() {
  QPainter& painter = MetricPainter();
  return painter.isActive() ? &painter : nullptr;
}

}  // namespace platform
