#pragma once
// The main() of the test programs: GoogleTest lists its tests without any application object
// (test discovery), runs them with an isolated environment and an application of type App.
#include <QCoreApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "support/test_env.h"

template <typename App>
int RunAllTestsWith(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) {
      ::testing::InitGoogleTest(&argc, argv);
      return RUN_ALL_TESTS();
    }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  IsolateTestEnvironment();
  App app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
