#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <gtest/gtest.h>

#include "base/app_state.h"
#include "base/settings.h"
#include "app/startup.h"
#include "data/data_state.h"
#include "platform/instance_lock.h"
#include "support/test_env.h"

TEST(Startup, EditionFromTheExecutableName) {
  const std::pair<const char*, std::optional<TEdition>> cases[] = {
      {"osmarsolwin.exe", TEdition::Solwin}, {"OSMARA2002.EXE", TEdition::Osmara}, {"weather.exe", std::nullopt},
      {"delmar", TEdition::Delmar},          {"vantis2002", TEdition::Vantis},     {"torven", TEdition::Torven},
      {"kamber.exe", TEdition::Kamber},      {"parvol", TEdition::Parvol},         {"my-delmar-osmara", TEdition::Delmar}};
  for (auto [name, want] : cases) EXPECT_EQ(EditionFromExeName(name), want) << name;
}

TEST(Startup, NoKeyCreatesNothing) {
  TempDir dir;
  EXPECT_FALSE(RunStartSteps(dir.file("weather"), {}));
  EXPECT_FALSE(QDir(dir.file("Daten")).exists());
}

TEST(Startup, FirstStartCreatesDirectoriesAndStartValues) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {"-x"}));
  const AppState& app = App();
  EXPECT_TRUE(app.StartedWithParameters);
  EXPECT_EQ(app.ProgramDir, dir.path());
  for (const QString& sub : {"bak", "Daten", "update"}) EXPECT_TRUE(QDir(dir.file(sub)).exists()) << sub;
  EXPECT_EQ(app.DataDir, dir.path() + "Daten/");
  const Settings& s = Config();
  EXPECT_TRUE(s.LoeschAutom);
  EXPECT_EQ(s.LoeschTag, 4);
  EXPECT_EQ(s.AreaNumber, 1);
  EXPECT_EQ(s.Paket, "00");
  EXPECT_EQ(s.GruppenName, "osmara");
  EXPECT_EQ(s.Device, "Provider");
  EXPECT_FALSE(s.FtpPassiveMode);
  EXPECT_TRUE(s.Schiffstyp);
  EXPECT_EQ(s.FontName, "Courier New");
  EXPECT_EQ(s.Limitsea, 0);
  EXPECT_EQ(s.DatenExport, 0);
  EXPECT_EQ(s.Language, "49");
  EXPECT_EQ(Data().SlotCount, 12);
  EXPECT_EQ(Data().TimeStepHours, 6);
  EXPECT_EQ(app.PlotColors[6], 0xFF0000u);
  EXPECT_EQ(app.PlotColors[10], 0x000080u);
  EXPECT_EQ(Data().ParvolAreas.Count, 0);
}

TEST(Startup, ParvolAreas) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("parvol"), {}));
  const TRegion4& a = Data().ParvolAreas;
  ASSERT_EQ(a.Count, 22);
  EXPECT_DOUBLE_EQ(a.CornerLat[0], 5035);
  EXPECT_DOUBLE_EQ(a.CornerLon[0], -350);
  EXPECT_DOUBLE_EQ(a.CentreLon[1], -55);
  EXPECT_EQ(a.AreaCode[11], "N10");
  EXPECT_EQ(a.AreaName[11], "german bight");
  EXPECT_EQ(a.AreaCode[20], "4");
  EXPECT_EQ(a.AreaCode[21], "4");
  EXPECT_EQ(a.AreaName[21], "sea of aaland");
  EXPECT_TRUE(a.TextToNoon[5].isEmpty());
}

TEST(Startup, LanguageAndHelpFileFromCountryCode) {
  struct Case { const char* exe; const char* country; const char* language; const char* help; };
  const Case cases[] = {{"osmara", "44", "44", "osmara44.chm"},
                        {"osmara", "1", "1", "osmara49.chm"},
                        {"osmara", "", "49", "osmara49.chm"},
                        {"torven", "44", "44", "torven49.chm"},
                        {"delmar", "44", "44", "Delmar44.chm"}};
  for (const Case& c : cases) {
    TempDir dir;
    qputenv("OSMARA_COUNTRY", c.country);
    if (!*c.country) qputenv("OSMARA_COUNTRY", " ");
    ASSERT_TRUE(RunStartSteps(dir.file(c.exe), {}));
    EXPECT_EQ(Config().Language, c.language) << c.exe << c.country;
    EXPECT_EQ(PrepareHelpFile(), c.help) << c.exe << c.country;
  }
  qputenv("OSMARA_COUNTRY", "49");
}

TEST(Startup, HelpFilesMoveFromTheUpdateDirectory) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {}));
  dir.write("update/osmara49.chm", "de");
  dir.write("update/osmara44.chm", "en");
  PrepareHelpFile();
  EXPECT_TRUE(QFile::exists(dir.file("osmara49.chm")));
  EXPECT_TRUE(QFile::exists(dir.file("osmara44.chm")));
  EXPECT_FALSE(QFile::exists(dir.file("update/osmara49.chm")));
  // Delmar moves nothing.
  TempDir d2;
  ASSERT_TRUE(RunStartSteps(d2.file("delmar"), {}));
  d2.write("update/Delmar49.chm", "de");
  PrepareHelpFile();
  EXPECT_FALSE(QFile::exists(d2.file("Delmar49.chm")));
}

TEST(Startup, InstanceLockRefusesASecondHolderAndTakesOverStaleOnes) {
  platform::InstanceLock first, second;
  ASSERT_TRUE(first.TryAcquire());
  // QLockFile is per process; a second lock object in the same process still sees it held.
  EXPECT_FALSE(second.TryAcquire());
  first.Release();
  EXPECT_TRUE(second.TryAcquire());
  second.Release();
  // A lock file left by a process that no longer runs does not block.
  QFile stale(first.Path());
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("999999\nosmara\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  stale.close();
  EXPECT_TRUE(first.TryAcquire());
  first.Release();
}

namespace {
QString ProgramBinary() { return QStringLiteral(OSMARA_BINARY_DIR) + "/osmara"; }

// Runs the program under `name` in a fresh program directory; returns the exit code.
int RunAs(const TempDir& dir, const QString& name, QString* errors = nullptr) {
  QFile::link(ProgramBinary(), dir.file(name));
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("OSMARA_AUTO_ANSWER", "1");
  p.setProcessEnvironment(env);
  p.start(dir.file(name), {});
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished();
    return -1;
  }
  if (errors) *errors = QString::fromUtf8(p.readAllStandardError());
  return p.exitCode();
}
}  // namespace

TEST(Startup, ProcessExitCodes) {
  TempDir dir;
  EXPECT_EQ(RunAs(dir, "weather"), 0);  // no edition key: ends at once
  EXPECT_FALSE(QDir(dir.file("Daten")).exists());
  // With an instance running, a second start shows the message and ends with 255 after its
  // own directories are made.
  platform::InstanceLock running;
  ASSERT_TRUE(running.TryAcquire());
  QString errors;
  EXPECT_EQ(RunAs(dir, "delmar", &errors), 255);
  EXPECT_TRUE(errors.contains("Osmara Vantis bereits gestartet!")) << errors.toStdString();
  EXPECT_TRUE(QDir(dir.file("Daten")).exists());
  running.Release();
}
