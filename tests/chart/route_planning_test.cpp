#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

#include "app/startup.h"
#include "app/view_data.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_projection.h"
#include "chart/route_planning.h"
#include "chart/station_plots.h"
#include "data/data_state.h"
#include "data/geometry.h"
#include "platform/dialogs.h"
#include "support/map_fixture.h"
#include "support/recording_paint_device.h"
#include "support/test_env.h"

namespace {

// ---------------------------------------------------------------- speed model

TEST(SailingSpeedTest, Table) {
  struct Case {
    double w, d, crs, v;
    bool sailing;
    double expected;
    const char* why;
  } cases[] = {
      {25, 180, 0, 6, false, 6, "a motor yacht makes its speed whatever the wind"},
      {0, 0, 0, 6, false, 6, "also in a calm"},
      {20, 180, 0, 6, true, 6, "20 kt from dead astern gives 7.97 kt, capped to the boat's speed"},
      {5, 180, 0, 6, true, 0.06 * 2.87 * std::pow(5.0, 1.28), "dead astern below the cap"},
      {0, 45, 0, 6, true, 0.1, "calm: w = 1, L = 0, the base -0.0123 v becomes 0.1"},
      {25, 90, 0, 6, true, 0.06 * (28.3 * std::log(20.0) + 14.02), "above 19 kt counts as 20"},
      {10, 270, 0, 6, true, 0.06 * (28.3 * std::log(10.0) + 14.02), "a = 270 folds to 90"},
      {10, 350, 0, 6, true, float(6 * (26.21 * std::log(10.0) - 1.23) * 0.01) * 0.76, "a = 350 folds to 10"},
      {10, 9.4, 0, 6, true, float(6 * (26.21 * std::log(10.0) - 1.23) * 0.01) * 0.68, "9.4 rounds to 9: close hauled"},
      {10, 45, 0, 6, true, float(6 * (26.21 * std::log(10.0) - 1.23) * 0.01), "40-49: the base itself"},
      {10, 155, 0, 6, true, 0.06 * 5.51 * std::pow(10.0, 1.04), "150-159"},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SailingSpeed(c.w, c.d, c.crs, c.v, c.sailing), c.expected, 1e-6) << c.why;
}

TEST(ShipDataTest, ByEditionAndKindWithTheDerivedValues) {
  struct Case {
    TEdition edition;
    int lengthClass;
    bool sailing;
    double motor;
    double speed;
    bool sailingYacht;
    double motorSpeed;
    const char* why;
  } cases[] = {
      {TEdition::Osmara, 4, true, 3, 9.2, true, 3, "hull speed of \"41 bis 45\""},
      {TEdition::Osmara, 4, true, 0, 9.2, true, 0.4 * 9.2, "\"Motor\" 0 stands for 0.4 x the hull speed"},
      {TEdition::Osmara, 9, true, 0, 5.7, true, 0.4 * 5.7, "a class outside 0..7 counts as class 0"},
      {TEdition::Kamber, 4, true, 3, 4, false, 3, "Kamber runs motor ships of \"Class\" knots"},
      {TEdition::Osmara, 0, false, 0, 5.0, false, 0, "a motor yacht below 1 kt runs 5 kt"},
      {TEdition::Parvol, 0, false, 0, 10.0, false, 0, "Parvol's ships below 1 kt run 10 kt"},
      {TEdition::Solwin, 2, false, 0, 7.7, true, 0.4 * 7.7, "Solwin always sails"},
  };
  const TEdition kept = App().Edition;
  for (const Case& c : cases) {
    App().Edition = c.edition;
    Settings s;
    s.Class = c.lengthClass;
    s.Schiffstyp = c.sailing;
    s.Motor = c.motor;
    s.MitMotor = true;
    const ShipData ship = ShipDataFromSettings(s);
    EXPECT_DOUBLE_EQ(ship.Speed, c.speed) << c.why;
    EXPECT_EQ(ship.SailingYacht, c.sailingYacht) << c.why;
    EXPECT_DOUBLE_EQ(ship.Motor, c.motorSpeed) << c.why;
    EXPECT_TRUE(ship.MitMotor);
  }
  App().Edition = kept;
}

// ---------------------------------------------------------------- weather along the route

// Three forecast points 0.3 degrees (18 nm) apart on the meridian 3 E, 4 slots of 3 hours.
// Every slot has its own wind speed (10 + slot) from the west, so that the slot a value was
// taken from shows in it.
class RouteWeatherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      TobsRecord& r = list.AddNew();
      r.Name = QString("P%1").arg(i);
      r.Lat = 54.0 + 0.3 * i;
      r.Lon = 3.0;
      for (int s = 1; s <= 48; ++s) {
        r.Time[s] = first + (s - 1) * 3 / 24.0;
        r.WindDir[s] = 270;
        r.WindSpeed[s] = 10 + s;
        r.AirTemp[s] = 5 + i;
        r.WaterTemp[s] = 9;
        r.WindSeaHeight[s] = 10 * s;
        r.WindSeaDir[s] = 260;
        r.WindSeaPeriod[s] = 4;
        r.WindSeaExtra[s] = 1;
        r.SwellHeight[s] = 20;
        r.SwellDir[s] = 300;
        r.SwellPeriod[s] = 9;
        r.CurrentSpeed[s] = 8;
        r.CurrentDir[s] = 45;
      }
    }
    in.Lat = {54.0, 54.3, 54.6};
    in.Lon = {3.0, 3.0, 3.0};
    in.Candidates = {0, 1, 2};
    in.Forecast = &list;
    in.FirstForecastTime = first;
    in.TimeStepHours = 3;
    in.SlotCount = 4;
    in.Departure = first;
    in.CurrentSlot = 1;
    in.Ship = {6.0, false, 0, false};
  }
  TobsList list;
  TDateTime first = EncodeDateTime(2026, 12, 16, 0);
  RouteWeatherInputs in;
};

