// GRIB from the open-data services: the service table and its rows in the settings file, which
// run and which addresses, and the HTTPS transfer against a local server that serves the sample
// files under the services' paths, cuts a transfer, knows ranges or not, lacks a run, or is not
// trusted.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include "access/grib_fetch.h"
#include "access/grib_https_fixture.h"
#include "access/grib_services.h"
#include "base/translation.h"
#include "support/test_env.h"

namespace {

// The marker text makes a missing file fail a content comparison, where empty bytes could match an
// empty expectation.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The optional is dereferenced unchecked, so only well-formed run texts may be passed.
QDateTime Utc(const QString& run) { return *ParseGribRun(run); }

// The area is widened outward to whole degrees: 59.6 becomes 60, 50.4 becomes 50, -5.2 becomes -6
// and 14.1 becomes 15, as the expected query shows. Step 3 is written with three digits, as f003.
TEST(GribServices, BuiltInAddressesAreTheServicesOwn) {
  const GribArea area{50.4, -5.2, 59.6, 14.1};
  const GribService gfs = *FindGribService(BuiltInGribServices(), "gfs");
  EXPECT_EQ(ExpandGribPattern(gfs.pattern, Utc("2026121706"), 3, QString(), area),
            "https://nomads.ncep.noaa.gov/cgi-bin/filter_gfs_0p25.pl?dir=/gfs.20261217/06/atmos"
            "&file=gfs.t06z.pgrb2.0p25.f003&var_UGRD=on&var_VGRD=on&var_PRMSL=on&var_TMP=on&var_GUST=on"
            "&var_TCDC=on&var_APCP=on&lev_10_m_above_ground=on&lev_mean_sea_level=on&lev_2_m_above_ground=on"
            "&lev_surface=on&lev_entire_atmosphere=on&subregion=&toplat=60&leftlon=-6&rightlon=15&bottomlat=50");
  // The lookup with "ICON" finds the service that is listed as "icon" below, so names match
  // regardless of case.
  const GribService icon = *FindGribService(BuiltInGribServices(), "ICON");
  GribRequest r{icon, Utc("2026121712"), {0, 120}, area};
  // One address per field per step, so two steps give twice the field count. Step 120 is written
  // as "120", and the field appears lower-case in the path and upper-case in the file name.
  const QStringList urls = GribUrls(r);
  ASSERT_EQ(urls.size(), 2 * icon.fields.size());
  EXPECT_EQ(urls.first(),
            "https://opendata.dwd.de/weather/nwp/icon-eu/grib/12/u_10m/"
            "icon-eu_europe_regular-lat-lon_single-level_2026121712_000_U_10M.grib2.bz2");
  EXPECT_TRUE(urls.last().endsWith("/12/tot_prec/icon-eu_europe_regular-lat-lon_single-level_2026121712_120_TOT_PREC.grib2.bz2"));
  // Only the service whose files end in .bz2 reports packed data.
  EXPECT_TRUE(icon.Bzip2());
  EXPECT_FALSE(gfs.Bzip2());
}

// The settings' other sections are ignored. "GFS" replaces the built-in gfs row in its place, and
// "wellen" is added after the built-ins. Six rows are refused: plain http, a {datum} placeholder,
// {field} without fields=, fields= without {field}, an every= option, and a slash in the name.
TEST(GribServices, TheSettingsFileReplacesAndAddsRows) {
  QStringList problems;
  const QList<GribService> services = GribServicesFromIni(
      "[Server]\nFTP Name=x\n"
      "[GRIB Dienste]\n"
      "GFS=https://mirror.example/gfs/{date}/{run}/f{step}.grb2 runs=12 delay=7\n"
      "wellen=https://waves.example/{date}{run}_{step}_{FIELD}.grb fields=htsgw,dirpw\n"
      "TLS Zertifikat=/etc/mine.pem\n"
      "klar=http://plain.example/{date}.grb\n"
      "tippfehler=https://x.example/{datum}.grb\n"
      "ohnefelder=https://x.example/{field}.grb\n"
      "mitfeldern=https://x.example/{step}.grb fields=a\n"
      "unbekannt=https://x.example/{step}.grb every=3\n"
      "schlecht/name=https://x.example/{step}.grb\n",
      &problems);
  ASSERT_EQ(services.size(), 3);
  EXPECT_EQ(services[0].name, "GFS");  // the built-in row replaced, in its place
  EXPECT_EQ(services[0].pattern, "https://mirror.example/gfs/{date}/{run}/f{step}.grb2");
  EXPECT_EQ(services[0].runEvery, 12);
  EXPECT_EQ(services[0].delayHours, 7);
  EXPECT_FALSE(services[0].builtIn);
  EXPECT_EQ(services[1].name, "icon");
  EXPECT_EQ(services[2].fields, (QStringList{"htsgw", "dirpw"}));
  // {FIELD} takes the field upper-cased, and step 6 is written as 006.
  EXPECT_EQ(ExpandGribPattern(services[2].pattern, Utc("2026010100"), 6, "dirpw", {}),
            "https://waves.example/2026010100_006_DIRPW.grb");
  // Each unusable row is named, and the certificate key is no service.
  ASSERT_EQ(problems.size(), 6) << problems.join('\n').toStdString();
  for (const char* name : {"klar", "tippfehler", "ohnefelder", "mitfeldern", "unbekannt", "schlecht/name"})
    EXPECT_TRUE(problems.join('\n').contains(QString(name) + ": ")) << name;
}

// A run at hour H counts as newest once the present time reaches H plus 5 hours. At 04:59 the 00
// run is not out, so the newest is the previous day's 18 run. One minute later the 00 run is the
// newest. The fourth case crosses a year end the same way.
TEST(GribServices, RunsStepsAndAreas) {
  GribService s = *FindGribService(BuiltInGribServices(), "gfs");  // every 6 hours, 5 hours late
  const struct {
    const char* now;
    const char* newest;
    const char* previous;
  } runs[] = {{"2026-12-17T04:59:00Z", "2026121618", "2026121612"},
              {"2026-12-17T05:00:00Z", "2026121700", "2026121618"},
              {"2026-12-17T16:59:00Z", "2026121706", "2026121700"},
              {"2027-01-01T02:00:00Z", "2026123118", "2026123112"}};
  for (const auto& r : runs) {
    const QDateTime newest = NewestGribRun(s, QDateTime::fromString(r.now, Qt::ISODate));
    EXPECT_EQ(GribRunText(newest), r.newest) << r.now;
    EXPECT_EQ(GribRunText(PreviousGribRun(s, newest)), r.previous) << r.now;
  }
  // An hour of 24 and a text without an hour are both refused.
  EXPECT_FALSE(ParseGribRun("2026121724"));
  EXPECT_FALSE(ParseGribRun("20261217"));

  // "0-141/3" gives 0, 3, … 141, which is 48 steps, the most accepted. "0-144/3" would be 49 steps
  // and is refused. Without a stride the step is 3, so "6-12" gives 6, 9 and 12. Descending
  // ranges, a zero stride, a negative start and letters are refused.
  const struct {
    const char* text;
    int count, first, last;  // count 0: refused
  } steps[] = {{"0-48/3", 17, 0, 48}, {"0-120/3", 41, 0, 120}, {"0-141/3", 48, 0, 141}, {"0-144/3", 0, 0, 0},
               {"24", 1, 24, 24},     {"6-12", 3, 6, 12},      {"12-6/3", 0, 0, 0},          {"0-12/0", 0, 0, 0},
               {"-3-12", 0, 0, 0},          {"a-b", 0, 0, 0}};
  for (const auto& t : steps) {
    const std::optional<QList<int>> got = ParseGribSteps(t.text);
    ASSERT_EQ(got.has_value(), t.count > 0) << t.text;
    if (!got) continue;
    EXPECT_EQ(got->size(), t.count) << t.text;
    EXPECT_EQ(got->first(), t.first) << t.text;
    EXPECT_EQ(got->last(), t.last) << t.text;
  }

  // The text holds two latitudes and then two longitudes in any order. The larger latitude becomes
  // north and the smaller longitude becomes west: 60 and 50.5 give north 60 and south 50.5, while
  // 15 and -5.5 give west -5.5 and east 15.
  const std::optional<GribArea> a = ParseGribArea("60,15,50.5,-5.5");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->south, 50.5);
  EXPECT_EQ(a->north, 60);
  EXPECT_EQ(a->west, -5.5);
  EXPECT_EQ(a->east, 15);
  // Refused: three numbers, latitude 91, longitude 400, equal latitudes, a non-number, and nan.
  for (const char* bad : {"60,15,50", "91,0,50,10", "60,0,50,400", "60,0,60,10", "x,0,50,10", "nan,0,50,10"})
    EXPECT_FALSE(ParseGribArea(bad)) << bad;
}

