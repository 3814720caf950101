/*
 * Tests the route database module: opening or creating its SQLite file in the program directory,
 * adding the default ship, loading a named route into the shared route state, and the table
 * cursor's editing, moving, bookmarks and handling of refused writes. Each test starts from reset
 * application, configuration and route state and works in its own temporary directory. Where the
 * stored result matters, it is checked twice: once through the module's tables and once through
 * RawDb, a separate connection that reads what really reached the file. AppendRoute fills one
 * Wegpkte row from a PointSet, so each route case needs only one line to set up.
 */
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "base/app_state.h"
#include "base/settings.h"
#include "chart/route_state.h"
#include "ferries/route_db.h"
#include "support/test_env.h"

namespace {

// A second, independent connection to the database file: what is really stored.
class RawDb {
 public:
  // Each instance takes its own connection name from the static counter, so several RawDb objects
  // and the module's connection can exist at once. A failed open is reported as a test failure,
  // but the object is still built.
  explicit RawDb(const QString& file) : name_("raw-" + QString::number(++count_)) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
    db.setDatabaseName(file);
    EXPECT_TRUE(db.open()) << db.lastError().text();
  }
  ~RawDb() {
    {
      // The handle lives only in this inner block, so no copy of it is alive when removeDatabase
      // runs below.
      QSqlDatabase db = QSqlDatabase::database(name_, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(name_);
  }
  void Exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name_));
    EXPECT_TRUE(q.exec(sql)) << sql << ": " << q.lastError().text();
  }
  // Every row as its values joined by '|', in stored order.
  QStringList Rows(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name_));
    EXPECT_TRUE(q.exec(sql)) << sql << ": " << q.lastError().text();
    QStringList rows;
    while (q.next()) {
      QStringList values;
      // The column count comes from the current record. NULL values read back as empty strings, so
      // NULL and '' look the same in these rows.
      for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
      rows << values.join('|');
    }
    return rows;
  }

 private:
  // Shared by all instances to keep connection names unique. Being inline static, it needs no
  // separate definition.
  static inline int count_ = 0;
  QString name_;
};

// anzahl is the stored count and may differ from latLon.size() on purpose, to test how LoadRoute
// treats a wrong count.
struct PointSet {
  int anzahl;
  std::vector<std::pair<double, double>> latLon;  // points 1..n
};

// Only the first latLon.size() point fields are set; the rest stay unset. An ASSERT inside this
// void helper returns only from the helper, so the calling test goes on after a failure.
void AppendRoute(TDbTable& t, const QString& name, const QString& from, const QString& to, const PointSet& p) {
  ASSERT_TRUE(t.Append()) << t.LastError();
  t.SetText("RouteName", name);
  t.SetText("From", from);
  t.SetText("To", to);
  t.SetInteger("Anzahl", p.anzahl);
  for (size_t i = 0; i < p.latLon.size(); ++i) {
    t.SetReal("Lat_" + QString::number(i + 1), p.latLon[i].first);
    t.SetReal("Lon_" + QString::number(i + 1), p.latLon[i].second);
  }
  ASSERT_TRUE(t.Post()) << t.LastError();
}

class RouteDbTest : public ::testing::Test {
 protected:
  // The module and LoadRoute read and write the shared app, config and route objects, so they are
  // reset here to keep one test from leaking into the next.
  void SetUp() override {
    ResetAppState();
    ResetConfig();
    ResetRoute();
  }
  TempDir dir;
};

