#include <QPainter>
#include <gtest/gtest.h>

#include <optional>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "views/route_stations.h"
#include "support/recording_paint_device.h"

namespace {

// Ten forecast points "P0".."P9" with the same weather in every slot unless a test changes it.
struct Points {
  TobsList list;
  Points() {
    for (int i = 0; i < 10; ++i) {
      auto r = std::make_unique<TobsRecord>();
      r->Name = QString("P%1").arg(i);
      r->Lat = 54 + i * 0.1;
      r->Lon = 7;
      for (int s = 1; s <= kMaxSlots; ++s) {
        r->Time[s] = EncodeDateTime(2026, 12, 17) + (s - 1) * 0.125;
        r->WindDir[s] = 250;
        r->WindSpeed[s] = 20;
        r->CloudTotal[s] = 4;
        r->PresentWeather[s] = 0;
        r->AirTemp[s] = 5;
        r->Pressure[s] = 1010;
        r->TotalWaveHeight[s] = 15;
        r->Gust[s] = 30;
      }
      list.Add(std::move(r));
    }
  }
};

RouteStationsInput Input(const Points& p, std::vector<int> stations, std::vector<bool> ticked) {
  RouteStationsInput in;
  for (size_t i = 0; i < stations.size(); ++i) in.Stations[i] = stations[i];
  in.Ticked = std::move(ticked);
  in.Forecast = &p.list;
  in.SlotCount = 48;
  in.TimeStepHours = 3;
  return in;
}

struct Drawn {
  RouteStationsDrawn result;
  std::unique_ptr<RecordingPaintDevice> dev = std::make_unique<RecordingPaintDevice>(QSize(1200, 900));
};
Drawn Draw(const RouteStationsInput& in, QSize outer = QSize(1200, 864)) {
  App().PlotColors = BuiltInPlotColors();
  App().SymbolScale = 1.0;
  Drawn d;
  QPainter p(d.dev.get());
  p.setFont(QFont("Arial", 8));
  d.result = DrawRouteStations(p, RouteStationsLayout::For(outer), in);
  return d;
}

}  // namespace

TEST(RouteStations, LayoutFromTheWindowSize) {
  const RouteStationsLayout l = RouteStationsLayout::For(QSize(1200, 864));
  EXPECT_EQ(l.R, 1160);
  EXPECT_EQ(l.rowH, 120);
  EXPECT_DOUBLE_EQ(l.dx, 1160 / 12.0);
  EXPECT_EQ(l.xs, 129);  // Nearest(96.667 x 1.33)
  EXPECT_EQ(l.third, 32);
  EXPECT_EQ(l.sixth, 20);
  EXPECT_EQ(l.ColumnX(10), 967 + 129);
}

TEST(RouteStations, WhichStationsGetRows) {
  const Points p;
  struct Case {
    const char* what;
    std::vector<int> stations;
    std::vector<bool> ticked;
    std::vector<int> rows;
  };
  const std::vector<bool> all(10, true);
  const Case cases[] = {
      {"six at most, in list order", {3, 4, 5, 6, 7, 8, 9, 1}, all, {3, 4, 5, 6, 7, 8}},
      {"repeats get one row", {2, 2, 2, 5, 2, 5}, all, {2, 5}},
      {"the first point of the list is a station like any", {0, 1}, all, {0, 1}},
      {"unticked and beyond the check list: no row", {1, 2, 3, 4}, {true, false, true}, {1, 3}},
      {"ticks follow the list without repeats", {6, 6, 7}, {true, false}, {6}},
      {"none ticked", {1, 2}, {false, false}, {}},
      {"a station not in the list", {1, 42}, all, {1}},
  };
  for (const Case& c : cases) {
    const Drawn d = Draw(Input(p, c.stations, c.ticked));
    EXPECT_EQ(d.result.Rows, c.rows) << c.what;
    for (int s : c.rows) EXPECT_TRUE(d.dev->Texts().contains(QString("P%1").arg(s))) << c.what;
  }
  // Without rows the time axis lies just below the top.
  const Drawn none = Draw(Input(p, {1}, {false}));
  EXPECT_EQ(none.result.AxisY, int(Nearest(10 * App().SymbolScale)));
  EXPECT_TRUE(none.dev->Texts().contains("3"));  // the hour of slot 2
  EXPECT_EQ(WithoutRepeats({4, 4, -1, 0, 4, 0})[1], 0);
}

