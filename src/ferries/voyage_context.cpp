/*
 * Connects the program's shared state (route, forecast data, settings and the ships table) to the
 * voyage computation. It reads ship records, collects the forecast points along the current route,
 * and builds voyage inputs, route-sheet voyages and the sheet page from whatever the route and
 * data hold at the call. The forecast's station list is the plot selection, so it matches the
 * current route only after CollectRouteStations has rebuilt it. VoyageMessages turns a voyage's
 * status and flags into the form's message strings.
 */
#include "ferries/voyage_context.h"

#include <cmath>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_projection.h"
#include "chart/route_planning.h"
#include "chart/route_state.h"
#include "chart/station_plots.h"
#include "data/data_state.h"
#include "data/forecast_loading.h"
#include "data/geometry.h"
#include "ferries/db_table.h"
#include "ferries/route_db.h"

FerryShip ReadShip(const TDbTable& t) {
  FerryShip s;
  s.Name = t.AsText("Name");
  s.CallSign = t.AsText("Call_sgn");
  s.FaxNr = t.AsText("FaxNr");
  s.RouteName = t.AsText("RouteName");
  s.Speed = t.AsInteger("Speed");
  s.WavesH = t.AsReal("Waves_h");
  s.WindFf = t.AsReal("Wind_ff");
  return s;
}

std::optional<FerryShip> ShipOfRoute(TDbTable& ships, const QString& route) {
  // The table is opened only when it was closed, and closed again only in that case, so a caller's
  // open cursor stays open but sits on the found record. Returns nullopt when the table cannot be
  // opened or no ship has that route.
  const bool wasOpen = ships.Active();
  if (!wasOpen && !ships.Open()) return std::nullopt;
  std::optional<FerryShip> out;
  if (ships.Locate("RouteName", route)) out = ReadShip(ships);
  if (!wasOpen) ships.Close();
  return out;
}

QStringList TimetableCells(const TDbTable& ships, int weekday, bool forward) {
  QStringList cells;
  // The forward direction uses slots 1..6 of the day, and the opposite direction uses 7..12.
  for (int k = 1; k <= 6; ++k) cells << ships.AsText(TimetableField(weekday, forward ? k : k + 6));
  return cells;
}

std::vector<int> RouteStationList() { return Plots().Selection; }

void CollectRouteStations() {
  PlotState& plots = Plots();
  // Selection, distances and names are cleared together and refilled leg by leg, while RouteTotal
  // is summed again in nautical miles.
  plots.Selection.clear();
  plots.SelectionDistance.clear();
  plots.SelectionNames.clear();
  RouteData& route = Route();
  route.RouteTotal = 0;
  const QVector<QPoint> pixels = RoutePixels();
  for (int k = 1; k < pixels.size(); ++k) {
    route.RouteTotal += PlaneDistanceCourse(route.RouteLat[size_t(k - 1)], route.RouteLon[size_t(k - 1)],
                                            route.RouteLat[size_t(k)], route.RouteLon[size_t(k)])
                            .DistanceKm *
                        kKmToNm;
    CollectStationsAlongLeg(pixels[k - 1], pixels[k]);
  }
}

VoyageForecast CurrentVoyageForecast() {
  const DataState& data = Data();
  VoyageForecast f;
  // The forecast holds a pointer to the data's list, so it is valid only as long as that list is.
  f.List = &data.ForecastList;
  f.FirstForecastTime = data.FirstForecastTime;
  f.TimeStepHours = data.TimeStepHours;
  f.SlotCount = data.SlotCount;
  f.Stations = RouteStationList();
  return f;
}

void CurrentRoutePoints(std::vector<double>& lat, std::vector<double>& lon) {
  const RouteData& route = Route();
  lat.clear();
  lon.clear();
  for (int i = 0; i < std::min(route.RoutePointCount, kMaxRoutePoints); ++i) {
    lat.push_back(route.RouteLat[size_t(i)]);
    lon.push_back(route.RouteLon[size_t(i)]);
  }
}

