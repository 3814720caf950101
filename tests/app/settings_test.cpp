#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// A file without a program path (or with an empty one) means the program's own directory: never
// the current directory, and never "/" once the file has been written back.
TEST(Settings, OnlyLanguageCountsAsFailedAndBuildsDirectoriesBesideTheProgram) {
  TempDir cwd;
  const QString saved = QDir::currentPath();
  QDir::setCurrent(cwd.path());
  ScopedEnv country("OSMARA_COUNTRY", "1");
  for (const char* text : {"[Allgemeines]\r\nLanguage=44\r\n", "[Allgemeines]\r\nProgramm Pfad=\r\nLanguage=44\r\n"}) {
    TempDir prog;
    prog.write("osmara.ini", text);
    ASSERT_TRUE(RunStartSteps(prog.file("osmara"), {}));
    EXPECT_FALSE(App().SettingsLoaded);
    EXPECT_EQ(App().ProgramDir, prog.path()) << text;
    EXPECT_EQ(App().BackupDir, prog.path() + "bak/");
    EXPECT_EQ(App().DataDir, prog.path() + "Daten/");
    EXPECT_EQ(App().UpdateDir, prog.path() + "update/");
    EXPECT_TRUE(QDir(prog.path() + "Daten").exists());
    EXPECT_FALSE(QDir(cwd.path() + "Daten").exists());
    EXPECT_EQ(Config().Language, "44");  // read: the start values fill only what the file lacks
    EXPECT_EQ(Config().Grid, 50);       // a start value
    ASSERT_TRUE(SaveSettings());
    IniFile ini;
    ASSERT_TRUE(ini.Load(prog.file("osmara.ini")));
    EXPECT_EQ(ini.Value("Allgemeines", "Programm Pfad"), prog.path());
    ASSERT_TRUE(RunStartSteps(prog.file("osmara"), {}));
    EXPECT_TRUE(App().SettingsLoaded);
    EXPECT_EQ(App().ProgramDir, prog.path());
  }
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

// An empty data path fails the read: the directories take their start values, and so do the
// keys the file does not hold, but every key it holds is read and written back as it was (a
// failed read once had "Ende" write start values over the login, the ship and the proxy).
TEST(Settings, EmptyDataPathFailsTheReadButKeepsEveryKeyRead) {
  Program p("osmara.exe");
  p.dir.write("osmara.ini", StringToCp1252("[Allgemeines]\nProgramm Pfad=" + p.dir.path() +
                                           "\nDaten Pfad=\nLoeschTag=9\nSat_bk=1\nVh_bk=1\nFF Unit=2\n[Region]\nNord=600\n"
                                           "[Schiffsdaten]\nName=Seeadler\nClass=5\n[Server]\nLoginName=kunde7\n"
                                           "FTP Name=kunde\nGruppen Name=gruppe\n[Proxy/GPS]\nAddress=proxy.example\nPort=2121\n"
                                           "[Fremd]\nA=1\n"));
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  EXPECT_FALSE(App().SettingsLoaded);
  EXPECT_EQ(App().DataDir, p.dir.path() + "Daten/");
  const Settings& s = Config();
  EXPECT_EQ(s.LoeschTag, 9);
  EXPECT_TRUE(s.Sat_bk && s.Vh_bk);
  EXPECT_FALSE(s.Bmp_bk || s.XX_bk || s.Akt_bk);  // not in the file: start values
  EXPECT_EQ(s.FFUnit, 2);
  EXPECT_DOUBLE_EQ(s.Nord, 60.0);
  EXPECT_EQ(s.Name, "Seeadler");
  EXPECT_EQ(s.Class, 5);
  EXPECT_EQ(s.LoginName, "kunde7");
  EXPECT_EQ(s.FtpName, "kunde");
  EXPECT_EQ(s.GruppenName, "gruppe");
  EXPECT_EQ(s.Address, "proxy.example");
  EXPECT_EQ(s.Port, 2121);
  EXPECT_EQ(s.Device, "Provider");  // not in the file: start value
  EXPECT_EQ(s.Grid, 50);
  EXPECT_TRUE(StartProblems().isEmpty());
  ASSERT_TRUE(SaveSettings());
  IniFile ini;
  ASSERT_TRUE(ini.Load(p.iniPath()));
  const std::pair<const char*, const char*> kept[] = {
      {"Allgemeines", "LoeschTag"}, {"Allgemeines", "Sat_bk"}, {"Region", "Nord"},        {"Schiffsdaten", "Name"},
      {"Server", "LoginName"},      {"Server", "FTP Name"},    {"Server", "Gruppen Name"}, {"Proxy/GPS", "Address"},
      {"Proxy/GPS", "Port"},        {"Fremd", "A"}};
  const QStringList want = {"9", "1", "600", "Seeadler", "kunde7", "kunde", "gruppe", "proxy.example", "2121", "1"};
  for (int i = 0; i < int(std::size(kept)); ++i)
    EXPECT_EQ(ini.Value(kept[i].first, kept[i].second), want[i]) << kept[i].second;
  // The data path the program chose instead of the empty one is written, so the next read works.
  EXPECT_EQ(ini.Value("Allgemeines", "Daten Pfad"), p.dir.path() + "Daten/");
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  EXPECT_TRUE(App().SettingsLoaded);
  EXPECT_EQ(Config().LoginName, "kunde7");
}

// A file that is no settings text we can read (zero-filled, saved as UTF-16, a NUL byte among
// the lines) fails the read and the start values apply; the user is told, and the file is kept
// beside the new one, byte for byte, before it is first written over, once.
TEST(Settings, UnreadableFileIsKeptBeforeItIsWrittenOver) {
  const QByteArray text = "[Allgemeines]\r\nDaten Pfad=/d\r\n[Server]\r\nLoginName=kunde7\r\n";
  QByteArray utf16("\xff\xfe", 2);
  for (char c : text) utf16 += QByteArray(1, c) + QByteArray(1, '\0');
  const QByteArray files[] = {QByteArray(4096, '\0'), utf16, text + QByteArray(1, '\0') + "FTP Name=kunde\r\n"};
  for (const QByteArray& file : files) {
    Program p("osmara.exe");
    p.dir.write("osmara.ini", file);
    ASSERT_TRUE(RunStartSteps(p.exe, {}));
    EXPECT_FALSE(App().SettingsLoaded);
    EXPECT_EQ(App().DataDir, p.dir.path() + "Daten/");
    EXPECT_EQ(Config().LoeschTag, 4);
    const QString copy = p.iniPath() + ".unreadable";
    ASSERT_EQ(StartProblems().size(), 1);
    EXPECT_TRUE(StartProblems()[0].contains(p.iniPath()) && StartProblems()[0].contains(copy))
        << StartProblems()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy));  // reading alone writes nothing
    ASSERT_TRUE(SaveSettings());
    QFile kept(copy);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), file);
    IniFile ini;
    EXPECT_TRUE(ini.Load(p.iniPath()));
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(QDir(p.dir.path()).entryList({"osmara.ini*"}, QDir::Files).size(), 2);
    // Unreadable again later: the earlier copy stays, the new one goes beside it.
    p.dir.write("osmara.ini", file);
    ASSERT_TRUE(RunStartSteps(p.exe, {}));
    ASSERT_TRUE(SaveSettings());
    EXPECT_TRUE(QFileInfo::exists(p.iniPath() + ".unreadable-2"));
  }
}