TEST_F(RouteWeatherTest, MotorYachtKeepsItsSpeedAndArrivesInTheSlotOfItsArrival) {
  const RouteWeatherResult r = ComputeRouteWeather(in);
  const double legNm = 0.3 * kKmPerDegree * kKmToNm;  // 17.99 nm: 3 hours at 6 kt
  EXPECT_EQ(r.Records[0].Text, FormatDateTime("d/mm hh:mm", first) + "  " + DecimalPositionText(0, 54.0) + " " +
                                   DecimalPositionText(1, 3.0));
  EXPECT_FLOAT_EQ(r.Records[0].WindSpeed, 11);  // departure at the first forecast time: slot 1
  EXPECT_FLOAT_EQ(r.Records[0].Distance, -1);
  for (int k = 1; k <= 2; ++k) {
    EXPECT_FLOAT_EQ(r.Records[k].Speed, 6) << k;
    EXPECT_FALSE(r.Records[k].Motoring);
    EXPECT_NEAR(r.Records[k].Distance, legNm, 1e-4);
    EXPECT_NEAR(r.Records[k].Course, 0, 1e-9);
    EXPECT_FLOAT_EQ(r.Records[k].WindSpeed, 11 + k) << "a 3-hour leg with 3-hour steps reaches the next slot";
    EXPECT_FLOAT_EQ(r.Records[k].WaveHeight, 10 * (1 + k));
    EXPECT_EQ(r.WaypointStations[size_t(k)], k);
  }
  // The arrival text: the time the offset stands for, to the minute.
  const TDateTime arrival = first + 2 * legNm / 6 / 24;
  EXPECT_TRUE(r.Records[2].Text.startsWith(FormatDateTime("d/mmm hh:mm", arrival) + "  ")) << r.Records[2].Text;
  EXPECT_EQ(r.WaypointStations[3], -1);
}

TEST_F(RouteWeatherTest, MotoringBelowTheMotorSpeed) {
  in.Ship = {6.0, false, 7.0, true};
  const RouteWeatherResult r = ComputeRouteWeather(in);
  EXPECT_FLOAT_EQ(r.Records[1].Speed, 4.5);
  EXPECT_TRUE(r.Records[1].Motoring);
  // 4 hours at 4.5 kt: offset 1.33 still shows slot 2, the second leg (8 hours) slot 4.
  EXPECT_FLOAT_EQ(r.Records[1].WindSpeed, 12);
  EXPECT_FLOAT_EQ(r.Records[2].WindSpeed, 14);
  in.Ship.MitMotor = false;
  EXPECT_FALSE(ComputeRouteWeather(in).Records[1].Motoring);
}

