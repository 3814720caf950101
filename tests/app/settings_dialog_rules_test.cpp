#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "app/startup.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/settings_rules.h"
#include "platform/serial_ports.h"
#include "support/test_env.h"

TEST(SettingsRules, LengthClassGivesHullAndMotorSpeed) {
  struct Case {
    int lengthClass;
    double motorBefore;
    bool byUser;
    int classAfter;
    double speed, motor;
  };
  const Case cases[] = {
      {4, 0.0, false, 4, 9.2, 0.4 * 9.2},   // "41 bis 45", no motor speed yet
      {4, 3.0, false, 4, 9.2, 3.0},         // filling keeps a motor speed
      {4, 3.0, true, 4, 9.2, 0.4 * 9.2},    // the user's choice sets it
      {0, 3.0, true, 0, 5.7, 0.4 * 5.7},
      {7, 0.0, false, 7, 11.8, 0.4 * 11.8},
      {8, 3.0, false, 0, 5.7, 3.0},         // beyond the list: the first class
      {-1, 0.0, false, 0, 5.7, 0.4 * 5.7},
  };
  for (const Case& c : cases) {
    Settings s;
    s.Motor = c.motorBefore;
    ApplyLengthClass(s, c.lengthClass, c.byUser);
    EXPECT_EQ(s.Class, c.classAfter) << c.lengthClass;
    EXPECT_DOUBLE_EQ(s.ShipSpeed, c.speed) << c.lengthClass;
    EXPECT_DOUBLE_EQ(s.Motor, c.motor) << c.lengthClass;
  }
  const double hull[] = {5.7, 6.9, 7.7, 8.5, 9.2, 9.6, 10.5, 11.8};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(HullSpeed(i), hull[i]);
}

TEST(SettingsRules, IntervalsWrapRound) {
  const std::pair<int, int> chart[] = {{181, 2}, {1, 180}, {0, 180}, {-5, 180}, {2, 2}, {180, 180}, {100000, 2}};
  for (const auto& [in, out] : chart) EXPECT_EQ(WrapChartInterval(in), out) << in;
  const std::pair<int, int> frame[] = {{1201, 1}, {0, 1200}, {-1, 1200}, {1, 1}, {1200, 1200}};
  for (const auto& [in, out] : frame) EXPECT_EQ(WrapFrameInterval(in), out) << in;
}

TEST(SettingsRules, EditionDerivedValues) {
  TempDir dir;
  struct Case {
    const char* exe;
    bool sailing;
    int cls;
    int exportBefore, exportAfter;
    bool sailingAfter;
    double speed;
    int classAfter;
  };
  const Case cases[] = {
      {"osmara", false, 0, 2, 0, false, 5.0, 0},    // a motor yacht below 1 kt sails at 5
      {"osmara", false, 12, 2, 0, false, 12.0, 12},
      {"vantis2002", true, 4, 2, 2, true, 9.2, 4},  // export offered
      {"torven", true, 1, 2, 2, true, 6.9, 1},
      {"solwin2002", false, 3, 1, 1, true, 8.5, 3},  // Solwin sails
      {"kamber", true, 0, 2, 0, false, 10.0, 10},     // ferries: a speed, 10 when below 1
      {"parvol", true, 14, 2, 0, false, 14.0, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exe);
    ASSERT_TRUE(RunStartSteps(dir.file(c.exe), {"/p"}));
    Settings& s = Config();
    s.Schiffstyp = c.sailing;
    s.Class = c.cls;
    s.DatenExport = c.exportBefore;
    ShowSettingsInDialog();  // no dialog: the derived values still hold
    EXPECT_EQ(s.DatenExport, c.exportAfter);
    EXPECT_EQ(s.Schiffstyp, c.sailingAfter);
    EXPECT_DOUBLE_EQ(s.ShipSpeed, c.speed);
    EXPECT_EQ(s.Class, c.classAfter);
  }
}

