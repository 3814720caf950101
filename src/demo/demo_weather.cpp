#include "demo/demo_weather.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "base/rounding.h"
#include "demo/demo_landmask.h"

namespace demo {

namespace {

constexpr double kOmega = 7.292e-5;  // earth's rotation, 1/s
constexpr double kRho = 1.25;        // air density near the sea surface, kg/m3
constexpr double kG = 9.81;
constexpr double kMsToKt = 1.0 / 0.514444;

double DayOfYear(TDateTime t) { return FromDayCount(t).date().dayOfYear(); }

// Hours since 2000-01-01, for the tide: the same moment gets the same tide in every run.
double AbsoluteHours(TDateTime t) { return (t - EncodeDateTime(2000, 1, 1)) * 24.0; }

// Signed distance of (px, py) from a polyline, positive on the left of its direction, with the
// first and last segments extended beyond the ends; `along` is the arc length of the nearest
// point (negative before the start, beyond the length after the end).
struct LineDistance {
  double signedKm = 1e9, absKm = 1e9, along = 0, length = 0;
};

LineDistance DistanceToLine(const std::vector<double>& xs, const std::vector<double>& ys, double px,
                            double py, bool extendEnds = true) {
  LineDistance out;
  const size_t n = xs.size();
  if (n < 2) return out;
  double acc = 0, bestAcc = 0, bestT = 0, bestLen = 0, bestCross = 0;
  double best = std::numeric_limits<double>::max();
  for (size_t i = 0; i + 1 < n; ++i) {
    const double ax = xs[i], ay = ys[i];
    const double dx = xs[i + 1] - ax, dy = ys[i + 1] - ay;
    const double len2 = dx * dx + dy * dy;
    if (len2 <= 0) continue;
    const double len = std::sqrt(len2);
    double t = ((px - ax) * dx + (py - ay) * dy) / len2;
    const bool first = i == 0, last = i + 2 == n;
    // Clamp inside the line; the open ends are extended.
    if (!extendEnds || (!(first && t < 0) && !(last && t > 1))) t = Clamp(t, 0.0, 1.0);
    const double qx = ax + t * dx - px, qy = ay + t * dy - py;
    const double d2 = qx * qx + qy * qy;
    if (d2 < best) {
      best = d2;
      bestAcc = acc;
      bestT = t;
      bestLen = len;
      bestCross = dx * (py - ay) - dy * (px - ax);
    }
    acc += len;
  }
  const double d = std::sqrt(best);
  out.absKm = d;
  out.signedKm = bestCross >= 0 ? d : -d;
  out.along = bestAcc + bestT * bestLen;
  out.length = acc;
  return out;
}

double Sq(double x) { return x * x; }

// Arc-length fade: full strength along the line, fading off both ends.
double AlongFade(const LineDistance& d) {
  return Smoothstep(-120, 40, d.along) * (1.0 - Smoothstep(0.75 * d.length, 1.05 * d.length, d.along));
}

// Hash-based value noise on a unit lattice, and its fractal sum.
double Hash(int x, int y, int seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}
double ValueNoise(double x, double y, int seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int x0 = int(fx), y0 = int(fy);
  const double tx = x - fx, ty = y - fy;
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double a = Hash(x0, y0, seed), b = Hash(x0 + 1, y0, seed), c = Hash(x0, y0 + 1, seed),
               d = Hash(x0 + 1, y0 + 1, seed);
  return (1 - sy) * ((1 - sx) * a + sx * b) + sy * ((1 - sx) * c + sx * d);
}

// Where showers and fog patches are: an irregular field in 0..1 with cells of about a hundred
// kilometres, carried along by the westerlies.
double CellNoise(double lat, double lon, double hours, double seed) {
  const double n = DriftingNoise(lat, lon, hours, 70.0, int(seed * 10));
  return Clamp(0.5 + (n - 0.5) * 2.4, 0.0, 1.0);
}

struct TideSpot {
  double lat, lon, radiusKm, ampKt, flood;
};
// Tidal streams of the shelf seas (spring-neap averaged), flood direction given.
const TideSpot kTide[] = {
    {51.0, 1.5, 60, 2.4, 45},     {50.4, -0.8, 110, 1.7, 80},   {49.9, -3.8, 120, 1.4, 75},
    {49.5, -2.3, 50, 3.2, 40},    {48.1, -4.8, 40, 2.8, 10},    {51.4, -3.6, 60, 2.2, 85},
    {52.6, 2.8, 130, 1.2, 20},    {53.5, 4.8, 90, 0.9, 60},     {53.8, 7.3, 60, 1.1, 95},
    {53.9, 8.6, 35, 2.2, 120},    {54.6, 8.3, 50, 1.2, 15},     {55.3, 7.6, 90, 0.7, 10},
    {56.5, 1.5, 200, 0.6, 180},   {58.7, -3.1, 40, 4.5, 100},   {55.2, -5.8, 50, 2.6, 340},
    {53.6, -5.0, 100, 1.3, 10},   {60.0, -1.5, 70, 1.6, 150},   {57.8, -2.0, 120, 0.7, 170},
};

struct SteadySpot {
  double lat, lon, radiusKm, speedKt, towards;
  bool baltic;  // the Baltic outflow, which westerly gales turn into an inflow
};
const SteadySpot kSteady[] = {
    {36.0, -5.5, 60, 1.8, 80, false},   {58.4, 5.4, 90, 0.6, 330, false},
    {61.0, 4.6, 80, 0.7, 10, false},    {63.0, 7.3, 90, 0.7, 45, false},
    {55.7, 12.7, 25, 0.9, 0, true},     {55.3, 10.9, 30, 0.9, 0, true},
    {57.0, 11.5, 80, 0.5, 20, true},    {57.9, 10.2, 60, 0.6, 300, true},
    {38.2, 15.6, 20, 1.8, 180, false},
};

}  // namespace

double DriftingNoise(double lat, double lon, double hours, double scaleKm, int seed) {
  const double x = (lon * 71.5 - 32.0 * hours) / scaleKm;
  const double y = (lat * 111.2 - 6.0 * hours) / scaleKm;
  double sum = 0, amp = 0.5, f = 1;
  for (int o = 0; o < 4; ++o) {
    sum += amp * ValueNoise(x * f + 17.3 * o, y * f - 9.1 * o, seed * 7 + o);
    amp *= 0.5;
    f *= 2.03;
  }
  return sum / 0.9375;
}

DemoWeather::DemoWeather(TDateTime baseTime) : base_(baseTime) {
  const double doy = DayOfYear(baseTime);
  winter_ = 0.5 * (1.0 + std::cos(2 * kPi * (doy - 20.0) / 365.25));

  auto sys = [&](bool low, bool fronts, std::vector<Keyframe> track) {
    System s;
    s.low = low;
    s.fronts = fronts;
    s.track = std::move(track);
    systems_.push_back(std::move(s));
  };
  // The storm: from the Atlantic past Scotland, over the North Sea and the Skagerrak to the
  // Baltic and Finland, deepest as it reaches Denmark.
  sys(true, true,
      {{-96, 53.0, -38.0, 6, 650},  {-72, 54.5, -33.0, 12, 620}, {-48, 55.5, -26.0, 20, 600},
       {-24, 57.0, -16.5, 26, 560}, {0, 58.0, -7.0, 31, 520},    {12, 58.2, 0.5, 33, 500},
       {24, 57.8, 7.5, 34, 500},    {36, 58.4, 14.0, 32, 520},   {48, 59.8, 20.0, 28, 560},
       {72, 62.5, 28.0, 21, 650},   {96, 64.5, 35.0, 15, 700},   {144, 67.0, 45.0, 8, 800},
       {220, 68.0, 55.0, 3, 800}});
  // The next Atlantic low, late in the outlook.
  sys(true, true,
      {{40, 48.0, -45.0, 2, 600},   {72, 50.5, -36.0, 10, 600},  {96, 52.5, -28.0, 17, 580},
       {120, 54.5, -20.0, 23, 560}, {144, 56.5, -11.0, 27, 540}, {168, 58.0, -3.0, 28, 540},
       {200, 59.5, 6.0, 26, 560}});
  // Azores high, building north-east behind the storm.
  sys(false, false,
      {{-96, 37.0, -30.0, 15, 1400}, {-48, 38.0, -27.0, 16, 1400}, {0, 39.0, -23.0, 17, 1400},
       {48, 41.0, -19.0, 18, 1350},  {96, 45.0, -12.0, 17, 1300},  {144, 46.0, -8.0, 14, 1300},
       {220, 44.0, -15.0, 14, 1400}});
  // Russian high.
  sys(false, false,
      {{-96, 60.0, 44.0, 12, 1500}, {48, 58.5, 50.0, 11, 1500}, {220, 57.0, 60.0, 10, 1500}});
  // Weak Balkan high: northerlies over the Aegean.
  sys(false, false, {{-96, 44.5, 22.0, 6, 650}, {48, 45.0, 23.0, 6, 650}, {120, 45.0, 24.0, 3, 650},
                     {220, 45.0, 24.0, 2, 650}});
  // Genoa low, forming in the lee of the Alps as the cold air arrives, drifting to the Ionian Sea:
  // mistral in the Gulf of Lion, bora in the Adriatic.
  sys(true, false,
      {{-12, 44.0, 8.8, 0.5, 320}, {6, 43.8, 9.3, 4, 330},  {24, 43.4, 10.2, 7.5, 350},
       {48, 42.0, 13.8, 8, 380},   {72, 40.0, 18.0, 6, 400}, {96, 38.8, 21.5, 3, 420},
       {120, 38.0, 24.0, 0.5, 420}});
  // Heat low over Anatolia and the Levant.
  sys(true, false, {{-96, 37.5, 36.0, 6, 750}, {220, 37.5, 36.0, 6, 750}});
}

DemoWeather::SystemNow DemoWeather::At(const System& s, double h) const {
  SystemNow out{&s, {}, 0, 500, 90, 0};
  const auto& k = s.track;
  // Before the first and after the last key frame the system fades out where it is.
  auto value = [&](size_t i, int which) -> double {
    switch (which) {
      case 0: return k[i].lat;
      case 1: return k[i].lon;
      case 2: return k[i].amp;
      default: return k[i].radiusKm;
    }
  };
  auto interp = [&](double hh, int which) -> double {
    if (hh <= k.front().h) return value(0, which);
    if (hh >= k.back().h) return value(k.size() - 1, which);
    size_t i = 0;
    while (i + 2 < k.size() && hh > k[i + 1].h) ++i;
    const double h0 = k[i].h, h1 = k[i + 1].h, t = (hh - h0) / (h1 - h0);
    auto slope = [&](size_t j) -> double {
      const size_t a = j == 0 ? 0 : j - 1, b = std::min(k.size() - 1, j + 1);
      return (value(b, which) - value(a, which)) / (k[b].h - k[a].h);
    };
    const double p0 = value(i, which), p1 = value(i + 1, which);
    const double m0 = slope(i) * (h1 - h0), m1 = slope(i + 1) * (h1 - h0);
    const double t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * p1 + (t3 - t2) * m1;
  };
  out.centre = {interp(h, 0), interp(h, 1)};
  out.amp = std::max(0.0, interp(h, 2));
  out.radiusKm = interp(h, 3);
  if (h < k.front().h) out.amp *= std::exp(-(k.front().h - h) / 12.0);
  if (h > k.back().h) out.amp *= std::exp(-(h - k.back().h) / 12.0);
  const GeoPoint a{interp(h - 1, 0), interp(h - 1, 1)}, b{interp(h + 1, 0), interp(h + 1, 1)};
  out.motionBearing = DistanceKm(a, b) > 0.1 ? BearingTo(a, b) : 90.0;
  // The storm is a young wave two days before the run and occludes over the following days.
  const double formH = k.front().h + 48, occludedH = k.front().h + 156;
  out.maturity = Smoothstep(formH, occludedH, h);
  return out;
}

DemoWeather::FrontGeometry DemoWeather::Geometry(const SystemNow& s) const {
  FrontGeometry g;
  g.strength = Clamp(s.amp / 34.0, 0.0, 1.15);
  const double th = Rad(s.motionBearing);
  const double fx = std::sin(th), fy = std::cos(th);  // forward, east/north components
  const double lx = -fy, ly = fx;                     // left of forward
  auto dir = [&](double angleDeg, double* x, double* y) {
    const double a = Rad(angleDeg);
    *x = std::cos(a) * fx + std::sin(a) * lx;
    *y = std::cos(a) * fy + std::sin(a) * ly;
  };
  const double occLen = 30 + 300 * s.maturity;
  const double tripleAngle = -62;
  for (int i = 0; i <= 10; ++i) {
    const double f = i / 10.0;
    double x, y;
    dir(tripleAngle + 55 * (1 - f), &x, &y);
    g.occX.push_back(f * occLen * x);
    g.occY.push_back(f * occLen * y);
  }
  const double tx = g.occX.back(), ty = g.occY.back();
  auto grow = [&](double startAngle, double turn, double length, std::vector<double>* xs,
                  std::vector<double>* ys) {
    double x = tx, y = ty;
    xs->push_back(x);
    ys->push_back(y);
    const double step = 30;
    for (double sAlong = 0; sAlong < length; sAlong += step) {
      double dx, dy;
      dir(startAngle + turn * (sAlong / length), &dx, &dy);
      x += step * dx;
      y += step * dy;
      xs->push_back(x);
      ys->push_back(y);
    }
  };
  grow(-22, -38, 450 + 500 * g.strength, &g.warmX, &g.warmY);
  grow(-122, -32, 850 + 750 * g.strength, &g.coldX, &g.coldY);
  return g;
}

const DemoWeather::Moment& DemoWeather::MomentAt(double h) const {
  const long long key = std::llround(h * 1000);
  auto it = moments_.find(key);
  if (it != moments_.end()) return it->second;
  if (moments_.size() > 20000) moments_.clear();
  Moment m;
  for (const System& s : systems_) {
    m.states.push_back(At(s, h));
    m.geometries.push_back(s.fronts && m.states.back().amp >= 3 ? Geometry(m.states.back()) : FrontGeometry{});
  }
  return moments_.emplace(key, std::move(m)).first->second;
}

void DemoWeather::FrontTerms(double lat, double lon, double h, AirMass* mass, double* trough) const {
  if (trough) *trough = 0;
  AirMass m;
  const Moment& moment = MomentAt(h);
  for (size_t si = 0; si < systems_.size(); ++si) {
    const System& s = systems_[si];
    if (!s.fronts) continue;
    const SystemNow& now = moment.states[si];
    if (now.amp < 3) continue;
    double px, py;
    LocalKm(now.centre, {lat, lon}, &px, &py);
    const double r = std::hypot(px, py);
    if (r > 3200) continue;
    const FrontGeometry& g = moment.geometries[si];
    const double str = std::min(1.0, g.strength);
    const LineDistance cold = DistanceToLine(g.coldX, g.coldY, px, py);
    LineDistance warm = DistanceToLine(g.warmX, g.warmY, px, py);
    warm.signedKm = -warm.signedKm;  // the warm sector lies to the right of the warm front
    const LineDistance occ = DistanceToLine(g.occX, g.occY, px, py, false);
    const double outer = r <= 1300 ? 1.0 : std::exp(-Sq((r - 1300) / 550.0));
    const double fadeC = AlongFade(cold), fadeW = AlongFade(warm);
    if (trough) {
      // Pressure troughs along the fronts, sharp at the front line: they give the isobars their
      // kinks and the wind its veer as a front passes.
      const double t = 3.6 * g.strength;
      *trough += t *
                 ((fadeC > 0 ? std::exp(-cold.absKm / 110) * fadeC : 0.0) +
                  (fadeW > 0 ? 0.7 * std::exp(-warm.absKm / 120) * fadeW : 0.0) + 0.6 * std::exp(-occ.absKm / 120)) *
                 outer;
    }
    if (!mass) continue;  // the pressure alone needs no more

    const double warmSector = Sigmoid(cold.signedKm / 25) * Sigmoid(warm.signedKm / 25) * outer * str;
    const double coldAir = Sigmoid(-cold.signedKm / 45) * outer * str;
    const double coldBand = std::exp(-Sq((cold.signedKm + 25) / 55)) * fadeC * str;
    const double warmRain = std::exp(-Sq((warm.signedKm + 170) / 140)) * fadeW * str;
    // Cloud ahead of the warm front, over the warm sector, fading off the ends of the front.
    const double alongW = 1.0 - Smoothstep(0.9 * warm.length, 1.3 * warm.length, warm.along);
    const double shield = Sigmoid((warm.signedKm + 650) / 80) * Sigmoid((cold.signedKm + 60) / 30) *
                          outer * str * std::max(alongW, warmSector);
    const double high = Sigmoid((warm.signedKm + 980) / 100) * Sigmoid((cold.signedKm + 80) / 40) * outer *
                        str * (1.0 - shield);
    const double occlusion =
        std::max(std::exp(-Sq(occ.absKm / 170)), 0.85 * std::exp(-Sq(r / 330))) * str *
        Smoothstep(0.05, 0.4, now.maturity + 0.1);
    m.warmSector = std::max(m.warmSector, warmSector);
    m.coldAir = std::max(m.coldAir, coldAir * (1 - warmSector));
    m.coldFrontBand = std::max(m.coldFrontBand, coldBand);
    m.warmFrontRain = std::max(m.warmFrontRain, warmRain);
    m.cloudShield = std::max(m.cloudShield, shield);
    m.highCloud = std::max(m.highCloud, high);
    m.occlusion = std::max(m.occlusion, occlusion);
  }
  if (mass) *mass = m;
}

double DemoWeather::PressureNoFronts(double lat, double lon, double h) const {
  double p = 1012.0 + 3.0 * (1.0 - Smoothstep(42, 66, lat));
  const Moment& moment = MomentAt(h);
  const double cosLat = std::cos(Rad(lat));
  for (size_t si = 0; si < systems_.size(); ++si) {
    const System& s = systems_[si];
    const SystemNow& now = moment.states[si];
    if (now.amp <= 0) continue;
    const double dx = (lon - now.centre.lon) * kKmPerDegree * cosLat, dy = (lat - now.centre.lat) * kKmPerDegree;
    const double q = std::sqrt(dx * dx + dy * dy) / now.radiusKm;
    if (s.low)
      p -= now.amp / (1.0 + q * q);
    else
      p += now.amp * std::exp(-0.5 * q * q);
  }
  return p;
}

double DemoWeather::Pressure(double lat, double lon, double h) const {
  double trough = 0;
  FrontTerms(lat, lon, h, nullptr, &trough);
  return PressureNoFronts(lat, lon, h) - trough;
}

AirMass DemoWeather::AirMassAt(double lat, double lon, double h) const {
  AirMass m;
  FrontTerms(lat, lon, h, &m, nullptr);
  return m;
}

Wind DemoWeather::WindAt(double lat, double lon, double h, SiteKind kind) const {
  return WindWith(lat, lon, h, kind, AirMassAt(lat, lon, h));
}

Wind DemoWeather::WindWith(double lat, double lon, double h, SiteKind kind, const AirMass& m) const {
  const double dKm = 20.0;
  const double dLat = dKm / kKmPerDegree;
  const double dLon = dKm / (kKmPerDegree * std::max(0.2, std::cos(Rad(lat))));
  const double dpdx = (Pressure(lat, lon + dLon, h) - Pressure(lat, lon - dLon, h)) * 100.0 / (2 * dKm * 1000);
  const double dpdy = (Pressure(lat + dLat, lon, h) - Pressure(lat - dLat, lon, h)) * 100.0 / (2 * dKm * 1000);
  const double f = 2 * kOmega * std::sin(Rad(std::max(20.0, lat)));
  double ug = -dpdy / (kRho * f), vg = dpdx / (kRho * f);
  const double vgs = std::hypot(ug, vg);
  // Strongly curved flow round a low is slower than geostrophic: cap it.
  if (vgs > 36) {
    ug *= 36 / vgs;
    vg *= 36 / vgs;
  }
  double factor, turn;
  if (kind == SiteKind::Sea) {
    // Unstable cold air mixes the wind down; the stable warm sector keeps it aloft.
    factor = 0.70 + 0.08 * m.coldAir - 0.10 * m.warmSector;
    turn = 15 + 8 * m.warmSector;
  } else {
    factor = 0.52 + 0.06 * m.coldAir - 0.08 * m.warmSector;
    turn = 28;
  }
  // Turned towards low pressure: counter-clockwise in the northern hemisphere.
  const double a = Rad(turn);
  double u = factor * (ug * std::cos(a) - vg * std::sin(a));
  double v = factor * (ug * std::sin(a) + vg * std::cos(a));

  // Gap and fall winds the pressure field alone does not give: mistral, tramontane, bora, etesians.
  const double speed0 = std::hypot(u, v);
  if (speed0 > 0.5) {
    const double from = NormBearing(Deg(std::atan2(-u, -v)));
    double boost = 1.0;
    auto region = [&](double la0, double la1, double lo0, double lo1) {
      return Smoothstep(la0 - 0.6, la0, lat) * (1 - Smoothstep(la1, la1 + 0.6, lat)) *
             Smoothstep(lo0 - 0.8, lo0, lon) * (1 - Smoothstep(lo1, lo1 + 0.8, lon));
    };
    const double dirOk = [&](double centre, double width) {
      return std::max(0.0, 1.0 - std::fabs(BearingDiff(from, centre)) / width);
    }(330, 70);
    boost += 0.9 * dirOk * region(41.0, 43.6, 2.8, 6.5);                                       // mistral
    boost += 0.8 * std::max(0.0, 1.0 - std::fabs(BearingDiff(from, 45)) / 60) * region(42.5, 45.8, 13.0, 17.5);  // bora
    boost += 0.6 * std::max(0.0, 1.0 - std::fabs(BearingDiff(from, 10)) / 60) * region(35.0, 40.5, 22.5, 28.0);  // etesians
    u *= boost;
    v *= boost;
  }

  Wind w;
  w.uMs = u;
  w.vMs = v;
  const double ms = std::hypot(u, v);
  w.speedKt = ms * kMsToKt;
  double from = NormBearing(Deg(std::atan2(-u, -v)));
  if (from < 0.5) from = 360;
  w.dir = from;
  const double showers = m.coldAir * Smoothstep(0.55, 0.8, CellNoise(lat, lon, h, 0.0));
  const double gf = (kind == SiteKind::Sea ? 1.18 : 1.4) + 0.12 * m.coldAir + 0.18 * m.coldFrontBand +
                    0.12 * showers - 0.06 * m.warmSector;
  w.gustKt = w.speedKt * gf + 2.0 * Smoothstep(4, 15, w.speedKt);
  return w;
}

double DemoWeather::SeaSurfaceTemp(double lat, double lon) const {
  const double doy = DayOfYear(base_);
  const double season = std::cos(2 * kPi * (doy - 227.0) / 365.25);  // +1 mid-August
  const bool baltic = lon > 10.0 && lat > 53.5 && lon < 31 && !(lon < 11.5 && lat > 57.2);
  const bool med = lat < 46.5 && lon > -5.8 && lon < 37;
  double mean = 38.0 - 0.5 * lat;
  double amp = 5.0;
  if (baltic) {
    // The eastern Baltic is colder in winter and warmer in summer.
    mean -= 1.0;
    amp = 7.0 + 0.12 * std::max(0.0, lon - 15.0);
  } else if (med) {
    amp = 5.5;
  } else if (lon < -12) {
    mean += 1.0;
    amp = 3.0;
  } else if (lat > 62) {
    mean += 2.0;
    amp = 3.5;
  }
  if (lat < 36.5 && lon < -6) {  // upwelling off north-west Africa
    mean -= 3.5;
    amp = 2.5;
  }
  return std::max(-1.5, mean + amp * season);
}

double DemoWeather::ShowerField(double lat, double lon, double h) const { return CellNoise(lat, lon, h, 0.0); }

WeatherNow DemoWeather::Now(double lat, double lon, double h, SiteKind kind) const {
  WeatherNow w;
  AirMass m;
  double trough = 0;
  FrontTerms(lat, lon, h, &m, &trough);
  w.pressure = PressureNoFronts(lat, lon, h) - trough;
  w.wind = WindWith(lat, lon, h, kind, m);
  const double sst = SeaSurfaceTemp(lat, lon);
  w.waterTemp = sst;
  const double winter = winter_;

  // Air temperature: the sea's, changed by the air mass, by the land nearby and by the day.
  double t = sst + m.warmSector * (1.5 + 2.0 * winter) - m.coldAir * (1.2 + 3.8 * winter) -
             0.6 * m.cloudShield * (1 - m.warmSector);
  const double landish = kind == SiteKind::Coast ? 1.0 : 0.25;
  t += landish * (2.5 * (1 - winter) - 3.5 * winter) * 0.6;
  const double solarHour = std::fmod(std::fmod(FromDayCount(TimeOf(h)).time().hour() + lon / 15.0, 24.0) + 24.0, 24.0);

  const double frontal = 5.5 * m.coldFrontBand + 2.2 * m.warmFrontRain + 1.9 * m.occlusion;
  double rate = std::max(0.0, frontal - 0.2);
  const double cells = ShowerField(lat, lon, h);
  const double instability = sst - t;
  bool showers = false;
  if (m.coldAir > 0.35 && cells > 0.6 && rate < 0.3) {
    const double sh = (cells - 0.6) / 0.4 * (1.2 + 0.5 * std::max(0.0, instability - 1.0)) * m.coldAir;
    if (sh > 0.1) {
      rate = std::max(rate, sh);
      showers = true;
    }
  }

  // Clouds in eighths.
  double total, low, med, high;
  const double cuCover = m.coldAir * (2.0 + 5.0 * Smoothstep(0.35, 0.8, cells));
  const double fair = 1.0 + 2.5 * CellNoise(lat, lon, h, 1.7);
  const double rainy = Smoothstep(0.05, 0.6, rate);
  total = std::max({fair * (1 - m.coldAir) * (1 - m.cloudShield), cuCover, 8.0 * m.cloudShield,
                    8.0 * Smoothstep(0.2, 0.6, m.occlusion), 8.0 * rainy, 4.5 * m.highCloud});
  total = Clamp(total, 0, 8);
  low = std::max({m.warmSector * 7.0, cuCover * 0.9, rainy * 6.0, fair * 0.4 * (1 - m.cloudShield)});
  med = std::max({m.cloudShield * 7.0 * (1 - 0.6 * m.warmSector), rainy * 7.0, m.occlusion * 6.0});
  high = std::max({m.highCloud * 5.0, m.cloudShield * 5.0 * (1 - m.warmSector), 1.5 * m.coldFrontBand});

  const double cloudDamp = 1.0 - total / 10.0;
  const double dayAmp = (kind == SiteKind::Coast ? 1.0 + 3.2 * (1 - winter) : 0.3) * cloudDamp;
  t += dayAmp * std::sin(2 * kPi * (solarHour - 9.0) / 24.0);
  w.airTemp = t;

  // Dew point from the humidity of the air mass.
  const double base = 3.2 - 1.0 * winter;
  double dep = base * (1 - m.warmSector - m.coldAir) + 0.7 * m.warmSector + (4.0 + 1.5 * (1 - winter)) * m.coldAir;
  dep = std::max(0.3, dep);
  if (rate > 0.1) dep = std::min(dep, 1.0 + 0.5 * m.coldAir);
  if (kind == SiteKind::Coast) dep += 0.6 * dayAmp * std::max(0.0, std::sin(2 * kPi * (solarHour - 9.0) / 24.0));
  w.dewPoint = t - dep;

  // Sea fog: warm moist air over colder water, light or moderate wind, in patches.
  const double fogPatch = CellNoise(lat, lon, h, 3.1);
  w.fog = kind == SiteKind::Sea || kind == SiteKind::Coast
              ? (m.warmSector > 0.6 && w.dewPoint > sst + 0.5 && w.wind.speedKt < 24 && fogPatch > 0.58 &&
                 rate < 1.0)
              : false;
  w.drizzle = !w.fog && m.warmSector > 0.6 && rate < 0.1 && fogPatch > 0.5 && w.wind.speedKt < 30;
  if (w.drizzle) rate = 0.15;

  w.snow = t < 1.0 && rate > 0;
  const bool mixed = !w.snow && t < 2.5 && rate > 0;
  w.showers = showers;
  // Thunder on the cold front over warm water, and in the heaviest showers of the cold air; none
  // in falling snow.
  w.thunder = t > 1.5 && ((m.coldFrontBand > 0.55 && rate > 2.5 && (sst > 9 || m.coldFrontBand > 0.8)) ||
                          (showers && rate > 1.8 && instability > 4.5));
  w.precipRate = rate;

  if (w.fog) {
    total = 9;
    low = 8;
  }
  w.cloudTotal = total >= 9 ? 9 : int(Nearest(Clamp(total, 0, 8)));
  w.cloudLow = int(Nearest(Clamp(low, 0, 8)));
  w.cloudMedium = int(Nearest(Clamp(med, 0, 8)));
  w.cloudHigh = int(Nearest(Clamp(high, 0, 8)));
  if (w.cloudTotal <= 8) {
    w.cloudLow = std::min(w.cloudLow, w.cloudTotal);
    w.cloudMedium = std::min(w.cloudMedium, w.cloudTotal);
    w.cloudHigh = std::min(w.cloudHigh, w.cloudTotal);
  }

  // Visibility in km.
  double vis = 28 - 12 * m.warmSector + 18 * m.coldAir * (1 - Smoothstep(0.0, 1.0, rate));
  if (rate > 0.05) vis = std::min(vis, showers ? 12.0 - 2.0 * rate : 14.0 / (1.0 + rate));
  if (w.snow) vis = std::min(vis, 3.0 / (0.5 + rate));
  if (w.drizzle) vis = std::min(vis, 5.0);
  if (w.fog) vis = fogPatch > 0.7 ? 0 : 0.8;
  w.visibilityKm = int(std::floor(Clamp(vis, 0, 50)));

  // Present weather, WMO ww.
  int ww;
  if (w.fog) ww = 45;
  else if (w.thunder) ww = rate > 8 ? 97 : 95;
  else if (showers) ww = w.snow ? (rate > 1.5 ? 86 : 85) : (rate > 8 ? 82 : (rate > 1.0 ? 81 : 80));
  else if (w.drizzle) ww = 51;
  else if (rate > 0.05) {
    if (w.snow) ww = rate > 4 ? 75 : (rate > 1 ? 73 : 71);
    else if (mixed) ww = rate > 1 ? 69 : 68;
    else ww = rate > 4 ? 65 : (rate > 1 ? 63 : 61);
  } else if (w.visibilityKm < 5) ww = 10;
  else ww = total >= 7 ? 3 : (total <= 2 ? 1 : 2);
  w.presentWeather = ww;
  return w;
}

double DemoWeather::CloudBrightness(double lat, double lon, double h, double* cellular) const {
  const AirMass m = AirMassAt(lat, lon, h);
  const double cells = CellNoise(lat, lon, h, 0.0);
  const double frontal = std::max({0.95 * Smoothstep(0.05, 0.7, m.coldFrontBand),
                                   0.85 * Smoothstep(0.0, 0.8, m.warmFrontRain),
                                   0.72 * Smoothstep(0.1, 0.9, m.cloudShield) * (1 - 0.45 * m.warmSector),
                                   0.92 * Smoothstep(0.15, 0.8, m.occlusion)});
  const double stratus = 0.45 * m.warmSector;
  const double cirrus = 0.42 * m.highCloud;
  // Cumulus of the cold air, towering where the showers are; fair-weather cumulus elsewhere.
  const double cumulus = m.coldAir * (0.35 + 0.6 * Smoothstep(0.4, 0.85, cells));
  const double fair = 0.3 * Smoothstep(0.55, 0.85, CellNoise(lat, lon, h, 1.7)) * (1 - m.coldAir) * (1 - m.cloudShield);
  const double layered = std::max({frontal, stratus, cirrus});
  const double convective = std::max(cumulus, fair);
  if (cellular) *cellular = convective > layered ? Clamp(convective, 0.0, 1.0) : 0.0;
  return Clamp(std::max(layered, convective), 0.0, 1.0);
}

DemoWeather::CurrentPlace DemoWeather::CurrentPlaceAt(double lat, double lon) const {
  CurrentPlace c;
  const GeoPoint p{lat, lon};
  double bestAmp = 0;
  for (const TideSpot& s : kTide) {
    const double a = s.ampKt * std::exp(-Sq(DistanceKm(p, {s.lat, s.lon}) / s.radiusKm));
    c.tideAmp += a;
    if (a > bestAmp) {
      bestAmp = a;
      c.flood = s.flood;
    }
  }
  for (const SteadySpot& s : kSteady) {
    const double a = s.speedKt * std::exp(-Sq(DistanceKm(p, {s.lat, s.lon}) / s.radiusKm));
    (s.baltic ? c.balticE : c.steadyE) += a * std::sin(Rad(s.towards));
    (s.baltic ? c.balticN : c.steadyN) += a * std::cos(Rad(s.towards));
  }
  return c;
}

void DemoWeather::Current(double lat, double lon, double h, double* speedKt, double* towards) const {
  CurrentWith(CurrentPlaceAt(lat, lon), lat, lon, h, speedKt, towards);
}

void DemoWeather::CurrentWith(const CurrentPlace& c, double lat, double lon, double h, double* speedKt,
                              double* towards) const {
  double ce = c.steadyE, cn = c.steadyN;
  // Tide: a semidiurnal stream whose phase runs round the basins.
  if (c.tideAmp > 0.02) {
    const double phase = Rad(lon * 14.0 + lat * 5.0);
    const double tide = c.tideAmp * std::cos(2 * kPi * AbsoluteHours(TimeOf(h)) / 12.42 - phase);
    ce += tide * std::sin(Rad(c.flood));
    cn += tide * std::cos(Rad(c.flood));
  }
  // The Baltic outflow through the Belts and the Sound reverses in westerly gales.
  if (c.balticE != 0 || c.balticN != 0) {
    const long long flowKey = std::llround(h * 1000);
    auto flow = balticFlow_.find(flowKey);
    if (flow == balticFlow_.end()) {
      const Wind belts = WindAt(56.0, 11.2, h);
      const double westerly = belts.speedKt * std::cos(Rad(belts.dir - 270));
      flow = balticFlow_.emplace(flowKey, Clamp(1.0 - 0.06 * westerly, -1.5, 1.6)).first;
    }
    ce += c.balticE * flow->second;
    cn += c.balticN * flow->second;
  }
  // Wind drift: a few per cent of the wind, turned to the right.
  const Wind w = WindAt(lat, lon, h);
  const double drift = 0.028 * w.speedKt;
  const double to = Rad(w.dir + 180 + 25);
  ce += drift * std::sin(to);
  cn += drift * std::cos(to);
  *speedKt = std::hypot(ce, cn);
  double b = NormBearing(Deg(std::atan2(ce, cn)));
  if (b < 0.5) b = 360;
  *towards = b;
}

double DemoWeather::Surge(double lat, double lon, double h) const {
  // Wind stress of the last nine hours over the German Bight or the western Baltic. The Elbe up to
  // Hamburg belongs to the North Sea, the Flensburg Fjord to the Baltic.
  const bool baltic = (lon > 9.3 && lat > 54.2) || lon > 10.6;
  const GeoPoint probe = baltic ? GeoPoint{54.6, 11.0} : GeoPoint{54.4, 7.4};
  const double onshore = baltic ? 65.0 : 305.0;
  double sum = 0;
  int n = 0;
  for (double dh = 0; dh <= 9; dh += 1.5, ++n) {
    const Wind w = WindAt(probe.lat, probe.lon, h - dh);
    const double ms = w.speedKt * 0.514444;
    const double c = ms * std::cos(Rad(w.dir - onshore));
    sum += c * std::fabs(c);
  }
  const double mean = sum / n;
  double gain;
  if (baltic) {
    // The set-down and set-up are largest at the western end of the Baltic.
    gain = 0.0030 * Clamp(1.35 - 0.1 * (lon - 10.0), 0.6, 1.4);
  } else {
    // The estuaries amplify the surge the further up the river.
    gain = 0.0042 * (1.0 + Clamp((lon - 8.2) * 0.25, 0.0, 0.5));
  }
  return gain * mean;
}

std::vector<FrontLine> DemoWeather::Fronts(double h) const {
  std::vector<FrontLine> out;
  for (const System& s : systems_) {
    if (!s.fronts) continue;
    const SystemNow now = At(s, h);
    if (now.amp < 8) continue;
    const FrontGeometry g = Geometry(now);
    auto convert = [&](FrontKind kind, const std::vector<double>& xs, const std::vector<double>& ys,
                       double keep) {
      FrontLine line;
      line.kind = kind;
      double acc = 0;
      for (size_t i = 0; i < xs.size(); ++i) {
        if (i > 0) acc += std::hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]);
        if (acc > keep) break;
        line.points.push_back(FromLocalKm(now.centre, xs[i], ys[i]));
      }
      if (line.points.size() >= 2) out.push_back(std::move(line));
    };
    if (now.maturity > 0.08) convert(FrontKind::Occluded, g.occX, g.occY, 1e9);
    double lenW = 0, lenC = 0;
    for (size_t i = 1; i < g.warmX.size(); ++i) lenW += std::hypot(g.warmX[i] - g.warmX[i - 1], g.warmY[i] - g.warmY[i - 1]);
    for (size_t i = 1; i < g.coldX.size(); ++i) lenC += std::hypot(g.coldX[i] - g.coldX[i - 1], g.coldY[i] - g.coldY[i - 1]);
    convert(FrontKind::Warm, g.warmX, g.warmY, 0.9 * lenW);
    convert(FrontKind::Cold, g.coldX, g.coldY, 0.92 * lenC);
  }
  return out;
}

