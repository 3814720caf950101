/*
 * Draws the route-stations picture. DrawRouteStations deduplicates the waypoint stations and draws
 * up to six ticked ones as rows from the top down through RowPainter. It then draws the time axis
 * under the last row, taking the times from that row's record. RouteStationsLayout turns the
 * picture's size into the row height and column positions that every row and the axis share.
 * CurrentRouteStationsInput gathers the stations, forecast and limits from the program's state.
 */
#include "views/route_stations.h"

#include <QPainter>
#include <algorithm>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "chart/station_plots.h"
#include "chart/weather_symbols.h"
#include "data/data_state.h"
#include "data/geometry.h"
#include "views/meteogram.h"

// Example: a 1280 by 720 window gives R = 1238 (1280 div 30 = 42), rowH = 100, dx = 103.17, xs =
// 137, third = 34 and sixth = 16. Column 10 then lies at 1032 + 137 = 1169, left of R.
RouteStationsLayout RouteStationsLayout::For(QSize outer) {
  RouteStationsLayout l;
  l.W = outer.width();
  l.H = outer.height();
  l.R = l.W - l.W / 30;
  l.rowH = int(Nearest(l.H / 7.2));
  l.dx = l.R / 12.0;
  l.xs = int(Nearest(l.dx * 0.33 + l.dx));
  l.third = int(Nearest(l.dx)) / 3;
  l.sixth = l.rowH / 6;
  return l;
}

int RouteStationsLayout::ColumnX(int k) const { return int(Nearest(k * dx)) + xs; }

std::array<int, kWaypointStationCount> WithoutRepeats(const std::array<int, kWaypointStationCount>& stations) {
  std::array<int, kWaypointStationCount> out = RouteData::EmptyStations();
  size_t n = 0;
  for (int s : stations) {
    // Negative places are dropped, and a station is kept only if it is not among those already
    // kept, so {5, -1, 5, 3} gives 5, 3 followed by the empty places.
    if (s < 0 || std::find(out.begin(), out.begin() + n, s) != out.begin() + n) continue;
    out[n++] = s;
  }
  return out;
}

namespace {

class RowPainter {
 public:
  RowPainter(QPainter& canvas, const RouteStationsLayout& l, const RouteStationsInput& in)
      : c_(canvas), l_(l), in_(in), s_(App().SymbolScale) {}

  void Row(const TobsRecord& r, int bottom) {
    // bottom is the row's lower edge; text starts 10 symbol-scale units below the row's top edge.
    const int top = bottom - l_.rowH;
    const int yc = top + l_.rowH / 2;
    const int textTop = top + int(Nearest(10 * s_));
    DrawBracket(c_, 4, 2, top + 4, l_.R, bottom + 5, QString(), QString(), Colour(pcBlack), Colour(pcBlack));
    Text(4, textTop, r.Name.toString().left(10), pcBlack);
    QFont f = c_.font();
    const int full = FontSize(f);
    QFont half = f;
    // Half the size, but never below 6 points (or pixels): smaller is no longer readable.
    SetFontSize(half, std::max(std::min(full, 6), full / 2));
    c_.setFont(half);
    const QString lat = in_.DegMin ? DegMinPositionText(0, r.Lat) : DecimalPositionText(0, r.Lat);
    const QString lon = in_.DegMin ? DegMinPositionText(1, r.Lon) : DecimalPositionText(1, r.Lon);
    Text(1, textTop + 2 * full, lat.trimmed() + " " + lon.trimmed(), pcBlack);
    c_.setFont(f);
    for (int k = 0; k <= 10; ++k) {
      const size_t slot = size_t(k + 2);
      // Column k shows slot k + 2, so slots 2 to 12; the loop stops at the first slot past
      // kMaxSlots.
      if (int(slot) > kMaxSlots) break;
      const int x = l_.ColumnX(k);
      const double dir = r.WindDir[slot];
      DrawWindBarbBold(x, yc, c_, dir, r.WindSpeed[slot], true, false, 1);
      const int cover = r.CloudTotal[slot];
      // A negative cover is drawn as 10, and larger values are capped at 0xFFFF to fit the
      // routine's 16-bit argument.
      DrawCloudCover(uint16_t(cover < 0 ? 10 : std::min(cover, 0xFFFF)), x, yc, c_);
      const int h = r.TotalWaveHeight[slot];
      // h is compared with LimitSea times 10: with LimitSea 5, a value of 50 or more is marked.
      if (h > 0) Value(x - l_.third, bottom - l_.sixth, WaveHeightText(h), pcBlack, in_.LimitSea > 0 && h >= in_.LimitSea * 10);
      const int64_t t = Nearest(r.AirTemp[slot]);
      // Temperatures of -90 or below are not written; 0 is drawn in blue along with the negatives.
      if (t > -90) Text(x - l_.third / 2, textTop, QString::number(t), t <= 0 ? pcBlue : pcRed);
      const int64_t p = Nearest(r.Pressure[slot]);
      if (p > 0) Text(x + l_.third / 2, textTop, QString::number(p), pcBlue);
      const int ww = r.PresentWeather[slot];
      if (ww > 10) DrawPresentWeather(uint16_t(std::min(ww, 0xFFFF)), x, bottom - l_.sixth, c_);
      const int g = r.Gust[slot];
      if (g > 0) {
        const bool below = dir >= 210 || dir <= 100;
        Value(x - l_.third, below ? yc + l_.sixth : yc - l_.sixth, QString::number(g), pcRed, in_.LimitFF > 0 && g >= in_.LimitFF);
      }
    }
    // The symbol routines may change the brush and pen; resetting them gives the next row and the
    // axis a plain black 1-pixel pen.
    c_.setBrush(Qt::NoBrush);
    c_.setPen(QPen(Colour(pcBlack), 1));
  }

