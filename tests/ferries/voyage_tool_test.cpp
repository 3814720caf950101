// osmara-tool voyage and departures, run as programs on a small program directory: the ferry
// voyage of a ship in Delmar (local time) and the route sheet of the other editions (UTC).
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <ctime>
#include <gtest/gtest.h>

#include "base/formatting.h"
#include "data/geometry.h"
#include "ferries/route_db.h"
#include "support/map_fixture.h"
#include "support/process.h"

namespace {

// Along the fixture's forecast rows: 53.7 N from 0.4 E by 4.4 E and 6.4 E, then up to 55.1 N.
const double kLat[] = {53.7, 53.7, 53.7, 55.1};
// Four points make three legs and two waypoints between the ports.
const double kLon[] = {0.4, 4.4, 6.4, 8.4};

class VoyageToolTest : public ::testing::Test {
 protected:
  // Fixes the zone so local time is known, copies the fixture's forecast under the per-run name,
  // and stores the route Row with a 12 kt ship whose limits are 1.0 for waves and 5 for wind.
  void SetUp() override {
    kept = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // The Delmar forecast of the fixture's run (no login name: ".f").
    ASSERT_TRUE(QFile::copy(fx.dir.file("Daten/" + fx.forecastFile),
                            fx.dir.file("Daten/" + FormatDateTime("yymmddhh", fx.base) + ".f")));
    // A local module, destroyed when SetUp returns and so before any test runs the tool.
    TDModulef module(fx.dir.path(), TDModulef::TAccess::CreateMissing);
    StoredRoute route{"Row", "Westport", "Eastport", 4, {}, {}};
    // The comma operator sets both coordinates of point i in one statement.
    for (int i = 0; i < 4; ++i) route.Lat[size_t(i)] = kLat[i], route.Lon[size_t(i)] = kLon[i];
    ASSERT_TRUE(module.SaveRoute(route, false));
    TDbTable& ships = *module.TblShip;
    ASSERT_TRUE(ships.Open());
    ASSERT_TRUE(ships.Append());
    ships.SetText("Name", "Nordlicht");
    ships.SetText("RouteName", "Row");
    ships.SetInteger("Speed", 12);
    ships.SetReal("Waves_h", 1.0);
    ships.SetReal("Wind_ff", 5);
    ASSERT_TRUE(ships.Post()) << ships.LastError().toStdString();
    ships.Close();
    // totalNm sums the three legs with the same distance function the voyage uses.
    for (int k = 0; k + 1 < 4; ++k)
      totalNm += PlaneDistanceCourse(kLat[k], kLon[k], kLat[k + 1], kLon[k + 1]).DistanceKm * kKmToNm;
    // Three hours after the first forecast, on the local clock.
    departureLocal = fx.base - UtcBiasAt(fx.base) + 3.0 / 24;
  }
  // TZ is put back even when a test fails, since TearDown always runs.
  void TearDown() override {
    if (kept.isEmpty()) qunsetenv("TZ");
    else qputenv("TZ", kept);
    tzset();
  }
  // Every call names the program directory, the exe name and the route; extra arguments follow
  // them.
  ProcessResult Run(const char* command, const char* exe, const QStringList& args) {
    return RunBuiltProgram("osmara-tool", QStringList{command, "--program-dir", fx.dir.path(), "--exe-name", exe,
                                                       "--route", "Row"} + args);
  }
  // Minutes are nn in this format; the tests pass and compare times this way.
  static QString Time(TDateTime t) { return FormatDateTime("yyyy-mm-dd hh:nn", t); }

