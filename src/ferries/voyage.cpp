/*
 * Turns a route, a departure and a speed, or the per-leg records of a computed route weather, into
 * forecast-step offsets at each point. It fills sheet rows from the forecast at those offsets.
 * ComputeVoyage and RouteSheetVoyage both finish by calling ComputeWarnings twice: in Trend mode
 * over the whole forecast, and in Voyage mode over the slots spent at sea. PlanDepartures calls a
 * supplied voyage function once per departure and judges each result by its worst values and its
 * warning lines. The timetable helpers read the ferry timetable's cells and departure field.
 */
#include "ferries/voyage.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "base/formatting.h"
#include "base/rounding.h"
#include "data/forecast_loading.h"
#include "data/geometry.h"

namespace {

int SlotOf(double offset) { return SlotOfOffset(offset); }

struct WindowMax {
  bool fog = false, thunder = false;
  double wave = 0;  // decimetres, among slots with a wind sea
  double gust = 0;  // knots
};

// Fog, thunderstorm, the highest sea and the strongest gust over the route's stations in the
// slots first .. last.
WindowMax ScanWindow(int first, int last, const VoyageForecast& f) {
  WindowMax m;
  const TobsList& list = *f.List;
  int seen = 0;
  for (int station : f.Stations) {
    // At most kWaypointStationCount entries are read, and a negative entry ends the list; an index
    // outside the forecast list is skipped but still counted.
    if (station < 0 || seen >= kWaypointStationCount) break;
    ++seen;
    if (!list.InRange(station)) continue;
    const TobsRecord& r = list[station];
    // Slots are clamped to 1..kMaxSlots, so a window starting at 0 begins at slot 1.
    // Present-weather codes 40–49 count as fog and 91–99 as thunderstorm. The total wave height is
    // taken only in slots where a wind sea is forecast.
    for (int s = std::max(first, 1); s <= std::min(last, kMaxSlots); ++s) {
      const int ww = r.PresentWeather[size_t(s)];
      if (ww >= 40 && ww <= 49) m.fog = true;
      if (ww >= 91 && ww <= 99) m.thunder = true;
      if (r.WindSeaHeight[size_t(s)] > 0) m.wave = std::max(m.wave, double(r.TotalWaveHeight[size_t(s)]));
      m.gust = std::max(m.gust, double(r.Gust[size_t(s)]));
    }
  }
  return m;
}

QString GustText(double gust) {
  return WindClassText(gust) + " Bft (" + QString::number(Nearest(gust * KtToMsFactor)) + " m/s)";
}

bool HasStations(const VoyageForecast& f) {
  // False without a list, without stations, or when the list begins with its negative end marker.
  return f.List && !f.Stations.empty() && f.Stations.front() >= 0;
}

void TrackWorst(Voyage& v, const SheetValues& x) {
  v.MaxWind = std::max(v.MaxWind, x.WindSpeed);
  v.MaxWave = std::max(v.MaxWave, x.WaveHeight);
  v.MaxSwell = std::max(v.MaxSwell, x.SwellHeight);
}

}  // namespace

SheetValues ValuesAt(const TobsRecord& r, int slot) {
  SheetValues v;
  // Out-of-range slots are clamped to 0..kMaxSlots rather than refused. Each group (wind, wind
  // sea, swell, current) is copied only when its leading value passes its missing test, so every
  // field of a missing group keeps -1.
  const size_t s = size_t(std::clamp(slot, 0, kMaxSlots));
  if (r.WindSpeed[s] > -1) {
    v.WindSpeed = r.WindSpeed[s];
    v.WindDir = r.WindDir[s];
  }
  if (r.WindSeaHeight[s] >= 0) {
    v.WaveHeight = r.WindSeaHeight[s];
    v.WaveDir = r.WindSeaDir[s];
    v.WavePeriod = r.WindSeaPeriod[s];
    v.WaveLength = r.WindSeaExtra[s];
  }
  if (r.SwellHeight[s] >= 0) {
    v.SwellHeight = r.SwellHeight[s];
    v.SwellDir = r.SwellDir[s];
    v.SwellPeriod = r.SwellPeriod[s];
    v.SwellLength = r.SwellExtra[s];
  }
  if (r.CurrentSpeed[s] > -1) {
    v.CurrentSpeed = r.CurrentSpeed[s];
    v.CurrentDir = r.CurrentDir[s];
  }
  return v;
}

