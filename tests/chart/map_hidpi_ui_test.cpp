// The map on a screen at 200 % scaling: its pictures are made at the device pixels and drawn
// there, its mouse stays in logical pixels, and at 100 % nothing changes.
//
// A test that needs another ratio than the running program has runs itself again in a child
// program (RunsAtRatio).
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cmath>

#include "app/main_window.h"
#include "app/startup.h"
#include "base/translation.h"
#include "chart/map_view.h"
#include "chart/map_window.h"
#include "chart/station_plots.h"
#include "chart/weather_symbols.h"
#include "data/data_state.h"
#include "platform/screen_image.h"
#include "support/map_fixture.h"
#include "support/ratio_run.h"
#include "support/recording_paint_device.h"

namespace {

bool White(QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; }

// Pixels other than white in device column x over device rows [y0, y1], or in device row y over
// columns [x0, x1].
int InkInColumn(const QImage& img, int x, int y0, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y) n += !White(img.pixel(x, y));
  return n;
}
int InkInRow(const QImage& img, int y, int x0, int x1) {
  int n = 0;
  for (int x = x0; x <= x1; ++x) n += !White(img.pixel(x, y));
  return n;
}

class MapHiDpiTest : public ::testing::Test {
 protected:
  void OpenObservationMap() {
    // The edition's picture for the main window, in one size only.
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(fx.dir.file("Osmara.bmp"), "BMP"));
    ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
    ResetMapView();
    ResetPlotState();
    SetActiveLanguage(Language::German);
    main = std::make_unique<TMainform>();
    map = std::make_unique<TFKarte>();
    main->OpenMap(8);
    ASSERT_TRUE(map->isVisible());
    // The centre station's wind blows from the south-west, so that its barb's shaft is a diagonal.
    TobsRecord& r = Data().ObservationList[kStation];
    r.WindDir[Data().CurrentSlot] = 225;
    r.WindSpeed[Data().CurrentSlot] = 10;
    map->Replot();
    QCoreApplication::processEvents();
  }

  // What the map's paint area shows, at the device pixels of its screen.
  QImage Shown() const { return map->PaintBox()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // The same frame drawn by the map's own renderer into a screen image of that ratio.
  QImage Reference(qreal ratio) const {
    QImage img = platform::ScreenImage(map->PaintBox()->size(), ratio);
    QPainter p(&img);
    p.setFont(map->font());
    DrawMapFrame(p);
    return img;
  }

  // The shaft of the centre station's barb, in logical pixels: the longest line drawn near it.
  QLineF Shaft() const {
    RecordingPaintDevice dev;
    {
      QPainter p(&dev);
      PlotStationElements(p, true);
    }
    const TobsRecord& r = Data().ObservationList[kStation];
    const QPointF at(LonToX(r.Lon), LatToY(r.Lat));
    QLineF shaft;
    for (const QLineF& l : dev.Segments())
      if (QLineF(at, l.center()).length() < 30 && l.length() > shaft.length()) shaft = l;
    return shaft;
  }

  // The left edge of the shaft row by row over its middle, in device pixels; the feathers at
  // the outer end and the station at the inner stay out of it.
  std::vector<int> ShaftLeftEdges(const QImage& shown, int ratio) const {
    const QLineF s = Shaft();
    std::vector<int> edges;
    if (s.length() < 20 || std::abs(s.dy()) < 1) return edges;
    const double ya = s.pointAt(0.25).y(), yb = s.pointAt(0.7).y();
    for (int yd = int(std::ceil(std::min(ya, yb) * ratio)); yd <= int(std::max(ya, yb) * ratio); ++yd) {
      const double x = s.x1() + (yd / double(ratio) - s.y1()) * s.dx() / s.dy();
      const int expected = int(x * ratio);
      for (int xd = expected - 5 * ratio; xd <= expected + 5 * ratio; ++xd)
        if (!White(shown.pixel(xd, yd))) {
          edges.push_back(xd);
          break;
        }
    }
    return edges;
  }

  // The island's coast (54-56 N, 3-6 E) is one device pixel wide wherever it is crossed: on its
  // south and north edges column by column, on its west and east edges row by row. The places
  // lie between the grid's crosses (every half degree).
  void ExpectHairlineCoast(const QImage& bg, int ratio) const {
    ASSERT_EQ(bg.devicePixelRatio(), ratio);
    ASSERT_EQ(bg.size(), map->PaintBox()->size() * ratio);
    for (const double lat : {54.0, 56.0})
      for (const double lon : {3.25, 3.75, 4.25, 4.75, 5.25, 5.75}) {
        const int x = LonToX(lon) * ratio, y = LatToY(lat) * ratio;
        EXPECT_EQ(InkInColumn(bg, x, y - 4 * ratio, y + 4 * ratio), 1) << "lat " << lat << " lon " << lon;
      }
    for (const double lon : {3.0, 6.0})
      for (const double lat : {54.25, 54.75, 55.25, 55.75}) {
        const int x = LonToX(lon) * ratio, y = LatToY(lat) * ratio;
        EXPECT_EQ(InkInRow(bg, y, x - 4 * ratio, x + 4 * ratio), 1) << "lat " << lat << " lon " << lon;
      }
  }

  // A diagonal shaft steps one device pixel a row, every row: a picture enlarged from logical
  // pixels would step two every second row.
  void ExpectOnePixelSteps(const QImage& shown, int ratio) const {
    const std::vector<int> edges = ShaftLeftEdges(shown, ratio);
    ASSERT_GE(edges.size(), 6u * ratio) << "shaft " << Shaft().p1().x() << "," << Shaft().p1().y();
    const int step = edges[1] - edges[0];
    EXPECT_EQ(std::abs(step), 1);
    for (size_t i = 1; i < edges.size(); ++i) EXPECT_EQ(edges[i] - edges[i - 1], step) << "row " << i;
  }

  static constexpr int kStation = 12;  // 55.1 N, 4.4 E
  MapFixture fx;
  std::unique_ptr<TMainform> main;
  std::unique_ptr<TFKarte> map;
};

