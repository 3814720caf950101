// Forecast file choice, forecast loading, the data area and the slot and point lookups.
#include <gtest/gtest.h>

#include <QtEndian>

#include <cmath>

#include "data/forecast_loading.h"
#include "data/geometry.h"
#include "data/station_fixtures.h"
#include "support/test_env.h"

using namespace fixtures;

// Each row gives the mask ForecastMask must build from the edition, the mode and the selectors.
// The extension comes from the east/west selector, the region letter, the last two characters of
// the login or the package written as two digits, depending on the edition. For example, login
// "kamberns" yields "ns" and package 7 yields "07". An empty mask means that combination has no
// file, as in the Osmara outlook row.
TEST(ForecastMasks, ByEditionModeAndSelectors) {
  const struct {
    TEdition edition;
    bool outlook;
    const char* ew;
    const char* login;
    const char* region;
    int package;
    const char* mask;
  } cases[] = {
      {TEdition::Osmara, false, "e", "", "s", 0, "????????.ves"},
      {TEdition::Osmara, false, "", "", "n", 0, "????????.vhn"},
      {TEdition::Osmara, false, "w", "", "n", 0, "????????.vwn"},
      {TEdition::Osmara, true, "", "", "n", 0, ""},
      {TEdition::Solwin, false, "", "", "n", 7, "????????.r07"},
      {TEdition::Solwin, true, "", "", "n", 7, "????????.z07"},
      {TEdition::Solwin, false, "e", "", "n", 12, "????????.r12"},
      {TEdition::Vantis, true, "", "", "s", 0, "????????.z00"},
      {TEdition::Kamber, false, "", "kamberns", "n", 0, "????????.fns"},
      {TEdition::Kamber, true, "w", "kamberns", "n", 0, "????????.cns"},
      {TEdition::Kamber, true, "e", "kamberns", "n", 0, "????????.bns"},
      {TEdition::Kamber, true, "", "kamberns", "n", 0, "????????.ans"},
      {TEdition::Parvol, false, "e", "parvol01", "n", 0, "????????.e01"},
      {TEdition::Delmar, false, "w", "delmarxy", "s", 0, "????????.wxy"},
      {TEdition::Delmar, true, "", "delmarxy", "s", 0, "????????.axy"},
      {TEdition::Torven, false, "", "", "k", 0, "????????.vhk"},
      {TEdition::Torven, false, "w", "", "n", 0, "????????.vwk"},
      {TEdition::Torven, true, "e", "", "n", 0, "????????.vha"},
  };
  for (const auto& c : cases) {
    // The selectors are built in the order east/west, login, region, package. The streamed edition
    // name, mode and selector identify a failing row.
    const ForecastSelectors s{c.ew, c.login, c.region, c.package};
    EXPECT_EQ(ForecastMask(c.edition, c.outlook, s), QString::fromLatin1(c.mask))
        << InfoOf(c.edition).name << (c.outlook ? " outlook " : " forecast ") << c.ew;
  }
}

