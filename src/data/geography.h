#pragma once
// The fixed geography under the map, as last read from the program's files: the port list,
// the extent of the coastline file, the sea-area boundaries and the shipping lanes.
#include <array>
#include <vector>

#include "data/ports.h"

struct GeoPoint {
  double Lat = 0;
  double Lon = 0;
};
using GeoPolyline = std::vector<GeoPoint>;

// Extent of the coastline index: smallest and largest latitude and longitude cell.
struct MapFileExtent {
  double South = 0, North = 0, West = 0, East = 0;
};

struct ShippingLane {
  GeoPolyline Points;
  // Number (from 0) of the lane point that ends the leg carrying the direction arrow; -1 none.
  int Arrow = -1;
};

constexpr int kSeaAreaLineCount = 25;   // 1-13 North Sea, 14-25 Baltic
constexpr int kNorthSeaLineCount = 13;
constexpr int kShippingLaneCount = 19;

struct GeographyState {
  TStadtList StationList;  // the ports
  MapFileExtent MapExtent;
  std::vector<GeoPolyline> SeaAreaLines;    // kSeaAreaLineCount once "RegionIV.txt" was read
  std::vector<ShippingLane> ShippingLanes;  // kShippingLaneCount once "SeewegN.txt" was read
  bool SeaAreaLinesRead = false;
  bool ShippingLanesRead = false;
};

GeographyState& Geography();
void ResetGeography();
inline TStadtList& StationList() { return Geography().StationList; }

// The three reporting points drawn with the shipping lanes.
const std::array<GeoPoint, 3>& ReportingPoints();
