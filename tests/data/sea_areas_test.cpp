#include <gtest/gtest.h>

#include "base/app_state.h"
#include "base/datetime.h"
#include "data/data_state.h"
#include "data/geography.h"
#include "data/sea_areas.h"
#include "support/test_env.h"

namespace {

// A point file whose point k lies at latitude k and longitude -k, so that the polylines
// tell which numbers they were built from.
QByteArray NumberedPoints(int count) {
  QByteArray text;
  for (int k = 1; k <= count; ++k) text += QByteArray::number(k) + " " + QByteArray::number(-k) + " rest\r\n";
  return text;
}

std::vector<int> Numbers(const GeoPolyline& line) {
  std::vector<int> out;
  for (const GeoPoint& p : line) out.push_back(int(p.Lat));
  return out;
}

class SeaAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    ResetGeography();
    ResetDataState();  // the sea areas and their texts
    App().ProgramDir = prog.path();
    App().DataDir = data.path();
  }
  TempDir prog, data;
};

TEST_F(SeaAreaTest, BoundaryLinesFromTheFixedTable) {
  EXPECT_FALSE(ReadSeaAreaLines());
  EXPECT_FALSE(Geography().SeaAreaLinesRead);
  prog.write("regioniv.TXT", NumberedPoints(58));
  ASSERT_TRUE(ReadSeaAreaLines());
  const auto& lines = Geography().SeaAreaLines;
  ASSERT_EQ(lines.size(), size_t(kSeaAreaLineCount));
  EXPECT_EQ(Numbers(lines[0]), (std::vector<int>{32, 33}));
  EXPECT_EQ(Numbers(lines[3]), (std::vector<int>{20, 22, 23, 25}));
  EXPECT_EQ(Numbers(lines[10]), (std::vector<int>{6, 1, 3}));
  EXPECT_EQ(Numbers(lines[13]), (std::vector<int>{34, 35}));
  EXPECT_EQ(Numbers(lines[17]), (std::vector<int>{44, 42, 43}));
  EXPECT_EQ(Numbers(lines[24]), (std::vector<int>{57, 58}));
  EXPECT_EQ(lines[4][1].Lon, -17);

  // Points that the file does not have are left out, not read from beyond the list.
  const auto shortLines = BuildSeaAreaLines(ReadGeoPoints(prog.write("short.txt", NumberedPoints(22))));
  EXPECT_EQ(Numbers(shortLines[3]), (std::vector<int>{20, 22}));
  EXPECT_TRUE(shortLines[24].empty());
  // A line that is not two numbers ends the list; blank lines do not count.
  EXPECT_EQ(ReadGeoPoints(prog.write("p.txt", "1 2\n\n3 4 x\nfoo\n5 6\n")).size(), 2u);
}

