/*
 * Defines the two tables of the route database: a ship table with nine fixed fields plus twelve
 * timetable slots per weekday, and a waypoint table with one record per route. It also converts
 * route records to and from cursor fields. TDModulef opens the SQLite file on a connection name of
 * its own and creates the two long-lived cursors TblShip and TblStrecke. It also answers the map's
 * route store calls. Those calls each open a short-lived cursor on the same connection and then
 * refresh the long-lived one. The global g_module points to the most recently constructed module,
 * and both the route store and the free LoadRoute reach the data through it.
 */
#include "ferries/route_db.h"

#include <QFileInfo>
#include <algorithm>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "chart/route_state.h"
#include "platform/platform.h"

namespace {

// Set by every constructor and cleared only by the destructor of the module it still points to.
TDModulef* g_module = nullptr;
// Numbers the connection names "RouteDB-1", "RouteDB-2", and so on, so that two modules never
// share a QSqlDatabase connection.
int g_connections = 0;

// The map's routes in the route table of the program's data module.
class TRouteTableStore : public TRouteStore {
 public:
  // nullopt while no module exists; the other members answer false in that case.
  std::optional<QStringList> RouteNames() override {
    if (!g_module) return std::nullopt;
    return g_module->RouteNames();
  }
  bool SaveRoute(const StoredRoute& route, bool replace) override {
    return g_module && g_module->SaveRoute(route, replace);
  }
  bool DeleteRoute(const QString& name) override { return g_module && g_module->DeleteRoute(name); }
  bool LoadRoute() override { return g_module && g_module->LoadRoute(); }
};
// The one store instance; only modules built with TAccess::CreateMissing install it.
TRouteTableStore g_routeStore;

// Day prefixes of the timetable fields in the order they are stored.
const char* const kStoredDays[7] = {"Mon", "Die", "Mit", "Don", "Fre", "Sam", "Son"};

// Each timetable field is text of up to five characters, named by day prefix and slot, as in
// "Mon1" .. "Mon12" and "Son12".
TTableDef MakeFerries() {
  TTableDef t{QStringLiteral("Ferries"), {}};
  t.fields = {{"Name", TFieldType::Text, 22},     {"Call_sgn", TFieldType::Text, 6},
              {"FaxNr", TFieldType::Text, 15},    {"RouteName", TFieldType::Text, 15},
              {"Speed", TFieldType::Integer, 0},  {"Waves_h", TFieldType::Real, 0},
              {"Waves_dir", TFieldType::Real, 0}, {"Wind_ff", TFieldType::Real, 0},
              {"Wind_dir", TFieldType::Real, 0}};
  // This loop fixes only the column order; lookups go by name, so TimetableField may list the days
  // in another order.
  for (const char* day : kStoredDays)
    for (int k = 1; k <= 12; ++k) t.fields.push_back({QString::fromLatin1(day) + QString::number(k), TFieldType::Text, 5});
  return t;
}

// Each point stores Lon_i before Lat_i, and the count "Anzahl" comes last, after the
// kRouteTablePoints pairs.
TTableDef MakeWegpkte() {
  TTableDef t{QStringLiteral("Wegpkte"), {}};
  t.fields = {{"RouteName", TFieldType::Text, 15}, {"From", TFieldType::Text, 15}, {"To", TFieldType::Text, 15}};
  for (int i = 1; i <= kRouteTablePoints; ++i) {
    t.fields.push_back({"Lon_" + QString::number(i), TFieldType::Real, 0});
    t.fields.push_back({"Lat_" + QString::number(i), TFieldType::Real, 0});
  }
  t.fields.push_back({"Anzahl", TFieldType::Integer, 0});
  return t;
}

}  // namespace

// Built once on the first call and shared by every cursor made from it.
const TTableDef& FerriesTableDef() {
  static const TTableDef def = MakeFerries();
  return def;
}

