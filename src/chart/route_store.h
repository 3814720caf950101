#pragma once
// Where routes are kept between runs. The map saves, lists, deletes and loads routes through
// this interface; the route table of the ship and route database puts itself behind it when the
// program opens the database, so that the map needs to know nothing of databases.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "chart/route_state.h"

// Names are stored with at most this many characters.
constexpr int kStoredRouteNameLength = 15;

// A route as stored: names and up to 12 points.
struct StoredRoute {
  QString RouteName, From, To;
  int Count = 0;
  std::array<double, kMaxRoutePoints> Lat{}, Lon{};
};

class TRouteStore {
 public:
  virtual ~TRouteStore() = default;
  // The names of the stored routes in stored order; nullopt when the table cannot be opened.
  virtual std::optional<QStringList> RouteNames() = 0;
  // Writes the route: over the stored route of that name (letter case ignored) when `replace`
  // is set, else as a new row. False when it could not be stored.
  virtual bool SaveRoute(const StoredRoute& route, bool replace) = 0;
  // Deletes the route of that name (letter case ignored). False when there is none or it
  // cannot be deleted.
  virtual bool DeleteRoute(const QString& name) = 0;
  // Reads the route named by the setting "Strecke" into the route in memory (the first one
  // when none has that name). False when the table cannot be read or is empty.
  virtual bool LoadRoute() = 0;
};

// The store in force, or nullptr when no database is open.
TRouteStore* RouteStore();
// Installs `store` (not owned); nullptr removes it.
void SetRouteStore(TRouteStore* store);

// Whether `names` holds `name`, letter case ignored.
bool RouteNameTaken(const QStringList& names, const QString& name);

// The name proposed after "No" to replacing the route `name`: it with "1" appended, within the
// stored length (so a name of full length loses its last character to the "1").
QString OtherRouteName(const QString& name);
// "Sichern": names the route, asks for its start, end and name (STR33 .. STR36), asks whether
// to replace a route of that name (STR32: Yes replaces, No asks for another name proposing
// OtherRouteName, and asks again while the name given is taken; Cancel stops) and stores it
// with its points rounded to two decimals. Returns whether it was stored.
bool SaveRouteAsked();
