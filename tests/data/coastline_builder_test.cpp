#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "data/coastline.h"
#include "data/coastline_builder.h"
#include "data/projection.h"
#include "data/real48.h"
#include "support/test_env.h"

namespace {

std::vector<std::pair<int, int>> Cells(const std::vector<CoastSegment>& segs) {
  std::vector<std::pair<int, int>> out;
  for (const auto& s : segs) out.push_back({s.LatCell, s.LonCell});
  return out;
}

// Every segment lies inside its cell, and consecutive segments of one shoreline share their
// joining point, so the drawn line stays closed.
void ExpectInCellsAndJoined(const std::vector<CoastSegment>& segs) {
  for (size_t k = 0; k < segs.size(); ++k) {
    const CoastSegment& s = segs[k];
    ASSERT_GE(s.Points.size(), 2u);
    ASSERT_LE(s.Points.size(), size_t(kMaxCoastSegmentPoints));
    for (const CoastPoint& p : s.Points) {
      EXPECT_GE(p.Lat, s.LatCell) << k;
      EXPECT_LE(p.Lat, s.LatCell + 1) << k;
      EXPECT_GE(p.Lon, s.LonCell) << k;
      EXPECT_LE(p.Lon, s.LonCell + 1) << k;
    }
    if (k > 0) {
      EXPECT_TRUE(segs[k - 1].Points.back() == s.Points.front()) << k;
    }
  }
}

TEST(CoastlineCut, CellCrossingInsertsTheCrossingPoint) {
  // From 54.5 N 8.5 E to 55.5 N 9.5 E: crosses the corner 55 N 9 E exactly.
  auto segs = CutIntoCells({{8.5, 54.5}, {9.5, 55.5}});
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(Cells(segs), (std::vector<std::pair<int, int>>{{54, 8}, {55, 9}}));
  EXPECT_EQ(segs[0].Points.back().Lon, 9.0);
  EXPECT_EQ(segs[0].Points.back().Lat, 55.0);
  ExpectInCellsAndJoined(segs);

  // A leg crossing a meridian and then a parallel at different places: three cells.
  segs = CutIntoCells({{8.8, 54.1}, {9.6, 54.5}, {9.7, 55.2}});
  EXPECT_EQ(Cells(segs), (std::vector<std::pair<int, int>>{{54, 8}, {54, 9}, {55, 9}}));
  ASSERT_EQ(segs[0].Points.size(), 2u);
  EXPECT_EQ(segs[0].Points[1].Lon, 9.0);
  EXPECT_NEAR(segs[0].Points[1].Lat, 54.1 + 0.4 * (0.2 / 0.8), 1e-12);
  ASSERT_EQ(segs[1].Points.size(), 3u);  // crossing, the corner point 9.6/54.5, crossing
  EXPECT_EQ(segs[1].Points[2].Lat, 55.0);
  ExpectInCellsAndJoined(segs);

  // Several cells in one long leg.
  segs = CutIntoCells({{0.5, 50.5}, {3.5, 50.9}});
  EXPECT_EQ(Cells(segs), (std::vector<std::pair<int, int>>{{50, 0}, {50, 1}, {50, 2}, {50, 3}}));
  ExpectInCellsAndJoined(segs);
}

TEST(CoastlineCut, PointsOnGridLines) {
  // Starting and ending exactly on whole degrees adds no crossing and no empty piece.
  auto segs = CutIntoCells({{8.0, 54.0}, {8.5, 54.5}, {9.0, 55.0}});
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_EQ(Cells(segs), (std::vector<std::pair<int, int>>{{54, 8}}));
  EXPECT_EQ(segs[0].Points.size(), 3u);

  // A shoreline touching a parallel and turning back stays in its cell.
  segs = CutIntoCells({{8.2, 54.5}, {8.4, 55.0}, {8.6, 54.5}});
  EXPECT_EQ(Cells(segs), (std::vector<std::pair<int, int>>{{54, 8}}));
  EXPECT_EQ(segs[0].Points.size(), 3u);

  // Running along a meridian: the piece belongs to the cell east of it.
  segs = CutIntoCells({{9.0, 54.2}, {9.0, 54.8}});
  EXPECT_EQ(Cells(segs), (std::vector<std::pair<int, int>>{{54, 9}}));

  // Passing through a grid point on the way.
  segs = CutIntoCells({{8.5, 54.5}, {9.0, 55.0}, {9.5, 54.5}});
  EXPECT_EQ(Cells(segs), (std::vector<std::pair<int, int>>{{54, 8}, {54, 9}}));
  ExpectInCellsAndJoined(segs);
}

TEST(CoastlineCut, NegativeLongitudesGoToTheCellWestOfZero) {
  auto segs = CutIntoCells({{-0.6, 50.2}, {0.4, 50.3}});
  EXPECT_EQ(Cells(segs), (std::vector<std::pair<int, int>>{{50, -1}, {50, 0}}));
  EXPECT_EQ(segs[0].Points.back().Lon, 0.0);
  ExpectInCellsAndJoined(segs);

  segs = CutIntoCells({{-5.3, 48.4}, {-4.6, 48.7}});
  EXPECT_EQ(Cells(segs), (std::vector<std::pair<int, int>>{{48, -6}, {48, -5}}));
  ExpectInCellsAndJoined(segs);

  // A southern crossing of the equator behaves alike (cells -1 and 0 of latitude).
  segs = CutIntoCells({{10.2, -0.5}, {10.4, 0.5}});
  EXPECT_EQ(Cells(segs), (std::vector<std::pair<int, int>>{{-1, 10}, {0, 10}}));
}

TEST(CoastlineCut, LongRunsSplitAt220Points) {
  for (int n : {220, 221, 439, 440, 441}) {
    CoastPolyline line;
    for (int i = 0; i < n; ++i) line.push_back({8.1 + 0.8 * i / n, 54.1 + 0.8 * i / n});
    const auto segs = CutIntoCells(line);
    size_t total = 0;
    for (const auto& s : segs) total += s.Points.size();
    // k segments repeat k-1 joining points.
    EXPECT_EQ(total, size_t(n) + segs.size() - 1) << n;
    EXPECT_EQ(segs.size(), size_t(n <= 220 ? 1 : (n - 1 + 218) / 219)) << n;
    EXPECT_EQ(segs[0].Points.size(), size_t(std::min(n, 220))) << n;
    ExpectInCellsAndJoined(segs);
  }
  // The 221-point run in one cell: 220 points, then the 220th again and the 221st.
  CoastPolyline line;
  for (int i = 0; i < 221; ++i) line.push_back({3.1 + i * 0.003, 51.2});
  const auto segs = CutIntoCells(line);
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(segs[0].Points.size(), 220u);
  EXPECT_EQ(segs[1].Points.size(), 2u);
  EXPECT_TRUE(segs[1].Points[0] == line[219]);
  EXPECT_TRUE(segs[1].Points[1] == line[220]);
}

TEST(CoastlineCut, RepeatedAndSinglePointsAndEdgeCells) {
  EXPECT_TRUE(CutIntoCells({{8.1, 54.1}}).empty());
  EXPECT_TRUE(CutIntoCells({{8.1, 54.1}, {8.1, 54.1}}).empty());
  const auto segs = CutIntoCells({{8.1, 54.1}, {8.1, 54.1}, {8.2, 54.2}, {8.2, 54.2}});
  ASSERT_EQ(segs.size(), 1u);
  EXPECT_EQ(segs[0].Points.size(), 2u);

  // Pieces clipped along the north or east edge of a region fall outside its cells.
  std::vector<CoastSegment> v = CutIntoCells({{12.2, 65.9}, {12.3, 66.0}, {12.9, 66.0}});
  v.push_back(CutIntoCells({{32.0, 60.1}, {32.0, 60.4}})[0]);
  ASSERT_EQ(Cells(v), (std::vector<std::pair<int, int>>{{65, 12}, {66, 12}, {60, 32}}));
  KeepCellsInside(v, 46, 66, -16, 32);
  EXPECT_EQ(Cells(v), (std::vector<std::pair<int, int>>{{65, 12}}));
}

TEST(CoastlineCut, ParsesGmtText) {
  const QByteArray text =
      "> Shore Bin # 360, Level 1\n5\t61.2\n4.95\t61.21\n>\n> Shore Bin # 361, Level 1\n"
      "350.5\t60.0\n350.6\t60.1\n350.6\t60.1\n\n> lone\n1 2\n";
  const auto lines = ParseGmtSegments(text);
  ASSERT_EQ(lines.size(), 2u);  // the single-point polyline is dropped
  EXPECT_EQ(lines[0].size(), 2u);
  EXPECT_DOUBLE_EQ(lines[1][0].Lon, -9.5);
  EXPECT_EQ(lines[1].size(), 2u);  // the repeated point is dropped
}

// Written files read back: index counts add up to the point records, the third value is the
// meridional part of the map's projection, the index is sorted by latitude cell unless the
// order is kept for the "mean"/"nord" maps.
TEST(CoastlineFiles, WriteAndReadBack) {
  TempDir dir;
  std::vector<CoastSegment> segs;
  for (const auto& line : std::vector<CoastPolyline>{
           {{10.5, 57.5}, {10.6, 56.5}, {10.2, 55.6}, {9.8, 54.9}},  // north to south
           {{-1.5, 50.7}, {1.5, 51.1}},
       }) {
    auto cut = CutIntoCells(line);
    segs.insert(segs.end(), cut.begin(), cut.end());
  }
  ASSERT_TRUE(WriteCoastlineFiles(dir.file("sorted"), segs, CoastIndexOrder::ByLatitude));
  ASSERT_TRUE(WriteCoastlineFiles(dir.file("mapnord"), segs, CoastIndexOrder::AsTraced));

  for (const QString name : {"sorted", "mapnord"}) {
    const auto data = CoastlineData::Load(dir.file(name));
    ASSERT_TRUE(data) << name;
    EXPECT_FALSE(data->Damaged());
    ASSERT_EQ(data->Index().size(), segs.size());
    qint64 sum = 0;
    int previousLat = -1000;
    bool sorted = true;
    for (const CoastIndexLine& l : data->Index()) {
      EXPECT_EQ(l.First, sum);
      sum += l.Count;
      sorted = sorted && l.Lat >= previousLat;
      previousLat = l.Lat;
      const CoastRecord* p = data->PointsOf(l);
      for (int i = 0; i < l.Count; ++i) {
        EXPECT_GE(p[i].Lat, l.Lat);
        EXPECT_LE(p[i].Lat, l.Lat + 1);
        EXPECT_NEAR(p[i].Meridional, MeridionalParts(p[i].Lat), 1e-8);
      }
    }
    EXPECT_EQ(sum, data->PointCount()) << name;
    EXPECT_EQ(QFile(dir.file(name + ".blk")).size(), 18 * sum);
    EXPECT_EQ(sorted, name == QLatin1String("sorted")) << name;
    EXPECT_EQ(data->SortedByLatitude(), name == QLatin1String("sorted"));
  }
  // The first record is the six-byte real triple of the first point.
  QFile blk(dir.file("sorted.blk"));
  ASSERT_TRUE(blk.open(QIODevice::ReadOnly));
  const QByteArray rec = blk.read(18);
  const auto* b = reinterpret_cast<const unsigned char*>(rec.constData());
  EXPECT_NEAR(Real48ToDouble(b), -1.5, 1e-11);
  EXPECT_NEAR(Real48ToDouble(b + 6), 50.7, 1e-10);
}

TEST(CoastlineFiles, StandardFilesCoverTheRegions) {
  const auto& files = StandardCoastlineFiles();
  auto find = [&](const char* n) {
    for (const auto& f : files)
      if (f.Name == QLatin1String(n)) return f;
    ADD_FAILURE() << n;
    return files[0];
  };
  for (const char* n : {"seemap", "mapono"}) {
    const auto f = find(n);
    EXPECT_LE(f.South, 47.5);
    EXPECT_GE(f.North, 66);  // the extent's north is the largest cell, 65
    EXPECT_LE(f.West, -15);
    EXPECT_GE(f.East, 31.5);
    EXPECT_EQ(f.Order, CoastIndexOrder::ByLatitude);
  }
  EXPECT_EQ(find("seemap").Resolution, 'i');
  EXPECT_EQ(find("mapono").Resolution, 'h');
  EXPECT_EQ(find("mapnord").Order, CoastIndexOrder::AsTraced);
  EXPECT_EQ(find("mapmean").Order, CoastIndexOrder::AsTraced);
  EXPECT_EQ(find("seeall").Order, CoastIndexOrder::ByLatitude);
  for (const char* n : {"seemed", "mapmed"}) {
    const auto f = find(n);
    EXPECT_LE(f.South, 30);   // North Africa
    EXPECT_GE(f.North, 49);   // Brittany and Biscay
    EXPECT_LE(f.West, -10);   // Portugal
    EXPECT_GE(f.East, 42);    // the Black Sea
  }
}

}  // namespace