TEST(SettingsRules, SetFromTextGoesThroughTheControlsRules) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {}));
  Settings& s = Config();
  s.Schiffstyp = true;
  s.Motor = 0;
  QString error;
  struct Case {
    const char* key;
    const char* value;
    bool ok;
  };
  const Case cases[] = {
      {"Schiffsdaten.Class", "4", true},
      {"Abfolge.Karten Intervall", "181", true},
      {"abfolge.bild intervall", "0", true},  // letter case of the names does not matter
      {"Schiffsdaten.Limitff", "viel", true},
      {"Region.Nord", "651", true},
      {"Region.Paket", "7", true},
      {"Server.FTP Pw", "geheim", false},  // passwords never from a command line
      {"Proxy/GPS.Pass", "geheim", false},
      {"Proxy/GPS.GPS Port", "16", true},  // gpsd
      {"Proxy/GPS.GPS Port", "17", true},  // NMEA over TCP
      {"Proxy/GPS.GPS Port", "18", false},
      {"Allgemeines.Backup Pfad", "/x", false},  // written only
      {"Region.Karte", "x", false},              // not in this edition
      {"Nowhere.Key", "1", false},
      {"NoDot", "1", false},
      {"Drucker.Font Size", "zehn", false},
      {"Drucker.Color", "ja", false},
      {"Modem/ISDN.Devicenr", "5", false},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_EQ(SetSettingFromText(s, c.key, c.value, &error), c.ok) << c.key << ' ' << error.toStdString();
    EXPECT_EQ(error.isEmpty(), c.ok) << c.key;
    EXPECT_FALSE(error.contains("geheim"));
  }
  EXPECT_EQ(s.Class, 4);
  EXPECT_DOUBLE_EQ(s.ShipSpeed, 9.2);
  EXPECT_DOUBLE_EQ(s.Motor, 0.4 * 9.2);
  EXPECT_EQ(s.KartenIntervall, 2);
  EXPECT_EQ(s.BildIntervall, 1200);
  EXPECT_EQ(s.Limitff, 34);
  EXPECT_DOUBLE_EQ(s.Nord, 65.1);
  EXPECT_EQ(s.AreaNumber, 7);
  EXPECT_TRUE(s.FtpPw.isEmpty());
  EXPECT_EQ(s.GpsPort, 17);
  // A motor yacht's class is its speed; switching the type applies the type rule.
  ASSERT_TRUE(SetSettingFromText(s, "Schiffsdaten.Schiffstyp", "0", &error));
  EXPECT_DOUBLE_EQ(s.ShipSpeed, 4.0);
  ASSERT_TRUE(SetSettingFromText(s, "Schiffsdaten.Class", "17", &error));
  EXPECT_DOUBLE_EQ(s.ShipSpeed, 17.0);
  // The motor-speed field takes whole knots; anything else is 0.4 x the hull speed.
  ASSERT_TRUE(SetSettingFromText(s, "Schiffsdaten.Schiffstyp", "1", &error));
  ASSERT_TRUE(SetSettingFromText(s, "Schiffsdaten.Class", "2", &error));
  ASSERT_TRUE(SetSettingFromText(s, "Schiffsdaten.Motor", "6", &error));
  EXPECT_DOUBLE_EQ(s.Motor, 6.0);
  ASSERT_TRUE(SetSettingFromText(s, "Schiffsdaten.Motor", "schnell", &error));
  EXPECT_DOUBLE_EQ(s.Motor, 0.4 * 7.7);
}

// What the dialog would not let the user choose is refused from the command line, with the key
// named, and the record stays as it was.
TEST(SettingsRules, SetFromTextRefusesWhatTheDialogDoesNotOffer) {
  struct Case {
    const char* exe;
    const char* key;
    const char* value;
    bool ok;
  };
  const Case cases[] = {
      {"osmara", "Allgemeines.LoeschTag", "-1000", false},
      {"osmara", "Allgemeines.LoeschTag", "0", false},
      {"osmara", "Allgemeines.LoeschTag", "31", false},
      {"osmara", "Allgemeines.LoeschTag", "30", true},
      {"osmara", "Allgemeines.FF Unit", "7", false},
      {"osmara", "Allgemeines.FF Unit", "-1", false},
      {"osmara", "Allgemeines.Breite Kueste", "4", false},
      {"osmara", "Proxy/GPS.Port", "70000", false},
      {"osmara", "Proxy/GPS.Port", "-1", false},
      {"osmara", "Proxy/GPS.Port", "2121", true},
      {"osmara", "Proxy/GPS.Protocol", "7", false},
      {"osmara", "Schiffsdaten.Limitff", "-5", false},
      {"osmara", "Schiffsdaten.Limitsea", "-1", false},
      {"osmara", "Schiffsdaten.Limitsea", "0", true},
      {"osmara", "Plotoptions.Rain style", "4", false},
      {"osmara", "Abfolge.Legende", "4", false},
      {"osmara", "Schiffsdaten.Class", "8", false},   // a sailing yacht: length classes 0 to 7
      {"osmara", "Schiffsdaten.Class", "-1", false},
      {"osmara", "Schiffsdaten.Schiffstyp", "0", true},
      {"solwin2002", "Schiffsdaten.Schiffstyp", "0", false},  // Solwin offers no motor yacht
      {"solwin2002", "Schiffsdaten.Schiffstyp", "1", true},
      {"kamber", "Schiffsdaten.Schiffstyp", "1", false},      // ferries: a speed only
      {"osmara", "Region.Strecke", "R\n[Server]\nX=1", false},
      {"osmara", "Region.Strecke", "R\rX", false},
      {"osmara", "Region.Strecke", "Nordsee", true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(RunStartSteps(dir.file(c.exe), {}));
    ShowSettingsInDialog();
    Settings& s = Config();
    s.Schiffstyp = !QString(c.exe).startsWith("kamber");
    const Settings before = s;
    QString error;
    EXPECT_EQ(SetSettingFromText(s, c.key, c.value, &error), c.ok) << c.exe << ' ' << c.key << '=' << c.value;
    if (c.ok) continue;
    EXPECT_TRUE(error.startsWith(QString(c.key) + ": ")) << error.toStdString();
    const SettingKey* k = FindSettingKey(QString(c.key).section('.', 0, 0), QString(c.key).section('.', 1));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->get(s), k->get(before)) << c.key;
    EXPECT_EQ(s.Schiffstyp, before.Schiffstyp);
    EXPECT_EQ(s.Class, before.Class);
  }
}

