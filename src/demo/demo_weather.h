#pragma once
// The synthetic weather situation of the demo service: a deepening depression with warm, cold and
// occluded fronts that crosses the North Sea and the Baltic in the two days after the model run,
// an Azores high building in behind it, a weak Genoa low with mistral and bora in the
// Mediterranean, and a second Atlantic low arriving late in the outlook.
//
// Everything is an analytic function of position and time (hours since the model run), so the
// observations, point forecasts, charts, satellite pictures and texts all describe the same
// weather: winds follow the pressure field (geostrophic, reduced and turned towards low pressure at
// the surface), the air mass and the precipitation follow the fronts, the wind sea grows with wind
// speed, fetch and duration, swell runs ahead of the storm, currents add tide and wind drift.
#include <map>
#include <unordered_map>
#include <vector>

#include "base/datetime.h"
#include "demo/demo_geo.h"

namespace demo {

enum class FrontKind { Cold, Warm, Occluded };

struct FrontLine {
  FrontKind kind = FrontKind::Cold;
  std::vector<GeoPoint> points;  // from the low (or the triple point) outwards
};

struct PressureCentre {
  GeoPoint position;
  double pressure = 0;  // hPa
  bool low = true;
};

// Where a position lies relative to the fronts; all parts 0..1.
struct AirMass {
  double warmSector = 0;     // between the cold and the warm front
  double coldAir = 0;        // behind the cold front and around the back of the low
  double coldFrontBand = 0;  // the rain band on the cold front
  double warmFrontRain = 0;  // stratiform rain ahead of the warm front
  double cloudShield = 0;    // thick cloud ahead of the warm front and over the warm sector
  double highCloud = 0;      // cirrus far ahead of the warm front
  double occlusion = 0;      // rain near the occluded front and the centre of the low
};

struct Wind {
  double dir = 360;     // degrees the wind comes from, 1..360
  double speedKt = 0;   // mean wind at 10 m
  double gustKt = 0;
  double uMs = 0, vMs = 0;  // towards east and north, m/s
};

// The weather of one moment at one place (no history: the sea state needs a time series, below).
struct WeatherNow {
  double pressure = 0;  // hPa, mean sea level
  Wind wind;
  double airTemp = 0, dewPoint = 0, waterTemp = 0;  // degrees C
  double precipRate = 0;                            // mm per hour
  bool showers = false, thunder = false, snow = false, fog = false, drizzle = false;
  int cloudTotal = 0, cloudLow = 0, cloudMedium = 0, cloudHigh = 0;  // eighths
  int visibilityKm = 0;
  int presentWeather = 0;  // WMO ww
};

// All elements of one time slot of a station record, in the units of the station file.
struct SlotValues {
  TDateTime time = 0;
  double windDir = -99, windSpeed = -99, pressure = -99;
  int gust = -99, tendencyCode = -99, tendencyAmount = -99;
  int visibility = -99, presentWeather = -99, weatherExtra = -99;
  int cloudTotal = -99, cloudLow = -99, cloudMedium = -99, cloudHigh = -99;
  double airTemp = -99, dewPoint = -99, waterTemp = -99;
  int precipitation = -99, weatherExtra2 = -99, elementX = -99;
  int totalWaveHeight = -99, windSeaHeight = -99, windSeaDir = -99, windSeaPeriod = -99;
  int swellHeight = -99, swellDir = -99, swellPeriod = -99, windSeaExtra = -99, swellExtra = -99;
  double currentSpeed = -99, currentDir = -99;
};

// What kind of place a point is: open sea, or a coastal land station (no sea state, land-like
// wind and temperatures).
enum class SiteKind { Sea, Coast };

class DemoWeather {
 public:
  // `baseTime` is the model run (00 or 12 UTC); the season comes from its date.
  explicit DemoWeather(TDateTime baseTime);

  TDateTime BaseTime() const { return base_; }
  double HoursOf(TDateTime t) const { return (t - base_) * 24.0; }
  TDateTime TimeOf(double hours) const { return base_ + hours / 24.0; }
  // 0 in high summer, 1 in midwinter.
  double Winterness() const { return winter_; }

