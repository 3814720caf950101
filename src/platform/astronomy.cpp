#include "platform/astronomy.h"

#include <libnova/libnova.h>

#include <cmath>

namespace platform {
namespace {

// Julian day of day count 0 (1899-12-30 00:00 UTC).
constexpr double kJulianOfDayZero = 2415018.5;
double ToJulian(DayCount t) { return t + kJulianOfDayZero; }
DayCount FromJulian(double jd) { return jd - kJulianOfDayZero; }

using RstFunction = int (*)(double, ln_lnlat_posn*, ln_rst_time*);

int SolarStandard(double jd, ln_lnlat_posn* o, ln_rst_time* r) { return ln_get_solar_rst(jd, o, r); }
int SolarCivil(double jd, ln_lnlat_posn* o, ln_rst_time* r) {
  return ln_get_solar_rst_horizon(jd, o, LN_SOLAR_CIVIL_HORIZON, r);
}
int Lunar(double jd, ln_lnlat_posn* o, ln_rst_time* r) { return ln_get_lunar_rst(jd, o, r); }

// libnova gives the next rise and the next set after the moment asked for; those that fall on
// the next UTC day do not take place on this one.
RiseSet Events(RstFunction rst, double lat, double lon, DayCount day) {
  RiseSet out;
  const double start = ToJulian(std::floor(day));
  ln_lnlat_posn observer{lon, lat};
  ln_rst_time r{};
  const int kind = rst(start, &observer, &r);
  if (kind == 1) {
    out.AlwaysUp = true;
    out.HoursUp = 24;
    return out;
  }
  if (kind == -1) {
    out.AlwaysDown = true;
    return out;
  }
  if (r.rise >= start && r.rise < start + 1) out.Rise = FromJulian(r.rise);
  if (r.set >= start && r.set < start + 1) out.Set = FromJulian(r.set);
  if (out.Rise) {
    ln_rst_time after{};
    if (rst(r.rise, &observer, &after) == 0 && after.set > r.rise) out.HoursUp = (after.set - r.rise) * 24;
  } else if (out.Set) {
    out.HoursUp = (r.set - start) * 24;  // up since the day began
  }
  return out;
}

// Elongation of the moon from the sun along the ecliptic, 0..360 degrees: 0 new, 180 full.
double Elongation(double jd) {
  ln_lnlat_posn moon{}, sun{};
  ln_get_lunar_ecl_coords(jd, &moon, 0);
  ln_get_solar_ecl_coords(jd, &sun);
  double e = std::fmod(moon.lng - sun.lng, 360.0);
  return e < 0 ? e + 360 : e;
}

}  // namespace

RiseSet SunRiseSet(double lat, double lon, DayCount day) { return Events(SolarStandard, lat, lon, day); }
RiseSet CivilTwilight(double lat, double lon, DayCount day) { return Events(SolarCivil, lat, lon, day); }
RiseSet MoonRiseSet(double lat, double lon, DayCount day) { return Events(Lunar, lat, lon, day); }

double LunarPhase(DayCount t) {
  const double jd = ToJulian(t);
  const double lit = ln_get_lunar_disk(jd);
  return Elongation(jd) < 180 ? lit : -lit;
}

std::optional<DayCount> FindLunarEvent(LunarEvent event, DayCount from, DayCount until) {
  const double target = event == LunarEvent::NewMoon ? 0 : 180;
  // Signed distance of the elongation past the target, -180..180 degrees.
  auto past = [&](double jd) { return std::fmod(Elongation(jd) - target + 540.0, 360.0) - 180.0; };
  // The elongation grows by about 12.19 degrees a day (a synodic month of 29.53 days): a first
  // guess from the distance still to go, then Newton steps with that rate, each to well under a
  // minute. The moon's own position is the costly part, so few steps matter.
  constexpr double kRate = 360.0 / 29.530589;
  const double start = ToJulian(from);
  const double g0 = past(start);
  double jd = start + (g0 <= 0 ? -g0 : 360 - g0) / kRate;
  for (int i = 0; i < 8; ++i) {
    const double step = past(jd) / kRate;
    jd -= step;
    if (std::fabs(step) < 1e-5) break;
  }
  if (jd < start) jd += 29.530589;  // the guess fell back before `from`: the next one
  if (jd < start || jd >= ToJulian(until)) return std::nullopt;
  return FromJulian(jd);
}

}  // namespace platform
