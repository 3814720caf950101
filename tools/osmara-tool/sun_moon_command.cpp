// osmara-tool sun-moon --lat L --lon L --date YYYY-MM-DD [--time HH:MM]: what the sun and moon
// window shows for that place and time, UTC. Events that do not take place are null.
#include <QDate>
#include <QTime>
#include <cmath>

#include "base/translation.h"
#include "command.h"
#include "views/sun_moon.h"

namespace {

// Both helpers give JSON null when the event does not take place. Hm shows only the time, and
// Dated shows the date as well.
QJsonValue Hm(const std::optional<TDateTime>& t) { return t ? QJsonValue(FormatDateTime("hh:nn", *t)) : QJsonValue(); }
QJsonValue Dated(const std::optional<TDateTime>& t) {
  return t ? QJsonValue(FormatDateTime("yyyy-mm-dd hh:nn", *t)) : QJsonValue();
}

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto lat = args.Option("--lat");
  const auto lon = args.Option("--lon");
  const auto date = args.Option("--date");
  const auto time = args.Option("--time");
  if (!lat || !lon || !date || args.MissingValue() || !args.Rest().isEmpty()) return UsageError("sun-moon");
  bool okLat = false, okLon = false;
  // Latitude must lie from -90 to 90 and longitude from -180 to 180; infinite or NaN values are
  // rejected.
  const double la = lat->toDouble(&okLat), lo = lon->toDouble(&okLon);
  if (!okLat || !std::isfinite(la) || la < -90 || la > 90) return Fail("--lat must be a latitude (-90 to 90)");
  if (!okLon || !std::isfinite(lo) || lo < -180 || lo > 180) return Fail("--lon must be a longitude (-180 to 180)");
  const QDate d = QDate::fromString(*date, "yyyy-MM-dd");
  if (!d.isValid()) return Fail("--date must be YYYY-MM-DD");
  // Without --time the moment is noon of the given date.
  const QTime t = time ? QTime::fromString(*time, "HH:mm") : QTime(12, 0);
  if (!t.isValid()) return Fail("--time must be HH:MM");
  // English is set before computing, so the day length and phase texts come out in one language.
  SetActiveLanguage(Language::English);
  // Date and time are combined into one TDateTime.
  const SunMoonInput in{la, lo, EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute())};
  const SunMoonData s = ComputeSunMoon(in);
  // The keys are printed in this order on one line. The moon phase is given both as a number and
  // as text.
  PrintOrderedJsonLine({{"sunrise", Hm(s.SunRise)},
                        {"sunset", Hm(s.SunSet)},
                        {"dawn", Hm(s.Dawn)},
                        {"dusk", Hm(s.Dusk)},
                        {"day_length", DayLengthText(s.DayLengthHours)},
                        {"moonrise", Hm(s.MoonRise)},
                        {"moonset", Hm(s.MoonSet)},
                        {"phase", s.Phase},
                        {"phase_text", PhaseText(s.Phase)},
                        {"full_moon", Dated(s.FullMoon)},
                        {"full_moon_next", Dated(s.FullMoonNext)},
                        {"new_moon", Dated(s.NewMoon)},
                        {"new_moon_next", Dated(s.NewMoonNext)}});
  return 0;
}

ToolCommandRegistrar reg({"sun-moon", "--lat L --lon L --date YYYY-MM-DD [--time HH:MM]", Run});

}  // namespace
