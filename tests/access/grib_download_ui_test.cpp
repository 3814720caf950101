// The download dialog's second source as the user drives it: GRIB from an open-data service (the
// local HTTPS server standing in for it) for the area of the map, with the dialog's progress and
// messages, the file handed to the map, and the previous file kept when the fetch fails.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "access/download_dialog.h"
#include "access/grib_https_fixture.h"
#include "access/grib_source_widget.h"
#include "app/startup.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "platform/dialogs.h"
#include "support/test_env.h"

namespace {

class GribDownloadTest : public ::testing::Test {
 protected:
  void Start(const GribHttpsServer& server) {
    ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {}));
    SetActiveLanguage(Language::German);
    // The services' rows and the certificate that the settings file holds for this server.
    QFile ini(SettingsFileName());
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("\r\n[GRIB Dienste]\r\ngfs=" + server.Service("gfs").pattern.toUtf8() +
              "\r\nTLS Zertifikat=" + server.certificate().toUtf8() + "\r\n");
    ini.close();
    // The map showed the German Bight last.
    Config().Sued = 53.2;
    Config().Nord = 56.5;
    Config().West = 4.6;
    Config().Ost = 9.1;
    DownloadHooks() = {};
    DownloadHooks().openGrib = [this](const QString& path, QString*) {
      opened << path;
      return true;
    };
    dialog = std::make_unique<TFmailer>();
    dialog->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    dialog.reset();
    DownloadHooks() = {};
  }
  GribSourceWidget& Source() { return *dialog->GribSource(); }

  TempDir dir;
  platform::RecordingDialogs rec;
  platform::ScopedDialogs scope{&rec};
  std::unique_ptr<TFmailer> dialog;
  QStringList opened;
};

TEST_F(GribDownloadTest, FetchesTheMapsAreaAndHandsTheFileToTheMap) {
  const GribService gfs = *FindGribService(BuiltInGribServices(), "gfs");
  const QDateTime newest = NewestGribRun(gfs, QDateTime::currentDateTimeUtc());
  GribHttpsServer server({GribRunText(newest)});
  ASSERT_GT(server.port(), 0);
  Start(server);
  dialog->GribButton()->click();
  EXPECT_TRUE(Source().isVisible());
  EXPECT_FALSE(dialog->PackageButton(1)->isVisible());  // the packages' choice is not for GRIB
  EXPECT_FALSE(dialog->BackupCheck()->isVisible());
  EXPECT_EQ(Source().ServiceBox()->currentText(), "gfs");
  EXPECT_EQ(Source().AreaLabel()->text(), "Kartenausschnitt: 53°N – 57°N, 4°E – 10°E");
  EXPECT_EQ(Source().StepsLabel()->text(), "41 Schritte");  // 0 to 120 every 3 hours
  // More than 48 steps are refused before anything is asked of the service.
  Source().ToBox()->setValue(384);
  EXPECT_EQ(Source().StepsLabel()->text(),
            "Höchstens 48 Schritte: weniger Stunden oder einen größeren Abstand wählen.");
  dialog->StartButton()->click();
  ASSERT_EQ(rec.texts(), QStringList{Source().StepsLabel()->text()});
  Source().FromBox()->setValue(12);
  Source().ToBox()->setValue(6);
  EXPECT_EQ(Source().StepsLabel()->text(), "Keine Schritte: die letzte Stunde liegt vor der ersten.");
  dialog->StartButton()->click();
  ASSERT_EQ(rec.texts().size(), 2);
  EXPECT_EQ(rec.texts()[1], Source().StepsLabel()->text());
  EXPECT_TRUE(server.requests().isEmpty());
  Source().FromBox()->setValue(0);

  rec.messages.clear();
  Source().ToBox()->setValue(6);
  EXPECT_EQ(Source().StepsLabel()->text(), "3 Schritte");
  int progressShown = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (dialog->findChild<QLabel*>("Label3")->isVisible()) ++progressShown;
  });
  watch.start(5);
  dialog->StartButton()->click();
  watch.stop();
  EXPECT_TRUE(rec.messages.isEmpty()) << rec.texts().join('|').toStdString();
  const QString file = App().DataDir + "gfs.grb2";
  EXPECT_EQ(opened, QStringList{file});
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().count("GRIB"), 3 * 4);
  EXPECT_GT(progressShown, 0);
  EXPECT_FALSE(dialog->findChild<QLabel*>("Label3")->isVisible());
  EXPECT_TRUE(dialog->UnpackedLabel()->isVisible());
  EXPECT_TRUE(dialog->UnpackedLabel()->text().startsWith("gfs: Lauf " + GribRunText(newest) + ", 3 Schritte geholt"))
      << dialog->UnpackedLabel()->text().toStdString();
  EXPECT_TRUE(dialog->StartButton()->isEnabled());
  ASSERT_EQ(server.requests().size(), 3);
  EXPECT_TRUE(server.requests()[0].contains("toplat=57&leftlon=4&rightlon=10&bottomlat=53"));
  // Back to the packages: their choice is there again.
  dialog->ChooseSource(false);
  EXPECT_FALSE(Source().isVisible());
  EXPECT_TRUE(dialog->PackageButton(1)->isVisible());
}

