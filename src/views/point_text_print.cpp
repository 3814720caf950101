// The printout of the point forecast text, on any canvas in hundredths of a millimetre.
#include <QFont>
#include <QPainter>

#include "platform/print_bitmap.h"
#include "views/point_text.h"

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
