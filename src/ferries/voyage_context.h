#pragma once
// The voyage of the program's current state: the ship of the ship table, the route in memory,
// the forecast loaded, the stations the map collected along the route and the settings. The
// ferry form, the map's "Enroute" and `osmara-tool voyage` / `departures` gather their inputs
// here, so that all of them compute and draw the same sheet.
#include <QString>
#include <optional>

#include "ferries/voyage.h"
#include "ferries/voyage_sheet.h"

class TDbTable;

// One record of "Ferries" as the voyage uses it.
struct FerryShip {
  QString Name, CallSign, FaxNr, RouteName;
  int Speed = 15;       // knots
  double WavesH = 4;    // metres
  double WindFf = 7;    // Beaufort
};
// The current record of a ship table.
FerryShip ReadShip(const TDbTable& ships);
// The first ship whose "RouteName" is `route` (letter case ignored), from the table in stored
// order; nullopt when none sails it.
std::optional<FerryShip> ShipOfRoute(TDbTable& ships, const QString& route);
// The timetable cells of a ship for weekday d (1 = Sunday .. 7) and a direction: slots 1..6
// forward, 7..12 in the opposite direction.
QStringList TimetableCells(const TDbTable& ships, int weekday, bool forward);

// The route's station list: the forecast points the map collected along the route.
std::vector<int> RouteStationList();
// Collects the stations along every leg of the route in memory in the map's current view,
// afresh (the map's route update after a ship's route was loaded).
void CollectRouteStations();
// The forecast loaded, with the route's station list.
VoyageForecast CurrentVoyageForecast();
// The route in memory as latitude and longitude lists.
void CurrentRoutePoints(std::vector<double>& lat, std::vector<double>& lon);

// The voyage of `ship` on the route in memory from the local departure; speed and arrival as
// given (arrival mode when an arrival is set). UtcBias is the one of the departure's date.
VoyageInputs ShipVoyageInputs(const FerryShip& ship, TDateTime departureLocal, bool forward,
                              std::optional<double> speed = std::nullopt,
                              std::optional<TDateTime> arrivalLocal = std::nullopt);
// The route sheet's voyage from the route weather the map computed (other editions, UTC),
// against the limits "Limitsea" and "Limitff".
Voyage CurrentRouteSheetVoyage();
// The route sheet's voyage had the planned route left at `departure` (UTC): the route weather
// computed afresh for that departure, as the map's departure control would, without changing
// the map's route or its time. The departure planner of the other editions calls it per row.
Voyage RouteSheetVoyageAt(TDateTime departure);

// The page around a sheet: notices from the data directory, the settings, the sketch of the
// route (written beside the program), the ports of the direction travelled.
SheetPage CurrentSheetPage(const QString& ship, const QString& fromPort, const QString& toPort, bool forward);

// The message of a voyage that cannot be drawn or was changed (STR22, STR23, STR24, STR25 of
// the ferry form's table), empty when there is none. `cut` also reports rows left out.
QStringList VoyageMessages(const Voyage& v);