 private:
  static QColor Colour(int index) { return QColor(PlotColor(index)); }
  static int FontSize(const QFont& f) { return f.pointSize() > 0 ? f.pointSize() : f.pixelSize(); }
  static void SetFontSize(QFont& f, int size) {
    if (f.pointSize() > 0) f.setPointSize(size);
    else f.setPixelSize(size);
  }
  // Text with its top-left corner at (x, y); the colour goes back to black afterwards.
  void Text(int x, int y, const QString& text, int colour) {
    c_.setPen(Colour(colour));
    // y is the top of the text, so the baseline is moved down by the ascent.
    c_.drawText(QPoint(x, y + c_.fontMetrics().ascent()), text);
    c_.setPen(Colour(pcBlack));
  }
  // A value that may be at a limit of the ship: bold on a yellow field then.
  void Value(int x, int y, const QString& text, int colour, bool atLimit) {
    if (!atLimit) {
      Text(x, y, text, colour);
      return;
    }
    const QFont saved = c_.font();
    QFont bold = saved;
    bold.setBold(true);
    c_.setFont(bold);
    // Measured after switching to bold, so the yellow field matches the bold text plus one pixel
    // on each side.
    const QFontMetrics fm = c_.fontMetrics();
    c_.fillRect(QRect(x - 1, y, fm.horizontalAdvance(text) + 2, fm.height()), Colour(pcYellow));
    Text(x, y, text, colour);
    c_.setFont(saved);
  }

  QPainter& c_;
  const RouteStationsLayout& l_;
  const RouteStationsInput& in_;
  double s_;
};

}  // namespace

RouteStationsDrawn DrawRouteStations(QPainter& canvas, const RouteStationsLayout& layout, const RouteStationsInput& in) {
  RouteStationsDrawn drawn;
  const std::array<int, kWaypointStationCount> stations = WithoutRepeats(in.Stations);
  RowPainter rows(canvas, layout, in);
  // The first row ends at rowH, so rows fill the picture from its top edge downwards.
  int bottom = layout.rowH;
  const TobsRecord* last = nullptr;
  // Looks at no more than the first 38 places and stops after six rows. Ticked is indexed by
  // position in the deduplicated list. A missing tick, an untick, no forecast or an index outside
  // the forecast skips the place.
  for (size_t j = 0; j <= 37 && drawn.Rows.size() < 6; ++j) {
    const int s = stations[j];
    if (s < 0 || j >= in.Ticked.size() || !in.Ticked[j] || !in.Forecast || !in.Forecast->InRange(s)) continue;
    // The last drawn record supplies the axis times.
    last = &(*in.Forecast)[s];
    rows.Row(*last, bottom);
    drawn.Rows.push_back(s);
    bottom += layout.rowH;
  }
  const double s = App().SymbolScale;
  // bottom has moved one row past the last row, so this is the last row's bottom plus the text
  // offset; with no rows it is 10 times the scale from the top.
  drawn.AxisY = (bottom - layout.rowH) + int(Nearest(10 * s));
  // Without a row the axis still shows the forecast's times, from its first point.
  if (!last && in.Forecast && !in.Forecast->isEmpty()) last = &(*in.Forecast)[0];
  if (last) {
    TimeAxis axis;
    axis.first = 2;
    // Runs from slot 2 to at most 12, fewer when the data or the program allow fewer slots.
    axis.last = std::min({12, in.SlotCount, kMaxSlots});
    axis.x0 = layout.xs;
    axis.dx = layout.dx;
    axis.y = drawn.AxisY;
    // Midnight lines of "Raster vertikal" reach up through all rows.
    axis.rasterTop = 4;
    axis.u = 1.25 * s;
    axis.fontHeight = canvas.fontMetrics().height();
    axis.labels = true;
    axis.hourly = in.TimeStepHours == 1;
    canvas.setPen(QPen(QColor(PlotColor(pcBlack)), 1));
    DrawTimeAxis(canvas, *last, axis);
  }
  return drawn;
}

RouteStationsInput CurrentRouteStationsInput(std::vector<bool> ticked) {
  RouteStationsInput in;
  in.Stations = Route().WaypointStations;
  // Choosing stations instead of planning: the chosen ones in their order.
  const PlotState& plots = Plots();
  if (plots.SelectionMode && !App().RoutePlanning) {
    in.Stations = RouteData::EmptyStations();
    // A selection longer than the station array is cut off; places past the selection stay empty.
    for (size_t i = 0; i < plots.Selection.size() && i < in.Stations.size(); ++i) in.Stations[i] = plots.Selection[i];
  }
  in.Ticked = std::move(ticked);
  in.Forecast = &Data().ForecastList;
  in.SlotCount = Data().SlotCount;
  in.TimeStepHours = Data().TimeStepHours;
  in.LimitFF = Config().Limitff;
  in.LimitSea = Config().Limitsea;
  in.DegMin = Config().GradMin;
  return in;
}
