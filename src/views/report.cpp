/*
 * Lays out a list of text lines as a paged report and prints it. LayoutReport pulls lines one at a
 * time through QuickRep1NeedData, wraps each to the page's column count and packs the rows into
 * pages of LinesPerPage rows. DrawReportPage draws one page in hundredths of a millimetre scaled
 * to the device, and PrintReport sends a range of pages to a paged device set to A4 portrait. All
 * geometry comes from the ReportGeometry values in millimetres.
 */
#include "views/report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Drawing units: hundredths of a millimetre, so fonts get a whole-number height.
constexpr double kUnitsPerMm = 100.0;

// Rounds to the nearest hundredth; e.g. PointUnits(10) is 10 x 25.4 / 72 = 3.5278 mm, or 353
// units.
int Units(double mm) { return static_cast<int>(std::lround(mm * kUnitsPerMm)); }

// Points to drawing units: 1 pt = 25.4 / 72 mm.
int PointUnits(double points) { return Units(points * 25.4 / 72.0); }

}  // namespace

int ReportGeometry::LinesPerPage() {
  // E.g. 250 mm of room and a 5 mm band give 25000 / 500 = 50 lines; there is at least one line
  // even when the room is smaller than a band.
  const double room = PageHeight - 2 * Margin - HeaderHeight;
  // Compare in whole hundredths so that a band that just fits is not lost to rounding.
  return std::max(1, Units(room) / Units(DetailHeight));
}

TfrmNeedData::TfrmNeedData(const QStringList& memoLines) : lines_(memoLines) {}

bool TfrmNeedData::QuickRep1NeedData() {
  const int count = static_cast<int>(lines_.size());
  // next_ advances on every call, so after the last line one call returns false with progress 100,
  // and later calls keep returning false. With 4 lines the progress runs 0, 25, 50, 75, then 100,
  // and an empty list never divides.
  const bool more = next_ < count;
  if (more) {
    caption_ = lines_.at(next_);
    progress_ = next_ * 100 / count;
  } else {
    progress_ = 100;
  }
  ++next_;
  return more;
}

int ReportGeometry::Columns() {
  // A 10 pt Courier character is taken as 0.6 of the point size, about 2.117 mm; e.g. 170 mm of
  // usable width gives 80 columns.
  const double charMm = 0.6 * 10 * 25.4 / 72.0;
  return std::max(1, static_cast<int>((PageWidth - 2 * Margin) / charMm));
}

QStringList WrapTextLine(const QString& line, int columns, int tabStop) {
  QString text;
  // Tabs pad to the next multiple of tabStop; e.g. with tabStop 8 a tab after 3 characters adds 5
  // blanks.
  if (line.contains(u'\t')) {
    text.reserve(line.size() + 16);
    for (const QChar c : line) {
      if (c != u'\t') text += c;
      else text += QString(tabStop - int(text.size()) % std::max(1, tabStop), u' ');
    }
  } else {
    text = line;
  }
  columns = std::max(1, columns);
  if (text.size() <= columns) return {text};
  QStringList rows;
  QStringView rest(text);
  while (rest.size() > columns) {
    // The search covers columns + 1 characters so that a blank just after a full row still counts
    // as the break; e.g. with columns 5, "abcde fg" becomes "abcde" and "fg".
    const qsizetype blank = rest.left(columns + 1).lastIndexOf(u' ');
    // The row ends before the blanks at the break.
    qsizetype end = blank;
    while (end > 0 && rest.at(end - 1) == u' ') --end;
    if (end > 0) {
      rows << rest.left(end).toString();
      rest = rest.mid(blank + 1);
    } else {
      // No blank, or only blanks before it: the row is cut hard at `columns` characters.
      rows << rest.left(columns).toString();
      rest = rest.mid(columns);
    }
  }
  if (!rest.isEmpty()) rows << rest.toString();
  return rows;
}

