// Settings that point an edition at the demo service.
#include <gtest/gtest.h>

#include <QFile>

#include "base/app_state.h"
#include "base/ini_file.h"
#include "base/password.h"
#include "base/settings.h"
#include "app/startup.h"
#include "demo/demo_service.h"
#include "support/test_env.h"

using namespace demo;

namespace {

// For each executable name in the table, the loop starts the program in a fresh temporary
// directory, applies the demo settings with one password and saves them. It then checks the saved
// file as raw bytes and as parsed INI, and starts the program again to check what it reads back
// from that file.
TEST(DemoSettings, EveryEditionGetsItsLoginAndOnlyProtectedPasswords) {
  const QString password = QStringLiteral("Demo-Pw-4711");
  const struct {
    const char* exe;
    const char* login;
    // An area of 0 means the edition's Region/Paket entry is not checked; a positive value, such
    // as 16 for vantis2002, is compared both with the file and with Config().AreaNumber.
    int area;
  } cases[] = {{"osmara", "osdemo", 0},   {"torven", "tvdemo", 0},      {"kamber", "kdemns", 0},
               {"parvol", "pv4711", 0},   {"delmar", "dm0815", 0},      {"vantis2002", "vsdemo", 16},
               {"osmarsolwin", "swdemo", 27}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    TempDir dir;
    ASSERT_TRUE(RunStartSteps(dir.file(c.exe), {}));
    ApplyDemoSettings(password);
    QString error;
    ASSERT_TRUE(SaveSettings(&error)) << error.toStdString();
    QFile file(SettingsFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The raw-byte search finds the password in clear under any key, which the per-key INI checks
    // below would miss.
    EXPECT_FALSE(text.contains(password.toUtf8())) << "no password in clear";
    IniFile ini;
    ASSERT_TRUE(ini.Load(SettingsFileName()));
    EXPECT_EQ(ini.Value("Server", "LoginName").value_or(""), QLatin1String(c.login));
    EXPECT_EQ(ini.Value("Server", "FTP Name").value_or(""), DemoFtpName());
    // UnprotectPassword is given the key name as well, so each protected value is decoded with the
    // name of the key it is stored under.
    EXPECT_EQ(UnprotectPassword(ini.Value("Server", "FTP Pw").value_or(""), "FTP Pw"), password);
    EXPECT_EQ(UnprotectPassword(ini.Value("Server", "Gruppen Pw").value_or(""), "Gruppen Pw"), password);
    EXPECT_EQ(ini.Value("Modem/ISDN", "Devicenr").value_or(""), "2");
    if (c.area > 0) EXPECT_EQ(ini.Value("Region", "Paket").value_or(""), QString::number(c.area));
    // Read back by the program: the login the demo server expects.
    ASSERT_TRUE(RunStartSteps(dir.file(c.exe), {}));
    EXPECT_TRUE(App().SettingsLoaded);
    // The read-back name gets "sf" put in front of it, so Config().FtpName itself must be "demo".
    EXPECT_EQ("sf" + Config().FtpName, QStringLiteral("sfdemo"));
    EXPECT_EQ(Config().FtpPw, password);
    if (c.area > 0) EXPECT_EQ(Config().AreaNumber, c.area);
    QFile::remove(SettingsFileName());  // Vantis and Solwin keep theirs outside the program directory
  }
}

}  // namespace
