#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>

#include "base/app_state.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "base/translation.h"
#include "data/coastline.h"
#include "data/coastline_builder.h"
#include "data/geography.h"
#include "data/projection.h"
#include "data/real48.h"
#include "platform/dialogs.h"
#include "support/recording_paint_device.h"
#include "support/test_env.h"

namespace {

QByteArray Record(double lon, double lat) {
  unsigned char rec[18];
  DoubleToReal48(lon, rec);
  DoubleToReal48(lat, rec + 6);
  DoubleToReal48(MeridionalParts(lat), rec + 12);
  return QByteArray(reinterpret_cast<const char*>(rec), 18);
}

class CoastlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    ResetConfig();
    ResetGeography();
    ResetProjection();
    ClearCoastlineCache();
    App().ProgramDir = dir.path();
  }
  TempDir dir;
};

TEST_F(CoastlineTest, ExtentFromTheIndex) {
  struct {
    const char* name;
    const char* index;
    MapFileExtent extent;
  } cases[] = {
      {"seemap", "12 55 8\n7 54 10\n", {54, 55, 8, 10}},
      {"mapono", "3 47 -20\r\n4 65 30\r\n\r\n", {47, 65, -30, 30}},  // west x 1.5
      {"MAPONO2", "3 47 -20\n", {47, 47, -30, -20}},                  // name part, any case
      {"seemed", "5 30 -9\n5 45 41\n5 44 3\n", {30, 45, -9, 41}},
      // Cells off the globe are damage, not part of the map; nor is a segment the index refuses.
      {"seemap3", "12 55 8\n7 99999 10\n3 54 -2000000000\n221 60 20\n2 54 9\n", {54, 55, 8, 9}},
  };
  for (const auto& c : cases) {
    dir.write(QString(c.name) + ".anz", c.index);
    ASSERT_TRUE(ReadCoastlineExtent(dir.file(c.name))) << c.name;
    const MapFileExtent& e = Geography().MapExtent;
    EXPECT_EQ(e.South, c.extent.South) << c.name;
    EXPECT_EQ(e.North, c.extent.North) << c.name;
    EXPECT_EQ(e.West, c.extent.West) << c.name;
    EXPECT_EQ(e.East, c.extent.East) << c.name;
  }
  // A directory named like a map does not count.
  dir.write("mapono-dir/seemap.anz", "3 47 -20\n");
  ASSERT_TRUE(ReadCoastlineExtent(dir.file("mapono-dir/seemap")));
  EXPECT_EQ(Geography().MapExtent.West, -20);
  // The index is found whatever the case of its name on disk.
  dir.write("SeeMed2.ANZ", "1 40 5\n");
  ASSERT_TRUE(ReadCoastlineExtent(dir.file("seemed2")));
  EXPECT_EQ(Geography().MapExtent.South, 40);
}

TEST_F(CoastlineTest, MissingIndexTellsTheUserAndKeepsTheExtent) {
  Geography().MapExtent = {47.5, 65, -15, 30.5};
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  EXPECT_FALSE(ReadCoastlineExtent(dir.file("seemap")));
  ASSERT_EQ(dialogs.messages.size(), 1);
  const QString str11 = GetUserString(QStringLiteral("TMainform"), QStringLiteral("STR11"));
  ASSERT_FALSE(str11.isEmpty());
  EXPECT_EQ(dialogs.messages[0].text, str11 + " (" + dir.file("seemap") + ")");
  EXPECT_EQ(Geography().MapExtent.North, 65);
  EXPECT_EQ(Geography().MapExtent.West, -15);
}

