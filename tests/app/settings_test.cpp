#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "base/app_state.h"
#include "base/codepage.h"
#include "base/ini_file.h"
#include "base/password.h"
#include "base/settings.h"
#include "app/startup.h"
#include "data/data_state.h"
#include "platform/platform.h"
#include "support/test_env.h"

namespace {
QString ReadText(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return Cp1252ToString(f.readAll());
}

// A program directory with a settings file for executable `exe`, loaded through the start steps.
struct Program {
  TempDir dir;
  QString exe;
  explicit Program(const QString& exeName, const QString& ini = {}) : exe(dir.file(exeName)) {
    if (!ini.isNull()) {
      QString name = exeName;
      name.chop(4);
      dir.write(name + ".ini", StringToCp1252(ini));
    }
  }
  QString iniPath() const { return SettingsFileName(); }
  QString dataDir() const { return dir.path() + "Daten/"; }
  QString header() const { return "[Allgemeines]\nProgramm Pfad=" + dir.path() + "\nDaten Pfad=" + dataDir() + "\n"; }
};
}  // namespace

TEST(Settings, FileNameByEditionAndParameters) {
  struct Case { const char* exe; bool params; const char* dirKind; const char* file; };
  const Case cases[] = {
      {"osmara", false, "exe", "osmara.ini"},
      {"osmara.exe", false, "exe", "osmara.ini"},
      {"vantis2002", false, "windows", "vantis.ini"},
      {"vantis2002", true, "exe", "vantis.ini"},
      {"delmar", false, "exe", "delmar.ini"},
      {"OSMARA2002.EXE", false, "exe", "OSMARA2002.ini"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(RunStartSteps(dir.file(c.exe), c.params ? QStringList{"x"} : QStringList{})) << c.exe;
    const QString expectedDir = QString(c.dirKind) == "exe" ? dir.path() : platform::WindowsDirectory();
    EXPECT_EQ(SettingsFileName(), expectedDir + c.file) << c.exe;
  }
}

TEST(Settings, OnlyLanguageCountsAsFailedAndBuildsRelativeDirectories) {
  TempDir cwd;
  const QString saved = QDir::currentPath();
  QDir::setCurrent(cwd.path());
  TempDir prog;
  prog.write("osmara.ini", "[Allgemeines]\r\nLanguage=44\r\n");
  qputenv("OSMARA_COUNTRY", "1");
  ASSERT_TRUE(RunStartSteps(prog.file("osmara"), {}));
  EXPECT_FALSE(App().SettingsLoaded);
  EXPECT_EQ(App().BackupDir, "bak/");
  EXPECT_EQ(App().DataDir, "Daten/");
  EXPECT_EQ(App().UpdateDir, "update/");
  EXPECT_TRUE(QDir(cwd.path() + "Daten").exists());
  EXPECT_EQ(Config().Language, "1");  // from the country code, not the 44 that was read
  EXPECT_EQ(Config().Grid, 50);       // a start value
  qputenv("OSMARA_COUNTRY", "49");
  QDir::setCurrent(saved);
}

TEST(Settings, LanguageFromFileWinsOverCountry) {
  Program p("osmara.exe");
  p.dir.write("osmara.ini", StringToCp1252(p.header() + "Language=49\n"));
  qputenv("OSMARA_COUNTRY", "44");
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  EXPECT_TRUE(App().SettingsLoaded);
  EXPECT_EQ(Config().Language, "49");
  qputenv("OSMARA_COUNTRY", "49");
}

TEST(Settings, ValuesRoundTripWithTheirFileForms) {
  Program p("osmara.exe");
  p.dir.write("osmara.ini", StringToCp1252(p.header() +
                                           "Grid=120\n[Region]\nNord=651\nWest=-95\nPaket=7\nEastWest=west\n"
                                           "[Modem/ISDN]\nDevicenr=5\n[Schiffsdaten]\nLimitsea=abc\n"
                                           "mit Motor=7\nMotor=4.5\n"));
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  Settings& s = Config();
  EXPECT_DOUBLE_EQ(s.Nord, 65.1);
  EXPECT_DOUBLE_EQ(s.West, -9.5);
  EXPECT_DOUBLE_EQ(s.Sued, 47.5);  // missing key: the table's default
  EXPECT_EQ(s.AreaNumber, 7);
  EXPECT_EQ(s.EastWest, "w");
  EXPECT_EQ(s.Limitsea, 5);  // not a number: default
  EXPECT_TRUE(s.MitMotor);   // any non-zero integer is true
  EXPECT_EQ(s.Devicenr, 0);  // 5 leaves the kind as it was
  EXPECT_EQ(s.Grid, 120);
  EXPECT_EQ(s.Language, "49");
  EXPECT_DOUBLE_EQ(s.Motor, 4.5);
  ASSERT_TRUE(SaveSettings());
  IniFile ini;
  ASSERT_TRUE(ini.Load(p.iniPath()));
  EXPECT_EQ(ini.Value("Region", "Nord").value(), "651");
  EXPECT_EQ(ini.Value("Region", "West").value(), "-95");
  EXPECT_EQ(ini.Value("Region", "Paket").value(), "07");
  EXPECT_EQ(ini.Value("Allgemeines", "Backup Pfad").value(), p.dir.path() + "bak/");
  EXPECT_FALSE(ini.Value("Region", "Karte").has_value());  // not an Osmara key
  EXPECT_TRUE(ini.Value("Plotoptios", "Icons").has_value());
  // Sections in table order.
  QStringList order;
  for (const auto& sec : ini.Sections()) order << sec.name;
  EXPECT_EQ(order, (QStringList{"Allgemeines", "Region", "Schiffsdaten", "Modem/ISDN", "Server", "Plotoptions",
                                "Plotoptios", "Drucker", "Abfolge", "Proxy/GPS"}));
  // Devicenr: kinds other than 0 and 1 are written as 2.
  Config().Devicenr = 7;
  ASSERT_TRUE(SaveSettings());
  ASSERT_TRUE(ini.Load(p.iniPath()));
  EXPECT_EQ(ini.Value("Modem/ISDN", "Devicenr").value(), "2");
}

TEST(Settings, PaketThatIsNoNumberBecomesZero) {
  Program p("osmara.exe");
  p.dir.write("osmara.ini", StringToCp1252(p.header() + "[Region]\nPaket=x\n"));
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  EXPECT_EQ(Config().AreaNumber, 0);
  ASSERT_TRUE(SaveSettings());
  EXPECT_TRUE(ReadText(p.iniPath()).contains("Paket=00\r\n"));
}

TEST(Settings, EmptyDataPathFailsTheRead) {
  Program p("osmara.exe");
  p.dir.write("osmara.ini", StringToCp1252("[Allgemeines]\nProgramm Pfad=" + p.dir.path() +
                                           "\nDaten Pfad=\nLoeschTag=9\n[Region]\nNord=600\n"));
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  EXPECT_FALSE(App().SettingsLoaded);
  EXPECT_EQ(App().DataDir, p.dir.path() + "Daten/");
  EXPECT_EQ(Config().LoeschTag, 4);  // start value replaces what was read
  EXPECT_EQ(Config().Nord, 0);       // never read: the section after the failure
}

TEST(Settings, IniwriteStopsWritingOnceRead) {
  Program p("osmara.exe");
  const QString text = p.header() + "[Abfolge]\nIniwrite=1\n";
  p.dir.write("osmara.ini", StringToCp1252(text));
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  Config().LoeschTag = 17;
  ASSERT_TRUE(SaveSettings());
  EXPECT_EQ(ReadText(p.iniPath()), text);
  // Switched on only now: written once more, with Iniwrite=1.
  Program q("osmara.exe");
  q.dir.write("osmara.ini", StringToCp1252(q.header()));
  ASSERT_TRUE(RunStartSteps(q.exe, {}));
  Config().Iniwrite = true;
  ASSERT_TRUE(SaveSettings());
  EXPECT_TRUE(ReadText(q.iniPath()).contains("Iniwrite=1\r\n"));
}

TEST(Settings, PasswordsAreStoredProtected) {
  Program p("osmara.exe");
  // "Pass" in plain text (an older file); "FTP Pw" scrambled as older files hold it.
  p.dir.write("osmara.ini",
              StringToCp1252(p.header() + "[Server]\nFTP Pw=" + ScramblePassword("ftpsecret") +
                             "\nGruppen Pw=\n[Proxy/GPS]\nPass=proxypw\n"));
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  EXPECT_EQ(Config().Pass, "proxypw");
  EXPECT_EQ(Config().FtpPw, "ftpsecret");
  EXPECT_EQ(Config().GruppenPw, "");
  Config().GruppenPw = "abc";
  ASSERT_TRUE(SaveSettings());
  const QString text = ReadText(p.iniPath());
  EXPECT_FALSE(text.contains("abc"));
  EXPECT_FALSE(text.contains("proxypw"));
  EXPECT_FALSE(text.contains("ftpsecret"));
  IniFile ini;
  ini.Load(p.iniPath());
  EXPECT_NE(ini.Value("Server", "Gruppen Pw").value(), "abc");
  // Read back as plain text.
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  EXPECT_EQ(Config().GruppenPw, "abc");
  EXPECT_EQ(Config().Pass, "proxypw");
  EXPECT_EQ(Config().FtpPw, "ftpsecret");
  // The key file is private to the user.
  const QFile::Permissions perms = QFile(platform::UserConfigDirectory() + "password.key").permissions();
  EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
  EXPECT_EQ(ScramblePassword(ScramblePassword("Zürich 7")), "Zürich 7");
  EXPECT_NE(ScramblePassword("abc"), "abc");
}

TEST(Settings, VantisKeepsItsFileInTheWindowsDirectoryWithoutParameters) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("vantis2002"), {}));
  Config().Name = "Seeadler";
  ASSERT_TRUE(SaveSettings());
  EXPECT_TRUE(QFile::exists(platform::WindowsDirectory() + "vantis.ini"));
  EXPECT_FALSE(QFile::exists(dir.file("vantis.ini")));
  ASSERT_TRUE(RunStartSteps(dir.file("vantis2002"), {}));
  EXPECT_TRUE(App().SettingsLoaded);
  EXPECT_EQ(Config().Name, "Seeadler");
  EXPECT_EQ(Config().DatenExport, 1);  // the Vantis start value, written and read back
  QFile::remove(platform::WindowsDirectory() + "vantis.ini");
}