TEST(ForecastTexts, HeadingsAndNotFoundMessages) {
  SetActiveLanguage(Language::English);
  // Each heading key names an entry in the string table, chosen by edition and mode. Osmara has no
  // outlook key, which matches its empty outlook mask.
  const struct { TEdition edition; const char* forecast; const char* outlook; } keys[] = {
      {TEdition::Kamber, "STR1", "STR26"}, {TEdition::Parvol, "STR27", "STR28"},
      {TEdition::Delmar, "STR27", "STR28"}, {TEdition::Torven, "STR2", "STR8"},
      {TEdition::Solwin, "STR10", "STR24"}, {TEdition::Vantis, "STR12", "STR25"},
      {TEdition::Osmara, "STR3", ""}};
  for (const auto& k : keys) {
    EXPECT_EQ(ForecastHeadingKey(k.edition, false), k.forecast);
    EXPECT_EQ(ForecastHeadingKey(k.edition, true), k.outlook);
  }
  // The data time is inserted as given, followed by " UTC".
  EXPECT_EQ(ForecastHeading(TEdition::Torven, true, "14/02/10 00"), "Marvek  T O R V E N  outlook: 14/02/10 00 UTC");
  // With an east or west selector, Osmara and Kamber name that part of the area. Without a
  // selector the text is general. Vantis names the package region in angle brackets even when a
  // selector is set.
  EXPECT_EQ(ForecastNotFoundText(TEdition::Osmara, "w", "x"),
            "Forecasts for a west part not available! Check <Selection of data region> and  start update!");
  EXPECT_EQ(ForecastNotFoundText(TEdition::Kamber, "e", "x"),
            "Forecasts for a east part not available! Check <Selection of data region> and  start update!");
  EXPECT_EQ(ForecastNotFoundText(TEdition::Torven, "", "x"),
            "Forecasts not available! Check <Selection of data region> and  start update!");
  EXPECT_EQ(ForecastNotFoundText(TEdition::Vantis, "w", "Deutsche Bucht"),
            "<Deutsche Bucht> not available! Check <Selection of data region> and  start update!");
  SetActiveLanguage(Language::German);
  EXPECT_EQ(ForecastNotFoundText(TEdition::Solwin, "", "Ostsee"),
            "<Ostsee> nicht gefunden! <Wahl des Datengebietes> kontrollieren (Klick auf die Mitte des Sterns "
            "wählt das Gesamtgebiet); Datendownload starten");
}

// Each test gets its own temporary data directory, and Points builds the bytes of a station file
// in memory for it.
class LoadForecastsTest : public ::testing::Test {
 protected:
  TempDir dir;

  // Forecast points at the given positions, 48 slots from `first`, 6-hourly.
  QByteArray Points(const QList<QPointF>& latLon, TDateTime first, int slots = 48) {
    StationFileWriter w(2, 6);
    int i = 0;
    for (const QPointF& p : latLon) {
      // Points are named P0, P1 and so on, and each point's index is passed as the last argument.
      // QPointF x is the latitude and y the longitude, matching the latitude-then-longitude order
      // of MakeRecord.
      w.AddStation(MakeRecord(QStringLiteral("P%1").arg(i), "pt", p.x(), p.y(), first, 6, slots, i), slots);
      ++i;
    }
    return w.Bytes();
  }
};

TEST_F(LoadForecastsTest, LoadsTheNewestFileAndDerivesAreaTimesAndHeading) {
  ProgramState state(TEdition::Osmara, dir.path());
  const TDateTime run = EncodeDateTime(2010, 2, 14, 0);
  // The newest file matching the mask of this selection is chosen. 10021400.vhn beats
  // 10021312.vhn, and 10021412.ves is passed over because its extension does not match.
  dir.write("10021400.vhn", Points({{50, -10}, {60, 10}, {55, 0}}, run));
  dir.write("10021312.vhn", Points({{0, 0}}, run - 0.5));
  dir.write("10021412.ves", Points({{0, 0}}, run + 0.5));
  ASSERT_TRUE(LoadForecasts());
  EXPECT_TRUE(state.dialogs.texts().isEmpty()) << state.dialogs.texts().join('\n').toStdString();
  const DataState& d = Data();
  EXPECT_EQ(d.ForecastFile, "10021400.vhn");
  EXPECT_EQ(d.ForecastCount, 3);
  EXPECT_EQ(d.ObsCount, 3);
  EXPECT_EQ(d.ForecastList.Count(), 3);
  EXPECT_EQ(d.SlotCount, 48);
  EXPECT_EQ(d.TimeStepHours, 6);
  EXPECT_EQ(d.FirstForecastTime, run);
  EXPECT_EQ(d.ForecastDataTime, "14/02/10 00:00:00");
  EXPECT_EQ(d.ForecastHeading, "Marvek  O S M A R A  forecast of: 14/02/10 00 UTC");
  // Latitudes 50 to 60 span 10 degrees, so 15% (1.5) is added on each side, giving 48.5 to 61.5.
  // Longitudes -10 to 10 span 20 degrees, so 3 is added on each side, giving -13 to 13.
  EXPECT_DOUBLE_EQ(d.Area.South, 48.5);
  EXPECT_DOUBLE_EQ(d.Area.North, 61.5);
  EXPECT_DOUBLE_EQ(d.Area.West, -13);
  EXPECT_DOUBLE_EQ(d.Area.East, 13);

  // The outlook keeps the data area of the forecast.
  App().Edition = TEdition::Torven;
  // The outlook starts two days after the forecast run and has 8 slots.
  dir.write("10021400.vha", Points({{0, 0}, {10, 10}}, run + 2, 8));
  ASSERT_TRUE(LoadOutlook());
  EXPECT_EQ(d.ForecastFile, "10021400.vha");
  EXPECT_EQ(d.ForecastCount, 2);
  EXPECT_EQ(d.SlotCount, 8);
  EXPECT_EQ(d.FirstForecastTime, run + 2);
  EXPECT_DOUBLE_EQ(d.Area.South, 48.5);
  EXPECT_EQ(d.ForecastHeading, "Marvek  T O R V E N  outlook: 14/02/10 00 UTC");
}

