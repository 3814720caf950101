#include "chart/route_state.h"

namespace {
RouteData g_route;
}

RouteData& Route() { return g_route; }

void ResetRoute() { g_route = RouteData(); }