TEST_F(RouteDbTest, FreshProgramDirectoryCreatesBothTablesAndTheDefaultShip) {
  // The login name is longer than the 22-character ship Name field, which shows the cut below. The
  // route setting must survive a LoadRoute that finds no route.
  Config().LoginName = "Nordlicht Reederei Kiel GmbH";
  Config().Strecke = "Kiel-Oslo";
  // The default constructor takes its directory from App().ProgramDir.
  App().ProgramDir = dir.path();
  {
    TDModulef module;
    EXPECT_TRUE(module.OpenError().isEmpty()) << module.OpenError();
    EXPECT_EQ(module.DatabaseFile(), dir.file("RouteDB.sqlite"));
    EXPECT_TRUE(QFileInfo::exists(module.DatabaseFile()));
    ASSERT_TRUE(module.TblShip->Active());
    ASSERT_TRUE(module.TblStrecke->Active());
    EXPECT_EQ(module.TblShip->RecordCount(), 0);
    EXPECT_TRUE(module.TblStrecke->Bof() && module.TblStrecke->Eof());
    // While the module exists, DModulef() returns it; once the block ends, it returns nullptr
    // again.
    EXPECT_EQ(DModulef(), &module);
    EXPECT_FALSE(module.LoadRoute());  // no route yet: nothing happens
    EXPECT_EQ(Config().Strecke, "Kiel-Oslo");

    // Name is the login name cut to 22 characters, Call_sgn is its first three characters, and
    // RouteName is the current Strecke; the other values are fixed. A second call returns false
    // because the table is no longer empty.
    ASSERT_TRUE(module.AddDefaultShip());
    EXPECT_FALSE(module.AddDefaultShip());  // only into an empty table
    TDbTable& ship = *module.TblShip;
    ASSERT_EQ(ship.RecordCount(), 1);
    EXPECT_EQ(ship.AsText("Name"), "Nordlicht Reederei Kie");  // 22 characters
    EXPECT_EQ(ship.AsText("Call_sgn"), "Nor");
    EXPECT_EQ(ship.AsText("FaxNr"), "12345");
    EXPECT_EQ(ship.AsText("RouteName"), "Kiel-Oslo");
    EXPECT_EQ(ship.AsInteger("Speed"), 15);
    EXPECT_DOUBLE_EQ(ship.AsReal("Waves_h"), 4.0);
    EXPECT_DOUBLE_EQ(ship.AsReal("Waves_dir"), 270.0);
    EXPECT_DOUBLE_EQ(ship.AsReal("Wind_ff"), 7.0);
    EXPECT_DOUBLE_EQ(ship.AsReal("Wind_dir"), 270.0);
    EXPECT_EQ(ship.AsText("Mon1"), "");
  }
  EXPECT_EQ(DModulef(), nullptr);

  // The stored tables carry the fields in order with their types and sizes.
  RawDb raw(dir.file("RouteDB.sqlite"));
  const QStringList ferries = raw.Rows("SELECT name, type FROM pragma_table_info('Ferries')");
  // 9 ship fields, then 7 days of 12 timetable fields each.
  ASSERT_EQ(ferries.size(), 9 + 84);
  EXPECT_EQ(ferries.mid(0, 9), (QStringList{"Name|VARCHAR(22)", "Call_sgn|VARCHAR(6)", "FaxNr|VARCHAR(15)",
                                            "RouteName|VARCHAR(15)", "Speed|INTEGER", "Waves_h|REAL",
                                            "Waves_dir|REAL", "Wind_ff|REAL", "Wind_dir|REAL"}));
  EXPECT_EQ(ferries[9], "Mon1|VARCHAR(5)");
  EXPECT_EQ(ferries[20], "Mon12|VARCHAR(5)");
  // The timetable columns run day by day, 12 per day: Mon1..Mon12 at 9..20, Die1 at 21, and Son12
  // last.
  EXPECT_EQ(ferries[21], "Die1|VARCHAR(5)");
  EXPECT_EQ(ferries.last(), "Son12|VARCHAR(5)");
  const QStringList wegpkte = raw.Rows("SELECT name, type FROM pragma_table_info('Wegpkte')");
  // 3 name fields, then 12 point pairs with Lon before Lat, then Anzahl. Lat_k is therefore at
  // index 2k+2, so Lat_12 is at 26.
  ASSERT_EQ(wegpkte.size(), 3 + 24 + 1);
  EXPECT_EQ(wegpkte.mid(0, 5),
            (QStringList{"RouteName|VARCHAR(15)", "From|VARCHAR(15)", "To|VARCHAR(15)", "Lon_1|REAL", "Lat_1|REAL"}));
  EXPECT_EQ(wegpkte[26], "Lat_12|REAL");
  EXPECT_EQ(wegpkte.last(), "Anzahl|INTEGER");
  // TimetableField(1, 1) is Son1 and TimetableField(4, 12) is Mit12. Day 8 is out of range and
  // gives an empty name.
  EXPECT_EQ(TimetableField(1, 1), "Son1");
  EXPECT_EQ(TimetableField(4, 12), "Mit12");
  EXPECT_EQ(TimetableField(8, 1), "");
}

