/*
 * Runs the built tool's render-map on a fixture program directory. It checks the PNG by counting
 * pixels of exact colours, and the JSON report by its slot, plotted count and title. Failures are
 * checked by exit code: 2 for missing arguments, and 1 for an unavailable slot or missing
 * coastline data.
 */
#include <QImage>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "support/map_fixture.h"
#include "support/process.h"

namespace {
// Alpha is masked off so that only RGB must be equal; antialiased pixels of nearby shades are not
// counted.
int CountPixels(const QImage& img, QRgb colour) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
  return n;
}
}  // namespace

TEST(RenderMap, DrawsCoastGridAndPlotsOfTheChosenState) {
  MapFixture fx;
  const QString out = fx.dir.file("map.png");
  ProcessResult r = RunBuiltProgram("osmara-tool", {"render-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara",
                                                    "--size", "800x600", "--out", out});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  QJsonObject o = r.json().object();
  // With neither --slot nor --forecast, the fixture's data is expected to give these slot and
  // plotted values.
  EXPECT_EQ(o["slot"].toInt(), 48);
  EXPECT_EQ(o["plotted"].toInt(), 25);
  EXPECT_TRUE(o["title"].toString().contains("UTC"));
  QImage img(out);
  ASSERT_EQ(img.size(), QSize(800, 600));
  const int black = CountPixels(img, 0x000000);  // coast, grid
  EXPECT_GT(black, 500);
  // Barbs coloured by speed (green/olive/teal... for 10-30 kt) are there.
  EXPECT_GT(CountPixels(img, 0x008000) + CountPixels(img, 0x808000) + CountPixels(img, 0x008080), 50);

  // Forecast slot 5 with temperatures: palette red and blue digits only.
  r = RunBuiltProgram("osmara-tool", {"render-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara", "--forecast",
                                      "--slot", "5", "--element", "T", "--density", "10", "--out", out});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  o = r.json().object();
  EXPECT_EQ(o["slot"].toInt(), 5);
  img = QImage(out);
  EXPECT_GT(CountPixels(img, 0xFF0000), 20);
  // The temperature run must draw no pure green, so no speed-coloured barbs are left from the
  // default element.
  EXPECT_EQ(CountPixels(img, 0x008000), 0);

  // Bad input.
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"render-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara", "--slot",
                                            "99", "--forecast", "--out", out})
                .exitCode,
            1);
  // Without --exe-name and --out the run ends with exit code 2.
  EXPECT_EQ(RunBuiltProgram("osmara-tool", {"render-map", "--program-dir", fx.dir.path()}).exitCode, 2);
}

TEST(RenderMap, MissingCoastlineEndsWithAnError) {
  // This test expects the fixture built with false to lack coastline data, so the run must end
  // with 1 and name the coastline on stderr.
  MapFixture fx(false);
  ProcessResult r = RunBuiltProgram("osmara-tool", {"render-map", "--program-dir", fx.dir.path(), "--exe-name", "osmara",
                                                    "--out", fx.dir.file("x.png")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("coastline"));
}