std::vector<PressureCentre> DemoWeather::Centres(double h) const {
  std::vector<PressureCentre> out;
  for (const System& s : systems_) {
    const SystemNow now = At(s, h);
    if (now.amp < (s.low ? 3.0 : 5.0)) continue;
    // The sum of all systems moves the extreme a little off the nominal centre: look for it.
    GeoPoint best = now.centre;
    double bestP = Pressure(best.lat, best.lon, h);
    for (double stepKm : {120.0, 40.0, 12.0}) {
      bool moved = true;
      while (moved) {
        moved = false;
        for (int k = 0; k < 8; ++k) {
          const GeoPoint q = Travel(best, k * 45.0, stepKm);
          const double pq = Pressure(q.lat, q.lon, h);
          if ((s.low && pq < bestP - 1e-6) || (!s.low && pq > bestP + 1e-6)) {
            if (DistanceKm(q, now.centre) > 900) continue;
            best = q;
            bestP = pq;
            moved = true;
          }
        }
      }
    }
    out.push_back({best, bestP, s.low});
  }
  return out;
}

void PressureTendency(double p3, double p15, double p0, int* code, int* amountTenths) {
  const double d1 = p15 - p3, d2 = p0 - p15, total = p0 - p3;
  int a;
  if (std::fabs(total) < 0.15 && std::fabs(d1) < 0.2 && std::fabs(d2) < 0.2) {
    a = 4;
  } else if (total >= 0) {
    if (d1 > 0.1 && d2 < -0.1) a = 0;
    else if (d1 < -0.1 && d2 > 0.1) a = 3;
    else if (d2 < 0.5 * d1) a = 1;
    else if (d2 > 1.5 * d1 && d1 >= 0) a = 3;
    else a = 2;
  } else {
    if (d1 < -0.1 && d2 > 0.1) a = 5;
    else if (d1 > 0.1 && d2 < -0.1) a = 8;
    else if (std::fabs(d2) < 0.5 * std::fabs(d1)) a = 6;
    else if (std::fabs(d2) > 1.5 * std::fabs(d1) && d1 <= 0) a = 8;
    else a = 7;
  }
  *code = a;
  *amountTenths = int(Nearest(std::fabs(total) * 10.0));
}

}  // namespace demo
