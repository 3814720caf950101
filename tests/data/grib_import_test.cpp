// The GRIB import on real GFS fields (tests/fixtures/grib, cut by make_fixtures.sh): the values
// the program shows against ecCodes' own grib_get at grid points and steps, the points on water,
// the command-line tools, and files that are damaged or hold no wind.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <cmath>
#include <tuple>

#include "base/app_state.h"
#include "base/translation.h"
#include "data/data_state.h"
#include "data/grib_forecast.h"
#include "data/grib_reader.h"
#include "data/land_mask.h"
#include "data/station_file.h"
#include "platform/dialogs.h"
#include "support/process.h"
#include "support/test_env.h"

namespace {

// Joins the fixtures directory, fixed when the tests are built, with its grib subdirectory; every
// GRIB file read below comes from here except those a test writes into a TempDir.
QString Fixture(const QString& name) { return QStringLiteral(OSMARA_FIXTURES_DIR "/grib/") + name; }

// Steps 72, 96 and 120 of one run, in this order: slot n of a record is checked against kRun[n -
// 1], and the precipitation test turns kRun[0] into a 0-72 total and kRun[1] into a 0-96 one.
const QStringList kRun = {Fixture("gfs_072.grb2"), Fixture("gfs_096.grb2"), Fixture("gfs_120.grb2")};

// An unreadable file gives an empty array, not an error, so a missing fixture fails the caller's
// size or status checks.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ecCodes' own tool: the value of a field at the grid point nearest (lat, lon).
double GribGet(const QString& file, const QString& where, double lat, double lon) {
  QProcess p;
  // The 1 in -l asks for the nearest point only; longitudes are moved into 0..360 because the grid
  // runs from 0 to 357.5 east, so -5 becomes 355 and -10 becomes 350.
  p.start("grib_get", {"-w", where, "-F", "%.10g", "-l", QStringLiteral("%1,%2,1").arg(lat).arg(lon < 0 ? lon + 360 : lon),
                       file});
  // A failure or a run longer than 60 s records a non-fatal failure and returns NaN, so every
  // EXPECT_NEAR built on it fails as well instead of comparing with a number.
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    ADD_FAILURE() << "grib_get " << where.toStdString() << ": " << p.readAllStandardError().toStdString();
    return std::nan("");
  }
  const QString out = QString::fromLatin1(p.readAllStandardOutput()).trimmed();
  bool ok = false;
  const double v = out.section(' ', 0, 0).toDouble(&ok);
  EXPECT_TRUE(ok) << "grib_get printed: " << out.toStdString();
  return v;
}

// Matches grid coordinates within 1e-6 degrees by a linear search; the result points into the
// list, and nullptr when no record sits there is used to prove absence as well as presence.
const TobsRecord* FindPoint(const TobsList& list, double lat, double lon) {
  for (int i = 0; i < list.Count(); ++i)
    if (std::fabs(list[i].Lat - lat) < 1e-6 && std::fabs(list[i].Lon - lon) < 1e-6) return &list[i];
  return nullptr;
}

}  // namespace

// Each case leaves the program's state as it found it.
class GribImport : public ::testing::Test {
 protected:
  // German is set back after each case because several cases switch to English to match their
  // message texts.
  void TearDown() override {
    ResetDataState();
    ResetAppState();
    SetActiveLanguage(Language::German);
  }
};