  MapFixture fx;
  QByteArray kept;
  double totalNm = 0;
  TDateTime departureLocal = 0;
};

TEST_F(VoyageToolTest, DelmarVoyageOfTheShipInLocalTime) {
  const QString pdf = fx.dir.file("sheet.pdf"), png = fx.dir.file("sheet.png");
  // The first run also asks for a PDF and a PNG besides the JSON.
  ProcessResult r = Run("voyage", "delmar", {"--departure", Time(departureLocal), "--pdf", pdf, "--png", png});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  QJsonObject o = r.json().object();
  EXPECT_EQ(o["ship"].toString(), "Nordlicht");
  EXPECT_EQ(o["from"].toString(), "Westport");
  EXPECT_NEAR(o["TotalDistance"].toDouble(), totalNm, 1e-6);
  EXPECT_NEAR(o["MeanSpeed"].toDouble(), 12, 1e-9);
  EXPECT_NEAR(o["RunningTime"].toDouble(), totalNm / 12, 1e-6);
  QJsonArray rows = o["rows"].toArray();
  ASSERT_EQ(rows.size(), 2) << "the waypoints between the ports";
  const double leg1 = PlaneDistanceCourse(kLat[0], kLon[0], kLat[1], kLon[1]).DistanceKm * kKmToNm;
  QJsonObject row = rows[0].toObject();
  EXPECT_EQ(row["point"].toInt(), 1);
  // Offset 1 at departure plus the first leg's hours at 12 kt, counted in three-hour steps.
  EXPECT_NEAR(row["StepOffset"].toDouble(), 1 + leg1 / 12 / 3, 1e-6);
  // The slot is the nearest whole offset plus 1.
  EXPECT_EQ(row["slot"].toInt(), int(Nearest(1 + leg1 / 12 / 3)) + 1);
  // Leg hours over 24 give days; local times carry " LT".
  EXPECT_EQ(row["eta"].toString(), Time(departureLocal + leg1 / 12 / 24) + " LT");
  EXPECT_TRUE(row["wind"].isObject());
  EXPECT_FALSE(o["warnings"].toArray().isEmpty()) << "the fixture's gusts exceed 5 Bft";
  EXPECT_FALSE(o["trend"].toArray().isEmpty());
  QFile pdfFile(pdf);
  ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdfFile.read(5) == "%PDF-");
  const QImage picture(png);
  EXPECT_EQ(picture.size(), QSize(1753, 1240)) << "a landscape A4 page at 150 dpi";

  // Reversing starts at the last port, so the first row is waypoint 2.
  r = Run("voyage", "delmar", {"--departure", Time(departureLocal), "--reverse"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  o = r.json().object();
  EXPECT_EQ(o["from"].toString(), "Eastport");
  EXPECT_EQ(o["rows"].toArray()[0].toObject()["point"].toInt(), 2);

  // With a ten-hour arrival the mean speed is the distance over 10.
  r = Run("voyage", "delmar", {"--departure", Time(departureLocal), "--arrival", Time(departureLocal + 10.0 / 24)});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_NEAR(r.json().object()["MeanSpeed"].toDouble(), totalNm / 10, 1e-6);
}

TEST_F(VoyageToolTest, RefusedVoyagesAndBadArguments) {
  // Seven days later lies past the forecast, giving exit 1.
  ProcessResult r = Run("voyage", "delmar", {"--departure", Time(departureLocal + 7)});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("outdated")) << "STR22: " << r.err.toStdString();
  r = Run("voyage", "delmar", {"--departure", Time(departureLocal), "--arrival", Time(departureLocal)});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("Wrong arrival time!")) << r.err.toStdString();
  // A date in another format is refused with 1, a missing departure is a usage error with 2, and a
  // zero speed is refused with 1.
  EXPECT_EQ(Run("voyage", "delmar", {"--departure", "17.12.2026 10:00"}).exitCode, 1);
  EXPECT_EQ(Run("voyage", "delmar", {}).exitCode, 2);
  EXPECT_EQ(Run("voyage", "delmar", {"--departure", Time(departureLocal), "--speed", "0"}).exitCode, 1);
  EXPECT_EQ(Run("voyage", "osmara", {"--departure", Time(fx.base), "--reverse"}).exitCode, 1)
      << "the other editions sail the route weather as planned";
  // A departure before the first forecast is moved one step after it, and said so.
  r = Run("voyage", "delmar", {"--departure", Time(departureLocal - 1)});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The moved departure is reported as a single message.
  EXPECT_EQ(r.json().object()["messages"].toArray().size(), 1);
}