// A data path that cannot be made now (a stick not plugged in, a share not mounted) is reported;
// the read goes on, and what is written back is what was read.
TEST(Settings, DataPathThatCannotBeMadeKeepsEveryValue) {
  Program p("osmara.exe");
  p.dir.write("stick", "a file where the mount point should be");
  const QString blocked = p.dir.file("stick/Daten/");
  p.dir.write("osmara.ini", StringToCp1252("[Allgemeines]\nProgramm Pfad=" + p.dir.path() + "\nDaten Pfad=" + blocked +
                                           "\nLoeschTag=9\nSat_bk=1\n[Region]\nNord=600\n[Schiffsdaten]\nName=Seeadler\n"
                                           "[Server]\nLoginName=kunde7\nFTP Name=kunde\n[Proxy/GPS]\nAddress=proxy.example\n"));
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  EXPECT_TRUE(App().SettingsLoaded);
  EXPECT_EQ(App().DataDir, blocked);
  const Settings& s = Config();
  EXPECT_EQ(s.LoeschTag, 9);
  EXPECT_TRUE(s.Sat_bk);
  EXPECT_DOUBLE_EQ(s.Nord, 60.0);
  EXPECT_EQ(s.Name, "Seeadler");
  EXPECT_EQ(s.LoginName, "kunde7");
  EXPECT_EQ(s.FtpName, "kunde");
  EXPECT_EQ(s.Address, "proxy.example");
  ASSERT_EQ(StartProblems().size(), 1);
  EXPECT_TRUE(StartProblems()[0].contains(blocked)) << StartProblems()[0].toStdString();
  ASSERT_TRUE(SaveSettings());
  IniFile ini;
  ASSERT_TRUE(ini.Load(p.iniPath()));
  EXPECT_EQ(ini.Value("Allgemeines", "Daten Pfad"), blocked);
  EXPECT_EQ(ini.Value("Server", "LoginName"), QString("kunde7"));
  EXPECT_EQ(ini.Value("Server", "FTP Name"), QString("kunde"));
  EXPECT_EQ(ini.Value("Proxy/GPS", "Address"), QString("proxy.example"));
  EXPECT_EQ(ini.Value("Allgemeines", "LoeschTag"), QString("9"));
}

