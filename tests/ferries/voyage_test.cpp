/*
 * Tests the ferry voyage calculation against a synthetic forecast of 48 three-hour slots.
 * ComputeVoyage places a route's waypoints in time from a speed or an arrival, turns each time
 * into a fractional step offset from the first forecast time and a slot, and gathers totals, rows
 * and warning lines; PlanDepartures runs a caller-supplied voyage at regular departure times.
 * Further tests cover the trend windows of ComputeWarnings, the local-time bias, the timetable
 * text helpers and where DrawVoyageSheet places its text. Forecast and FiveLegVoyage build the
 * shared calm inputs that each test alters.
 */
#include <QDateTime>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

#include "base/formatting.h"
#include "data/geometry.h"
#include "ferries/voyage.h"
#include "ferries/voyage_sheet.h"
#include "support/recording_paint_device.h"

namespace {

// Times are in days, so one hour is 1/24.
constexpr double kHour = 1.0 / 24;
const TDateTime kFirst = EncodeDateTime(2026, 12, 17, 0, 0);  // first forecast time, UTC
// Local time is UTC minus this bias, so local times here are UTC plus one hour.
constexpr double kCet = -1.0 / 24;                              // UtcBias in winter

// A route north along 7°E whose legs are `legsNm` long, starting at 54°N.
void RouteOfLegs(std::vector<double> legsNm, std::vector<double>& lat, std::vector<double>& lon) {
  // Degrees are measured with the same distance function the voyage uses, so the legs come out at
  // their nominal lengths.
  const double nmPerDegree = PlaneDistanceCourse(54, 7, 55, 7).DistanceKm * kKmToNm;
  lat = {54};
  for (double nm : legsNm) lat.push_back(lat.back() + nm / nmPerDegree);
  lon.assign(lat.size(), 7);
}

// One forecast point in the middle of the route with calm values in all 48 slots of 3 hours.
struct Forecast {
  TobsList list;
  VoyageForecast f;
  // Bound to the record just added to list; tests change the forecast through it.
  TobsRecord& r;
  Forecast() : r(list.AddNew()) {
    r.Lat = 54.5;
    r.Lon = 7;
    // Slots are numbered from 1; slot s lies s-1 three-hour steps after the first forecast time.
    for (int s = 1; s <= kMaxSlots; ++s) {
      r.Time[size_t(s)] = kFirst + (s - 1) * 3 * kHour;
      r.WindSpeed[size_t(s)] = 10;
      r.WindDir[size_t(s)] = 270;
      r.Gust[size_t(s)] = 14;
      r.PresentWeather[size_t(s)] = 2;
      r.TotalWaveHeight[size_t(s)] = 10;
      r.WindSeaHeight[size_t(s)] = 8;
      r.SwellHeight[size_t(s)] = 5;
      r.CurrentSpeed[size_t(s)] = 3;
    }
    f.List = &list;
    f.FirstForecastTime = kFirst;
    f.TimeStepHours = 3;
    f.SlotCount = 48;
    f.Stations = {0, -1};
  }
};

// Legs of 12, 24, 6 and 18 nm make 60 nm over five points, five hours at 12 kt; the departure is
// one step after the first forecast time, in local time.
VoyageInputs FiveLegVoyage(const Forecast& fc) {
  VoyageInputs in;
  RouteOfLegs({12, 24, 6, 18}, in.Lat, in.Lon);
  in.Speed = 12;
  in.UtcBias = kCet;
  in.Departure = kFirst - kCet + 3 * kHour;  // BaseLocal + 3 h
  in.WaveLimit = 4;
  in.WindLimit = BftToKt(7);
  in.Forecast = fc.f;
  return in;
}

TEST(VoyageTest, OffsetsSlotsAndTotals) {
  Forecast fc;
  // Worked forward case: 12 nm at 12 kt is one hour, a third of a step, so point 1 sits at offset
  // 1.333; 24 nm more adds two hours to reach 2, and 6 nm adds 1/6 to reach 2.167. A row's slot is
  // its offset rounded to the nearest whole plus 1, giving 2, 3 and 3; the two ports get no rows.
  struct Case {
    const char* why;
    bool forward;
    std::optional<double> arrivalHours;
    std::vector<double> offsets;
    std::vector<int> points, slots;
    double speed, running;
  } cases[] = {
      {"12 kt in the stored direction", true, std::nullopt, {1, 1 + 1.0 / 3, 2, 2 + 1.0 / 6, 2 + 2.0 / 3},
       {1, 2, 3}, {2, 3, 3}, 12, 5},
      {"the opposite direction starts with the 18 nm leg: point 3 at 1.5 is slot 3 (halves to even)", false,
       std::nullopt, {1, 1.5, 1 + 0.5 + 1.0 / 6, 1 + 0.5 + 1.0 / 6 + 2.0 / 3, 2 + 2.0 / 3}, {3, 2, 1},
       {3, 3, 3}, 12, 5},
      {"arrival mode: 60 nm in 4 h is 15 kt", true, 4.0, {1, 1 + 0.8 / 3, 1 + 2.4 / 3, 1 + 2.8 / 3, 1 + 4.0 / 3},
       {1, 2, 3}, {2, 3, 3}, 15, 4},
  };
  for (const Case& c : cases) {
    VoyageInputs in = FiveLegVoyage(fc);
    in.ForwardDirection = c.forward;
    // Setting an arrival switches to arrival mode, where the speed follows from distance over
    // time.
    if (c.arrivalHours) in.Arrival = in.Departure + *c.arrivalHours * kHour;
    const Voyage v = ComputeVoyage(in);
    ASSERT_EQ(v.Status, VoyageStatus::Ok) << c.why;
    ASSERT_EQ(v.StepOffset.size(), c.offsets.size()) << c.why;
    for (size_t k = 0; k < c.offsets.size(); ++k) EXPECT_NEAR(v.StepOffset[k], c.offsets[k], 1e-6) << c.why << " k=" << k;
    ASSERT_EQ(v.Rows.size(), c.points.size()) << c.why;
    for (size_t r = 0; r < v.Rows.size(); ++r) {
      EXPECT_EQ(v.Rows[r].Point, c.points[r]) << c.why;
      EXPECT_EQ(v.Rows[r].Slot, c.slots[r]) << c.why;
      EXPECT_EQ(v.Rows[r].Number, int(r) + 1) << c.why;
    }
    EXPECT_NEAR(v.TotalDistance, 60, 1e-6) << c.why;
    EXPECT_NEAR(v.MeanSpeed, c.speed, 1e-6) << c.why;
    EXPECT_NEAR(v.RunningTime, c.running, 1e-6) << c.why;
    // The ETA is the local base time plus the offset in three-hour steps.
    EXPECT_NEAR(v.Rows[0].Eta, v.BaseLocal + v.Rows[0].StepOffset * 3 * kHour, 1e-9) << c.why;
  }
}

TEST(VoyageTest, DeparturesOutsideTheForecastAndOpenCases) {
  Forecast fc;
  VoyageInputs in = FiveLegVoyage(fc);
  // Two hours before the first forecast time in local terms.
  in.Departure = kFirst - kCet - 2 * kHour;
  Voyage v = ComputeVoyage(in);
  EXPECT_TRUE(v.DepartureMoved) << "before the first forecast: moved one step after it (STR25)";
  EXPECT_NEAR(v.StepOffset[0], 1, 1e-9);
  EXPECT_NEAR(v.Departure, v.BaseLocal + 3 * kHour, 1e-9);

  // Offset 48 is past the last slot, whose offset is 47.
  in.Departure = kFirst - kCet + 48 * 3 * kHour;
  EXPECT_EQ(ComputeVoyage(in).Status, VoyageStatus::AfterForecast) << "STR22";

  in.Departure = kFirst - kCet + 47 * 3 * kHour;  // offset 47: point 2 arrives in slot 49
  v = ComputeVoyage(in);
  EXPECT_TRUE(v.RowsCut) << "STR23";
  // Point 1 at 47.33 still rounds into slot 48, so only its row remains.
  EXPECT_EQ(v.Rows.size(), 1u);

  in = FiveLegVoyage(fc);
  in.Arrival = in.Departure;
  EXPECT_EQ(ComputeVoyage(in).Status, VoyageStatus::ArrivalNotAfterDeparture)
      << "an arrival equal to the departure has no speed: refused like an arrival before it";

  in = FiveLegVoyage(fc);
  // A single 24 nm leg: two hours, with rows for both ports since there is no waypoint between
  // them.
  RouteOfLegs({24}, in.Lat, in.Lon);
  v = ComputeVoyage(in);
  ASSERT_EQ(v.Status, VoyageStatus::Ok);
  EXPECT_NEAR(v.TotalDistance, 24, 1e-6) << "a two-point route counts its leg";
  EXPECT_NEAR(v.RunningTime, 2, 1e-6);
  ASSERT_EQ(v.Rows.size(), 2u) << "and shows its two ports";
  EXPECT_EQ(v.Rows[1].Slot, 3);  // offset 1 + 2/3

  // Cut down to one point.
  in.Lat.resize(1);
  in.Lon.resize(1);
  EXPECT_EQ(ComputeVoyage(in).Status, VoyageStatus::TooFewPoints);

  in = FiveLegVoyage(fc);
  fc.list[0].Lat = 60;  // 600 km off: no forecast point for the rows
  in.Forecast.List = &fc.list;
  v = ComputeVoyage(in);
  EXPECT_TRUE(v.NoStation);
  EXPECT_TRUE(v.Rows.empty());
}

TEST(VoyageTest, PlannerMarksVoyagesPastTheForecast) {
  // The 5 h voyage leaves every 3 h up to the last forecast time (offset 47). It ends past the
  // last slot when it arrives at offset 47.5 or later (slot 49): from the departure at offset 46
  // on (46 + 5/3). What such a voyage meets after the end is unknown, so it is marked.
  Forecast fc;
  const VoyageInputs base = FiveLegVoyage(fc);
  // base.Departure is at offset 1, so stepping back one step and forward 42 gives offset 42.
  const TDateTime first = base.Departure - 3 * kHour + 42 * 3 * kHour;  // offset 42
  const std::vector<PlannedDeparture> plan = PlanDepartures(
      [&](TDateTime departure) {
        VoyageInputs in = base;
        in.Departure = departure;
        return ComputeVoyage(in);
      },
      first, first + 5 * 3 * kHour, 3, base.WaveLimit, base.WindLimit);
  ASSERT_EQ(plan.size(), 6u) << "offsets 42 .. 47";
  for (size_t i = 0; i < plan.size(); ++i) {
    const double offset = 42 + double(i);
    EXPECT_EQ(plan[i].BeyondForecast, offset + 5.0 / 3 >= 47.5) << "offset " << offset;
    EXPECT_NEAR(plan[i].Result.VoyageHours, 5, 1e-9) << "the whole voyage, also past the end";
  }
  EXPECT_FALSE(plan[3].BeyondForecast) << "arrives at 46.67: slot 48, the last";
  EXPECT_TRUE(plan[4].BeyondForecast) << "arrives at 47.67: slot 49";
  EXPECT_FALSE(plan[4].Result.RowsCut) << "its rows all lie in the forecast, only the arrival does not";
  EXPECT_TRUE(plan[5].Result.RowsCut);
}

TEST(VoyageTest, WarningLines) {
  Forecast fc;
  VoyageInputs in = FiveLegVoyage(fc);
  EXPECT_TRUE(ComputeVoyage(in).Warnings.isEmpty()) << "calm: nothing to warn of";
  // Row 1 lies in slot 2 and rows 2 and 3 in slot 3, so these values are met on the way.
  fc.r.Gust[3] = 41;
  fc.r.TotalWaveHeight[3] = 52;
  fc.r.PresentWeather[2] = 45;
  fc.r.PresentWeather[40] = 95;  // long after the voyage
  const Voyage v = ComputeVoyage(in);
  ASSERT_EQ(v.Warnings.size(), 3) << v.Warnings.join('|').toStdString();
  // The wave value 52 is shown as 5.2 m and the 41 kt gust as 21 m/s.
  EXPECT_EQ(v.Warnings[0], "Risk of waves up to " + FloatStr(5.2, 3, 1) + " m ");
  EXPECT_EQ(v.Warnings[1], "Risk of gusts up to " + WindClassText(41) + " Bft (21 m/s)");
  EXPECT_EQ(v.Warnings[2], "Risk of fog or haze") << "fog comes after the wave and gust lines";

  fc.r.WindSeaHeight[3] = 0;  // total wave height counts only where there is a wind sea
  in.WindLimit = 45;
  EXPECT_TRUE(ComputeVoyage(in).Warnings.filter("waves").isEmpty());

  // With no stations the list holds a single space line instead of being empty.
  in.Forecast.Stations = {};
  EXPECT_EQ(ComputeVoyage(in).Warnings, QStringList{" "}) << "no stations along the route";
}

TEST(VoyageTest, TrendLines) {
  Forecast fc;
  // -99 in every gust slot makes gusts missing, which shows as "no data".
  for (int s = 1; s <= kMaxSlots; ++s) fc.r.Gust[size_t(s)] = -99;
  fc.r.TotalWaveHeight[5] = 31;
  for (int s = 38; s <= kMaxSlots; ++s) fc.r.WindSeaHeight[size_t(s)] = 0;
  // Six windows of eight slots, 24 h each, over slots 1 to 48.
  const QStringList trend = ComputeWarnings(1, 48, WarningMode::Trend, fc.f, 1, 1);
  ASSERT_EQ(trend.size(), 6);  // windows end at 24, 48 .. 144 hours
  EXPECT_EQ(trend[0], FormatDateTime("dd.mm", kFirst + kHour) + "/01   3 m  no data")
      << "gusts missing, waves present: the wave height, then \" no data\"";
  // mid(8) skips the date and window prefix, dd.mm/NN.
  EXPECT_EQ(trend[5].mid(8), "no data no data") << "waves below a wind sea count as none";
  // Slot 47 lies in the last window, slots 41 to 48, so it fills that window's gust column; 30 kt
  // shows as 15 m/s.
  fc.r.Gust[47] = 30;
  EXPECT_EQ(ComputeWarnings(1, 48, WarningMode::Trend, fc.f, 1, 1)[5].mid(8),
            "no data     " + WindClassText(30) + " Bft (15 m/s)")
      << "the last window reaches the last slot";
}

TEST(VoyageTest, LocalTimeAcrossSummerTime) {
  const QByteArray kept = qgetenv("TZ");
  // Fixes the zone so the bias is known; the old TZ is put back at the end, and tzset makes each
  // change take effect.
  qputenv("TZ", "Europe/Berlin");
  tzset();
  // Days on either side of the spring and autumn changes, plus a winter day: -1 h in winter, -2 h
  // in summer.
  struct Case {
    int month, day;
    double bias;
  } cases[] = {{3, 28, -1}, {3, 29, -2}, {10, 24, -2}, {10, 25, -1}, {12, 17, -1}};
  for (const Case& c : cases)
    EXPECT_NEAR(UtcBiasAt(EncodeDateTime(2026, c.month, c.day, 12, 0)), c.bias / 24, 1e-9) << c.month << "/" << c.day;
  // A departure on the Sunday morning after the change in March keeps the summer clock.
  Forecast fc;
  fc.f.FirstForecastTime = EncodeDateTime(2026, 3, 29, 0, 0);
  VoyageInputs in = FiveLegVoyage(fc);
  in.Forecast = fc.f;
  // The departure's own bias is used, not the winter bias set by FiveLegVoyage.
  in.Departure = EncodeDateTime(2026, 3, 29, 8, 0);
  in.UtcBias = UtcBiasAt(in.Departure);
  const Voyage v = ComputeVoyage(in);
  EXPECT_NEAR(v.StepOffset[0], 2, 1e-9) << "08:00 CEST is 06:00 UTC, two steps after 00 UTC";
  if (kept.isEmpty()) qunsetenv("TZ");
  else qputenv("TZ", kept);
  tzset();
}

TEST(TimetableTest, NextDepartureAndCells) {
  const TDateTime wednesday = EncodeDateTime(2026, 12, 16, 10, 0);
  // WeekdayOf gives 4 here, with Monday as 2, as the cell test below shows.
  ASSERT_EQ(WeekdayOf(wednesday), 4);
  // Returns the first cell later than the current time, formatted dd/mm hh:mm; a duplicate cell
  // does no harm.
  EXPECT_EQ(NextDepartureText({"08:00", "12:30", "12:30", "18:00", "", ""}, wednesday), "16/12 12:30");
  const TDateTime evening = EncodeDateTime(2026, 12, 16, 20, 0);
  EXPECT_EQ(NextDepartureText({"08:00", "", "18:00", "21:00"}, evening), "16/12 20:00")
      << "the empty cell ends the scan before 21:00";
  // An unreadable cell stops the scan like an empty one, falling back to the current time; a
  // one-digit hour does not stop it.
  EXPECT_EQ(NextDepartureText({"08:00", "xx:yy", "21:00"}, evening), "16/12 20:00");
  EXPECT_EQ(NextDepartureText({"08:00", "9:15", "21:00"}, evening), "16/12 21:00");
  // Column 2 on weekday 4 goes back two days; an empty cell gives the current time.
  EXPECT_EQ(CellDepartureText("07:45", 2, 4, wednesday), "14/12 07:45") << "Monday's cell on a Wednesday";
  EXPECT_EQ(CellDepartureText("", 2, 4, wednesday), "16/12 10:00");
  // The field is day/month and time, with the year passed in; an impossible day or a missing time
  // gives no value.
  EXPECT_EQ(ReadDepartureField("14/12 07:45", 2026), EncodeDateTime(2026, 12, 14, 7, 45));
  EXPECT_FALSE(ReadDepartureField("31/02 07:45", 2026));
  EXPECT_FALSE(ReadDepartureField("14/12", 2026));
}

TEST(VoyageSheetTest, HeadLinesRowsAndWarningsOnBothCanvases) {
  Forecast fc;
  fc.r.Gust[2] = 41;
  const Voyage v = ComputeVoyage(FiveLegVoyage(fc));
  SheetPage page;
  page.Ship = "Nordlicht";
  page.FromPort = "Kiel";
  page.ToPort = "Oslo";
  page.FirstForecastTime = kFirst;
  // Drawn for both signs; the asserted positions are the same for each.
  for (int sign : {1, -1}) {
    RecordingPaintDevice dev;
    {
      QPainter p(&dev);
      DrawVoyageSheet(p, sign, v, page);
    }
    auto textAt = [&](const QString& text) -> std::optional<QPointF> {
      for (const RecordedOp& op : dev.Ops(RecordedOp::Text))
        if (op.text == text) return op.TopLeft();
      return std::nullopt;
    };
    const auto distance = textAt("Distance: 60 nm");
    ASSERT_TRUE(distance) << sign;
    EXPECT_NEAR(distance->x(), 21000, 1);
    EXPECT_TRUE(textAt("Running time: 5 h"));
    EXPECT_TRUE(textAt(FormatDateTime("dd mmm hh:mm", v.Departure + 5 * kHour) + " LT   Arrival at: Oslo"));
    const auto gust = textAt("Risk of gusts up to " + WindClassText(41) + " Bft (21 m/s)");
    ASSERT_TRUE(gust) << sign;
    EXPECT_NEAR(gust->x(), 1250, 1);
    QStringList numbers;
    for (const RecordedOp& op : dev.Ops(RecordedOp::Text))
      if (std::abs(op.TopLeft().x() - 10500) < 1 && op.text.size() == 1) numbers << op.text;
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3"})) << "rows only for the waypoints between the ports";
  }
}

}  // namespace
