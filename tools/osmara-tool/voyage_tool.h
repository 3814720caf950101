#pragma once
// What `voyage` and `departures` share: the program directory, the route, the forecast and the
// stations along the route, and in Delmar the ship that sails the route, as the ferry form has
// them.
#include <QString>
#include <optional>

#include "ferries/voyage_context.h"

class ToolArgs;

struct ToolVoyage {
  bool delmar = false;
  FerryShip ship;              // Delmar: the first ship of the route (else the first ship)
  QString fromPort, toPort;    // in the direction travelled
  bool forward = true;
  std::optional<double> speed;
};

// Takes --program-dir, --exe-name, --route, --speed and --reverse, loads everything and fills
// `out`. 0, or the exit code after the message.
int LoadToolVoyage(ToolArgs& args, ToolVoyage& out);
// A time "YYYY-MM-DD HH:MM" as a day count (on the clock of the sheet: local in Delmar, UTC in
// the other editions).
std::optional<TDateTime> ParseToolTime(const QString& text);
// The voyage from `departure`: Delmar's voyage of the ship, or the route sheet of the other
// editions with the route weather computed for that departure.
Voyage ToolVoyageFrom(const ToolVoyage& tv, TDateTime departure, std::optional<TDateTime> arrival);
