#pragma once
// Sun and moon for a place and a day, from libnova: rise and set (sun at the standard horizon,
// civil twilight at -6 degrees), the moon's illuminated fraction and the times of full and new
// moon. Times are day counts (days since 1899-12-30, UTC); positions decimal degrees, north and
// east positive. An event that does not take place on the UTC day asked for has no value.
#include <optional>

namespace platform {

using DayCount = double;

struct RiseSet {
  std::optional<DayCount> Rise, Set;
  // The sun stays above (AlwaysUp) or below (AlwaysDown) the horizon all day.
  bool AlwaysUp = false, AlwaysDown = false;
  // Hours from the rise to the set that follows it; 24 all day up, 0 all day down.
  double HoursUp = 0;
};

// The day is the UTC date of `day` (its time of day is ignored).
RiseSet SunRiseSet(double lat, double lon, DayCount day);
RiseSet CivilTwilight(double lat, double lon, DayCount day);
RiseSet MoonRiseSet(double lat, double lon, DayCount day);

// The moon's illuminated fraction at `t`, positive while waxing and negative while waning.
double LunarPhase(DayCount t);

enum class LunarEvent { NewMoon, FullMoon };
// The first new or full moon at or after `from` and before `until`; none when there is none.
std::optional<DayCount> FindLunarEvent(LunarEvent event, DayCount from, DayCount until);

}  // namespace platform