// A number the field cannot hold is not cut to 32 bits into another one; it takes the default.
TEST(Settings, IntegersOutOfRangeTakeTheDefault) {
  struct Case { const char* section; const char* key; const char* stored; double want; };
  const Case cases[] = {
      {"Allgemeines", "LoeschTag", "4294967297", 4},  {"Allgemeines", "Info", "2147483647", 2147483647.0},
      {"Schiffsdaten", "Limitff", "2147483648", 34},  {"Proxy/GPS", "Port", "-2147483649", 0},
      {"Region", "Nord", "4294967297", 65.0},         {"Region", "Sued", "-2147483648", -214748364.8},
      {"Schiffsdaten", "mit Motor", "4294967296", 1}, {"Modem/ISDN", "Devicenr", "4294967297", 0},
  };
  Program p("osmara.exe");
  QString text = p.header();
  for (const Case& c : cases) text += QString("[%1]\n%2=%3\n").arg(c.section, c.key, c.stored);
  p.dir.write("osmara.ini", StringToCp1252(text));
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  ASSERT_TRUE(App().SettingsLoaded);
  for (const Case& c : cases)
    for (const SettingKey& k : SettingsKeyTable())
      if (QLatin1String(k.key) == QLatin1String(c.key))
        EXPECT_DOUBLE_EQ(k.get(Config()).toDouble(), c.want) << c.key << "=" << c.stored;
}

