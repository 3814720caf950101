#include "platform/print_bitmap_ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>

#include "platform/dialogs.h"

namespace platform {

namespace {

// A job of the program's printer runs (picture or metric printout).
bool g_busy = false;

QPainter& MetricPainter() {
  static QPainter painter;
  return painter;
}

void EnsurePdfFileName(QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
    printer.setOutputFileName(QDir::home().filePath(QStringLiteral("osmara-print.pdf")));
}

}  // namespace

QPrinter& ProgramPrinter() {
  static QPrinter* printer = [] {
    auto* p = new QPrinter(QPrinter::HighResolution);
    EnsurePdfFileName(*p);
    return p;
  }();
  return *printer;
}

bool ConfirmPrintDialog(int pageCount) {
  QPrinter& printer = ProgramPrinter();
  const bool ok = GetDialogs().PrintSetup(printer, pageCount);
  EnsurePdfFileName(printer);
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
  if (painter_.isActive()) Abort();
}

bool QtBitmapPrinter::Printing() const { return g_busy || printer_.printerState() == QPrinter::Active; }

bool QtBitmapPrinter::Begin() {
  EnsurePdfFileName(printer_);
  if (!printer_.isValid() || !painter_.begin(&printer_)) return false;
  g_busy = true;
  return true;
}

PageGeometry QtBitmapPrinter::Page() const {
  return {printer_.paperRect(QPrinter::DevicePixel).size().toSize(), printer_.pageRect(QPrinter::DevicePixel).toRect()};
}

void QtBitmapPrinter::Abort() {
  printer_.abort();
  if (painter_.isActive()) painter_.end();
  // A file printer writes what it was given even when aborted; an aborted printout leaves none.
  if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty())
    QFile::remove(printer_.outputFileName());
  g_busy = false;
}

bool QtBitmapPrinter::End() {
  const bool ok = painter_.isActive() && painter_.end();
  g_busy = false;
  return ok && printer_.printerState() != QPrinter::Error;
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
  if (g_busy || painter.isActive() || printer.printerState() == QPrinter::Active) {
    ShowPlainMessage(QString::fromLatin1(kAlreadyPrinting));
    return nullptr;
  }
  EnsurePdfFileName(printer);
  printer.setDocName(title);
  if (!printer.isValid() || !BeginMetricPainting(painter, printer, orientation)) {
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
  const bool ok = painter.isActive() && painter.end();
  g_busy = false;
  return ok;
}

QPainter* MetricPrintCanvas() {
  QPainter& painter = MetricPainter();
  return painter.isActive() ? &painter : nullptr;
}

}  // namespace platform