TEST_F(RouteWeatherTest, SailingSpeedFromTheMeanWind) {
  in.Ship = {6.0, true, 0, false};
  const RouteWeatherResult r = ComputeRouteWeather(in);
  // Wind 11 kt (slot 1 at the start) and 11 kt (slot 1 at the first waypoint): beam reach.
  EXPECT_NEAR(r.Records[1].Speed, SailingSpeed(11, 270, 0, 6), 1e-4);
  EXPECT_NEAR(r.Records[1].Speed, 0.06 * (28.3 * std::log(11.0) + 14.02), 1e-4);
}

TEST_F(RouteWeatherTest, DepartureLaterStartsInItsSlot) {
  in.Departure = first + 3 / 24.0;
  in.CurrentSlot = 2;
  const RouteWeatherResult r = ComputeRouteWeather(in);
  EXPECT_FLOAT_EQ(r.Records[0].WindSpeed, 12);
  EXPECT_FLOAT_EQ(r.Records[1].WindSpeed, 13);
  EXPECT_FLOAT_EQ(r.Records[2].WindSpeed, 14);
}

TEST_F(RouteWeatherTest, PastTheLastSlotLaterWaypointsGetNoWeatherButTheirLegsCount) {
  in.SlotCount = 2;
  in.Lat.push_back(54.9);
  in.Lon.push_back(3.0);
  const RouteWeatherResult r = ComputeRouteWeather(in);
  EXPECT_FALSE(r.Records[1].Text.isEmpty());
  EXPECT_FALSE(r.Records[1].BeyondForecast);
  const double legNm = 0.3 * kKmPerDegree * kKmToNm;
  for (int k = 2; k <= 3; ++k) {
    const TStrecke& b = r.Records[size_t(k)];
    EXPECT_TRUE(b.Text.isEmpty()) << k;
    EXPECT_TRUE(b.BeyondForecast) << k;
    EXPECT_FLOAT_EQ(b.WindSpeed, -1);
    EXPECT_FLOAT_EQ(b.AirTemp, -1);
    EXPECT_EQ(b.SwellPeriod, -1);
    // The leg is there all the same, sailed at the boat's speed, with its arrival.
    EXPECT_NEAR(b.Distance, legNm, 1e-4);
    EXPECT_FLOAT_EQ(b.Speed, 6);
    EXPECT_TRUE(b.ArrivalText.startsWith(FormatDateTime("d/mmm hh:mm", first + k * legNm / 6 / 24) + "  "))
        << b.ArrivalText.toStdString();
  }
  const RouteTotals totals = TotalsOfRoute(r.Records, 4);
  EXPECT_NEAR(totals.Nm, 3 * legNm, 1e-3);
  EXPECT_NEAR(totals.Hours, 3 * legNm / 6, 1e-3);
  // The waypoint box says when it arrives and that the forecast ends before.
  const Language kept = ActiveLanguage();
  SetActiveLanguage(Language::German);
  const QString box = WaypointBoxText(r.Records[2], 0);
  SetActiveLanguage(kept);
  EXPECT_EQ(box, r.Records[2].ArrivalText + QString::fromUtf8("\nnach Vorhersageende\n"));
  EXPECT_EQ(WaypointBoxText(TStrecke(), 0), "");
}

TEST_F(RouteWeatherTest, MotorYachtMakesItsSpeedToAWaypointWithoutForecastPoint) {
  // The first leg already leads 255 km from every point: no weather there, yet a motor yacht
  // makes its 6 kt on it as anywhere, and the totals count it.
  in.Lat = {54.0, 56.9, 54.6};
  in.Lon = {3.0, 3.0, 3.0};
  in.SlotCount = 48;
  const RouteWeatherResult r = ComputeRouteWeather(in);
  EXPECT_EQ(r.WaypointStations[1], -1);
  EXPECT_TRUE(r.Records[1].Text.isEmpty());
  EXPECT_FALSE(r.Records[1].BeyondForecast);
  EXPECT_FLOAT_EQ(r.Records[1].Speed, 6);
  const double outNm = 2.9 * kKmPerDegree * kKmToNm, backNm = 2.3 * kKmPerDegree * kKmToNm;
  EXPECT_NEAR(r.Records[1].Distance, outNm, 1e-3);
  ASSERT_FALSE(r.Records[2].Text.isEmpty());
  EXPECT_TRUE(r.Records[2].Text.startsWith(FormatDateTime("d/mmm hh:mm", first + (outNm + backNm) / 6 / 24) + "  "))
      << r.Records[2].Text.toStdString();
  const RouteTotals totals = TotalsOfRoute(r.Records, 3);
  EXPECT_NEAR(totals.Nm, outNm + backNm, 1e-3);
  EXPECT_NEAR(totals.Hours, (outNm + backNm) / 6, 1e-3);
}

