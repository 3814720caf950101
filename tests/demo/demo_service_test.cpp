// The demo service's files read back through the program's own readers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <cmath>
#include <memory>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "data/data_state.h"
#include "demo/demo_landmask.h"
#include "demo/demo_service.h"
#include "demo/demo_sites.h"
#include "data/forecast_loading.h"
#include "data/obs_loading.h"
#include "data/obs_record.h"
#include "data/sea_areas.h"
#include "data/station_fixtures.h"
#include "platform/platform.h"
#include "support/test_env.h"

using namespace demo;

namespace {

// A function, not a global: the date module's own constants must be set up first.
TDateTime DemoNow() { return EncodeDateTime(2024, 2, 14, 9, 30); }

// All tests of the suite share one demo data directory. It is written once in SetUpTestSuite by a
// generator fixed at DemoNow, so every file name and time the tests check follows from that
// moment.
class DemoServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    gen_ = new DemoGenerator(DemoNow());
    QString error;
    ASSERT_TRUE(gen_->WriteDataDirectory(dir_->path(), &error)) << error.toStdString();
  }
  static void TearDownTestSuite() {
    delete gen_;
    delete dir_;
  }
  // Resolves a name to a path inside the generated data directory.
  static QString Data(const QString& name) { return dir_->file(name); }

  static TempDir* dir_;
  static DemoGenerator* gen_;
};
// Both pointers stay null until SetUpTestSuite runs.
TempDir* DemoServiceTest::dir_ = nullptr;
DemoGenerator* DemoServiceTest::gen_ = nullptr;

// Checks one slot of a record against fixed physical bounds. Gust may not be below wind speed, and
// dew point may not be above air temperature. Sea stations must carry water temperature, waves and
// current. Land stations must report -99 for wave height and water temperature.
void ExpectPlausible(const TobsRecord& r, int slot, bool sea) {
  // Labels every failure below with the station and the slot.
  SCOPED_TRACE(r.Id.toString().toStdString() + " slot " + std::to_string(slot));
  EXPECT_GT(r.Time[slot], 0);
  EXPECT_GT(r.Pressure[slot], 955);
  EXPECT_LT(r.Pressure[slot], 1045);
  EXPECT_GT(r.WindDir[slot], 0);
  EXPECT_LE(r.WindDir[slot], 360);
  EXPECT_GE(r.WindSpeed[slot], 0);
  EXPECT_LT(r.WindSpeed[slot], 70);
  EXPECT_GE(r.Gust[slot], r.WindSpeed[slot]);
  EXPECT_GT(r.AirTemp[slot], -25);
  EXPECT_LT(r.AirTemp[slot], 35);
  EXPECT_LE(r.DewPoint[slot], r.AirTemp[slot]);
  EXPECT_GE(r.CloudTotal[slot], 0);
  EXPECT_LE(r.CloudTotal[slot], 9);
  EXPECT_GE(r.TendencyCode[slot], 0);
  EXPECT_LE(r.TendencyCode[slot], 8);
  EXPECT_GE(r.TendencyAmount[slot], 0);
  EXPECT_GE(r.Precipitation[slot], 0);
  EXPECT_GE(r.Visibility[slot], 0);
  if (sea) {
    EXPECT_GT(r.WaterTemp[slot], -2);
    EXPECT_GE(r.TotalWaveHeight[slot], 0);
    EXPECT_LT(r.TotalWaveHeight[slot], 150);
    EXPECT_GE(r.WindSeaPeriod[slot], 0);
    EXPECT_GE(r.CurrentSpeed[slot], 0);
    EXPECT_LT(r.CurrentSpeed[slot], 60);
    EXPECT_GT(r.CurrentDir[slot], 0);
  } else {
    EXPECT_EQ(r.TotalWaveHeight[slot], -99);
    EXPECT_EQ(r.WaterTemp[slot], -99);
  }
}

