/*
 * Drives the main window's menu through directly sent enter, leave, move and click events. It
 * checks which group is shown, the latch that holds a group, label colours, font scaling with
 * window size, and which entries each program edition names, enables or hides. Each test first
 * runs the start steps against a program file in a temporary directory and only then builds a
 * TMainform, so the window reads the state those steps set. The program file's name is what
 * differs between editions in the table tests.
 */
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "base/app_state.h"
#include "app/main_window.h"
#include "base/settings.h"
#include "app/startup.h"
#include "base/translation.h"
#include "support/test_env.h"

namespace {
// Reads the palette's text colour, which is where these tests see a highlighted entry differ from
// a normal one.
QColor TextColour(QLabel* l) { return l->palette().color(QPalette::WindowText); }
void Enter(QWidget* w) {
  // Sending the event straight to the label skips real pointer tracking, so the test alone decides
  // when each label counts as entered.
  QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(w, &e);
}
void Leave(QWidget* w) {
  QEvent e(QEvent::Leave);
  QCoreApplication::sendEvent(w, &e);
}
void MoveTo(QWidget* w, QPoint p) {
  // A move with no button pressed, delivered to the window at window coordinates; the global
  // position is mapped from the same point so both agree.
  QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}
}  // namespace

TEST(MainMenu, LatchKeepsTheGroupUntilTheSubMenuIsLeft) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {}));
  TMainform main;
  main.resize(1024, 768);
  // The window is never shown here, so its labels get their places only from this call.
  main.LayoutMenu();
  Enter(main.MenuLabel(1));
  EXPECT_EQ(main.Group(), MenuGroup::Akt);
  // Entering label 1 turns it red while label 2 keeps the normal colour (0, 0, 128).
  EXPECT_EQ(TextColour(main.MenuLabel(1)), QColor(Qt::red));
  EXPECT_EQ(TextColour(main.MenuLabel(2)), QColor(0, 0, 128));
  QTest::mouseClick(main.MenuLabel(1), Qt::LeftButton);
  EXPECT_TRUE(main.Latched());
  // Latched: passing over "Vorhersagen" does not switch the group.
  Leave(main.MenuLabel(1));
  Enter(main.MenuLabel(2));
  // The click latched the group, so entering label 2 leaves it at Akt and the Akt entries stay as
  // they were: label 6 visible, label 11 hidden.
  EXPECT_EQ(main.Group(), MenuGroup::Akt);
  EXPECT_TRUE(main.MenuLabel(6)->isVisibleTo(&main));
  EXPECT_FALSE(main.MenuLabel(11)->isVisibleTo(&main));
  Leave(main.MenuLabel(2));
  // Visiting a sub-entry and leaving it releases the latch.
  Enter(main.MenuLabel(7));
  // Entering label 7 counts as being in the sub-menu; leaving that entry is what drops the latch,
  // after which hovering label 2 switches to Vhs.
  EXPECT_TRUE(main.InSubMenu());
  Leave(main.MenuLabel(7));
  EXPECT_FALSE(main.Latched());
  Enter(main.MenuLabel(2));
  EXPECT_EQ(main.Group(), MenuGroup::Vhs);
  // Latched again; leaving the sub-menu rectangle after visiting an entry also releases it.
  QTest::mouseClick(main.MenuLabel(2), Qt::LeftButton);
  EXPECT_TRUE(main.Latched());
  Enter(main.MenuLabel(10));
  Leave(main.MenuLabel(10));  // "Vorhersagekarten" follows the top-label rule: latch stays
  EXPECT_TRUE(main.Latched());
  // A move inside the sub-menu rectangle keeps the latch; the move to (5, 5) leaves it after an
  // entry was visited, which clears both the latch and the sub-menu state.
  MoveTo(&main, main.SubMenuRect().center());
  EXPECT_TRUE(main.Latched());
  MoveTo(&main, QPoint(5, 5));
  EXPECT_FALSE(main.Latched());
  EXPECT_FALSE(main.InSubMenu());
}