QStringList ComputeWarnings(int firstSlot, int lastSlot, WarningMode mode, const VoyageForecast& f,
                            double waveLimitM, double windLimitKt) {
  QStringList lines;
  if (!HasStations(f)) return {QStringLiteral(" ")};
  // The last slot in use holds data like every other: a window may end on it.
  auto evaluated = [&](int first, int last) { return first <= f.SlotCount && last <= f.SlotCount && (first || last); };
  // Voyage mode gives nothing when the window lies past the used slots, is 0..0, or no limit is
  // set. Otherwise fog and thunder lines follow whenever met, whatever the limits. Heights are in
  // decimetres, so 23 dm against a 2 m limit gives "Risk of waves up to 2.3 m ".
  if (mode == WarningMode::Voyage) {
    if (!evaluated(firstSlot, lastSlot) || !(waveLimitM > 0 || windLimitKt > 0)) return lines;
    const WindowMax m = ScanWindow(firstSlot, lastSlot, f);
    const double wave = m.wave / 10;
    if (wave > waveLimitM) lines << "Risk of waves up to " + FloatStr(wave, 3, 1) + " m ";
    if (m.gust > windLimitKt) lines << "Risk of gusts up to " + GustText(m.gust);
    if (m.fog) lines << QStringLiteral("Risk of fog or haze");
    if (m.thunder) lines << QStringLiteral("Risk of thunderstorm with gusts");
    return lines;
  }
  // Trend mode walks day windows of hours h1..h2, divided by the step to give slots; h1 grows by
  // 23 and h2 by 24, so neighbouring windows share a slot. With 3-hour steps and 48 slots the
  // windows are firstSlot..8, 8..16, 15..24, 23..32, 31..40 and 38..48, giving six lines.
  const int step = std::max(1, f.TimeStepHours);
  int h1 = 1, h2 = 24;
  int first = firstSlot, last = h2 / step;
  while (true) {
    WindowMax m;
    if (evaluated(first, last)) m = ScanWindow(first, last, f);
    const double wave = m.wave / 10;
    const TDateTime at = f.FirstForecastTime + h1 / 24.0;
    QString line = FormatDateTime("dd.mm", at) + "/" + FormatDateTime("hh", at);
    // Heights up to 0.1 m, including a window that was never scanned, print as no data.
    line += wave <= 0.1 ? QStringLiteral("no data") : "   " + QString::number(Nearest(wave + 0.1)) + " m ";
    line += m.gust <= 0.1 ? QStringLiteral(" no data") : "     " + GustText(m.gust);
    lines << line;
    h1 += 23;
    h2 += 24;
    first = h1 / step;
    last = h2 / step;
    if (last > f.SlotCount) break;
  }
  return lines;
}