const TTableDef& WegpkteTableDef() {
  static const TTableDef def = MakeWegpkte();
  return def;
}

// Weekday 1 is Sunday here: (1, 3) gives "Son3" and (2, 12) gives "Mon12". A day or slot out of
// range gives an empty name.
QString TimetableField(int weekday, int slot) {
  static const char* const kByWeekday[7] = {"Son", "Mon", "Die", "Mit", "Don", "Fre", "Sam"};
  if (weekday < 1 || weekday > 7 || slot < 1 || slot > 12) return {};
  return QString::fromLatin1(kByWeekday[weekday - 1]) + QString::number(slot);
}

int TRouteRecord::PointCount() const {
  // A waypoint on the prime meridian or the equator is stored as 0: the count written with the
  // route is the one to trust; the points that are not 0 only where no usable count was written.
  if (Anzahl >= 2 && Anzahl <= kRouteTablePoints) return Anzahl;
  // Fallback for a count below 2 or above the table's size: the index after the last point with
  // both coordinates non-zero. With points 1..3 and 5 set and point 4 zero, the result is 5.
  int count = 0;
  for (int i = 0; i < kRouteTablePoints; ++i)
    if (Lat[i] != 0 && Lon[i] != 0) count = i + 1;
  return count;
}

TRouteRecord ReadRouteRecord(const TDbTable& table) {
  TRouteRecord r;
  r.RouteName = table.AsText(QStringLiteral("RouteName"));
  r.From = table.AsText(QStringLiteral("From"));
  r.To = table.AsText(QStringLiteral("To"));
  r.Anzahl = table.AsInteger(QStringLiteral("Anzahl"));
  for (int i = 0; i < kRouteTablePoints; ++i) {
    r.Lat[i] = table.AsReal("Lat_" + QString::number(i + 1));
    r.Lon[i] = table.AsReal("Lon_" + QString::number(i + 1));
  }
  return r;
}

bool WriteRouteRecord(TDbTable& table, const TRouteRecord& route) {
  // The caller must have put the cursor into Edit or Insert (Edit() or Append()), and must Post()
  // afterwards.
  if (table.State() != TDbTable::TState::Edit && table.State() != TDbTable::TState::Insert) return false;
  // Points past the clamped count are written as 0, so a shorter route stored over a longer one
  // keeps no old points.
  const int count = std::clamp(route.Anzahl, 0, kRouteTablePoints);
  bool ok = table.SetText(QStringLiteral("RouteName"), route.RouteName) &&
            table.SetText(QStringLiteral("From"), route.From) && table.SetText(QStringLiteral("To"), route.To) &&
            table.SetInteger(QStringLiteral("Anzahl"), count);
  // Stops at the first setter that fails and returns false.
  for (int i = 0; ok && i < kRouteTablePoints; ++i) {
    ok = table.SetReal("Lon_" + QString::number(i + 1), i < count ? route.Lon[i] : 0.0) &&
         table.SetReal("Lat_" + QString::number(i + 1), i < count ? route.Lat[i] : 0.0);
  }
  return ok;
}

// Uses the program directory with CreateMissing, so this module also becomes the map's route
// store.
TDModulef::TDModulef(QObject* parent) : TDModulef(App().ProgramDir, TAccess::CreateMissing, parent) {}

TDModulef::TDModulef(const QString& programDir, TAccess access, QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("TDModulef"));
  connection_ = QStringLiteral("RouteDB-%1").arg(++g_connections);
  DataModuleCreate(programDir, access);
  g_module = this;
  if (access == TAccess::CreateMissing) {
    SetRouteStore(&g_routeStore);
    routeStore_ = true;
  }
}

