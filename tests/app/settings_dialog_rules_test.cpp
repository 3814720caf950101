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
      {"Proxy/GPS.GPS Port", "16", true},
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
  EXPECT_EQ(s.GpsPort, 16);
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
