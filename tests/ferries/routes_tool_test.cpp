/*
 * Checks the routes listing of the built tool: rows are written straight into the route table
 * through a data module, the module is closed, and the tool then runs as a separate process on
 * that directory. Its JSON output must list every row in stored order with the points it loads.
 * Exit code 0 means listed, 1 an unreadable database or a missing directory, 2 bad arguments.
 */
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "ferries/route_db.h"
#include "support/process.h"
#include "support/test_env.h"

namespace {

// Writes a row directly, without the map's save logic, so Anzahl may disagree with the points;
// only the first storedCount Lat_/Lon_ columns, numbered from 1, are set.
void StoreRoute(TDbTable& t, const TRouteRecord& r, int storedCount) {
  ASSERT_TRUE(t.Append());
  t.SetText("RouteName", r.RouteName);
  t.SetText("From", r.From);
  t.SetText("To", r.To);
  t.SetInteger("Anzahl", r.Anzahl);
  for (int i = 0; i < storedCount; ++i) {
    t.SetReal("Lat_" + QString::number(i + 1), r.Lat[i]);
    t.SetReal("Lon_" + QString::number(i + 1), r.Lon[i]);
  }
  ASSERT_TRUE(t.Post()) << t.LastError();
}

TEST(RoutesTool, ListsTheRoutesInStoredOrderWithTheirLoadedPoints) {
  TempDir dir;
  {
    TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
    StoreRoute(*module.TblStrecke, {"Rost-Gedser", "Rostock", "Gedser", 2, {54.18, 54.57}, {12.09, 11.93}}, 2);
    // Five points stored without a count: the points in use, three, are loaded.
    StoreRoute(*module.TblStrecke,
               {"Kiel-Oslo", "Kiel", "Oslo", 0, {54.33, 57.5, 59.9, 0, 0}, {10.15, 10.6, 10.73, 0, 0}}, 5);
    // Quotes, a semicolon and an apostrophe must come out in the JSON unchanged; no points gives
    // an empty array.
    StoreRoute(*module.TblStrecke, {"Leer \"q\"; x", "A'B", "C", 0, {}, {}}, 0);
  }
  // The module's block has ended, so the database is closed before the tool opens it.
  ProcessResult r = RunBuiltProgram("osmara-tool", {"routes", "--program-dir", dir.path()});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QJsonArray expected{
      QJsonObject{{"RouteName", "Rost-Gedser"}, {"From", "Rostock"}, {"To", "Gedser"}, {"Anzahl", 2},
                  {"points", QJsonArray{QJsonArray{54.18, 12.09}, QJsonArray{54.57, 11.93}}}},
      QJsonObject{{"RouteName", "Kiel-Oslo"}, {"From", "Kiel"}, {"To", "Oslo"}, {"Anzahl", 0},
                  {"points", QJsonArray{QJsonArray{54.33, 10.15}, QJsonArray{57.5, 10.6}, QJsonArray{59.9, 10.73}}}},
      QJsonObject{{"RouteName", "Leer \"q\"; x"}, {"From", "A'B"}, {"To", "C"}, {"Anzahl", 0}, {"points", QJsonArray{}}},
  };
  EXPECT_EQ(r.json().array(), expected) << r.out.toStdString();
}

TEST(RoutesTool, EmptyOrBadProgramDirectories) {
  TempDir dir;
  // A program directory without a database lists nothing and is left as it was.
  ProcessResult r = RunBuiltProgram("osmara-tool", {"routes", "--program-dir", dir.path()});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.json().array(), QJsonArray{});
  // Listing must not create the database file.
  EXPECT_FALSE(QFileInfo::exists(dir.file(kRouteDbFileName)));

  // A text file under the database's name is rejected with exit 1 and an error that names the
  // file.
  dir.write(kRouteDbFileName, "this is not a database, only text that is long enough to be read as a header");
  r = RunBuiltProgram("osmara-tool", {"routes", "--program-dir", dir.path()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("RouteDB.sqlite")) << r.err.toStdString();

  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"routes", "--program-dir", dir.file("missing")}).exitCode, 1);
  // Exit 2 for a missing --program-dir and for an extra positional argument.
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"routes"}).exitCode, 2);
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"routes", "--program-dir", dir.path(), "extra"}).exitCode, 2);
}

}  // namespace
