#pragma once
#include <QString>
#include <array>

#include "base/datetime.h"

// The sea areas of the area forecast: hover zones (corner and centre, hundredths of a degree),
// codes, names, and the forecast texts read from "lagee.xxn".
struct TRegion4 {
  static constexpr int kAreas = 22;
  TDateTime Date = 0;
  std::array<double, kAreas> CornerLat{};
  std::array<double, kAreas> CornerLon{};
  std::array<double, kAreas> CentreLat{};
  std::array<double, kAreas> CentreLon{};
  std::array<QString, kAreas> AreaCode;
  std::array<QString, kAreas> AreaName;
  std::array<QString, kAreas> TextToMidnight;
  std::array<QString, kAreas> TextToNoon;
  int Count = 0;  // areas filled (22 in edition Parvol, 0 otherwise)
};