TEST_F(LoadForecastsTest, FirstForecastTimeComesFromTheLastRecord) {
  ProgramState state(TEdition::Osmara, dir.path());
  const TDateTime run = EncodeDateTime(2010, 2, 14, 0);
  StationFileWriter w(2, 6);
  w.AddStation(MakeRecord("A", "a", 54, 1, run, 6, 4), 4);
  // The second record starts 0.25 day (6 hours) later. FirstForecastTime follows this last record
  // rather than the first one.
  w.AddStation(MakeRecord("B", "b", 54, 9, run + 0.25, 6, 4), 4);
  dir.write("10021400.vhn", w.Bytes());
  ASSERT_TRUE(LoadForecasts());
  EXPECT_EQ(Data().FirstForecastTime, run + 0.25);
  // All points on one latitude: no height, the widening adds nothing there.
  EXPECT_EQ(Data().Area.South, 54);
  EXPECT_EQ(Data().Area.North, 54);
  // Longitudes 1 to 9 span 8 degrees, so 1.2 is added on each side, giving -0.2 to 10.2.
  EXPECT_DOUBLE_EQ(Data().Area.West, -0.2);
  EXPECT_DOUBLE_EQ(Data().Area.East, 10.2);
}

TEST_F(LoadForecastsTest, MissingFileShowsTheMessageOfTheSelection) {
  const struct {
    TEdition edition;
    const char* ew;
    bool outlook;
    const char* message;
  } cases[] = {
      {TEdition::Osmara, "w", false,
       "Forecasts for a west part not available! Check <Selection of data region> and  start update!"},
      {TEdition::Osmara, "", true, "Forecasts not available! Check <Selection of data region> and  start update!"},
      {TEdition::Kamber, "e", false,
       "Forecasts for a east part not available! Check <Selection of data region> and  start update!"},
      {TEdition::Solwin, "", false, "<Skagerrak> not available! Check <Selection of data region> and  start update!"},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh state on an empty directory, so no file can match. The message then
    // depends on the edition and the selector: Solwin names Paketname, and the Osmara outlook gets
    // the general text.
    ProgramState state(c.edition, dir.path());
    Config().EastWest = c.ew;
    Config().Paketname = "Skagerrak";
    // The area is filled beforehand so the test can show that a failed load leaves it untouched.
    // The second field is North.
    Data().Area = {1, 2, 3, 4};
    EXPECT_FALSE(LoadForecastData(c.outlook));
    EXPECT_EQ(state.dialogs.texts(), QStringList{c.message});
    // The dialogs recorder keeps every message shown; exactly one is expected, and it must be a
    // warning.
    EXPECT_EQ(state.dialogs.messages.value(0).type, platform::MsgType::Warning);
    EXPECT_EQ(Data().Area.North, 2);  // unchanged
  }
}