TEST_F(RouteDbTest, AFileThatIsNoDatabaseIsReportedAndLeftAlone) {
  // The file has the database's name but holds plain text. The module must report it, naming the
  // file, and must not overwrite it.
  const QByteArray text = "Kiel-Oslo;Kiel;Oslo;10.15;54.33 -- not a database, but somebody's file";
  dir.write("RouteDB.sqlite", text);
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  EXPECT_TRUE(module.OpenError().contains("RouteDB.sqlite")) << module.OpenError();
  EXPECT_FALSE(module.TblShip->Active());
  EXPECT_FALSE(module.TblStrecke->Open());
  EXPECT_FALSE(module.LoadRoute());
  EXPECT_FALSE(module.AddDefaultShip());
  // Reading the file back proves it is byte for byte unchanged.
  QFile f(dir.file("RouteDB.sqlite"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), text);
}

TEST_F(RouteDbTest, LoadRouteTrustsTheStoredCountElseCountsThePointsInUse) {
  // Each case stores one route and the count that LoadRoute must set. For "Anzahl 13, longitude 0"
  // the count is outside 2..12, so the highest point with both coordinates nonzero decides: point
  // 3 has longitude 0 and point 2 qualifies, giving 2. For "Anzahl 1, gap" a 0,0 point below the
  // highest used point does not stop the count, giving 3.
  struct Case {
    const char* what;
    PointSet points;
    int expected;
  } cases[] = {
      // "Anzahl" 2..12 is the count, also where points lie on the equator or the prime meridian.
      {"point 3 on the equator", {3, {{54.5, 10.2}, {55.0, 11.0}, {0, 11.5}}}, 3},
      {"point 2 on the prime meridian", {2, {{54.5, 10.2}, {55.0, 0}}}, 2},
      {"points 4 and 5 at 0,0", {5, {{54.5, 10.2}, {55.0, 11.0}, {56.1, 11.5}, {0, 0}, {0, 0}}}, 5},
      {"points beyond Anzahl", {2, {{54.5, 10.2}, {55.0, 11.0}, {56.1, 11.5}, {57.0, 10.8}}}, 2},
      {"all twelve", {12, std::vector<std::pair<double, double>>(12, {53.25, -4.75})}, 12},
      // Without a usable count: the highest point whose latitude and longitude both differ from 0.
      {"Anzahl 0", {0, {{54.5, 10.2}, {55.0, 11.0}, {56.1, 11.5}}}, 3},
      {"Anzahl 1, gap in the middle", {1, {{54.5, 10.2}, {0, 0}, {56.1, 11.5}}}, 3},
      {"Anzahl 13, longitude 0", {13, {{54.5, 10.2}, {55.0, 11.0}, {56.1, 0}}}, 2},
      {"Anzahl -1, no point in use", {-1, {}}, 0},
  };
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString name = QString("Route-%1").arg(++number);
    AppendRoute(*module.TblStrecke, name, "Kiel", "Oslo", c.points);
    // The lookup ignores letter case, so the upper-case setting still finds the row and is left as
    // it is.
    Config().Strecke = name.toUpper();
    // Sentinel values prove that LoadRoute rewrote the count and every point slot.
    Route().RoutePointCount = -1;
    Route().RouteLat.fill(99);
    ASSERT_TRUE(module.LoadRoute());
    EXPECT_EQ(Route().RoutePointCount, c.expected);
    EXPECT_EQ(Config().Strecke, name.toUpper());  // found, the name is kept
    // All kMaxRoutePoints slots are compared, and slots past the given points must come back as
    // 0,0.
    for (size_t i = 0; i < kMaxRoutePoints; ++i) {
      const auto p = i < c.points.latLon.size() ? c.points.latLon[i] : std::pair<double, double>{0, 0};
      EXPECT_DOUBLE_EQ(Route().RouteLat[i], p.first) << i;
      EXPECT_DOUBLE_EQ(Route().RouteLon[i], p.second) << i;
    }
  }
}

