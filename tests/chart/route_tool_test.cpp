// osmara-tool sailing-speed and route-weather, run as programs on a small program directory.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>

#include "chart/route_gpx.h"
#include "chart/route_planning.h"
#include "ferries/route_db.h"
#include "support/map_fixture.h"
#include "support/process.h"

namespace {

TEST(SailingSpeedTool, PrintsTheModelsSpeed) {
  struct Case {
    QStringList args;
    double speed;
  } cases[] = {
      {{"--wind", "20", "--wind-dir", "180", "--course", "0", "--boat", "6"}, 6},
      {{"--wind", "5", "--wind-dir", "180", "--course", "0", "--boat", "6"}, 0.06 * 2.87 * std::pow(5.0, 1.28)},
      {{"--wind", "0", "--wind-dir", "45", "--course", "0", "--boat", "6"}, 0.1},
      {{"--wind", "3", "--wind-dir", "45", "--course", "0", "--boat", "6", "--motor-yacht"}, 6},
  };
  for (const Case& c : cases) {
    const ProcessResult r = RunBuiltProgram("osmara-tool", QStringList{"sailing-speed"} + c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_NEAR(r.json().object()["speed"].toDouble(), c.speed, 1e-9) << c.args.join(' ').toStdString();
  }
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"sailing-speed", "--wind", "5"}).exitCode, 2);
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"sailing-speed", "--wind", "x", "--wind-dir", "1", "--course", "0",
                                            "--boat", "6"})
                .exitCode,
            1);
}

class RouteWeatherTool : public ::testing::Test {
 protected:
  ProcessResult Run(const QStringList& args) {
    return RunBuiltProgram("osmara-tool",
                           QStringList{"route-weather", "--program-dir", fx.dir.path(), "--exe-name", "osmara"} + args);
  }
  // Along the fixture's row at 53.7 N from 0.4 E to 8.4 E, by 4.4 E and 6.4 E.
  const QString points = "53.7,0.4;53.7,4.4;53.7,6.4;55.1,8.4";
  MapFixture fx;
};

TEST_F(RouteWeatherTool, PointsGiveTheWeatherAtEachArrival) {
  const QString csv = fx.dir.file("route.csv"), gpx = fx.dir.file("route.gpx");
  const ProcessResult r = Run({"--points", points, "--csv", csv, "--gpx", gpx});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QJsonObject o = r.json().object();
  EXPECT_EQ(o["RouteFrom"].toString(), "Stat5");
  EXPECT_EQ(o["RouteTo"].toString(), "Stat14");
  EXPECT_EQ(o["RouteName"].toString(), "StatStat");
  EXPECT_EQ(o["Departure"].toString(), FormatDateTime("yyyy-mm-dd hh:nn", fx.base));
  EXPECT_FALSE(o["selection"].toArray().isEmpty());
  const QJsonArray wp = o["waypoints"].toArray();
  ASSERT_EQ(wp.size(), 4);
  EXPECT_DOUBLE_EQ(wp[1].toObject()["lat"].toDouble(), 53.7);
  EXPECT_DOUBLE_EQ(wp[1].toObject()["lon"].toDouble(), 4.4);
  EXPECT_EQ(wp[0].toObject()["station"].toString(), "Stat5");
  EXPECT_EQ(wp[2].toObject()["station"].toString(), "Stat8");
  EXPECT_DOUBLE_EQ(wp[0].toObject()["Distance"].toDouble(), -1);
  EXPECT_DOUBLE_EQ(wp[0].toObject()["Speed"].toDouble(), 0);
  // The fixture's wind in slot 1 at row 1, column 0: 10 + 1 kt from 208 degrees.
  EXPECT_DOUBLE_EQ(wp[0].toObject()["WindSpeed"].toDouble(), 11);
  EXPECT_DOUBLE_EQ(wp[0].toObject()["WindDir"].toDouble(), 208);
  double total = 0, hours = 0;
  for (int k = 1; k < 4; ++k) {
    const QJsonObject w = wp[k].toObject();
    EXPECT_FALSE(w["Text"].toString().isEmpty());
    total += w["Distance"].toDouble();
    hours += w["Distance"].toDouble() / w["Speed"].toDouble();
  }
  EXPECT_NEAR(o["total_nm"].toDouble(), total, 1e-3);
  EXPECT_NEAR(o["hours"].toDouble(), hours, 1e-3);

  QFile csvFile(csv);
  ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = csvFile.readAll().split('\n');
  ASSERT_EQ(lines.size(), 6);  // header, 4 waypoints, nothing after the last line break
  EXPECT_TRUE(lines[1].startsWith("\"53.7\",\".4\",")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith(",\r"));
  QFile gpxFile(gpx);
  ASSERT_TRUE(gpxFile.open(QIODevice::ReadOnly));
  const GpxReadResult back = ReadGpxRoute(gpxFile.readAll());
  ASSERT_EQ(back.Error, GpxReadError::None);
  ASSERT_EQ(back.Route.Points.size(), 4);
  EXPECT_EQ(back.Route.Name, "StatStat");
  EXPECT_DOUBLE_EQ(back.Route.Points[3].Lat, 55.1);
  EXPECT_DOUBLE_EQ(back.Route.Points[3].Lon, 8.4);
}

