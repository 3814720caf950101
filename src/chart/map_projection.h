#pragma once
// The map's projection onto its paint area: which area is shown, how it is fitted into the
// paint area, pixel <-> position, and zooming. Everything that draws on the map places its
// marks through these functions.
#include <QPoint>
#include <QString>

struct MapView {
  // Full picture of the region, set when the map is prepared.
  double FullSouth = 0, FullNorth = 0, FullWest = 0, FullEast = 0;
  // Pixel position of the view's west edge and south edge.
  int OffsetX = 10, OffsetY = 0;
  double FitRatio = 0;
  int ZoomFactor = 1;
  // Size of the paint area in pixels.
  int Width = 869, Height = 489;
  bool NeedsBackground = true;
  QString CoastBase;  // full path without extension
  int SeaAreaLayer = 0;  // 0 off; 1/2 North Sea to midnight/noon; 3/4 Baltic to midnight/noon
  bool SeaAreaTextsRead = false;
};

MapView& Map();
void ResetMapView();

// The area shown: the settings "Sued", "Nord", "West", "Ost".
double& ViewSouth();
double& ViewNorth();
double& ViewWest();
double& ViewEast();

int LonToX(double lon);
int LatToY(double lat);
double XToLon(int x);
double YToLat(int y);

// Fits north/south/east/west into a paint area of height H and width W (H, W as the map
// computes them from its size); sets OffsetX/OffsetY and returns the fitted divisor.
double FitView(int H, int W, double north, double south, double east, double west);
// Fits the current view into the paint area and sets the projection for it.
void FitCurrentView();
// Nearest(sqrt(|full area / view area|)).
int ComputeZoomFactor();

// Zoom to the rectangle between two pixel corners (any order). A rectangle too small to give
// a usable view is refused (returns false, nothing changes).
bool ZoomToRect(QPoint a, QPoint b);
// Back to the full picture.
void ZoomOut();
// The smallest zoom rectangle accepted, in pixels, and in degrees of the resulting view.
constexpr int kMinZoomPixels = 8;
constexpr double kMinZoomDegrees = 0.2;
