/*
 * Holds the one MapView and converts positions to pixels and back, through the projection's units
 * plus the view's offsets. The area shown lives in the settings Sued/Nord/West/Ost, reached
 * through reference accessors, so zooming writes straight into the configuration. FitView sets the
 * projection, measures the area in units and chooses the scale of the tighter side. FitCurrentView
 * applies that scale, and the zoom functions change the area and flag the background for
 * redrawing.
 */
#include "chart/map_projection.h"

#include <cmath>

#include "base/rounding.h"
#include "base/settings.h"
#include "data/projection.h"

namespace {
MapView g_map;
}  // namespace

MapView& Map() { return g_map; }
void ResetMapView() { g_map = MapView(); }

double& ViewSouth() { return Config().Sued; }
double& ViewNorth() { return Config().Nord; }
double& ViewWest() { return Config().West; }
double& ViewEast() { return Config().Ost; }

int LonToX(double lon) { return PixelOf(LonToUnits(lon) + g_map.OffsetX); }
// Pixel y grows downward, so latitude units are subtracted from the south edge's pixel row.
int LatToY(double lat) { return PixelOf(g_map.OffsetY - LatToUnits(lat)); }
double XToLon(int x) { return UnitsToLon(x - g_map.OffsetX); }
double YToLat(int y) { return UnitsToLat(g_map.OffsetY - y); }

double FitView(int H, int W, double north, double south, double east, double west) {
  const int clientHeight = g_map.Height;
  g_map.OffsetX = 10;
  g_map.OffsetY = clientHeight;
  // A divisor of 10000 first, so the extents below are measured at a reference scale.
  SetProjection((north - south) * 0.5, 10000, north, south, east, west);
  const double Y = double(Nearest(LatToUnits(north)));
  const double X = double(Nearest(LonToUnits(east)));
  if (H <= 0 || W <= 0 || X <= 0 || Y <= 0) return 0;
  // Example: Y=1000 units, X=1000 units, H=500, W=800 give rV=20000 and rH=12500. Height is the
  // limit, the result is 20000, and OffsetX=(800-500)/2=150.
  const double rV = Y / H * 10000;
  const double rH = X / W * 10000;
  double result;
  // Centre the fitted view on the free side: the margin is half of what the other extent
  // leaves over at the fitted scale.
  if (rV > rH) {
    result = rV;
    g_map.OffsetX = int(Nearest((W - X * H / Y) / 2));
  } else {
    result = rH;
    g_map.OffsetY = clientHeight - int(Nearest((H - Y * W / X) / 2));
  }
  // Whatever the centring gives, the west edge stays at least 10 px in and the south edge no lower
  // than the paint area.
  if (g_map.OffsetY > clientHeight) g_map.OffsetY = clientHeight;
  if (g_map.OffsetX < 10) g_map.OffsetX = 10;
  return result;
}

void FitCurrentView() {
  // The fitted width is the paint area less 40 pixels.
  const int H = g_map.Height, W = g_map.Width - 40;
  const double lat0 = (ViewNorth() - ViewSouth()) * 0.5;
  g_map.FitRatio = FitView(H, W, ViewNorth(), ViewSouth(), ViewEast(), ViewWest());
  if (g_map.FitRatio <= 0) g_map.FitRatio = 1;  // degenerate view: keep the arithmetic finite
  SetProjection(lat0, g_map.FitRatio, ViewNorth(), ViewSouth(), ViewEast(), ViewWest());
}

int ComputeZoomFactor() {
  const double full = (g_map.FullEast - g_map.FullWest) * (g_map.FullNorth - g_map.FullSouth);
  const double view = (ViewEast() - ViewWest()) * (ViewNorth() - ViewSouth());
  // Example: a full area of 20x10 = 200 with a view of 5x2.5 = 12.5 gives sqrt(16) = 4. A view of
  // zero area gives 1.
  g_map.ZoomFactor = view == 0 ? 1 : int(Nearest(std::sqrt(std::fabs(full / view))));
  return g_map.ZoomFactor;
}

bool ZoomToRect(QPoint a, QPoint b) {
  const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
  const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
  // Checked in pixels first and then in degrees; a refusal returns before any setting changes.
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
  // ZoomOut refits at once, while ZoomToRect leaves the refit to the next background draw.
  FitCurrentView();
}
