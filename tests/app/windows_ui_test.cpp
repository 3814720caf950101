/*
 * Runs the start steps under an edition's executable name, builds the main window and other
 * windows, then switches the active language back and forth. It checks captions, menu labels and
 * tooltips, and the texts of Qt's own standard buttons. The start steps must run before any window
 * is built, because the windows read App() and Config().
 */
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "access/download_dialog.h"
#include "base/app_state.h"
#include "app/main_window.h"
#include "base/settings.h"
#include "app/settings_dialog.h"
#include "app/startup.h"
#include "base/translation.h"
#include "base/translation_ui.h"
#include "chart/map_window.h"
#include "support/test_env.h"

TEST(Windows, MainWindowCaptionVersionAndLanguageSwitch) {
  TempDir dir;
  // The extra argument "p" makes this a start with parameters, which is why menu label 12 is
  // disabled below.
  ASSERT_TRUE(RunStartSteps(dir.file("vantis2002"), {"p"}));
  // The language is set after the start steps, which choose it from the country code, so that
  // every window begins in German.
  Config().Language = "49";
  TMainform main;
  EXPECT_EQ(main.Aversion->text(), "Version 5.10");
  EXPECT_EQ(main.windowTitle(), "Marvekdienst OSMARA-Vantis Informationsystem  Version 5.10");
  EXPECT_EQ(main.MenuLabel(1)->text(), "Aktuelle Information");
  EXPECT_FALSE(main.MenuLabel(12)->isEnabled());  // started with parameters: no route planning
  SetActiveLanguage("englisch");
  EXPECT_EQ(main.windowTitle(), "Marvekservice  - Osmarasystem");
  EXPECT_EQ(main.MenuLabel(1)->text(), "Actual Information");
  // This tooltip keeps its German text after the switch to English, and the test expects exactly
  // that.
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

TEST(Windows, QtsOwnDialogsSpeakTheLanguageOfTheProgram) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {}));
  Config().Language = "49";
  TMainform main;  // follows the language with Qt's translations from here on
  // Each call builds a fresh button box, so the button texts are read under whatever translation
  // is active at that moment.
  auto cancel = [] {
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
    return box.button(QDialogButtonBox::Cancel)->text() + "|" + box.button(QDialogButtonBox::Yes)->text();
  };
  EXPECT_TRUE(QtTranslationsActive());
  EXPECT_EQ(cancel(), "Abbrechen|&Ja");
  // SetActiveLanguage accepts a Language value here and a language name string in the test above.
  SetActiveLanguage(Language::English);
  EXPECT_FALSE(QtTranslationsActive());
  EXPECT_EQ(cancel(), "Cancel|&Yes");
  SetActiveLanguage(Language::German);
  EXPECT_EQ(cancel(), "Abbrechen|&Ja");
}
