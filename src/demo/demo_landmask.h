#pragma once
// The demo data generator's questions to the land/sea raster of Europe (data/land_mask.h): it
// keeps forecast points off land, measures the fetch of the wind over open water, blocks swell
// behind coasts and fills the land on the demo charts.
#include "data/land_mask.h"

namespace demo {

using ::DecodeLandMask;
using ::EuropeLandMask;
using ::LandMaskRaster;
using ::SurfaceClass;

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
