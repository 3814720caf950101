#pragma once
// The voyage forecast: a route, a departure and a speed turned into arrival offsets at every
// route point, the forecast at each arrival, the warnings for the ship and the daily trend.
// The ferry form, the route sheet of the other editions, the departure planner and
// `osmara-tool voyage` all compute through ComputeVoyage; nothing here touches a window.
//
// Times: Delmar voyages run in local time. BaseLocal = FirstForecastTime - UtcBias, the bias
// being the one in force on the departure's date, so a voyage across a change of summer time
// keeps one clock. Offsets count forecast steps from the first forecast time; the slot of an
// offset is Nearest(offset) + 1.
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>
#include <vector>

#include "base/datetime.h"
#include "chart/route_state.h"
#include "data/obs_record.h"

// The forecast a voyage reads: the list, its slot state and the route's station list (the
// forecast points collected along the route, at most 40, ended by a negative entry).
struct VoyageForecast {
  const TobsList* List = nullptr;
  TDateTime FirstForecastTime = 0;  // UTC
  int TimeStepHours = 3;
  int SlotCount = 48;
  std::vector<int> Stations;
};

// The values one row of the sheet shows; negative = missing.
struct SheetValues {
  double WindSpeed = -1, WindDir = -1;  // knots, degrees
  double WaveHeight = -1, WaveDir = -1;  // wind sea, decimetres
  int WavePeriod = -1, WaveLength = -1;   // seconds, metres
  double SwellHeight = -1, SwellDir = -1;
  int SwellPeriod = -1, SwellLength = -1;
  double CurrentSpeed = -1, CurrentDir = -1;  // tenths of a knot, degrees
};
// The values of a forecast point in a slot, with the missing tests of the sheet: a wind of -1
// or below, a negative height, a current speed of -1 or below count as missing.
SheetValues ValuesAt(const TobsRecord& record, int slot);

struct VoyageRow {
  int Number = 0;      // the number the sheet writes (the row's F)
  int Point = 0;       // index of the route point (stored order, from 0)
  double Lat = 0, Lon = 0;
  double StepOffset = 0;
  int Slot = 0;
  TDateTime Eta = 0;   // local on the voyage sheet, UTC on the route sheet
  int Station = -1;    // forecast list index the values come from
  SheetValues Values;
  double LegSpeed = 0, LegDistance = 0;  // route sheet: of the leg to this point
};

enum class VoyageStatus {
  Ok,
  TooFewPoints,            // fewer than two route points: no sheet
  ArrivalNotAfterDeparture,  // arrival mode: STR24
  AfterForecast,           // departure at or after the end of the forecast: STR22
};

struct Voyage {
  VoyageStatus Status = VoyageStatus::Ok;
  bool Utc = false;              // route sheet (UTC) instead of the voyage sheet (local time)
  TDateTime BaseLocal = 0;       // first forecast time on the voyage's clock
  TDateTime Departure = 0;       // on the voyage's clock
  bool DepartureMoved = false;   // it lay before the first forecast: STR25, moved one step after it
  std::vector<double> StepOffset;  // per point in the order travelled, [0] the departure
  double TotalDistance = 0;      // nm
  double RunningTime = 0;        // hours
  double VoyageHours = 0;        // the whole voyage to the far port, also a part past the forecast
  double MeanSpeed = 0;          // kt
  int PointCount = 0;            // points of the route
  int RowCount = 0;              // R of the sheet's layout
  std::vector<VoyageRow> Rows;
  bool RowsCut = false;          // a row's slot lay beyond the forecast: STR23, later rows left out
  bool NoStation = false;        // a row had no forecast point within 200 km: the sheet stops there
  // The arrival at the far port lies after the last forecast slot: what the rows and warnings
  // say covers only the part of the voyage the forecast reaches.
  bool BeyondForecast = false;
  QStringList Warnings;          // "Risk of ..." lines for the ship
  QStringList Trend;             // one line per day
  // The worst values met at the rows (for the departure planner); negative when none.
  double MaxWind = -1, MaxGust = -1, MaxWave = -1, MaxSwell = -1;  // kt, kt, dm, dm
};

