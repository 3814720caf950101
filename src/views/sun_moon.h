#pragma once
// Sun and moon for one place and time: what the window TFSrSSMoon shows and osmara-tool
// sun-moon prints. All times UTC.
//
// Events that do not take place on the day: sunrise, sunset, twilight, moonrise or moonset
// without a value (polar day and night, white nights, a day without moonrise or moonset, a month
// whose only full moon fell on the 31st of the previous one) show "--:--" in the window and null
// in the tool. The length of the day is then "24:00" in polar day and "00:00" in polar night.
#include <QString>
#include <optional>

#include "base/datetime.h"

struct SunMoonInput {
  double Lat = 0, Lon = 0;  // decimal degrees, north and east positive
  TDateTime Time = 0;       // the date and time shown
};

// The position and date of the window: the marked station at the map's slot, else the current
// station record at the shown time. No value when there is no record to take them from.
std::optional<SunMoonInput> SunMoonInputFromMap();

struct SunMoonData {
  std::optional<TDateTime> SunRise, SunSet, Dawn, Dusk, MoonRise, MoonSet;
  double DayLengthHours = 0;
  double Phase = 0;  // illuminated fraction, negative while waning
  std::optional<TDateTime> FullMoon, FullMoonNext, NewMoon, NewMoonNext;
};
SunMoonData ComputeSunMoon(const SunMoonInput& in);

// "hh:mm", or "--:--" for none.
QString SunMoonTimeText(const std::optional<TDateTime>& t);
// The length of the day as "hh:mm" ("24:00" all day).
QString DayLengthText(double hours);
// "dd/NNN hh:mm" (the month's name in capitals cut to three letters, in the language shown);
// empty for none.
QString MoonDateText(const std::optional<TDateTime>& t, bool german);
// The heading: "dd/NNN hh:mm Lat: " + FloatStr(lat, 5, 1) + "°  Lon: " + FloatStr(lon, 5, 1) + "°".
QString DatPosText(const SunMoonInput& in, bool german);
// STR1 (waxing) or STR2 (waning) by the sign of p x 100, the whole percentage, " %".
QString PhaseText(double p);
