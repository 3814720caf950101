// The transfer dialog's display: percent meter, bytes so far of the size, rate and time left, the
// status line; and Escape cancelling instead of leaving a transfer running behind a closed window.
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include "access/transfer_dialog.h"
#include "base/translation.h"
#include "platform/dialogs.h"
#include "support/test_env.h"

namespace {

TEST(TransferDialog, ShowsBytesRateAndTimeLeft) {
  SetActiveLanguage(Language::English);
  TIFtpDfue dialog({"SFVhsNw.zip"}, "SFVhsNw.zip", TransferOptions{});
  TransferSession& s = dialog.Session();
  auto* meter = dialog.findChild<QProgressBar*>("OvcMeter1");
  auto* bytes = dialog.findChild<QLabel*>("Animate1");
  ASSERT_TRUE(meter && bytes);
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
    EXPECT_EQ(dialog.StatusText(), "Download of: test");
  }
}

TEST(TransferDialog, EscapeCancelsTheTransferAndTheDialogEndsWithTheFailedResult) {
  SetActiveLanguage(Language::English);
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  TransferOptions o;
  o.connectionKind = 1;  // dial-up: nothing starts by itself
  o.closeDelayMs = 10;
  TIFtpDfue dialog({"SFVhsNw.zip"}, "SFVhsNw.zip", o);
  dialog.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(dialog.isVisible());
  QTest::keyClick(&dialog, Qt::Key_Escape);
  // The close timer, not the key, ends the dialog.
  EXPECT_TRUE(dialog.isVisible());
  for (int i = 0; i < 100 && dialog.isVisible(); ++i) QTest::qWait(10);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.TransferResult(), 2);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
