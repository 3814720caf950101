// The demo weather: winds from the pressure field, fronts in the fields, sea state, tendencies.
#include <gtest/gtest.h>

#include <cmath>

#include "demo/demo_landmask.h"
#include "demo/demo_weather.h"

using namespace demo;

namespace {

// A function, not a global: the date module's own constants must be set up first.
TDateTime RunTime() { return EncodeDateTime(2024, 2, 14, 0); }

TEST(DemoLandMask, KnowsSeaLandAndLakes) {
  const struct {
    const char* what;
    double lat, lon;
    SurfaceClass expected;
  } cases[] = {
      {"German Bight", 54.2, 7.5, SurfaceClass::Sea},    {"Gotland Deep", 57.3, 19.8, SurfaceClass::Sea},
      {"Gulf of Lion", 42.5, 4.5, SurfaceClass::Sea},    {"Berlin", 52.5, 13.4, SurfaceClass::Land},
      {"Madrid", 40.4, -3.7, SurfaceClass::Land},        {"Lake Vaenern", 59.0, 13.3, SurfaceClass::Lake},
      {"outside the raster", 80.0, 0.0, SurfaceClass::Land},
  };
  for (const auto& c : cases) EXPECT_EQ(EuropeLandMask().At(c.lat, c.lon), c.expected) << c.what;
  EXPECT_LT(DistanceToLandKm(54.2, 7.5, 200), 80);    // the Bight is near the coast
  EXPECT_GT(DistanceToLandKm(55.5, 3.0, 200), 120);   // the middle of the North Sea is not
  EXPECT_GT(OpenWaterKm(55.0, 3.0, 320, 700), 400);   // open to the north-west
  EXPECT_LT(OpenWaterKm(54.4, 10.3, 180, 700), 40);   // Kiel Bay with a southerly: short fetch
  EXPECT_FALSE(WaterPath(54.5, 5.0, 55.5, 15.0));     // Jutland lies between
  EXPECT_TRUE(WaterPath(54.5, 3.0, 57.0, 6.0));
}

TEST(DemoWeather, ValuesStayWithinPhysicalBounds) {
  const DemoWeather w(RunTime());
  for (double lat = 30; lat <= 66; lat += 3)
    for (double lon = -14; lon <= 32; lon += 4)
      for (double h = -24; h <= 160; h += 23) {
        const WeatherNow n = w.Now(lat, lon, h);
        SCOPED_TRACE(testing::Message() << lat << " " << lon << " " << h);
        EXPECT_GT(n.pressure, 955);
        EXPECT_LT(n.pressure, 1045);
        EXPECT_GE(n.wind.speedKt, 0);
        EXPECT_LT(n.wind.speedKt, 70);
        EXPECT_GE(n.wind.gustKt, n.wind.speedKt);
        EXPECT_GT(n.wind.dir, 0);
        EXPECT_LE(n.wind.dir, 360);
        EXPECT_GT(n.airTemp, -25);
        EXPECT_LT(n.airTemp, 35);
        EXPECT_LE(n.dewPoint, n.airTemp);
        EXPECT_GE(n.waterTemp, -1.5);
        EXPECT_LT(n.waterTemp, 30);
        EXPECT_GE(n.cloudTotal, 0);
        EXPECT_LE(n.cloudTotal, 9);
        EXPECT_GE(n.presentWeather, 0);
        EXPECT_LE(n.presentWeather, 99);
        EXPECT_GE(n.visibilityKm, 0);
        EXPECT_LE(n.visibilityKm, 50);
        EXPECT_GE(n.precipRate, 0);
        EXPECT_LT(n.precipRate, 20);
      }
}

TEST(DemoWeather, WindsCircleTheLowAndFollowTheIsobars) {
  const DemoWeather w(RunTime());
  const double h = 12;
  PressureCentre low;
  for (const PressureCentre& c : w.Centres(h))
    if (c.low && c.pressure < 990) low = c;
  ASSERT_LT(low.pressure, 990) << "the storm is there";
  // Round a northern-hemisphere low the wind blows anticlockwise, turned a little in towards
  // the centre, with the low on its left.
  for (double bearing = 0; bearing < 360; bearing += 45) {
    const GeoPoint p = Travel(low.position, bearing, 450);
    const Wind wind = w.WindAt(p.lat, p.lon, h);
    const double towards = NormBearing(wind.dir + 180);
    const double tangent = NormBearing(bearing - 90);  // anticlockwise round the centre
    const double off = BearingDiff(towards, tangent);
    EXPECT_LT(off, 0) << "turned in towards the low at bearing " << bearing;
    EXPECT_GT(off, -60) << "but mostly along the isobars at bearing " << bearing;
    // The pressure rises outwards.
    EXPECT_GT(w.Pressure(p.lat, p.lon, h), low.pressure + 4);
  }
  // Tighter isobars near the storm than far from it: stronger wind.
  const GeoPoint nearLow = Travel(low.position, 200, 400), far = Travel(low.position, 200, 1700);
  EXPECT_GT(w.WindAt(nearLow.lat, nearLow.lon, h).speedKt, 2 * w.WindAt(far.lat, far.lon, h).speedKt);
}

TEST(DemoWeather, TheColdFrontShowsInEveryField) {
  const DemoWeather w(RunTime());
  const double h = 18;
  const FrontLine* cold = nullptr;
  const auto fronts = w.Fronts(h);
  for (const FrontLine& f : fronts)
    if (f.kind == FrontKind::Cold) cold = &f;
  ASSERT_NE(cold, nullptr);
  ASSERT_GT(cold->points.size(), 6u);
  // Cross the front at a third of its length, from the warm side (left of its direction, ahead)
  // to the cold side.
  const size_t i = cold->points.size() / 3;
  const GeoPoint at = cold->points[i];
  const double along = BearingTo(cold->points[i - 1], cold->points[i + 1]);
  const GeoPoint warm = Travel(at, along - 90, 250), coldSide = Travel(at, along + 90, 250);
  const WeatherNow a = w.Now(warm.lat, warm.lon, h), b = w.Now(coldSide.lat, coldSide.lon, h);
  EXPECT_GT(a.airTemp - b.airTemp, 2.0) << "colder behind the front";
  EXPECT_GT(a.dewPoint - b.dewPoint, 3.0) << "drier behind the front";
  EXPECT_GT(BearingDiff(b.wind.dir, a.wind.dir), 25) << "the wind veers as the front passes";
  EXPECT_GT(w.AirMassAt(warm.lat, warm.lon, h).warmSector, 0.8);
  EXPECT_GT(w.AirMassAt(coldSide.lat, coldSide.lon, h).coldAir, 0.8);
  // Rain on the front, a trough in the pressure along it.
  double bestRain = 0, bestAt = 1e9, minP = 1e9, minAt = 1e9;
  for (double d = -250; d <= 250; d += 10) {
    const GeoPoint p = Travel(at, along + 90, d);
    const WeatherNow n = w.Now(p.lat, p.lon, h);
    if (n.precipRate > bestRain) {
      bestRain = n.precipRate;
      bestAt = d;
    }
    // Pressure relative to a straight line between the two ends: the trough.
    const double lin = w.Pressure(warm.lat, warm.lon, h) +
                       (w.Pressure(coldSide.lat, coldSide.lon, h) - w.Pressure(warm.lat, warm.lon, h)) * (d + 250) / 500;
    if (w.Pressure(p.lat, p.lon, h) - lin < minP) {
      minP = w.Pressure(p.lat, p.lon, h) - lin;
      minAt = d;
    }
  }
  EXPECT_GT(bestRain, 2.0);
  EXPECT_LT(std::fabs(bestAt), 100);
  EXPECT_LT(minP, -1.0);
  EXPECT_LT(std::fabs(minAt), 60);
  EXPECT_GT(a.cloudTotal, 5);
}

TEST(DemoWeather, WindSeaGrowsWithWindAndTimeAndSwellRunsAhead) {
  const DemoWeather w(RunTime());
  std::vector<double> hours;
  for (int h = 0; h < 48; ++h) hours.push_back(h);
  // Middle of the North Sea: the storm arrives on the first day.
  const auto s = w.Series(56.0, 3.0, SiteKind::Sea, hours, 1);
  int maxWind = 0, maxSea = 0;
  double strongest = 0;
  size_t windPeak = 0, seaPeak = 0;
  for (size_t k = 0; k < s.size(); ++k) {
    if (s[k].windSpeed > maxWind) {
      maxWind = int(s[k].windSpeed);
      windPeak = k;
    }
    if (s[k].windSeaHeight > maxSea) {
      maxSea = s[k].windSeaHeight;
      seaPeak = k;
    }
    // Never higher than the fully developed sea of the strongest wind so far.
    strongest = std::max(strongest, s[k].windSpeed);
    const double ms = strongest * 0.5144;
    EXPECT_LE(s[k].windSeaHeight / 10.0, 0.21 * ms * ms / 9.81 + 0.3) << k;
    EXPECT_EQ(s[k].totalWaveHeight, int(std::lround(std::hypot(s[k].windSeaHeight, s[k].swellHeight))));
    EXPECT_GE(s[k].windSeaPeriod, 1);
    EXPECT_LE(s[k].swellPeriod, 16);
  }
  EXPECT_GE(maxWind, 34) << "a gale reaches the North Sea";
  EXPECT_GE(maxSea, 40) << "and raises a sea of several metres";
  EXPECT_GE(seaPeak, windPeak) << "the sea peaks after the wind";
  EXPECT_LT(s.front().windSeaHeight, maxSea / 2);
  // The sheltered Kiel Bay gets far less sea from the same storm.
  int kielMax = 0;
  for (const SlotValues& v : w.Series(54.55, 10.35, SiteKind::Sea, hours, 1)) kielMax = std::max(kielMax, v.windSeaHeight);
  EXPECT_LT(kielMax, maxSea / 2);
  // Swell raised by the storm's north-westerlies reaches the southern North Sea far from the
  // storm, with long periods, while the wind there is below a gale.
  bool swell = false;
  const auto south = w.Series(53.0, 4.0, SiteKind::Sea, hours, 1);
  for (size_t k = 0; k < south.size(); ++k) {
    PressureCentre low;
    for (const PressureCentre& c : w.Centres(hours[k]))
      if (c.low && c.pressure < 995) low = c;
    swell |= south[k].swellHeight >= 20 && south[k].swellPeriod >= 10 && south[k].swellDir >= 280 &&
             south[k].swellDir <= 360 && south[k].windSpeed < 28 && DistanceKm(low.position, {53.0, 4.0}) > 600;
  }
  EXPECT_TRUE(swell);
  // Land stations carry no sea state, sea stations carry water temperature and current.
  const auto land = w.Series(54.18, 7.89, SiteKind::Coast, {0}, 1);
  EXPECT_EQ(land[0].windSeaHeight, -99);
  EXPECT_EQ(land[0].currentSpeed, -99);
  EXPECT_EQ(land[0].waterTemp, -99);
  EXPECT_GT(s[0].waterTemp, -2);
  EXPECT_GE(s[0].currentSpeed, 0);
}

TEST(DemoWeather, TidalStreamTurnsWithTheTide) {
  const DemoWeather w(RunTime());
  // Dover Strait: flood and ebb half a tide apart run in opposite directions.
  double maxSpeed = 0;
  double dirs[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    double best = 0;
    for (double h = k * 6.21; h < k * 6.21 + 6.21; h += 0.5) {
      double speed, towards;
      w.Current(51.0, 1.5, h, &speed, &towards);
      if (speed > best) {
        best = speed;
        dirs[k] = towards;
      }
    }
    maxSpeed = std::max(maxSpeed, best);
  }
  EXPECT_GT(maxSpeed, 1.5);
  EXPECT_LT(maxSpeed, 5.0);
  EXPECT_GT(std::fabs(BearingDiff(dirs[0], dirs[1])), 120);
}

TEST(DemoWeather, PressureTendencyCodes) {
  const struct {
    double p3, p15, p0;
    int code, amount;
  } cases[] = {
      {1000.0, 1001.0, 1002.0, 2, 20}, {1000.0, 1001.5, 1001.8, 1, 18}, {1000.0, 1000.2, 1002.0, 3, 20},
      {1000.0, 1001.0, 1000.4, 0, 4},  {1000.0, 1000.05, 1000.1, 4, 1}, {1002.0, 1001.0, 1000.0, 7, 20},
      {1002.0, 1000.5, 1000.2, 6, 18}, {1002.0, 1001.8, 1000.0, 8, 20}, {1002.0, 1000.0, 1001.0, 5, 10},
  };
  for (const auto& c : cases) {
    int code, amount;
    PressureTendency(c.p3, c.p15, c.p0, &code, &amount);
    EXPECT_EQ(code, c.code) << c.p3 << " " << c.p15 << " " << c.p0;
    EXPECT_EQ(amount, c.amount) << c.p3 << " " << c.p15 << " " << c.p0;
  }
}

}  // namespace