TEST(RouteStations, ColumnsOfOneRow) {
  Points p;
  TobsRecord& r = p.list[0];
  r.CloudTotal[2] = MissingValue;  // missing cover: the cross of 10
  r.WindDir[3] = 150;              // gusts above the centre line
  r.Gust[4] = 40;                  // at the ship's limit of 34 kt
  r.TotalWaveHeight[5] = 50;       // 5 m: at the limit
  r.AirTemp[6] = -0.4;             // rounds to 0: blue
  r.PresentWeather[7] = 61;        // rain
  const Drawn d = Draw(Input(p, {0}, {true}));
  const RouteStationsLayout l = RouteStationsLayout::For(QSize(1200, 864));
  const int yc = l.rowH / 2, top = 0;
  // Cloud circles at every column, the first filled with the cross.
  int crosses = 0;
  for (const RecordedOp& op : d.dev->Ops(RecordedOp::Rect))
    if (op.Filled() && op.rect.width() < op.rect.height() && op.rect.center().x() < l.ColumnX(0) + 5) ++crosses;
  EXPECT_GE(crosses, 1) << d.dev->Dump().toStdString();
  // A copy: Ops() gives a list of its own that is gone after the loop.
  auto textAt = [&](const QString& text, int x) -> std::optional<RecordedOp> {
    for (const RecordedOp& op : d.dev->Ops(RecordedOp::Text))
      if (op.text == text && std::abs(op.TopLeft().x() - x) < 1) return op;
    return std::nullopt;
  };
  // Gusts: below the line for a wind from 250 degrees, above it for one from 150.
  const auto below = textAt("30", l.ColumnX(0) - l.third);
  const auto above = textAt("30", l.ColumnX(1) - l.third);
  ASSERT_TRUE(below && above);
  EXPECT_EQ(int(below->TopLeft().y()), yc + l.sixth);
  EXPECT_EQ(int(above->TopLeft().y()), yc - l.sixth);
  EXPECT_EQ(below->PenColor(), QColor(Qt::red));
  // Values at the limits: bold on a yellow field; others plain.
  const auto gust = textAt("40", l.ColumnX(2) - l.third);
  const auto sea = textAt("5.0", l.ColumnX(3) - l.third);
  ASSERT_TRUE(gust && sea) << d.dev->Dump().toStdString();
  EXPECT_TRUE(gust->font.bold());
  EXPECT_TRUE(sea->font.bold());
  EXPECT_FALSE(below->font.bold());
  int yellow = 0;
  for (const RecordedOp& op : d.dev->Ops(RecordedOp::Rect)) yellow += op.BrushColor() == QColor(Qt::yellow);
  EXPECT_EQ(yellow, 2);
  // Limits of 0 (none given) mark nothing.
  RouteStationsInput unlimited = Input(p, {0}, {true});
  unlimited.LimitFF = unlimited.LimitSea = 0;
  const Drawn plain = Draw(unlimited);
  for (const RecordedOp& op : plain.dev->Ops(RecordedOp::Rect)) EXPECT_NE(op.BrushColor(), QColor(Qt::yellow));
  // Temperature and pressure at the top; 0 is blue.
  const auto cold = textAt("0", l.ColumnX(4) - l.third / 2);
  ASSERT_TRUE(cold);
  EXPECT_EQ(cold->PenColor(), QColor(Qt::blue));
  EXPECT_EQ(int(cold->TopLeft().y()), top + int(Nearest(10 * App().SymbolScale)));
  EXPECT_TRUE(textAt("1010", l.ColumnX(0) + l.third / 2));
  // Rain drawn at the bottom of its column.
  bool rain = false;
  for (const RecordedOp& op : d.dev->Ops(RecordedOp::Ellipse))
    rain |= op.BrushColor() == QColor(0, 0x80, 0) && std::abs(op.rect.center().x() - l.ColumnX(5)) < 3;
  EXPECT_TRUE(rain);
}
