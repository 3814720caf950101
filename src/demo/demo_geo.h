#pragma once
// Small plane geometry for the demo generator: positions, local kilometre frames, bearings.
#include <cmath>

namespace demo {

constexpr double kPi = 3.14159265358979323846;
constexpr double kKmPerDegree = 111.2;

struct GeoPoint {
  double lat = 0, lon = 0;
};

inline double Rad(double deg) { return deg * kPi / 180.0; }
inline double Deg(double rad) { return rad * 180.0 / kPi; }

// Compass bearing normalised to [0, 360).
inline double NormBearing(double b) {
  b = std::fmod(b, 360.0);
  return b < 0 ? b + 360.0 : b;
}
// Smallest signed difference a - b of two bearings, in (-180, 180].
inline double BearingDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Offsets in km (east, north) of `p` from `origin` on the plane tangent at their mean latitude.
inline void LocalKm(const GeoPoint& origin, const GeoPoint& p, double* east, double* north) {
  const double c = std::cos(Rad(0.5 * (origin.lat + p.lat)));
  *east = (p.lon - origin.lon) * kKmPerDegree * c;
  *north = (p.lat - origin.lat) * kKmPerDegree;
}
inline GeoPoint FromLocalKm(const GeoPoint& origin, double east, double north) {
  GeoPoint p;
  p.lat = origin.lat + north / kKmPerDegree;
  const double c = std::cos(Rad(0.5 * (origin.lat + p.lat)));
  p.lon = origin.lon + east / (kKmPerDegree * std::max(0.05, c));
  return p;
}
inline double DistanceKm(const GeoPoint& a, const GeoPoint& b) {
  double e, n;
  LocalKm(a, b, &e, &n);
  return std::hypot(e, n);
}
// Compass bearing from a to b.
inline double BearingTo(const GeoPoint& a, const GeoPoint& b) {
  double e, n;
  LocalKm(a, b, &e, &n);
  return NormBearing(Deg(std::atan2(e, n)));
}
// The point `km` away from `p` towards `bearing`.
inline GeoPoint Travel(const GeoPoint& p, double bearing, double km) {
  return FromLocalKm(p, km * std::sin(Rad(bearing)), km * std::cos(Rad(bearing)));
}

inline double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline double Smoothstep(double e0, double e1, double x) {
  const double t = Clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}
inline double Sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }

}  // namespace demo