// A value the dialog does not offer, typed into the file by hand, reads as the key's default:
// "LoeschTag=-1" would have "Ende" delete today's data.
TEST(Settings, ValuesTheDialogDoesNotOfferTakeTheDefault) {
  struct Case { const char* section; const char* key; const char* stored; double want; };
  const Case cases[] = {
      {"Allgemeines", "LoeschTag", "0", 4},        {"Allgemeines", "LoeschTag", "-1", 4},
      {"Allgemeines", "LoeschTag", "-1000", 4},    {"Allgemeines", "LoeschTag", "1", 4},
      {"Allgemeines", "LoeschTag", "31", 4},       {"Allgemeines", "LoeschTag", "2", 2},
      {"Allgemeines", "LoeschTag", "30", 30},      {"Allgemeines", "FF Unit", "7", 0},
      {"Allgemeines", "FF Unit", "2", 2},          {"Allgemeines", "Breite Kueste", "0", 1},
      {"Allgemeines", "Daten Export", "3", 0},     {"Proxy/GPS", "Port", "70000", 0},
      {"Proxy/GPS", "Port", "65535", 65535},       {"Proxy/GPS", "Protocol", "7", 0},
      {"Proxy/GPS", "GPS Port", "0", 1},           {"Proxy/GPS", "GPS Port", "18", 1},
      {"Proxy/GPS", "GPS Port", "17", 17},        {"Schiffsdaten", "Limitff", "-5", 34},
      {"Schiffsdaten", "Limitsea", "-1", 5},       {"Schiffsdaten", "Limitsea", "0", 0},
      {"Plotoptions", "Rain style", "4", 0},       {"Abfolge", "Legende", "-1", 0},
      {"Abfolge", "Karten Intervall", "181", 10},  {"Abfolge", "Bild Intervall", "0", 10},
  };
  for (const Case& c : cases) {
    Program p("osmara.exe");
    p.dir.write("osmara.ini", StringToCp1252(p.header() + QString("[%1]\n%2=%3\n").arg(c.section, c.key, c.stored)));
    ASSERT_TRUE(RunStartSteps(p.exe, {}));
    ASSERT_TRUE(App().SettingsLoaded);
    const SettingKey* k = FindSettingKey(c.section, c.key);
    ASSERT_TRUE(k) << c.key;
    EXPECT_DOUBLE_EQ(k->get(Config()).toDouble(), c.want) << c.key << "=" << c.stored;
  }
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

namespace {
QString Stored(const QString& path, const QString& section, const QString& key) {
  IniFile ini;
  ini.Load(path);
  return ini.Value(section, key).value_or(QStringLiteral("<missing>"));
}
QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}
}  // namespace

