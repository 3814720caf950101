// The main menu's entries for the pictures and the texts open their windows modally, each on
// its own product.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <gtest/gtest.h>

#include "app/main_window.h"
#include "app/startup.h"
#include "base/app_state.h"
#include "platform/dialogs.h"
#include "support/test_env.h"
#include "views/picture_window.h"
#include "views/text_window.h"

TEST(MenuEntries, PicturesAndTextsOpenModallyOnTheirProducts) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {}));
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  TMainform main;
  main.resize(1024, 768);
  main.show();
  struct Case {
    int entry;
    const char* window;
    int openOn;  // the section or folder shown first
  } cases[] = {{6, "TFPics", 0}, {10, "TFPics", 1}, {7, "TFtexte", 0}, {13, "TFtexte", 1}};
  for (const Case& c : cases) {
    // Entries up to 8 belong to the Akt group and the rest to Vhs; showing the group first makes
    // the label clickable.
    main.ShowGroup(c.entry <= 8 ? MenuGroup::Akt : MenuGroup::Vhs);
    ASSERT_TRUE(main.MenuLabel(c.entry)->isEnabled()) << c.entry;
    QString opened;
    int shown = -1;
    // A modal window runs its own event loop, so the click returns only after it closes; this zero
    // timer fires inside that loop, records the window's name and what it shows first, then closes
    // it.
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      opened = modal->objectName();
      if (auto* pics = qobject_cast<TFPics*>(modal)) shown = pics->Section();
      if (auto* texts = qobject_cast<TFtexte*>(modal)) shown = texts->LOB1->currentIndex();
      modal->close();
    });
    QTest::mouseClick(main.MenuLabel(c.entry), Qt::LeftButton);
    // An empty name means no modal window was active when the timer fired.
    EXPECT_EQ(opened, c.window) << c.entry;
    EXPECT_EQ(shown, c.openOn) << c.entry;
    EXPECT_FALSE(main.Latched());
  }
  // After all four windows close, neither mode stays set.
  EXPECT_FALSE(App().PictureMode);
  EXPECT_FALSE(App().TextMode);
}