TEST_F(RouteDbTest, LoadRouteFindsTheNameIgnoringCaseElseTakesTheFirst) {
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  AppendRoute(*module.TblStrecke, "Rost-Gedser", "Rostock", "Gedser", {2, {{54.2, 12.1}, {54.6, 11.9}}});
  AppendRoute(*module.TblStrecke, "Kiel-Oslo", "Kiel", "Oslo", {3, {{54.4, 10.2}, {57.5, 10.6}, {59.9, 10.7}}});
  // The cursor is placed on the first row so the checks below can show that LoadRoute did not move
  // it.
  ASSERT_TRUE(module.TblStrecke->First());

  // The form's cursor keeps its place and its unposted change while the route is loaded.
  ASSERT_TRUE(module.TblStrecke->Edit());
  module.TblStrecke->SetText("To", "Warnemünde");

  Config().Strecke = "KIEL-OSLO";
  ASSERT_TRUE(LoadRoute());
  EXPECT_EQ(Route().RoutePointCount, 3);
  EXPECT_EQ(Route().RouteFrom, "Kiel");
  EXPECT_EQ(Route().RouteTo, "Oslo");
  EXPECT_DOUBLE_EQ(Route().RouteLat[2], 59.9);
  EXPECT_EQ(Config().Strecke, "KIEL-OSLO");
  // The form cursor is still in Edit on record 1 and still holds its unposted value, so loading
  // went around this cursor.
  EXPECT_EQ(module.TblStrecke->State(), TDbTable::TState::Edit);
  EXPECT_EQ(module.TblStrecke->RecNo(), 1);
  EXPECT_EQ(module.TblStrecke->AsText("To"), "Warnemünde");
  // Cancel drops the unposted change so it does not carry into the next step.
  module.TblStrecke->Cancel();

  // No row has this name, so LoadRoute falls back to the first stored row and writes that row's
  // name into the setting.
  Config().Strecke = "Kiel-Bergen";
  ASSERT_TRUE(LoadRoute());
  EXPECT_EQ(Config().Strecke, "Rost-Gedser");
  EXPECT_EQ(Route().RoutePointCount, 2);
  EXPECT_EQ(Route().RouteFrom, "Rostock");
  EXPECT_EQ(Route().RouteTo, "Gedser");
}

TEST_F(RouteDbTest, NamesReadFromTheTableComeOnOneLine) {
  // A row written by another program: its name becomes the setting "Strecke", one line of the
  // settings file (the table keeps 15 characters of it).
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  // Cut to 15 characters, the stored name is "Nord\r\n[Server]\n". The CR/LF pair becomes one
  // space, and the trailing line feed is dropped, like the tab in front of "Oslo", giving one-line
  // values.
  AppendRoute(*module.TblStrecke, "Nord\r\n[Server]\nX=1", "Kiel\nHafen", "\tOslo", {2, {{54.4, 10.2}, {59.9, 10.7}}});
  Config().Strecke = "Elsewhere";
  ASSERT_TRUE(LoadRoute());
  EXPECT_EQ(Config().Strecke, "Nord [Server]");
  EXPECT_EQ(Route().RouteFrom, "Kiel Hafen");
  EXPECT_EQ(Route().RouteTo, "Oslo");
}