Voyage ComputeVoyage(const VoyageInputs& in) {
  Voyage v;
  const int n = std::min<int>({int(in.Lat.size()), int(in.Lon.size()), kMaxRoutePoints});
  v.RowCount = n;
  v.PointCount = n;
  if (n < 2) {
    v.Status = VoyageStatus::TooFewPoints;
    return v;
  }
  std::vector<double> legNm(size_t(n - 1));
  for (int k = 0; k + 1 < n; ++k) {
    const PlaneSailing leg = PlaneDistanceCourse(in.Lat[size_t(k)], in.Lon[size_t(k)], in.Lat[size_t(k + 1)],
                                                 in.Lon[size_t(k + 1)]);
    legNm[size_t(k)] = leg.DistanceKm * kKmToNm;
    v.TotalDistance += legNm[size_t(k)];
  }
  double speed = in.Speed;
  v.Departure = in.Departure;
  if (in.Arrival) {
    const double d = *in.Arrival - in.Departure;
    // No time between departure and arrival leaves no speed to sail at.
    if (!(d > 0)) {
      v.Status = VoyageStatus::ArrivalNotAfterDeparture;
      return v;
    }
    // In arrival mode d is in days, so the speed is nm / 24 / d knots: 60 nm in 6 hours (d = 0.25)
    // gives 10 kt.
    speed = v.TotalDistance / 24 / d;
  }
  v.MeanSpeed = speed;
  const VoyageForecast& f = in.Forecast;
  const int step = std::max(1, f.TimeStepHours);
  // BaseLocal is the first forecast time on the local clock, and the offset counts forecast steps
  // from it: a departure 7.5 hours after BaseLocal with 3-hour steps gives offset 2.5.
  v.BaseLocal = f.FirstForecastTime - in.UtcBias;
  double offset = (v.Departure - v.BaseLocal) * 24 / step;
  if (offset >= f.SlotCount) {
    v.Status = VoyageStatus::AfterForecast;
    return v;
  }
  // A departure before the first forecast moves to one step after it, which is offset 1.
  if (offset < 0) {
    v.DepartureMoved = true;
    v.Departure = v.BaseLocal + step / 24.0;
    offset = (v.Departure - v.BaseLocal) * 24 / step;
  }
  v.StepOffset.push_back(offset);
  for (int k = 0; k + 1 < n; ++k) {
    // Legs are taken in the order sailed, so sailing backwards starts with the last stored leg.
    // For example, 30 nm at 15 kt with 3-hour steps adds 0.67 steps. With a speed of 0, every
    // point keeps the departure offset.
    const double nm = legNm[size_t(in.ForwardDirection ? k : n - 2 - k)];
    if (speed > 0) offset += nm / speed / step;
    v.StepOffset.push_back(offset);
  }
  if (speed > 0) v.RunningTime = v.TotalDistance / speed;
  v.VoyageHours = v.RunningTime;
  v.BeyondForecast = SlotOf(v.StepOffset.back()) > f.SlotCount;

  // Rows for the waypoints between the ports; a route without any shows its two ports.
  const int firstRow = n == 2 ? 0 : 1, lastRow = n == 2 ? 1 : n - 2;
  // F counts points in travel order and indexes StepOffset; Point maps it to the stored index,
  // which is n - 1 - F when sailing backwards.
  for (int F = firstRow; F <= lastRow; ++F) {
    VoyageRow row;
    row.Number = F;
    row.Point = in.ForwardDirection ? F : n - 1 - F;
    row.Lat = in.Lat[size_t(row.Point)];
    row.Lon = in.Lon[size_t(row.Point)];
    row.StepOffset = v.StepOffset[size_t(F)];
    row.Slot = SlotOf(row.StepOffset);
    if (row.Slot > f.SlotCount) {
      v.RowsCut = true;
      break;
    }
    row.Eta = v.BaseLocal + row.StepOffset * step / 24;
    // Without a forecast list, rows are kept with all values missing. With a list, a row that
    // finds no forecast point ends the rows there.
    if (f.List) {
      const std::optional<int> station = NearestForecastPoint(row.Lat, row.Lon, f.Stations, *f.List);
      if (!station) {
        v.NoStation = true;
        break;
      }
      row.Station = *station;
      row.Values = ValuesAt((*f.List)[*station], row.Slot);
      const int gust = (*f.List)[*station].Gust[size_t(row.Slot)];
      v.MaxGust = std::max(v.MaxGust, double(gust));
    }
    TrackWorst(v, row.Values);
    v.Rows.push_back(row);
  }
  v.Trend = ComputeWarnings(1, f.SlotCount, WarningMode::Trend, f, 1.0, 1.0);
  // The warning window ends at the last waypoint before the far port, or at the far port itself on
  // a two-point route.
  const double lastOffset = v.StepOffset[size_t(n == 2 ? 1 : n - 2)];
  v.Warnings = ComputeWarnings(SlotOf(v.StepOffset[0]), SlotOf(lastOffset), WarningMode::Voyage, f, in.WaveLimit,
                               in.WindLimit);
  return v;
}

