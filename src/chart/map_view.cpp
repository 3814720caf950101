#include "chart/map_view.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "base/app_state.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/station_plots.h"
#include "chart/weather_symbols.h"
#include "data/coastline.h"
#include "data/data_state.h"
#include "data/geography.h"
#include "data/geometry.h"
#include "data/projection.h"

namespace {
double Int(double x) { return std::trunc(x); }
double Frac(double x) { return x - std::trunc(x); }
}  // namespace

void DrawGrid(int code, QPainter& canvas) {
  const int st = code <= 100 ? code : code - 100;
  const bool lines = code > 100;
  const double sixth = 1.0 / 6.0;
  const double south = ViewSouth(), north = ViewNorth(), west = ViewWest(), east = ViewEast();
  const QFontMetrics fm(canvas.font());
  // Labels fall on whole degrees; print the rounded value so a sum of sixths just below zero
  // does not come out as "-0".
  auto label = [&](double q) { return QString::number(Nearest(q)).rightJustified(2, QChar(0x20)).left(3) + QChar(0xB0); };
  QList<QRect> latitudeLabels;
  auto text = [&](int x, int y, const QString& s) {
    // Text is placed by its top-left corner.
    canvas.drawText(x, y + fm.ascent(), s);
    return QRect(x, y, fm.horizontalAdvance(s), fm.height());
  };

  // 1. Latitude labels, left edge then right edge.
  double q0 = south <= 0 ? Int(south - 0.99) : Int(south);
  while (q0 < south) q0 += sixth;
  for (const double edge : {west, east}) {
    const int x = LonToX(edge);
    for (double q = q0; q <= north + 0.0001; q += sixth)
      if (st != 0 && Nearest(q * 10) % st == 0 && Frac(q + 0.00001) < 0.0001)
        latitudeLabels << text(x, LatToY(q), label(q));
  }
  // 2. Longitude labels, bottom edge then top edge. In a corner where a latitude label stands
  // at the same place ("30°" and "65°" run together as "30°65°"), the longitude goes a line lower.
  double l0 = west >= 0 ? Int(west) : Int(west - 0.99);
  while (l0 < west) l0 += sixth;
  for (const double edge : {south, north}) {
    const int y = LatToY(edge);
    for (double q = l0; q <= east + 0.0001; q += sixth) {
      if (st == 0 || Nearest(q * 10) % st != 0 || Frac(std::fabs(q) + 0.00001) >= 0.0001) continue;
      const QString s = label(q);
      QRect box(LonToX(q), y, fm.horizontalAdvance(s), fm.height());
      for (int tries = 0; tries < 3; ++tries) {
        const auto hit = std::find_if(latitudeLabels.cbegin(), latitudeLabels.cend(),
                                      [&](const QRect& r) { return r.intersects(box); });
        if (hit == latitudeLabels.cend()) break;
        box.moveTop(hit->bottom() + 1);
      }
      text(box.x(), box.y(), s);
    }
  }
  // 3. Marks (and lines).
  if (st == 0) return;
  int p = st * int(Nearest(q0 * 10) / st);
  while (p < south * 10) p += st;
  int j0 = st * int(Nearest(l0 * 10) / st);
  while (j0 < west * 10) j0 += st;
  const int xWest = LonToX(west), xEast = LonToX(east), yNorth = LatToY(north), ySouth = LatToY(south);
  for (; north * 10 > p; p += st) {
    const int y = LatToY(p / 10.0);
    for (int j = j0; east * 10 > j; j += st) {
      const int x = LonToX(j / 10.0);
      canvas.drawLine(x - 3, y, x + 3, y);
      canvas.drawLine(x, y - 3, x, y + 3);
      if (lines) {
        canvas.drawLine(xWest, y, xEast, y);
        canvas.drawLine(x, yNorth, x, ySouth);
      }
    }
  }
}