// The wind styles exclude each other, and a meteogram page holds at most four diagrams: with
// every element ticked, direction and speed apart would be a fifth ("Str5" of the dialog).
TEST(SettingsRules, SetFromTextKeepsTheDiagramsOnOnePage) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {}));
  Settings& s = Config();
  s.Wind = s.Temperatur = s.Druck = true;
  s.Rain = false;
  s.Plot1 = s.WindPfeiletc = true;
  s.Plot2 = s.NurWindPfeil = false;
  QString error;
  ASSERT_TRUE(SetSettingFromText(s, "Plotoptions.2_Plot", "1", &error)) << error.toStdString();
  EXPECT_TRUE(s.Plot2);
  EXPECT_FALSE(s.Plot1 || s.WindPfeiletc || s.NurWindPfeil);
  EXPECT_EQ(DiagramCount(s), 4);
  EXPECT_FALSE(SetSettingFromText(s, "Plotoptions.Rain", "1", &error));
  EXPECT_TRUE(error.startsWith("Plotoptions.Rain: ")) << error.toStdString();
  EXPECT_FALSE(s.Rain);
  // One picture again: the fourth element fits.
  ASSERT_TRUE(SetSettingFromText(s, "Plotoptions.1_Plot", "1", &error));
  EXPECT_FALSE(s.Plot2);
  ASSERT_TRUE(SetSettingFromText(s, "Plotoptions.Rain", "1", &error));
  EXPECT_EQ(DiagramCount(s), 4);
  EXPECT_FALSE(SetSettingFromText(s, "Plotoptions.2_Plot", "1", &error));
  EXPECT_TRUE(s.Plot1);
  EXPECT_FALSE(s.Plot2);
}

// The data directory must be given, and must not be the directory of the program, its backups or
// its updates, nor lie above one of them (a data package holding "osmara" and "osmara.ini"
// unpacked there replaced both).
TEST(SettingsRules, DataDirectoryThatWouldHoldTheProgramIsRefused) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {}));
  const QString program = App().ProgramDir;
  TempDir elsewhere;
  ASSERT_TRUE(QFile::link(program, elsewhere.file("prog")));
  struct Case {
    QString dir;
    bool ok;
  };
  const Case cases[] = {
      {"", false},
      {"   ", false},
      {program, false},
      {program.chopped(1), false},                 // without the slash
      {program + "Daten/..", false},               // the same directory, spelled otherwise
      {elsewhere.file("prog"), false},             // ... or reached through a link
      {elsewhere.file("prog/Daten"), true},
      {QFileInfo(program + "..").absoluteFilePath(), false},  // above it
      {"/", false},
      {program + "bak", false},
      {program + "update/", false},
      {program + "Daten/", true},
      {program + "Neu/Daten/", true},              // not there yet: made when read
      {program + "bak/Daten/", true},              // below the backups, not above them
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataDirectoryRefusal(c.dir, program, App().BackupDir, App().UpdateDir, Language::English).isEmpty(), c.ok)
        << c.dir.toStdString();
    const QString before = App().DataDir;
    QString error;
    EXPECT_EQ(SetSettingFromText(Config(), "Allgemeines.Daten Pfad", c.dir, &error), c.ok) << c.dir.toStdString();
    if (!c.ok) {
      EXPECT_EQ(App().DataDir, before);
      EXPECT_TRUE(error.startsWith("Allgemeines.Daten Pfad: ")) << error.toStdString();
    }
  }
  // A program directory moved below the data directory is refused the same way.
  ASSERT_TRUE(SetSettingFromText(Config(), "Allgemeines.Daten Pfad", program + "Daten/", nullptr));
  QString error;
  EXPECT_FALSE(SetSettingFromText(Config(), "Allgemeines.Programm Pfad", program + "Daten/prog/", &error));
  EXPECT_EQ(App().ProgramDir, program);
  EXPECT_TRUE(SetSettingFromText(Config(), "Allgemeines.Programm Pfad", program + "prog/", &error)) << error.toStdString();
  // The dialog's words in the interface's language.
  EXPECT_EQ(DataDirectoryRefusal("", program, {}, {}, Language::German), "Das Datenverzeichnis muss angegeben werden.");
}

TEST(SerialPorts, StableOrderOfTheDeviceKinds) {
  TempDir dev;
  for (const char* name : {"ttyS10", "ttyS2", "ttyACM0", "ttyUSB1", "ttyUSB0", "ttyS0", "tty0", "ttyUSBx", "null"})
    dev.write(name, "");
  const QStringList found = platform::SerialDevices(dev.path());
  QStringList names;
  for (const QString& f : found) names << QFileInfo(f).fileName();
  EXPECT_EQ(names, (QStringList{"ttyUSB0", "ttyUSB1", "ttyACM0", "ttyS0", "ttyS2", "ttyS10"}));
  EXPECT_TRUE(platform::SerialDevices(dev.file("missing")).isEmpty());
}