Voyage RouteSheetVoyage(const std::vector<double>& lat, const std::vector<double>& lon, const RouteWeather& records,
                        const std::array<int, kWaypointStationCount>& waypointStations, TDateTime departure,
                        double waveLimitM, double windLimitKt, const VoyageForecast& f) {
  Voyage v;
  // Times stay in UTC, so BaseLocal is the first forecast time itself. Legs, speeds and values
  // come from the route weather records, where records[k] describes the leg into point k.
  v.Utc = true;
  const int n = std::min<int>({int(lat.size()), int(lon.size()), kMaxRoutePoints});
  v.PointCount = n;
  if (n < 2) {
    v.Status = VoyageStatus::TooFewPoints;
    v.RowCount = n;
    return v;
  }
  const int step = std::max(1, f.TimeStepHours);
  v.BaseLocal = f.FirstForecastTime;
  v.Departure = departure;
  double offset = (departure - f.FirstForecastTime) * 24 / step;
  if (offset >= f.SlotCount) {
    v.Status = VoyageStatus::AfterForecast;
    v.RowCount = n;
    return v;
  }
  if (offset < 0) {
    v.DepartureMoved = true;
    v.Departure = f.FirstForecastTime + step / 24.0;
    offset = 1;
  }
  v.StepOffset.push_back(offset);
  v.RowCount = 1;
  for (int k = 1; k < n; ++k) {
    const TStrecke& r = records[size_t(k)];
    // The chain stops at the first leg with no positive speed, no text or a negative distance, or
    // whose offset would go backwards; later points get no row.
    if (!(r.Speed > 0) || r.Text.isEmpty() || r.Distance < 0) break;
    const double next = offset + r.Distance / r.Speed / step;
    if (next < offset) break;
    offset = next;
    v.StepOffset.push_back(offset);
    v.TotalDistance += r.Distance;
    v.RunningTime += r.Distance / r.Speed;
    ++v.RowCount;
  }
  v.MeanSpeed = v.RowCount > 1 ? records[1].Speed : 0;
  // The route weather marks the waypoints it reaches only after the forecast's last slot.
  for (int k = 1; k < n; ++k) v.BeyondForecast = v.BeyondForecast || records[size_t(k)].BeyondForecast;
  v.VoyageHours = v.RunningTime;
  // Voyage hours continue over the legs after the last row, without needing their text, as long as
  // each leg has a positive speed and a non-negative distance.
  for (int k = v.RowCount; k < n && records[size_t(k)].Speed > 0 && records[size_t(k)].Distance >= 0; ++k)
    v.VoyageHours += records[size_t(k)].Distance / records[size_t(k)].Speed;
  v.BeyondForecast = v.BeyondForecast || SlotOf(v.StepOffset.back()) > f.SlotCount;
  for (int F = 0; F < v.RowCount; ++F) {
    const TStrecke& r = records[size_t(F)];
    VoyageRow row;
    row.Number = F;
    row.Point = F;
    row.Lat = lat[size_t(F)];
    row.Lon = lon[size_t(F)];
    row.StepOffset = v.StepOffset[size_t(F)];
    row.Slot = SlotOf(row.StepOffset);
    if (row.Slot > f.SlotCount) {
      v.RowsCut = true;
      break;
    }
    row.Eta = f.FirstForecastTime + row.StepOffset * step / 24;
    row.Station = waypointStations[size_t(F)];
    SheetValues& x = row.Values;
    if (r.WindSpeed > -1) x.WindSpeed = r.WindSpeed, x.WindDir = r.WindDir;
    if (r.WaveHeight >= 0) {
      x.WaveHeight = r.WaveHeight, x.WaveDir = r.WaveDir;
      x.WavePeriod = r.WavePeriod, x.WaveLength = r.WaveExtra;
    }
    if (r.SwellHeight >= 0) x.SwellHeight = r.SwellHeight, x.SwellDir = r.SwellDir, x.SwellPeriod = r.SwellPeriod;
    if (r.CurrentSpeed > -1) x.CurrentSpeed = r.CurrentSpeed, x.CurrentDir = r.CurrentDir;
    row.LegSpeed = F > 0 ? r.Speed : 0;
    row.LegDistance = F > 0 ? r.Distance : 0;
    if (f.List && f.List->InRange(row.Station))
      v.MaxGust = std::max(v.MaxGust, double((*f.List)[row.Station].Gust[size_t(std::min(row.Slot, kMaxSlots))]));
    TrackWorst(v, x);
    v.Rows.push_back(row);
  }
  v.Trend = ComputeWarnings(1, f.SlotCount, WarningMode::Trend, f, 1.0, 1.0);
  // The warning window ends at the point before the last one reached, or at the departure when
  // only the departure was reached. With five rows it ends at the offset of row 3.
  const double lastOffset = v.StepOffset[size_t(std::max(0, v.RowCount - 2))];
  v.Warnings = ComputeWarnings(SlotOf(v.StepOffset[0]), SlotOf(lastOffset), WarningMode::Voyage, f, waveLimitM,
                               windLimitKt);
  return v;
}

// ---------------------------------------------------------------- timetable

std::optional<QTime> ReadTimetableCell(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  QTime time = QTime::fromString(t, "hh:mm");
  if (!time.isValid()) time = QTime::fromString(t, "h:mm");
  if (!time.isValid()) return std::nullopt;
  return time;
}

