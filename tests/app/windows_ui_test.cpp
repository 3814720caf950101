#include <QLabel>
#include <gtest/gtest.h>

#include "access/download_dialog.h"
#include "base/app_state.h"
#include "app/main_window.h"
#include "base/settings.h"
#include "app/settings_dialog.h"
#include "app/startup.h"
#include "base/translation.h"
#include "chart/map_window.h"
#include "support/test_env.h"

TEST(Windows, MainWindowCaptionVersionAndLanguageSwitch) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("vantis2002"), {"p"}));
  Config().Language = "49";
  TMainform main;
  EXPECT_EQ(main.Aversion->text(), "Version 5.10");
  EXPECT_EQ(main.windowTitle(), "Marvekdienst OSMARA-Vantis Informationsystem  Version 5.10");
  EXPECT_EQ(main.MenuLabel(1)->text(), "Aktuelle Information");
  EXPECT_FALSE(main.MenuLabel(12)->isEnabled());  // started with parameters: no route planning
  SetActiveLanguage("englisch");
  EXPECT_EQ(main.windowTitle(), "Marvekservice  - Osmarasystem");
  EXPECT_EQ(main.MenuLabel(1)->text(), "Actual Information");
  EXPECT_EQ(main.MenuLabel(6)->toolTip(), "letzte Bodenanlyse und Satellitenbild");
  SetActiveLanguage("deutsch");
  EXPECT_EQ(main.MenuLabel(1)->text(), "Aktuelle Information");
  // Other windows follow the switch as well.
  TFKarte map;
  TFmailer mailer;
  SetActiveLanguage("englisch");
  EXPECT_EQ(map.windowTitle(), "Marvekservice - OSMARA - chart display");
  EXPECT_EQ(mailer.windowTitle(), "Marvek data access");
  SetActiveLanguage("deutsch");
  EXPECT_EQ(map.windowTitle(), "Marvekdienst  -  OSMARA - Kartendarstellungen");
}
