#pragma once
// The ship and route tables: the database "RouteDB" in the program directory with the tables
// "Ferries" (one record per ship) and "Wegpkte" (one record per route), the data module that
// opens them at start, and the reading of the current route into memory.
#include <QObject>
#include <QString>
#include <array>

#include "chart/route_store.h"
#include "ferries/db_table.h"

constexpr int kRouteTablePoints = 12;

// File of the database in the program directory (found without regard to letter case).
inline constexpr const char* kRouteDbFileName = "RouteDB.sqlite";

const TTableDef& FerriesTableDef();
const TTableDef& WegpkteTableDef();

// Timetable field of a ship: weekday 1 = Sunday ("Son") .. 7 = Saturday ("Sam"), slot 1..12
// (1..6 in the route's stored direction, 7..12 in the opposite one). E.g. (2, 3) -> "Mon3".
QString TimetableField(int weekday, int slot);

// One record of "Wegpkte".
struct TRouteRecord {
  QString RouteName, From, To;
  int Anzahl = 0;
  std::array<double, kRouteTablePoints> Lat{}, Lon{};
  // The points in use: "Anzahl" when it is 2..12; otherwise the highest point number whose
  // latitude and longitude both differ from 0 (0 when there is none). Unused points hold 0, 0.
  int PointCount() const;
};

// The current record of a route table.
TRouteRecord ReadRouteRecord(const TDbTable& table);
// Writes a route into the record being edited or appended: names, "Anzahl" and all twelve
// points, those beyond "Anzahl" as 0, 0 (so a shorter route replacing a longer one leaves
// nothing behind). False when the table is not being edited.
bool WriteRouteRecord(TDbTable& table, const TRouteRecord& route);

class TDModulef : public QObject {
  Q_OBJECT
 public:
  enum class TAccess {
    CreateMissing,  // the program: the database and missing tables are created
    ReadOnly,       // inspection: nothing is created or written
  };

  // The program's data module: the database in App().ProgramDir, tables created when missing.
  explicit TDModulef(QObject* parent = nullptr);
  TDModulef(const QString& programDir, TAccess access, QObject* parent = nullptr);
  ~TDModulef() override;

  // Full path of the database file.
  QString DatabaseFile() const { return file_; }
  QString ConnectionName() const { return connection_; }
  bool DatabaseOpen() const;
  // What went wrong while opening, empty when nothing did.
  QString OpenError() const { return openError_; }

  // Reads the route named by the setting "Strecke" (the first route when there is none of
  // that name; its name then becomes "Strecke") into the route in memory. False when the
  // route table cannot be read or holds no route (the route in memory stays as it was).
  bool LoadRoute();

  // The route operations of the map, each on a cursor of its own and in its own transaction:
  // the names in stored order (nullopt when the table cannot be read); a route written over the
  // row of its name (`replace`) or appended; the row of a name deleted (letter case ignored).
  std::optional<QStringList> RouteNames();
  bool SaveRoute(const StoredRoute& route, bool replace);
  bool DeleteRoute(const QString& name);

  // When "Ferries" holds no ship, appends the default ship for the user (from "LoginName"
  // and "Strecke"). True when it was added.
  bool AddDefaultShip();

  TDbTable* TblShip = nullptr;     // "Ferries"
  TDbTable* TblStrecke = nullptr;  // "Wegpkte"

 private:
  void DataModuleCreate(const QString& programDir, TAccess access);
  void RefreshRouteCursor();

  QString connection_;
  QString file_;
  bool routeStore_ = false;  // this module serves the map's routes
  QString openError_;
};

// The data module created last, while it lives (the program's own), or nullptr.
TDModulef* DModulef();

// LoadRoute of the program's data module; false when there is none.
bool LoadRoute();
