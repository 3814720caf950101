/*
 * Converts a printer page into a sheet measured in hundredths of a millimetre, places that sheet
 * in the preview window and draws the blank and test sheets. SheetExtent gives the sheet size,
 * FitPreviewPage gives the page area's rectangle, and PreviewMapping scales the sheet into that
 * area with y negated, so drawings made with sign -1 land inside it.
 */
#include "views/preview_sheet.h"

#include <QPainter>

#include "base/rounding.h"
#include "platform/print_bitmap.h"

QSize SheetExtent(QSize pagePixels, int rx, int ry) {
  if (rx <= 0 || ry <= 0 || pagePixels.width() < 1 || pagePixels.height() < 1) return {};
  // One pixel less on each axis before converting; e.g. 3300 pixels at 300 dpi give 3299 x 2540 /
  // 300 = 27931 hundredths.
  return QSize((pagePixels.width() - 1) * 2540 / rx, (pagePixels.height() - 1) * 2540 / ry);
}

QRect FitPreviewPage(QSize client, QSize sheet) {
  const int W = client.width(), H = client.height();
  if (W <= 0 || H <= 0 || sheet.width() <= 0 || sheet.height() <= 0) return {};
  const int dw = W / 50, dh = H / 50;
  const double r = double(sheet.width()) / sheet.height();
  int width, height, left, top;
  // Height-limited when the client is at least as wide as the sheet's aspect. E.g. client 1000 x
  // 600 with a 29700 x 21000 sheet: dh 12, 1000 / 588 = 1.70 ≥ 1.41, so height 588, width 832,
  // left 84; otherwise the full width is used.
  if (H - dh > 0 && double(W - dw) / (H - dh) >= r) {
    height = H - dh;
    width = int(Nearest(r * height));
    left = int(Nearest(W / 2.0 - width / 2.0));
    top = dh;
  } else {
    width = W;
    height = int(Nearest(W / r));
    left = dw;
    top = int(Nearest(H / 2.0 - height / 2.0));
  }
  return QRect(left + 20, top, width, height);
}

QTransform PreviewMapping(QSize sheet, QSize pageArea) {
  if (sheet.isEmpty()) return {};
  // The negative y scale maps sheet y from 0 to -Hp onto pixel rows 0 to height.
  return QTransform::fromScale(double(pageArea.width()) / sheet.width(), -double(pageArea.height()) / sheet.height());
}

void ClearPreviewSheet(QPainter& canvas, QSize sheet) {
  canvas.setPen(QPen(Qt::white, 0));
  canvas.setBrush(QBrush(Qt::white, Qt::SolidPattern));
  canvas.drawRect(QRect(0, -sheet.height(), sheet.width(), sheet.height()));
  canvas.setPen(QPen(Qt::black, 0));
  canvas.setBrush(Qt::NoBrush);
}

void DrawTestSheet(QPainter& canvas, int sign, QSize sheet) {
  canvas.save();
  canvas.setPen(platform::MetricPen(canvas, 20));
  canvas.setBrush(Qt::NoBrush);
  // The frame 1 mm inside the sheet's edge, so that it is seen whole on paper and preview.
  canvas.drawRect(QRect(100, sign * 100, sheet.width() - 200, sign * (sheet.height() - 200)).normalized());
  // Ticks every centimetre along the top and left edges, 5 mm long at every 5 cm and 2.5 mm
  // otherwise.
  for (int x = 1000; x < sheet.width(); x += 1000) canvas.drawLine(x, 0, x, sign * (x % 5000 == 0 ? 500 : 250));
  for (int y = 1000; y < sheet.height(); y += 1000)
    canvas.drawLine(0, sign * y, y % 5000 == 0 ? 500 : 250, sign * y);
  canvas.setPen(QPen(Qt::black, 0));
  canvas.setFont(QFont(QStringLiteral("Arial")));
  platform::SetMetricFontSize(12, canvas);
  platform::MetricTextOut(canvas, QPointF(1000, sign * 1000), QStringLiteral("Osmara - test sheet"));
  canvas.restore();
}
