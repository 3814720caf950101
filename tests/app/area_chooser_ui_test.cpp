// The area windows as the download dialog shows them: the tick list, the caption, the picture's
// clicks, what closing leaves in the settings, and the picture at the screen's scaling.
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/area_chooser_window.h"
#include "app/startup.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "support/map_fixture.h"
#include "support/ratio_run.h"

namespace {
QList<int> Ticked(const TFAreaChooser& w) {
  QList<int> out;
  for (int i = 0; i < w.LBGebiete->count(); ++i)
    if (w.LBGebiete->item(i)->checkState() == Qt::Checked) out << i;
  return out;
}

QPoint SpotCentre(AreaWindowKind kind, int entry) {
  return AreaWindow(kind).spots[entry].boundingRect().center().toPoint();
}

class AreaChooserWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunStartSteps(dir.file("osmarsolwin"), {"/p"}));
    SetActiveLanguage(Language::German);
  }
  // Opens the window on package `package` named `name`.
  std::unique_ptr<TFAreaChooser> Open(AreaWindowKind kind, int package, const QString& name) {
    Config().AreaNumber = package;
    Config().Paketname = name;
    auto w = std::make_unique<TFAreaChooser>(kind);
    w->show();
    QCoreApplication::processEvents();
    return w;
  }
  TempDir dir;
};
}  // namespace

TEST_F(AreaChooserWindowTest, TicksCaptionAndThePackageOnClosing) {
  using K = AreaWindowKind;
  struct Case {
    const char* what;
    K kind;
    QList<std::pair<int, bool>> ticks;  // entries ticked (true) or unticked, one after the other
    bool close;         // "Schliessen" (else the window's Escape)
    QList<int> ticked;  // ticks shown at the end
    const char* caption;
    int package;
    const char* name;
  };
  const Case cases[] = {
      {"opening ticks the package's entry", K::SolwinWest, {}, true, {4}, " Solwin / IJsselmeer", 25, "IJsselmeer"},
      {"a second tick replaces the first", K::SolwinWest, {{6, true}}, true, {6}, " Solwin / Deutsche Bucht", 27,
       "Deutsche Bucht"},
      {"unticking the only tick keeps the package", K::SolwinWest, {{4, false}}, true, {},
       " Solwin / Kein Gebiet gewählt", 25, "IJsselmeer"},
      {"ticked, then unticked, then closed by Escape", K::SolwinWest, {{0, true}, {0, false}}, false, {},
       " Solwin / Kein Gebiet gewählt", 25, "IJsselmeer"},
      {"a western package in the eastern window", K::SolwinOst, {}, true, {}, " Solwin / Kein Gebiet gewählt", 25,
       "IJsselmeer"},
      {"an eastern area chosen instead", K::SolwinOst, {{1, true}}, true, {1}, " Solwin / Kieler Bucht", 2, "Kieler Bucht"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto w = Open(c.kind, 25, "IJsselmeer");
    for (const auto& [entry, on] : c.ticks) w->LBGebiete->item(entry)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    EXPECT_EQ(Ticked(*w), c.ticked);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
    if (c.close) w->Schliessen->click();
    else QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Config().AreaNumber, c.package);
    EXPECT_EQ(Config().Paketname, QString::fromUtf8(c.name));
  }
}

TEST_F(AreaChooserWindowTest, AClickOnTheMapOnlyPointsADoubleClickChooses) {
  const auto kind = AreaWindowKind::SolwinWest;
  auto w = Open(kind, 25, "IJsselmeer");
  QWidget* picture = w->HotImage1();
  ASSERT_EQ(picture->size(), AreaWindow(kind).pictureSize);
  QTest::mouseClick(picture, Qt::LeftButton, {}, SpotCentre(kind, 7));
  EXPECT_EQ(w->LBGebiete->currentRow(), 7);
  EXPECT_EQ(w->Selection().Highlighted(), 7);
  EXPECT_EQ(Ticked(*w), QList<int>{4});
  // The spot's name shows as the hint.
  QTest::mouseMove(picture, SpotCentre(kind, 7));
  EXPECT_EQ(picture->toolTip(), QString::fromUtf8("Westl Jütland"));
  EXPECT_EQ(picture->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseDClick(picture, Qt::LeftButton, {}, SpotCentre(kind, 7));
  EXPECT_EQ(Ticked(*w), QList<int>{7});
  w->Schliessen->click();
  EXPECT_EQ(Config().AreaNumber, 28);
  EXPECT_EQ(Config().Paketname, QString::fromUtf8("Westl Jütland"));
}

// The picture is drawn at the device pixels of a screen at 200 % (not a 100 % picture enlarged),
// and at 100 % it is the plain picture.
void ExpectPictureAtRatio(int ratio) {
  MapFixture fx;  // an island coastline in the North Sea
  ASSERT_TRUE(RunStartSteps(fx.dir.file("osmarsolwin"), {"/p"}));
  Config().AreaNumber = -1;
  const AreaWindowInfo& info = AreaWindow(AreaWindowKind::SolwinWest);
  TFAreaChooser w(AreaWindowKind::SolwinWest);
  w.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(w.HotImage1()->devicePixelRatio(), ratio);
  const QImage shown = w.HotImage1()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage expected = DrawAreaPicture(info, fx.dir.path(), ratio).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(expected.size(), info.pictureSize * ratio);
  EXPECT_EQ(shown.size(), expected.size());
  EXPECT_TRUE(shown == expected);
}

TEST(AreaChooserPicture, AtRatioOne) {
  if (RunsAtRatio(1)) ExpectPictureAtRatio(1);
}

TEST(AreaChooserPicture, AtRatioTwo) {
  if (RunsAtRatio(2)) ExpectPictureAtRatio(2);
}
