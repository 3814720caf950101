#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/picture_sequence_window.h"
#include "app/settings_dialog.h"
#include "app/startup.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "platform/dialogs.h"
#include "support/test_env.h"

namespace {
// A started program with charts in its data directory; the sequence's waits are recorded
// instead of waited, and the fade has one step.
class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {"/p"}));
    Settings& s = Config();
    s.KartenIntervall = 4;
    s.BildIntervall = 2;
    s.Analyse = s.Std24 = true;
    s.Std48 = s.Std72 = s.Satbild = s.Felddarstellung = s.Meteogramme = false;
    for (const char* name : {"nk00.bmp", "nk04.bmp"}) {
      QImage chart(16, 12, QImage::Format_RGB32);
      chart.fill(Qt::white);
      ASSERT_TRUE(chart.save(App().DataDir + name));
    }
  }
  // Opens the sequence and lets it run until it closes; `onWait` sees every wait longer than a
  // fade frame with the caption shown and returns false to stop the sequence as a click does.
  // `byEscape` stops it with the Escape key instead of a click.
  void Run(const std::function<bool(int n, int ms, const QString& caption)>& onWait, bool byEscape = false) {
    TFAbfolge seq;
    int stopped = 0;
    QObject::connect(&seq, &TFAbfolge::Stopped, [&] { ++stopped; });
    seq.FrameDir = dir.path();
    seq.FadeFrames = 1;
    int n = 0;
    seq.Wait = [&](int ms) {
      if (ms == 40) return;  // a fade frame
      if (!onWait(n++, ms, seq.windowTitle())) QTimer::singleShot(0, seq.FadeView(), [&] {
          // A sequence that Escape does not stop is clicked after a few waits, not left running.
          if (byEscape && n <= 3) QTest::keyClick(&seq, Qt::Key_Escape);
          else QTest::mouseClick(seq.FadeView(), Qt::LeftButton);
        });
      QCoreApplication::processEvents();
    };
    seq.RenderFrames = [&](int& m, int& t) {
      ++renders;
      for (int i = 0; i < 2; ++i) {
        QImage frame(16, 12, QImage::Format_RGB32);
        frame.fill(Qt::blue);
        frame.save(dir.file(QStringLiteral("Pic%1.bmp").arg(i)));
      }
      m = t = 2;
      return true;
    };
    seq.show();
    for (int i = 0; i < 200 && seq.isVisible(); ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(seq.isVisible());
    EXPECT_FALSE(seq.Running());
    EXPECT_FALSE(App().SequenceRunning);
    EXPECT_EQ(stopped, 1);  // the main window is told once
  }
  TempDir dir;
  platform::RecordingDialogs rec;
  platform::ScopedDialogs scope{&rec};
  int renders = 0;
};
}  // namespace

TEST_F(SequenceTest, TwoChartsAlternateUntilClicked) {
  QStringList captions;
  Run([&](int n, int ms, const QString& caption) {
    EXPECT_EQ(ms, 4000);
    captions << caption;
    return n < 4;
  });
  EXPECT_EQ(captions, QStringList({"Analyse", "24 Std Vorhersage", "Analyse", "24 Std Vorhersage", "Analyse"}));
  EXPECT_EQ(renders, 0);  // no maps, no meteograms: nothing to render
  ASSERT_EQ(rec.messages.size(), 1);
  EXPECT_EQ(rec.messages[0].text, " A b l a u f   b e e n d e t!  M i t  M a u s k l i c k  w e i t e r.");
}

TEST_F(SequenceTest, EscapeStopsTheSequenceAsAClickDoes) {
  // Escape used to hide the window only: the loop went on inside the main window's event loop.
  int waits = 0;
  Run([&](int n, int, const QString&) {
    waits = n + 1;
    return n < 1;
  }, true);
  EXPECT_EQ(waits, 2);
  ASSERT_EQ(rec.messages.size(), 1);
  EXPECT_EQ(rec.messages[0].text, " A b l a u f   b e e n d e t!  M i t  M a u s k l i c k  w e i t e r.");
}

TEST_F(SequenceTest, TheMarkerFileMakesTheNextRoundRenderAgain) {
  Config().Felddarstellung = true;
  QStringList captions;
  Run([&](int n, int, const QString& caption) {
    captions << caption;
    // Round: Analyse > 24 Std > Pic0 > Pic1 > Analyse, four steps. New data arrive in the first.
    if (n == 1) dir.write("aFTPok", "");
    return n < 5;
  });
  EXPECT_EQ(captions.mid(0, 4),
            QStringList({"Analyse", "24 Std Vorhersage", "W e t t e r a b l a u f", "W e t t e r a b l a u f"}));
  EXPECT_EQ(renders, 2);  // at the start and for the marker
  EXPECT_FALSE(QFile::exists(dir.file("aFTPok")));
}

TEST_F(SequenceTest, TheMainWindowsButtonAndTimerOpenTheSequence) {
  Config().Automatisch = false;
  TMainform main;
  EXPECT_TRUE(main.SpeedButton1->isEnabled());  // the film does not start by itself
  // Whenever a sequence is open, stop it as a click on the picture does.
  int opened = 0;
  QTimer stopper;
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* seq = qobject_cast<TFAbfolge*>(w); seq && seq->isVisible()) {
        ++opened;
        main.SpeedButton1->setEnabled(false);
        seq->Stop();
      }
  });
  stopper.start(5);
  main.SpeedButton1->click();
  EXPECT_EQ(opened, 1);
  // Stopping by a click offers the button again.
  EXPECT_TRUE(main.SpeedButton1->isEnabled());
  // The timer opens it once.
  main.Timer1->start(1);
  QTest::qWait(50);
  EXPECT_EQ(opened, 2);
  EXPECT_FALSE(main.Timer1->isActive());
}