// A key file that cannot be read (cut short) is never replaced: the passwords stored with it are
// kept as they are until it is mended, and then read as before.
TEST(Settings, DamagedKeyFileNeverCostsAStoredPassword) {
  TempDir config;
  ScopedEnv home("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  Program p("osmara.exe");
  p.dir.write("osmara.ini", StringToCp1252(p.header()));
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  Config().FtpPw = "ftpsecret";
  Config().Pass = "proxypw";
  ASSERT_TRUE(SaveSettings());
  const QString ftpStored = Stored(p.iniPath(), "Server", "FTP Pw");
  const QString passStored = Stored(p.iniPath(), "Proxy/GPS", "Pass");
  const QByteArray goodKey = ReadBytes(PasswordKeyFile());
  ASSERT_EQ(goodKey.size(), 32);
  const QByteArray damaged = goodKey.left(5);
  WriteBytes(PasswordKeyFile(), damaged);

  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  EXPECT_TRUE(App().SettingsLoaded);
  EXPECT_EQ(Config().FtpPw, "");  // unreadable, never garbage
  EXPECT_EQ(Config().Pass, "");
  ASSERT_EQ(StartProblems().size(), 1);
  EXPECT_TRUE(StartProblems()[0].contains(PasswordKeyFile())) << StartProblems()[0].toStdString();
  Config().Name = "Seeadler";
  QString error;
  EXPECT_TRUE(SaveSettings(&error)) << error.toStdString();  // nothing new to protect
  EXPECT_EQ(Stored(p.iniPath(), "Server", "FTP Pw"), ftpStored);
  EXPECT_EQ(Stored(p.iniPath(), "Proxy/GPS", "Pass"), passStored);
  // A new password cannot be protected with it either: reported, the stored one stays.
  Config().FtpPw = "neuesgeheimnis";
  EXPECT_FALSE(SaveSettings(&error));
  EXPECT_TRUE(error.contains(PasswordKeyFile())) << error.toStdString();
  EXPECT_EQ(Stored(p.iniPath(), "Server", "FTP Pw"), ftpStored);
  EXPECT_EQ(Stored(p.iniPath(), "Schiffsdaten", "Name"), "Seeadler");  // the rest was written
  EXPECT_EQ(ReadBytes(PasswordKeyFile()), damaged);                      // never replaced

  WriteBytes(PasswordKeyFile(), goodKey);
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  EXPECT_EQ(Config().FtpPw, "ftpsecret");
  EXPECT_EQ(Config().Pass, "proxypw");
  EXPECT_TRUE(StartProblems().isEmpty());
}

// No key can be made (a file where the configuration directory should be): the passwords are
// not written empty or in clear; the stored ones stay and the failure is reported.
TEST(Settings, KeyThatCannotBeMadeKeepsTheStoredPasswords) {
  TempDir config;
  config.write("osmara", "a file where the directory should be");
  ScopedEnv home("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  Program p("osmara.exe");
  const QString oldForm = ScramblePassword("alt");  // as older files hold it: readable without a key
  p.dir.write("osmara.ini", StringToCp1252(p.header() + "[Server]\nFTP Pw=" + oldForm + "\n"));
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  EXPECT_EQ(Config().FtpPw, "alt");
  Config().FtpPw = "neuesgeheimnis";
  Config().Pass = "proxypw";
  QString error;
  EXPECT_FALSE(SaveSettings(&error));
  EXPECT_TRUE(error.contains(PasswordKeyFile())) << error.toStdString();
  EXPECT_EQ(Stored(p.iniPath(), "Server", "FTP Pw"), oldForm);
  EXPECT_EQ(Stored(p.iniPath(), "Proxy/GPS", "Pass"), "");
  EXPECT_FALSE(ReadText(p.iniPath()).contains("proxypw"));
  EXPECT_FALSE(ReadText(p.iniPath()).contains("neuesgeheimnis"));
}

// Vantis and Solwin keep their file in a directory that a fresh account may not have yet.
TEST(Settings, VantisMakesItsSettingsDirectory) {
  TempDir home;
  const QString fresh = home.file("fresh/.config/");
  {
    ScopedEnv windows("OSMARA_WINDOWS_DIR", fresh.toLocal8Bit());
    TempDir dir;
    ASSERT_TRUE(RunStartSteps(dir.file("vantis2002"), {}));
    QString error;
    ASSERT_TRUE(SaveSettings(&error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(fresh + "vantis.ini"));
    EXPECT_EQ(QFileInfo(home.file("fresh/.config")).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
  }
  home.write("file", "a file where the directory should be");
  ScopedEnv windows("OSMARA_WINDOWS_DIR", home.file("file/sub/").toLocal8Bit());
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("solwin2002"), {}));
  QString error;
  EXPECT_FALSE(SaveSettings(&error));
  EXPECT_TRUE(error.contains(home.file("file/sub"))) << error.toStdString();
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

// A value with a line break is not written: it would start lines of its own (a route name
// "R\n[Server]\nX=1" wrote a second [Server] section whose keys won). The file stays as it was,
// and the user is told in the interface's language which key it was.
TEST(Settings, ValueWithALineBreakIsNotWritten) {
  Program p("osmara.exe");
  p.dir.write("osmara.ini", StringToCp1252(p.header() + "[Server]\nLoginName=kunde7\n"));
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  SetActiveLanguage(Language::German);
  const QString before = ReadText(p.iniPath());
  for (const char* name : {"R\n[Server]\nLoginName=X", "R\r[Server]", "R\r\n"}) {
    Config().Strecke = name;
    QString error;
    EXPECT_FALSE(SaveSettings(&error)) << name;
    EXPECT_TRUE(error.contains("[Region] Strecke") && error.contains("Zeilenumbruch")) << error.toStdString();
    EXPECT_EQ(ReadText(p.iniPath()), before);
  }
  Config().Strecke = "R";
  EXPECT_TRUE(SaveSettings());
  EXPECT_TRUE(ReadText(p.iniPath()).contains("Strecke=R\r\n"));
}

TEST(Settings, SavingReplacesTheFileAtomically) {
  Program p("osmara.exe");
  ASSERT_TRUE(RunStartSteps(p.exe, {}));
  ASSERT_TRUE(SaveSettings());
  // A directory in place of the file cannot be replaced: the failure is reported, nothing is lost.
  QFile::remove(p.iniPath());
  QDir().mkpath(p.iniPath());
  QString error;
  SetActiveLanguage(Language::German);
  EXPECT_FALSE(SaveSettings(&error));
  // In the interface's language, not the file system's English.
  EXPECT_EQ(error, "Die Einstellungen konnten nicht gespeichert werden: die Datei " + p.iniPath() +
                       " kann nicht geschrieben werden.");
  QDir().rmdir(p.iniPath());
}