TEST_F(RouteDbTest, ExistingTablesWithOtherLetterCaseAreUsed) {
  {
    // The file, the tables and the columns are created by hand with other letter cases, before the
    // module opens the directory.
    RawDb raw(dir.file("routedb.SQLITE"));
    // FROM and to are quoted because they are SQL keywords.
    QStringList cols{"routename VARCHAR(15)", "\"FROM\" VARCHAR(15)", "\"to\" VARCHAR(15)"};
    for (int i = 1; i <= 12; ++i) cols << QString("LON_%1 REAL").arg(i) << QString("lat_%1 REAL").arg(i);
    cols << "ANZAHL INTEGER";
    raw.Exec("CREATE TABLE wegpkte (" + cols.join(", ") + ")");
    raw.Exec("INSERT INTO wegpkte (routename, \"FROM\", \"to\", LON_1, lat_1, LON_2, lat_2, ANZAHL) "
             "VALUES ('Kiel-Oslo', 'Kiel', 'Oslo', 10.2, 54.4, 10.7, 59.9, 2)");
    // An older ship table without the weekend timetable.
    raw.Exec("CREATE TABLE FERRIES (NAME VARCHAR(22), call_sgn VARCHAR(6), faxnr VARCHAR(15), routename "
             "VARCHAR(15), SPEED INTEGER, waves_h REAL, waves_dir REAL, wind_ff REAL, wind_dir REAL)");
    // Only three fields are filled; the rest stay NULL.
    raw.Exec("INSERT INTO FERRIES (NAME, SPEED, WAVES_H) VALUES ('Color Fantasy', 22, 5.5)");
  }
  Config().Strecke = "kiel-oslo";
  // The module finds the existing file despite the different case of its name and creates no
  // second file.
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  ASSERT_TRUE(module.OpenError().isEmpty()) << module.OpenError();
  EXPECT_EQ(module.DatabaseFile(), dir.file("routedb.SQLITE"));
  EXPECT_FALSE(QFileInfo::exists(dir.file("RouteDB.sqlite")));

  ASSERT_TRUE(module.LoadRoute());
  EXPECT_EQ(Route().RoutePointCount, 2);
  EXPECT_EQ(Route().RouteFrom, "Kiel");
  EXPECT_DOUBLE_EQ(Route().RouteLon[1], 10.7);

  TDbTable& ships = *module.TblShip;
  ASSERT_EQ(ships.RecordCount(), 1);
  EXPECT_EQ(ships.AsText("name"), "Color Fantasy");
  EXPECT_EQ(ships.AsInteger("SPEED"), 22);
  EXPECT_DOUBLE_EQ(ships.AsReal("Waves_H"), 5.5);
  ASSERT_TRUE(ships.Edit());
  // son1 is one of the timetable fields that the module added to the older table when it opened
  // it.
  ASSERT_TRUE(ships.SetText("son1", "08:30"));
  ASSERT_TRUE(ships.SetText("ROUTENAME", "Kiel-Oslo"));
  ASSERT_TRUE(ships.Post()) << ships.LastError();

  // Field names and the searched value are both matched regardless of case.
  ASSERT_TRUE(module.TblStrecke->Locate("ROUTENAME", "KIEL-oslo"));
  ASSERT_TRUE(module.TblStrecke->Edit());
  ASSERT_TRUE(module.TblStrecke->SetReal("lon_3", 11.5));
  ASSERT_TRUE(module.TblStrecke->SetReal("LAT_3", 60.1));
  ASSERT_TRUE(module.TblStrecke->Post()) << module.TblStrecke->LastError();

  RawDb raw(module.DatabaseFile());
  EXPECT_EQ(raw.Rows("SELECT NAME, routename, Son1 FROM ferries"), QStringList{"Color Fantasy|Kiel-Oslo|08:30"});
  // ANZAHL stays 2 even though a third point was written, because the count is only what was
  // stored.
  EXPECT_EQ(raw.Rows("SELECT LON_3, lat_3, ANZAHL FROM wegpkte"), QStringList{"11.5|60.1|2"});
  // The table keeps its own spelling; the missing timetable fields were added.
  EXPECT_EQ(raw.Rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
            (QStringList{"FERRIES", "wegpkte"}));
  // 9 older fields plus the 84 added timetable fields.
  EXPECT_EQ(raw.Rows("SELECT count(*) FROM pragma_table_info('FERRIES')"), QStringList{"93"});
}

