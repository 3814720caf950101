/*
 * Draws the voyage forecast sheet and the route sketch. DrawVoyageSheet and DrawRouteSheet copy
 * the voyage, set its Utc flag and pass it to DrawSheet. DrawSheet paints the title, table frame,
 * heads, rows, warnings and notices through SheetCanvas, which multiplies every y by `sign` so
 * that one layout serves a canvas whose y axis points up and one whose y axis points down.
 * DrawRouteSketch borrows the global map projection, fits it around the route, draws the coastline
 * and the numbered points, then puts the map and its view bounds back. WriteRouteSketches draws
 * one or two sketches, saves them as BMP and returns the one for the direction asked for.
 */
#include "ferries/voyage_sheet.h"

#include <QFile>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "base/app_state.h"
#include "base/codepage.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "base/translation.h"
#include "chart/map_projection.h"
#include "chart/route_planning.h"
#include "chart/weather_symbols.h"
#include "data/coastline.h"
#include "data/geometry.h"
#include "data/text_lines.h"
#include "platform/platform.h"
#include "platform/print_bitmap.h"

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

QString SheetString(const char* key) { return GetUserString("TFerries", key); }

// Keeps the large symbols of printouts on while the sheet is drawn, also when it ends early.
class MetricSymbols {
 public:
  MetricSymbols() : was_(App().MetricPrintMode) { App().MetricPrintMode = true; }
  ~MetricSymbols() { App().MetricPrintMode = was_; }

 private:
  // The print mode as it was before construction, written back by the destructor.
  bool was_;
};

// Text with its top-left corner at (x, y) of the page (y down from the top edge).
struct SheetCanvas {
  QPainter& canvas;
  // +1 on paper, -1 on a canvas whose y axis points up; every y passes through this factor, x
  // never does.
  int sign;
  void Text(double x, double y, const QString& text) const {
    platform::MetricTextOut(canvas, QPointF(x, sign * y), text);
  }
  void Font(int points, bool bold = false, bool underline = false) const {
    QFont f(QStringLiteral("Arial"));
    f.setBold(bold);
    f.setUnderline(underline);
    canvas.setFont(f);
    platform::SetMetricFontSize(points, canvas);
  }
  void Colour(const QColor& c) const { canvas.setPen(QPen(c, 0)); }
  void Line(double x1, double y1, double x2, double y2) const {
    canvas.drawLine(QPointF(x1, sign * y1), QPointF(x2, sign * y2));
  }
  void Rect(double x1, double y1, double x2, double y2) const {
    canvas.drawRect(QRectF(QPointF(x1, sign * y1), QPointF(x2, sign * y2)).normalized());
  }
  // A picture stretched into the page rectangle, upright on either canvas.
  void Picture(const QRectF& page, const QImage& image) const {
    if (image.isNull()) return;
    // Maps the page rectangle through the current world transform to device pixels, then draws
    // with the transform reset, so the image is not drawn upside down when `sign` is -1.
    const QRectF target = canvas.worldTransform().mapRect(
        QRectF(QPointF(page.left(), sign * page.top()), QPointF(page.right(), sign * page.bottom())).normalized());
    canvas.save();
    canvas.resetTransform();
    canvas.drawImage(target, image);
    canvas.restore();
  }
};

bool FourEditions(TEdition e) {
  return e == TEdition::Osmara || e == TEdition::Solwin || e == TEdition::Vantis || e == TEdition::Kamber;
}
bool TripColumn(TEdition e) { return e == TEdition::Osmara || e == TEdition::Vantis; }

QString PositionLine(int kind, double value, bool degMin) {
  return degMin ? DegMinPositionText(kind, value) : DecimalPositionText(kind, value);
}