ReportDocument LayoutReport(TfrmNeedData& report, const std::function<void(int)>& progress,
                            const std::function<void(int)>& pageDone) {
  ReportDocument doc;
  doc.title = report.ReportTitle();
  doc.heading = report.Heading();
  const int perPage = ReportGeometry::LinesPerPage();
  const int columns = ReportGeometry::Columns();
  // The report's hook runs once, before the first line is pulled.
  report.QuickRep1BeforePrint();
  QStringList page;
  auto closePage = [&] {
    doc.pages.append(page);
    if (pageDone) pageDone(doc.PageCount());
    page.clear();
  };
  for (;;) {
    const bool more = report.QuickRep1NeedData();
    // Progress is also reported for the final call, so the callback sees 100.
    if (progress) progress(report.Progress());
    if (!more) break;
    const QStringList rows = WrapTextLine(report.QRLabel1Caption(), columns);
    ++doc.bands;
    // A band that does not fit below the last one begins a new page; one longer than a page
    // fills pages of its own.
    if (!page.isEmpty() && page.size() + rows.size() > perPage) closePage();
    for (const QString& row : rows) {
      // A band longer than a page closes each full page in turn.
      if (page.size() == perPage) closePage();
      page.append(row);
    }
  }
  // The last page, and the one page of an empty report.
  doc.pages.append(page);
  if (pageDone) pageDone(doc.PageCount());
  return doc;
}

void DrawReportPage(QPainter& painter, const ReportDocument& doc, int page, double pixelsPerMm) {
  if (page < 1 || page > doc.PageCount() || pixelsPerMm <= 0) return;
  painter.save();
  // From here on, coordinates are in hundredths of a millimetre.
  painter.scale(pixelsPerMm / kUnitsPerMm, pixelsPerMm / kUnitsPerMm);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  const int left = Units(ReportGeometry::Margin);
  const int width = Units(ReportGeometry::PageWidth - 2 * ReportGeometry::Margin);
  int top = Units(ReportGeometry::Margin);

  // Header band: heading at the left, page number at the right.
  const int headerHeight = Units(ReportGeometry::HeaderHeight);
  QFont header(QStringLiteral("Arial"));
  header.setPixelSize(PointUnits(10));
  header.setBold(true);
  // The number font is copied before underline is set, so the page number is not underlined.
  QFont number = header;
  number.setUnderline(false);
  header.setUnderline(true);
  const QString pageText = QString::number(page);
  painter.setFont(number);
  const int numberWidth = static_cast<int>(std::ceil(QFontMetricsF(number, painter.device()).horizontalAdvance(pageText)));
  painter.drawText(QRect(left, top, width, headerHeight), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, pageText);
  painter.setFont(header);
  // The heading stops 2 mm short of the page number, so the two never overlap; it may wrap within
  // the header height.
  painter.drawText(QRect(left, top, std::max(0, width - numberWidth - Units(2)), headerHeight),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, doc.heading);
  top += headerHeight;

  // Detail bands.
  QFont detail(QStringLiteral("Courier New"));
  detail.setStyleHint(QFont::TypeWriter);
  detail.setPixelSize(PointUnits(10));
  painter.setFont(detail);
  const int band = Units(ReportGeometry::DetailHeight);
  // Clipping below the header keeps detail rows out of it and ends them at the page's bottom edge.
  painter.setClipRect(QRect(left, top, width, Units(ReportGeometry::PageHeight) - top), Qt::IntersectClip);
  for (const QString& line : doc.pages.at(page - 1)) {
    painter.drawText(QRect(left, top, width, band), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
    top += band;
  }
  painter.restore();
}

int PrintReport(const ReportDocument& doc, QPagedPaintDevice& device, int fromPage, int toPage) {
  const int count = doc.PageCount();
  // Both bounds zero or less mean all pages. Otherwise a toPage of zero or less means up to the
  // last, and both are clamped; e.g. 3 to 99 on 5 pages prints 3 to 5.
  if (fromPage <= 0 && toPage <= 0) {
    fromPage = 1;
    toPage = count;
  }
  fromPage = std::clamp(fromPage, 1, count);
  toPage = std::clamp(toPage <= 0 ? count : toPage, fromPage, count);
  device.setPageSize(QPageSize(QPageSize::A4));
  device.setPageOrientation(QPageLayout::Portrait);
  QPainter painter;
  // -1 means the device could not be opened, which keeps it apart from a count of pages.
  if (!painter.begin(&device)) return -1;
  const int dpi = device.logicalDpiX();
  // The painter starts at the printable corner; the page is laid out from the sheet's corner.
  const QRect paint = device.pageLayout().paintRectPixels(dpi);
  int printed = 0;
  for (int page = fromPage; page <= toPage; ++page) {
    // A new page is started only between pages; a failed newPage stops the run, and the count so
    // far is returned.
    if (printed > 0 && !device.newPage()) break;
    painter.save();
    painter.translate(-paint.topLeft());
    // dpi / 25.4 is pixels per millimetre; e.g. 600 dpi gives about 23.6.
    DrawReportPage(painter, doc, page, dpi / 25.4);
    painter.restore();
    ++printed;
  }
  painter.end();
  return printed;
}
