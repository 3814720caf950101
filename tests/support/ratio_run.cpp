/*
 * Reruns the current GoogleTest test in a child copy of this program, scaled through
 * QT_SCALE_FACTOR, and turns the child's outcome into expectations here.
 */
#include "support/ratio_run.h"

#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>

bool RunsAtRatio(int ratio) {
  if (qApp->devicePixelRatio() == ratio) return true;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QT_SCALE_FACTOR", QString::number(ratio));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
  // The wait is two minutes; a child still running then is killed, and the finished check fails.
  const bool finished = child.waitForFinished(120000);
  if (!finished) child.kill();
  const QString out = QString::fromLocal8Bit(child.readAll());
  EXPECT_TRUE(finished);
  EXPECT_EQ(child.exitCode(), 0) << out;
  // The child ran the test and passed it (a filter matching nothing passes too).
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out;
  // The false result tells the caller to skip its own body, because the child has already run it.
  return false;
}