void DrawSheet(QPainter& canvas, int sign, const Voyage& v, const SheetPage& page) {
  // && binds tighter than ||: a voyage with too few points is never drawn, and one with fewer than
  // two rows is skipped only in local time, so a one-row UTC sheet still draws.
  if (v.Status == VoyageStatus::TooFewPoints || v.RowCount < 2 && !v.Utc) return;
  MetricSymbols symbols;
  canvas.save();
  const SheetCanvas s{canvas, sign};
  const TEdition e = page.Edition;
  const bool utc = v.Utc;
  // A font size of zero or below falls back to 8 points.
  const int fontSize = page.FontSize > 0 ? page.FontSize : 8;
  const QString zone = utc ? QStringLiteral(" UTC") : QStringLiteral(" LT");
  canvas.setBrush(Qt::NoBrush);

  // Route sketch.
  s.Picture(QRectF(1000, 3200, 8500, 10000), page.Sketch);

  // Title.
  s.Font(14, true);
  s.Colour(kNavy);
  s.Text(1100, 970, QStringLiteral("Marvek Osmara Info System"));
  s.Font(20, true);
  s.Text(2000, 1700, QStringLiteral(" Voyage Forecast"));
  s.Colour(Qt::black);
  s.Font(fontSize);

  // Table.
  const int R = v.RowCount;
  // In UTC the four editions reserve two extra row slots (p = 2). For R = 5 this gives eh = 2700 -
  // 500 - 200 = 2000 and bottom = 3950 + 5 * 2000 = 13950. In local time with R = 5: eh = 3015 -
  // 725 = 2290 and bottom = 3950 + 3 * 2290 = 10820.
  const int p = utc && FourEditions(e) ? 2 : 0;
  const int eh = FourEditions(e) && utc ? int(Nearest(2700 - 100.0 * R - 100.0 * p)) : 3015 - 145 * R - 145 * p;
  const int bottom = 3950 + (R + p - 2) * eh;
  canvas.setPen(platform::MetricPen(canvas, 50));
  s.Rect(10000, 2500, 27000, bottom);
  // Draws R + p - 2 separators, starting at the line below the heads (3950).
  for (int i = 0; i <= R + p - 3; ++i) s.Line(10000, 3950 + i * eh, 27000, 3950 + i * eh);
  for (int x : {11000, 13000, 15000, 18000, 21000, 24000}) s.Line(x, 2500, x, bottom);
  s.Colour(Qt::black);
  const struct {
    int x, y;
    const char* text;
  } heads[] = {{10300, 2950, "No"},        {11300, 2950, "Position"},   {13500, 2500, "arrival"},
               {13400, 2900, "time of"},   {13300, 3350, "Estimated"},  {16000, 2950, "Wind[kt]"},
               {15250, 3450, "[Bft]"},     {17000, 3450, "[m/s]"},      {19250, 2550, "height [m]"},
               {18500, 2950, "Wind waves"}, {18250, 3450, "[s]"},       {19200, 3450, "Length [m]"},
               {22250, 2550, "height [m]"}, {21500, 2950, "Swell"},     {21250, 3450, "[s]"},
               {22200, 3450, "Length [m]"}};
  for (const auto& h : heads) s.Text(h.x, h.y, QString::fromLatin1(h.text));
  // The trip column appears only on UTC sheets of Osmara and Vantis; every other sheet shows the
  // current column.
  const bool trip = utc && TripColumn(e);
  if (trip) {
    s.Text(24200, 2550, QStringLiteral("spd [kt]"));
    s.Text(24500, 2950, QStringLiteral("Trip"));
    s.Text(24200, 3450, QStringLiteral("dist [nm]"));
    s.Text(25800, 3450, QStringLiteral("time [h]"));
  } else {
    s.Text(24500, 2950, QStringLiteral("Current"));
    s.Text(26250, 3450, QStringLiteral("[kt]"));
  }

  // Data basis.
  s.Text(1500, 14000, SheetString("STR27"));
  const QString supplier = e == TEdition::Osmara || e == TEdition::Vantis ? QStringLiteral("Marvek: ")
                                                                          : QStringLiteral("Marvek and Kestrom: ");
  s.Text(1500, 14500, supplier + FormatDateTime("dd/mmm/yyyy hh", page.FirstForecastTime) + " UTC");
  s.Text(1500, 15000, SheetString("STR26") + FormatDateTime("dd/mmm/yyyy hh:nn", page.CompiledUtc) + " UTC");

  // Warnings box.
  canvas.setPen(platform::MetricPen(canvas, 50));
  s.Rect(1000, 17000, 9100, 20000);
  s.Colour(Qt::black);
  s.Font(fontSize, true, true);
  s.Text(4000, 17200, QStringLiteral("Warnings"));

  // Head lines.
  s.Font(14);
  s.Colour(kNavy);
  s.Text(10500, 500, page.Ship);
  // A UTC sheet cut short of the route ends at its last row's waypoint, e.g. 4 rows of 7 points
  // gives "Waypoint 3" instead of the port.
  const QString toLabel =
      utc && R < v.PointCount ? "Waypoint " + QString::number(R - 1) : page.ToPort;
  s.Text(10500, 1200, FormatDateTime("dd mmm hh:mm", v.Departure) + zone + "   Departure from: " + page.FromPort);
  // RunningTime is in hours; dividing by 24 turns it into days to add to the departure time.
  s.Text(10500, 1900, FormatDateTime("dd mmm hh:mm", v.Departure + v.RunningTime / 24) + zone +
                          "   Arrival at: " + toLabel);
  s.Text(21000, 500, "Distance: " + QString::number(Nearest(v.TotalDistance)) + " nm");
  s.Text(21000, 1200, "Running time: " + QString::number(Nearest(v.RunningTime)) + " h");
  s.Text(21000, 1900, "Mean speed: " + QString::number(Nearest(v.MeanSpeed)) + " kt");
  s.Colour(Qt::black);
  s.Font(fontSize);

  // Rows.
  const int rowHeight = utc ? 2500 - 100 * R : 3015 - 145 * R;
  const int orientation = sign < 0 ? -1 : 1;
  for (size_t r = 0; r < v.Rows.size(); ++r) {
    const VoyageRow& row = v.Rows[r];
    const int offset = int(r) * rowHeight;
    int symbolLine = (rowHeight + fontSize) / 2 + 3500 + offset;
    // UTC rows scale the line by 1.15 on paper and 1.10 on the preview; for R = 5, rowHeight is
    // 2000, so row 0 sits at 4500 * 1.15 = 5175 on paper or 4950 on the preview.
    if (utc) symbolLine = int((3500 + rowHeight / 2) * (sign > 0 ? 1.15 : 1.10)) + offset;
    const int upper = rowHeight / 2 + 3500 + offset;
    const int lower = rowHeight + 3500 + offset;
    // Already multiplied by sign, because the symbol drawers take canvas coordinates directly and
    // do not pass through SheetCanvas.
    const int symbolY = sign * (symbolLine - 150);
    if (utc && FourEditions(e) && r == 0) s.Text(10200, symbolLine, QStringLiteral("Start"));
    else if (utc && FourEditions(e) && int(r) == v.RowCount - 1) s.Text(10200, symbolLine, QStringLiteral("End"));
    else s.Text(10500, symbolLine, QString::number(row.Number));
    s.Text(11200, upper, PositionLine(0, row.Lat, page.DegMin));
    s.Text(11200, lower, PositionLine(1, row.Lon, page.DegMin));
    s.Text(13200, upper, FormatDateTime("dd.mmm", row.Eta));
    s.Text(13200, lower, FormatDateTime("hh:mm", row.Eta) + zone);
    const SheetValues& x = row.Values;
    // A wind speed of -1 or below means no wind value: the barb and both texts are left out.
    if (x.WindSpeed > -1) {
      DrawWindBarbBold(16500, symbolY, canvas, x.WindDir, x.WindSpeed, true, true, orientation, R);
      s.Colour(Qt::black);
      s.Text(15500, lower, WindClassText(x.WindSpeed));
      s.Text(17250, lower, QString::number(Nearest(x.WindSpeed * KtToMsFactor)));
    }
    auto sea = [&](int arrowX, int periodX, int valueX, double height, double dir, int period, int length) {
      // A negative height means no sea of this kind, so nothing of the column is drawn.
      if (height < 0) return;
      // Centred on the symbol line, so that a long arrow stays in its row.
      DrawDirectionArrowBold(arrowX, symbolY, canvas, dir, height, 0, false, orientation, R);
      s.Colour(Qt::black);
      if (period >= 0) s.Text(periodX, lower, QString::number(period) + "s");
      s.Text(valueX, upper, TenthsText(height));
      if (length >= 0) s.Text(valueX, lower, QString::number(length));
    };
    sea(19500, 18500, 20250, x.WaveHeight, x.WaveDir, x.WavePeriod, x.WaveLength);
    sea(22500, 21500, 23250, x.SwellHeight, x.SwellDir, x.SwellPeriod, x.SwellLength);
    if (trip) {
      // The trip column takes the place of the current in these editions.
      if (r > 0) {
        s.Text(24400, upper, QString::number(Nearest(row.LegSpeed)));
        s.Text(24400, lower, QString::number(Nearest(row.LegDistance)));
        // Leg time is distance over speed, e.g. 24 nm at 12 kt gives 2 h; a blank is drawn when
        // the speed is zero or below.
        s.Text(25850, lower, row.LegSpeed > 0 ? QString::number(Nearest(row.LegDistance / row.LegSpeed)) : " ");
      }
    } else if (x.CurrentSpeed > -1) {
      // The current's arrow knows no y axis pointing up: on the preview its direction is
      // mirrored beforehand, so that it points the same way as on paper.
      const double flow = x.CurrentDir + 180;
      DrawDirectionArrowBold(25500, symbolY, canvas, sign < 0 ? 180 - flow : flow, x.CurrentSpeed, 0, false, 2, R);
      s.Colour(Qt::black);
      if (x.CurrentSpeed > 0) s.Text(26250, lower, TenthsText(x.CurrentSpeed));
    }
  }

  // Warnings, trend and notices.
  s.Colour(Qt::black);
  s.Font(fontSize);
  // The lists are drawn 500 units apart, with no limit on the number of lines.
  for (int i = 0; i < v.Warnings.size(); ++i) s.Text(1250, 17700 + 500 * i, v.Warnings[i]);
  for (int i = 0; i < v.Trend.size(); ++i) s.Text(10500, 18200 + 500 * i, v.Trend[i]);
  // Notices longer than the room to the page's edge end in an ellipsis; the notes folder of the
  // ferry form shows them whole.
  const QFontMetricsF fm(canvas.font(), canvas.device());
  const double room = 27000 - 18200;  // as far as the table reaches
  // The font's size is set in the sheet's units, so its widths are too.
  auto fitted = [&](const QString& text) { return fm.elidedText(text, Qt::ElideRight, room); };
  // At most three notices, then the "navmin.txt" line in the fourth slot; STR16 stands in when
  // that file could not be read.
  for (int i = 0; i < std::min<int>(3, int(page.NavText.size())); ++i)
    s.Text(18200, 17700 + 500 * i, fitted(page.NavText[i]));
  s.Text(18200, 17700 + 1500, fitted(page.NavMin ? *page.NavMin : SheetString("STR16")));
  canvas.restore();
}

}  // namespace

