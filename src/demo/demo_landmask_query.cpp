/*
 * Answers the demo generator's land and sea questions from the shared Europe land mask raster. The
 * class lookups read a single cell. The nearest-land search scans a window of cells around the
 * position. Fetch and clear-path tests sample points along straight lines.
 */
#include <algorithm>
#include <cmath>

#include "demo/demo_geo.h"
#include "demo/demo_landmask.h"

namespace demo {

bool IsSea(double lat, double lon) { return EuropeLandMask().At(lat, lon) == SurfaceClass::Sea; }

bool IsWater(double lat, double lon) { return EuropeLandMask().At(lat, lon) != SurfaceClass::Land; }

double DistanceToLandKm(double lat, double lon, double maxKm) {
  const LandMaskRaster& m = EuropeLandMask();
  // The cosine is kept at 0.2 or more so the column reach stays finite towards the pole; at 60N it
  // is 0.5, so the window spans about twice as many columns as rows for the same kilometres.
  const double cosLat = std::max(0.2, std::cos(Rad(lat)));
  // One extra cell on each side keeps land just beyond the rounded reach in view.
  const int reachR = int(std::ceil(maxKm / (kKmPerDegree * m.step))) + 1;
  const int reachC = int(std::ceil(maxKm / (kKmPerDegree * m.step * cosLat))) + 1;
  const int c0 = int(std::floor((lon - m.west) / m.step));
  const int r0 = int(std::floor((m.north - lat) / m.step));
  double best = maxKm;
  for (int dr = -reachR; dr <= reachR; ++dr) {
    for (int dc = -reachC; dc <= reachC; ++dc) {
      const int r = r0 + dr, c = c0 + dc;
      bool land;
      // Cells outside the raster are skipped, so with no land inside it the result stays `maxKm`.
      if (r < 0 || r >= m.rows || c < 0 || c >= m.cols) continue;
      land = m.cells[size_t(r) * m.cols + c] != 0;
      if (!land) continue;
      const double clat = m.north - (r + 0.5) * m.step;
      const double clon = m.west + (c + 0.5) * m.step;
      // Distance to the nearest edge of the cell rather than its centre.
      const double dn = std::max(0.0, std::fabs(clat - lat) - 0.5 * m.step) * kKmPerDegree;
      const double de = std::max(0.0, std::fabs(clon - lon) - 0.5 * m.step) * kKmPerDegree * cosLat;
      best = std::min(best, std::hypot(dn, de));
    }
  }
  return best;
}

double OpenWaterKm(double lat, double lon, double bearing, double maxKm) {
  const GeoPoint start{lat, lon};
  const double stepKm = 8.0;
  // Samples every 8 km; the first non-water sample at d gives d - 4, halfway back to the last
  // water sample, e.g. land first met at 24 km gives 20 km.
  for (double d = stepKm; d <= maxKm; d += stepKm) {
    const GeoPoint p = Travel(start, bearing, d);
    if (!IsWater(p.lat, p.lon)) return d - stepKm * 0.5;
  }
  return maxKm;
}

bool WaterPath(double lat1, double lon1, double lat2, double lon2) {
  const GeoPoint a{lat1, lon1}, b{lat2, lon2};
  const double d = DistanceKm(a, b);
  // Points are about 15 km apart, interpolated linearly in latitude and longitude; below 30 km n
  // is 1 and nothing is tested, and the two ends are never tested.
  const int n = std::max(1, int(d / 15.0));
  for (int i = 1; i < n; ++i) {
    const double t = double(i) / n;
    if (!IsWater(a.lat + t * (b.lat - a.lat), a.lon + t * (b.lon - a.lon))) return false;
  }
  return true;
}

}  // namespace demo
