/*
 * Picks the position and time for the sun and moon window from the map, computes rise, set,
 * twilight, phase and lunar event dates through the platform astronomy calls, and turns the
 * results into the window's texts. SunMoonInputFromMap feeds ComputeSunMoon, whose optional times
 * the text helpers format, with "--:--" or an empty text when an event has no value.
 */
#include "views/sun_moon.h"

#include <cmath>

#include "base/formatting.h"
#include "base/rounding.h"
#include "base/translation.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "data/data_state.h"
#include "platform/astronomy.h"

std::optional<SunMoonInput> SunMoonInputFromMap() {
  const TobsList& list = CurrentList();
  const int marked = Plots().Marked;
  if (list.InRange(marked)) {
    const TobsRecord& r = list[marked];
    // The map's slot is clamped to 1..kMaxSlots before it indexes the record's Time array, so a
    // slot of 0 reads Time[1].
    const int slot = std::clamp(Data().CurrentSlot, 1, kMaxSlots);
    return SunMoonInput{r.Lat, r.Lon, r.Time[size_t(slot)]};
  }
  // A marked index outside the list and an empty list leave nothing to take a position from.
  if (list.isEmpty()) return std::nullopt;
  // Without a marked station the record the map's times come from (the list's first).
  const TobsRecord& r = list[0];
  return SunMoonInput{r.Lat, r.Lon, Times().ShownTime};
}

SunMoonData ComputeSunMoon(const SunMoonInput& in) {
  SunMoonData d;
  const platform::RiseSet sun = platform::SunRiseSet(in.Lat, in.Lon, in.Time);
  d.SunRise = sun.Rise;
  d.SunSet = sun.Set;
  d.DayLengthHours = sun.HoursUp;
  const platform::RiseSet civil = platform::CivilTwilight(in.Lat, in.Lon, in.Time);
  d.Dawn = civil.Rise;
  d.Dusk = civil.Set;
  const platform::RiseSet moon = platform::MoonRiseSet(in.Lat, in.Lon, in.Time);
  d.MoonRise = moon.Rise;
  d.MoonSet = moon.Set;
  d.Phase = platform::LunarPhase(in.Time);
  const QDate date = FromDayCount(in.Time).date();
  // The month's bounds: for 17 March the search runs from 1 March 00:00 to 1 April 00:00;
  // addMonths carries December over into January of the next year.
  const TDateTime monthStart = EncodeDateTime(date.year(), date.month(), 1);
  const QDate next = QDate(date.year(), date.month(), 1).addMonths(1);
  const TDateTime monthEnd = EncodeDateTime(next.year(), next.month(), 1);
  using platform::LunarEvent;
  d.FullMoon = platform::FindLunarEvent(LunarEvent::FullMoon, monthStart, monthEnd);
  d.NewMoon = platform::FindLunarEvent(LunarEvent::NewMoon, monthStart, monthEnd);
  // A lunation is 29.5 days: the next one lies within 31 days.
  d.FullMoonNext = platform::FindLunarEvent(LunarEvent::FullMoon, in.Time, in.Time + 31);
  d.NewMoonNext = platform::FindLunarEvent(LunarEvent::NewMoon, in.Time, in.Time + 31);
  return d;
}

QString SunMoonTimeText(const std::optional<TDateTime>& t) {
  return t ? FormatDateTime("hh:nn", *t) : QStringLiteral("--:--");
}

QString DayLengthText(double hours) {
  // The 1e-6 keeps a value like 13.5 h, whose product with 60 may land just below 810, at 810
  // minutes, giving "13:30"; the clamp holds the result to 00:00..24:00, so 24 h gives 1440 and
  // "24:00".
  const int64_t minutes = std::clamp<int64_t>(int64_t(std::floor(hours * 60 + 1e-6)), 0, 24 * 60);
  return TwoDigits(int(minutes / 60)) + ":" + TwoDigits(int(minutes % 60));
}

namespace {
QString DayMonth(TDateTime t, bool german) {
  return FormatDateTime("dd", t) + "/" + FormatDateTime("mmm", t, german).left(3).toUpper();
}
}  // namespace

QString MoonDateText(const std::optional<TDateTime>& t, bool german) {
  if (!t) return QString();
  return DayMonth(*t, german) + " " + FormatDateTime("hh:nn", *t);
}

QString DatPosText(const SunMoonInput& in, bool german) {
  return DayMonth(in.Time, german) + " " + FormatDateTime("hh:nn", in.Time) + " Lat: " + FloatStr(in.Lat, 5, 1) +
         QString::fromUtf8("°  Lon: ") + FloatStr(in.Lon, 5, 1) + QString::fromUtf8("°");
}

QString PhaseText(double p) {
  // A phase of exactly 0 counts as STR1 because 0 >= 0; the percentage is Nearest of the absolute
  // value, so -0.456 gives STR2 followed by Nearest(45.6).
  const QString head = GetUserString("TFSrSSMoon", p * 100 >= 0 ? "STR1" : "STR2");
  return head + QString::number(Nearest(std::abs(p * 100))) + " %";
}
