/*
 * Prints one image on a single page. PrintBitmapOn checks the printer and obtains a progress
 * window, puts the picture inside equal margins (EqualMarginArea) and scales it to fit without
 * distortion (FitBitmap). It then draws the picture band by band (BitmapBands, PrintBands),
 * updating progress and checking for cancellation after each band, and finally adds an optional
 * title. Each failure shows its message and returns it in the outcome. PdfBitmapPrinter paints
 * into a PDF through a QSaveFile, so the file on disk is replaced only by a successful End. The
 * metric helpers give a painter a unit of about a hundredth of a millimetre and size fonts, pens
 * and text for it.
 */
#include "platform/print_bitmap.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/dialogs.h"

namespace platform {

namespace {

// Windows' MulDiv: a x b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
  // A zero divisor gives -1 without dividing.
  if (c == 0) return -1;
  const long long p = static_cast<long long>(a) * b;
  const long long half = std::llabs(static_cast<long long>(c)) / 2;
  // Half the divisor is pushed in the direction of the result's sign before the truncating
  // division: MulDiv(10, 600, 72) is (6000 + 36) / 72 = 83.
  return static_cast<int>(((p < 0) != (c < 0) ? p - half : p + half) / c);
}

// At most this many bands: enough steps for a lively progress, few enough image pieces in the
// printer's data that viewers show no seams.
constexpr int kMaxBands = 20;

PrintOutcome Tell(const char* text) {
  // The user sees the same text that the outcome carries.
  ShowPlainMessage(QString::fromLatin1(text));
  return {false, QString::fromLatin1(text)};
}

QString ProgressCaption(int done, int total) {
  // The percentage is truncated: 7 of 20 bands gives 35%. A zero total shows 0%.
  return QStringLiteral("Printing - %1%").arg(total > 0 ? static_cast<int>(done * 100.0 / total) : 0);
}

}  // namespace

QString BandResultMessage(int code) {
  switch (code) {
    case BandBadParameter: return QStringLiteral("BAD PARAMETER");
    case BandMemoryAlloc: return QStringLiteral("MEMORY ALLOC FAILED");
    case BandMemoryRead: return QStringLiteral("MEMORY READ FAILED");
    case BandMemoryWrite: return QStringLiteral("MEMORY WRITE FAILED");
    // BandUserAbort and any unknown code fall through to this text.
    default: return QStringLiteral("USER ABORT OR OTHER ERROR!");
  }
}

PictureArea EqualMarginArea(const PageGeometry& page) {
  const int left = page.printable.left();
  const int top = page.printable.top();
  const int right = page.paper.width() - (page.printable.x() + page.printable.width());
  const int bottom = page.paper.height() - (page.printable.y() + page.printable.height());
  PictureArea a;
  // The margin is the widest unprintable edge. With paper 1000x1400 and printable area
  // (30,20,950,1350), the edges are 30, 20, 20 and 30, so the margin is 30. The rect is
  // (0,10,940,1340), in coordinates whose origin is the printable area's corner.
  a.margin = std::max({left, top, right, bottom, 0});
  a.rect = QRect(a.margin - left, a.margin - top, std::max(0, page.paper.width() - 2 * a.margin),
                 std::max(0, page.paper.height() - 2 * a.margin));
  return a;
}

QRect FitBitmap(QSize bitmap, QSize area) {
  const int w = bitmap.width(), h = bitmap.height();
  const int W = area.width(), H = area.height();
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return {};
  const double sx = double(W) / w, sy = double(H) / h;
  // The smaller of the two scales wins, and the picture is centred along the other axis. A
  // 1000x500 bitmap in a 2000x2000 area has sx 2 and sy 4, so g is 1000 and the result is
  // (0,500,2000,1000).
  if (sy > sx) {
    const int g = static_cast<int>(sx * h);
    return QRect(0, H / 2 - g / 2, W, g);
  }
  const int f = static_cast<int>(sy * w);
  return QRect(W / 2 - f / 2, 0, f, H);
}

QList<QPair<int, int>> BitmapBands(int height) {
  QList<QPair<int, int>> bands;
  if (height <= 0) return bands;
  // Rows per band are rounded up, giving at most kMaxBands bands. A height of 41 gives 3 rows per
  // band: 13 bands of 3 and a last band of 2. A height of 10 gives 10 bands of one row.
  const int rows = (height + kMaxBands - 1) / kMaxBands;
  for (int first = 0; first < height; first += rows) bands.append({first, std::min(rows, height - first)});
  return bands;
}