std::optional<QString> NextDepartureCell(const QStringList& cells, QTime now) {
  // best starts at 23:59:59 in seconds, so only cells strictly later today qualify, because secsTo
  // is negative for earlier cells. With now at 09:00 and cells 08:00, 10:30 and 14:00, the
  // differences are -3600, 5400 and 18000, so "10:30" wins.
  int best = 23 * 3600 + 59 * 60 + 59;
  std::optional<QString> winner;
  for (int i = 0; i < std::min<int>(6, int(cells.size())); ++i) {
    const std::optional<QTime> t = ReadTimetableCell(cells[i]);
    if (!t) break;
    const int diff = now.secsTo(*t);
    if (diff > 0 && diff <= best) {
      best = diff;
      winner = cells[i].trimmed();
    }
  }
  return winner;
}

QString NextDepartureText(const QStringList& cells, TDateTime today) {
  const QTime now = FromDayCount(today).time();
  if (const std::optional<QString> cell = NextDepartureCell(cells, now))
    return FormatDateTime("dd/mm", today) + " " + *cell;
  return FormatDateTime("dd/mm hh:nn", today);
}

QString CellDepartureText(const QString& cell, int day, int weekday, TDateTime today) {
  if (!ReadTimetableCell(cell) || day < 1 || day > 7) return FormatDateTime("dd/mm hh:nn", today);
  // The date moves by day - weekday days within the same week. If today is Tuesday (3), clicking
  // Friday (6) gives today + 3, and clicking Monday (2) gives today - 1.
  return FormatDateTime("dd/mm", today + (day - weekday)) + " " + cell.trimmed();
}

// Qt numbers Monday 1 .. Sunday 7; % 7 + 1 turns Sunday into 1 (7 % 7 + 1) and Saturday into 7 (6
// + 1).
int WeekdayOf(TDateTime t) { return FromDayCount(t).date().dayOfWeek() % 7 + 1; }

std::optional<TDateTime> ReadDepartureField(const QString& text, int year) {
  const QString t = text.simplified();
  // simplified collapses runs of spaces, and the prefixed year places the day/month text in that
  // year. The parsed fields are then reinterpreted as UTC, keeping the typed clock time.
  QDateTime dt = QDateTime::fromString(QString::number(year) + "/" + t, "yyyy/dd/MM HH:mm");
  if (!dt.isValid()) return std::nullopt;
  dt.setTimeZone(QTimeZone::utc());
  return ToDayCount(dt);
}

// ---------------------------------------------------------------- departure planner

std::vector<PlannedDeparture> PlanDepartures(const std::function<Voyage(TDateTime)>& voyageAt, TDateTime from,
                                             TDateTime to, double everyHours, double waveLimitM, double windLimitKt) {
  std::vector<PlannedDeparture> out;
  if (!(everyHours > 0) || to < from) return out;
  constexpr double kSecond = 1.0 / 86400;
  constexpr int kMaxDepartures = 1000;
  for (int i = 0; i < kMaxDepartures; ++i) {
    // Each departure is computed from `from` by multiplication, not by summing steps. The
    // one-second tolerance lets a departure that lands on `to` pass despite rounding, and at most
    // 1000 are planned.
    const TDateTime departure = from + i * everyHours / 24;
    if (departure > to + kSecond) break;
    PlannedDeparture p;
    p.Departure = departure;
    p.Result = voyageAt(departure);
    // The first refused voyage ends the plan, for example one whose departure lies after the
    // forecast; later departures are not tried.
    if (p.Result.Status != VoyageStatus::Ok) break;
    p.BeyondForecast = p.Result.BeyondForecast;
    // Against the limits: at a row, or anywhere on the route during the voyage (the warning
    // lines look at every station along it).
    auto warned = [&](const char* start) {
      return std::any_of(p.Result.Warnings.begin(), p.Result.Warnings.end(),
                         [&](const QString& line) { return line.startsWith(QLatin1String(start)); });
    };
    const double wave = p.Result.MaxWave / 10;
    p.OverWind = (windLimitKt > 0 && p.Result.MaxGust > windLimitKt) || warned("Risk of gusts");
    p.OverWave = (waveLimitM > 0 && wave > waveLimitM) || warned("Risk of waves");
    // Severity is the larger ratio, floored at 0. A 30 kt gust against a 25 kt limit gives 1.2,
    // and a 1.5 m wave against a 2 m limit gives 0.75, so Severity is 1.2. A missing maximum of -1
    // gives a negative ratio and leaves Severity at 0.
    if (windLimitKt > 0) p.Severity = std::max(p.Severity, p.Result.MaxGust / windLimitKt);
    if (waveLimitM > 0) p.Severity = std::max(p.Severity, wave / waveLimitM);
    out.push_back(std::move(p));
  }
  return out;
}
