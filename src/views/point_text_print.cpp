// The printout of the point forecast text, on any canvas in hundredths of a millimetre.
#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <QPainter>

#include "platform/print_bitmap.h"
#include "views/point_text.h"

namespace {

// The table spans the page: the printer font grows (never shrinks, to 14 points at most) until
// its longest line reaches from 10 mm to 10 mm before the right edge of the printable area. At
// the "Font Size" of 10 points a table of 75 characters filled only the left part of the sheet.
int FittedFontSize(QPainter& canvas, const QStringList& lines, int fontSize) {
  const QPaintDevice* device = canvas.device();
  if (!device || fontSize <= 0) return fontSize;
  bool invertible = false;
  const QTransform toUnits = canvas.worldTransform().inverted(&invertible);
  if (!invertible) return fontSize;
  const double room = std::abs(toUnits.map(QPointF(device->width(), 0)).x() - toUnits.map(QPointF(0, 0)).x()) - 2 * 1000;
  const QFontMetricsF fm(canvas.font(), device);
  double longest = 0;
  for (const QString& line : lines) longest = std::max(longest, fm.horizontalAdvance(line));
  if (longest <= 0 || room <= longest) return fontSize;
  return std::clamp(int(fontSize * room / longest), fontSize, std::max(fontSize, 14));
}

}  // namespace

int PrintPointText(const QStringList& lines, const QString& appTitle, const QString& fontName, int fontSize,
                   const std::function<QPainter*(int page)>& beginPage, const std::function<void()>& endPage) {
  if (lines.size() < kPointTextMinimumLines) return 0;
  // The line advance depends on the printer's font height, known once the first page exists.
  QPainter* canvas = beginPage(0);
  if (!canvas) return 0;
  auto heading = [&](QPainter& c) {
    QFont f(fontName);
    f.setBold(true);
    c.setFont(f);
    platform::SetMetricFontSize(14, c);
    platform::MetricTextOut(c, QPointF(3000, 2000), "Marvek " + appTitle);
    f.setBold(false);
    c.setFont(f);
    platform::SetMetricFontSize(fontSize, c);
  };
  heading(*canvas);
  fontSize = FittedFontSize(*canvas, lines, fontSize);
  platform::SetMetricFontSize(fontSize, *canvas);
  const int advance = std::max(1, canvas->font().pixelSize() * 3 / 2);
  const std::vector<PointTextPage> pages = PointTextPages(int(lines.size()), advance, PointTextHeads(lines));
  int printed = 0;
  for (size_t k = 0; k < pages.size(); ++k) {
    if (k > 0) {
      canvas = beginPage(int(k));
      if (!canvas) break;
      heading(*canvas);
    }
    int y = kPointTextPrintFirstY;
    const PointTextHead& head = pages[k].head;
    for (int i = head.first; i < head.first + head.count; ++i) {
      platform::MetricTextOut(*canvas, QPointF(1000, y), lines[i]);
      y += advance;
    }
    for (int i = pages[k].first; i < pages[k].first + pages[k].count; ++i) {
      platform::MetricTextOut(*canvas, QPointF(1000, y), lines[i]);
      y += advance;
    }
    ++printed;
    endPage();
  }
  return printed;
}
