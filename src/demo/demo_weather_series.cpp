// Time series of one station or forecast point: everything of DemoWeather::Now plus the elements
// that need a history (precipitation amounts, pressure tendency, wind sea, swell, past weather).
#include <algorithm>
#include <cmath>
#include <map>

#include "base/rounding.h"
#include "demo/demo_landmask.h"
#include "demo/demo_weather.h"

namespace demo {

namespace {

constexpr double kG = 9.81;

// Significant wave height of a wind sea in equilibrium with wind `ms` over `fetchKm`:
// the fully developed sea, or less where the fetch limits it.
double EquilibriumSea(double ms, double fetchKm) {
  const double full = 0.21 * ms * ms / kG;
  const double limited = 0.0016 * ms * std::sqrt(std::max(2.0, fetchKm) * 1000.0 / kG);
  return std::min(full, limited);
}

double SeaPeriod(double hs) { return hs <= 0.05 ? 0 : 1.0 + 3.6 * std::sqrt(hs); }

// Deep-water wave length in metres for a period in seconds.
int WaveLength(double periodS) { return int(Nearest(kG * periodS * periodS / (2 * kPi))); }

struct SwellTrain {
  double height = 0, from = 0, period = 0;
};

int PastWeather(const WeatherNow& w) {
  if (w.thunder) return 9;
  if (w.showers) return 8;
  if (w.snow && w.precipRate > 0) return 7;
  if (w.precipRate > 0.2) return 6;
  if (w.drizzle) return 5;
  if (w.fog) return 4;
  return w.cloudTotal > 6 ? 2 : (w.cloudTotal > 2 ? 1 : 0);
}

int CloudBaseCode(const WeatherNow& w) {
  if (w.fog) return 0;
  if (w.drizzle) return 2;
  if (w.precipRate > 0.5) return w.showers ? 4 : 3;
  if (w.cloudLow >= 6) return 4;
  if (w.cloudTotal <= 1) return 9;
  return 6;
}

}  // namespace

const DemoWeather::SwellSource& DemoWeather::SwellSourceAt(size_t system, int which, double h) const {
  const auto key = std::make_pair(system * 2 + size_t(which), std::llround(h * 1000));
  auto it = swellSources_.find(key);
  if (it != swellSources_.end()) return it->second;
  SwellSource out;
  const SystemNow& src = MomentAt(h).states[system];
  if (src.amp >= 14) {
    const GeoPoint origin = which == 0 ? Travel(src.centre, src.motionBearing + 110, 0.8 * src.radiusKm)
                                       : Travel(src.centre, src.motionBearing + 195, 0.95 * src.radiusKm);
    if (IsSea(origin.lat, origin.lon)) {
      const Wind sw = WindAt(origin.lat, origin.lon, h);
      const double ms = sw.speedKt * 0.514444;
      const double hsrc = std::min(9.0, 0.21 * ms * ms / kG) * 0.85;
      if (hsrc >= 2.0) {
        out.valid = true;
        out.origin = origin;
        out.height = hsrc;
        out.towards = NormBearing(sw.dir + 180);
        out.windMs = ms;
      }
    }
  }
  return swellSources_.emplace(key, out).first->second;
}

std::vector<SlotValues> DemoWeather::Series(double lat, double lon, SiteKind kind, const std::vector<double>& hours,
                                            double stepHours) const {
  std::vector<SlotValues> out;
  if (hours.empty()) return out;
  const bool sea = kind == SiteKind::Sea;
  const GeoPoint here{lat, lon};

  // Wind sea: relaxed towards its equilibrium with the local wind and the fetch upwind, hour by
  // hour from two days before the first slot.
  std::map<long long, std::pair<double, double>> windSea;  // hour*1000 -> (height m, from)
  if (sea) {
    double hs = 0, dir = 270;
    // Near the coast the water is shallow and breaks the higher waves.
    const double shallowLimit = 1.0 + 0.075 * DistanceToLandKm(lat, lon, 150);
    // Fetch by wind direction, every 10 degrees, looked up as the wind turns.
    double fetchBy[37];
    for (int k = 0; k < 36; ++k) fetchBy[k] = OpenWaterKm(lat, lon, k * 10.0, 700);
    fetchBy[36] = fetchBy[0];
    auto fetchFrom = [&](double dir) {
      const double f = NormBearing(dir) / 10.0;
      const int k = std::min(35, int(f));
      return fetchBy[k] + (fetchBy[k + 1] - fetchBy[k]) * (f - k);
    };
    const double start = std::floor(hours.front()) - 48;
    size_t next = 0;
    // Three-hour steps while the sea builds up before the first slot and between slots that far
    // apart; hourly where the slots are hourly.
    for (double hh = start; next < hours.size();) {
      const Wind w = WindAt(lat, lon, hh);
      const double ms = w.speedKt * 0.514444;
      const double fetch = fetchFrom(w.dir);
      const double eq = std::min(shallowLimit, EquilibriumSea(ms, fetch));
      const double dt = hh < hours.front() - 1e-9 ? 3.0 : std::clamp(stepHours, 1.0, 3.0);
      const double tau = eq > hs ? 4.0 : 9.0;
      // The value at hh is the state reached from the previous step.
      while (next < hours.size() && hours[next] <= hh + 1e-9) {
        windSea[std::llround(hours[next] * 1000)] = {hs, dir};
        ++next;
      }
      hs += (eq - hs) * (1.0 - std::exp(-dt / tau));
      dir = w.dir;
      hh += dt;
    }
  }

  // Swell from the open ocean that reaches this place, and its strength from each direction.
  SwellTrain background;
  if (sea) {
    const struct {
      double from, reach, height, period;
    } sources[] = {{285, 1500, 1.5, 11}, {335, 900, 0.8, 9}, {265, 500, 0.5, 7}, {20, 500, 0.4, 7}};
    for (const auto& s : sources) {
      const double open = OpenWaterKm(lat, lon, s.from, s.reach) / s.reach;
      const double hgt = s.height * std::pow(open, 1.5);
      if (hgt > background.height) background = {hgt, s.from, s.period};
    }
  }

  const CurrentPlace currentPlace = sea ? CurrentPlaceAt(lat, lon) : CurrentPlace{};
  for (double h : hours) {
    SlotValues v;
    v.time = TimeOf(h);
    const WeatherNow w = Now(lat, lon, h, kind);
    v.windDir = std::round(w.wind.dir);
    if (v.windDir < 1) v.windDir = 360;
    v.windSpeed = std::round(w.wind.speedKt);
    v.pressure = std::round(w.pressure * 10.0) / 10.0;
    v.gust = int(Nearest(std::max(w.wind.gustKt, w.wind.speedKt)));
    int code, amount;
    PressureTendency(Pressure(lat, lon, h - 3), Pressure(lat, lon, h - 1.5), w.pressure, &code, &amount);
    v.tendencyCode = code;
    v.tendencyAmount = amount;
    v.visibility = w.visibilityKm;
    v.presentWeather = w.presentWeather;
    v.cloudTotal = w.cloudTotal;
    v.cloudLow = w.cloudLow;
    v.cloudMedium = w.cloudMedium;
    v.cloudHigh = w.cloudHigh;
    v.airTemp = std::round(w.airTemp * 10.0) / 10.0;
    v.dewPoint = std::round(w.dewPoint * 10.0) / 10.0;
    v.waterTemp = sea ? std::round(w.waterTemp * 10.0) / 10.0 : -99.0;

    // Amount over the step before this time, and the worst weather of that step.
    const int samples = std::clamp(int(std::ceil(stepHours)), 2, 4);
    double mm = 0;
    int past = PastWeather(w);
    for (int i = 0; i < samples; ++i) {
      const double hh = h - stepHours + (i + 0.5) * stepHours / samples;
      const WeatherNow s = i == samples - 1 ? w : Now(lat, lon, hh, kind);
      mm += s.precipRate * stepHours / samples;
      past = std::max(past, PastWeather(s));
    }
    v.precipitation = int(Nearest(mm * 10.0));
    v.weatherExtra = past;
    v.weatherExtra2 = CloudBaseCode(w);
    v.elementX = -99;

    if (sea) {
      const auto ws = windSea[std::llround(h * 1000)];
      const double hws = ws.first;
      v.windSeaHeight = int(Nearest(hws * 10));
      v.windSeaDir = int(Nearest(ws.second));
      if (v.windSeaDir < 1) v.windSeaDir = 360;
      const double tws = SeaPeriod(hws);
      v.windSeaPeriod = int(Nearest(tws));
      v.windSeaExtra = v.windSeaHeight >= 1 ? WaveLength(tws) : -99;

      // Storm swell: waves raised in the strong winds behind each depression, travelling at the
      // group speed of their period; the line from the source must be open water.
      SwellTrain best = background;
      for (size_t si = 0; si < systems_.size(); ++si) {
        if (!systems_[si].low) continue;
        for (int which = 0; which < 2; ++which)
        for (double age = 6; age <= 72; age += 3) {
          const SwellSource& src = SwellSourceAt(si, which, h - age);
          if (!src.valid) continue;
          // The period grows with the wind that raised the sea, and the longest waves of a train
          // arrive first: older swell has the longer period and runs faster.
          const double period = Clamp(0.45 * src.windMs + 0.06 * age, 8, 16);
          const double travelKm = 0.78 * period * 3.6 * age;
          const double d = DistanceKm(src.origin, here);
          if (d < 150) continue;
          const double off = std::fabs(BearingDiff(BearingTo(src.origin, here), src.towards));
          const double miss = std::fabs(d - travelKm);
          if (off > 55 || miss > 320) continue;
          const double hgt = src.height * std::exp(-d / 1700.0) * std::sqrt(1 - off / 55) * (1 - miss / 320);
          if (hgt <= best.height) continue;
          if (!WaterPath(src.origin.lat, src.origin.lon, lat, lon)) continue;
          best = {hgt, BearingTo(here, src.origin), period};
        }
      }
      v.swellHeight = int(Nearest(best.height * 10));
      v.swellDir = int(Nearest(best.from));
      if (v.swellDir < 1) v.swellDir = 360;
      v.swellPeriod = int(Nearest(best.period));
      v.swellExtra = v.swellHeight >= 1 ? WaveLength(best.period) : -99;
      // From the rounded parts, so that the three heights of a slot agree.
      v.totalWaveHeight = int(Nearest(std::hypot(double(v.windSeaHeight), double(v.swellHeight))));

      double speed, towards;
      CurrentWith(currentPlace, lat, lon, h, &speed, &towards);
      v.currentSpeed = std::round(speed * 10.0);
      v.currentDir = std::round(towards);
      if (v.currentDir < 1) v.currentDir = 360;
    }
    out.push_back(v);
  }
  return out;
}

}  // namespace demo