// grib-import of a run that came as one file per step, read back as the map reads a forecast
// file, against grib_get at three sea points and the three steps.
TEST_F(GribImport, StationFileHoldsWhatGribGetReadsAtThreePointsAndThreeSteps) {
  TempDir dir;
  // The name follows the run's yymmddhh, 11100800 for 2011-10-08 00 UTC, the same pattern
  // DataFileTime reads from a file name.
  const QString out = dir.file("11100800.vhn");
  ProcessResult r = RunBuiltProgram("osmara-tool", QStringList{"grib-import"} + kRun +
                                                       QStringList{"--out", out, "--area", "40,-20,66,20"});
  // The tool runs as its own process; its standard error is printed on failure so the reason shows
  // in the test log.
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  ResetDataState();
  TobsList list;
  int count = 0;
  ASSERT_EQ(ReadObsFile(list, out, count, 1, true), ObsFileStatus::Read);
  // The steps lie 24 hours apart, which sets the step width, and each of the three steps fills one
  // slot.
  EXPECT_EQ(Data().TimeStepHours, 24);
  EXPECT_EQ(Data().SlotCount, 3);
  ASSERT_GT(list.Count(), 20);

  struct Point {
    const char* what;
    double lat, lon;
  };
  // Each point is a multiple of 2.5 degrees and so a node of the 2.5-degree grid, which
  // FindPoint's exact match and grib_get's nearest point both hit.
  const Point points[] = {{"North Sea", 57.5, 5.0}, {"north of Scotland", 60.0, -5.0}, {"Bay of Biscay", 45.0, -10.0}};
  const int steps[] = {72, 96, 120};
  const TDateTime run = EncodeDateTime(2011, 10, 8, 0);
  for (const Point& p : points) {
    const TobsRecord* rec = FindPoint(list, p.lat, p.lon);
    ASSERT_NE(rec, nullptr) << p.what;
    EXPECT_EQ(rec->Id[0], QChar('W')) << "a sea point shows the sea state";
    // Slots count from 1: slot 1 is step 72 from kRun[0], slot 3 is step 120 from kRun[2].
    for (int slot = 1; slot <= 3; ++slot) {
      SCOPED_TRACE(std::string(p.what) + ", step " + std::to_string(steps[slot - 1]));
      const QString file = kRun[slot - 1];
      const QString step = QStringLiteral(",step=%1").arg(steps[slot - 1]);
      // Times count in days: step 72 gives run + 3.0, 2011-10-11 00 UTC, the first forecast time
      // the OpenGribFile test expects.
      EXPECT_NEAR(rec->Time[slot], run + steps[slot - 1] / 24.0, 1e-6);
      const double u = GribGet(file, "shortName=10u" + step, p.lat, p.lon);
      const double v = GribGet(file, "shortName=10v" + step, p.lat, p.lon);
      // Knots from m/s by 3600 / 1852: u = 3 and v = 4 give 5 m/s, about 9.72 kn.
      EXPECT_NEAR(rec->WindSpeed[slot], std::hypot(u, v) * 3600 / 1852, 1e-6);
      double from = std::atan2(-u, -v) * 180 / M_PI;
      // The direction the wind comes from, kept in (0, 360]: a north wind (u = 0, v < 0) gives
      // atan2(0, +) = 0 and so 360; a west wind (u > 0, v = 0) gives -90 and so 270.
      if (from <= 0) from += 360;
      EXPECT_NEAR(rec->WindDir[slot], from, 1e-6);
      // -99 marks a missing value; the fields after the wind are compared only at the first two
      // steps.
      if (slot == 3) {
        // The third step holds wind only.
        EXPECT_EQ(rec->Pressure[slot], -99);
        EXPECT_EQ(rec->Gust[slot], -99);
        continue;
      }
      // Pressure from Pa to hPa and temperature from K to °C are compared unrounded, the gust in
      // whole knots.
      EXPECT_NEAR(rec->Pressure[slot], GribGet(file, "shortName=prmsl" + step, p.lat, p.lon) / 100, 1e-6);
      EXPECT_NEAR(rec->AirTemp[slot], GribGet(file, "shortName=2t" + step, p.lat, p.lon) - 273.15, 1e-6);
      EXPECT_EQ(rec->Gust[slot], std::lround(GribGet(file, "shortName=gust" + step, p.lat, p.lon) * 3600 / 1852));
      // Total cloud in percent becomes rounded eighths: 60 % gives 4.8 and so 5; no step is
      // filtered because each fixture file holds a single step.
      EXPECT_EQ(rec->CloudTotal[slot],
                std::lround(GribGet(file, "shortName=tcc,typeOfLevel=atmosphereSingleLayer", p.lat, p.lon) * 8 / 100));
      // Six-hour buckets (66-72, 90-96) in kg/m2, the record in tenths of a millimetre.
      EXPECT_EQ(rec->Precipitation[slot], std::lround(GribGet(file, "shortName=tp", p.lat, p.lon) * 10));
      // Only that a code was set; which code follows from rain, cloud and temperature is checked
      // in the last test.
      EXPECT_GE(rec->PresentWeather[slot], 0);
    }
  }
}

