#pragma once
// A coarse land/sea raster of Europe and the North Atlantic (0.1 degree cells, 26N-72N, 32W-46E)
// for the demo data generator: it keeps forecast points off land, measures the fetch of the wind
// over open water, blocks swell behind coasts and fills the land on the demo charts.
#include <vector>

namespace demo {

enum class SurfaceClass : unsigned char { Sea = 0, Land = 1, Lake = 2 };

struct LandMaskRaster {
  double west = 0, north = 0, step = 1;  // north-west corner of the raster, cell size in degrees
  int cols = 0, rows = 0;
  std::vector<unsigned char> cells;      // row-major, rows from north to south

  // The class of the cell holding the position; positions outside the raster are land, so that
  // nothing is generated where the raster knows nothing.
  SurfaceClass At(double lat, double lon) const;
  // Fraction of land (lakes count as land) at the position, bilinear between cell centres:
  // 0.5 is the coastline.
  double LandFraction(double lat, double lon) const;
};

// Expands the run-length form (class in the top two bits of each code, run length below).
LandMaskRaster DecodeLandMask(double west, double north, double step, int cols, int rows,
                              const unsigned short* runs, int count);

const LandMaskRaster& EuropeLandMask();

// Open sea (not land, not a lake) at the position.
bool IsSea(double lat, double lon);
// Sea or lake: water of any kind (the IJsselmeer is a lake to the shoreline data).
bool IsWater(double lat, double lon);
// Distance in km to the nearest land cell, searched up to `maxKm` (which is returned when no land
// is that close).
double DistanceToLandKm(double lat, double lon, double maxKm);
// Distance in km over water from the position towards the compass direction `bearing` until land,
// at most `maxKm` (the fetch of a wind blowing from that direction).
double OpenWaterKm(double lat, double lon, double bearing, double maxKm);
// True when the straight line between two positions crosses no land (ends excepted).
bool WaterPath(double lat1, double lon1, double lat2, double lon2);

}  // namespace demo