TEST_F(MapHiDpiTest, AtRatioOneTheWindowShowsTheRenderersPixels) {
  if (!RunsAtRatio(1)) return;
  OpenObservationMap();
  const QImage shown = Shown();
  EXPECT_EQ(shown.devicePixelRatio(), 1);
  EXPECT_EQ(shown.size(), map->PaintBox()->size());
  // Exactly the pictures of `osmara-tool render-map` and the picture series, pixel for pixel.
  EXPECT_TRUE(shown == Reference(1));
  ExpectHairlineCoast(map->Background(), 1);
  ExpectOnePixelSteps(shown, 1);
  // The main window's picture is the file as it is.
  EXPECT_EQ(main->EinBild->pixmap().size(), QSize(60, 40));
  EXPECT_EQ(main->EinBild->pixmap().devicePixelRatio(), 1);
}

TEST_F(MapHiDpiTest, AtRatioTwoTheMapIsDrawnAtDevicePixels) {
  if (!RunsAtRatio(2)) return;
  OpenObservationMap();
  ASSERT_EQ(map->PaintBox()->devicePixelRatio(), 2);
  const QImage shown = Shown();
  EXPECT_EQ(shown.size(), map->PaintBox()->size() * 2);
  // The renderer drawing at the device pixels gives what the window shows.
  EXPECT_TRUE(shown == Reference(2));
  ExpectHairlineCoast(map->Background(), 2);
  ExpectOnePixelSteps(shown, 2);
  // The main window's picture has the device pixels of its usual logical size.
  EXPECT_EQ(main->EinBild->pixmap().size(), QSize(120, 80));
  EXPECT_EQ(main->EinBild->pixmap().devicePixelRatio(), 2);
  EXPECT_EQ(main->EinBild->sizeHint(), QSize(60, 40));

  // The mouse stays in logical pixels: a click on a station marks it, a drag zooms to its corners.
  const TobsRecord& r = Data().ObservationList[7];
  QTest::mouseClick(map->PaintBox(), Qt::LeftButton, {}, QPoint(LonToX(r.Lon) + 2, LatToY(r.Lat) + 1));
  EXPECT_EQ(Plots().Marked, 7);
  auto* zoom = map->ToolBar1->findChild<QToolButton*>("ZoomAnButton");
  ASSERT_TRUE(zoom);
  zoom->setChecked(true);
  const QPoint a(LonToX(6), LatToY(53)), b(LonToX(2), LatToY(57));
  QTest::mousePress(map->PaintBox(), Qt::LeftButton, {}, a);
  QTest::mouseMove(map->PaintBox(), b);
  QTest::mouseRelease(map->PaintBox(), Qt::LeftButton, {}, b);
  EXPECT_NEAR(ViewWest(), 2, 0.1);
  EXPECT_NEAR(ViewNorth(), 57, 0.1);
  // The zoomed background is made again at the device pixels.
  QCoreApplication::processEvents();
  map->PaintBox()->repaint();
  EXPECT_EQ(map->Background().devicePixelRatio(), 2);
  EXPECT_EQ(map->Background().size(), map->PaintBox()->size() * 2);
}

// A picture made at 2x whose every 2 x 2 block is one colour is an enlarged 1x picture.
bool PixelDoubled(const QImage& img) {
  for (int y = 0; y + 1 < img.height(); y += 2)
    for (int x = 0; x + 1 < img.width(); x += 2) {
      const QRgb c = img.pixel(x, y);
      if (img.pixel(x + 1, y) != c || img.pixel(x, y + 1) != c || img.pixel(x + 1, y + 1) != c) return false;
    }
  return true;
}

