// The transfer dialog's display: percent meter, bytes so far of the size, rate and time left, the
// status line; Escape cancelling instead of leaving a transfer running behind a closed window; the
// manual mode's menu offering one operation at a time.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include "access/ftp_fixture.h"
#include "access/transfer_dialog.h"
#include "base/translation.h"
#include "platform/dialogs.h"
#include "support/test_env.h"

namespace {

TEST(TransferDialog, ShowsBytesRateAndTimeLeft) {
  SetActiveLanguage(Language::English);
  TIFtpDfue dialog({"SFVhsNw.zip"}, "SFVhsNw.zip", TransferOptions{});
  TransferSession& s = dialog.Session();
  // The meter and the byte label are looked up by object name, so renaming either widget breaks
  // this lookup.
  auto* meter = dialog.findChild<QProgressBar*>("OvcMeter1");
  auto* bytes = dialog.findChild<QLabel*>("Animate1");
  ASSERT_TRUE(meter && bytes);
  // Each case sets the session's fields directly and emits changed(). The label text is therefore
  // shown from the values given, and the meter is taken as set rather than worked out from bytes
  // and size.
  struct Case {
    qint64 got, size;
    double rate, left;
    bool running;
    int meter;
    const char* text;
  } cases[] = {
      {0, 3 << 20, 0, -1, true, 0, ""},                                            // nothing yet
      {1536 * 1024, 3 << 20, 100 * 1024, 15.2, true, 50, "1.5 MB / 3.0 MB   100 KB/s   0:16"},
      {500, -1, 0, -1, true, 0, "1 KB"},                                           // size not known
      {3 << 20, 3 << 20, 2.5 * 1024 * 1024, 0, false, 100, "3.0 MB / 3.0 MB   2.5 MB/s"},  // done: no time
      {90 * 1024, 200 * 1024, 1024, 110, true, 45, "90 KB / 200 KB   1 KB/s   1:50"},
  };
  // The five cases trace the text format. In the second, 1536 KB of 3 MB reads "1.5 MB / 3.0 MB"
  // and 15.2 s left rounds up to "0:16". In the third, an unknown size (-1) drops the "/ size"
  // part, and 500 bytes reads "1 KB". In the fourth, a transfer that is no longer running shows no
  // time. In the fifth, 110 s reads "1:50".
  for (const Case& c : cases) {
    s.bytes = c.got;
    s.ExpectedSize = c.size;
    s.meter = c.meter;
    s.bytesPerSecond = c.rate;
    s.secondsLeft = c.left;
    s.animation = c.running;
    s.status = "Download of: test";
    Q_EMIT s.changed();
    EXPECT_EQ(meter->value(), c.meter) << c.text;
    EXPECT_EQ(bytes->text(), c.text);
    // The status line follows the session's status on every change, whatever the byte fields hold.
    EXPECT_EQ(dialog.StatusText(), "Download of: test");
  }
}

TEST(TransferDialog, APadlockTellsWhetherTheLoginWentEncrypted) {
  SetActiveLanguage(Language::English);
  TIFtpDfue dialog({"SFVhsNw.zip"}, "SFVhsNw.zip", TransferOptions{});
  // The dialog must be shown, because isVisible() is false for a child of a hidden window.
  dialog.show();
  auto* padlock = dialog.findChild<QLabel*>("TlsPadlock");
  ASSERT_TRUE(padlock);
  EXPECT_FALSE(padlock->isVisible());  // not known before the login
  QImage shown[2];
  // Emits both outcomes in turn. The padlock becomes visible on the first emission, and its
  // tooltip and picture follow the latest value.
  for (const bool encrypted : {true, false}) {
    Q_EMIT dialog.Session().encryptionKnown(encrypted);
    EXPECT_TRUE(padlock->isVisible());
    EXPECT_EQ(padlock->toolTip(), encrypted ? "Encrypted (TLS)" : "Not encrypted");
    // Indexed by the bool, so shown[1] holds the picture for an encrypted login and shown[0] the
    // one for a login in the clear.
    shown[encrypted] = padlock->pixmap().toImage();
  }
  // Closed and open are two pictures.
  EXPECT_FALSE(shown[0].isNull());
  EXPECT_NE(shown[0], shown[1]);
}

TEST(TransferDialog, EscapeCancelsTheTransferAndTheDialogEndsWithTheFailedResult) {
  SetActiveLanguage(Language::English);
  platform::RecordingDialogs dialogs;
  // Message boxes go to the recorder while this scope lives, so no modal box can block the test.
  platform::ScopedDialogs scoped(&dialogs);
  TransferOptions o;
  o.connectionKind = 1;  // dial-up: nothing starts by itself
  o.closeDelayMs = 10;
  TIFtpDfue dialog({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
  dialog.show();
  // Lets the dialog finish its start-up events before the key is sent.
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog.isVisible());
  QTest::keyClick(&dialog, Qt::Key_Escape);
  // The close timer, not the key, ends the dialog.
  EXPECT_TRUE(dialog.isVisible());
  // Waits up to 100 × 10 ms for the close timer (closeDelayMs 10) to hide the dialog.
  for (int i = 0; i < 100 && dialog.isVisible(); ++i) QTest::qWait(10);
  EXPECT_FALSE(dialog.isVisible());
  // 2 is the failed transfer result, and the dialog is rejected rather than accepted.
  EXPECT_EQ(dialog.TransferResult(), 2);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(TransferDialog, NamesFromOutsideAreShownAsTheyStand) {
  TIFtpDfue dialog({"SFVhsNw.zip"}, "SFVhsNw.zip", TransferOptions{});
  TransferSession& s = dialog.Session();
  // Both texts carry markup. If the labels rendered rich text, the tags would vanish from what is
  // shown.
  s.label1 = "<b>LAN</b>";
  s.label2 = "Download of: <i>Vorhersagen</i>";
  Q_EMIT s.changed();
  for (const char* name : {"Label1", "Label2"}) {
    auto* label = dialog.findChild<QLabel*>(name);
    ASSERT_TRUE(label) << name;
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
  }
  // The text is kept verbatim, tags and all.
  EXPECT_EQ(dialog.findChild<QLabel*>("Label2")->text(), "Download of: <i>Vorhersagen</i>");
}

TEST(TransferDialog, ManualModeOffersLoginAndDownloadOnlyWhileNothingRuns) {
  SetActiveLanguage(Language::English);
  TempDir server, data;
  QByteArray package(300000, Qt::Uninitialized);
  // Fills the package with a pattern that depends on the position, so a misplaced or repeated
  // chunk in the fetched file makes the comparison at the end fail.
  for (int i = 0; i < package.size(); ++i) package[i] = char(i * 7 + i / 251);
  server.write("SFVhsNw.zip", package);
  FaultFtpServer ftp(server.path(), "slow");  // slow enough to be seen running
  ASSERT_GT(ftp.port(), 0);
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  TransferOptions o;
  o.connectionKind = 2;
  o.automatic = false;
  o.ftpName = FaultFtpServer::kFtpName;
  o.ftpPassword = ftp.password();
  o.dataDir = data.path();
  o.host = ftp.host();
  o.closeDelayMs = 10;
  TIFtpDfue dialog({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
  TransferSession& s = dialog.Session();
  auto* login = dialog.findChild<QAction*>("FTPLogin");
  auto* download = dialog.findChild<QAction*>("Download1");
  ASSERT_TRUE(login && download);
  // Polls up to 4000 × 5 ms, about 20 s, while processing events. It returns whether the condition
  // held in the end.
  auto waitFor = [](auto done) {
    for (int i = 0; i < 4000 && !done(); ++i) QTest::qWait(5);
    return done();
  };
  dialog.show();
  ASSERT_TRUE(waitFor([&] { return s.status == "Connect manually"; }));
  EXPECT_TRUE(login->isEnabled());
  login->trigger();
  // While the login runs, neither menu action is offered.
  EXPECT_FALSE(login->isEnabled());
  EXPECT_FALSE(download->isEnabled());
  ASSERT_TRUE(waitFor([&] { return s.status == "Ready to start download <FTP | download>"; }))
      << s.status.toStdString();
  EXPECT_TRUE(download->isEnabled());
  download->trigger();
  ASSERT_TRUE(waitFor([&] { return s.bytes > 0; }));
  // Some bytes but not all have arrived, so the checks below see the actions while the download is
  // still running.
  ASSERT_LT(s.bytes, package.size());
  // A second "Download" now would write into the part the first one is about to rename.
  EXPECT_FALSE(download->isEnabled());
  EXPECT_FALSE(login->isEnabled());
  ASSERT_TRUE(waitFor([&] { return s.status == "Now click <FTP | Logout>"; })) << s.status.toStdString();
  // Once the download is done and only the logout is left, Download is offered again.
  EXPECT_TRUE(download->isEnabled());
  // The requested mixed-case name is stored in lower case.
  QFile fetched(data.file("sfvhsnw.zip"));
  ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
  EXPECT_TRUE(fetched.readAll() == package);
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

}  // namespace