TEST_F(CoastlineTest, DamagedIndexIsRefusedWhereItStopsMakingSense) {
  QByteArray blk;
  for (int i = 0; i < 230; ++i) blk += Record(8 + i * 0.001, 54.5);
  dir.write("m.blk", blk);
  struct {
    const char* index;
    size_t segments;
    bool damaged;
    qint64 lastFirst;  // first point of the last segment kept
  } cases[] = {
      {"5 54 8\n3 54 8\n", 2, false, 5},
      // Lines whose count still tells where the next segment starts: only they are left out.
      {"5 54 8\n221 54 8\n2 54 8\n", 2, true, 226},  // more than a segment can hold
      {"5 54 8\n3 91 8\n2 54 8\n", 2, true, 8},      // a cell off the globe
      {"5 54 8\n3 54 -181\n2 54 8\n", 2, true, 8},
      {"5 54 8\n0 54 8\n2 54 8\n", 2, true, 5},      // a segment of no point
      {"220 54 8\n11 54 8\n", 1, true, 0},          // runs past the end of the point file
      {"220 54 8\n10 54 8\n", 2, false, 220},       // exactly the whole file
      {"5 54 8\n-3 54 8\n2 54 8\n", 1, true, 0},   // no count: nothing after it can be found
      {"5 54 8\nx y z\n5 54 8\n", 1, true, 0},
      {"\n5 54 8\r\n\n", 1, false, 0},
  };
  for (const auto& c : cases) {
    dir.write("m.anz", c.index);
    QString problem;
    const auto data = CoastlineData::Load(dir.file("m"), &problem);
    ASSERT_TRUE(data) << c.index;
    ASSERT_EQ(data->Index().size(), c.segments) << c.index;
    EXPECT_EQ(data->Index().back().First, c.lastFirst) << c.index;
    EXPECT_EQ(data->Damaged(), c.damaged) << c.index;
    EXPECT_EQ(problem.isEmpty(), !c.damaged) << c.index;
  }
  QFile::remove(dir.file("m.blk"));
  QString problem;
  EXPECT_FALSE(CoastlineData::Load(dir.file("m"), &problem));
  EXPECT_TRUE(problem.contains(".blk"));
}