namespace {

// Draws the bands of `dib` stretched into `target`; reports after each band.
int PrintBands(QPainter& p, const QImage& dib, const QRect& target, PrintProgress& progress) {
  // An empty target arises when FitBitmap gets a zero-sized area.
  if (target.isEmpty() || dib.isNull()) return BandBadParameter;
  const QList<QPair<int, int>> bands = BitmapBands(dib.height());
  const int h = dib.height();
  const int total = static_cast<int>(bands.size());
  int done = 0;
  for (const auto& [first, rows] : bands) {
    // A painter that stopped being active is reported as a write failure.
    if (!p.isActive()) return BandMemoryWrite;
    const QImage band = dib.copy(0, first, dib.width(), rows);
    if (band.isNull()) return BandMemoryAlloc;
    // Whole printer pixels per band, the edges computed from the rows so that bands meet.
    const int y0 = target.top() + static_cast<int>(static_cast<long long>(first) * target.height() / h);
    const int y1 = target.top() + static_cast<int>(static_cast<long long>(first + rows) * target.height() / h);
    // At least one pixel tall, so a band is not dropped when the target is shorter than the
    // bitmap.
    p.drawImage(QRect(target.left(), y0, target.width(), std::max(1, y1 - y0)), band);
    ++done;
    progress.SetCaption(ProgressCaption(done, total));
    // Cancelling takes effect between bands: the band just drawn stays on the page.
    if (progress.Cancelled()) return BandUserAbort;
  }
  return BandOk;
}

}  // namespace

PrintOutcome PrintBitmapOn(BitmapPrinter& printer, const QImage& bitmap, const QString& title,
                           const PrintProgressFactory& makeProgress) {
  if (printer.Printing()) return Tell(kAlreadyPrinting);
  // A null input stays null and is reported as a load error before the printer is started.
  const QImage dib = bitmap.isNull() ? QImage() : bitmap.convertToFormat(QImage::Format_RGB32);
  if (dib.isNull()) return Tell(kLoadError);
  if (!printer.Begin()) return Tell(kPrinterNotInstalled);
  std::unique_ptr<PrintProgress> progress = makeProgress ? makeProgress() : nullptr;
  // The factory may be empty or may return null. Begin has already succeeded, so the page is
  // abandoned.
  if (!progress) {
    printer.Abort();
    return Tell(kNoAbortDialog);
  }

  QPainter& p = printer.Painter();
  const PictureArea area = EqualMarginArea(printer.Page());
  // Area coordinates are relative to the printable origin. The clip keeps the picture and the
  // title out of the margins.
  p.translate(area.rect.topLeft());
  p.setClipRect(QRect(QPoint(0, 0), area.rect.size()));
  const QRect target = FitBitmap(dib.size(), area.rect.size());

  // Shows 0% and gives the user one chance to cancel before the first band.
  progress->SetCaption(ProgressCaption(0, 1));
  if (progress->Cancelled()) {
    printer.Abort();
    progress->Close();
    return Tell(kPrintingAborted);
  }
  const int result = PrintBands(p, dib, target, *progress);
  if (result != BandOk) {
    progress->Close();
    printer.Abort();
    const QString text = BandResultMessage(result);
    ShowPlainMessage(text);
    return {false, text};
  }

  if (!title.isEmpty()) {
    QFont f(QStringLiteral("Arial"));
    // The title is 10 points high in printer pixels: 83 pixels at 600 dpi.
    f.setPixelSize(std::max(1, MulDiv(10, printer.ResolutionY(), 72)));
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, area.rect.width(), area.rect.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               title);
  }
  progress->Close();
  // A failed End is reported with the write-failure text.
  if (!printer.End()) {
    const QString text = BandResultMessage(BandMemoryWrite);
    ShowPlainMessage(text);
    return {false, text};
  }
  return {true, {}};
}

// ---------------------------------------------------------------- PDF printer

PdfBitmapPrinter::PdfBitmapPrinter(const QString& fileName, QPageLayout::Orientation orientation, int resolution)
    : fileName_(fileName),
      resolution_(resolution),
      // The margins of a common office printer, so that a PDF page looks like the paper printout.
      layout_(QPageSize(QPageSize::A4), orientation, QMarginsF(4.2, 4.2, 4.2, 4.2), QPageLayout::Millimeter) {}

PdfBitmapPrinter::~PdfBitmapPrinter() {
  // A page never finished is abandoned, so the QSaveFile discards its partial output.
  if (active_) Abort();
}

bool PdfBitmapPrinter::Begin() {
  // Each failing step undoes the earlier ones and leaves the printer inactive with no file.
  if (active_) return false;
  file_ = std::make_unique<QSaveFile>(fileName_);
  if (!file_->open(QIODevice::WriteOnly)) {
    file_.reset();
    return false;
  }
  writer_ = std::make_unique<QPdfWriter>(file_.get());
  writer_->setResolution(resolution_);
  writer_->setCreator(QStringLiteral("Osmara"));
  // completeBaseName drops only the last suffix: "chart.v1.pdf" gives "chart.v1".
  writer_->setTitle(title_.isEmpty() ? QFileInfo(fileName_).completeBaseName() : title_);
  writer_->setPageLayout(layout_);
  if (!painter_.begin(writer_.get())) {
    writer_.reset();
    file_->cancelWriting();
    file_.reset();
    return false;
  }
  active_ = true;
  return true;
}

