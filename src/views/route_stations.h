#pragma once
// The stations along the route as a picture: one row per ticked waypoint station (six at most),
// eleven forecast columns of symbols and numbers (slots 2 to 12), and the time axis under the
// last row. One routine draws it on any painter: the window TRoutenform, its printout and the
// tests.
//
// Layout from the window's outer width W and height H: right edge R = W - W div 30, row height
// rowH = Nearest(H / 7.2), column width dx = R / 12, first column xs = Nearest(1.33 dx); column
// k shows slot k + 2 at Nearest(k dx) + xs. Per column: the bold wind barb coloured by speed,
// the cloud-cover circle (a missing cover draws the cross of 10), present weather above 10, the
// temperature (blue at or below 0, red above) and pressure (blue) at the top, the total wave
// height at the bottom, and the gusts in red below the centre line for winds from 210 degrees
// or more or from 100 or less, above it otherwise.
//
// Values at the ship's limits stand out: gusts of "Limitff" knots or more and total wave
// heights of "Limitsea" metres or more are written in bold on a yellow field; a limit of 0 (none
// given) marks nothing.
#include <QSize>
#include <QString>
#include <array>
#include <vector>

#include "chart/route_state.h"
#include "data/obs_record.h"

class QPainter;

struct RouteStationsLayout {
  int W = 0, H = 0;
  int R = 0, rowH = 0, xs = 0, third = 0, sixth = 0;
  double dx = 1;
  static RouteStationsLayout For(QSize outer);
  int ColumnX(int k) const;
};

struct RouteStationsInput {
  std::array<int, kWaypointStationCount> Stations = RouteData::EmptyStations();  // forecast list indices
  std::vector<bool> Ticked;  // the map's check list LbStation, item by item
  const TobsList* Forecast = nullptr;
  int SlotCount = 12;
  int TimeStepHours = 6;
  int LimitFF = 34;   // knots
  int LimitSea = 5;   // metres
  bool DegMin = false;
};

// The waypoint stations without repeats: the first occurrence of each station kept in order,
// the rest of the 40 places -1.
std::array<int, kWaypointStationCount> WithoutRepeats(const std::array<int, kWaypointStationCount>& stations);

struct RouteStationsDrawn {
  std::vector<int> Rows;  // the forecast list index of each row drawn
  int AxisY = 0;          // the time axis
};
// Draws the rows and the time axis with the painter's font.
RouteStationsDrawn DrawRouteStations(QPainter& canvas, const RouteStationsLayout& layout, const RouteStationsInput& in);

// The inputs of the current route, data and settings (the check states given).
RouteStationsInput CurrentRouteStationsInput(std::vector<bool> ticked);