PrepareResult PrepareMap() {
  AppState& app = App();
  Settings& s = Config();
  const DataArea& area = Data().Area;
  // 1. Region letter.
  if (app.RegionLetter.isEmpty() || app.RegionLetter == "k") app.RegionLetter = "n";
  if (area.North > 1) app.RegionLetter = (area.South < 44.0 || s.AreaNumber > 50) ? "s" : "n";
  // 2. Coastline file and its extent.
  Map().CoastBase = ChooseCoastlineBase();
  ReadCoastlineExtent(Map().CoastBase);
  const MapFileExtent& extent = Geography().MapExtent;
  // 3. Full picture.
  if (area.North >= 1) {
    Map().FullSouth = std::max(area.South, extent.South);
    Map().FullNorth = std::min(area.North, extent.North);
    Map().FullWest = std::max(area.West, extent.West);
    Map().FullEast = std::min(area.East, extent.East);
  } else {
    Map().FullSouth = extent.South;
    Map().FullNorth = extent.North;
    Map().FullWest = extent.West;
    Map().FullEast = extent.East;
  }
  // 4. A view wider than the data area is not kept.
  if (area.North > 1 && ViewEast() - ViewWest() > area.East - area.West) s.Last.clear();
  // 5. Keep the view of the same region, else the full picture.
  if (!(s.Last == app.RegionLetter && ViewNorth() + ViewSouth() != 0)) {
    ViewSouth() = Map().FullSouth;
    ViewNorth() = Map().FullNorth;
    ViewWest() = Map().FullWest;
    ViewEast() = Map().FullEast;
  }
  s.Last = app.RegionLetter;
  ComputeZoomFactor();
  // 6. Without the coastline there is no map.
  if (CoastlineFile(Map().CoastBase, ".blk").isEmpty()) {
    ShowTranslatedMessage(GetUserString("TMainform", "STR11"), platform::MsgType::Warning, platform::mbCancel);
    return PrepareResult::CoastlineMissing;
  }
  // 7.
  Map().NeedsBackground = true;
  return PrepareResult::Ok;
}

namespace {
// The background's lines of one pixel are the finest line the device has: one device pixel also
// on a screen at 200 %, where a pen one logical pixel wide would come out two device pixels wide.
// Wider lines keep their width in logical pixels. On a device without scaling both are the same.
QPen BackgroundPen(const QColor& colour, int width) {
  QPen pen(colour, std::max(1, width));
  pen.setCosmetic(width <= 1);
  return pen;
}
}  // namespace

void DrawMapBackground(QPainter& canvas) {
  canvas.save();
  canvas.fillRect(QRect(0, 0, Map().Width, Map().Height), Qt::white);
  FitCurrentView();
  canvas.setPen(BackgroundPen(QColor(PlotColor(0)), 1));
  DrawGrid(Config().Grid == 0 ? 5 : Config().Grid, canvas);
  const QRgb coast = QRgb(Config().FarbeKueste);
  // The setting holds a Windows colour (R + 256 G + 65536 B).
  const QColor coastColour(qBlue(coast), qGreen(coast), qRed(coast));
  canvas.setPen(BackgroundPen(coastColour, Config().BreiteKueste));
  DrawCoastline(Map().CoastBase, canvas, Map().OffsetX, Map().OffsetY);
  canvas.restore();
  Map().NeedsBackground = false;
}

