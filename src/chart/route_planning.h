#pragma once
// Route planning without widgets: the stations collected along each leg, naming the route, the
// speed a boat makes in a wind, the weather at each waypoint's arrival, the route's drawing on
// any painter and its CSV export. The map window, the command-line tool and the printouts all
// compute through these functions.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "base/edition.h"
#include "base/settings_rules.h"  // ApplyDerivedSettings, HullSpeed
#include "chart/route_state.h"
#include "data/obs_record.h"

class QPainter;
struct Settings;

// ---------------------------------------------------------------- ship and speed

// The boat as the route weather needs it: its speed, whether it sails, and below which speed a
// sailing yacht (or any boat with "mit Motor") motors.
struct ShipData {
  double Speed = 5.0;       // knots
  bool SailingYacht = false;
  double Motor = 0;         // knots, setting "Motor"
  bool MitMotor = false;    // setting "mit Motor"
};
// The ship data of the settings with the values the settings dialog derives for the current
// edition (ApplyDerivedSettings): Kamber and Parvol have motor yachts of "Class" knots (10 below
// 1); a motor yacht runs "Class" knots (5 below 1); a sailing yacht the hull speed of its
// class, and "Motor" 0 stands for 0.4 x that hull speed.
ShipData ShipDataFromSettings(const Settings& settings);

// Speed in knots of a boat of speed v on course `course` in a wind of w knots from `windDir`
// degrees. A motor yacht makes v whatever the wind.
double SailingSpeed(double windSpeed, double windDir, double course, double boatSpeed, bool sailingYacht = true);

// ---------------------------------------------------------------- drawing by mouse

// A release adds a waypoint only more than 16 pixels (in x or y) from the last one, so that a
// double click or a shaky hand adds nothing.
bool AddsWaypoint(QPoint last, QPoint release);
// The waypoint within 4 pixels (in x and y) of p, the first one counted; -1 when none.
int WaypointNear(const QVector<QPoint>& waypoints, QPoint p);

// ---------------------------------------------------------------- stations and names

// Index candidates of the forecast list near the leg from pixel a to pixel b, nearest first,
// at most 4: points within the leg's span and pixel length of it (by their gap), then points
// within the square of that half-size around b (by their distance to b).
std::vector<int> StationsAlongLeg(QPoint a, QPoint b, const TobsList& list, TEdition edition, int zoomFactor);
// Adds the stations along the leg of the map's current view to the selection (while fewer than
// 39 are selected). Returns how many were added.
int CollectStationsAlongLeg(QPoint a, QPoint b);

// The names of a route from its first and last waypoint pixels: the forecast points nearest to
// them within ZoomFactor + 8 pixels ("Start"/"Ende" when none), and the route name made of
// characters 3-6 (Delmar, Solwin) or 1-4 of each.
struct RouteNames {
  QString From, To, Name;
};
RouteNames NamesForRoute(QPoint first, QPoint last, const TobsList& list, TEdition edition, int zoomFactor);
// Names the current route when the setting "Strecke" is empty. False (after the warning Str38)
// when no station is selected.
bool NameRoute();

// ---------------------------------------------------------------- weather along the route

struct RouteWeatherInputs {
  std::vector<double> Lat, Lon;  // waypoints, at most 12 are used
  std::vector<int> Candidates;   // forecast list indices to look the waypoints up in
  const TobsList* Forecast = nullptr;
  TDateTime FirstForecastTime = 0;
  int TimeStepHours = 3;
  int SlotCount = 48;
  TDateTime Departure = 0;
  int CurrentSlot = 1;   // the slot the departure shows
  ShipData Ship;
  bool DegMin = false;   // positions in degrees and minutes
  bool German = false;   // month names of the arrival times
};
struct RouteWeatherResult {
  RouteWeather Records{};
  std::array<int, kWaypointStationCount> WaypointStations = RouteData::EmptyStations();
};
// The weather at each waypoint's arrival (see route_planning.cpp for the rules).
RouteWeatherResult ComputeRouteWeather(const RouteWeatherInputs& in);
// Whether none of the first `pointCount` waypoints has a forecast point near it (waypoint
// stations as ComputeRouteWeather finds them).
bool RouteOutsideData(const std::array<int, kWaypointStationCount>& waypointStations, int pointCount);
// The inputs of the current route with the map's data, selection, settings and departure.
RouteWeatherInputs CurrentRouteInputs();
// Computes the current route's weather into Route() (not in edition Delmar, whose voyages are
// computed by the voyage forecast).
void ComputeCurrentRouteWeather();