TEST_F(RouteWeatherTest, WaypointFarFromEveryPointGetsNoWeatherButItsLegStillTakesTime) {
  // 54.6 -> 56.9: 255 km from the nearest point; then back to the last point.
  in.Lat = {54.0, 54.3, 56.9, 54.6};
  in.Lon = {3.0, 3.0, 3.0, 3.0};
  in.SlotCount = 48;
  const RouteWeatherResult r = ComputeRouteWeather(in);
  EXPECT_EQ(r.WaypointStations[2], -1);
  EXPECT_TRUE(r.Records[2].Text.isEmpty());
  EXPECT_FLOAT_EQ(r.Records[2].WindSpeed, -1);
  ASSERT_FALSE(r.Records[3].Text.isEmpty());
  // 18 nm, then 2.6 degrees out and 2.3 back at 6 kt: the arrival counts every mile.
  const double nm = (0.3 + 2.6 + 2.3) * kKmPerDegree * kKmToNm;
  EXPECT_TRUE(r.Records[3].Text.startsWith(FormatDateTime("d/mmm hh:mm", first + nm / 6 / 24) + "  "))
      << r.Records[3].Text;
}

TEST_F(RouteWeatherTest, NoCandidateNoWeather) {
  in.Candidates.clear();
  const RouteWeatherResult r = ComputeRouteWeather(in);
  for (const TStrecke& s : r.Records) EXPECT_TRUE(s.Text.isEmpty());
}

TEST_F(RouteWeatherTest, LegLabelsBlueWhenMotoredAndGreyMarkersWithoutWeather) {
  in.Ship = {6.0, false, 7.0, true};  // a motor yacht of 6 kt below "Motor" 7: motored at 4.5 kt
  in.SlotCount = 3;                   // the second leg arrives past the last slot
  const RouteWeatherResult r = ComputeRouteWeather(in);
  const QVector<QPoint> pixels = {{100, 300}, {100, 200}, {100, 100}};
  const Language kept = ActiveLanguage();
  SetActiveLanguage(Language::English);
  RecordingPaintDevice dev;
  RouteLegTexts texts;
  {
    QPainter p(&dev);
    texts = DrawRouteLegs(p, pixels, r.Records, 3, true, "KielOslo");
  }
  const QList<RecordedOp> labels = dev.Ops(RecordedOp::Text);
  ASSERT_EQ(labels.size(), 2) << dev.Dump().toStdString();
  EXPECT_EQ(labels[0].text.trimmed(), "18 / 4");  // 4.5 rounds to the even 4
  EXPECT_EQ(labels[0].PenColor(), QColor(PlotColor(pcBlue)));
  // The leg past the forecast: labelled in grey and marked, its waypoint a grey square, no barb.
  EXPECT_EQ(labels[1].text.trimmed(), "18 / 4  beyond the forecast");
  EXPECT_EQ(labels[1].PenColor(), QColor(Qt::darkGray));
  bool grey = false;
  for (const RecordedOp& op : dev.Ops(RecordedOp::Rect))
    grey |= op.rect.contains(QPointF(100, 100)) && op.BrushColor() == QColor(Qt::gray);
  EXPECT_TRUE(grey) << dev.Dump().toStdString();
  EXPECT_EQ(texts.Panel1, "KielOslo");
  // The whole route: both legs at 4.5 kt.
  EXPECT_EQ(texts.Panel2, "36 nm (8h)");
  // Without "mit Motor" the same leg is labelled red.
  RecordingPaintDevice red;
  {
    QPainter p(&red);
    DrawRouteLegs(p, pixels, r.Records, 3, false, "KielOslo");
  }
  EXPECT_EQ(red.Ops(RecordedOp::Text).value(0).PenColor(), QColor(PlotColor(pcRed)));
  SetActiveLanguage(kept);
}