TEST_F(GribImport, PointsLieOnWaterAndAreThinnedToTheMapsRoom) {
  GribContents grib;
  QString error;
  // All three files go into one GribContents with one entry per step.
  ASSERT_EQ(ReadGribFiles(kRun, grib, &error), GribStatus::Read) << error.toStdString();
  EXPECT_EQ(grib.Model, "GFS");
  EXPECT_EQ(grib.Run, EncodeDateTime(2011, 10, 8, 0));
  EXPECT_EQ(grib.StepHours(), (std::vector<long>{72, 96, 120}));

  // Europe: every sea grid point stays (fewer than 20 a cell), the land ones go.
  GribForecast europe;
  ASSERT_TRUE(GribToForecast(grib, DataArea{40, 66, -20, 20}, europe, &error));
  // 55,5 lies in the North Sea and must stay, while 52.5,12.5 and 40,-5 are land nodes of the grid
  // and must be dropped.
  EXPECT_NE(FindPoint(europe.List, 55.0, 5.0), nullptr) << "North Sea";
  EXPECT_EQ(FindPoint(europe.List, 52.5, 12.5), nullptr) << "Berlin";
  EXPECT_EQ(FindPoint(europe.List, 40.0, -5.0), nullptr) << "Madrid";
  // The European land mask is the reference inside the box: no kept point may lie on a Land cell.
  for (int i = 0; i < europe.List.Count(); ++i)
    EXPECT_NE(EuropeLandMask().At(europe.List[i].Lat, europe.List[i].Lon), SurfaceClass::Land)
        << europe.List[i].Name.toString().toStdString();

  // The whole globe: outside the raster the file's land-sea mask decides, and a regular stride
  // keeps at most 20 points in each of the 9 x 9 cells.
  GribForecast globe;
  // With no area the whole grid is used.
  ASSERT_TRUE(GribToForecast(grib, std::nullopt, globe, &error));
  // The upper bound is 9 x 9 cells at 20 points each, 1620; the lower bound of 500 catches
  // thinning that drops far more than needed.
  EXPECT_LE(globe.List.Count(), 9 * 9 * 20);
  EXPECT_GT(globe.List.Count(), 500);
  EXPECT_EQ(FindPoint(globe.List, -15.0, 135.0), nullptr) << "Australia";
  const GribValues* lsm = grib.Find(72, gribfield::kLandSea);
  ASSERT_NE(lsm, nullptr);
  for (int i = 0; i < globe.List.Count(); ++i) {
    const TobsRecord& r = globe.List[i];
    // Inside the raster's cover the raster decides, so only points outside it are checked against
    // the file's mask at the node with the same coordinates.
    if (EuropeLandMask().Covers(r.Lat, r.Lon)) continue;
    for (size_t k = 0; k < grib.Grid.Lats.size(); ++k)
      if (grib.Grid.Lats[k] == r.Lat && grib.Grid.Lons[k] == r.Lon) EXPECT_LT(lsm->Values[k], 0.5) << r.Name.toString().toStdString();
  }
}

// GFS comes one file per step; a file holding every step reads the same.
TEST_F(GribImport, OneFileOfAllStepsReadsAsTheFilesOfEachStep) {
  QByteArray all;
  // GRIB messages carry their own length, so the three files joined byte for byte form one stream
  // holding all steps.
  for (const QString& f : kRun) all += ReadAll(f);
  GribContents fromFiles, fromOne;
  QString error;
  ASSERT_EQ(ReadGribFiles(kRun, fromFiles, &error), GribStatus::Read);
  ASSERT_EQ(ReadGribBytes(all, "all", fromOne, &error), GribStatus::Read);
  EXPECT_EQ(fromOne.StepHours(), fromFiles.StepHours());
  EXPECT_EQ(fromOne.FieldNames(), fromFiles.FieldNames());
  // The U values must match element for element at each step, not only the lists of steps and
  // fields.
  for (long step : fromFiles.StepHours())
    EXPECT_EQ(fromOne.Find(step, gribfield::kWindU)->Values, fromFiles.Find(step, gribfield::kWindU)->Values);
}

