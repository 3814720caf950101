// GPX route files of other programs (the map's "GPX Import").
// The reader belongs to the map (src/chart), outside the fuzz core library; its one source file
// needs nothing but Qt Core and is compiled in here.
#include <cmath>

#include "chart/route_gpx.cpp"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  const GpxReadResult r = ReadGpxRoute(fuzz::Bytes(data, size));
  const QVector<GpxPoint>& points = r.Route.Points;
  FUZZ_CHECK(points.size() <= kMaxRoutePoints);
  if (r.Error != GpxReadError::None) {
    FUZZ_CHECK(points.isEmpty());
    return 0;
  }
  FUZZ_CHECK(!points.isEmpty() && r.PointsInFile >= points.size());
  for (const GpxPoint& p : points)
    FUZZ_CHECK(std::isfinite(p.Lat) && std::isfinite(p.Lon) && std::abs(p.Lat) <= 90 && std::abs(p.Lon) <= 180);
  // What the program writes of a route it read, it reads back as the same route.
  const GpxReadResult back = ReadGpxRoute(WriteGpxRoute(r.Route));
  FUZZ_CHECK(back.Error == GpxReadError::None && back.Route.Points.size() == points.size());
  FUZZ_CHECK(back.Route.Name == r.Route.Name);
  for (qsizetype i = 0; i < points.size(); ++i) {
    FUZZ_CHECK(std::abs(back.Route.Points[i].Lat - points[i].Lat) <= 1e-6);
    FUZZ_CHECK(std::abs(back.Route.Points[i].Lon - points[i].Lon) <= 1e-6);
    FUZZ_CHECK(back.Route.Points[i].Name == points[i].Name);
  }
  return 0;
}