// Runs fall at 00 and 12 UTC, and the observation time is the current whole hour. At 09:30 the run
// is 00 and the observation is 09. At 23:59 the run is 12 and the observation is 23. An exact
// 12:00 or 00:00 is both the run and the observation.
TEST(DemoTimes, RunAndObservationTimes) {
  const struct {
    TDateTime now, run, obs;
  } cases[] = {
      {EncodeDateTime(2024, 2, 14, 9, 30), EncodeDateTime(2024, 2, 14, 0), EncodeDateTime(2024, 2, 14, 9)},
      {EncodeDateTime(2024, 2, 14, 12, 0), EncodeDateTime(2024, 2, 14, 12), EncodeDateTime(2024, 2, 14, 12)},
      {EncodeDateTime(2024, 2, 14, 23, 59), EncodeDateTime(2024, 2, 14, 12), EncodeDateTime(2024, 2, 14, 23)},
      {EncodeDateTime(2024, 1, 1, 0, 0), EncodeDateTime(2024, 1, 1, 0), EncodeDateTime(2024, 1, 1, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(NewestRunTime(c.now), c.run, 1e-9) << IsoUtc(c.now).toStdString();
    EXPECT_NEAR(ObservationTimeFor(c.now), c.obs, 1e-9) << IsoUtc(c.now).toStdString();
  }
  // The run is never of a day before the user's own date, so the program never calls it old.
  const struct {
    TDateTime now;
    double utcBias;
    TDateTime run, obs;
  } zoned[] = {
      // Berlin in winter, 00:30 local: the coming 00 UTC run of the local date.
      {EncodeDateTime(2024, 2, 14, 23, 30), -1 / 24.0, EncodeDateTime(2024, 2, 15, 0), EncodeDateTime(2024, 2, 15, 0)},
      {EncodeDateTime(2024, 2, 14, 22, 30), -1 / 24.0, EncodeDateTime(2024, 2, 14, 12), EncodeDateTime(2024, 2, 14, 22)},
      // Honolulu, 14:14 local the day before: the newest run as it is.
      {EncodeDateTime(2024, 2, 15, 0, 14), 10 / 24.0, EncodeDateTime(2024, 2, 15, 0), EncodeDateTime(2024, 2, 15, 0)},
      {EncodeDateTime(2024, 2, 14, 23, 59), 10 / 24.0, EncodeDateTime(2024, 2, 14, 12), EncodeDateTime(2024, 2, 14, 23)},
  };
  // Local time is now − utcBias. At 23:30 UTC with a bias of −1/24, local time is 00:30 the next
  // day, so the run moves to that day's 00 UTC, ahead of now. With a bias of +10/24, 00:14 UTC is
  // 14:14 local on the day before, so the 00 UTC run already at hand is kept.
  for (const auto& c : zoned) {
    EXPECT_NEAR(NewestRunTime(c.now, c.utcBias), c.run, 1e-9) << IsoUtc(c.now).toStdString();
    EXPECT_NEAR(ObservationTimeFor(c.now, c.utcBias), c.obs, 1e-9) << IsoUtc(c.now).toStdString();
    // The run's date is never before the local date.
    EXPECT_GE(DatePart(c.run), DatePart(c.now - c.utcBias));
  }
  // Stamps have the form yymmddhh.
  EXPECT_EQ(FileStamp(EncodeDateTime(2009, 12, 31, 18)), "09123118");
}

// For each edition, a fresh ProgramState over the shared directory loads observations, then
// forecasts, then the outlook. Area editions set their package first. Each load replaces the slot
// layout in Data(), so the checks after a load see only that load's layout.
TEST_F(DemoServiceTest, EveryEditionLoadsItsObservationsForecastsAndOutlook) {
  for (const EditionSetup& setup : EditionSetups()) {
    SCOPED_TRACE(InfoOf(setup.edition).name);
    fixtures::ProgramState state(setup.edition, dir_->path());
    Config().LoginName = setup.loginName;
    if (setup.areaNumber > 0) {
      Config().AreaNumber = setup.areaNumber;
      Config().Paket = QString::number(setup.areaNumber);
      Config().Paketname = setup.packageName;
    }
    // On failure, the dialog texts recorded during the load are printed.
    ASSERT_TRUE(LoadObservations()) << state.dialogs.texts().join('\n').toStdString();
    const DataState& d = ::Data();
    EXPECT_NEAR(d.ObsTime, gen_->ObservationTime(), 1e-9);
    ASSERT_GT(d.ObservationList.Count(), 20);
    int sea = 0;
    for (int i = 0; i < d.ObservationList.Count(); ++i) {
      const TobsRecord& r = d.ObservationList[i];
      sea += IsSeaStation(r);
      // Observations sit in slot 48.
      ExpectPlausible(r, 48, IsSeaStation(r));
    }
    EXPECT_GT(sea, 5) << "sea stations among the observations";

    ASSERT_TRUE(LoadForecasts()) << state.dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(d.SlotCount, 48);
    EXPECT_EQ(d.TimeStepHours, 1);
    EXPECT_NEAR(d.FirstForecastTime, gen_->RunTime(), 1e-9);
    // Area packages hold fewer forecast points than the full set.
    ASSERT_GT(d.ForecastList.Count(), setup.areaNumber > 0 ? 10 : 150);
    // Checks every seventh point and every fifth hourly slot. Slot s lies s − 1 hours after the
    // run.
    for (int i = 0; i < d.ForecastList.Count(); i += 7) {
      const TobsRecord& r = d.ForecastList[i];
      EXPECT_TRUE(IsSeaStation(r)) << r.Id.toString().toStdString();
      for (int s = 1; s <= 48; s += 5) {
        ExpectPlausible(r, s, true);
        EXPECT_NEAR(r.Time[s], gen_->RunTime() + (s - 1) / 24.0, 1e-6);
      }
      // Forecast points are at sea.
      EXPECT_NE(EuropeLandMask().At(r.Lat, r.Lon), SurfaceClass::Land) << r.Name.toString().toStdString();
    }
    // Every edition except Osmara has an outlook of 28 slots at 6 hours, so slot 28 is its last
    // slot.
    const bool hasOutlook = setup.edition != TEdition::Osmara;
    EXPECT_EQ(LoadOutlook(), hasOutlook);
    if (hasOutlook) {
      EXPECT_EQ(d.SlotCount, 28);
      EXPECT_EQ(d.TimeStepHours, 6);
      ExpectPlausible(d.ForecastList[0], 28, true);
    }
  }
}

// Slot s lies 48 − s hours before ObsTime, so slot 1 is 47 hours earlier and slot 48 is ObsTime
// itself. The pressure in neighbouring hours must differ by less than 5.
TEST_F(DemoServiceTest, TorvenHasTwoDaysOfHourlyObservations) {
  fixtures::ProgramState state(TEdition::Torven, dir_->path());
  ASSERT_TRUE(LoadObservations());
  const DataState& d = ::Data();
  for (int s = 1; s <= 48; ++s) EXPECT_TRUE(d.SlotPresent[s]) << s;
  for (int i = 0; i < d.ObservationList.Count(); ++i) {
    const TobsRecord& r = d.ObservationList[i];
    for (int s = 1; s <= 48; ++s) {
      EXPECT_NEAR(r.Time[s], d.ObsTime - (48 - s) / 24.0, 1e-6);
      ExpectPlausible(r, s, IsSeaStation(r));
      if (s > 1) EXPECT_LT(std::fabs(r.Pressure[s] - r.Pressure[s - 1]), 5) << "smooth in time";
    }
  }
}

// Follows the DDBUC forecast point through the 48 hourly slots as the low passes.
TEST_F(DemoServiceTest, TheStormPassesThroughTheGermanBightForecast) {
  fixtures::ProgramState state(TEdition::Osmara, dir_->path());
  ASSERT_TRUE(LoadForecasts());
  const DataState& d = ::Data();
  const TobsRecord* bight = nullptr;
  for (int i = 0; i < d.ForecastList.Count(); ++i)
    if (d.ForecastList[i].Id.toString() == "DDBUC") bight = &d.ForecastList[i];
  ASSERT_NE(bight, nullptr);
  // Strict comparisons keep the earliest slot when values tie.
  int lowest = 1, windiest = 1;
  for (int s = 1; s <= 48; ++s) {
    if (bight->Pressure[s] < bight->Pressure[lowest]) lowest = s;
    if (bight->WindSpeed[s] > bight->WindSpeed[windiest]) windiest = s;
  }
  // These bounds leave room on both sides of the low. lowest > 6 gives at least six slots before
  // it. lowest < 43 keeps lowest + 6 ≤ 48, so the loop over the cold air after it has at least one
  // slot.
  ASSERT_GT(lowest, 6);
  ASSERT_LT(lowest, 43);
  EXPECT_LT(bight->Pressure[lowest], bight->Pressure[1] - 8) << "the pressure falls as the low comes";
  EXPECT_GT(bight->Pressure[48], bight->Pressure[lowest] + 8) << "and rises behind it";
  EXPECT_GE(bight->WindSpeed[windiest], 34) << "gale force";
  // Waves are read three slots after the strongest wind, capped at slot 48.
  EXPECT_GE(bight->TotalWaveHeight[std::min(48, windiest + 3)], 30) << "with a rough sea";
  // Warm sector before the cold front, cold air behind it, the wind veering from south to
  // north-west.
  double before = -99, after = 99;
  for (int s = 1; s < lowest; ++s) before = std::max(before, bight->AirTemp[s]);
  for (int s = lowest + 6; s <= 48; ++s) after = std::min(after, bight->AirTemp[s]);
  EXPECT_GT(before - after, 3.0);
  // 130..250 degrees covers south-east through south-west at the start, and 250..350 covers west
  // through north-west at the end.
  EXPECT_GE(bight->WindDir[1], 130);
  EXPECT_LE(bight->WindDir[1], 250);
  EXPECT_GE(bight->WindDir[48], 250);
  EXPECT_LE(bight->WindDir[48], 350);
  int rainSlots = 0;
  for (int s = 1; s <= 48; ++s) rainSlots += bight->Precipitation[s] > 0;
  EXPECT_GT(rainSlots, 5);
}

// lage.xxn must use the DOS code page with CRLF line ends: ü as 0x81 and never the Windows 0xFC.
// OemToAnsiUmlauts maps the bytes to Latin-1, after which the UTF-8 literal containing ü must
// match.
TEST_F(DemoServiceTest, TextProductsInTheDosCodePage) {
  QFile lage(Data("lage.xxn"));
  ASSERT_TRUE(lage.open(QIODevice::ReadOnly));
  const QByteArray bytes = lage.readAll();
  EXPECT_TRUE(bytes.contains("\r\n"));
  EXPECT_TRUE(bytes.contains(char(0x81))) << "a DOS u-umlaut";
  EXPECT_FALSE(bytes.contains(char(0xFC))) << "no Windows u-umlaut";
  const QString text = QString::fromLatin1(OemToAnsiUmlauts(bytes));
  EXPECT_TRUE(text.contains(QString::fromUtf8("Wetterlage und Vorhersagen für die Seegebiete")));
  EXPECT_TRUE(text.contains("Deutsche Bucht:"));
  // Every file the text window asks for in the main edition, northern region.
  for (const char* name : {"lage.xxn", "lagee.xxn", "warn.xxn", "warne.xxn", "meld.xxn", "melde.xxn", "mifrin.xxn",
                           "Mifrio.xxn", "Mifri.xxn", "Mifrie.xxn", "Kueste.xxn", "lage.xxk", "warn.xxk", "seemet.txt",
                           "mifri1.xxk", "mifri4.xxk", "kestrom_wvd0.xxk", "kestrom_wvd7.xxk", "lage.xxp", "zusatz.txt",
                           "ZusatzF.txt", "mifri27.xxr", "navtex.txt", "navmin.txt", "osmar.asc", "torve.asc",
                           "vanti.asc", "solwi.asc", "kambe.asc", "parvo.asc", "delma.asc"})
    EXPECT_GT(QFileInfo(Data(name)).size(), 40) << name;
}

// Reads the area forecast into the 22 areas that BuildParvolAreas sets up. The forecast's date
// must be the run's date. Each area's midnight text must name a direction followed by a number and
// have at least three comma-separated parts.
TEST_F(DemoServiceTest, SeaAreaForecastFillsEveryParvolArea) {
  TRegion4 areas;
  BuildParvolAreas(areas);
  ReadAreaForecastFile(areas, Data("lagee.xxn"));
  EXPECT_NEAR(areas.Date, DatePart(gen_->RunTime()), 1e-9);
  ASSERT_EQ(areas.Count, 22);
  for (int i = 0; i < areas.Count; ++i) {
    SCOPED_TRACE(areas.AreaName[i].toStdString());
    EXPECT_FALSE(areas.TextToMidnight[i].isEmpty());
    EXPECT_FALSE(areas.TextToNoon[i].isEmpty());
    EXPECT_TRUE(areas.TextToMidnight[i].contains(QRegularExpression("(north|south|east|west|variable)\\w* \\d")));
    EXPECT_GE(areas.TextToMidnight[i].split(',').size(), 3);
  }
}

// Sampling every second pixel of the 1000 × 760 chart checks 500 × 380 = 190000 pixels. Land must
// cover more than a fifth of them, 38000, and each colour class counts the pixels inside its
// threshold box.
TEST_F(DemoServiceTest, ChartsLookLikeWeatherCharts) {
  const QImage chart(Data("nk00.bmp"));
  ASSERT_FALSE(chart.isNull());
  EXPECT_EQ(chart.size(), QSize(1000, 760));
  int blue = 0, red = 0, black = 0, land = 0;
  for (int y = 0; y < chart.height(); y += 2)
    for (int x = 0; x < chart.width(); x += 2) {
      const QRgb c = chart.pixel(x, y);
      if (qBlue(c) > 180 && qRed(c) < 60 && qGreen(c) < 110) ++blue;        // cold front
      if (qRed(c) > 180 && qGreen(c) < 60 && qBlue(c) < 60) ++red;          // warm front, lows
      if (qRed(c) < 50 && qGreen(c) < 50 && qBlue(c) < 50) ++black;         // isobars
      if (qRed(c) > 240 && qGreen(c) > 234 && qBlue(c) < 230) ++land;       // land
    }
  const int all = (chart.width() / 2) * (chart.height() / 2);
  EXPECT_GT(blue, 40);
  EXPECT_GT(red, 40);
  EXPECT_GT(black, 1000);
  EXPECT_GT(land, all / 5);
  // Each section of the picture viewer shows its newest file.
  auto newest = [&](std::initializer_list<const char*> names) {
    QString best;
    QDateTime when;
    for (const char* n : names) {
      const QFileInfo f(Data(n));
      if (f.exists() && (best.isEmpty() || f.lastModified() > when)) {
        best = n;
        when = f.lastModified();
      }
    }
    return best;
  };
  EXPECT_EQ(newest({"nk00.bmp", "nk01.png", "nk02.png", "nk03.jpg"}), "nk00.bmp");
  EXPECT_EQ(newest({"nk04.bmp", "nk05.png", "nk06.png", "nk07.png"}), "nk04.bmp");
  // In this section the PDF is the newest file.
  EXPECT_EQ(newest({"nk12.bmp", "nk13.pdf", "nk14.png", "nk15.png"}), "nk13.pdf");
  QFile pdf(Data("nk13.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  // A PDF file starts with this signature.
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  EXPECT_FALSE(QImage(Data("nk03.jpg")).isNull());
  EXPECT_FALSE(QImage(Data("nk_Ostsee.png")).isNull());
  EXPECT_FALSE(QImage(Data("Icechart.png")).isNull());
}

// Samples every third pixel of the satellite picture, looking for bright cloud and dark clear sky.
TEST_F(DemoServiceTest, SatellitePictureAndFilm) {
  const QImage sat(Data("akt.jpg"));
  ASSERT_FALSE(sat.isNull());
  int bright = 0, dark = 0;
  for (int y = 0; y < sat.height(); y += 3)
    for (int x = 0; x < sat.width(); x += 3) {
      const int v = qGray(sat.pixel(x, y));
      bright += v > 200;
      dark += v < 60;
    }
  const int all = (sat.width() / 3) * (sat.height() / 3);
  EXPECT_GT(bright, all / 20) << "thick cloud of the fronts";
  EXPECT_GT(dark, all / 10) << "clear sky somewhere";
  // Ten timestamped frames make up the film. The last is stamped with the observation time and the
  // first with a time 18 hours earlier.
  const QStringList frames = platform::ListMatching(dir_->path(), "????????.jpg");
  ASSERT_EQ(frames.size(), 10);
  EXPECT_EQ(frames.last(), FileStamp(gen_->ObservationTime()) + ".jpg");
  EXPECT_EQ(frames.first(), FileStamp(gen_->ObservationTime() - 18 / 24.0) + ".jpg");
  // The cloud moves between the frames.
  const QImage a(Data(frames.first())), b(Data(frames.last()));
  ASSERT_EQ(a.size(), b.size());
  // Averages the gray difference over every fourth pixel, and the integer mean must exceed 10.
  long diff = 0;
  for (int y = 0; y < a.height(); y += 4)
    for (int x = 0; x < a.width(); x += 4) diff += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
  EXPECT_GT(diff / ((a.width() / 4) * (a.height() / 4)), 10);
}

// Every package name the download dialog builds must exist, and every alias must point to an
// existing package. Two written packages must unzip to exactly their groups' files, in order.
TEST_F(DemoServiceTest, PackagesCarryTheirGroupsAndUnzip) {
  const auto packages = DemoGenerator::Packages();
  auto find = [&](const QString& name) -> const DemoPackage* {
    for (const DemoPackage& p : packages)
      if (p.name == name) return &p;
    return nullptr;
  };
  // The names the download dialog builds for each edition.
  for (const char* name : {"SFMainN.zip", "SFMainS.zip", "SFHauptN.zip", "SFsmallS.zip", "SFVhsNw.zip", "SFVhsSe.zip",
                           "SFMapN.zip", "SFSatFi.zip", "SFupdat.zip", "SFMainK.zip", "SFsmallK.zip", "SFKupdat.zip",
                           "kdemns.zip", "vdemns.zip", "kdemnsw.zip", "dm0815.zip", "vm0815.zip", "dm0815e.zip",
                           "sffpv4711.zip", "vv4711.zip", "sfreg16.zip", "sfreg27.zip", "sfreg07.zip", "sfreg85.zip",
                           "sfbmap.zip", "sfrmap.zip", "SFAMap.zip", "SFFupdat.zip", "SFMupdat.zip", "SFRupdat.zip",
                           "SFLupdat.zip", "SFPupdat.zip"})
    EXPECT_NE(find(name), nullptr) << name;
  QStringList aliases;
  for (const auto& [alias, target] : DemoGenerator::PackageAliases()) {
    aliases << alias;
    EXPECT_NE(find(target), nullptr) << target.toStdString();
  }
  EXPECT_TRUE(aliases.contains("SFMap.zip"));
  EXPECT_TRUE(aliases.contains("SFMapNw.zip"));

  TempDir server;
  for (const char* name : {"SFsmallN.zip", "sfreg27.zip"}) {
    const DemoPackage* p = find(name);
    ASSERT_NE(p, nullptr);
    QString error;
    ASSERT_TRUE(gen_->WritePackage(server.path(), *p, &error)) << error.toStdString();
    std::vector<DemoFile> members;
    ASSERT_TRUE(ReadZip(server.file(name), &members, &error)) << error.toStdString();
    std::vector<const DemoFile*> expected;
    for (const QString& g : p->groups)
      for (const DemoFile& f : gen_->Group(g)) expected.push_back(&f);
    ASSERT_EQ(members.size(), expected.size()) << name;
    for (size_t i = 0; i < members.size(); ++i) {
      EXPECT_EQ(members[i].name, expected[i]->name);
      EXPECT_EQ(members[i].bytes, expected[i]->bytes) << members[i].name.toStdString();
      // Zip entries store times in two-second steps, so a difference of up to 2 seconds is
      // allowed.
      EXPECT_LE(std::llabs(members[i].modified.secsTo(expected[i]->modified)), 2);
    }
  }
  // The Solwin area package brings what edition Solwin looks for.
  std::vector<DemoFile> members;
  QString error;
  ASSERT_TRUE(ReadZip(server.file("sfreg27.zip"), &members, &error));
  QStringList names;
  for (const DemoFile& f : members) names << f.name;
  const QString run = FileStamp(gen_->RunTime());
  EXPECT_TRUE(names.contains(run + ".r27"));
  EXPECT_TRUE(names.contains(run + ".z27"));
  EXPECT_TRUE(names.contains("mifri27.xxr"));
  EXPECT_TRUE(names.contains("nk04.bmp"));
  EXPECT_TRUE(names.contains(FileStamp(gen_->ObservationTime()) + ".aon"));
}

}  // namespace