void DrawVoyageSheet(QPainter& canvas, int sign, const Voyage& voyage, const SheetPage& page) {
  // Works on a copy, so the caller's voyage keeps its own Utc flag; false selects the local-time
  // layout.
  Voyage v = voyage;
  v.Utc = false;
  DrawSheet(canvas, sign, v, page);
}

void DrawRouteSheet(QPainter& canvas, int sign, const Voyage& voyage, const SheetPage& page) {
  Voyage v = voyage;
  v.Utc = true;
  DrawSheet(canvas, sign, v, page);
}

QImage DrawRouteSketch(const std::vector<double>& lat, const std::vector<double>& lon, bool forward,
                       const QString& fromPort, const QString& toPort, int size) {
  // Sizes below 50 or above 4000 pixels are held at those bounds.
  size = std::clamp(size, 50, 4000);
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::white);
  // The sketch resizes and refits the global map, so the map and its four view bounds are saved
  // here and restored after drawing.
  const MapView kept = Map();
  const double keptView[4] = {ViewSouth(), ViewNorth(), ViewWest(), ViewEast()};
  Map().Width = size;
  Map().Height = size;
  // Only points present in both lists are used, and no more than kMaxRoutePoints of them.
  const int n = std::min<int>({int(lat.size()), int(lon.size()), kMaxRoutePoints});
  if (n > 0) {
    // The route's own surroundings, so that its points and labels stand apart.
    const auto [south, north] = std::minmax_element(lat.begin(), lat.begin() + n);
    const auto [west, east] = std::minmax_element(lon.begin(), lon.begin() + n);
    // The margin is at least 1, otherwise 30% of the larger span, and is widened 1.6 times
    // east-west. Lat 54..56 and lon 7..12 give a margin of 1.5 and a view of 52.5..57.5 by
    // 4.6..14.4.
    const double margin = std::max({1.0, (*north - *south) * 0.3, (*east - *west) * 0.3});
    ViewSouth() = *south - margin;
    ViewNorth() = *north + margin;
    ViewWest() = *west - margin * 1.6;
    ViewEast() = *east + margin * 1.6;
  }
  {
    // The painter lives in this block, so painting has finished before the map is restored and the
    // image is converted.
    QPainter canvas(&image);
    // Applies the route's bounds and the sketch size set above, so that LonToX and LatToY map the
    // route into the image.
    FitCurrentView();
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(std::max(10, size / 25));
    canvas.setFont(font);
    canvas.setPen(QPen(Qt::black, 2));
    if (!Map().CoastBase.isEmpty()) DrawCoastline(Map().CoastBase, canvas, Map().OffsetX, Map().OffsetY);
    QVector<QPoint> pixels;
    for (int i = 0; i < n; ++i) pixels << QPoint(LonToX(lon[size_t(i)]), LatToY(lat[size_t(i)]));
    if (n > 1) canvas.drawPolyline(pixels.data(), n);
    for (int i = 0; i < n; ++i) {
      const QPoint q = pixels[i];
      canvas.fillRect(QRect(q.x() - 4, q.y() - 4, 9, 9), Qt::black);
      // Numbers count from the first point travelled: in reverse with n = 4, stored point 0 is
      // labelled 3.
      const int number = forward ? i : n - 1 - i;
      canvas.drawText(q + QPoint(7, -5), QString::number(number));
    }
    if (n > 0) {
      const QPoint first = forward ? pixels.first() : pixels.last();
      const QPoint last = forward ? pixels.last() : pixels.first();
      canvas.drawText(first + QPoint(7, 12 + font.pixelSize()), fromPort);
      canvas.drawText(last + QPoint(7, 12 + font.pixelSize()), toPort);
    }
  }
  Map() = kept;
  ViewSouth() = keptView[0];
  ViewNorth() = keptView[1];
  ViewWest() = keptView[2];
  ViewEast() = keptView[3];
  FitCurrentView();
  // Reduced to one bit per pixel by thresholding, so only black and white remain.
  return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

QImage WriteRouteSketches(const QString& dir, const QString& routeName, const std::vector<double>& lat,
                          const std::vector<double>& lon, const QString& firstPort, const QString& lastPort,
                          bool forward, bool bothDirections, int size) {
  // Name characters 2 to 8, e.g. "R0123456X" becomes "0123456", then made safe as a file name.
  const QString base = platform::WithSlash(dir) + SafeFileName(routeName.mid(1, 7));
  // The stored-direction sketch is always drawn and saved, numbered from the first stored point.
  const QImage stored = DrawRouteSketch(lat, lon, true, firstPort, lastPort, size);
  stored.save(base + "1.bmp", "BMP");
  if (!bothDirections) return stored;
  const QImage opposite = DrawRouteSketch(lat, lon, false, lastPort, firstPort, size);
  opposite.save(base + "2.bmp", "BMP");
  // With both directions written, the caller gets the one matching `forward`.
  return forward ? stored : opposite;
}