TEST_F(RouteDbTest, AFailedWriteLeavesTheTableAsItWas) {
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  TDbTable& t = *module.TblStrecke;
  AppendRoute(t, "Kiel-Oslo", "Kiel", "Oslo", {2, {{54.4, 10.2}, {59.9, 10.7}}});
  AppendRoute(t, "Keep", "Rostock", "Gedser", {2, {{54.2, 12.1}, {54.6, 11.9}}});
  RawDb raw(module.DatabaseFile());
  // Triggers make SQLite refuse one insert, one update and one delete. The update trigger runs
  // after the row has changed, so the whole statement must be undone.
  raw.Exec("CREATE TRIGGER no_insert BEFORE INSERT ON Wegpkte WHEN NEW.RouteName = 'Broken' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  raw.Exec("CREATE TRIGGER no_update AFTER UPDATE ON Wegpkte WHEN NEW.\"From\" = 'Broken' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  raw.Exec("CREATE TRIGGER no_delete BEFORE DELETE ON Wegpkte WHEN OLD.RouteName = 'Keep' "
           "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // rowid is included so that any rewrite or reordering of rows would show in the comparison.
  const QString all = "SELECT rowid, * FROM Wegpkte ORDER BY rowid";
  const QStringList before = raw.Rows(all);
  ASSERT_EQ(before.size(), 2);

  // Append refused: nothing stored, the typed record stays for correction or cancelling.
  ASSERT_TRUE(t.First());
  ASSERT_TRUE(t.Append());
  t.SetText("RouteName", "Broken");
  t.SetReal("Lat_1", 50);
  EXPECT_FALSE(t.Post());
  EXPECT_TRUE(t.LastError().contains("refused")) << t.LastError();
  EXPECT_EQ(t.State(), TDbTable::TState::Insert);
  EXPECT_EQ(t.AsText("RouteName"), "Broken");
  EXPECT_FALSE(t.Next());  // a move posts first, and that fails again
  EXPECT_EQ(raw.Rows(all), before);
  t.Cancel();
  // Cancelling the refused insert returns the cursor to the record it was on before Append, the
  // first.
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_EQ(t.RecordCount(), 2);

  // Edit refused after the row was already changed by the statement: all of it undone.
  ASSERT_TRUE(t.Edit());
  t.SetText("From", "Broken");
  t.SetText("To", "Elsewhere");
  EXPECT_FALSE(t.Post());
  EXPECT_EQ(raw.Rows(all), before);
  t.Cancel();
  // After Cancel the cursor shows the stored values again.
  EXPECT_EQ(t.AsText("From"), "Kiel");
  EXPECT_EQ(t.AsText("To"), "Oslo");

  // Delete refused: the record stays and so does the cursor.
  ASSERT_TRUE(t.Last());
  EXPECT_FALSE(t.Delete());
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.AsText("RouteName"), "Keep");
  EXPECT_EQ(raw.Rows(all), before);

  // No transaction was left open: the next write is stored and visible to others at once.
  AppendRoute(t, "Gedser-Rost", "Gedser", "Rostock", {2, {{54.6, 11.9}, {54.2, 12.1}}});
  EXPECT_EQ(raw.Rows("SELECT RouteName FROM Wegpkte ORDER BY rowid"),
            (QStringList{"Kiel-Oslo", "Keep", "Gedser-Rost"}));
  // After the refused writes, a delete on another row succeeds, and the raw connection sees the
  // result at once.
  ASSERT_TRUE(t.Locate("RouteName", "kiel-oslo"));
  ASSERT_TRUE(t.Delete()) << t.LastError();
  EXPECT_EQ(raw.Rows("SELECT RouteName FROM Wegpkte ORDER BY rowid"), (QStringList{"Keep", "Gedser-Rost"}));
}

TEST_F(RouteDbTest, ValuesAreStoredVerbatim) {
  // Quotes, semicolons, comment markers and non-ASCII letters must all reach the file as plain
  // text.
  const QString tricky[] = {"O'Neil\"; DROP", "x'); DELETE FROM", "--; '\"'", "Årø ÄÖÜ é €"};
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  TDbTable& ships = *module.TblShip;
  for (const QString& name : tricky) {
    ASSERT_TRUE(ships.Append());
    ASSERT_TRUE(ships.SetText("Name", name));
    // left(11) keeps FaxNr within its 15 characters: 4 prefix characters plus 11.
    ASSERT_TRUE(ships.SetText("FaxNr", "';--" + name.left(11)));
    ASSERT_TRUE(ships.Post()) << ships.LastError();
  }
  ASSERT_TRUE(ships.Append());
  ASSERT_TRUE(ships.SetText("Name", "'; DROP TABLE Ferries; SELECT '"));  // cut to 22 characters
  ASSERT_TRUE(ships.Post());

  RawDb raw(module.DatabaseFile());
  QStringList expected;
  for (const QString& name : tricky) expected << name + "|';--" + name.left(11);
  // The first 22 characters end at the second semicolon. FaxNr was never set, so it reads back
  // empty.
  expected << "'; DROP TABLE Ferries;|";
  EXPECT_EQ(raw.Rows("SELECT Name, FaxNr FROM Ferries ORDER BY rowid"), expected);
  for (const QString& name : tricky) {
    // Locate matches case-insensitively, including the accented and umlaut letters of the last
    // name.
    ASSERT_TRUE(ships.Locate("Name", name.toUpper())) << name;
    EXPECT_EQ(ships.AsText("Name"), name);
  }
  EXPECT_FALSE(ships.Locate("RouteName", tricky[0]));
  // The last successful Locate left the cursor on the fourth name, and the failed search keeps it
  // there.
  EXPECT_EQ(ships.AsText("Name"), tricky[3]);  // a failed search leaves the cursor
}

