#pragma once
// The map's view: which area is shown, how it is fitted into the paint area, and the drawing of
// the background (grid, coastline, layers) on any painter. The map window, printing and
// `osmara-tool render-map` all draw through these functions.
#include <QColor>
#include <QPoint>
#include <QString>

class QPainter;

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

enum class PrepareResult { Ok, CoastlineMissing };
// After observations or forecasts were loaded: region letter, coastline file and extent, the
// full picture and the view. CoastlineMissing after the user was told: the program ends then.
PrepareResult PrepareMap();

// Fits north/south/east/west into a paint area of height H and width W (H, W as the map
// computes them from its size); sets OffsetX/OffsetY and returns the fitted divisor.
double FitView(int H, int W, double north, double south, double east, double west);
// Fits the current view into the paint area and sets the projection for it.
void FitCurrentView();
// Nearest(sqrt(|full area / view area|)).
int ComputeZoomFactor();

// Geographic grid: code 5/10/20/50 tenths of a degree between labels and marks; +100 lines.
void DrawGrid(int code, QPainter& canvas);
// The background: white, grid and coastline of the current view (fits the view first).
void DrawMapBackground(QPainter& canvas);
// The layers over it: ports, sea-area boundaries and shipping lanes, as switched on.
void DrawMapLayers(QPainter& canvas);
// Background, layers and the station plots: everything the map shows.
void DrawMapFrame(QPainter& canvas);

// kind 3 outlined triangle, 4 filled 4x4 square, 99 filled circle of radius 2.
void DrawMarker(QPainter& canvas, int x, int y, int kind, const QColor& colour);

// Zoom to the rectangle between two pixel corners (any order). A rectangle too small to give
// a usable view is refused (returns false, nothing changes).
bool ZoomToRect(QPoint a, QPoint b);
// Back to the full picture.
void ZoomOut();
// The smallest zoom rectangle accepted, in pixels, and in degrees of the resulting view.
constexpr int kMinZoomPixels = 8;
constexpr double kMinZoomDegrees = 0.2;
