// The geography files installed with the program (programdata/): real ports on the real
// coastline, the numbered boundary and lane points, and the sample area forecast.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <cmath>
#include <map>

#include "base/app_state.h"
#include "data/coastline.h"
#include "data/coastline_builder.h"
#include "data/data_state.h"
#include "data/geography.h"
#include "data/ports.h"
#include "data/sea_areas.h"
#include "support/test_env.h"

namespace {

// OSMARA_SOURCE_DIR is a compile-time string that literal concatenation joins to the folder name.
const QString kProgramData = QStringLiteral(OSMARA_SOURCE_DIR "/programdata/");

// Distance in km from (lat, lon) to the segment a-b, on a plane tangent at (lat, lon).
double SegmentDistanceKm(double lat, double lon, const CoastRecord& a, const CoastRecord& b) {
  // This uses 111.2 km per degree of latitude, with longitude scaled by the cosine of the
  // reference latitude. The point (lat, lon) sits at the origin, so ax, ay is vertex a and vx, vy
  // runs from a to b.
  const double kx = std::cos(lat * M_PI / 180) * 111.2, ky = 111.2;
  const double ax = (a.Lon - lon) * kx, ay = (a.Lat - lat) * ky;
  const double vx = (b.Lon - a.Lon) * kx, vy = (b.Lat - a.Lat) * ky;
  const double len2 = vx * vx + vy * vy;
  // t is the parameter of the foot of the perpendicular, clamped to 0..1 so the nearest point
  // stays on the segment. A zero-length segment measures to a.
  const double t = len2 == 0 ? 0 : std::clamp(-(ax * vx + ay * vy) / len2, 0.0, 1.0);
  return std::hypot(ax + t * vx, ay + t * vy);
}

TEST(GeographyFiles, PortsLieOnTheHighResolutionCoastline) {
  TStadtList ports;
  // ReadPorts must return false here before the test goes on.
  ASSERT_FALSE(ReadPorts(ports, kProgramData + "Haefen.txt"));
  ASSERT_GE(ports.size(), 60u);
  int capitals = 0;
  double south = 90, north = -90, west = 180, east = -180;
  for (const TStadt& p : ports) {
    // Every name must begin with two spaces and keep more than two characters after trimming.
    EXPECT_TRUE(p.Name.startsWith(QLatin1String("  ")) && p.Name.trimmed().size() > 2) << p.Name;
    capitals += p.Capital;
    south = std::min(south, p.Lat), north = std::max(north, p.Lat);
    west = std::min(west, p.Lon), east = std::max(east, p.Lon);
  }
  EXPECT_GE(capitals, 20);

  const QString gmt = QStandardPaths::findExecutable(QStringLiteral("gmt"));
  // BuildCoastlineFile runs the gmt executable, so the test stops if gmt is not found on the path.
  ASSERT_FALSE(gmt.isEmpty()) << "gmt is missing: run scripts/setup";
  TempDir dir;
  // The box is the ports' extent rounded outward to whole degrees with one more degree on each
  // side. It uses the 'h' coastline and is indexed by latitude.
  const CoastlineFileSpec target{QStringLiteral("ports"), 'h', std::floor(south) - 1, std::ceil(north) + 1,
                               std::floor(west) - 1, std::ceil(east) + 1, CoastIndexOrder::ByLatitude};
  QString error;
  ASSERT_TRUE(BuildCoastlineFile(target, dir.path(), gmt, nullptr, &error)) << error;
  const auto coast = CoastlineData::Load(dir.file("ports"));
  ASSERT_TRUE(coast);

  // Index lines are grouped by their whole-degree cell, so each port searches only the 3 by 3
  // cells around its own cell.
  std::multimap<std::pair<int, int>, const CoastIndexLine*> byCell;
  for (const CoastIndexLine& l : coast->Index()) byCell.insert({{l.Lat, l.Lon}, &l});
  for (const TStadt& port : ports) {
    double best = 1e9;
    const int lat0 = int(std::floor(port.Lat)), lon0 = int(std::floor(port.Lon));
    for (int dl = -1; dl <= 1; ++dl)
      for (int dn = -1; dn <= 1; ++dn) {
        const auto range = byCell.equal_range({lat0 + dl, lon0 + dn});
        for (auto it = range.first; it != range.second; ++it) {
          const CoastRecord* p = coast->PointsOf(*it->second);
          // Consecutive points of a line form its segments, so a line of Count points has Count -
          // 1 segments.
          for (int i = 0; i + 1 < it->second->Count; ++i)
            best = std::min(best, SegmentDistanceKm(port.Lat, port.Lon, p[i], p[i + 1]));
        }
      }
    // Each port must lie within 5 km of some coastline segment.
    EXPECT_LE(best, 5.0) << port.Name << " " << port.Lat << " " << port.Lon;
  }
}

TEST(GeographyFiles, BoundaryAndLanePointsFitTheirTables) {
  const auto region = ReadGeoPoints(kProgramData + "RegionIV.txt");
  const auto lanes = ReadGeoPoints(kProgramData + "SeewegN.txt");
  EXPECT_EQ(region.size(), 58u);
  EXPECT_EQ(lanes.size(), 71u);
  for (const auto* points : {&region, &lanes})
    for (const GeoPoint& p : *points) {
      // Every boundary and lane point must fall inside this latitude and longitude box.
      EXPECT_TRUE(p.Lat > 47.5 && p.Lat < 65 && p.Lon > -15 && p.Lon < 30.5) << p.Lat << " " << p.Lon;
    }
  // Every boundary of the North Sea lies in the North Sea view, every Baltic one reaches into
  // the Baltic view (the views of the sea-area menu).
  const auto lines = BuildSeaAreaLines(region);
  for (int i = 0; i < kSeaAreaLineCount; ++i) {
    ASSERT_GE(lines[i].size(), 2u) << i;
    for (const GeoPoint& p : lines[i]) {
      if (i < kNorthSeaLineCount)
        EXPECT_TRUE(p.Lat >= 48 && p.Lat <= 62 && p.Lon >= -6 && p.Lon <= 11) << i + 1;
      else
        EXPECT_TRUE(p.Lat >= 53 && p.Lat <= 62 && p.Lon >= 7 && p.Lon <= 23.56) << i + 1;
    }
  }
  // Every lane built from the lane points must have at least one segment.
  for (const ShippingLane& lane : BuildShippingLanes(lanes)) EXPECT_GE(lane.Points.size(), 2u);
}

TEST(GeographyFiles, SampleAreaForecastFillsEveryArea) {
  ResetAppState();
  // The state is reset first, then the area table is built, and the sample is read into that same
  // table.
  BuildParvolAreas(Data().ParvolAreas);
  TRegion4& areas = Data().ParvolAreas;
  ReadAreaForecastFile(areas, kProgramData + "samples/lagee.xxn");
  EXPECT_EQ(areas.Date, EncodeDateTime(2024, 3, 14));
  for (int i = 0; i < TRegion4::kAreas; ++i) {
    // Each area needs at least three comma-separated parts to midnight and two to noon, and its
    // midnight text must not contain "hpa".
    EXPECT_GE(areas.TextToMidnight[i].split(',').size(), 3) << areas.AreaName[i];
    EXPECT_GE(areas.TextToNoon[i].split(',').size(), 2) << areas.AreaName[i];
    EXPECT_FALSE(areas.TextToMidnight[i].contains(QLatin1String("hpa"))) << areas.AreaName[i];
  }
  // Area index 11 must start with the expected wind text.
  EXPECT_TRUE(areas.TextToMidnight[11].startsWith(QLatin1String("southwest 6")));
}

}  // namespace