// A damaged newest file (zeros where an unpacking broke off, a header with a time step of 0)
// loads nothing: the forecasts shown before stay, and the slot arithmetic keeps its time step.
TEST_F(LoadForecastsTest, DamagedFileLoadsNothing) {
  ProgramState state(TEdition::Osmara, dir.path());
  const TDateTime run = EncodeDateTime(2010, 2, 14, 0);
  dir.write("10021400.vhn", Points({{50, -10}, {60, 10}}, run));
  ASSERT_TRUE(LoadForecasts());
  QByteArray stepZero = Points({{55, 5}}, run + 0.5);
  // This overwrites the header's time step, a little-endian 32-bit field at byte offset 4, with 0.
  qToLittleEndian<qint32>(0, stepZero.data() + 4);
  for (const QByteArray& bad : {QByteArray(7532, '\0'), stepZero}) {
    state.dialogs.messages.clear();
    // Both damaged variants carry a later name than the good file, so they are the ones
    // LoadForecasts picks and rejects.
    dir.write("10021412.vhn", bad);
    EXPECT_FALSE(LoadForecasts());
    EXPECT_EQ(state.dialogs.texts(), QStringList{"Error with file /Datei defekt"});
    const DataState& d = Data();
    EXPECT_EQ(d.ForecastFile, "10021400.vhn");
    EXPECT_EQ(d.ForecastList.Count(), 2);
    EXPECT_EQ(d.TimeStepHours, 6);
    // The time is 12 hours after the first slot. With the kept 6-hour step that is 2 steps, so the
    // slot is 3; a step of 0 would make this arithmetic meaningless.
    EXPECT_EQ(SlotForTime(run + 0.5), 3);
  }
}

TEST_F(LoadForecastsTest, SolwinStoresThePackageAsTwoDigits) {
  ProgramState state(TEdition::Solwin, dir.path());
  Config().AreaNumber = 7;
  // Package "7" is stored back as "07". The .r7 file is newer but does not match the two-digit
  // mask "r07", so the .r07 file is the one loaded.
  Config().Paket = "7";
  dir.write("10021400.r07", Points({{55, 5}}, EncodeDateTime(2010, 2, 14, 0)));
  dir.write("10021406.r7", Points({{55, 5}}, EncodeDateTime(2010, 2, 14, 6)));
  ASSERT_TRUE(LoadForecasts());
  EXPECT_EQ(Config().Paket, "07");
  EXPECT_EQ(Data().ForecastFile, "10021400.r07");
  EXPECT_EQ(Data().ForecastHeading, "Marvek OSMARA Solwin forecast of: 14/02/10 00 UTC");
}

TEST(ForecastArea, WidensEachSpanBy15PercentOnBothSides) {
  TobsList list;
  // An empty list gives an area of zeros.
  EXPECT_EQ(ForecastDataArea(list).North, 0);
  for (auto [lat, lon] : {std::pair{40.0, -20.0}, {60.0, 20.0}, {50.0, 0.0}}) {
    TobsRecord& r = list.AddNew();
    r.Lat = lat;
    r.Lon = lon;
  }
  const DataArea a = ForecastDataArea(list);
  // Latitudes 40 to 60 span 20 degrees, so 3 is added on each side, giving 37 to 63. Longitudes
  // -20 to 20 span 40 degrees, so 6 is added on each side, giving -26 to 26.
  EXPECT_DOUBLE_EQ(a.South, 37);
  EXPECT_DOUBLE_EQ(a.North, 63);
  EXPECT_DOUBLE_EQ(a.West, -26);
  EXPECT_DOUBLE_EQ(a.East, 26);
}