TEST_F(RouteDbTest, CursorMovesInStoredOrderAndKeepsBookmarks) {
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  TDbTable& t = *module.TblShip;
  const QStringList names{"Stena Germanica", "Peter Pan", "Kronprins Harald", "Nils Holgersson"};
  for (const QString& n : names) {
    ASSERT_TRUE(t.Append());
    t.SetText("Name", n);
    // Speed is an INTEGER field, set here through text.
    t.SetText("Speed", "18");
    ASSERT_TRUE(t.Post());
    EXPECT_EQ(t.AsText("Name"), n);  // a posted record stays current, at the end
  }
  EXPECT_FALSE(t.SetText("Name", "Finnlady"));  // not being edited
  QStringList seen;
  // Next past the last record sets Eof and stays on record 4, as RecNo then reports, so RecNo
  // counts from 1.
  for (t.First(); !t.Eof(); t.Next()) seen << t.AsText("Name");
  EXPECT_EQ(seen, names);
  EXPECT_EQ(t.RecNo(), 4);
  seen.clear();
  // Walking backwards and prepending must give the same order.
  for (t.Last(); !t.Bof(); t.Prior()) seen.prepend(t.AsText("Name"));
  EXPECT_EQ(seen, names);

  // Number fields take text that reads as a number; "" empties them.
  ASSERT_TRUE(t.Locate("Name", "peter pan"));
  ASSERT_TRUE(t.Edit());
  EXPECT_FALSE(t.SetText("Speed", "fast"));
  EXPECT_TRUE(t.SetText("Waves_h", "3.5"));
  // Empty text stores NULL in a number field. It reads back below as IsNull, with AsInteger 0.
  EXPECT_TRUE(t.SetText("Speed", ""));
  // The bookmark is taken on the record being edited and used again after closing and reopening.
  const TBookmark mark = t.Bookmark();
  ASSERT_TRUE(t.Next());  // moving stores the change
  EXPECT_EQ(t.State(), TDbTable::TState::Browse);
  EXPECT_EQ(t.AsText("Name"), "Kronprins Harald");

  // Read-only only switches while closed; the bookmark survives closing.
  EXPECT_FALSE(t.SetReadOnly(true));
  t.Close();
  EXPECT_FALSE(t.Active());
  EXPECT_TRUE(t.SetReadOnly(true));
  ASSERT_TRUE(t.Open());
  // A read-only table refuses every change.
  EXPECT_FALSE(t.Edit());
  EXPECT_FALSE(t.Append());
  EXPECT_FALSE(t.Delete());
  ASSERT_TRUE(t.GotoBookmark(mark));
  EXPECT_EQ(t.AsText("Name"), "Peter Pan");
  EXPECT_TRUE(t.IsNull("Speed"));
  EXPECT_EQ(t.AsInteger("Speed"), 0);
  EXPECT_DOUBLE_EQ(t.AsReal("Waves_h"), 3.5);
  t.Close();
  // Read-only is switched back while the table is closed, the only time the switch works.
  t.SetReadOnly(false);
  ASSERT_TRUE(t.Open());

  // Deleting moves to the next record, or the previous one at the end.
  ASSERT_TRUE(t.GotoBookmark(mark));
  // Deleting the second of four records moves the cursor to the next one, the former third.
  ASSERT_TRUE(t.Delete());
  EXPECT_EQ(t.AsText("Name"), "Kronprins Harald");
  // A bookmark to a deleted record no longer resolves.
  EXPECT_FALSE(t.GotoBookmark(mark));
  ASSERT_TRUE(t.Last());
  // Deleting the last record moves back to the previous one, leaving two.
  ASSERT_TRUE(t.Delete());
  EXPECT_EQ(t.AsText("Name"), "Kronprins Harald");
  EXPECT_EQ(t.RecordCount(), 2);

  // A cancelled append returns to where the cursor was; an edit that changed nothing is dropped.
  ASSERT_TRUE(t.First());
  ASSERT_TRUE(t.Append());
  t.SetText("Name", "Finnlady");
  t.Cancel();
  EXPECT_EQ(t.AsText("Name"), "Stena Germanica");
  EXPECT_EQ(t.RecordCount(), 2);
  ASSERT_TRUE(t.Edit());
  // Next after an Edit that changed nothing stores nothing and returns to Browse.
  ASSERT_TRUE(t.Next());
  EXPECT_EQ(t.State(), TDbTable::TState::Browse);

  // Appended records go to the end of the stored order, also after deletions.
  ASSERT_TRUE(t.Append());
  t.SetText("Name", "Finnlady");
  ASSERT_TRUE(t.Post());
  seen.clear();
  for (t.First(); !t.Eof(); t.Next()) seen << t.AsText("Name");
  EXPECT_EQ(seen, (QStringList{"Stena Germanica", "Kronprins Harald", "Finnlady"}));
}