TEST(MainMenu, FontsScaleWithTheWindowAndEditionCaptions) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("delmar"), {}));
  SetActiveLanguage(Language::German);
  TMainform main;
  main.show();
  // At 480 x 400 the screen scale is 0.75 and the symbol scale 0.55 times that; menu fonts are
  // their base size times the scale, rounded.
  main.resize(480, 400);
  // Lets the shown window handle its resize, which recomputes the scales before they are read.
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(App().ScreenScale, 0.75);
  EXPECT_DOUBLE_EQ(App().SymbolScale, 0.55 * 0.75);
  EXPECT_EQ(main.MenuLabel(1)->font().pointSize(), 11);  // round(15 x 0.75)
  EXPECT_EQ(main.MenuLabel(11)->font().pointSize(), 6);  // round(8 x 0.75)
  EXPECT_EQ(main.MenuLabel(6)->text(), "Bodenanalyse/Eiskarte");
  EXPECT_EQ(main.MenuLabel(7)->text(), "Berichte");
  EXPECT_EQ(main.MenuLabel(13)->text(), "Mittelfrist");
  main.ShowGroup(MenuGroup::Vhs);
  EXPECT_FALSE(main.MenuLabel(13)->isVisibleTo(&main));  // Delmar hides it
  EXPECT_EQ(App().RegionLetter, "n");
}

TEST(MainMenu, SolwinWithoutObservationsDisablesTheObservationMap) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("osmarsolwin"), {"p"}));
  TMainform main;
  // Activate re-checks the data directory, so label 8 follows files written after construction:
  // disabled without an .AON file in Daten, enabled once one exists.
  main.Activate();
  EXPECT_FALSE(main.MenuLabel(8)->isEnabled());
  dir.write("Daten/26051012.AON", "x");
  main.Activate();
  EXPECT_TRUE(main.MenuLabel(8)->isEnabled());
}

TEST(MainMenu, RoutePlanningIsOfferedUnlessStartedWithParameters) {
  // The same start is run without and with a parameter; the streamed flag names the failing pass.
  for (const bool withParameters : {false, true}) {
    TempDir dir;
    ASSERT_TRUE(RunStartSteps(dir.file("osmara"), withParameters ? QStringList{"p"} : QStringList{}));
    TMainform main;
    EXPECT_EQ(main.MenuLabel(12)->isEnabled(), !withParameters) << withParameters;
  }
}

TEST(MainMenu, EachEditionsEntries) {
  // German interface, as each edition starts.
  const char* const generic = "Mittelfristvorhersage  (Text)";
  const char* const torvenHint = "Hinweise des Seemeteorologen zur Wetterentwicklung & Wasserstandsvorhersagen";
  const struct {
    const char* exe;
    const char* label6;
    const char* label7;
    const char* label13;
    const char* hint13;
    bool routePlanning;
    bool mediumRangeShown;
  } cases[] = {
      {"osmara", "Bodenanalyse/Satellitenbild", "Berichte/Meldungen", "Mittelfrist/Küste", generic, true, true},
      {"torven", "Bodenkarte", "Berichte/Meldungen", "Mittelfrist", torvenHint, false, true},
      {"vantis2002", "Bodenkarte", "Berichte/Meldungen", "Mittelfrist", generic, true, true},
      {"osmarsolwin", "Bodenkarte", "Berichte/Meldungen", "Mittelfrist", generic, true, true},
      {"kamber", "Bodenanalyse/Eis-Hurrikankarte", "Berichte/Meldungen", "Mittelfrist", generic, true, true},
      {"parvol", "Bodenanalyse/Eiskarte", "Berichte/Meldungen", "Mittelfrist", generic, true, true},
      {"delmar", "Bodenanalyse/Eiskarte", "Berichte", "Mittelfrist", generic, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    TempDir dir;
    ASSERT_TRUE(RunStartSteps(dir.file(c.exe), {}));
    // Sets the language after the start steps and before the window is built, so every edition is
    // compared against the same German captions.
    Config().Language = "49";
    TMainform main;
    main.show();
    EXPECT_EQ(main.MenuLabel(6)->text(), QString::fromUtf8(c.label6));
    EXPECT_EQ(main.MenuLabel(7)->text(), QString::fromUtf8(c.label7));
    EXPECT_EQ(main.MenuLabel(13)->text(), QString::fromUtf8(c.label13));
    EXPECT_EQ(main.MenuLabel(13)->toolTip(), QString::fromUtf8(c.hint13));
    // Route planning and the medium-range entry are checked in the Vhs group.
    main.ShowGroup(MenuGroup::Vhs);
    EXPECT_EQ(main.MenuLabel(12)->isEnabled(), c.routePlanning);
    EXPECT_EQ(main.MenuLabel(13)->isVisibleTo(&main), c.mediumRangeShown);
  }
}