TEST(Settings, EditionOnlyKeysAndUnknownKeysSurvive) {
  Program p("parvol.exe");
  p.dir.write("parvol.ini", StringToCp1252(p.header() + "Extra=keep me\n[Region]\nKarte=nordsee\n"
                                                        "[Plotoptions]\nSeewege=1\n[Fremd]\nA=1\n"));
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  EXPECT_EQ(Config().Karte, "nordsee");
  EXPECT_TRUE(Config().Seewege);
  EXPECT_EQ(Data().ParvolAreas.Count, 22);
  ASSERT_TRUE(SaveSettings());
  IniFile ini;
  ini.Load(p.iniPath());
  EXPECT_EQ(ini.Value("Region", "Karte").value(), "nordsee");
  EXPECT_EQ(ini.Value("Plotoptions", "RegionIV").value(), "0");
  EXPECT_EQ(ini.Value("Allgemeines", "Extra").value(), "keep me");
  EXPECT_EQ(ini.Value("Fremd", "A").value(), "1");
}

TEST(Settings, SavingReplacesTheFileAtomically) {
  Program p("osmara.exe");
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  ASSERT_TRUE(SaveSettings());
  // A directory in place of the file cannot be replaced: the failure is reported, nothing is lost.
  QFile::remove(p.iniPath());
  QDir().mkpath(p.iniPath());
  QString error;
  EXPECT_FALSE(SaveSettings(&error));
  EXPECT_FALSE(error.isEmpty());
  QDir().rmdir(p.iniPath());
}