// The route store is removed only if this module installed it, it is still installed, and no later
// module is current to serve it.
TDModulef::~TDModulef() {
  if (g_module == this) g_module = nullptr;
  if (routeStore_ && RouteStore() == &g_routeStore && !g_module) SetRouteStore(nullptr);
  // The tables keep no query objects, but they must be gone before the connection is removed.
  delete TblShip;
  delete TblStrecke;
  TblShip = TblStrecke = nullptr;
  {
    // The handle lives in its own block so that it is released before removeDatabase; Qt warns
    // when a connection is removed while a handle to it still exists.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

void TDModulef::DataModuleCreate(const QString& programDir, TAccess access) {
  const QString dir = platform::WithSlash(programDir);
  // Looked up without regard to case; when it is missing, the default name in that directory is
  // used, and opening it for writing creates it.
  file_ = platform::FindFileNoCase(dir, QString::fromLatin1(kRouteDbFileName));
  if (file_.isEmpty()) file_ = dir + QString::fromLatin1(kRouteDbFileName);

  // Created before any open, so TblShip and TblStrecke exist even when the file cannot be opened.
  TblShip = new TDbTable(connection_, FerriesTableDef(), this);
  TblShip->setObjectName(QStringLiteral("TblShip"));
  TblStrecke = new TDbTable(connection_, WegpkteTableDef(), this);
  TblStrecke->setObjectName(QStringLiteral("TblStrecke"));

  const bool readOnly = access == TAccess::ReadOnly;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(file_);
    // Another program using the file may hold it for a moment; wait up to 10 s.
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    // Inspection never creates the file.
    if (readOnly && !QFileInfo::exists(file_)) return;
    QString failure;
    if (!db.open()) {
      failure = db.lastError().text();
    } else {
      // SQLite opens any file; a file that is no database shows itself at the first read.
      QSqlQuery probe(db);
      if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) failure = probe.lastError().text();
    }
    if (!failure.isEmpty()) {
      openError_ = file_ + ": " + failure;
      qWarning("%s", qUtf8Printable(openError_));
      return;
    }
  }
  // Failures are gathered in openError_, one line per table.
  for (TDbTable* table : {TblShip, TblStrecke}) {
    table->SetReadOnly(readOnly);
    const bool ready = readOnly ? table->Exists() : table->CreateOrComplete();
    if (ready && table->Open()) continue;
    if (!ready && readOnly) continue;  // a missing table reads as an empty one
    const QString message = file_ + ": table " + table->TableName() + ": " + table->LastError();
    openError_ += (openError_.isEmpty() ? QString() : QStringLiteral("\n")) + message;
    qWarning("%s", qUtf8Printable(message));
  }
}

bool TDModulef::DatabaseOpen() const { return QSqlDatabase::database(connection_, false).isOpen(); }

// Reads the route named by RouteData::RouteName(). When that name is not found, it reads the first
// record and takes that record's name as the current one. Returns false for a missing or empty
// table.
bool TDModulef::LoadRoute() {
  // A cursor of its own, so that a route being edited in the ferry form keeps its place and
  // its changes.
  TDbTable routes(connection_, WegpkteTableDef());
  routes.SetReadOnly(true);
  if (!routes.Exists() || !routes.Open() || routes.IsEmpty()) return false;
  QString& name = RouteData::RouteName();
  if (!routes.Locate(QStringLiteral("RouteName"), name)) {
    routes.First();
    name = SimplifiedName(routes.AsText(QStringLiteral("RouteName")));
  }
  const TRouteRecord r = ReadRouteRecord(routes);
  RouteData& route = Route();
  route.RouteFrom = SimplifiedName(r.From);
  route.RouteTo = SimplifiedName(r.To);
  route.RouteLat = r.Lat;
  route.RouteLon = r.Lon;
  route.RoutePointCount = r.PointCount();
  routes.Close();
  return true;
}

// An empty list means the table exists and has no records; nullopt means it cannot be opened.
std::optional<QStringList> TDModulef::RouteNames() {
  TDbTable routes(connection_, WegpkteTableDef());
  routes.SetReadOnly(true);
  if (!routes.Exists() || !routes.Open()) return std::nullopt;
  QStringList names;
  for (routes.First(); !routes.Eof(); routes.Next()) names << routes.AsText(QStringLiteral("RouteName"));
  return names;
}

