// The point files of the sea-area boundaries "RegionIV.txt" and the shipping lanes "SeewegN.txt",
// and the polylines built from them.
#include "data/sea_areas.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  const std::vector<GeoPoint> points = ReadGeoPointsBytes(fuzz::Bytes(data, size));
  const std::vector<GeoPolyline> lines = BuildSeaAreaLines(points);
  FUZZ_CHECK(int(lines.size()) == kSeaAreaLineCount);
  const std::vector<ShippingLane> lanes = BuildShippingLanes(points);
  FUZZ_CHECK(int(lanes.size()) == kShippingLaneCount);
  for (const ShippingLane& lane : lanes)
    FUZZ_CHECK(lane.Arrow == -1 || (lane.Arrow >= 1 && lane.Arrow < int(lane.Points.size())));
  return 0;
}
