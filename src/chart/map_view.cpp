#include "chart/map_view.h"

#include <QPainter>
#include <cmath>

#include "app/rounding.h"
#include "app/settings.h"
#include "data/projection.h"

namespace {
MapView g_map;
double Int(double x) { return std::trunc(x); }
double Frac(double x) { return x - std::trunc(x); }
}  // namespace

MapView& Map() { return g_map; }
void ResetMapView() { g_map = MapView(); }

double& ViewSouth() { return Config().Sued; }
double& ViewNorth() { return Config().Nord; }
double& ViewWest() { return Config().West; }
double& ViewEast() { return Config().Ost; }

int LonToX(double lon) { return int(Nearest(LonToUnits(lon) + g_map.OffsetX)); }
int LatToY(double lat) { return int(Nearest(g_map.OffsetY - LatToUnits(lat))); }
double XToLon(int x) { return UnitsToLon(x - g_map.OffsetX); }
double YToLat(int y) { return UnitsToLat(g_map.OffsetY - y); }

double FitView(int H, int W, double north, double south, double east, double west) {
  const int clientHeight = g_map.Height;
  g_map.OffsetX = 10;
  g_map.OffsetY = clientHeight;
  SetProjection((north - south) * 0.5, 10000, north, south, east, west);
  const double Y = double(Nearest(LatToUnits(north)));
  const double X = double(Nearest(LonToUnits(east)));
  if (H <= 0 || W <= 0 || X <= 0 || Y <= 0) return 0;
  const double rV = Y / H * 10000;
  const double rH = X / W * 10000;
  double result;
  if (rV > rH) {
    result = rV;
    g_map.OffsetX = int(Nearest(W * (1 - X / Y) / 2));
  } else {
    result = rH;
    g_map.OffsetY = clientHeight - int(Nearest(H * (1 - Y / X) / 2));
  }
  if (g_map.OffsetY > clientHeight) g_map.OffsetY = clientHeight;
  if (g_map.OffsetX < 10) g_map.OffsetX = 10;
  return result;
}

void FitCurrentView() {
  const int H = g_map.Height, W = g_map.Width - 40;
  const double lat0 = (ViewNorth() - ViewSouth()) * 0.5;
  g_map.FitRatio = FitView(H, W, ViewNorth(), ViewSouth(), ViewEast(), ViewWest());
  if (g_map.FitRatio <= 0) g_map.FitRatio = 1;  // degenerate view: keep the arithmetic finite
  SetProjection(lat0, g_map.FitRatio, ViewNorth(), ViewSouth(), ViewEast(), ViewWest());
}

int ComputeZoomFactor() {
  const double full = (g_map.FullEast - g_map.FullWest) * (g_map.FullNorth - g_map.FullSouth);
  const double view = (ViewEast() - ViewWest()) * (ViewNorth() - ViewSouth());
  g_map.ZoomFactor = view == 0 ? 1 : int(Nearest(std::sqrt(std::fabs(full / view))));
  return g_map.ZoomFactor;
}

void DrawGrid(int code, QPainter& canvas) {
  const int st = code <= 100 ? code : code - 100;
  const bool lines = code > 100;
  const double sixth = 1.0 / 6.0;
  const double south = ViewSouth(), north = ViewNorth(), west = ViewWest(), east = ViewEast();
  const QFontMetrics fm(canvas.font());
  // Labels fall on whole degrees; print the rounded value so a sum of sixths just below zero
  // does not come out as "-0".
  auto label = [&](double q) { return QString::number(Nearest(q)).rightJustified(2, QChar(0x20)).left(3) + QChar(0xB0); };
  auto text = [&](int x, int y, const QString& s) {
    // Text is placed by its top-left corner.
    canvas.drawText(x, y + fm.ascent(), s);
  };

  // 1. Latitude labels, left edge then right edge.
  double q0 = south <= 0 ? Int(south - 0.99) : Int(south);
  while (q0 < south) q0 += sixth;
  for (const double edge : {west, east}) {
    const int x = LonToX(edge);
    for (double q = q0; q <= north + 0.0001; q += sixth)
      if (st != 0 && Nearest(q * 10) % st == 0 && Frac(q + 0.00001) < 0.0001) text(x, LatToY(q), label(q));
  }
  // 2. Longitude labels, bottom edge then top edge.
  double l0 = west >= 0 ? Int(west) : Int(west - 0.99);
  while (l0 < west) l0 += sixth;
  for (const double edge : {south, north}) {
    const int y = LatToY(edge);
    for (double q = l0; q <= east + 0.0001; q += sixth)
      if (st != 0 && Nearest(q * 10) % st == 0 && Frac(std::fabs(q) + 0.00001) < 0.0001) text(LonToX(q), y, label(q));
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

void DrawMarker(QPainter& canvas, int x, int y, int kind, const QColor& colour) {
  canvas.setPen(QPen(colour, 1));
  canvas.setBrush(colour);
  switch (kind) {
    case 3: {
      canvas.setBrush(Qt::NoBrush);
      const QPoint pts[] = {{x - 4, y + 2}, {x + 4, y + 2}, {x, y - 4}};
      canvas.drawPolygon(pts, 3);
      break;
    }
    case 4:
      canvas.drawRect(QRect(x, y, 4, 4));
      break;
    case 99:
      canvas.drawEllipse(QPoint(x, y), 2, 2);
      break;
    default:
      break;
  }
  canvas.setPen(QPen(Qt::black, 1));
  canvas.setBrush(Qt::NoBrush);
}

bool ZoomToRect(QPoint a, QPoint b) {
  const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
  const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
  if (right - left < kMinZoomPixels || bottom - top < kMinZoomPixels) return false;
  const double west = XToLon(left), east = XToLon(right), south = YToLat(bottom), north = YToLat(top);
  if (east - west < kMinZoomDegrees || north - south < kMinZoomDegrees) return false;
  ViewWest() = west;
  ViewEast() = east;
  ViewSouth() = south;
  ViewNorth() = north;
  g_map.NeedsBackground = true;
  ComputeZoomFactor();
  return true;
}

void ZoomOut() {
  ViewSouth() = g_map.FullSouth;
  ViewNorth() = g_map.FullNorth;
  ViewWest() = g_map.FullWest;
  ViewEast() = g_map.FullEast;
  ComputeZoomFactor();
  g_map.NeedsBackground = true;
  FitCurrentView();
}