struct VoyageInputs {
  std::vector<double> Lat, Lon;   // the route in stored order, at most 12 points used
  bool ForwardDirection = true;   // travelled from point 0, else from the last point back
  double Speed = 15;              // knots, every leg
  TDateTime Departure = 0;        // local
  std::optional<TDateTime> Arrival;  // arrival mode: the speed comes from it
  double UtcBias = 0;             // days: local + UtcBias = UTC, on the departure's date
  double WaveLimit = 0;           // metres ("Waves_h")
  double WindLimit = 0;           // knots (BftToKt(round("Wind_ff")))
  VoyageForecast Forecast;
};

// The whole voyage. A route of two points counts its one leg (distance, running time and an
// arrival time) and shows its two ports as rows, as it has no waypoints between them; an
// arrival not after the departure in arrival mode has no speed and is refused (STR24).
Voyage ComputeVoyage(const VoyageInputs& in);

// The route sheet of the other editions from the route weather the map computed (UTC):
// rows for the points reached in turn, values from their records.
Voyage RouteSheetVoyage(const std::vector<double>& lat, const std::vector<double>& lon, const RouteWeather& records,
                        const std::array<int, kWaypointStationCount>& waypointStations, TDateTime departure,
                        double waveLimitM, double windLimitKt, const VoyageForecast& forecast);

enum class WarningMode { Voyage, Trend };
// The warnings of a window of slots: mode Voyage the "Risk of ..." lines against the limits
// (metres, knots), mode Trend one line per day from firstSlot on. An empty station list gives
// the single line " ".
QStringList ComputeWarnings(int firstSlot, int lastSlot, WarningMode mode, const VoyageForecast& forecast,
                            double waveLimitM, double windLimitKt);

// ---------------------------------------------------------------- timetable

// A timetable cell read as a time of day ("hh:mm", also "h:mm"); nullopt when it is empty or
// cannot be read.
std::optional<QTime> ReadTimetableCell(const QString& text);
// The next departure of today from the day's six cells of the direction: the scan stops at the
// first unreadable cell; of the cells after `now`, the nearest wins, a later one of equal
// distance replacing an earlier one. The winning cell's text, or nullopt.
std::optional<QString> NextDepartureCell(const QStringList& cells, QTime now);
// The departure field's text: today's date "dd/mm" + " " + the next cell, or today's date and
// time "dd/mm hh:mm" when no cell lies ahead.
QString NextDepartureText(const QStringList& cells, TDateTime today);
// The departure of a clicked cell of day d (1 = Sunday .. 7) when today is `weekday`.
QString CellDepartureText(const QString& cell, int day, int weekday, TDateTime today);
// 1 = Sunday .. 7 = Saturday.
int WeekdayOf(TDateTime t);
// The departure field "dd/mm hh:mm" read in `year`; nullopt when it is no date and time.
std::optional<TDateTime> ReadDepartureField(const QString& text, int year);

// ---------------------------------------------------------------- departure planner

struct PlannedDeparture {
  TDateTime Departure = 0;
  Voyage Result;
  bool OverWind = false, OverWave = false;  // the worst gust / wave reaches the ship's limit
  // The voyage runs past the end of the forecast: its values are those of the part the forecast
  // covers, so it is never taken for a calm departure.
  bool BeyondForecast = false;
  // How near the worst gust and wave come to the limits (the larger share, 1 = at a limit).
  double Severity = 0;
};
// The same voyage for every departure from `from` to `to` (inclusive) every `everyHours`,
// computed by `voyageAt` (ComputeVoyage of the ship, or the route sheet of the route weather),
// judged against the limits (metres, knots). Ends at the first departure that cannot sail.
std::vector<PlannedDeparture> PlanDepartures(const std::function<Voyage(TDateTime departure)>& voyageAt,
                                             TDateTime from, TDateTime to, double everyHours, double waveLimitM,
                                             double windLimitKt);