VoyageInputs ShipVoyageInputs(const FerryShip& ship, TDateTime departureLocal, bool forward,
                              std::optional<double> speed, std::optional<TDateTime> arrivalLocal) {
  VoyageInputs in;
  CurrentRoutePoints(in.Lat, in.Lon);
  in.ForwardDirection = forward;
  // An explicit speed overrides the ship's speed. The wind limit rounds the ship's Beaufort value
  // before converting it to knots, and the UTC bias is the one in force on the departure's date.
  in.Speed = speed ? *speed : ship.Speed;
  in.Departure = departureLocal;
  in.Arrival = arrivalLocal;
  in.UtcBias = UtcBiasAt(departureLocal);
  in.WaveLimit = ship.WavesH;
  in.WindLimit = BftToKt(int(Nearest(ship.WindFf)));
  in.Forecast = CurrentVoyageForecast();
  return in;
}

Voyage CurrentRouteSheetVoyage() {
  const RouteData& route = Route();
  std::vector<double> lat, lon;
  CurrentRoutePoints(lat, lon);
  // Uses the route weather and departure already stored with the route, so the sheet shows what
  // the map last computed.
  return RouteSheetVoyage(lat, lon, route.Strecke, route.WaypointStations, route.DepartureTime, Config().Limitsea,
                          Config().Limitff, CurrentVoyageForecast());
}

Voyage RouteSheetVoyageAt(TDateTime departure) {
  const DataState& data = Data();
  RouteWeatherInputs in = CurrentRouteInputs();
  in.Departure = departure;
  // Recomputes the route weather for another departure, with its starting slot clamped into
  // 1..SlotCount, so each departure gets a voyage of its own.
  in.CurrentSlot = std::clamp(SlotForTime(departure), 1, std::max(1, data.SlotCount));
  const RouteWeatherResult weather = ComputeRouteWeather(in);
  return RouteSheetVoyage(in.Lat, in.Lon, weather.Records, weather.WaypointStations, departure, Config().Limitsea,
                          Config().Limitff, CurrentVoyageForecast());
}

SheetPage CurrentSheetPage(const QString& ship, const QString& fromPort, const QString& toPort, bool forward) {
  const AppState& app = App();
  const Settings& s = Config();
  SheetPage page;
  page.Edition = app.Edition;
  page.Ship = app.Edition == TEdition::Delmar ? ship : s.Name;
  page.FromPort = fromPort;
  page.ToPort = toPort;
  page.FirstForecastTime = Data().FirstForecastTime;
  page.CompiledUtc = NowUtc();
  page.TimeStepHours = Data().TimeStepHours;
  page.FontSize = s.FontSize;
  page.DegMin = s.GradMin;
  if (const auto lines = ReadNoticeLines(app.DataDir, QStringLiteral("navtex.txt"))) page.NavText = *lines;
  if (const auto lines = ReadNoticeLines(app.DataDir, QStringLiteral("navmin.txt"), 1); lines && !lines->isEmpty())
    page.NavMin = lines->first();
  std::vector<double> lat, lon;
  CurrentRoutePoints(lat, lon);
  const RouteData& route = Route();
  // Drawn afresh for every sheet, so that a route changed on the map is never shown stale.
  const QString first = route.RouteFrom.isEmpty() ? (forward ? fromPort : toPort) : route.RouteFrom;
  const QString last = route.RouteTo.isEmpty() ? (forward ? toPort : fromPort) : route.RouteTo;
  page.Sketch = WriteRouteSketches(app.ProgramDir, RouteData::RouteName(), lat, lon, first, last, forward,
                                   app.Edition == TEdition::Delmar, int(Nearest(500 * app.ScreenScale)));
  return page;
}

QStringList VoyageMessages(const Voyage& v) {
  auto str = [](const char* key) { return GetUserString("TFerries", key); };
  QStringList out;
  switch (v.Status) {
    // A refused voyage shows only its refusal, too few points shows nothing, and an accepted
    // voyage lists the moved-departure and cut-rows notices.
    case VoyageStatus::ArrivalNotAfterDeparture: return {str("STR24")};
    case VoyageStatus::AfterForecast: return {str("STR22")};
    case VoyageStatus::TooFewPoints: return {};
    case VoyageStatus::Ok: break;
  }
  if (v.DepartureMoved) out << str("STR25");
  if (v.RowsCut) out << str("STR23");
  return out;
}
