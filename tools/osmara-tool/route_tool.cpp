// The route commands' common start: the program directory, the route, the forecast and the
// stations along the route as the map collects them.
#include <QDir>
#include <QJsonObject>

#include "app/view_data.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_projection.h"
#include "chart/route_planning.h"
#include "chart/route_store.h"
#include "chart/station_plots.h"
#include "command.h"
#include "data/data_state.h"
#include "data/geometry.h"
#include "ferries/route_db.h"

// Returns 0 when the route and map are ready, and an exit code otherwise. With routeName, lat and
// lon are filled from the stored route; without it, the caller's points are used as given.
int LoadRouteForTool(const QString& programDir, const QString& exeName, const std::optional<QString>& routeName,
                     std::vector<double>& lat, std::vector<double>& lon, QSize size) {
  if (!StartAsProgram(programDir, exeName)) return 1;
  // Machine output in one language, whatever the settings say.
  SetActiveLanguage(Language::English);
  AppState& app = App();
  // The map is set up for forecasts, not the outlook, with route planning on.
  app.ForecastMode = true;
  app.OutlookMode = false;
  app.RoutePlanning = true;
  QDir::setCurrent(app.ProgramDir);
  ResetRoute();
  if (routeName) {
    TDModulef module(app.ProgramDir, TDModulef::TAccess::ReadOnly);
    const std::optional<QStringList> names = module.RouteNames();
    // The name must be one of the stored routes before it is set and loaded.
    if (!names || !RouteNameTaken(*names, *routeName)) return Fail("no stored route named " + *routeName);
    RouteData::RouteName() = *routeName;
    if (!module.LoadRoute()) return Fail("the route table cannot be read");
    const RouteData& route = Route();
    for (int i = 0; i < route.RoutePointCount; ++i) {
      lat.push_back(route.RouteLat[size_t(i)]);
      lon.push_back(route.RouteLon[size_t(i)]);
    }
    // A stored route needs at least two points to have a leg.
    if (lat.size() < 2) return Fail("the route " + *routeName + " has fewer than 2 points");
  } else {
    RouteData::RouteName().clear();
  }

  ResetMapView();
  // The map is sized to the requested picture and fitted to it before any route pixels are
  // computed.
  Map().Width = size.width();
  Map().Height = size.height();
  switch (LoadViewData()) {
    case ViewLoad::NotFound: return Fail("no forecast file");
    case ViewLoad::CoastlineMissing: return Fail("coastline files missing");
    case ViewLoad::Loaded: break;
  }
  ZoomOut();
  FitCurrentView();
  ComputeZoomFactor();
  ResetPlotState();
  Plots().Code = "S";

  // ResetRoute clears the whole route. The name, start and destination are kept across it, and the
  // points are then written back from lat and lon.
  RouteData& route = Route();
  const QString keptName = RouteData::RouteName();
  const QString keptFrom = route.RouteFrom, keptTo = route.RouteTo;
  ResetRoute();
  RouteData::RouteName() = keptName;
  route.RouteFrom = keptFrom;
  route.RouteTo = keptTo;
  route.RoutePointCount = int(lat.size());
  route.RouteLegCount = int(lat.size()) - 1;
  for (size_t i = 0; i < lat.size(); ++i) {
    route.RouteLat[i] = lat[i];
    route.RouteLon[i] = lon[i];
  }
  // The waypoint pixels come from the fitted map, so the stations are collected on this picture.
  route.WaypointPixels = RoutePixels();
  // For each leg from point k-1 to k, the distance in km is converted to nautical miles and added
  // to the total, and the stations near the leg on the picture are collected.
  for (int k = 1; k < route.WaypointPixels.size(); ++k) {
    const auto leg = PlaneDistanceCourse(lat[size_t(k - 1)], lon[size_t(k - 1)], lat[size_t(k)], lon[size_t(k)]);
    route.RouteTotal += leg.DistanceKm * kKmToNm;
    CollectStationsAlongLeg(route.WaypointPixels[k - 1], route.WaypointPixels[k]);
  }
  // A route that passes no station gives the map's error text as JSON and exit code 1.
  if (Plots().Selection.empty()) {
    PrintJson(QJsonDocument(QJsonObject{{"error", GetUserString("TFKarte", "Str38")}}));
    return 1;
  }
  NameRoute();
  return 0;
}
