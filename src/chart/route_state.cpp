/*
 * Holds the single route in memory and resets it, either wholly or keeping its planning state and
 * departure time.
 */
#include "chart/route_state.h"

namespace {
RouteData g_route;
}

RouteData& Route() { return g_route; }

void ResetRoute() { g_route = RouteData(); }

void ClearRoutePoints() {
  const TRouteState state = g_route.RouteState;
  const TDateTime departure = g_route.DepartureTime;
  g_route = RouteData();
  g_route.RouteState = state;
  g_route.DepartureTime = departure;
}
