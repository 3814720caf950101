#pragma once
// The route in memory: the waypoints drawn on the map or loaded from the route table, the
// planning state that goes with them and the weather computed along them. One route exists; it
// is read by the map, the stations along the route, the printouts and the ferry voyages.
#include <QPoint>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

#include "base/datetime.h"
#include "base/settings.h"

constexpr int kMaxRoutePoints = 12;
constexpr int kWaypointStationCount = 40;
// Route weather records: one per waypoint, index = waypoint number (one spare).
constexpr int kRouteWeatherRecords = 13;
// Screen positions held while a route is being drawn; only the first 12 become waypoints.
constexpr int kMaxWaypointPixels = 50;

// Planning states of the map.
enum class TRouteState { Idle, New, Drawing, Moving, Complete, Delete, Recompute };

// The weather of one waypoint at its arrival. Values the computation did not reach keep their
// initial values (-1, empty text, not motoring).
struct TStrecke {
  QString Text;              // arrival time and position
  float Speed = 0;           // knots over the leg to this waypoint
  float Distance = -1;       // nautical miles of that leg
  float Course = -1;         // degrees of that leg
  float WindDir = -1;        // degrees, at arrival
  float WindSpeed = -1;      // knots
  bool Motoring = false;     // the speed is the motoring speed
  float AirTemp = -1;        // °C
  float WaterTemp = -1;      // °C
  float WaveHeight = -1;     // wind sea, decimetres
  float WaveDir = -1;        // wind sea, degrees
  int32_t WavePeriod = -1;   // wind sea, seconds
  int32_t WaveExtra = -1;    // the forecast's wind-sea extra
  float SwellHeight = -1;    // decimetres
  float SwellDir = -1;       // degrees
  int32_t SwellPeriod = -1;  // seconds
  int32_t Spare = -1;
  float CurrentSpeed = -1;   // tenths of a knot
  float CurrentDir = -1;     // degrees
  // Beyond the weather: every leg reached gets its distance, course and speed, so that the
  // route's totals cover it, also where its waypoint has no weather.
  bool BeyondForecast = false;  // the arrival lies after the forecast's last slot
  QString ArrivalText;          // arrival and position, also where there is no weather
};
using RouteWeather = std::array<TStrecke, kRouteWeatherRecords>;

struct RouteData {
  std::array<double, kMaxRoutePoints> RouteLat{};  // decimal degrees, north positive
  std::array<double, kMaxRoutePoints> RouteLon{};  // decimal degrees, east positive
  int RoutePointCount = 0;   // waypoints kept, 0..12
  int RouteLegCount = 0;     // legs drawn
  QVector<QPoint> WaypointPixels;  // screen positions while drawing (up to 50)
  QString RouteFrom, RouteTo;      // names of the start and end points
  double RouteTotal = 0;           // nautical miles drawn
  TDateTime DepartureTime = 0;
  TRouteState RouteState = TRouteState::Idle;
  // For each waypoint the list index of its nearest forecast point, -1 = none.
  std::array<int, kWaypointStationCount> WaypointStations = EmptyStations();
  RouteWeather Strecke{};   // the weather at each waypoint's arrival
  bool HasWeather = false;  // Strecke was computed for the route as it stands
  int ShownWaypoint = -1;   // the waypoint whose box was shown last
  int MovingWaypoint = -1;  // the waypoint being dragged

  // The route's name is the setting "Strecke", saved with the settings; it is not copied here.
  static QString& RouteName() { return Config().Strecke; }

  static std::array<int, kWaypointStationCount> EmptyStations() {
    std::array<int, kWaypointStationCount> a;
    a.fill(-1);
    return a;
  }
};

RouteData& Route();
// Forgets the route (points, names of its ends, weather, planning state). The setting
// "Strecke" stays.
void ResetRoute();
// Empties the points, pixels, names of the ends and the weather, keeping the planning state
// and the departure (what "neu" and the first press of a new route do).
void ClearRoutePoints();