// Runs one fetch to its end.
struct Fetched {
  // These are the values read off the GribFetch once it has finished. `kept` is the number of
  // bytes taken over from an earlier part file.
  bool ok = false, cancelled = false;
  QString message, run;
  QStringList tried;
  qint64 kept = 0;
};

// Runs the fetch in a local event loop that quits on `finished` or after the 120-second
// single-shot timer, whichever comes first. The fetch must have stopped by then.
Fetched Fetch(const GribRequest& request, const GribFetchOptions& options) {
  GribFetch fetch(request, options);
  QEventLoop loop;
  QObject::connect(&fetch, &GribFetch::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  fetch.Start();
  loop.exec();
  EXPECT_FALSE(fetch.Running());
  return {fetch.ok, fetch.cancelled, fetch.message, GribRunText(fetch.run), fetch.triedRuns, fetch.keptBytes};
}

class GribFetchTest : public ::testing::Test {
 protected:
  // English is set so that the message texts compare literally.
  void SetUp() override { SetActiveLanguage(Language::English); }
  GribFetchOptions Options(const GribHttpsServer& server) const {
    GribFetchOptions o;
    o.outPath = dir.file("gfs.grb2");
    o.certificateFile = server.certificate();
    // With 20 seconds of allowed silence, only the test that lowers this value runs into the
    // timeout.
    o.stallSeconds = 20;
    return o;
  }
  TempDir dir;
};

TEST_F(GribFetchTest, ACutTransferIsContinuedWithARangeAndEndsByteForByte) {
  const QString run = "2026121706";
  const GribArea area{50, -5, 60, 15};
  QByteArray whole;
  {
    GribHttpsServer plain({run});
    ASSERT_GT(plain.port(), 0);
    GribFetchOptions o = Options(plain);
    o.outPath = dir.file("uncut.grb2");
    const Fetched f = Fetch({plain.Service("gfs"), Utc(run), {0, 3, 6}, area}, o);
    ASSERT_TRUE(f.ok) << f.message.toStdString();
    whole = ReadAll(o.outPath);
    ASSERT_TRUE(whole.startsWith("GRIB"));
    // Every step file in the sample holds four GRIB messages.
    EXPECT_EQ(whole.count("GRIB"), 3 * 4);  // three steps of four fields
    // After success, neither the part file nor its record is left behind.
    EXPECT_FALSE(QFile::exists(PartPath(o.outPath)));
    EXPECT_FALSE(QFile::exists(PartRecordPath(o.outPath)));
  }
  // The previous forecast in place; the first answer is cut after 20000 bytes.
  const QByteArray previous = "GRIB previous forecast";
  dir.write("gfs.grb2", previous);
  GribHttpsServer server({run}, {"--cut", "20000"});
  ASSERT_GT(server.port(), 0);
  const GribRequest request{server.Service("gfs"), Utc(run), {0, 3, 6}, area};
  Fetched f = Fetch(request, Options(server));
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(f.message, "Connection closed, transfer aborted");
  EXPECT_EQ(ReadAll(dir.file("gfs.grb2")), previous);  // the previous data stay
  // The part file holds exactly the first 20000 bytes of the reference.
  EXPECT_EQ(ReadAll(dir.file("gfs.grb2.part")), whole.left(20000));

  f = Fetch(request, Options(server));
  ASSERT_TRUE(f.ok) << f.message.toStdString();
  EXPECT_EQ(f.kept, 20000);
  EXPECT_EQ(ReadAll(dir.file("gfs.grb2")), whole);
  EXPECT_FALSE(QFile::exists(dir.file("gfs.grb2.part")));
  const QStringList log = server.requests();
  // The first call asked once, for f000, which was cut. The second call asked for f000 again with
  // a range, then for f003 and f006 whole, which makes four requests.
  ASSERT_EQ(log.size(), 4) << log.join('\n').toStdString();
  // The first request sent no Range and no If-Range and got the full answer with status 200.
  EXPECT_TRUE(log[0].contains("f000&") && log[0].endsWith("range= if-range= 200"));
  // The rest of the cut file only, bound to the version it began with.
  EXPECT_TRUE(log[1].contains("f000&") && log[1].contains("range=bytes=20000- if-range=\"") &&
              log[1].endsWith(" 206"))
      << log[1].toStdString();
  EXPECT_TRUE(log[2].contains("f003&toplat") || log[2].contains("f003&"));
  EXPECT_TRUE(log[3].contains("f006&") && log[3].endsWith("range= if-range= 200"));
}

// The server falls silent after 10000 bytes for longer than the 3 seconds allowed. The fetch gives
// up with the timeout message, keeps those bytes as the part, and creates no output.
TEST_F(GribFetchTest, ASilentServerEndsWithTheTimeOutAndLeavesThePart) {
  const QString run = "2026121700";
  // The file is ready before the request, so that only the silence after its first bytes counts.
  GribHttpsServer server({run}, {"--stall", "10000", "--prepare", "0"});
  ASSERT_GT(server.port(), 0);
  GribFetchOptions o = Options(server);
  o.stallSeconds = 3;
  const Fetched f = Fetch({server.Service("gfs"), Utc(run), {0}, {40, 0, 45, 5}}, o);
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(f.message, "Server does not respond, transfer timeout!");
  EXPECT_EQ(QFile(dir.file("gfs.grb2.part")).size(), 10000);
  EXPECT_FALSE(QFile::exists(dir.file("gfs.grb2")));
}

// Here the continuing request gets the whole file instead of the rest of it. The 5000 cut bytes
// must then be dropped rather than joined to the whole file.
TEST_F(GribFetchTest, AServerWithoutRangesSendsTheCutFileWhole) {
  const QString run = "2026121700";
  GribHttpsServer server({run}, {"--cut", "5000", "--no-range"});
  ASSERT_GT(server.port(), 0);
  const GribRequest request{server.Service("gfs"), Utc(run), {12}, {40, 0, 45, 5}};
  EXPECT_FALSE(Fetch(request, Options(server)).ok);
  const Fetched f = Fetch(request, Options(server));
  ASSERT_TRUE(f.ok) << f.message.toStdString();
  const QByteArray got = ReadAll(dir.file("gfs.grb2"));
  EXPECT_TRUE(got.startsWith("GRIB"));
  EXPECT_EQ(got.count("GRIB"), 4);  // once, not the cut start and the whole file after it
  EXPECT_TRUE(got.endsWith("7777"));
}

// Only the previous run is served. The newest run is tried and missing, so the fallback takes the
// previous one: 2 steps of 4 fields give 8 messages.
TEST_F(GribFetchTest, ARunNotOutYetFallsBackToThePreviousOne) {
  const GribService gfs = *FindGribService(BuiltInGribServices(), "gfs");
  const QDateTime newest = NewestGribRun(gfs, QDateTime::currentDateTimeUtc());
  const QString previous = GribRunText(PreviousGribRun(gfs, newest));
  GribHttpsServer server({previous});
  ASSERT_GT(server.port(), 0);
  Fetched f = Fetch({server.Service("gfs"), newest, {0, 3}, {50, 0, 55, 10}}, Options(server));
  ASSERT_TRUE(f.ok) << f.message.toStdString();
  EXPECT_EQ(f.run, previous);
  EXPECT_EQ(f.tried, (QStringList{GribRunText(newest), previous}));
  EXPECT_EQ(ReadAll(dir.file("gfs.grb2")).count("GRIB"), 8);

  // Asked for by name, a run is that run or nothing.
  GribFetchOptions named = Options(server);
  // With the fallback off, a missing requested run ends the fetch with the missing-file message.
  named.fallback = false;
  f = Fetch({server.Service("gfs"), newest, {0}, {50, 0, 55, 10}}, named);
  EXPECT_FALSE(f.ok);
  EXPECT_TRUE(f.message.startsWith("The service does not have this file: " + server.base())) << f.message.toStdString();
}

// The requested run is fixed, and the server holds only the run before it, cut after 20000 bytes.
// The first call tries the newest run's f000, then the previous run's f000 and gets the cut
// answer. The second call tries the newest f000 again, continues the previous f000 from byte
// 20000, and fetches f003. That makes five requests, with the ranged one at index 3.
TEST_F(GribFetchTest, TheNewestRunStillMissingLeavesTheCutPartOfThePreviousOne) {
  const GribService gfs = *FindGribService(BuiltInGribServices(), "gfs");
  const QDateTime newest = Utc("2026121712");
  const QString previous = GribRunText(PreviousGribRun(gfs, newest));
  GribHttpsServer server({previous}, {"--cut", "20000"});
  ASSERT_GT(server.port(), 0);
  const GribRequest request{server.Service("gfs"), newest, {0, 3}, {50, 0, 55, 10}};
  Fetched f = Fetch(request, Options(server));
  EXPECT_EQ(f.message, "Connection closed, transfer aborted");
  EXPECT_EQ(QFile(dir.file("gfs.grb2.part")).size(), 20000);
  // Asking for the newest run again (still not out) does not take the part of the previous one.
  f = Fetch(request, Options(server));
  ASSERT_TRUE(f.ok) << f.message.toStdString();
  EXPECT_EQ(f.run, previous);
  EXPECT_EQ(f.kept, 20000);
  EXPECT_EQ(ReadAll(dir.file("gfs.grb2")).count("GRIB"), 8);
  const QStringList log = server.requests();
  ASSERT_EQ(log.size(), 5) << log.join('\n').toStdString();
  EXPECT_TRUE(log[3].contains("range=bytes=20000- ") && log[3].endsWith(" 206")) << log[3].toStdString();
}

// The server's only run is far older, so both tried runs are missing: the requested one and the
// one 6 hours before it.
TEST_F(GribFetchTest, NoRunAtAllIsSaidClearlyAndKeepsThePreviousData) {
  GribHttpsServer server({"2020010100"});
  ASSERT_GT(server.port(), 0);
  dir.write("gfs.grb2", "GRIB old");
  const Fetched f = Fetch({server.Service("gfs"), Utc("2026121712"), {0}, {50, 0, 55, 10}}, Options(server));
  EXPECT_FALSE(f.ok);
  EXPECT_EQ(f.message, "No run of gfs is available yet (tried 2026121712, 2026121706).");
  EXPECT_EQ(ReadAll(dir.file("gfs.grb2")), "GRIB old");
}

// Each of the two trust settings is refused before any request reaches the server, so its log
// stays empty.
TEST_F(GribFetchTest, OnlyATrustedCertificateAndGribDataAreTaken) {
  const QString run = "2026121700";
  GribHttpsServer server({run});
  GribHttpsServer other({run});
  ASSERT_GT(server.port(), 0);
  ASSERT_GT(other.port(), 0);
  dir.write("gfs.grb2", "GRIB old");
  const GribRequest request{server.Service("gfs"), Utc(run), {0}, {50, 0, 55, 10}};
  // The system's store, and another server's certificate: neither knows this server.
  for (const QString& trusted : {QString(), other.certificate()}) {
    GribFetchOptions o = Options(server);
    o.certificateFile = trusted;
    const Fetched f = Fetch(request, o);
    EXPECT_FALSE(f.ok) << trusted.toStdString();
    EXPECT_TRUE(f.message.startsWith("The service's certificate is not trusted")) << f.message.toStdString();
  }
  EXPECT_TRUE(server.requests().isEmpty());  // nothing was asked of it
  // A page in the way of the files is no forecast.
  GribHttpsServer portal({run}, {"--html"});
  ASSERT_GT(portal.port(), 0);
  const Fetched f = Fetch({portal.Service("gfs"), Utc(run), {0}, {50, 0, 55, 10}}, Options(portal));
  EXPECT_FALSE(f.ok);
  EXPECT_TRUE(f.message.startsWith("The service sent no GRIB data: ")) << f.message.toStdString();
  EXPECT_EQ(ReadAll(dir.file("gfs.grb2")), "GRIB old");
  EXPECT_FALSE(QFile::exists(dir.file("gfs.grb2.part")));
}

TEST_F(GribFetchTest, PackedFilesOfEachFieldAreUnpackedIntoOneFile) {
  const QString run = "2026121712";
  GribHttpsServer server({run}, {"--cut", "3000"});
  ASSERT_GT(server.port(), 0);
  GribService icon = server.Service("icon");
  // Only three fields are asked for, so two steps make six packed files.
  icon.fields = {"u_10m", "v_10m", "pmsl"};
  GribFetchOptions o = Options(server);
  o.outPath = dir.file("icon.grb2");
  const GribRequest request{icon, Utc(run), {0, 6}, {50, 0, 55, 10}};
  EXPECT_FALSE(Fetch(request, o).ok);  // cut inside the first packed file
  const Fetched f = Fetch(request, o);
  ASSERT_TRUE(f.ok) << f.message.toStdString();
  const QByteArray got = ReadAll(o.outPath);
  EXPECT_TRUE(got.startsWith("GRIB"));
  EXPECT_EQ(got.count("GRIB"), 6);  // 3 fields x 2 steps, unpacked
  EXPECT_EQ(got.count("7777"), 6);
  // One cut request, then six on the second call: the cut file once more and the five others.
  EXPECT_EQ(server.requests().size(), 7);
}

}  // namespace