TEST_F(GribDownloadTest, AFailedFetchSaysWhyAndKeepsThePreviousFile) {
  GribHttpsServer server({"2020010100"});  // nothing recent
  ASSERT_GT(server.port(), 0);
  Start(server);
  const QString file = App().DataDir + "gfs.grb2";
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("GRIB from yesterday");
  }
  dialog->ChooseSource(true);
  Source().ToBox()->setValue(3);
  dialog->StartButton()->click();
  ASSERT_EQ(rec.messages.size(), 1);
  EXPECT_EQ(rec.messages[0].type, platform::MsgType::Warning);
  EXPECT_TRUE(rec.messages[0].text.startsWith("Noch kein Lauf von gfs erhältlich (versucht: "))
      << rec.messages[0].text.toStdString();
  EXPECT_TRUE(rec.messages[0].text.endsWith("\nDie bisherigen Daten bleiben erhalten."));
  EXPECT_TRUE(opened.isEmpty());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "GRIB from yesterday");
  EXPECT_TRUE(dialog->StartButton()->isEnabled());
}

TEST_F(GribDownloadTest, CancelEndsTheFetchAndNotTheDialog) {
  const GribService gfs = *FindGribService(BuiltInGribServices(), "gfs");
  const QString run = GribRunText(NewestGribRun(gfs, QDateTime::currentDateTimeUtc()));
  GribHttpsServer server({run}, {"--stall", "10000", "--prepare", "0"});  // falls silent in the first file
  ASSERT_GT(server.port(), 0);
  Start(server);
  dialog->ChooseSource(true);
  Source().ToBox()->setValue(0);
  const QString part = App().DataDir + "gfs.grb2.part";
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    // The bytes before the silence have come.
    if (!dialog->findChild<QLabel*>("Label3")->text().endsWith(", 10 KB")) return;
    cancel.stop();
    dialog->findChild<QPushButton*>("Abbruchbtn")->click();
  });
  cancel.start(10);
  dialog->StartButton()->click();
  EXPECT_FALSE(cancel.isActive());
  EXPECT_TRUE(rec.messages.isEmpty()) << rec.texts().join('|').toStdString();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->StartButton()->isEnabled());
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_FALSE(QFile::exists(App().DataDir + "gfs.grb2"));
  EXPECT_EQ(QFile(part).size(), 10000);  // for the next Start to continue
  dialog->findChild<QPushButton*>("Abbruchbtn")->click();
  EXPECT_FALSE(dialog->isVisible());  // without a fetch, Cancel closes as before
}

}  // namespace