// ---------------------------------------------------------------- mouse rules

TEST(RouteMouseTest, SixteenPixelRuleAndPick) {
  struct Case {
    QPoint release;
    bool adds;
  } cases[] = {{{10, 0}, false}, {{16, 16}, false}, {{17, 0}, true}, {{0, -17}, true}, {{-10, 10}, false}};
  for (const Case& c : cases) EXPECT_EQ(AddsWaypoint(QPoint(100, 100), QPoint(100, 100) + c.release), c.adds) << c.release.x() << "," << c.release.y();
  const QVector<QPoint> wp = {{10, 10}, {50, 50}};
  EXPECT_EQ(WaypointNear(wp, {54, 46}), 1);
  EXPECT_EQ(WaypointNear(wp, {55, 50}), -1);
}

// ---------------------------------------------------------------- export

TEST(RouteCsvTest, BytesAsWrittenByHand) {
  RouteWeather records{};
  TStrecke& a = records[0];
  a.Text = "16/12 00:00    54.50N    3.20E";
  a.WindDir = 240;
  a.WindSpeed = 14.6f;
  a.AirTemp = 8.4f;
  a.WaterTemp = 9;
  a.WaveHeight = 12;
  a.WaveDir = 240;
  a.SwellHeight = 20;
  a.SwellDir = 300;
  a.CurrentSpeed = 8;
  a.CurrentDir = 45;
  TStrecke& b = records[1];
  b.Text = "1\"2 \"quoted\" stuff";
  b.Speed = 5.5f;
  b.Distance = 18.5f;
  b.Course = 92.4f;
  b.WindDir = 250;
  b.WindSpeed = 20.5f;
  b.AirTemp = -0.4f;
  b.WaveHeight = 0;
  b.CurrentSpeed = 0;
  const QByteArray expected =
      "\"lat\",\"lon\",\"ETA waypoint\",\"speed[kt]\",\"distance[nm]\",\"course\",\"wind dir\",\"wind spd[kt]\","
      "\"waves dir\",\"waves hght[m]\",\"swell dir\",\"swell hght[m]\",\"current dir\",\"current[kt]\","
      "\"air temp.[\xB0" "C]\",\"water temp.[\xB0" "C]\"\r\n"
      "\"54.5\",\"3.2\",\"16/12 00:00 \",\"0\",\"\",\"\",\"240\",\"15\",\"240\",\"1.0\",\"300\",\"2.0\",\"45\","
      "\"0.8\",\"8\",\"9\",\r\n"
      "\"55.13\",\"-.25\",\"1\"\"2 \"\"quoted\"\"\",\"6\",\"18\",\"92\",\"250\",\"20\",\"\",\"0.0\",\"\",\"\",\"\","
      "\"0.0\",\"0\",\"\",\r\n"
      "\"56\",\"0\",\"\",\"0\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"-1\",\"\",\r\n";
  // Compared as Latin-1 text, so that a difference shows as text.
  EXPECT_EQ(QString::fromLatin1(RouteCsv({54.5, 55.125, 56}, {3.2, -0.25, 0}, records)), QString::fromLatin1(expected));
}

TEST(RouteCsvTest, NumbersAsTheHashFormatWritesThem) {
  const std::pair<double, const char*> cases[] = {{54.5, "54.5"}, {0.3, ".3"},    {0, ""},       {-5.5, "-5.5"},
                                                  {3.999, "4"},  {-0.004, ""}, {123.456, "123.46"},
                                                  {55.005, "55.01"}, {-3.455, "-3.46"}};
  for (const auto& [x, text] : cases) EXPECT_EQ(HashFloatText(x), QString(text)) << x;
  EXPECT_DOUBLE_EQ(StoredCoordinate(54.567), 54.57);
}

