#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "base/app_state.h"
#include "base/settings.h"
#include "app/startup.h"
#include "data/data_state.h"
#include "platform/instance_lock.h"
#include "platform/platform.h"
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

// Where the program keeps its settings and data: beside an executable in a folder of its own (the
// demo's run/, a copy on a stick), or, for an installed program (share/osmara beside bin/), in the
// user's own folder; read-only files come from the program directory first, then share/osmara.
TEST(Startup, ProgramDirectoryOfAnInstalledProgramIsTheUsers) {
  TempDir tree, data;
  ScopedEnv xdg("XDG_DATA_HOME", data.path().toUtf8());
  tree.write("usr/share/osmara/Haefen.txt", "ports\n");
  tree.write("usr/share/osmara/SeewegN.txt", "lanes\n");
  tree.write("usr/bin/.keep", "");
  tree.write("stick/.keep", "");
  tree.write("lookalike/share/osmara/readme", "no program files here\n");
  tree.write("lookalike/bin/.keep", "");
  struct Case {
    const char* exe;
    QString programDir, shareDir;
  } cases[] = {
      {"usr/bin/osmara", data.path() + "osmara/", tree.path() + "usr/share/osmara/"},
      {"stick/osmara", tree.path() + "stick/", QString()},
      {"lookalike/bin/delmar", tree.path() + "lookalike/bin/", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    ASSERT_TRUE(RunStartSteps(tree.file(c.exe), {}));
    EXPECT_EQ(App().ProgramDir, c.programDir);
    EXPECT_EQ(App().ShareDir, c.shareDir);
    EXPECT_EQ(App().Installed, !c.shareDir.isEmpty());
    EXPECT_TRUE(QDir(c.programDir + "Daten").exists());
  }
  // The user's folder is the user's alone.
  EXPECT_EQ(QFileInfo(data.path() + "osmara").permissions(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser |
                QFileDevice::WriteUser | QFileDevice::ExeUser);

  // Installed again: a user's own copy of a program file wins over the installed one.
  ASSERT_TRUE(RunStartSteps(tree.file("usr/bin/osmara"), {}));
  EXPECT_EQ(ProgramFile("haefen.txt"), tree.path() + "usr/share/osmara/Haefen.txt");
  EXPECT_EQ(ProgramFile("RegionIV.txt"), data.path() + "osmara/RegionIV.txt");  // nowhere: named where it is missing
  QFile own(data.path() + "osmara/SeewegN.txt");
  ASSERT_TRUE(own.open(QIODevice::WriteOnly));
  own.close();
  EXPECT_EQ(ProgramFileDir("SeewegN.txt"), data.path() + "osmara/");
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

using LockResult = platform::InstanceLock::Result;

namespace {
void WriteLockFile(const QString& path, const QByteArray& content, int ageSeconds) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
  f.close();
  struct utimbuf t;
  t.actime = t.modtime = QDateTime::currentSecsSinceEpoch() - ageSeconds;
  utime(QFile::encodeName(path).constData(), &t);
}
}  // namespace

TEST(Startup, InstanceLockRefusesASecondHolderAndTakesOverStaleOnes) {
  platform::InstanceLock first, second;
  ASSERT_EQ(first.Acquire(), LockResult::Acquired);
  // QLockFile is per process; a second lock object in the same process still sees it held.
  EXPECT_EQ(second.Acquire(), LockResult::HeldByRunningInstance);
  first.Release();
  EXPECT_EQ(second.Acquire(), LockResult::Acquired);
  second.Release();
  // A lock file left by a process that no longer runs does not block, nor does one that names
  // no process at all (cut short, zeroed) unless it may be just being written.
  struct Case { QByteArray content; int ageSeconds; LockResult want; };
  const Case cases[] = {
      {"999999\nosmara\n" + QSysInfo::machineHostName().toUtf8() + "\n", 0, LockResult::Acquired},
      {QByteArray(64, '\0'), 3600, LockResult::Acquired},
      {QByteArray(), 3600, LockResult::Acquired},
      {QByteArray(), 0, LockResult::HeldByRunningInstance},
  };
  for (const Case& c : cases) {
    WriteLockFile(first.Path(), c.content, c.ageSeconds);
    EXPECT_EQ(first.Acquire(), c.want) << c.content.size() << " bytes, " << c.ageSeconds << " s old";
    first.Release();
    QFile::remove(first.Path());
  }
}

// Only a running instance refuses: a run-time directory where no lock can be made is no reason
// to stop, and without a session's run-time directory each user gets one of their own.
TEST(Startup, InstanceLockThatCannotBeMadeIsNoOtherInstance) {
  TempDir dir;
  dir.write("file", "a file where the directory should be");
  for (const QString& runtime : {dir.file("file"), dir.file("file/sub")}) {
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    platform::InstanceLock lock;
    QString reason;
    EXPECT_EQ(lock.Acquire(&reason), LockResult::Unavailable) << runtime.toStdString();
    EXPECT_TRUE(reason.contains(runtime)) << reason.toStdString();
  }
  ScopedEnv noSession("XDG_RUNTIME_DIR", QByteArray());
  ScopedEnv tmp("TMPDIR", dir.path().toLocal8Bit());
  const QString own = dir.file(QStringLiteral("osmara-%1/").arg(::getuid()));
  EXPECT_EQ(platform::RuntimeDirectory(), own);
  platform::InstanceLock lock;
  ASSERT_EQ(lock.Acquire(), LockResult::Acquired);
  EXPECT_TRUE(lock.Path().startsWith(own));
  EXPECT_EQ(QFileInfo(own).permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther | QFile::ReadGroup),
            QFile::Permissions());
  lock.Release();
  // Opened up to others meanwhile: made private again.
  ::chmod(QFile::encodeName(own).constData(), 0777);
  ASSERT_EQ(lock.Acquire(), LockResult::Acquired);
  EXPECT_EQ(QFileInfo(own).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
  lock.Release();
  // Another user's directory of that name is not used, and blocks nothing.
  ASSERT_EQ(::chown(QFile::encodeName(own).constData(), ::getuid() + 4242, ::getgid()), 0);
  QString reason;
  EXPECT_EQ(lock.Acquire(&reason), LockResult::Unavailable);
  EXPECT_TRUE(reason.contains("another user")) << reason.toStdString();
}

namespace {
QString ProgramBinary() { return QStringLiteral(OSMARA_BINARY_DIR) + "/osmara"; }

// Starts the program under `name` in a program directory, answering every question itself.
void StartAs(QProcess& p, const TempDir& dir, const QString& name, const QProcessEnvironment& extra = {}) {
  QFile::link(ProgramBinary(), dir.file(name));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("OSMARA_AUTO_ANSWER", "1");
  env.insert(extra);
  p.setProcessEnvironment(env);
  p.start(dir.file(name), {});
}

// Runs the program under `name` in a fresh program directory; returns the exit code.
int RunAs(const TempDir& dir, const QString& name, QString* errors = nullptr) {
  QProcess p;
  StartAs(p, dir, name);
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
  ASSERT_EQ(running.Acquire(), LockResult::Acquired);
  QString errors;
  EXPECT_EQ(RunAs(dir, "delmar", &errors), 255);
  EXPECT_TRUE(errors.contains("Osmara Vantis bereits gestartet!")) << errors.toStdString();
  EXPECT_TRUE(QDir(dir.file("Daten")).exists());
  running.Release();
}

// A second program started beside a running one (under another edition's name) ends with 255;
// one that can make no lock at all says so and runs, and tells what its start could not do.
TEST(Startup, ProcessesRefuseOnlyARunningInstance) {
  TempDir first, second, third;
  QProcess running;
  StartAs(running, first, "delmar");
  const QString lockPath = platform::InstanceLock().Path();
  QDeadlineTimer deadline(20000);
  while (QFileInfo(lockPath).size() == 0 && !deadline.hasExpired() && running.state() != QProcess::NotRunning)
    running.waitForFinished(50);
  ASSERT_EQ(running.state(), QProcess::Running) << running.readAllStandardError().toStdString();
  ASSERT_GT(QFileInfo(lockPath).size(), 0);
  QString errors;
  EXPECT_EQ(RunAs(second, "osmara2002", &errors), 255);
  EXPECT_TRUE(errors.contains("Osmara Vantis bereits gestartet!")) << errors.toStdString();

  third.write("file", "a file where the run-time directory should be");
  const QString blockedData = third.file("file/Daten/");
  third.write("osmara.ini", "[Allgemeines]\r\nProgramm Pfad=" + third.path().toUtf8() + "\r\nDaten Pfad=" +
                                blockedData.toUtf8() + "\r\n");
  QProcessEnvironment noLock;
  noLock.insert("XDG_RUNTIME_DIR", third.file("file"));
  QProcess unlocked;
  StartAs(unlocked, third, "osmara", noLock);
  QByteArray said;
  deadline.setRemainingTime(20000);
  while (!(said.contains("no single-instance lock") && said.contains(blockedData.toUtf8())) && !deadline.hasExpired() &&
         unlocked.state() != QProcess::NotRunning) {
    unlocked.waitForReadyRead(50);
    said += unlocked.readAllStandardError();
  }
  EXPECT_TRUE(said.contains("no single-instance lock")) << said.toStdString();
  EXPECT_TRUE(said.contains(blockedData.toUtf8())) << said.toStdString();  // the data directory's message
  EXPECT_FALSE(unlocked.waitForFinished(1000));  // still running
  EXPECT_EQ(unlocked.state(), QProcess::Running) << unlocked.exitCode();
  for (QProcess* p : {&unlocked, &running}) {
    p->kill();
    p->waitForFinished();
  }
}
