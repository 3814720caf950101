#pragma once
// The route in memory: the waypoints drawn on the map or loaded from the route table, and the
// planning state that goes with them. One route exists; it is read by the map, the stations
// along the route, the printouts and the ferry voyages.
#include <QPoint>
#include <QString>
#include <QVector>
#include <array>

#include "base/datetime.h"
#include "base/settings.h"

constexpr int kMaxRoutePoints = 12;
constexpr int kWaypointStationCount = 40;

// Planning states of the map.
enum class TRouteState { Idle, New, Drawing, Moving, Complete, Delete, Recompute };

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

  // The route's name is the setting "Strecke", saved with the settings; it is not copied here.
  static QString& RouteName() { return Config().Strecke; }

  static std::array<int, kWaypointStationCount> EmptyStations() {
    std::array<int, kWaypointStationCount> a;
    a.fill(-1);
    return a;
  }
};

RouteData& Route();
// Forgets the route (points, names of its ends, planning state). The setting "Strecke" stays.
void ResetRoute();