TEST_F(RouteDbTest, WriteRouteRecordClearsPointsOfALongerRoute) {
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  TDbTable& t = *module.TblStrecke;
  // Five points, 54..58 in latitude and 10..14 in longitude.
  TRouteRecord r{"Kiel-Oslo", "Kiel", "Oslo", 5, {}, {}};
  for (int i = 0; i < 5; ++i) {
    r.Lat[i] = 54 + i;
    r.Lon[i] = 10 + i;
  }
  ASSERT_TRUE(t.Append());
  ASSERT_TRUE(WriteRouteRecord(t, r));
  ASSERT_TRUE(t.Post());
  // Writing the shorter record over the five-point row must zero points 4 and 5 rather than keep
  // them.
  r.Anzahl = 3;
  ASSERT_TRUE(t.Edit());
  ASSERT_TRUE(WriteRouteRecord(t, r));
  ASSERT_TRUE(t.Post());
  const TRouteRecord back = ReadRouteRecord(t);
  EXPECT_EQ(back.Anzahl, 3);
  EXPECT_EQ(back.PointCount(), 3);
  // Indexes 3 and 4 are points 4 and 5, now 0. Index 2 keeps 56, which is 54 + 2.
  EXPECT_EQ(back.Lat[3], 0);
  EXPECT_EQ(back.Lon[4], 0);
  EXPECT_EQ(back.Lat[2], 56);
}

}  // namespace

TEST_F(RouteDbTest, TwoCursorsNeverWriteBackStaleValues) {
  TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
  TDbTable& kept = *module.TblStrecke;  // opened at start and left open
  AppendRoute(kept, "Kiel-Oslo", "Kiel", "Oslo", {2, {{54.4, 10.2}, {59.9, 10.7}}});
  RawDb raw(module.DatabaseFile());
  const QString row = "SELECT \"From\", \"To\", Anzahl, Lat_3, Lon_3 FROM Wegpkte";

  // Another cursor (the map saving a route) stores a third point.
  TDbTable other(module.ConnectionName(), WegpkteTableDef());
  ASSERT_TRUE(other.Open());
  ASSERT_TRUE(other.Locate("RouteName", "Kiel-Oslo"));
  ASSERT_TRUE(other.Edit());
  other.SetInteger("Anzahl", 3);
  other.SetReal("Lat_3", 58.1);
  other.SetReal("Lon_3", 10.4);
  ASSERT_TRUE(other.Post()) << other.LastError();

  // The long-open cursor edits the same record: it starts from what is stored now and keeps
  // the new point.
  ASSERT_TRUE(kept.Locate("RouteName", "Kiel-Oslo"));
  // Edit rereads the stored row, so the third point written through the other cursor is seen and
  // kept.
  ASSERT_TRUE(kept.Edit()) << kept.LastError();
  EXPECT_EQ(kept.AsInteger("Anzahl"), 3);
  kept.SetText("To", "Oslo S");
  ASSERT_TRUE(kept.Post()) << kept.LastError();
  EXPECT_EQ(raw.Rows(row), QStringList{"Kiel|Oslo S|3|58.1|10.4"});

  // Both cursors editing at once: each stores only the field it wrote.
  ASSERT_TRUE(kept.Edit());
  ASSERT_TRUE(other.Edit());
  kept.SetText("From", "Kiel Hbf");
  other.SetText("To", "Oslo");
  ASSERT_TRUE(kept.Post()) << kept.LastError();
  ASSERT_TRUE(other.Post()) << other.LastError();
  EXPECT_EQ(raw.Rows(row), QStringList{"Kiel Hbf|Oslo|3|58.1|10.4"});

  // A record the other cursor deleted cannot be edited, and nothing comes back to life.
  ASSERT_TRUE(other.Delete()) << other.LastError();
  // Editing a row deleted through the other cursor fails with a message and leaves kept in Browse.
  EXPECT_FALSE(kept.Edit());
  EXPECT_TRUE(kept.LastError().contains("no longer exists")) << kept.LastError();
  EXPECT_EQ(kept.State(), TDbTable::TState::Browse);
  // The table is empty, so no write brought the deleted row back.
  EXPECT_TRUE(raw.Rows(row).isEmpty());
}
