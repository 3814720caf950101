#include <gtest/gtest.h>

#include "app/area_chooser_model.h"
#include "app/startup.h"
#include "support/map_fixture.h"

namespace {
constexpr const char* kNone = "No region selected";

AreaSelection Open(AreaWindowKind kind, int package) {
  const AreaWindowInfo& info = AreaWindow(kind);
  return AreaSelection(info, info.entries, package, kNone);
}

QPointF SpotCentre(AreaWindowKind kind, int entry) { return AreaWindow(kind).spots[entry].boundingRect().center(); }
}  // namespace

TEST(AreaChooser, OpeningWithThePackageTicksItsEntry) {
  using K = AreaWindowKind;
  struct Case {
    K kind;
    int package;
    int checked, highlighted;
    const char* caption;
  };
  const Case cases[] = {
      {K::SolwinWest, 25, 4, 4, " Solwin / IJsselmeer"},
      // Beyond the spots: the last entry, without a highlight.
      {K::SolwinWest, 30, 8, -1, " Solwin / Solwin 7"},
      // A western package in the eastern window: nothing chosen.
      {K::SolwinOst, 25, -1, -1, " Solwin / No region selected"},
      {K::SolwinOst, -1, -1, -1, " Solwin / No region selected"},
      {K::SolwinOst, 0, -1, -1, " Solwin / No region selected"},
      // Vantis: an entry named after the edition has no spot; the tenth number has no entry.
      {K::VantisOst, 13, 2, -1, " Osmara Vantis Gebiete / Vantis 1"},
      {K::VantisOst, 14, 3, 3, " Osmara Vantis Gebiete / Skagerak"},
      {K::VantisOst, 20, -1, -1, " Osmara Vantis Gebiete / No region selected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << AreaWindow(c.kind).className << " " << c.package);
    const AreaSelection sel = Open(c.kind, c.package);
    EXPECT_EQ(sel.Checked(), c.checked);
    EXPECT_EQ(sel.Highlighted(), c.highlighted);
    EXPECT_EQ(sel.Caption(), c.caption);
    // Closing without touching anything keeps the package.
    EXPECT_EQ(sel.AreaNumberOnClose(c.package), c.package);
  }
}

TEST(AreaChooser, TickingClickingAndUnticking) {
  const auto kind = AreaWindowKind::SolwinWest;
  AreaSelection sel = Open(kind, 25);
  // A click on a spot only makes its entry current and highlights it.
  EXPECT_EQ(sel.ClickPicture(SpotCentre(kind, 7)), 7);
  EXPECT_EQ(sel.Current(), 7);
  EXPECT_EQ(sel.Highlighted(), 7);
  EXPECT_EQ(sel.Checked(), 4);
  EXPECT_EQ(sel.AreaNumberOnClose(25), 25);
  EXPECT_EQ(sel.ClickPicture(QPointF(2, 2)), -1);  // sea without a spot
  EXPECT_EQ(sel.Highlighted(), 7);
  // A double click ticks it, and the tick moves there.
  sel.DoubleClickPicture(SpotCentre(kind, 7));
  EXPECT_EQ(sel.Checked(), 7);
  EXPECT_EQ(sel.PackageName(), "Westl Jütland");
  EXPECT_EQ(sel.AreaNumberOnClose(25), 28);
  // Clicking an entry of the edition word removes the highlight; ticking it chooses it.
  sel.ClickEntry(0);
  EXPECT_EQ(sel.Highlighted(), -1);
  sel.SetTicked(0, true);
  EXPECT_EQ(sel.Checked(), 0);
  EXPECT_EQ(sel.Caption(), " Solwin / Solwin 3");
  EXPECT_EQ(sel.AreaNumberOnClose(25), 21);
  // Unticking the only tick: no region, and the package stays what it was.
  sel.SetTicked(0, false);
  EXPECT_EQ(sel.Checked(), -1);
  EXPECT_EQ(sel.Caption(), " Solwin / No region selected");
  EXPECT_EQ(sel.PackageName(), "");
  EXPECT_EQ(sel.AreaNumberOnClose(25), 25);
}

TEST(AreaChooser, WindowForTheRegionAndEdition) {
  TempDir dir;
  ASSERT_TRUE(RunStartSteps(dir.file("solwin"), {}));
  EXPECT_EQ(AreaWindowFor("w", "n"), AreaWindowKind::SolwinWest);
  EXPECT_EQ(AreaWindowFor("e", "s"), AreaWindowKind::SolwinOstS);
  EXPECT_EQ(AreaWindowFor("g", "n"), std::nullopt);
  ASSERT_TRUE(RunStartSteps(dir.file("vantis2002"), {}));
  EXPECT_EQ(AreaWindowFor("w", "s"), AreaWindowKind::VantisWestS);
  EXPECT_EQ(AreaWindowFor("e", "n"), AreaWindowKind::VantisOst);
  ASSERT_TRUE(RunStartSteps(dir.file("osmara"), {}));
  EXPECT_EQ(AreaWindowFor("w", "n"), std::nullopt);
}

TEST(AreaChooser, PictureDrawnFromTheProgramsCoastline) {
  // The fixture's island (54-56 N, 3-6 E) lies in the western window; without a coastline
  // file the picture is sea and the outlined spots only.
  const AreaWindowInfo& info = AreaWindow(AreaWindowKind::SolwinWest);
  auto coastPixels = [&](const QImage& image) {
    const double x0 = (3 - info.west) / (info.east - info.west) * info.pictureSize.width();
    const double x1 = (6 - info.west) / (info.east - info.west) * info.pictureSize.width();
    const double y0 = (info.north - 56) / (info.north - info.south) * info.pictureSize.height();
    const double y1 = (info.north - 54) / (info.north - info.south) * info.pictureSize.height();
    int n = 0;
    for (int y = int(y0) - 2; y <= int(y1) + 2; ++y)
      for (int x = int(x0) - 2; x <= int(x1) + 2; ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() < 0xA0 && std::abs(c.red() - c.green()) < 16 && std::abs(c.green() - c.blue()) < 16) ++n;
      }
    return n;
  };
  MapFixture withCoast;
  const QImage drawn = DrawAreaPicture(info, withCoast.dir.path());
  EXPECT_EQ(drawn.size(), info.pictureSize);
  EXPECT_GT(coastPixels(drawn), 40);
  MapFixture noCoast(false);
  EXPECT_EQ(coastPixels(DrawAreaPicture(info, noCoast.dir.path())), 0);
}
