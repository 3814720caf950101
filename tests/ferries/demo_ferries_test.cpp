// The demo's ferry operator: `osmara-demo-data settings` for Delmar fills an empty ship table
// with ships, routes and weekly timetables, and leaves a table with ships of its own alone.
#include <QFile>
#include <gtest/gtest.h>

#include "ferries/route_db.h"
#include "ferries/voyage.h"
#include "ferries/voyage_context.h"
#include "support/process.h"
#include "support/test_env.h"

namespace {

ProcessResult WriteDemoSettings(const TempDir& dir) {
  return RunBuiltProgram("tools/demo-data/osmara-demo-data",
                         {"settings", "--program-dir", dir.path(), "--exe-name", "delmar", "--password-file",
                          dir.file("password")});
}

TEST(DemoFerries, ShipsWithTimetablesOnRealCrossings) {
  TempDir dir;
  dir.write("password", "Demo-Pw-4711\n");
  ProcessResult r = WriteDemoSettings(dir);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  {
    TDModulef module(dir.path(), TDModulef::TAccess::ReadOnly);
    const std::optional<QStringList> routes = module.RouteNames();
    ASSERT_TRUE(routes);
    EXPECT_TRUE(routes->contains("Kiel-Oslo"));
    EXPECT_TRUE(routes->contains("Puttg-Rodby"));
    ASSERT_TRUE(module.TblStrecke->Open());
    ASSERT_TRUE(module.TblStrecke->Locate("RouteName", "kiel-oslo"));
    const TRouteRecord kielOslo = ReadRouteRecord(*module.TblStrecke);
    EXPECT_EQ(kielOslo.PointCount(), 12);
    EXPECT_EQ(kielOslo.From, "Kiel");
    EXPECT_EQ(kielOslo.To, "Oslo");
    const std::optional<FerryShip> ship = ShipOfRoute(*module.TblShip, "Kiel-Oslo");
    ASSERT_TRUE(ship);
    EXPECT_GT(ship->Speed, 0);
    ASSERT_TRUE(module.TblShip->Open());
    EXPECT_GE(module.TblShip->RecordCount(), 5);
    // Every ship sails a stored route, and every day of its week has a readable departure in
    // each direction.
    module.TblShip->First();
    for (int i = 0; i < module.TblShip->RecordCount(); ++i, module.TblShip->Next()) {
      const QString name = module.TblShip->AsText("Name");
      EXPECT_TRUE(routes->contains(module.TblShip->AsText("RouteName"))) << name.toStdString();
      for (int day = 1; day <= 7; ++day)
        for (bool forward : {true, false})
          EXPECT_TRUE(ReadTimetableCell(TimetableCells(*module.TblShip, day, forward).first()))
              << name.toStdString() << " day " << day;
    }
  }
  // A second run keeps the table as it is.
  {
    TDModulef module(dir.path(), TDModulef::TAccess::CreateMissing);
    ASSERT_TRUE(module.TblShip->Open());
    ASSERT_TRUE(module.TblShip->Locate("Name", "Nordlys"));
    ASSERT_TRUE(module.TblShip->Delete());
  }
  r = WriteDemoSettings(dir);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  TDModulef module(dir.path(), TDModulef::TAccess::ReadOnly);
  ASSERT_TRUE(module.TblShip->Open());
  EXPECT_FALSE(module.TblShip->Locate("Name", "Nordlys"));
}

}  // namespace