TEST(SlotForTime, NearestWithHalvesToEven) {
  const TDateTime first = EncodeDateTime(2010, 2, 14, 6);
  // This converts a number of 6-hour steps into a TDateTime offset in days (n × 6 / 24).
  const auto steps = [&](double n) { return first + n * 6 / 24.0; };
  // The slot is the rounded step count plus one. Half a step rounds to the even neighbour, so 0.5
  // gives slot 1. For times before the first slot the result depends on the mode flag: -0.6 steps
  // gives 1 in forecast mode and 0 outside it.
  const struct { double steps; bool forecastMode; int slot; } cases[] = {
      {0, true, 1},    {0.5, true, 1},  {0.9, true, 2},  {1.9, true, 2},  {1.95, true, 3},
      {2.9, true, 4},  {3.9, true, 4},  {46.9, true, 48}, {-0.6, true, 1}, {-0.6, false, 0},
      {-1.5, true, -1}, {-1.0, false, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(SlotForTimeIn(steps(c.steps), first, 6, c.forecastMode), c.slot) << c.steps;
  // A 3-hour step counts twice as many slots.
  EXPECT_EQ(SlotForTimeIn(first + 0.25, first, 3, true), 3);

  ResetDataState();
  // SlotForTime takes the first time and step from Data() and the mode from App(). They are set
  // here so its results can be checked against the SlotForTimeIn cases.
  Data().FirstForecastTime = first;
  Data().TimeStepHours = 6;
  App().ForecastMode = true;
  EXPECT_EQ(SlotForTime(steps(0.9)), 2);
  EXPECT_EQ(SlotForTime(steps(-0.6)), 1);
  App().ForecastMode = false;
  EXPECT_EQ(SlotForTime(steps(-0.6)), 0);

  // Slot offsets: offset 0 is slot 1, halves go to the even neighbour.
  EXPECT_DOUBLE_EQ(SlotOffsetOfTime(steps(2.5)), 2.5);
  EXPECT_EQ(SlotOfOffset(0), 1);
  // Offset 2.5 rounds to even 2, giving slot 3. Offset 3.5 rounds to 4, giving slot 5. Offset 3.49
  // rounds to 3, giving slot 4.
  EXPECT_EQ(SlotOfOffset(2.5), 3);
  EXPECT_EQ(SlotOfOffset(3.5), 5);
  EXPECT_EQ(SlotOfOffset(3.49), 4);
  // 1.5 steps of 6 hours is 9 hours, which is 0.375 day.
  EXPECT_DOUBLE_EQ(TimeOfSlotOffset(1.5), first + 0.375);
  // The shared state is reset so that later tests do not inherit this first time, step or mode.
  ResetDataState();
  App().ForecastMode = false;
}

TEST(NearestForecastPoint, FirstOfSmallestDistanceBelow200Km) {
  TobsList list;
  // Points due north of 54N 7E at 250, 150, 150 (again), 100 and 199 km, plus one due east at 90 km.
  const double perKm = 1.0 / kKmPerDegree;
  for (double km : {250.0, 150.0, 150.0, 100.0, 199.0}) {
    TobsRecord& r = list.AddNew();
    r.Lat = 54 + km * perKm;
    r.Lon = 7;
  }
  TobsRecord& east = list.AddNew();
  east.Lat = 54;
  // Dividing by the cosine of 54 degrees (0.0174533 approximates pi/180) makes a longitude
  // difference of 90 km. The assertion below checks this with the same distance function.
  east.Lon = 7 + 90 * perKm / std::cos(54 * 0.0174533);
  ASSERT_NEAR(PlaneDistanceCourse(54, 7, east.Lat, east.Lon).DistanceKm, 90, 1e-6);

  const struct { std::vector<int> candidates; std::optional<int> expected; const char* what; } cases[] = {
      {{0}, std::nullopt, "250 km away: no point"},
      {{}, std::nullopt, "no candidates"},
      {{0, 1, 2}, 1, "a tie keeps the earlier candidate"},
      {{2, 1}, 2, "a tie keeps the earlier candidate, in candidate order"},
      {{0, 1, 3, 2}, 3, "the nearest wins"},
      {{4}, 4, "199 km is still near enough"},
      {{1, 5, 3}, 5, "distance, not latitude difference"},
      {{-1, 99, 0, 4}, 4, "indices outside the list are passed over"},
  };
  for (const auto& c : cases) EXPECT_EQ(NearestForecastPoint(54, 7, c.candidates, list), c.expected) << c.what;

  // Exactly at the limit is not below it.
  TobsList edge;
  TobsRecord& r = edge.AddNew();
  r.Lat = 54;
  r.Lon = 7;
  const double lat = 54 - 200 * perKm;
  const double km = PlaneDistanceCourse(lat, 7, 54, 7).DistanceKm;
  // Converting 200 km through kKmPerDegree may not measure exactly 200 km with
  // PlaneDistanceCourse. The expectation therefore follows the measured distance, and the point
  // counts only if it is strictly below 200.
  EXPECT_EQ(NearestForecastPoint(lat, 7, {0}, edge), km < 200 ? std::optional<int>(0) : std::nullopt);
  // Moving 0.001 degree toward the point brings it inside the limit.
  EXPECT_EQ(NearestForecastPoint(lat + 0.001, 7, {0}, edge), 0);
}