// The departure after a step of `hours`: a time before the first slot or after the last but one
// slot becomes the first slot's time.
TDateTime StepDeparture(TDateTime departure, int hours, const TobsList& list, int slotCount);

// ---------------------------------------------------------------- drawing

// Pixels of the route's waypoints in the current view.
QVector<QPoint> RoutePixels();
// Route line through the waypoints and a marker at each (lime, or red for the one being moved).
void DrawRouteLine(QPainter& canvas, const QVector<QPoint>& pixels, int movingWaypoint = -1);
// The route's length and time: every leg reached, also those to waypoints without weather.
struct RouteTotals {
  double Nm = 0, Hours = 0;
};
RouteTotals TotalsOfRoute(const RouteWeather& records, int pointCount);
// Barbs at the waypoints, the leg labels "distance / speed" (blue when motoring, red otherwise,
// grey and marked for legs beyond the forecast) and grey markers at waypoints without weather.
// Returns the status texts: panel 1 (the route name) and panel 2 (total nm and hours).
struct RouteLegTexts {
  QString Panel1, Panel2;
  double TotalNm = 0, Hours = 0;
};
RouteLegTexts DrawRouteLegs(QPainter& canvas, const QVector<QPoint>& pixels, const RouteWeather& records,
                            int pointCount, bool mitMotor, const QString& routeName);
// The stored route in editions Delmar and Parvol outside planning: a line in palette 6 through
// its points, a circle and a cross at each; nothing below two points.
void DrawStoredRoute(QPainter& canvas, const RouteData& route);
// The whole planned route of the map: line, markers, barbs and labels.
RouteLegTexts DrawPlannedRoute(QPainter& canvas);

// Whether the gusts or the waves at a waypoint's arrival reach the warning limits "Limitff" (kt)
// and "Limitsea" (m), with the values found; a limit of 0 is none.
struct WaypointLimits {
  bool Gust = false, Wave = false;
  double GustKt = -1, WaveM = -1;
};
// For the records of a route: the arrival slot of waypoint k replayed from the departure and the
// legs, the gust and the total wave height (where a wind sea runs) at its forecast point.
WaypointLimits WaypointLimitsAt(const RouteWeather& records, const std::array<int, kWaypointStationCount>& stations,
                                int k, TDateTime departure, const TobsList& list, TDateTime firstForecastTime,
                                int timeStepHours, int slotCount, double limitFfKt, double limitSeaM);
// The same for waypoint k of the current route with the settings' limits.
WaypointLimits WaypointOverLimits(int k);

// Lines of the waypoint box for a record (each ends in a line break): the weather, and a line
// for each limit reached; for a waypoint beyond the forecast its arrival and that mark; empty for
// any other without Text.
QString WaypointBoxText(const TStrecke& r, int ffUnit, const WaypointLimits& limits = {});

// ---------------------------------------------------------------- export

// A number as the format "###.##" writes it: two decimals at most, no trailing zeros, no
// leading zero, nothing for 0.
QString HashFloatText(double x);
// The coordinate as stored in the route table: rounded to two decimals.
double StoredCoordinate(double x);
// The CSV lines of the route weather (Windows-1252, CR LF).
QByteArray RouteCsv(const std::vector<double>& lat, const std::vector<double>& lon, const RouteWeather& records);
// A route name as a file name: path separators and control characters become "_", so that the
// file stays in the data directory.
QString SafeFileName(const QString& name);
// Writes DataDir + safe name + ".csv" atomically; the path written, or nullopt on failure.
std::optional<QString> ExportRouteCsv(const QString& dataDir, const QString& routeName,
                                      const std::vector<double>& lat, const std::vector<double>& lon,
                                      const RouteWeather& records);