TEST_F(SeaAreaTest, ShippingLanesWithArrows) {
  EXPECT_FALSE(ReadShippingLanes());
  prog.write("SeewegN.txt", NumberedPoints(71));
  ASSERT_TRUE(ReadShippingLanes());
  const auto& lanes = Geography().ShippingLanes;
  ASSERT_EQ(lanes.size(), size_t(kShippingLaneCount));
  EXPECT_EQ(Numbers(lanes[0].Points), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(lanes[0].Arrow, 2);
  EXPECT_EQ(Numbers(lanes[1].Points), (std::vector<int>{13, 12, 11, 10, 9, 8, 7}));
  EXPECT_EQ(lanes[1].Arrow, 3);
  EXPECT_EQ(lanes[4].Arrow, -1);
  EXPECT_EQ(Numbers(lanes[15].Points), (std::vector<int>{60, 59, 58, 57, 56}));
  EXPECT_EQ(lanes[15].Arrow, 4);
  EXPECT_EQ(Numbers(lanes[18].Points), (std::vector<int>{61, 70, 71}));
  EXPECT_EQ(lanes[18].Arrow, -1);
  // Every arrow ends a leg of its lane.
  for (const auto& lane : lanes)
    if (lane.Arrow >= 0) {
      EXPECT_GE(lane.Arrow, 1);
      EXPECT_LT(lane.Arrow, int(lane.Points.size()));
    }
  EXPECT_EQ(ReportingPoints()[1].Lat, 52.546);
  EXPECT_EQ(ReportingPoints()[1].Lon, 3.738);

  // A file too short for a lane: the lane keeps the points it has and loses its arrow.
  const auto lanes60 = BuildShippingLanes(ReadGeoPoints(prog.write("s.txt", NumberedPoints(58))));
  EXPECT_EQ(Numbers(lanes60[15].Points), (std::vector<int>{58, 57, 56}));
  EXPECT_EQ(lanes60[15].Arrow, -1);
}

TEST_F(SeaAreaTest, AreaForecastLinesByClass) {
  BuildParvolAreas(Data().ParvolAreas);
  TRegion4& a = Data().ParvolAreas;
  const int bight = 11, skagerrak = 12, tyne = 3;
  ASSERT_EQ(a.AreaName[bight], "german bight");
  data.write("lagee.xxn",
             "early text without area\r\n"  // before any area name line
             "report for sailors: names no area\r\n"
             "ignored text after it\r\n"
             "issued by: dwd hamburg 14.03.2024 0935 utc\r\n"
             "german bight: this line names the area\r\n"
             "sw 6, later w 7,\r\n"
             "sea 3 m.\r\n"
             "southwestern northsea and dogger:\r\n"  // names two areas: the first in table order wins
             "w 5.\r\n"
             "atlantis:\r\n"                            // no known area
             "ignored text\r\n"
             "more ignored text\r\n"
             "tyne:\r\n"
             "nw 5.\r\n"
             "forecasts for the areas:\r\n"
             "text after a heading\r\n"
             "outlook until tomorrow noon:\r\n"
             "text after the outlook heading\r\n"
             "german bight:\r\n"
             "nw 5.\r\n"
             "skagerrak 12 utc:\r\n"  // utc and an area name: a date line (no valid date here)
             "ignored after date line\r\n");
  ReadAreaForecast();
  EXPECT_EQ(a.Date, EncodeDateTime(2024, 3, 14));
  EXPECT_EQ(a.TextToMidnight[bight], "sw 6, later w 7,sea 3 m.");
  EXPECT_EQ(a.TextToNoon[bight], "nw 5.");
  EXPECT_EQ(a.TextToMidnight[2], "w 5.");  // southwestern northsea comes before dogger
  EXPECT_TRUE(a.TextToMidnight[10].isEmpty());
  EXPECT_EQ(a.TextToMidnight[tyne], "nw 5.");
  EXPECT_TRUE(a.TextToMidnight[skagerrak].isEmpty());
  EXPECT_TRUE(a.TextToNoon[skagerrak].isEmpty());
  for (int i = 0; i < TRegion4::kAreas; ++i) {
    EXPECT_FALSE(a.TextToMidnight[i].contains("ignored")) << i;
    EXPECT_FALSE(a.TextToMidnight[i].contains("early")) << i;
    EXPECT_FALSE(a.TextToMidnight[i].contains("heading")) << i;
  }

  // Reading again appends; a missing file changes nothing.
  ReadAreaForecast();
  EXPECT_EQ(a.TextToNoon[bight], "nw 5.nw 5.");
  App().DataDir = prog.path();
  ReadAreaForecast();
  EXPECT_EQ(a.TextToNoon[bight], "nw 5.nw 5.");
}

TEST_F(SeaAreaTest, AreaForecastNeedsTheAreas) {
  // Outside edition Parvol the area table is empty: nothing is taken up.
  data.write("lagee.xxn", "german bight:\r\nsw 6.\r\n");
  ReadAreaForecast();
  for (int i = 0; i < TRegion4::kAreas; ++i) EXPECT_TRUE(Data().ParvolAreas.TextToMidnight[i].isEmpty());
}

}  // namespace