bool TDModulef::SaveRoute(const StoredRoute& route, bool replace) {
  TDbTable routes(connection_, WegpkteTableDef());
  if (!routes.Exists() || !routes.Open()) return false;
  // Only a found record is overwritten. Otherwise a new record is appended, so replace=false can
  // store a second route of the same name.
  const bool found = replace && routes.Locate(QStringLiteral("RouteName"), route.RouteName);
  if (!(found ? routes.Edit() : routes.Append())) return false;
  TRouteRecord r;
  r.RouteName = route.RouteName;
  r.From = route.From;
  r.To = route.To;
  r.Anzahl = std::clamp(route.Count, 0, kRouteTablePoints);
  for (int i = 0; i < r.Anzahl; ++i) {
    r.Lat[i] = route.Lat[size_t(i)];
    r.Lon[i] = route.Lon[size_t(i)];
  }
  if (!WriteRouteRecord(routes, r) || !routes.Post()) {
    qWarning("%s: the route %s cannot be stored: %s", qUtf8Printable(file_), qUtf8Printable(route.RouteName),
             qUtf8Printable(routes.LastError()));
    // Discards the half-written record so that the cursor leaves no pending insert or edit.
    routes.Cancel();
    return false;
  }
  RefreshRouteCursor();
  return true;
}

bool TDModulef::DeleteRoute(const QString& name) {
  TDbTable routes(connection_, WegpkteTableDef());
  if (!routes.Exists() || !routes.Open()) return false;
  if (!routes.Locate(QStringLiteral("RouteName"), name) || !routes.Delete()) return false;
  RefreshRouteCursor();
  return true;
}

// Skipped during an edit or insert, where a refresh would lose the user's unsaved fields.
void TDModulef::RefreshRouteCursor() {
  // The ferry form's cursor shows the change unless it is in the middle of an edit of its own.
  if (TblStrecke && TblStrecke->Active() && TblStrecke->State() == TDbTable::TState::Browse) TblStrecke->Refresh();
}

// Adds a record only to an existing, empty ship table. The name and call sign are taken from the
// login name (its first three characters for the call sign) and the route from the settings; the
// other values are fixed defaults.
bool TDModulef::AddDefaultShip() {
  TDbTable ships(connection_, FerriesTableDef());
  if (!ships.Exists() || !ships.Open() || !ships.IsEmpty()) return false;
  const Settings& s = Config();
  const bool ok = ships.Append() && ships.SetText(QStringLiteral("Name"), s.LoginName) &&
                  ships.SetText(QStringLiteral("Call_sgn"), s.LoginName.left(3)) &&
                  ships.SetText(QStringLiteral("FaxNr"), QStringLiteral("12345")) &&
                  ships.SetText(QStringLiteral("RouteName"), s.Strecke) &&
                  ships.SetInteger(QStringLiteral("Speed"), 15) && ships.SetReal(QStringLiteral("Waves_h"), 4.0) &&
                  ships.SetReal(QStringLiteral("Waves_dir"), 270.0) && ships.SetReal(QStringLiteral("Wind_ff"), 7.0) &&
                  ships.SetReal(QStringLiteral("Wind_dir"), 270.0) && ships.Post();
  if (!ok) {
    qWarning("%s: the default ship cannot be stored: %s", qUtf8Printable(file_), qUtf8Printable(ships.LastError()));
    return false;
  }
  ships.Close();
  // Lets the form's cursor see the new record unless it is being edited.
  if (TblShip->Active() && TblShip->State() == TDbTable::TState::Browse) TblShip->Refresh();
  return true;
}

// nullptr while no module exists.
TDModulef* DModulef() { return g_module; }

bool LoadRoute() { return g_module && g_module->LoadRoute(); }
