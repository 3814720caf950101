// osmara-tool route-weather: the weather along a stored or given route, computed as the map
// computes it: forecasts loaded as the map loads them, the full map fitted into WxH, the
// stations along the legs collected on that picture, the ship data of the edition's settings
// (with the values the settings dialog derives) and the departure as the departure control sets
// it. Relative output paths are the caller's.
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimeZone>

#include "app/view_data.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_projection.h"
#include "chart/route_gpx.h"
#include "chart/route_planning.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "command.h"
#include "data/data_state.h"
#include "data/forecast_loading.h"
#include "data/geometry.h"
#include "ferries/route_db.h"

namespace {

QJsonValue Number(double v) { return QJsonValue(v); }

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto programDir = args.Option("--program-dir");
  const auto exeName = args.Option("--exe-name");
  const auto routeName = args.Option("--route");
  const auto pointsText = args.Option("--points");
  const auto departureText = args.Option("--departure");
  const auto size = args.Option("--size");
  const auto csv = args.PathOption("--csv");
  const auto gpx = args.PathOption("--gpx");
  if (!programDir || !exeName || bool(routeName) == bool(pointsText) || args.MissingValue() ||
      !args.Rest().isEmpty())
    return UsageError("route-weather");
  int width = 1600, height = 900;
  if (size) {
    const std::optional<QSize> parsed = ParsePictureSize(*size);
    if (!parsed) return Fail("--size must be WIDTHxHEIGHT, each 100 to 10000");
    width = parsed->width();
    height = parsed->height();
  }
  std::vector<double> lat, lon;
  if (pointsText) {
    for (const QString& pair : pointsText->split(';', Qt::SkipEmptyParts)) {
      const QStringList ll = pair.split(',');
      bool okLat = false, okLon = false;
      const double a = ll.size() == 2 ? ll[0].trimmed().toDouble(&okLat) : 0;
      const double o = ll.size() == 2 ? ll[1].trimmed().toDouble(&okLon) : 0;
      if (!okLat || !okLon || std::abs(a) > 90 || std::abs(o) > 180)
        return Fail("--points must be \"lat,lon;lat,lon;...\" in degrees: " + pair);
      lat.push_back(a);
      lon.push_back(o);
    }
    if (lat.size() < 2 || lat.size() > size_t(kMaxRoutePoints)) return Fail("--points needs 2 to 12 points");
  }
  std::optional<QDateTime> departureAsked;
  if (departureText) {
    QDateTime dt = QDateTime::fromString(*departureText, "yyyy-MM-dd HH:mm");
    if (!dt.isValid()) return Fail("--departure must be \"YYYY-MM-DD HH:MM\"");
    dt.setTimeZone(QTimeZone::utc());
    departureAsked = dt;
  }

  if (const int rc = LoadRouteForTool(*programDir, *exeName, routeName, lat, lon, QSize(width, height))) return rc;
  const DataState& data = Data();
  RouteData& route = Route();

  // The departure as the departure control keeps it: outside the forecast, the first slot's time.
  TDateTime departure = data.FirstForecastTime;
  if (departureAsked) departure = StepDeparture(ToDayCount(*departureAsked), 0, data.ForecastList, data.SlotCount);
  route.DepartureTime = departure;
  Data().CurrentSlot = std::clamp(SlotForTime(departure), 1, std::max(1, data.SlotCount));
  Times().ShownTime = departure;
  // Computed for every edition, also for Delmar, whose map leaves the weather to its voyage sheets.
  const RouteWeatherInputs inputs = CurrentRouteInputs();
  const RouteWeatherResult weather = ComputeRouteWeather(inputs);
  route.Strecke = weather.Records;
  route.WaypointStations = weather.WaypointStations;
  route.HasWeather = true;
  // Legs far from the data (across the date line, say) can pass the map's stations on the
  // picture while no waypoint comes near one: that route lies outside the data as well.
  if (RouteOutsideData(weather.WaypointStations, int(lat.size()))) {
    PrintJson(QJsonDocument(QJsonObject{{"error", GetUserString("TFKarte", "Str38")}}));
    return 1;
  }

  QJsonArray selection;
  for (const QString& n : Plots().SelectionNames) selection.append(n);
  QJsonArray waypoints;
  for (size_t k = 0; k < lat.size(); ++k) {
    const TStrecke& r = route.Strecke[k];
    const int station = route.WaypointStations[k];
    waypoints.append(QJsonObject{
        {"lat", lat[k]},
        {"lon", lon[k]},
        {"station", data.ForecastList.InRange(station) ? QJsonValue(data.ForecastList[station].Name.toString())
                                                       : QJsonValue()},
        {"Text", r.Text},
        {"Speed", Number(r.Speed)},
        {"Distance", Number(r.Distance)},
        {"Course", Number(r.Course)},
        {"WindDir", Number(r.WindDir)},
        {"WindSpeed", Number(r.WindSpeed)},
        {"Motoring", r.Motoring},
        {"AirTemp", Number(r.AirTemp)},
        {"WaterTemp", Number(r.WaterTemp)},
        {"WaveHeight", Number(r.WaveHeight)},
        {"WaveDir", Number(r.WaveDir)},
        {"WavePeriod", r.WavePeriod},
        {"WaveExtra", r.WaveExtra},
        {"SwellHeight", Number(r.SwellHeight)},
        {"SwellDir", Number(r.SwellDir)},
        {"SwellPeriod", r.SwellPeriod},
        {"CurrentSpeed", Number(r.CurrentSpeed)},
        {"CurrentDir", Number(r.CurrentDir)},
        {"BeyondForecast", r.BeyondForecast},
    });
  }
  const RouteTotals totals = TotalsOfRoute(route.Strecke, int(lat.size()));
  if (csv) {
    QSaveFile f(*csv);
    if (!f.open(QIODevice::WriteOnly) || f.write(RouteCsv(lat, lon, route.Strecke)) < 0 || !f.commit())
      return Fail("cannot write " + *csv);
  }
  if (gpx && !SaveGpxRoute(*gpx, GpxOfRoute(route, RouteData::RouteName()))) return Fail("cannot write " + *gpx);
  PrintJson(QJsonDocument(QJsonObject{{"RouteName", RouteData::RouteName()},
                                      {"RouteFrom", route.RouteFrom},
                                      {"RouteTo", route.RouteTo},
                                      {"Departure", FormatDateTime("yyyy-mm-dd hh:nn", departure)},
                                      {"ship", QJsonObject{{"Speed", inputs.Ship.Speed},
                                                           {"SailingYacht", inputs.Ship.SailingYacht},
                                                           {"Motor", inputs.Ship.Motor},
                                                           {"MitMotor", inputs.Ship.MitMotor}}},
                                      {"selection", selection},
                                      {"waypoints", waypoints},
                                      {"total_nm", totals.Nm},
                                      {"hours", totals.Hours}}));
  return 0;
}

ToolCommandRegistrar reg({"route-weather",
                          "--program-dir DIR --exe-name NAME (--route NAME | --points \"lat,lon;lat,lon;...\") "
                          "[--departure \"YYYY-MM-DD HH:MM\"] [--size WxH] [--csv FILE] [--gpx FILE]",
                          Run});

}  // namespace
