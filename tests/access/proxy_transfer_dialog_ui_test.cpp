// The transfer dialog through the test FTP proxy: what it shows while the package comes (the
// proxy in the connection line, the step, the meter moving), and Escape in the middle ending
// with the failed result and the previous package in place.
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <gtest/gtest.h>

#include "access/download_dialog.h"
#include "access/ftp_fixture.h"
#include "access/proxy_fixture.h"
#include "access/transfer_dialog.h"
#include "app/startup.h"
#include "base/app_state.h"
#include "base/translation.h"
#include "platform/dialogs.h"
#include "support/test_env.h"

namespace {

// Unreadable files read as "<missing>".
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The first round runs to completion, and the second presses Escape while the meter is
// mid-transfer. Each round starts with "yesterday" in the data file.
TEST(ProxyTransferDialog, ShowsTheProxyStepsAndTheMeterAndEscapeKeepsThePreviousPackage) {
  SetActiveLanguage(Language::English);
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  TempDir server, data;
  QByteArray package(1200000, Qt::Uninitialized);
  QRandomGenerator g(9);
  for (char& c : package) c = char(g.bounded(256));
  server.write("SFVhsNw.zip", package);
  FaultFtpServer ftp(server.path(), "slow");
  ASSERT_GT(ftp.port(), 0);
  FtpProxy proxy(3, ftp.password(), true);
  ASSERT_GT(proxy.port(), 0);
  TransferOptions o = ProxyTransferOptions(ftp, proxy, 3, data.path());
  o.closeDelayMs = 50;

  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel);
    data.write("sfvhsnw.zip", "yesterday");
    TIFtpDfue dialog({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
    // The widgets are found by object name; if any name is missing, the test stops at the ASSERT.
    auto* meter = dialog.findChild<QProgressBar*>("OvcMeter1");
    auto* label1 = dialog.findChild<QLabel*>("Label1");
    auto* label2 = dialog.findChild<QLabel*>("Label2");
    ASSERT_TRUE(meter && label1 && label2);
    dialog.show();
    QElapsedTimer clock;
    clock.start();
    // The loop waits until the meter is strictly between 5 and 90, so the labels are read during
    // the download. It gives up after 30 s or when the dialog closes.
    while (!(meter->value() > 5 && meter->value() < 90) && dialog.isVisible() && clock.elapsed() < 30000)
      QTest::qWait(5);
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(label1->text(), "Connected with: LAN/DSL via Proxy");
    EXPECT_EQ(label2->text(), "Downloading sfvhsnw.zip");
    if (qEnvironmentVariableIsSet("OSMARA_SCREENSHOT_DIR") && !cancel)
      dialog.grab().save(qEnvironmentVariable("OSMARA_SCREENSHOT_DIR") + "/proxy-transfer.png");
    // Escape must end the transfer with result 2 and leave "yesterday" untouched. The finished
    // round must give result 1, the package and a meter of 100.
    if (cancel) QTest::keyClick(&dialog, Qt::Key_Escape);
    while (dialog.isVisible() && clock.elapsed() < 60000) QTest::qWait(10);
    ASSERT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.TransferResult(), cancel ? 2 : 1);
    EXPECT_EQ(ReadAll(data.file("sfvhsnw.zip")), cancel ? QByteArray("yesterday") : package);
    if (!cancel) EXPECT_EQ(meter->value(), 100);
  }
  // No message box may appear in either round, including after Escape.
  EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
}

// Closing the download dialog must move an existing ProxyFtp.log into the Proxylog.log cabinet and
// delete the loose file.
TEST(ProxyTransferDialog, TheDownloadDialogPacksTheSessionLogWhenItCloses) {
  TempDir dir, unpacked;
  ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {}));
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  const QByteArray log = "2026-12-17 10:00:00 > PASS ****\n";
  {
    // ProgramDir is joined with no separator, so it must already end in one for this path to land
    // in the program folder.
    QFile f(App().ProgramDir + "ProxyFtp.log");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(log);
  }
  TFmailer mailer;
  mailer.show();
  auto* close = mailer.findChild<QPushButton*>("Closebtn");
  ASSERT_TRUE(close);
  close->click();
  EXPECT_FALSE(mailer.isVisible());
  EXPECT_FALSE(QFile::exists(App().ProgramDir + "ProxyFtp.log"));
  QProcess gcab;
  // Extracting the cabinet with gcab and comparing bytes shows the packed log is exactly the file
  // written above.
  gcab.start("gcab", {"-x", "-C", unpacked.path(), App().ProgramDir + "Proxylog.log"});
  ASSERT_TRUE(gcab.waitForFinished(30000));
  EXPECT_EQ(gcab.exitCode(), 0) << gcab.readAllStandardError().constData();
  EXPECT_EQ(ReadAll(unpacked.file("ProxyFtp.log")), log);
}

}  // namespace
