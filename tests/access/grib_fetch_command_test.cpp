// osmara-tool grib-fetch against the local HTTPS server: the services of the program's settings
// file with its trusted certificate, a cut fetch continued by the next call, the previous run when
// the newest is not out, and clear failures.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "access/grib_https_fixture.h"
#include "support/process.h"
#include "support/test_env.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A program directory whose settings point the gfs service at `server` and trust its certificate
// (or not).
void WriteSettings(const TempDir& prog, const GribHttpsServer& server, bool trust = true) {
  QByteArray ini = "[GRIB Dienste]\r\ngfs=" + server.Service("gfs").pattern.toUtf8() + "\r\n";
  if (trust) ini += "TLS Zertifikat=" + server.certificate().toUtf8() + "\r\n";
  prog.write("osmara.ini", ini);
}

ProcessResult RunGribFetch(const TempDir& prog, const QStringList& extra) {
  QProcessEnvironment env;
  env.insert("OSMARA_COUNTRY", "44");  // English messages
  return RunBuiltProgram("osmara-tool",
                         QStringList{"grib-fetch", "--program-dir", prog.path(), "--exe-name", "osmara", "--service",
                                     "gfs", "--area", "60,-5,50,15", "--out", prog.file("out.grb2")} +
                             extra,
                         env, 120000);
}

// The first block fetches from an uncut server only to get the reference bytes. Then a server that
// cuts every first answer after 30000 bytes makes the first call fail and the second call finish.
// The finished file must equal the reference exactly.
TEST(GribFetchCommand, ContinuesACutFetchByteForByte) {
  TempDir prog, uncut;
  QByteArray whole;
  {
    GribHttpsServer plain({"2026121700"});
    ASSERT_GT(plain.port(), 0);
    WriteSettings(uncut, plain);
    // "0-6/3" stands for steps 0, 3 and 6, so one file is fetched per step; the `files` and
    // `steps` checks below count these three.
    const ProcessResult r = RunGribFetch(uncut, {"--run", "2026121700", "--steps", "0-6/3"});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    whole = ReadAll(uncut.file("out.grb2"));
  }
  GribHttpsServer server({"2026121700"}, {"--cut", "30000"});
  ASSERT_GT(server.port(), 0);
  WriteSettings(prog, server);
  ProcessResult r = RunGribFetch(prog, {"--run", "2026121700", "--steps", "0-6/3"});
  EXPECT_EQ(r.exitCode, 1);
  QJsonObject o = r.json().object();
  EXPECT_FALSE(o["ok"].toBool());
  EXPECT_EQ(o["error"].toString(), "Connection closed, transfer aborted");
  EXPECT_EQ(o["bytes"].toInt(), 30000);  // the part the next call continues
  // While only a cut part exists, the output path stays absent, so a reader never sees a
  // half-written forecast.
  EXPECT_FALSE(QFile::exists(prog.file("out.grb2")));

  r = RunGribFetch(prog, {"--run", "2026121700", "--steps", "0-6/3"});
  ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
  o = r.json().object();
  EXPECT_TRUE(o["ok"].toBool());
  EXPECT_EQ(o["run"].toString(), "2026121700");
  EXPECT_EQ(o["steps"].toArray(), (QJsonArray{0, 3, 6}));
  EXPECT_EQ(o["files"].toInt(), 3);
  // `kept_bytes` is the cut run's 30000 bytes taken over unchanged, while `bytes` counts the whole
  // output and must match the uncut reference's size.
  EXPECT_EQ(o["kept_bytes"].toInt(), 30000);
  EXPECT_EQ(o["bytes"].toInt(), whole.size());
  EXPECT_EQ(o["file"].toString(), prog.file("out.grb2"));
  EXPECT_EQ(ReadAll(prog.file("out.grb2")), whole);
  // The map's area, widened to whole degrees, went to the filter.
  EXPECT_TRUE(server.requests().first().contains("toplat=60&leftlon=-5&rightlon=15&bottomlat=50"));
}

// The newest run is worked out from the present clock, and the server holds only the run before
// it. The tool must therefore try the newest run first, fail, and then take the previous one.
TEST(GribFetchCommand, TakesThePreviousRunAndSaysWhenThereIsNone) {
  TempDir prog;
  const GribService gfs = *FindGribService(BuiltInGribServices(), "gfs");
  const QDateTime newest = NewestGribRun(gfs, QDateTime::currentDateTimeUtc());
  const QString previous = GribRunText(PreviousGribRun(gfs, newest));
  {
    GribHttpsServer server({previous});
    ASSERT_GT(server.port(), 0);
    WriteSettings(prog, server);
    const ProcessResult r = RunGribFetch(prog, {"--steps", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    const QJsonObject o = r.json().object();
    EXPECT_EQ(o["run"].toString(), previous);
    EXPECT_EQ(o["tried_runs"].toArray(), (QJsonArray{GribRunText(newest), previous}));
  }
  // The output of the successful fetch is kept, to show that the failing fetches below leave it as
  // it was.
  const QByteArray kept = ReadAll(prog.file("out.grb2"));
  // A server with no run at all, so both runs the tool tries are missing.
  GribHttpsServer empty({});
  ASSERT_GT(empty.port(), 0);
  WriteSettings(prog, empty);
  ProcessResult r = RunGribFetch(prog, {"--steps", "0"});
  EXPECT_EQ(r.exitCode, 1);
  // The message names the tried runs in the order they were tried, newest first.
  EXPECT_EQ(r.json().object()["error"].toString(), "No run of gfs is available yet (tried " + GribRunText(newest) +
                                                       ", " + previous + ").");
  EXPECT_EQ(ReadAll(prog.file("out.grb2")), kept);
  // Without the certificate in the settings the server is not trusted.
  WriteSettings(prog, empty, false);
  r = RunGribFetch(prog, {"--steps", "0"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.json().object()["error"].toString().startsWith("The service's certificate is not trusted"));
}

TEST(GribFetchCommand, RefusesBadArguments) {
  TempDir prog;
  // Each row gives the arguments, the exit code and a piece of the error text. Invalid values exit
  // with 1 and a missing `--out` exits with 2 and the usage text. For example, "0-240/3" stands
  // for 81 steps, above the limit of 48, and hour 99 is no run.
  const struct {
    QStringList args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"grib-fetch", "--service", "gfs", "--area", "60,-5,50", "--out", "x.grb2"}, 1, "--area wants"},
      {{"grib-fetch", "--service", "gfs", "--area", "60,-5,50,15", "--out", "x.grb2", "--steps", "0-240/3"}, 1,
       "at most 48 steps"},
      {{"grib-fetch", "--service", "gfs", "--area", "60,-5,50,15", "--out", "x.grb2", "--run", "2026121799"}, 1,
       "--run wants"},
      {{"grib-fetch", "--service", "ecmwf", "--area", "60,-5,50,15", "--out", "x.grb2"}, 1,
       "no GRIB service 'ecmwf' (known: gfs, icon)"},
      {{"grib-fetch", "--service", "gfs", "--area", "60,-5,50,15"}, 2, "usage: osmara-tool grib-fetch"},
  };
  // These calls give no `--program-dir`; only the argument checks are under test.
  for (const auto& c : cases) {
    const ProcessResult r = RunBuiltProgram("osmara-tool", c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains(c.message)) << r.err.constData();
  }
}

}  // namespace