TEST(RouteCsvTest, FileNameStaysInTheDataDirectory) {
  const std::pair<const char*, const char*> cases[] = {
      {"KielOslo", "KielOslo"}, {"../../etc/x", ".._.._etc_x"}, {"a\\b", "a_b"}, {"..", "_"},
      {"tab\there", "tab_here"}, {"", "_"}, {"Kiel Ösl", "Kiel Ösl"}};
  for (const auto& [name, safe] : cases) EXPECT_EQ(SafeFileName(QString::fromUtf8(name)), QString::fromUtf8(safe)) << name;
  TempDir dir;
  RouteWeather records{};
  const auto path = ExportRouteCsv(dir.file(""), "../escape", {54.0}, {3.0}, records);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, dir.file("").append(".._escape.csv"));
  EXPECT_TRUE(QFile::exists(*path));
  // A directory in the way of the file: the export fails and says so.
  QDir().mkpath(dir.file("Blocked.csv"));
  EXPECT_FALSE(ExportRouteCsv(dir.file(""), "Blocked", {54.0}, {3.0}, records));
}

// ---------------------------------------------------------------- stations along a leg, names

class RouteStationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RunStartSteps(fx.exe(), {}));
    App().RegionLetter = "n";
    App().ForecastMode = true;
    ResetMapView();
    Map().Width = 800;
    Map().Height = 600;
    ResetPlotState();
    ResetRoute();
    ASSERT_EQ(LoadViewData(), ViewLoad::Loaded);
    ZoomOut();
  }
  MapFixture fx;
};

TEST_F(RouteStationsTest, NearestToTheLegFirstAtMostFour) {
  // The fixture's points: row i (52.3 + 1.4 i N), column j (0.4 + 2 j E), index 5 i + j.
  const TobsList& list = Data().ForecastList;
  auto px = [&](int index) { return QPoint(LonToX(list[index].Lon), LatToY(list[index].Lat)); };
  const std::vector<int> along = StationsAlongLeg(px(6), px(8), list, TEdition::Osmara, 1);
  // The three points on the leg (gap 0), then the next point beyond its end, which lies nearer
  // to the end (2 degrees of longitude) than the rows above and below lie to the leg (1.4
  // degrees of latitude, longer on a Mercator map at 54 N).
  EXPECT_EQ(along, (std::vector<int>{6, 7, 8, 9}));
  // Collecting adds them once, also when the leg is collected again.
  EXPECT_EQ(CollectStationsAlongLeg(px(6), px(8)), 4);
  EXPECT_EQ(CollectStationsAlongLeg(px(6), px(8)), 0);
  EXPECT_EQ(Plots().Selection.size(), 4u);
}

TEST_F(RouteStationsTest, NamesFromTheEndsAndOutsideTheDataArea) {
  const TobsList& list = Data().ForecastList;
  auto px = [&](int index) { return QPoint(LonToX(list[index].Lon), LatToY(list[index].Lat)); };
  RouteNames n = NamesForRoute(px(6) + QPoint(3, 2), px(18), list, TEdition::Osmara, 1);
  EXPECT_EQ(n.From, "Stat6");
  EXPECT_EQ(n.To, "Stat18");
  EXPECT_EQ(n.Name, "StatStat");
  n = NamesForRoute(px(6) + QPoint(30, 0), px(18), list, TEdition::Solwin, 1);
  EXPECT_EQ(n.From, "Start");  // nothing within ZoomFactor + 8 pixels
  EXPECT_EQ(n.Name, "artat18");
  // No station selected: the warning, and the route stays unnamed.
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  Config().Strecke.clear();
  EXPECT_FALSE(NameRoute());
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, GetUserString("TFKarte", "Str38"));
  EXPECT_TRUE(Config().Strecke.isEmpty());
}

TEST_F(RouteStationsTest, DepartureStepsStayInTheForecast) {
  const DataState& data = Data();
  const TDateTime first = data.ForecastList[0].Time[1];
  EXPECT_DOUBLE_EQ(StepDeparture(first, 1, data.ForecastList, data.SlotCount), first + 1 / 24.0);
  EXPECT_DOUBLE_EQ(StepDeparture(first, -1, data.ForecastList, data.SlotCount), first);
  const TDateTime lastButOne = data.ForecastList[0].Time[data.SlotCount - 1];
  EXPECT_DOUBLE_EQ(StepDeparture(lastButOne - 1 / 24.0, 1, data.ForecastList, data.SlotCount), lastButOne);
  EXPECT_DOUBLE_EQ(StepDeparture(lastButOne, 1, data.ForecastList, data.SlotCount), first);
}

}  // namespace
