/*
 * Loads what the voyage commands need and turns a departure into a computed voyage. LoadToolVoyage
 * must run first: it starts the program with the route loaded, learns the edition and fills the
 * ToolVoyage that ToolVoyageFrom later reads. Outside Delmar, ToolVoyageFrom passes only the
 * departure, so the route sheet works from the state that loading left behind.
 */
#include "voyage_tool.h"

#include <QDateTime>
#include <QTimeZone>

#include "base/app_state.h"
#include "base/settings.h"
#include "chart/route_planning.h"
#include "chart/route_state.h"
#include "command.h"
#include "data/data_state.h"
#include "data/forecast_loading.h"
#include "ferries/route_db.h"

int LoadToolVoyage(ToolArgs& args, ToolVoyage& out) {
  const auto programDir = args.Option("--program-dir");
  const auto exeName = args.Option("--exe-name");
  const auto routeName = args.Option("--route");
  const auto speedText = args.Option("--speed");
  out.forward = !args.Flag("--reverse");
  // -1 tells the caller to print the usage; every other non-zero return comes from Fail or the
  // loader.
  if (!programDir || !exeName || !routeName) return -1;
  if (speedText) {
    bool ok = false;
    const double kt = speedText->toDouble(&ok);
    // Accepts speeds above 0 up to 100 kt; the negated test also rejects NaN.
    if (!ok || !(kt > 0) || kt > 100) return Fail("--speed must be a speed in knots above 0");
    out.speed = kt;
  }
  std::vector<double> lat, lon;
  if (const int rc = LoadRouteForTool(*programDir, *exeName, routeName, lat, lon, QSize(1600, 900))) return rc;
  out.delmar = App().Edition == TEdition::Delmar;
  // The edition is known only after loading, so this Delmar-only check comes after it.
  if (!out.delmar && (out.speed || !out.forward))
    return Fail("--speed and --reverse belong to the ferry voyages of the edition Delmar");
  const RouteData& route = Route();
  out.fromPort = out.forward ? route.RouteFrom : route.RouteTo;
  out.toPort = out.forward ? route.RouteTo : route.RouteFrom;
  if (out.delmar) {
    TDModulef module(App().ProgramDir, TDModulef::TAccess::ReadOnly);
    if (!module.TblShip) return Fail("the ship table cannot be read");
    if (const auto ship = ShipOfRoute(*module.TblShip, *routeName)) {
      out.ship = *ship;
    } else if (module.TblShip->Open() && !module.TblShip->IsEmpty()) {
      out.ship = ReadShip(*module.TblShip);
    } else {
      // No ship at all: the default ship the ferry form would add.
      out.ship.Name = Config().LoginName;
    }
    // A ship without a usable speed sails at 15.
    if (out.ship.Speed <= 0) out.ship.Speed = 15;
  }
  return 0;
}

std::optional<TDateTime> ParseToolTime(const QString& text) {
  // The text must match the pattern exactly. setTimeZone keeps the date and clock reading and only
  // relabels the zone, so "2024-05-01 14:30" stays 14:30, whatever the machine's local zone,
  // before it becomes a day count.
  QDateTime dt = QDateTime::fromString(text, "yyyy-MM-dd HH:mm");
  if (!dt.isValid()) return std::nullopt;
  dt.setTimeZone(QTimeZone::utc());
  return ToDayCount(dt);
}

Voyage ToolVoyageFrom(const ToolVoyage& tv, TDateTime departure, std::optional<TDateTime> arrival) {
  if (tv.delmar) return ComputeVoyage(ShipVoyageInputs(tv.ship, departure, tv.forward, tv.speed, arrival));
  return RouteSheetVoyageAt(departure);
}