  double Pressure(double lat, double lon, double hours) const;
  Wind WindAt(double lat, double lon, double hours, SiteKind kind = SiteKind::Sea) const;
  AirMass AirMassAt(double lat, double lon, double hours) const;
  std::vector<FrontLine> Fronts(double hours) const;
  std::vector<PressureCentre> Centres(double hours) const;
  double SeaSurfaceTemp(double lat, double lon) const;
  WeatherNow Now(double lat, double lon, double hours, SiteKind kind = SiteKind::Sea) const;
  // Cloud brightness for the satellite picture, 0 (clear) .. 1 (thick, cold tops); `cellular`
  // (when given) is how much of it is broken convective cloud rather than a layer.
  double CloudBrightness(double lat, double lon, double hours, double* cellular = nullptr) const;
  // Surface current: tide, drift of the wind and the few steady currents; speed in knots,
  // direction the water flows towards.
  void Current(double lat, double lon, double hours, double* speedKt, double* towards) const;
  // Water level above mean high water in metres at a German coastal place, from the wind
  // of the last hours (storm surge in the North Sea, set-down and set-up in the Baltic).
  double Surge(double lat, double lon, double hours) const;

  // A station or forecast point over `hours` (hours since the run, ascending). Precipitation
  // is the amount of the `stepHours` before each time. The sea state is integrated from two days
  // before the first time.
  std::vector<SlotValues> Series(double lat, double lon, SiteKind kind, const std::vector<double>& hours,
                                 double stepHours) const;

 private:
  struct Keyframe {
    double h, lat, lon, amp, radiusKm;
  };
  struct System {
    bool low = true;
    bool fronts = false;
    std::vector<Keyframe> track;
  };
  struct SystemNow {
    const System* sys;
    GeoPoint centre;
    double amp, radiusKm;
    double motionBearing;  // direction the system moves to
    double maturity;       // 0 young wave .. 1 fully occluded
  };
  struct FrontGeometry {  // in km relative to the low centre, x east, y north
    std::vector<double> occX, occY, warmX, warmY, coldX, coldY;
    double strength = 0;
  };

  // Everything about the systems that depends only on the time, kept per time: every position
  // of a chart or a series asks for the same few times over and over.
  struct Moment {
    std::vector<SystemNow> states;          // one per system, in systems_ order
    std::vector<FrontGeometry> geometries;  // one per system (empty for those without fronts)
  };
  struct SwellSource {
    bool valid = false;
    GeoPoint origin;
    double height = 0, windMs = 0, towards = 0;
  };
  // The parts of the current that do not change with time, for one place.
  struct CurrentPlace {
    double tideAmp = 0, flood = 0;          // knots, bearing
    double steadyE = 0, steadyN = 0;        // knots towards east and north
    double balticE = 0, balticN = 0;        // the Baltic outflow at its usual strength
  };
  CurrentPlace CurrentPlaceAt(double lat, double lon) const;
  void CurrentWith(const CurrentPlace& place, double lat, double lon, double hours, double* speedKt, double* towards) const;

  const Moment& MomentAt(double hours) const;
  // The two places of a depression that raise swell: the warm-sector gale south of the centre,
  // whose swell runs ahead of the storm, and the north-westerlies behind it.
  const SwellSource& SwellSourceAt(size_t system, int which, double hours) const;

  SystemNow At(const System& s, double hours) const;
  FrontGeometry Geometry(const SystemNow& s) const;
  double PressureNoFronts(double lat, double lon, double hours) const;
  void FrontTerms(double lat, double lon, double hours, AirMass* mass, double* trough) const;
  double ShowerField(double lat, double lon, double hours) const;
  Wind WindWith(double lat, double lon, double hours, SiteKind kind, const AirMass& mass) const;

  TDateTime base_;
  double winter_ = 0.5;
  std::vector<System> systems_;
  mutable std::unordered_map<long long, Moment> moments_;
  mutable std::map<std::pair<size_t, long long>, SwellSource> swellSources_;  // key: system * 2 + which
  mutable std::unordered_map<long long, double> balticFlow_;
};

// Smooth irregular noise in 0..1 that drifts with the westerlies: `scaleKm` is the size of its
// largest features.
double DriftingNoise(double lat, double lon, double hours, double scaleKm, int seed);

// WMO pressure tendency characteristic (code a) and amount (tenths of hPa, unsigned) from the
// pressures 3 h, 1.5 h and 0 h before.
void PressureTendency(double p3, double p15, double p0, int* code, int* amountTenths);

}  // namespace demo