PageGeometry PdfBitmapPrinter::Page() const {
  // Both rects are given at resolution_, the resolution the writer paints at.
  return {layout_.fullRectPixels(resolution_).size(), layout_.paintRectPixels(resolution_)};
}

void PdfBitmapPrinter::Abort() {
  // Each step checks its own state, so calling this when nothing is active changes nothing.
  // Cancelling the QSaveFile leaves any existing file untouched.
  if (painter_.isActive()) painter_.end();
  writer_.reset();
  if (file_) file_->cancelWriting();
  file_.reset();
  active_ = false;
}

bool PdfBitmapPrinter::End() {
  if (!active_) return false;
  const bool painted = painter_.end();
  writer_.reset();  // writes the document's end
  // The commit comes only after the writer is destroyed, because destroying it writes the end of
  // the document into the file.
  const bool ok = painted && file_->commit();
  file_.reset();
  active_ = false;
  return ok;
}

// ---------------------------------------------------------------- metric drawing

QTransform MetricMapping(int rx, int ry) {
  // A non-positive resolution gives the identity mapping.
  if (rx <= 0 || ry <= 0) return {};
  // Window extents as the printer driver would be given them, viewport 1080 x 1080.
  const double wx = (10800 / rx) * 254.0, wy = (10800 / ry) * 254.0;
  if (wx <= 0 || wy <= 0) return {};
  const double sx = 1080.0 / wx, sy = 1080.0 / wy;  // pixels per unit
  // One unit the same length on paper along both axes: the smaller of the two.
  const double inch = std::min(sx / rx, sy / ry);
  return QTransform::fromScale(inch * rx, inch * ry);
}

bool BeginMetricPainting(QPainter& painter, QPagedPaintDevice& device, QPageLayout::Orientation orientation) {
  // The orientation is set before begin so that the first page is laid out with it.
  device.setPageOrientation(orientation);
  if (!painter.begin(&device)) return false;
  painter.setTransform(MetricMapping(device.logicalDpiX(), device.logicalDpiY()));
  return true;
}

int MetricFontHeight(int size, int pixelsPerInch) {
  if (pixelsPerInch <= 0) return 0;
  // The size in points the canvas's font gets, then its height as the font works it out.
  const int points = std::abs(size) * 2540 / pixelsPerInch;
  // For a size of 250 at 600 ppi: 250*2540/600 truncates to 1058 points, and MulDiv(1058, 600, 72)
  // is 8817 pixels.
  return MulDiv(points, pixelsPerInch, 72);
}

void SetMetricFontSize(int size, QPainter& canvas) {
  // Without a device, 96 pixels per inch is assumed.
  const int ppi = canvas.device() ? canvas.device()->logicalDpiY() : 96;
  QFont f = canvas.font();
  f.setPixelSize(std::max(1, MetricFontHeight(size, ppi)));
  canvas.setFont(f);
}

QPen MetricPen(const QPainter& canvas, int width, const QColor& color) {
  const QTransform t = canvas.worldTransform();
  // The lengths of the transform's columns give its scale per axis, and the smaller one is used.
  const double scale = std::min(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
  // A 1-unit pen at a scale of 0.236 would be under a pixel, so it becomes a zero-width cosmetic
  // pen.
  if (width * scale < 1.0) return QPen(color, 0);  // cosmetic: one device pixel
  return QPen(color, width);
}

void MetricTextOut(QPainter& canvas, QPointF at, const QString& text) {
  const QTransform t = canvas.worldTransform();
  if (t.m22() >= 0 && t.m11() >= 0) {
    const QFontMetricsF fm(canvas.font(), canvas.device());
    // `at` is the text's top-left corner, and drawText takes a baseline, hence the ascent.
    canvas.drawText(at + QPointF(0, fm.ascent()), text);
    return;
  }
  // Glyphs stay upright: the corner goes through the mapping, the letters are drawn unmirrored
  // at the same size.
  const QPointF corner = t.map(at);
  canvas.save();
  // Only the absolute diagonal scales are kept, so a y-up mapping with a negative m22 still gives
  // upright letters.
  canvas.setWorldTransform(QTransform::fromTranslate(corner.x(), corner.y()).scale(std::abs(t.m11()), std::abs(t.m22())));
  const QFontMetricsF fm(canvas.font(), canvas.device());
  canvas.drawText(QPointF(0, fm.ascent()), text);
  canvas.restore();
}

}  // namespace platform