namespace {
bool InsideView(double lat, double lon) {
  return lat > ViewSouth() && lat < ViewNorth() && lon > ViewWest() && lon < ViewEast();
}
const QColor kInfoColour(0xFF, 0xFF, 0xE1);

void DrawPorts(QPainter& canvas) {
  const QFontMetrics fm(canvas.font());
  for (const TStadt& port : StationList()) {
    if (!InsideView(port.Lat, port.Lon)) continue;
    const int x = LonToX(port.Lon), y = LatToY(port.Lat);
    DrawMarker(canvas, x, y, 99, QColor(PlotColor(pcRed)));
    if (!port.Capital) continue;
    const QRect box(x, y, fm.horizontalAdvance(port.Name), fm.height());
    canvas.fillRect(box, kInfoColour);
    canvas.setPen(QPen(QColor(PlotColor(0)), 1));
    canvas.drawText(x, y + fm.ascent(), port.Name);
  }
}

void DrawShippingLanes(QPainter& canvas) {
  const QColor fuchsia(0xFF, 0x00, 0xFF);
  canvas.setPen(QPen(fuchsia, 1));
  for (const ShippingLane& lane : Geography().ShippingLanes) {
    QPolygon drawn;
    for (const GeoPoint& p : lane.Points)
      if (InsideView(p.Lat, p.Lon)) drawn << QPoint(LonToX(p.Lon), LatToY(p.Lat));
    if (drawn.size() > 1) canvas.drawPolyline(drawn);
    const int f = lane.Arrow;
    if (f < 1 || f >= int(lane.Points.size()) || !InsideView(lane.Points[f].Lat, lane.Points[f].Lon)) continue;
    if (f + 1 >= drawn.size()) continue;
    const double course =
        PlaneDistanceCourse(lane.Points[f - 1].Lat, lane.Points[f - 1].Lon, lane.Points[f].Lat, lane.Points[f].Lon).Course;
    const QPoint mid = (drawn[f] + drawn[f + 1]) / 2;
    double d = 360 - std::trunc(course + 0.5);
    if (d > 360) d -= 360;
    const double angle = d * 0.0174531;
    auto corner = [&](double a, double b) {
      return QPoint(int(Nearest(b * std::cos(angle) + mid.x() - a * std::sin(angle))),
                    int(Nearest(mid.y() - a * std::cos(angle) - b * std::sin(angle))));
    };
    // The head points along the course: (a, b) are the offsets along and across it.
    const QPoint head[] = {corner(-5, -4), corner(8, 0), corner(-5, 4)};
    canvas.setBrush(fuchsia);
    canvas.drawPolygon(head, 3);
    canvas.setBrush(Qt::NoBrush);
  }
  for (const GeoPoint& p : ReportingPoints()) canvas.drawEllipse(QPoint(LonToX(p.Lon), LatToY(p.Lat)), 5, 5);
}

void DrawSeaAreaBoundaries(QPainter& canvas) {
  canvas.setPen(QPen(QColor(PlotColor(pcRed)), 2));
  const auto& lines = Geography().SeaAreaLines;
  int first = 0, last = int(lines.size());
  if (Map().SeaAreaLayer == 1 || Map().SeaAreaLayer == 2) last = std::min(last, kNorthSeaLineCount);
  else if (Map().SeaAreaLayer == 3 || Map().SeaAreaLayer == 4) first = kNorthSeaLineCount;
  for (int i = first; i < last; ++i) {
    QPolygon poly;
    for (const GeoPoint& p : lines[i]) {
      const double lat = std::clamp(p.Lat, ViewSouth(), ViewNorth());
      const double lon = std::clamp(p.Lon, ViewWest(), ViewEast());
      poly << QPoint(LonToX(lon), LatToY(lat));
    }
    if (poly.size() > 1) canvas.drawPolyline(poly);
  }
}
}  // namespace

void DrawMapLayers(QPainter& canvas) {
  canvas.save();
  if (Config().Staedte) DrawPorts(canvas);
  if (App().Edition == TEdition::Parvol) {
    if (Map().SeaAreaLayer > 0) DrawSeaAreaBoundaries(canvas);
    if (Config().Seewege && Geography().ShippingLanesRead) DrawShippingLanes(canvas);
  }
  canvas.restore();
}

void DrawMapFrame(QPainter& canvas) {
  DrawMapBackground(canvas);
  DrawMapLayers(canvas);
  canvas.save();
  PlotStationElements(canvas, true);
  canvas.restore();
}