// The UTC edition gives rows for all four points, the first at the departure time in slot 1,
// marked UTC.
TEST_F(VoyageToolTest, RouteSheetOfTheOtherEditionsInUtc) {
  const ProcessResult r = Run("voyage", "osmara", {"--departure", Time(fx.base)});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QJsonObject o = r.json().object();
  const QJsonArray rows = o["rows"].toArray();
  ASSERT_EQ(rows.size(), 4) << "every point of the route with weather";
  EXPECT_EQ(rows[0].toObject()["eta"].toString(), Time(fx.base) + " UTC");
  EXPECT_EQ(rows[0].toObject()["slot"].toInt(), 1);
  EXPECT_NEAR(o["TotalDistance"].toDouble(), totalNm, 0.01);
}

TEST_F(VoyageToolTest, DeparturePlannerTable) {
  // One day every 6 h gives departures at 0, 6, 12, 18 and 24 h.
  ProcessResult r = Run("departures", "delmar",
                        {"--from", Time(departureLocal), "--to", Time(departureLocal + 1), "--every", "6"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QJsonObject o = r.json().object();
  // The ship's wind limit of 5 is taken as Bft and reported in knots.
  EXPECT_NEAR(o["wind_limit_kt"].toDouble(), BftToKt(5), 1e-9);
  const QJsonArray rows = o["departures"].toArray();
  ASSERT_EQ(rows.size(), 5) << "every 6 hours over a day, both ends included";
  int worst = 0;
  double highest = 0;
  for (const QJsonValue& v : rows) {
    const QJsonObject d = v.toObject();
    // Every row flagged worst must carry the highest severity, and at least one row is flagged.
    highest = std::max(highest, d["severity"].toDouble());
    worst += d["worst"].toBool();
    EXPECT_TRUE(d["over_wind"].toBool()) << "the fixture's gusts are above 5 Bft all the time";
  }
  EXPECT_GE(worst, 1);
  for (const QJsonValue& v : rows)
    if (v.toObject()["worst"].toBool()) EXPECT_DOUBLE_EQ(v.toObject()["severity"].toDouble(), highest);
  // The second departure is 6 h, a quarter day, after the first.
  EXPECT_EQ(rows[1].toObject()["departure"].toString(), Time(departureLocal + 0.25) + " LT");

  for (const QJsonValue& v : rows) EXPECT_FALSE(v.toObject()["beyond_forecast"].toBool());

  // Near the end of the forecast (the last forecast time, 141 h after the first): the voyage of
  // about 27 h that leaves 30 h before the end arrives in time, the later ones run past it and
  // say so, whatever their values.
  const TDateTime lastLocal = departureLocal - 3.0 / 24 + 141.0 / 24;
  // From 30 h before the last forecast time up to it, every 6 h: six departures.
  r = Run("departures", "delmar", {"--from", Time(lastLocal - 30.0 / 24), "--to", Time(lastLocal), "--every", "6"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QJsonArray late = r.json().object()["departures"].toArray();
  ASSERT_EQ(late.size(), 6);
  for (int i = 0; i < late.size(); ++i) {
    const QJsonObject d = late[i].toObject();
    EXPECT_EQ(d["beyond_forecast"].toBool(), i > 0) << i << " " << d["arrival"].toString().toStdString();
    // Plain string comparison works because the time format is year first and zero-padded.
    EXPECT_EQ(d["arrival"].toString() > Time(lastLocal), i > 0) << i;
  }

  // A window past the forecast gives 1, an interval of 0 gives 1, and a missing --to is a usage
  // error with 2.
  EXPECT_EQ(Run("departures", "delmar", {"--from", Time(departureLocal + 7), "--to", Time(departureLocal + 8),
                                         "--every", "3"})
                .exitCode,
            1);
  EXPECT_EQ(Run("departures", "delmar", {"--from", Time(departureLocal), "--to", Time(departureLocal + 1),
                                         "--every", "0"})
                .exitCode,
            1);
  EXPECT_EQ(Run("departures", "delmar", {"--from", Time(departureLocal)}).exitCode, 2);
}

}  // namespace