TEST_F(MapHiDpiTest, ToolBarSymbolsAreDrawnForEveryRatio) {
  ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
  TFKarte window;
  for (const char* name : {"TBWind", "TBSee", "TBWetter", "PlusButton", "TBKarte"}) {
    SCOPED_TRACE(name);
    auto* b = window.ToolBar1->findChild<QToolButton*>(name);
    ASSERT_TRUE(b);
    const QPixmap one = b->icon().pixmap(QSize(24, 24), 1.0);
    const QPixmap two = b->icon().pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(one.size(), QSize(24, 24));
    EXPECT_EQ(two.size(), QSize(48, 48));
    EXPECT_EQ(two.devicePixelRatio(), 2);
    EXPECT_FALSE(PixelDoubled(two.toImage()));
    // A disabled button greys its picture.
    const QImage disabled = b->icon().pixmap(QSize(24, 24), 1.0, QIcon::Disabled).toImage();
    EXPECT_EQ(disabled.size(), QSize(24, 24));
    EXPECT_NE(disabled, one.toImage());
  }
  // At ratio 1 the wind button shows the barb as it always did.
  QPixmap barb(24, 24);
  barb.fill(Qt::transparent);
  {
    QPainter p(&barb);
    DrawWindBarb(12, 20, p, 315, 25, false, true, 1);
  }
  EXPECT_EQ(window.ToolBar1->findChild<QToolButton*>("TBWind")->icon().pixmap(QSize(24, 24), 1.0).toImage(),
            barb.toImage());
}

TEST(ScreenImage, IsTheLogicalSizeTimesTheRatioRoundedUp) {
  struct Case {
    QSize logical;
    qreal ratio;
    QSize device;
    qreal imageRatio;
  };
  const Case cases[] = {
      {{869, 489}, 1.0, {869, 489}, 1.0},  {{869, 489}, 2.0, {1738, 978}, 2.0},
      {{201, 151}, 1.5, {302, 227}, 1.5},  {{100, 100}, 1.1, {110, 110}, 1.1},
      {{201, 151}, 1.25, {252, 189}, 1.25}, {{50, 40}, 0.0, {50, 40}, 1.0},
      {{50, 40}, -2.0, {50, 40}, 1.0},    {{50, 40}, std::nan(""), {50, 40}, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1x%2 at %3").arg(c.logical.width()).arg(c.logical.height()).arg(c.ratio).toStdString());
    const QImage img = platform::ScreenImage(c.logical, c.ratio);
    EXPECT_EQ(img.size(), c.device);
    EXPECT_EQ(platform::ScreenImageSize(c.logical, c.ratio), c.device);
    EXPECT_DOUBLE_EQ(img.devicePixelRatio(), c.imageRatio);
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
  }
  // Nothing to cover gives no picture, at any ratio.
  EXPECT_TRUE(platform::ScreenImage(QSize(0, 0), 2).isNull());
  EXPECT_TRUE(platform::ScreenImage(QSize(-5, 10), 2).isNull());
}

TEST(ScreenPixmapFromFile, TakesTheDoubleSizeFileOrEnlargesSmoothly) {
  TempDir dir;
  auto save = [&](const QString& name, QSize size, QColor colour) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    img.setPixelColor(0, 0, Qt::black);  // a corner that smooth enlarging blends into its neighbour
    ASSERT_TRUE(img.save(dir.file(name), "BMP"));
  };
  save("Osmara.bmp", QSize(40, 30), Qt::white);
  const QString path = dir.file("Osmara.bmp");
  // At ratio 1 the file as it is.
  QPixmap pm = platform::ScreenPixmapFromFile(path, 1.0);
  EXPECT_EQ(pm.size(), QSize(40, 30));
  EXPECT_EQ(pm.devicePixelRatio(), 1);
  // Above it, without a double-size file: enlarged to the device pixels, smoothly (the black
  // corner pixel fades into white instead of becoming a black 2 x 2 block).
  pm = platform::ScreenPixmapFromFile(path, 2.0);
  EXPECT_EQ(pm.size(), QSize(80, 60));
  EXPECT_EQ(pm.devicePixelRatio(), 2);
  EXPECT_EQ(pm.deviceIndependentSize(), QSizeF(40, 30));
  const QImage enlarged = pm.toImage();
  EXPECT_NE(enlarged.pixel(1, 1), enlarged.pixel(0, 0));
  EXPECT_EQ(platform::ScreenPixmapFromFile(path, 1.5).size(), QSize(60, 45));
  // The double-size file beside it, found whatever its case.
  save("osmara@2X.BMP", QSize(80, 60), Qt::blue);
  pm = platform::ScreenPixmapFromFile(path, 2.0);
  EXPECT_EQ(pm.size(), QSize(80, 60));
  EXPECT_EQ(pm.devicePixelRatio(), 2);
  EXPECT_EQ(pm.toImage().pixelColor(40, 30), QColor(Qt::blue));
  EXPECT_EQ(platform::ScreenPixmapFromFile(path, 1.0).toImage().pixelColor(20, 15), QColor(Qt::white));
  // A damaged (zero-filled) or missing picture shows nothing, at every ratio, also when only
  // its double-size file is readable.
  const QString damaged = dir.write("Kamber.bmp", QByteArray(500, '\0'));
  save("Kamber@2x.bmp", QSize(8, 8), Qt::red);
  for (const qreal ratio : {1.0, 2.0}) {
    EXPECT_TRUE(platform::ScreenPixmapFromFile(damaged, ratio).isNull()) << ratio;
    EXPECT_TRUE(platform::ScreenPixmapFromFile(dir.file("Delmar.bmp"), ratio).isNull()) << ratio;
  }
}

}  // namespace