TEST_F(CoastlineTest, CacheReadsOnceAndAgainAfterAChange) {
  dir.write("c.blk", Record(8.1, 54.1) + Record(8.2, 54.2));
  dir.write("c.anz", "2 54 8\n");
  const auto first = CachedCoastline(dir.file("c"));
  ASSERT_TRUE(first);
  EXPECT_EQ(CachedCoastline(dir.file("c")).get(), first.get());
  dir.write("c.blk", Record(8.1, 54.1) + Record(8.2, 54.2) + Record(8.3, 54.3));
  dir.write("c.anz", "3 54 8\n");
  const auto second = CachedCoastline(dir.file("c"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->PointCount(), 3);
  QFile::remove(dir.file("c.anz"));
  EXPECT_FALSE(CachedCoastline(dir.file("c")));
}

TEST_F(CoastlineTest, ChoiceByEditionRegionAndSetting) {
  struct {
    TEdition edition;
    const char* region;
    bool map;
    QStringList files;  // .blk files present
    const char* expected;
  } cases[] = {
      {TEdition::Osmara, "n", false, {"seemap", "mapono"}, "seemap"},
      {TEdition::Osmara, "n", false, {"mapono"}, "mapono"},
      {TEdition::Osmara, "n", true, {"seemap", "mapono"}, "mapono"},
      {TEdition::Osmara, "n", true, {"seemap"}, "seemap"},
      {TEdition::Delmar, "s", false, {"seemed", "mapmed"}, "seemed"},
      {TEdition::Delmar, "s", false, {"mapmed"}, "mapmed"},
      {TEdition::Parvol, "s", true, {"seemed", "mapmed"}, "mapmed"},
      {TEdition::Parvol, "s", true, {"seemed"}, "seemed"},
      {TEdition::Torven, "n", false, {}, "mapono"},
      {TEdition::Osmara, "n", false, {"SEEMAP"}, "seemap"},
  };
  for (const auto& c : cases) {
    TempDir prog;
    for (const QString& f : c.files) prog.write(f + ".BLK", "x");
    App().ProgramDir = prog.path();
    App().Edition = c.edition;
    App().RegionLetter = c.region;
    Config().Map = c.map;
    EXPECT_EQ(ChooseCoastlineBase(), prog.path() + c.expected) << c.expected << " " << c.files.join(",");
  }
}

TEST_F(CoastlineTest, ExtraMapOfKamberAndParvolAndKamberByLoginName) {
  dir.write("Extra.blk", "x");
  struct {
    TEdition edition;
    const char* karte;
    const char* login;
    const char* expected;
    const char* region;  // region letter afterwards
  } cases[] = {
      {TEdition::Kamber, "Extra", "abcnx", "Extra", "n"},      // the extra map wins when its file is there
      {TEdition::Kamber, " ", "abcnx", "mapnord", "n"},        // second-last letter n
      {TEdition::Kamber, "", "kambm1", "mapmean", "n"},        // m
      {TEdition::Kamber, "Missing", "kambs1", "seeall", "n"},  // no such file, other letter
      {TEdition::Kamber, "", "x", "seeall", "n"},              // too short to have a second-last letter
      {TEdition::Kamber, "../Extra", "abcnx", "mapnord", "n"}, // only a plain name in the program directory
      {TEdition::Kamber, "", "abcNx", "seeall", "n"},          // the letter as written, like the observations
      {TEdition::Kamber, "", "abcMx", "seeall", "n"},
      {TEdition::Parvol, "Extra", "abcnx", "Extra", "s"},      // Parvol offers the extra map too
      {TEdition::Parvol, "Missing", "abcnx", "mapmed", "s"},   // neither map of the region there
      {TEdition::Osmara, "Extra", "abcnx", "mapmed", "s"},     // other editions have none
  };
  for (const auto& c : cases) {
    App().Edition = c.edition;
    App().RegionLetter = "s";
    Config().Karte = c.karte;
    Config().LoginName = c.login;
    Config().Map = false;
    EXPECT_EQ(ChooseCoastlineBase(), dir.path() + c.expected) << c.karte << " " << c.login;
    EXPECT_EQ(App().RegionLetter, c.region) << c.karte << " " << c.login;
  }
}

// Draws the coastline of a small index: only the cells around the view are read, reading stops
// at the first cell north of the view in sorted files, and only points strictly inside the
// view are connected.
TEST_F(CoastlineTest, DrawingReadsTheViewsCellsAndConnectsInsidePoints) {
  std::vector<CoastSegment> segs = {
      {54, 8, {{8.2, 54.2}, {8.4, 54.4}, {8.6, 54.6}}},
      {54, 7, {{7.5, 54.5}, {7.9, 54.5}}},            // west of the view's cells
      {55, 9, {{9.1, 55.1}, {9.95, 55.2}, {9.3, 55.4}}},  // second point outside (east of 9.9)
      {57, 8, {{8.1, 57.1}, {8.2, 57.2}}},            // north of the view's cells: stop here
      {54, 8, {{8.7, 54.7}, {8.8, 54.8}}},            // would be drawn if reading went on
  };
  for (const char* name : {"seemap", "mapnord"}) {
    ASSERT_TRUE(WriteCoastlineFiles(dir.file(name), segs, CoastIndexOrder::AsTraced));
    SetProjection(1.75, 1000, 55.5, 54.0, 9.9, 8.0);
    RecordingPaintDevice dev;
    {
      QPainter p(&dev);
      DrawCoastline(dir.file(name), p, 10, 500);
    }
    const auto lines = dev.Ops(RecordedOp::Polyline);
    const bool sorted = QString(name) == "seemap";
    ASSERT_EQ(lines.size(), sorted ? 1 : 2) << dev.Dump().toStdString();
    EXPECT_EQ(lines[0].points.size(), 3);
    const QPointF first = lines[0].points[0];
    EXPECT_EQ(first.x(), double(Nearest(LonToUnits(8.2) + 10)));
    EXPECT_EQ(first.y(), double(Nearest(500 - LatToUnits(54.2))));
    if (!sorted) {
      EXPECT_EQ(lines[1].points.size(), 2);
    }
  }
  // A missing point file draws nothing.
  QFile::remove(dir.file("seemap.blk"));
  RecordingPaintDevice dev;
  {
    QPainter p(&dev);
    DrawCoastline(dir.file("seemap"), p, 10, 500);
  }
  EXPECT_TRUE(dev.Ops().isEmpty());
}

// A damaged point file: meridional parts beyond those of the poles would put the point
// anywhere (or beyond what a pixel coordinate holds). Such a point is left out and cuts its run.
TEST_F(CoastlineTest, PointsWithImpossibleMeridionalPartsAreLeftOut) {
  const auto point = [](double lon, double lat, double meridional) {
    unsigned char rec[18];
    DoubleToReal48(lon, rec);
    DoubleToReal48(lat, rec + 6);
    DoubleToReal48(meridional, rec + 12);
    return QByteArray(reinterpret_cast<const char*>(rec), 18);
  };
  SetProjection(1.75, 1000, 55.5, 54.0, 9.9, 8.0);
  for (const double bad : {1e30, -1e30, 2e5, -2e5, 1e12}) {
    const QByteArray blk = point(8.2, 54.2, MeridionalParts(54.2)) + point(8.3, 54.3, MeridionalParts(54.3)) +
                           point(8.4, 54.4, bad) + point(8.5, 54.5, MeridionalParts(54.5)) +
                           point(8.6, 54.6, MeridionalParts(54.6));
    const auto data = CoastlineData::FromBytes(dir.file("bad"), blk, "5 54 8\n");
    ASSERT_FALSE(data->Damaged());
    RecordingPaintDevice dev;
    {
      QPainter p(&dev);
      DrawCoastlineData(*data, p, 10, 500);
    }
    const auto lines = dev.Ops(RecordedOp::Polyline);
    ASSERT_EQ(lines.size(), 2) << bad << " " << dev.Dump().toStdString();
    EXPECT_EQ(lines[0].points, QPolygonF({QPointF(Nearest(LonToUnits(8.2) + 10), Nearest(500 - LatToUnits(54.2))),
                                          QPointF(Nearest(LonToUnits(8.3) + 10), Nearest(500 - LatToUnits(54.3)))}))
        << bad;
    EXPECT_EQ(lines[1].points.size(), 2) << bad;
  }
}

// Points closer than a pixel: the raster picture is the one of all points and runs drawn, other
// painters still get every point, and drawing again at another view or offset follows that view.
TEST_F(CoastlineTest, PointsOnOnePixelAndRedrawsAtOtherViews) {
  CoastPolyline dense;
  // Steps of a fifth of a pixel to the north-east, now and then one pixel back; the first and the
  // last step stay on their pixel.
  dense.push_back({8.05, 54.05});
  for (int i = 0; i <= 200; ++i)
    dense.push_back({8.05001 + i * 0.002 - 0.009 * (i % 4 == 3), 54.05 + i * 0.0005 + 0.005 * (i % 5 == 2)});
  dense.push_back({dense.back().Lon + 0.05, dense.back().Lat + 0.02});
  dense.push_back({dense.back().Lon + 0.00001, dense.back().Lat});
  const CoastPolyline rock = {{8.6, 54.6}, {8.60002, 54.60001}, {8.60001, 54.60002}};  // all on one pixel
  ASSERT_TRUE(WriteCoastlineFiles(dir.file("seemap"), {{54, 8, dense}, {54, 8, rock}}, CoastIndexOrder::ByLatitude));
  SetProjection(1.75, 1000, 55.5, 54.0, 9.9, 8.0);
  auto record = [&](double offsetX, double offsetY) {
    auto dev = std::make_unique<RecordingPaintDevice>(QSize(300, 600));
    QPainter p(dev.get());
    DrawCoastline(dir.file("seemap"), p, offsetX, offsetY);
    return dev;
  };
  const auto all = record(10, 500);
  const auto lines = all->Ops(RecordedOp::Polyline);
  ASSERT_EQ(lines.size(), 2);
  ASSERT_EQ(lines[0].points.size(), int(dense.size()));
  ASSERT_EQ(lines[1].points, QPolygonF(3, lines[1].points[0]));
  int repeats = 0;
  for (int i = 1; i < lines[0].points.size(); ++i) repeats += lines[0].points[i] == lines[0].points[i - 1];
  EXPECT_GT(repeats, 10) << all->Dump().toStdString();  // the case this is about

  // Opaque and translucent pens; an image narrower than the run cuts it.
  for (const int width : {300, 30}) {
    for (const QColor colour : {QColor(Qt::black), QColor(0, 0, 255, 128)}) {
      QImage expected = WhiteImage(width, 600);
      {
        QPainter p(&expected);
        p.setPen(QPen(colour, 1));
        for (const RecordedOp& line : lines) p.drawPolyline(line.points.toPolygon());
      }
      for (int k = 0; k < 2; ++k) {  // the second time from what the first one kept
        QImage drawn = WhiteImage(width, 600);
        QPainter p(&drawn);
        p.setPen(QPen(colour, 1));
        DrawCoastline(dir.file("seemap"), p, 10, 500);
        p.end();
        EXPECT_EQ(drawn, expected) << width << " " << colour.name(QColor::HexArgb).toStdString() << " drawing " << k;
      }
    }
  }

  const auto moved = record(30, 480);
  ASSERT_EQ(moved->Ops(RecordedOp::Polyline).size(), 2);
  EXPECT_EQ(moved->Ops(RecordedOp::Polyline)[0].points[0], lines[0].points[0] + QPointF(20, -20));
  SetProjection(1.75, 500, 55.5, 54.0, 9.9, 8.0);
  const auto zoomed = record(10, 500);
  ASSERT_EQ(zoomed->Ops(RecordedOp::Polyline).size(), 2);
  const QPointF first = zoomed->Ops(RecordedOp::Polyline)[0].points[0];
  EXPECT_EQ(first.x(), double(Nearest(LonToUnits(8.05) + 10)));
  EXPECT_EQ(first.y(), double(Nearest(500 - LatToUnits(54.05))));
}

}  // namespace