TEST_F(GribImport, DamagedFilesAndFilesWithoutWindLoadNothing) {
  const QByteArray good = ReadAll(Fixture("gfs_072.grb2"));
  // The file must be larger than 20000 bytes so that the second case really cuts it.
  ASSERT_GT(good.size(), 20000);
  struct Case {
    const char* what;
    QByteArray bytes;
    GribStatus status;
    const char* text;
    const char* german;  // the tool speaks the program's language
  };
  const char* const damaged = "damaged or cut short";
  const char* const damagedDe = "beschädigt oder unvollständig";
  // Each case gives the expected status, the English text the reader's error must hold and the
  // German text the tool may print instead.
  const Case cases[] = {
      {"cut in the last message", good.left(good.size() - 500), GribStatus::Unreadable, damaged, damagedDe},
      {"cut in the second message", good.left(20000), GribStatus::Unreadable, damaged, damagedDe},
      {"a page of HTML", QByteArray("<html><body>404 Not Found</body></html>\n"), GribStatus::Unreadable,
       "no GRIB data", "keine GRIB-Daten"},
      {"empty", QByteArray(), GribStatus::Unreadable, "no GRIB data", "keine GRIB-Daten"},
      {"good GRIB without wind", ReadAll(Fixture("no_wind.grb2")), GribStatus::NoWind, "no wind in this file",
       "kein Wind in dieser Datei"},
  };
  // English, so the reader's errors match the English texts; the tool runs as a separate process
  // and may answer in German, hence the second text checked for it.
  SetActiveLanguage(Language::English);
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GribContents grib;
    QString error;
    EXPECT_EQ(ReadGribBytes(c.bytes, "x.grb2", grib, &error), c.status);
    EXPECT_TRUE(error.contains(QLatin1String(c.text))) << error.toStdString();
    // A failed read leaves no step behind, even when the first messages of a cut file were whole.
    EXPECT_TRUE(grib.Steps.empty());

    // Opening it keeps the forecast that was shown.
    const QString path = dir.write("bad.grb2", c.bytes);
    ResetDataState();
    // A known forecast is set up first, one station "Kiel", 40 slots and no forecast mode, so that
    // any change made by the failed open would show.
    Data().ForecastList.AddNew().Name = QStringLiteral("Kiel");
    Data().SlotCount = 40;
    App().ForecastMode = false;
    QString openError;
    EXPECT_FALSE(OpenGribFile(path, &openError));
    EXPECT_TRUE(openError.contains(QLatin1String(c.text))) << openError.toStdString();
    ASSERT_EQ(Data().ForecastList.Count(), 1);
    EXPECT_EQ(Data().ForecastList[0].Name.toString(), "Kiel");
    EXPECT_EQ(Data().SlotCount, 40);
    EXPECT_FALSE(App().ForecastMode);

    // The tool: exit 1, the reason on standard error, no output file.
    const QString out = dir.file("out.vhn");
    ProcessResult r = RunBuiltProgram("osmara-tool", {"grib-import", path, "--out", out});
    // For each of these files the tool exits with 1 and creates no output file.
    EXPECT_EQ(r.exitCode, 1);
    const QString err = QString::fromUtf8(r.err);
    EXPECT_TRUE(err.contains(QLatin1String(c.text)) || err.contains(QString::fromUtf8(c.german))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
}

TEST_F(GribImport, OpenGribFileMakesItTheCurrentForecast) {
  SetActiveLanguage(Language::English);
  ResetDataState();
  QString error;
  // Opening the three files switches to forecast mode with one slot per step.
  ASSERT_TRUE(OpenGribFiles(kRun, &error)) << error.toStdString();
  const DataState& d = Data();
  EXPECT_TRUE(App().ForecastMode);
  EXPECT_EQ(d.SlotCount, 3);
  EXPECT_EQ(d.TimeStepHours, 24);
  EXPECT_EQ(d.ForecastCount, d.ForecastList.Count());
  // The first forecast time is the run plus the first step: 2011-10-08 00 + 72 h.
  EXPECT_EQ(d.FirstForecastTime, EncodeDateTime(2011, 10, 11, 0));
  EXPECT_EQ(d.ForecastHeading, "GRIB forecast GFS 08/10/11 00 UTC");
  EXPECT_EQ(d.ForecastDataTime, "08/10/11 00:00:00");
  // The forecast file name starts with the run as yymmddhh, 11100800.
  EXPECT_TRUE(d.ForecastFile.startsWith("11100800")) << d.ForecastFile.toStdString();
  // An area was taken from the grid, its north above its south.
  EXPECT_GT(d.Area.North, d.Area.South);
}

TEST_F(GribImport, GribInfoListsModelRunStepsFieldsAndGrid) {
  ProcessResult r = RunBuiltProgram("osmara-tool", QStringList{"grib-info"} + kRun);
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The tool prints its JSON on standard output.
  const QJsonObject o = r.json().object();
  EXPECT_EQ(o["model"].toString(), "GFS");
  EXPECT_EQ(o["run"].toString(), "2011-10-08T00:00:00Z");
  EXPECT_EQ(o["steps"].toArray(), QJsonArray({72, 96, 120}));
  EXPECT_EQ(o["fields"].toArray(), QJsonArray({"wind_u", "wind_v", "gust", "pressure", "temperature_2m", "cloud_total",
                                              "precipitation", "land_sea_mask"}));
  const QJsonObject g = o["grid"].toObject();
  EXPECT_EQ(g["lat1"].toDouble(), 90);
  EXPECT_EQ(g["lon1"].toDouble(), 0);
  EXPECT_EQ(g["lat2"].toDouble(), -90);
  // A 2.5-degree global grid from 90 to -90 and from 0 to 357.5 east, that is 73 latitudes by 144
  // longitudes.
  EXPECT_EQ(g["lon2"].toDouble(), 357.5);
  EXPECT_EQ(g["dlat"].toDouble(), 2.5);
  EXPECT_EQ(g["dlon"].toDouble(), 2.5);

  TempDir dir;
  ProcessResult bad = RunBuiltProgram("osmara-tool", {"grib-info", dir.write("page.grb2", "<html>Not Found</html>")});
  EXPECT_EQ(bad.exitCode, 1);
  // The tool's language is not fixed here, so either text counts.
  EXPECT_TRUE(bad.err.contains("no GRIB data") || bad.err.contains("keine GRIB-Daten")) << bad.err.toStdString();
}

// Totals from the start of the run (as ECMWF and ICON send them): a slot holds the difference.
TEST_F(GribImport, PrecipitationSummedFromTheRunStartIsSplitIntoSlots) {
  TempDir dir;
  const QString a = dir.file("a.grb2"), b = dir.file("b.grb2");
  // grib_set changes only the stepRange of the tp messages, so the 72 and 96 hour fields read as
  // totals since the run start.
  for (const auto& [in, out, range] : {std::tuple{kRun[0], a, "0-72"}, std::tuple{kRun[1], b, "0-96"}}) {
    QProcess p;
    p.start("grib_set", {"-w", "shortName=tp", "-s", QStringLiteral("stepRange=") + range, in, out});
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
  }
  // grib_set -w writes every message, the others unchanged.
  GribContents grib;
  QString error;
  ASSERT_EQ(ReadGribFiles({a, b}, grib, &error), GribStatus::Read) << error.toStdString();
  GribForecast f;
  ASSERT_TRUE(GribToForecast(grib, DataArea{40, 66, -20, 20}, f, &error));
  const GribValues* tp72 = grib.Find(72, gribfield::kPrecipitation);
  const GribValues* tp96 = grib.Find(96, gribfield::kPrecipitation);
  ASSERT_TRUE(tp72 && tp96);
  // The 0-96 total keeps 0 as the start of its range.
  EXPECT_EQ(tp96->StartStep, 0);
  int compared = 0;
  for (int i = 0; i < f.List.Count(); ++i) {
    const TobsRecord& r = f.List[i];
    for (size_t k = 0; k < grib.Grid.Lats.size(); ++k) {
      if (grib.Grid.Lats[k] != r.Lat || grib.Grid.Lons[k] != r.Lon) continue;
      // The first slot has no total before it: its even share of the 72 hours.
      EXPECT_EQ(r.Precipitation[1], std::lround(tp72->Values[k] * 24 / 72 * 10));
      // The second slot holds the difference clamped at zero: tp72 = 6.0 and tp96 = 7.5 kg/m2 give
      // 1.5 and so 15 tenths, while the first slot gets 6.0 * 24 / 72 = 2.0 and so 20.
      EXPECT_EQ(r.Precipitation[2], std::lround(std::max(0.0, tp96->Values[k] - tp72->Values[k]) * 10));
      ++compared;
    }
  }
  // More than 20 matched points, so the checks did not pass over an empty or mismatched list.
  EXPECT_GT(compared, 20);
}

// Each case gives rain in mm/h, cloud in eighths or -99, temperature in °C and the expected code:
// 0.05 mm/h is still dry, 7 or 8 eighths give steady rain and 6 or fewer showers, cold air gives
// snow even with cloud -99, and a NaN temperature reads as rain.
TEST_F(GribImport, PresentWeatherFollowsPrecipitationCloudAndTemperature) {
  struct Case {
    double mmPerHour;
    int cloud;
    double temp;
    int ww;
  } cases[] = {
      {0.0, 3, 10, 0},     {0.05, 8, 10, 0},   {0.0, -99, 10, -99},  // dry
      {0.2, 8, 10, 51},    {1.0, 8, 10, 61},   {5.0, 7, 10, 63},   {9.0, 8, 10, 65},  // steady rain
      {1.0, 4, 10, 80},    {5.0, 6, 10, 81},   {12.0, 2, 10, 82},  // showers
      {0.5, 8, -2, 71},    {2.0, 8, 0.5, 73},  {6.0, -99, -5, 75},  // snow
      {0.5, 5, -1, 85},    {3.0, 5, -1, 86},   {1.0, 8, std::nan(""), 61},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GribPresentWeather(c.mmPerHour, c.cloud, c.temp), c.ww)
        << c.mmPerHour << " mm/h, " << c.cloud << "/8, " << c.temp << " °C";
}
