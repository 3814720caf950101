#include "data/projection.h"

#include <algorithm>
#include <cmath>

#include "base/rounding.h"

namespace {

ProjectionState g_projection;

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kQuarterPi = 0.78539816339744830963;
// Radius of the meridional parts in minutes of arc. The south bound of the view has always
// been computed with a slightly different constant than the other latitudes; both are kept
// so that maps and stored ordinates stay where they always were.
constexpr double kSouthBoundRadius = 3437.79046435;
constexpr double kRadius = 3437.7926;
// Ellipsoid used for the length of a minute of longitude.
constexpr double kSemiMajorAxis = 6378245.0;
constexpr double kEccentricityTerm = 0.006739;
constexpr double kArcMinuteRad = 0.0002908882086657216;

}  // namespace

ProjectionState& Projection() { return g_projection; }

void ResetProjection() { g_projection = ProjectionState(); }

void SetProjection(double lat0, double divisor, double north, double south, double east, double west) {
  ProjectionState& p = g_projection;
  p.ViewNorth = north;
  p.ViewSouth = south;
  p.ViewEast = east;
  p.ViewWest = west;
  const double phi = lat0 * kDegToRad;
  const double s = std::sin(phi);
  const double n = kSemiMajorAxis / std::sqrt(1 - kEccentricityTerm * s * s);
  p.UnitsPerArcMinute = std::cos(phi) * n * kArcMinuteRad / divisor;
  p.SouthMeridionalParts = std::log(std::tan(south * kDegToRad / 2 + 0.7853981633974483)) * kSouthBoundRadius;
  p.UnitsPerDegree = p.UnitsPerArcMinute * 60;
}

double LonToUnits(double lon) { return (lon - g_projection.ViewWest) * g_projection.UnitsPerDegree; }

double UnitsToLon(double u) { return u / g_projection.UnitsPerDegree + g_projection.ViewWest; }

double MeridionalParts(double lat) { return std::log(std::tan(lat * kDegToRad / 2 + kQuarterPi)) * kRadius; }

double LatToUnits(double lat) {
  return (MeridionalParts(lat) - g_projection.SouthMeridionalParts) * g_projection.UnitsPerArcMinute;
}

double UnitsToLat(double u) {
  // The inverse has always used a shortened pi/4 and this degree factor; kept so that a
  // position read from the map matches what the program has always shown.
  return (std::atan(std::exp((u / g_projection.UnitsPerArcMinute + g_projection.SouthMeridionalParts) / kRadius)) -
          0.7853981) /
         0.0087266461;
}

double MeridionalToUnits(double m) {
  return (m - g_projection.SouthMeridionalParts) * g_projection.UnitsPerArcMinute;
}

int PixelOf(double coordinate) {
  if (std::isnan(coordinate)) return int(kMaxPixel);
  return int(Nearest(std::clamp(coordinate, -kMaxPixel, kMaxPixel)));
}
