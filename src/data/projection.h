#pragma once
// The map's Mercator projection in device-independent units. The map canvas sets it for the
// area shown; everything that turns positions into map units (coastlines, plots, routes) goes
// through these functions so that every layer lines up.

struct ProjectionState {
  double ViewSouth = 0, ViewNorth = 0, ViewWest = 0, ViewEast = 0;  // degrees
  double UnitsPerArcMinute = 0;     // units per minute of longitude
  double UnitsPerDegree = 0;        // UnitsPerArcMinute x 60
  double SouthMeridionalParts = 0;  // meridional parts of ViewSouth, minutes of arc
};

// The one projection of the run (owned by the map canvas).
ProjectionState& Projection();
void ResetProjection();

// lat0 sets the scale (length of a minute of longitude there), divisor shrinks it.
void SetProjection(double lat0, double divisor, double north, double south, double east, double west);

double LonToUnits(double lon);
double UnitsToLon(double u);
double LatToUnits(double lat);
double UnitsToLat(double u);
// Meridional parts in minutes of arc (as stored with each coastline point) to vertical units.
double MeridionalToUnits(double m);

// Pixels further out than this are no place on any device (and an int holds them).
constexpr double kMaxPixel = 1 << 30;
// A map coordinate in pixels as a whole pixel: nearest, held within +-kMaxPixel, so that a
// position far outside the view (or beyond the poles: no number at all) lands off the device
// instead of overflowing the conversion. Not a number goes to +kMaxPixel.
int PixelOf(double coordinate);

// Mercator meridional parts of a latitude in minutes of arc: the ordinate that LatToUnits
// projects. The coastline files store exactly this value with every point.
double MeridionalParts(double lat);