TEST_F(RouteWeatherTool, DepartureTakesItsSlotAndClampsIntoTheForecast) {
  // Three hours later: the first waypoint shows slot 2 (wind 10 + 2 kt).
  ProcessResult r = Run({"--points", points, "--departure", FormatDateTime("yyyy-mm-dd hh:nn", fx.base + 3 / 24.0)});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_DOUBLE_EQ(r.json().object()["waypoints"].toArray()[0].toObject()["WindSpeed"].toDouble(), 12);
  // Before the forecast and after its last but one slot: the first slot's time.
  for (double offset : {-1.0, 10.0}) {
    r = Run({"--points", points, "--departure", FormatDateTime("yyyy-mm-dd hh:nn", fx.base + offset)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.json().object()["Departure"].toString(), FormatDateTime("yyyy-mm-dd hh:nn", fx.base)) << offset;
  }
  // Late in the forecast: the later waypoints lie past its end and get no weather, but the
  // route's distance and time cover every leg.
  r = Run({"--points", points, "--departure", FormatDateTime("yyyy-mm-dd hh:nn", fx.base + 46 * 3 / 24.0)});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QJsonObject o = r.json().object();
  const QJsonObject last = o["waypoints"].toArray()[3].toObject();
  EXPECT_EQ(last["Text"].toString(), "");
  EXPECT_DOUBLE_EQ(last["WindSpeed"].toDouble(), -1);
  EXPECT_TRUE(last["BeyondForecast"].toBool());
  EXPECT_GT(last["Distance"].toDouble(), 0);
  double total = 0;
  for (const QJsonValue w : o["waypoints"].toArray()) total += std::max(0.0, w.toObject()["Distance"].toDouble());
  EXPECT_NEAR(o["total_nm"].toDouble(), total, 1e-3);
}

TEST_F(RouteWeatherTool, ShipDataWithTheDerivedMotorSpeed) {
  // Settings as a user leaves them: a sailing yacht of class 2 (7.7 kt) with "Motor" 0. The
  // program reads that as 0.4 x the hull speed; so does the tool.
  ASSERT_EQ(RunBuiltProgram("osmara-tool", {"settings", "--program-dir", fx.dir.path(), "--exe-name", "osmara", "--set",
                                            "Schiffsdaten.Class=2", "--set", "Schiffsdaten.Schiffstyp=1", "--set",
                                            "Schiffsdaten.mit Motor=1", "--save"})
                .exitCode,
            0);
  QFile ini(fx.dir.file("osmara.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  QByteArray text = ini.readAll();
  ini.close();
  ASSERT_TRUE(text.contains("\r\nMotor=3.08\r\n"));
  text.replace("\r\nMotor=3.08\r\n", "\r\nMotor=0\r\n");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ini.write(text);
  ini.close();
  const ProcessResult r = Run({"--points", points});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QJsonObject ship = r.json().object()["ship"].toObject();
  EXPECT_DOUBLE_EQ(ship["Speed"].toDouble(), 7.7);
  EXPECT_TRUE(ship["SailingYacht"].toBool());
  EXPECT_NEAR(ship["Motor"].toDouble(), 0.4 * 7.7, 1e-9);
  EXPECT_TRUE(ship["MitMotor"].toBool());
}

TEST_F(RouteWeatherTool, RelativeOutputPathsAreTheCallers) {
  // Started in a directory of its own with relative names: the files land there, never in the
  // program directory the tool works in (where "osmara.ini" would be overwritten).
  TempDir caller;
  for (const QStringList& args :
       {QStringList{"route-weather", "--program-dir", fx.dir.path(), "--exe-name", "osmara", "--points", points,
                    "--csv", "osmara.ini", "--gpx", "sub/../r.gpx"},
        QStringList{"render-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara", "--forecast", "--out",
                    "map.png"},
        QStringList{"print-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara", "--forecast", "--pdf",
                    "map.pdf"}}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(caller.path());
    QDir().mkpath(caller.file("sub"));
    p.start(QStringLiteral(OSMARA_BINARY_DIR) + "/osmara-tool", args);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << args[0].toStdString() << ": " << p.readAllStandardError().toStdString();
  }
  for (const char* name : {"osmara.ini", "r.gpx", "map.png", "map.pdf"}) EXPECT_TRUE(QFile::exists(caller.file(name))) << name;
  for (const char* name : {"r.gpx", "map.png", "map.pdf"}) EXPECT_FALSE(QFile::exists(fx.dir.file(name))) << name;
  // The program's own settings, if the start wrote any, are settings and no route table.
  QFile ini(fx.dir.file("osmara.ini"));
  if (ini.open(QIODevice::ReadOnly)) {
    EXPECT_FALSE(ini.readAll().startsWith("\"lat\""));
  }
}

TEST_F(RouteWeatherTool, StoredRouteAndBadInput) {
  {
    TDModulef module(fx.dir.path(), TDModulef::TAccess::CreateMissing);
    StoredRoute route;
    route.RouteName = "North Sea";
    route.From = "Here";
    route.To = "There";
    route.Count = 3;
    route.Lat = {53.7, 55.1, 56.5};
    route.Lon = {0.4, 4.4, 8.4};
    ASSERT_TRUE(module.SaveRoute(route, false));
  }
  ProcessResult r = Run({"--route", "north sea"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  QJsonObject o = r.json().object();
  EXPECT_EQ(o["RouteName"].toString(), "north sea");
  EXPECT_EQ(o["RouteFrom"].toString(), "Here");
  EXPECT_DOUBLE_EQ(o["waypoints"].toArray()[2].toObject()["lat"].toDouble(), 56.5);

  EXPECT_EQ(Run({"--route", "nowhere"}).exitCode, 1);
  EXPECT_EQ(Run({"--points", "53.7,0.4"}).exitCode, 1);          // one point is no route
  EXPECT_EQ(Run({"--points", "95,0.4;53,1"}).exitCode, 1);       // no latitude
  EXPECT_EQ(Run({"--points", points, "--route", "x"}).exitCode, 2);
  EXPECT_EQ(Run({"--points", points, "--departure", "tomorrow"}).exitCode, 1);
  // A CSV file that cannot be made: a directory is in its way.
  QDir().mkpath(fx.dir.file("blocked.csv"));
  EXPECT_EQ(Run({"--points", points, "--csv", fx.dir.file("blocked.csv")}).exitCode, 1);

  // Far outside the forecast points: the map's message, in English. Also across the date line,
  // where the leg runs over the whole map's picture and passes its stations.
  for (const char* far : {"40,-30;41,-29", "54,179;54.5,-179", "53.7,179.5;53.7,-179.5;55,-178"}) {
    r = Run({"--points", far});
    EXPECT_EQ(r.exitCode, 1) << far;
    EXPECT_EQ(r.json().object()["error"].toString(), "Route outside data area!") << far;
  }
}

}  // namespace
