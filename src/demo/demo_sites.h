#pragma once
// Where the demo service has observations and point forecasts: stations at real coastal and sea
// positions, named forecast points, regular grids over open water, and the numbered forecast
// areas of the area editions.
#include <QString>
#include <vector>

#include "demo/demo_weather.h"

namespace demo {

struct Site {
  QString id;    // at most 6 characters; sea stations begin with D, E, S or W
  QString name;  // at most 12 characters
  double lat = 0, lon = 0;
  SiteKind kind = SiteKind::Sea;
};

struct Bounds {
  double south = 0, north = 0, west = 0, east = 0;
  bool Contains(double lat, double lon) const { return lat >= south && lat <= north && lon >= west && lon <= east; }
};

// Regions of the data files: "n" northern Europe, "s" southern Europe, "k" the German coasts.
Bounds RegionBounds(QChar region);

// Observation stations of a region, in file order.
std::vector<Site> ObservationStations(QChar region);

// Named forecast points (sea areas, light vessels, harbour approaches) inside `bounds`.
std::vector<Site> NamedForecastPoints(const Bounds& bounds);

// Grid points over open water, `dLat` by `dLon` degrees apart, kept at least `minShoreKm` from land;
// lakes count as water when `lakesAreWater` (the IJsselmeer). Identifiers "S" + a running number
// from `firstNumber` on, names the position ("54.0N 7.5E").
std::vector<Site> GridPoints(const Bounds& bounds, double dLat, double dLon, double minShoreKm, int firstNumber,
                             bool lakesAreWater = false);

// The forecast points of a region: its grid and its named points.
std::vector<Site> RegionForecastPoints(QChar region);
// The points of an area package: a finer grid over the area and the named points inside it.
std::vector<Site> AreaForecastPoints(const Bounds& area);

// West and east parts of a region's forecast points (they overlap in the Skagerrak, the Belts and
// the central Mediterranean).
bool InWestPart(QChar region, double lon);
bool InEastPart(QChar region, double lon);

// The numbered areas of editions Solwin and Vantis that the demo service serves (the numbers and
// names of the area choosers; the entries named after the edition are not served).
struct ForecastArea {
  int number = 0;
  QString name;  // as the area chooser shows it
  Bounds bounds;
};
const std::vector<ForecastArea>& SolwinAreas();
const std::vector<ForecastArea>& VantisAreas();

// Sea areas of the sea-area forecasts (German and English names) with a representative box.
struct SeaArea {
  QString german, english;  // the English name is the one of the sea-area file, lower case
  Bounds bounds;
};
const std::vector<SeaArea>& NorthSeaAreas();
const std::vector<SeaArea>& SouthSeaAreas();

}  // namespace demo
