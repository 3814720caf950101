/*
 * Turns a DemoWeather model run into the demo service's German and English text products: sea-area
 * forecasts, gale warnings, station observation tables, medium-range, coastal and water-level
 * forecasts, NAVTEX messages and notices. Most products begin with Header, sample the model over
 * an area box through Summarise, and phrase the resulting WeatherSummary with SummaryText. The
 * sea-area forecasts and the warnings share per-area summaries that SummariesFor caches by run
 * time and region, indexed in step with AreasOf. SynopticParagraph describes tracked pressure
 * centres and front passages, wrapped to 78 characters. RegionTexts and TorvenTexts encode the
 * line lists with DosText and bundle them into named TextSet files.
 */
#include "demo/demo_texts.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/codepage.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "demo/demo_landmask.h"

namespace demo {

namespace {

// Both notes are plain ASCII, which is why Header and SeaAreaForecastLines can read them with
// fromLatin1.
const char* const kDemoNoteDe = "*** Demo-Dienst: synthetische Daten, nicht zur Navigation ***";
const char* const kDemoNoteEn = "*** demo service: synthetic data, not for navigation ***";

// Literals containing umlauts, ß or other non-ASCII letters go through this so their bytes are
// read as UTF-8.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The int conversion truncates, so a fractional Beaufort value from KtToBft drops to the force
// below it.
int Bft(double kt) { return int(KtToBft(kt)); }

QString DirWord(double deg, bool english) {
  static const char* de[] = {"Nord", "Nordost", "Ost", "Südost", "Süd", "Südwest", "West", "Nordwest"};
  static const char* en[] = {"north", "northeast", "east", "southeast", "south", "southwest", "west", "northwest"};
  // Adding 22.5 centres each of the eight 45-degree sectors on its compass point; for 100 degrees,
  // 122.5 / 45 = 2.7 gives index 2, "east". The % 8 folds a result of 8 back to north.
  const int i = int(std::floor(NormBearing(deg + 22.5) / 45.0)) % 8;
  return U(english ? en[i] : de[i]);
}

QString Metres(double m, bool english) {
  // Rounds to the nearest half metre, never below 0.5: 1.3 gives round(2.6) / 2 = 1.5, 2.2 gives
  // 2, and 0.1 gives 0.5. Whole values print without a decimal; German output uses a decimal comma
  // ("1,5").
  const double half = std::max(0.5, std::round(m * 2.0) / 2.0);
  QString t = QString::number(half, 'f', half == std::floor(half) ? 0 : 1);
  if (!english) t.replace('.', ',');
  return t;
}

QString DateText(TDateTime t) { return FormatDateTime(QStringLiteral("dd.mm.yyyy"), t); }
QString HourText(TDateTime t) { return FormatDateTime(QStringLiteral("hh"), t); }
QString DayHour(TDateTime t, bool english) {
  return FormatDateTime(english ? QStringLiteral("ddd dd.mm. hh") : QStringLiteral("ddd dd.mm. hh"), t, !english) +
         " UTC";
}

// Places that name the position of a pressure centre.
struct Place {
  double lat, lon;
  const char* de;  // after "bei"/"über"
  const char* en;  // after "near"/"over"
};
// The places PlaceText chooses from. The German texts follow "bei" or "über" as given; the English
// ones are lower case because they are inserted in the middle of a sentence.
const Place kPlaces[] = {
    {63.5, -19.0, "bei Island", "near iceland"},
    {60.5, -1.3, "bei den Shetlands", "near the shetlands"},
    {57.8, -7.2, "bei den Hebriden", "near the hebrides"},
    {53.5, -8.0, "über Irland", "over ireland"},
    {56.5, 2.5, "über der mittleren Nordsee", "over the central north sea"},
    {58.0, 8.5, "über dem Skagerrak", "over the skagerrak"},
    {59.0, 14.0, "über Südschweden", "over southern sweden"},
    {57.5, 19.0, "bei Gotland", "near gotland"},
    {60.5, 21.0, "über der nördlichen Ostsee", "over the northern baltic"},
    {62.5, 27.0, "über Finnland", "over finland"},
    {65.5, 36.0, "über Karelien", "over karelia"},
    {57.0, 50.0, "über Westrussland", "over western russia"},
    {56.0, 26.0, "über dem Baltikum", "over the baltic states"},
    {38.5, -28.0, "bei den Azoren", "near the azores"},
    {44.0, -14.0, "westlich der Biskaya", "west of biscay"},
    {46.5, -6.0, "über der Biskaya", "over biscay"},
    {50.0, -22.0, "über dem Ostatlantik", "over the eastern atlantic"},
    {44.0, 9.0, "über dem Golf von Genua", "over the gulf of genoa"},
    {42.0, 13.5, "über Mittelitalien", "over central italy"},
    {41.5, 17.0, "über der südlichen Adria", "over the southern adriatic"},
    {39.0, 20.0, "über dem Ionischen Meer", "over the ionian sea"},
    {38.0, 24.5, "über der Ägäis", "over the aegean sea"},
    {45.0, 24.0, "über dem Balkan", "over the balkans"},
    {37.5, 35.0, "über Anatolien", "over anatolia"},
    {47.0, 10.0, "über den Alpen", "over the alps"},
    {51.0, 10.0, "über Deutschland", "over germany"},
    {48.0, 2.0, "über Frankreich", "over france"},
    {66.0, 15.0, "über Nordnorwegen", "over northern norway"},
    {67.0, 45.0, "über dem Weißen Meer", "over the white sea"},
};

// Linear search for the place with the smallest DistanceKm; on equal distances the earlier entry
// in kPlaces wins.
QString PlaceText(const GeoPoint& p, bool english) {
  const Place* best = &kPlaces[0];
  double bestD = 1e9;
  for (const Place& pl : kPlaces) {
    const double d = DistanceKm(p, {pl.lat, pl.lon});
    if (d < bestD) {
      bestD = d;
      best = &pl;
    }
  }
  return U(english ? best->en : best->de);
}

QString MotionText(const GeoPoint& a, const GeoPoint& b, double hours, bool english) {
  const double km = DistanceKm(a, b);
  // Speed is km per hour over the period, so `hours` must not be zero. Below 8 km/h the centre
  // counts as stationary; 480 km in 24 h is 20 km/h and gives plain "moving" plus a direction.
  if (km / hours < 8) return english ? "almost stationary" : U("verlagert sich kaum");
  static const char* de[] = {"nordwärts", "nordostwärts", "ostwärts", "südostwärts", "südwärts", "südwestwärts", "westwärts", "nordwestwärts"};
  static const char* en[] = {"north", "northeast", "east", "southeast", "south", "southwest", "west", "northwest"};
  // Same eight-sector rounding as DirWord, applied to the bearing from the old to the new
  // position.
  const int i = int(std::floor(NormBearing(BearingTo(a, b) + 22.5) / 45.0)) % 8;
  // Above 40 km/h (more than 960 km in 24 h) the motion is called quick.
  const bool fast = km / hours > 40;
  if (english) return QString(fast ? "moving quickly " : "moving ") + en[i];
  return U(fast ? "zieht rasch " : "zieht ") + U(de[i]);
}

struct SamplePoint {
  double lat, lon;
};

// Samples a 3 x 3 pattern at 20, 50 and 80 percent of each side of the box, keeping only sea
// points; a box from 54 to 56 N gets latitudes 54.6, 55.0 and 55.4. If every sample is on land the
// box centre is used anyway, so the result is never empty.
std::vector<SamplePoint> BoxPoints(const Bounds& b) {
  std::vector<SamplePoint> pts;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double lat = b.south + (b.north - b.south) * (0.2 + 0.3 * i);
      const double lon = b.west + (b.east - b.west) * (0.2 + 0.3 * j);
      if (IsSea(lat, lon)) pts.push_back({lat, lon});
    }
  if (pts.empty()) pts.push_back({0.5 * (b.south + b.north), 0.5 * (b.west + b.east)});
  return pts;
}

// The point of the box nearest its centre that is open water.
SamplePoint CentralSeaPoint(const Bounds& b) {
  const SamplePoint c{0.5 * (b.south + b.north), 0.5 * (b.west + b.east)};
  SamplePoint best = c;
  double bestD = 1e9;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const double lat = b.south + (b.north - b.south) * i / 8.0;
      const double lon = b.west + (b.east - b.west) * j / 8.0;
      // Candidates come from a 9 x 9 grid that includes the box edges and must be sea at least 8
      // km from land; if none qualifies, the geometric centre is returned even if it lies on land.
      if (!IsSea(lat, lon) || DistanceToLandKm(lat, lon, 8) < 8) continue;
      const double d = DistanceKm({c.lat, c.lon}, {lat, lon});
      if (d < bestD) {
        bestD = d;
        best = {lat, lon};
      }
    }
  return best;
}

// Pads with spaces to exactly `width` characters and cuts longer text, which keeps the observation
// table columns aligned.
QString Pad(const QString& s, int width) { return s.leftJustified(width, ' ', true); }

}  // namespace

// Encodes each line as single bytes ending in CR LF. German umlauts and ß get dedicated byte
// values, other accented letters lose their accent, the degree sign becomes the word " Grad", and
// any other non-ASCII character becomes '?'.
QByteArray DosText(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) {
    for (const QChar ch : line) {
      const char16_t c = ch.unicode();
      switch (c) {
        case u'ü': out += char(0x81); break;
        case u'ä': out += char(0x84); break;
        case u'Ä': out += char(0x8E); break;
        case u'ö': out += char(0x94); break;
        case u'Ö': out += char(0x99); break;
        case u'Ü': out += char(0x9A); break;
        case u'ß': out += char(0xE1); break;
        case u'é': case u'è': case u'ê': out += 'e'; break;
        case u'à': case u'á': case u'å': out += 'a'; break;
        case u'Å': out += 'A'; break;
        case u'ø': out += 'o'; break;
        case u'ñ': out += 'n'; break;
        case u'°': out += " Grad"; break;
        default: out += c < 128 ? char(c) : '?'; break;
      }
    }
    out += "\r\n";
  }
  return out;
}

// Same line layout as DosText, but each line is encoded by StringToCp1252.
QByteArray AnsiText(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) {
    out += StringToCp1252(line);
    out += "\r\n";
  }
  return out;
}

// Reduces the model over `box` and the hours from `from` to `to` to one WeatherSummary: wind at
// both ends of the period, typical and extreme wind and gusts, low visibility, the dominant
// phenomena, the air temperature range and the highest sea at a central water point.
WeatherSummary Summarise(const DemoWeather& weather, const Bounds& box, double from, double to) {
  WeatherSummary s;
  const std::vector<SamplePoint> pts = BoxPoints(box);
  // Averages the wind vectors over the sample points; atan2(-u, -v) turns that mean into the
  // bearing the wind blows from, while the force range comes from the weakest and strongest
  // individual speeds.
  auto windAt = [&](double h, double* dir, int* lo, int* hi) {
    double ue = 0, un = 0, mn = 1e9, mx = 0;
    for (const SamplePoint& p : pts) {
      const Wind w = weather.WindAt(p.lat, p.lon, h);
      ue += w.uMs;
      un += w.vMs;
      mn = std::min(mn, w.speedKt);
      mx = std::max(mx, w.speedKt);
    }
    *dir = NormBearing(Deg(std::atan2(-ue, -un)));
    *lo = Bft(mn);
    *hi = Bft(mx);
  };
  windAt(from, &s.dirStart, &s.bftStartLow, &s.bftStartHigh);
  windAt(to, &s.dirEnd, &s.bftEndLow, &s.bftEndHigh);
  // Sentinels so that the first sample sets both limits.
  s.airTempMin = 99;
  s.airTempMax = -99;
  // The phenomena that are typical of the area and the time, not every one that turns up once.
  int n = 0, rain = 0, showers = 0, thunder = 0, snow = 0, fog = 0, drizzle = 0;
  std::vector<int> bft, gust, vis;
  // Samples every 3 hours from `from` up to and including `to`; the 1e-9 allows for floating-point
  // steps. A period of 0 to 12 h over nine sample points gives 5 x 9 = 45 samples.
  for (double h = from; h <= to + 1e-9; h += 3) {
    for (const SamplePoint& p : pts) {
      const WeatherNow now = weather.Now(p.lat, p.lon, h);
      ++n;
      bft.push_back(Bft(now.wind.speedKt));
      gust.push_back(Bft(now.wind.gustKt));
      vis.push_back(now.visibilityKm);
      // Rain counts only steady precipitation above 0.3 so that showers are not counted twice;
      // snow needs a rate above 0.2.
      rain += now.precipRate > 0.3 && !now.showers;
      showers += now.showers;
      thunder += now.thunder;
      snow += now.snow && now.precipRate > 0.2;
      fog += now.fog;
      drizzle += now.drizzle;
      s.airTempMin = std::min(s.airTempMin, now.airTemp);
      s.airTempMax = std::max(s.airTempMax, now.airTemp);
    }
  }
  // Takes the value at fraction `q` of the sorted copy, rounded to the nearest index: with 10
  // values and q = 0.9 the index is size_t(8.1 + 0.5) = 8. An empty vector yields 0.
  auto percentile = [](std::vector<int> v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(q * (v.size() - 1) + 0.5))];
  };
  // The 90th percentile keeps a single gusty sample from setting the headline force.
  s.bftMax = percentile(bft, 0.9);
  s.gustBftMax = percentile(gust, 0.9);
  // The 20th percentile reports the lower visibilities that are still common in the area.
  s.visibilityKm = percentile(vis, 0.2);
  // A phenomenon is reported only when it occurs in more than a fifth of the samples (a quarter
  // for drizzle); with 45 samples that is at least 10, while thunder needs max(2, 45 / 12) = 3.
  s.thunder = thunder >= std::max(2, n / 12);
  s.snow = snow >= n / 5 + 1;
  s.showers = showers >= n / 5 + 1;
  s.rain = rain >= n / 5 + 1;
  s.drizzle = drizzle >= n / 4 + 1;
  s.fog = fog >= n / 5 + 1;
  // Sea state is taken only at the water point nearest the box centre; the series value divided by
  // ten gives the metres that SummaryText prints, and the maximum over the period is kept.
  const SamplePoint c = CentralSeaPoint(box);
  std::vector<double> hours;
  for (double h = from; h <= to + 1e-9; h += 3) hours.push_back(h);
  for (const SlotValues& v : weather.Series(c.lat, c.lon, SiteKind::Sea, hours, 3))
    s.seaMetres = std::max(s.seaMetres, v.totalWaveHeight / 10.0);
  return s;
}

// Composes the comma-separated forecast phrase: wind at the start, any turn, any change in force,
// temporary peaks and gusts, at most two weather phenomena, visibility and optionally the sea
// height.
QString SummaryText(const WeatherSummary& s, bool english, bool withSea) {
  QStringList parts;
  auto range = [&](int lo, int hi) {
    if (lo == hi) return QString::number(lo);
    return QString::number(lo) + (english ? " to " : " bis ") + QString::number(hi);
  };
  // At force 1 or less the direction is meaningless, so the wind is called variable. Otherwise the
  // range spans at most one force below the top: low 3, high 6 gives max(1, 3, 5) = 5 and "west 5
  // to 6".
  if (s.bftStartHigh <= 1) parts << (english ? QStringLiteral("variable 1") : QStringLiteral("umlaufend 1"));
  else parts << DirWord(s.dirStart, english) + " " + range(std::max({1, s.bftStartLow, s.bftStartHigh - 1}), s.bftStartHigh);
  // A turn of at least 40 degrees is mentioned unless the final wind is below force 2; a positive
  // BearingDiff is worded as veering, a negative one as backing.
  const double turn = BearingDiff(s.dirEnd, s.dirStart);
  if (std::fabs(turn) >= 40 && s.bftEndHigh >= 2) {
    if (english) parts << QString(turn > 0 ? "veering " : "backing ") + DirWord(s.dirEnd, true);
    else parts << "auf " + DirWord(s.dirEnd, false) + U(turn > 0 ? " drehend" : " rückdrehend");
  }
  // For a rise from 5 to 6 to an end of 6 to 8, endLow = max(1, 6, 7) = 7 and the text reads
  // "increasing 7 to 8". A fall is mentioned only when the top force drops by two or more.
  const int endLow = std::max({1, s.bftEndLow, s.bftEndHigh - 1});
  if (s.bftEndHigh > s.bftStartHigh)
    parts << QString(english ? "increasing " : "zunehmend ") + range(std::max(endLow, s.bftStartHigh), s.bftEndHigh);
  else if (s.bftEndHigh < s.bftStartHigh - 1)
    parts << QString(english ? "decreasing " : "abnehmend ") + range(endLow, s.bftEndHigh);
  // bftMax is a period percentile, so a value above both end forces is a peak in between.
  if (s.bftMax > std::max(s.bftStartHigh, s.bftEndHigh))
    parts << QString(english ? "temporarily " : "vorübergehend ") + QString::number(s.bftMax);
  // Thunder replaces the gust figure; otherwise gusts are named only from force 7 and at least two
  // above bftMax, capped at 12.
  if (s.thunder) parts << (english ? QStringLiteral("thundery gusts") : U("Gewitterböen"));
  else if (s.gustBftMax >= std::max(7, s.bftMax + 2))
    parts << (english ? QStringLiteral("gusts ") : U("Böen ")) + QString::number(std::min(12, s.gustBftMax));
  // Phenomena are listed in priority order; drizzle only appears when nothing heavier was found.
  QStringList weather;
  if (s.thunder) weather << (english ? QStringLiteral("thunderstorms") : QStringLiteral("Gewitter"));
  if (s.rain) weather << (english ? QStringLiteral("rain") : QStringLiteral("Regen"));
  if (s.showers) weather << (english ? (s.snow ? "snow showers" : "showers") : (s.snow ? QStringLiteral("Schneeschauer") : QStringLiteral("Schauer")));
  else if (s.snow) weather << (english ? QStringLiteral("snow") : QStringLiteral("Schneefall"));
  if (weather.isEmpty() && s.drizzle) weather << (english ? QStringLiteral("drizzle") : U("Sprühregen"));
  if (s.fog) weather << (english ? QStringLiteral("fog patches") : QStringLiteral("Nebelfelder"));
  while (weather.size() > 2) weather.removeLast();
  // Extras beyond the first two are dropped from the end, so thunder, rain and fog keep only
  // thunder and rain. Two items are joined with "and", a single one is appended as is, and an
  // empty list adds nothing.
  if (weather.size() == 2) parts << weather[0] + (english ? " and " : " und ") + weather[1];
  else parts << weather;
  // Visibility bands: below 1 km very poor, below 4 km poor, below 10 km moderate, otherwise good.
  QString vis;
  if (s.visibilityKm < 1) vis = english ? "very poor visibility" : "sehr schlechte Sicht";
  else if (s.visibilityKm < 4) vis = english ? "poor visibility" : "schlechte Sicht";
  else if (s.visibilityKm < 10) vis = english ? "moderate visibility" : "mittlere Sicht";
  else vis = english ? "good visibility" : "gute Sicht";
  parts << vis;
  if (withSea) parts << (english ? "sea " + Metres(s.seaMetres, true) + " metres" : "See " + Metres(s.seaMetres, false) + " Meter");
  return parts.join(", ");
}

namespace {

struct Centre {
  PressureCentre now, later;
};

// Pairs each pressure centre at hour `h` with the nearest centre of the same kind at `h + dh`
// within 1500 km. Centres without such a partner are dropped, and two centres may pair with the
// same later one.
std::vector<Centre> TrackedCentres(const DemoWeather& w, double h, double dh) {
  std::vector<Centre> out;
  const auto a = w.Centres(h), b = w.Centres(h + dh);
  for (const PressureCentre& c : a) {
    const PressureCentre* match = nullptr;
    double best = 1e9;
    for (const PressureCentre& d : b) {
      if (d.low != c.low) continue;
      const double dist = DistanceKm(c.position, d.position);
      if (dist < best && dist < 1500) {
        best = dist;
        match = &d;
      }
    }
    if (match) out.push_back({c, *match});
  }
  return out;
}

// The hour (from `from` to `to`) at which the cold front band is strongest at a place, or -1000.
double FrontPassage(const DemoWeather& w, double lat, double lon, double from, double to) {
  // Starts the maximum at 0.45, so only a band stronger than that counts; the earliest hourly step
  // with the largest value wins, and -1000 means no passage.
  double best = 0.45, at = -1000;
  for (double h = from; h <= to; h += 1) {
    const double v = w.AirMassAt(lat, lon, h).coldFrontBand;
    if (v > best) {
      best = v;
      at = h;
    }
  }
  return at;
}

// Writes the synoptic situation for a region as wrapped lines: one sentence per pressure centre
// with its pressure, place, motion and trend, then either the cold front passages (northern
// regions) or a fixed Mediterranean sentence, then the highs.
QStringList SynopticParagraph(const DemoWeather& w, QChar region, bool english) {
  QStringList out;
  const TDateTime base = w.BaseTime();
  const bool south = region == u's';
  std::vector<Centre> centres = TrackedCentres(w, 0, 24);
  // Lows before highs; lows deepest first, highs strongest first. The stable sort keeps model
  // order among equal pressures.
  std::stable_sort(centres.begin(), centres.end(), [](const Centre& a, const Centre& b) {
    if (a.now.low != b.now.low) return a.now.low;
    return a.now.low ? a.now.pressure < b.now.pressure : a.now.pressure > b.now.pressure;
  });
  QStringList highs;
  for (const Centre& c : centres) {
    const GeoPoint p = c.now.position;
    // The southern region takes centres south of 48 N and east of 32 W; every other region takes
    // those north of 45 N or west of 15 W.
    const bool inRegion = south ? (p.lat < 48 && p.lon > -32) : (p.lat > 45 || p.lon < -15);
    if (!inRegion) continue;
    const int p0 = int(Nearest(c.now.pressure)), p1 = int(Nearest(c.later.pressure));
    QString s;
    if (english) {
      s = QString(c.now.low ? (p0 < 990 ? "a storm depression " : "a low ") : "a high ") + QString::number(p0) +
          " hpa " + PlaceText(p, true) + " is " + MotionText(c.now.position, c.later.position, 24, true);
      // A change of more than 1 hPa over 24 h counts as deepening or filling (strengthening or
      // weakening for a high); 1 hPa or less adds nothing.
      if (c.now.low) s += p1 < p0 - 1 ? " and deepening" : (p1 > p0 + 1 ? " and filling" : "");
      else s += p1 > p0 + 1 ? " and strengthening" : (p1 < p0 - 1 ? " and weakening" : "");
      // More than 192 km in 24 h is the same 8 km/h as MotionText's stationary limit, so a
      // forecast position is added only when the centre is said to move.
      if (DistanceKm(c.now.position, c.later.position) > 8 * 24)
        s += ", expected " + PlaceText(c.later.position, true) + " with " + QString::number(p1) + " hpa by " +
             DayHour(base + 1, true);
      s += ".";
      // The English sentence starts with a lower-case article, so its first letter is raised here.
      s[0] = s[0].toUpper();
    } else {
      const bool moves = DistanceKm(c.now.position, c.later.position) > 8 * 24;
      s = U(c.now.low ? (p0 < 990 ? "Ein Sturmtief " : "Ein Tief ") : "Ein Hoch ") + QString::number(p0) + " hPa " +
          PlaceText(p, false) + " " + MotionText(c.now.position, c.later.position, 24, false);
      if (c.now.low) s += p1 < p0 - 1 ? U(" und vertieft sich") : (p1 > p0 + 1 ? U(" und füllt sich auf") : "");
      else s += p1 > p0 + 1 ? U(" und verstärkt sich") : (p1 < p0 - 1 ? U(" und schwächt sich ab") : "");
      if (moves)
        s += U(". Es liegt ") + DayHour(base + 1, false) + " mit " + QString::number(p1) + " hPa " +
             PlaceText(c.later.position, false);
      s += ".";
    }
    (c.now.low ? out : highs) << s;
  }
  // Lists, for four reference points, the hour within the next 47 at which the cold front band is
  // strongest; points where it never exceeds 0.45 are left out, and the sentence is skipped when
  // none remain.
  if (!south) {
    struct Key {
      const char* de;
      const char* en;
      double lat, lon;
    } keys[] = {{"die Deutsche Bucht", "the german bight", 54.4, 7.4},
                {"den Skagerrak", "the skagerrak", 58.0, 9.0},
                {"die westliche Ostsee", "the western baltic", 54.6, 11.5},
                {"die zentrale Ostsee", "the central baltic", 57.5, 19.0}};
    QStringList passes;
    for (const Key& k : keys) {
      const double h = FrontPassage(w, k.lat, k.lon, 0, 47);
      if (h < -999) continue;
      passes << (english ? QString(k.en) : U(k.de)) + (english ? " around " : " gegen ") + DayHour(w.TimeOf(h), english);
    }
    if (!passes.isEmpty())
      out << (english ? "The cold front crosses " + passes.join(", ") + ", followed by a veer to west to northwest and showers."
                      : U("Die zugehörige Kaltfront überquert ") + passes.join(", ") +
                            U(", dahinter dreht der Wind auf West bis Nordwest, es folgen Schauer."));
  } else {
    // Fixed text, independent of the model.
    out << (english ? QStringLiteral("A weak low forming over the gulf of genoa brings mistral and tramontana to the gulf of lion "
                                     "and a bora to the northern adriatic, elsewhere mostly light to moderate winds.")
                    : U("Ein sich bildendes schwaches Tief über dem Golf von Genua bringt Mistral und Tramontana im Golfe "
                        "du Lion und Bora in der nördlichen Adria, sonst meist schwache bis mäßige Winde."));
  }
  // Highs come after the lows and the front sentence.
  out << highs;
  // Wrap to lines of at most 78 characters.
  QStringList lines;
  // Greedy word wrap: a word moves to a new line when it would push the line past 78 characters.
  // Each paragraph ends with an empty line.
  for (const QString& para : out) {
    QString line;
    for (const QString& word : para.split(' ', Qt::SkipEmptyParts)) {
      if (line.size() + word.size() + 1 > 78) {
        lines << line;
        line.clear();
      }
      line += (line.isEmpty() ? "" : " ") + word;
    }
    if (!line.isEmpty()) lines << line;
    lines << QString();
  }
  return lines;
}

// Region 's' uses the southern areas, 'k' a German-coast subset of the northern areas, and any
// other value the full northern list.
const std::vector<SeaArea>& AreasOf(QChar region) {
  if (region == u's') return SouthSeaAreas();
  if (region == u'k') {
    // Built once on first use. The subset keeps the order of NorthSeaAreas, not the order of the
    // name list.
    static std::vector<SeaArea> german;
    if (german.empty())
      for (const SeaArea& a : NorthSeaAreas())
        for (const char* n : {"southwestern northsea", "german bight", "fisher", "skagerrak", "kattegat", "belts and sound",
                              "western baltic", "southern baltic"})
          if (a.english == QLatin1String(n)) german.push_back(a);
    return german;
  }
  return NorthSeaAreas();
}

// The forecast windows of the sea-area texts: to midnight after the run, then to noon of the
// day after.
void Windows(const DemoWeather& w, double* mid, double* noon) {
  // With an 06 UTC run, `mid` is 18 h and `noon` 30 h after the run.
  const double hourOfRun = FromDayCount(w.BaseTime()).time().hour();
  *mid = 24 - hourOfRun;  // 24 h after a 00 UTC run, 12 h after a 12 UTC run
  *noon = *mid + 12;
}

struct AreaSummaries {
  std::vector<WeatherSummary> first, second;
};

// Results are cached per run time and region for the life of the program and returned by copy.
// `first` and `second` hold one summary per entry of AreasOf(region) for the two windows of
// Windows, in the same order.
AreaSummaries SummariesFor(const DemoWeather& w, QChar region) {
  static std::map<std::pair<double, QChar>, AreaSummaries> cache;
  const auto key = std::make_pair(w.BaseTime(), region);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  double mid, noon;
  Windows(w, &mid, &noon);
  AreaSummaries s;
  for (const SeaArea& a : AreasOf(region)) {
    s.first.push_back(Summarise(w, a.bounds, 0, mid));
    s.second.push_back(Summarise(w, a.bounds, mid, noon));
  }
  cache[key] = s;
  return s;
}

// Five lines: service name, title, issue date and hour of the run, the demo note and an empty
// line.
QStringList Header(const DemoWeather& w, const QString& title, bool english) {
  QStringList l;
  l << (english ? "Marvek nautical service" : "Marvek Seewetterdienst");
  l << title;
  l << (english ? "Issued " : "Ausgegeben ") + DateText(w.BaseTime()) + ", " + HourText(w.BaseTime()) + " UTC";
  l << QString::fromLatin1(english ? kDemoNoteEn : kDemoNoteDe);
  l << QString();
  return l;
}

// German sea-area forecast: the synoptic situation, full forecasts per area to `mid`, and one-line
// outlooks without sea height to `noon`.
QStringList GermanLage(const DemoWeather& w, QChar region) {
  const TDateTime base = w.BaseTime();
  QStringList l = Header(w, U("Wetterlage und Vorhersagen für die Seegebiete"), false);
  l << U("Wetterlage von ") + HourText(base) + " UTC:";
  l << SynopticParagraph(w, region, false);
  double mid, noon;
  Windows(w, &mid, &noon);
  const AreaSummaries s = SummariesFor(w, region);
  l << "Vorhersagen bis " + DayHour(w.TimeOf(mid), false) + ":";
  const auto& areas = AreasOf(region);
  for (size_t i = 0; i < areas.size(); ++i) {
    l << areas[i].german + ":";
    l << SummaryText(s.first[i], false) + ".";
  }
  l << QString();
  l << "Aussichten bis " + DayHour(w.TimeOf(noon), false) + ":";
  for (size_t i = 0; i < areas.size(); ++i) l << areas[i].german + ": " + SummaryText(s.second[i], false, false) + ".";
  return l;
}

// Lists each area whose highest force in either window reaches 6; the kind is strong wind for 6 to
// 7, gale for 8 to 9 and severe storm from 10. "No warnings" appears when nothing qualifies.
QStringList Warnings(const DemoWeather& w, QChar region, bool english) {
  QStringList l = Header(w, english ? "Gale and storm warnings" : "Starkwind- und Sturmwarnungen", english);
  const AreaSummaries s = SummariesFor(w, region);
  const auto& areas = AreasOf(region);
  int count = 0;
  for (size_t i = 0; i < areas.size(); ++i) {
    const int mx = std::max(s.first[i].bftMax, s.second[i].bftMax);
    const int gust = std::max(s.first[i].gustBftMax, s.second[i].gustBftMax);
    if (mx < 6) continue;
    QString kind;
    if (english) kind = mx >= 10 ? "severe storm warning" : (mx >= 8 ? "gale warning" : "strong wind warning");
    else kind = mx >= 10 ? "Warnung vor schwerem Sturm" : (mx >= 8 ? "Sturmwarnung" : "Starkwindwarnung");
    const QString name = english ? areas[i].english : areas[i].german;
    // Direction is the end direction of the window with the higher force; on a tie the first
    // window's is used.
    const double dir = s.first[i].bftMax >= s.second[i].bftMax ? s.first[i].dirEnd : s.second[i].dirEnd;
    l << name + ": " + kind + ", " + DirWord(dir, english) + " " + QString::number(mx) +
             (gust >= mx + 2 ? (english ? ", gusts " : U(", Böen ")) + QString::number(std::min(12, gust)) : QString()) + ".";
    ++count;
  }
  if (count == 0) l << (english ? "No warnings." : "Keine Warnungen.");
  return l;
}

}  // namespace

// English sea-area forecast text in lower case, with both windows of Windows and full summaries
// including sea height for each area.
QStringList SeaAreaForecastLines(const DemoWeather& w, QChar region) {
  const TDateTime base = w.BaseTime();
  QStringList l;
  l << "marvek nautical service";
  l << "sea area forecasts for the " + QString(region == u's' ? "mediterranean sea and biscay" : "north sea and baltic sea");
  // The sea-area layer takes the fifth word of the line with "utc" as the date.
  l << "issued: " + HourText(base) + " utc on " + DateText(base);
  l << QString::fromLatin1(kDemoNoteEn);
  l << QString();
  l << "synoptic situation:";
  // Colons in the synoptic text become spaces, leaving colons only on the heading lines and the
  // area-name lines.
  for (QString line : SynopticParagraph(w, region, true)) l << line.replace(':', ' ');
  double mid, noon;
  Windows(w, &mid, &noon);
  const AreaSummaries s = SummariesFor(w, region);
  const auto& areas = AreasOf(region);
  l << "forecasts until " + FormatDateTime(QStringLiteral("dd.mm. hh"), w.TimeOf(mid)) + " hours:";
  for (size_t i = 0; i < areas.size(); ++i) {
    l << areas[i].english + ":";
    // Each area forecast ends with a comma here, not a full stop as in the German text.
    l << SummaryText(s.first[i], true) + ",";
  }
  l << QString();
  l << "outlook until tomorrow noon:";
  for (size_t i = 0; i < areas.size(); ++i) {
    l << areas[i].english + ":";
    l << SummaryText(s.second[i], true) + ",";
  }
  return l;
}

// One table row per observation station of the region at `obsTime`, with the model's current
// weather at the station position.
QStringList ObservationReport(const DemoWeather& w, QChar region, TDateTime obsTime, bool english) {
  QStringList l = Header(w, english ? "Synoptic observations" : "Wettermeldungen", english);
  l << (english ? "Observations of " : "Beobachtungen vom ") + DateText(obsTime) + ", " + HourText(obsTime) + " UTC";
  l << QString();
  l << (english ? "Station       Wind       Bft  Weather           Vis    Press.   Temp  Sea"
                : "Station       Wind       Bft  Wetter            Sicht  Luftdr.  Temp  See");
  const double h = w.HoursOf(obsTime);
  for (const Site& st : ObservationStations(region)) {
    const WeatherNow n = w.Now(st.lat, st.lon, h, st.kind);
    // The first matching condition gives the single weather word, from fog and thunder down to the
    // cloud cover.
    QString weatherWord;
    if (n.fog) weatherWord = english ? "fog" : "Nebel";
    else if (n.thunder) weatherWord = english ? "thunderstorm" : "Gewitter";
    else if (n.showers) weatherWord = english ? (n.snow ? "snow showers" : "showers") : (n.snow ? "Schneeschauer" : "Schauer");
    else if (n.snow && n.precipRate > 0) weatherWord = english ? "snow" : "Schneefall";
    else if (n.drizzle) weatherWord = english ? "drizzle" : U("Sprühregen");
    else if (n.precipRate > 0.2) weatherWord = english ? "rain" : "Regen";
    else if (n.cloudTotal >= 7) weatherWord = english ? "overcast" : "bedeckt";
    else if (n.cloudTotal >= 4) weatherWord = english ? "cloudy" : "wolkig";
    else weatherWord = english ? "fair" : "heiter";
    // Only sea stations get a wave height, from a one-slot series at the observation hour; others
    // show "-".
    QString sea = "-";
    if (st.kind == SiteKind::Sea) {
      const auto v = w.Series(st.lat, st.lon, st.kind, {h}, 1);
      sea = Metres(v.front().totalWaveHeight / 10.0, english) + " m";
    }
    // Below 2 kt the direction column reads calm.
    const QString dir = n.wind.speedKt < 2 ? (english ? "calm" : "still") : DirectionName(n.wind.dir);
    // Column widths 14, 11, 5, 18, 7, 9 and 6 line up with the heading line above; longer texts
    // are cut by Pad.
    l << Pad(st.name, 14) + Pad(dir, 11) + Pad(QString::number(Bft(n.wind.speedKt)), 5) + Pad(weatherWord, 18) +
             Pad(QString::number(n.visibilityKm) + " km", 7) + Pad(QString::number(n.pressure, 'f', 1), 9) +
             Pad(QString::number(n.airTemp, 'f', 1), 6) + sea;
  }
  return l;
}

namespace {

// For each of the five days after the run date, one summary line per area covering that day.
QStringList MediumRange(const DemoWeather& w, const std::vector<SeaArea>& areas, const QString& title, bool english) {
  QStringList l = Header(w, title, english);
  const TDateTime base = w.BaseTime();
  const TDateTime day0 = DatePart(base);
  for (int d = 1; d <= 5; ++d) {
    // `from` is the number of hours from the run to midnight of day d; with a 12 UTC run, day 1
    // starts 12 h after it. The period ends 21 h later, the last 3-hourly sample of that day.
    const double from = (day0 + d - base) * 24, to = from + 21;
    l << FormatDateTime(QStringLiteral("dddd, dd.mm.yyyy"), day0 + d, !english) + ":";
    for (const SeaArea& a : areas) {
      const WeatherSummary s = Summarise(w, a.bounds, from, to);
      l << "  " + (english ? a.english : a.german) + ": " + SummaryText(s, english) + ".";
    }
    l << QString();
  }
  return l;
}

// The result follows the order of `names`; a name missing from `all` is skipped silently.
std::vector<SeaArea> Pick(const std::vector<SeaArea>& all, std::initializer_list<const char*> names) {
  std::vector<SeaArea> out;
  for (const char* n : names)
    for (const SeaArea& a : all)
      if (a.english == QLatin1String(n)) out.push_back(a);
  return out;
}

struct Port {
  const char* name;
  double lat, lon;
};

// Three 12-hour parts from the run for each port, each summarised over a box 0.3 degrees of
// latitude by 0.5 of longitude around it, with the rounded air temperature range.
QStringList CoastalForecast(const DemoWeather& w, const std::vector<Port>& ports, const QString& title) {
  QStringList l = Header(w, title, false);
  for (const Port& p : ports) {
    l << U(p.name) + ":";
    for (int part = 0; part < 3; ++part) {
      const double from = part * 12, to = from + 12;
      const Bounds b{p.lat - 0.15, p.lat + 0.15, p.lon - 0.25, p.lon + 0.25};
      const WeatherSummary s = Summarise(w, b, from, to);
      l << "  " + DayHour(w.TimeOf(from), false) + " bis " + FormatDateTime(QStringLiteral("hh"), w.TimeOf(to)) +
               " UTC: " + SummaryText(s, false, false) + ", " + QString::number(int(Nearest(s.airTempMin))) + " bis " +
               QString::number(int(Nearest(s.airTempMax))) + " Grad.";
    }
  }
  return l;
}

}  // namespace

std::vector<TextSet> RegionTexts(const DemoWeather& w, QChar region, QChar suffix, TDateTime obsTime) {
  std::vector<TextSet> out;
  // Every file name gets ".xx" plus the region's suffix letter.
  const QString ext = QStringLiteral(".xx") + suffix;
  auto add = [&](const QString& name, const QStringList& lines) { out.push_back({name + ext, DosText(lines)}); };
  add("lage", GermanLage(w, region));
  add("lagee", SeaAreaForecastLines(w, region));
  const QChar obsRegion = region == u'k' ? QChar(u'k') : region;
  add("meld", ObservationReport(w, obsRegion, obsTime, false));
  add("melde", ObservationReport(w, obsRegion, obsTime, true));
  // The southern region gets no warning files.
  if (region != u's') {
    add("warn", Warnings(w, region, false));
    add("warne", Warnings(w, region, true));
  }
  // The German-coast region stops after the forecasts, observations and warnings.
  if (region == u'k') return out;
  const auto& all = region == u's' ? SouthSeaAreas() : NorthSeaAreas();
  if (region == u's') {
    add("mifrin", MediumRange(w, Pick(all, {"biscay", "west of portugal", "alboran", "balearic islands", "gulf of lion", "ligurian sea",
                                            "tyrrhenian sea"}),
                              "Mittelfristvorhersage westliches Mittelmeer", false));
    add("Mifrio", MediumRange(w, Pick(all, {"tyrrhenian sea", "northern adriatic", "southern adriatic", "ionian sea",
                                            "northern aegean", "southern aegean", "crete", "levant"}),
                              "Mittelfristvorhersage östliches Mittelmeer", false));
    return out;
  }
  add("mifrin", MediumRange(w, Pick(all, {"english channel east", "southwestern northsea", "dogger", "german bight", "fisher", "forties",
                                          "viking", "skagerrak"}),
                            "Mittelfristvorhersage Nordsee (Westteil)", false));
  add("Mifrio", MediumRange(w, Pick(all, {"kattegat", "belts and sound", "western baltic", "southern baltic", "southeastern baltic",
                                          "central baltic", "northern baltic", "gulf of riga"}),
                            "Mittelfristvorhersage Ostsee (Ostteil)", false));
  add("Mifri", MediumRange(w, Pick(all, {"german bight", "skagerrak", "western baltic", "central baltic"}),
                           "Wetterentwicklung der kommenden Tage", false));
  add("Mifrie", MediumRange(w, Pick(all, {"german bight", "skagerrak", "western baltic", "central baltic"}),
                            "Medium range forecast", true));
  // Positions around which CoastalForecast builds its boxes.
  const std::vector<Port> ports = {{"Borkum", 53.60, 6.60},    {"Helgoland", 54.18, 7.95},   {"Cuxhaven", 53.90, 8.60},
                                   {"Sylt", 54.95, 8.25},      {"Kiel", 54.50, 10.25},       {"Fehmarn", 54.50, 11.15},
                                   {"Warnemünde", 54.25, 12.05}, {"Arkona", 54.75, 13.50},   {"Skagen", 57.80, 10.70},
                                   {"Göteborg", 57.60, 11.60}};
  add("Kueste", CoastalForecast(w, ports, U("Vorhersagen für ausgewählte Küstenstationen")));
  return out;
}

// Medium-range text for one freely given area, using the same name in both languages.
QStringList AreaMediumRange(const DemoWeather& w, const QString& areaName, const Bounds& box) {
  SeaArea a;
  a.german = areaName;
  a.english = areaName;
  a.bounds = box;
  return MediumRange(w, {a}, "Mittelfristvorhersage " + areaName, false);
}

// Builds the files of this edition: four fixed medium-range selections and one water-level file
// per coast, numbered by the coast's position in `coasts`.
std::vector<TextSet> TorvenTexts(const DemoWeather& w) {
  std::vector<TextSet> out;
  const auto& all = NorthSeaAreas();
  out.push_back({"mifri1.xxk", DosText(MediumRange(w, Pick(all, {"german bight", "western baltic"}), "Wetterentwicklung", false))});
  out.push_back({"mifri2.xxk", DosText(MediumRange(w, Pick(all, {"german bight", "southwestern northsea", "fisher", "dogger"}),
                                                   "Mittelfristvorhersage Nordsee", false))});
  out.push_back({"mifri3.xxk", DosText(MediumRange(w, Pick(all, {"german bight", "fisher"}), "5-Tage-Vorhersage Westteil", false))});
  out.push_back({"mifri4.xxk", DosText(MediumRange(w, Pick(all, {"belts and sound", "western baltic", "southern baltic"}),
                                                   "5-Tage-Vorhersage Ostteil", false))});
  struct Gauge {
    const char* name;
    double lat, lon;
    double tidePhase;  // hours after the high water at Helgoland
  };
  struct Coast {
    const char* title;
    std::vector<Gauge> gauges;
  };
  // Entry 0 has no gauges and produces the general note; the file name index follows this order.
  const std::vector<Coast> coasts = {
      {"Allgemeiner Hinweis", {}},
      {"Nordseeküste", {{"Borkum", 53.56, 6.75, -1.2}, {"Norderney", 53.70, 7.16, -0.7}, {"Helgoland", 54.18, 7.89, 0.0}}},
      {"Emsrevier", {{"Emden", 53.34, 7.19, 0.6}, {"Leer", 53.23, 7.45, 1.4}}},
      {"Jaderevier", {{"Wilhelmshaven", 53.51, 8.15, 0.9}}},
      {"Weserrevier", {{"Bremerhaven", 53.54, 8.58, 1.0}, {"Bremen", 53.08, 8.80, 2.4}}},
      {"Elberevier", {{"Cuxhaven", 53.87, 8.72, 0.8}, {"Hamburg St. Pauli", 53.55, 9.97, 3.6}}},
      {"Nordfriesland", {{"Büsum", 54.12, 8.86, 1.0}, {"Husum", 54.47, 9.02, 1.6}, {"List auf Sylt", 55.02, 8.44, 0.4}}},
      {"Ostseeküste", {{"Flensburg", 54.79, 9.43, 0}, {"Kiel", 54.33, 10.15, 0}, {"Travemünde", 53.96, 10.87, 0},
                      {"Warnemünde", 54.18, 12.09, 0}, {"Sassnitz", 54.51, 13.64, 0}}},
  };
  for (size_t i = 0; i < coasts.size(); ++i) {
    QStringList l = Header(w, U("Wasserstandsvorhersage ") + U(coasts[i].title), false);
    if (i == 0) {
      // Highest surge every 3 hours over the first 36 at one German Bight point; starting from 0
      // means a negative surge is never reported.
      const double nsMax = [&] {
        double m = 0;
        for (double h = 0; h <= 36; h += 3) m = std::max(m, w.Surge(54.2, 8.0, h));
        return m;
      }();
      l << U("Mit dem Durchzug des Sturmtiefs und dem Winddrehen auf West bis Nordwest steigen die Wasserstände");
      l << U("an der Nordseeküste an. Höchster Windstau etwa ") + Metres(nsMax, false) + U(" m über dem mittleren Hochwasser.");
      l << U("In der westlichen Ostsee fallen die Wasserstände bei westlichen Winden zunächst unter das Mittel.");
    } else {
      for (const Gauge& g : coasts[i].gauges) {
        // Gauges east of 9.3 E and north of 54.2 N, or east of 10.6 E, count as Baltic: Flensburg
        // and Kiel qualify, Hamburg at 53.55 N and 9.97 E does not.
        const bool baltic = (g.lon > 9.3 && g.lat > 54.2) || g.lon > 10.6;
        l << U(g.name) + ":";
        if (baltic) {
          // Without tides, Baltic gauges give the surge in centimetres at 6, 18, 30 and 42 h after
          // the run.
          for (double h = 6; h <= 42; h += 12) {
            const double s = w.Surge(g.lat, g.lon, h);
            l << "  " + DayHour(w.TimeOf(h), false) + ": " + (s >= 0 ? "+" : "") + QString::number(int(Nearest(s * 100))) +
                     " cm zum mittleren Wasserstand";
          }
        } else {
          // Semidiurnal high waters after the run, with the surge of that moment.
          const double m2 = 12.42;
          // Hours from 2000-01-01 to the run, so that high-water times stay consistent from one
          // run to the next.
          const double absHours = (w.BaseTime() - EncodeDateTime(2000, 1, 1)) * 24.0;
          // fmod may be negative; after the correction the first high water lies within 12.42 h of
          // the run, which yields three or four high waters in 48 h.
          double first = std::fmod(g.tidePhase + 3.1 - absHours, m2);
          if (first < 0) first += m2;
          for (double h = first; h < 48; h += m2) {
            const double s = w.Surge(g.lat, g.lon, h);
            // A surge under 0.25 m in either direction is described as about mean high water.
            l << "  Hochwasser " + DayHour(w.TimeOf(h), false) + ": " +
                     (std::fabs(s) < 0.25 ? QStringLiteral("etwa wie das mittlere Hochwasser")
                                          : Metres(std::fabs(s), false) + (s > 0 ? U(" m höher") : U(" m niedriger")) +
                                                " als das mittlere Hochwasser");
          }
        }
      }
    }
    out.push_back({QStringLiteral("kestrom_wvd%1.xxk").arg(i), DosText(l)});
  }
  return out;
}

// Fixed advisory sentences; only the northern text takes figures from a German Bight summary over
// the first 36 hours.
QStringList ForecasterNotes(const DemoWeather& w, QChar region) {
  QStringList l = Header(w, U("Hinweise des Seemeteorologen"), false);
  if (region == u's') {
    l << U("Im Golfe du Lion frischt der Mistral in der kommenden Nacht auf 6 bis 7 auf, in Böen 8.");
    l << U("In der nördlichen Adria setzt Bora ein, an der kroatischen Küste böig auffrischend.");
    l << U("Sonst ruhiges Wetter mit schwachen bis mäßigen Winden, ausgenommen Gewitterböen.");
  } else {
    const WeatherSummary gb = Summarise(w, {53.6, 55.5, 5.0, 8.5}, 0, 36);
    l << U("Das Sturmtief über der Nordsee erreicht seinen tiefsten Kerndruck über dem Skagerrak.");
    l << U("In der Deutschen Bucht bis ") + QString::number(gb.bftMax) + U(" Beaufort, in Böen ") +
             QString::number(std::min(12, gb.gustBftMax)) + U(", See bis ") + Metres(gb.seaMetres, false) + " Meter.";
    l << U("Mit dem Kaltfrontdurchgang dreht der Wind rasch auf Nordwest, in Schauern schwere Sturmböen.");
    l << U("Sportboote sollten die Häfen erst nach Abzug des Tiefs und abflauendem Wind verlassen.");
  }
  return l;
}

QStringList KamberExtra(const DemoWeather& w) {
  QStringList l = Header(w, "Zusatzinformationen", false);
  // Sea surface temperature at a single northern Baltic point chooses one of three ice texts.
  const double sst = w.SeaSurfaceTemp(64.5, 22.5);
  l << "Eislage:";
  if (sst <= -1.0) l << U("Im Bottnischen Meerbusen Festeis in den Schären, im Nordteil Packeis. Eisbrecherhilfe erforderlich.");
  else if (sst < 1.5) l << U("Im nördlichen Bottnischen Meerbusen Neueisbildung in geschützten Buchten.");
  else l << "Die Ostsee ist eisfrei.";
  l << QString();
  l << U("Hurrikane: Zur Zeit keine tropischen Wirbelstürme im Nordatlantik.");
  return l;
}

// Force and wave height for two ferry routes, each summarised over its own box for the first 36
// hours.
QStringList DelmarExtra(const DemoWeather& w) {
  QStringList l = Header(w, U("Zusatzinformationen für den Fährverkehr"), false);
  const WeatherSummary fehmarn = Summarise(w, {54.4, 54.8, 10.8, 11.6}, 0, 36);
  const WeatherSummary kattegat = Summarise(w, {56.0, 57.6, 10.6, 12.5}, 0, 36);
  l << U("Fehmarnbelt (Puttgarden - Rødby): bis ") + QString::number(fehmarn.bftMax) + " Bft, Wellen bis " +
           Metres(fehmarn.seaMetres, false) + " m.";
  l << U("Kattegat (Frederikshavn - Göteborg): bis ") + QString::number(kattegat.bftMax) + " Bft, Wellen bis " +
           Metres(kattegat.seaMetres, false) + " m.";
  l << U("Bei Windstärken über 8 Bft ist mit Fahrplanabweichungen zu rechnen.");
  return l;
}

// One gale message per northern area reaching force 8 in either window, followed by two fixed
// messages, each framed by ZCZC and NNNN.
QStringList NavtexLines(const DemoWeather& w) {
  const TDateTime base = w.BaseTime();
  QStringList l;
  const AreaSummaries s = SummariesFor(w, u'n');
  const auto& areas = NorthSeaAreas();
  // Message numbers count up from 10 across all messages of the run.
  int n = 10;
  const QString stamp = FormatDateTime(QStringLiteral("ddhh\"00 UTC\" mmm yy"), base).toUpper();
  for (size_t i = 0; i < areas.size(); ++i) {
    const int mx = std::max(s.first[i].bftMax, s.second[i].bftMax);
    if (mx < 8) continue;
    l << QStringLiteral("ZCZC LA%1").arg(n++);
    l << stamp;
    l << "GALE WARNING " + areas[i].english.toUpper();
    // The direction comes from the end of the first window even when the second window has the
    // stronger wind.
    l << DirWord(s.first[i].dirEnd, true).toUpper() + " " + QString::number(mx) + ", GUSTS " +
             QString::number(std::min(12, std::max(s.first[i].gustBftMax, s.second[i].gustBftMax)));
    l << "NNNN";
    l << QString();
  }
  l << QStringLiteral("ZCZC LA%1").arg(n++) << stamp << "GERMAN BIGHT. WRECK 54-10.2N 007-26.8E, MARKED BY EAST CARDINAL BUOY."
    << "WIDE BERTH REQUESTED." << "NNNN" << QString();
  l << QStringLiteral("ZCZC LA%1").arg(n++) << stamp << "DEMO SERVICE: SYNTHETIC MESSAGES, NOT FOR NAVIGATION." << "NNNN";
  return l;
}

// The same force 8 test as NavtexLines, with German area names, cut to at most 255 characters.
QString NavtexSummary(const DemoWeather& w) {
  const AreaSummaries s = SummariesFor(w, u'n');
  QStringList gales;
  const auto& areas = NorthSeaAreas();
  for (size_t i = 0; i < areas.size(); ++i)
    if (std::max(s.first[i].bftMax, s.second[i].bftMax) >= 8) gales << areas[i].german;
  QString text = gales.isEmpty() ? U("NAVTEX: keine Sturmwarnungen") : U("NAVTEX: Sturmwarnung für ") + gales.join(", ");
  text += U("; Wrack in der Deutschen Bucht (Demo).");
  return text.left(255);
}

// Fixed connection notice naming the edition, followed by the date and hour of the model run.
QStringList OperatorInfo(const DemoWeather& w, const QString& editionName) {
  QStringList l;
  l << U("Marvek Datendienst ") + editionName + " - Demo";
  l << QString();
  l << U("Sie sind mit dem Demo-Dienst verbunden. Alle Daten dieses Dienstes sind synthetisch");
  l << U("erzeugt: ein Sturmtief zieht über Nordsee und Ostsee. Die Daten dienen nur zum");
  l << U("Kennenlernen des Programms und sind NICHT zur Navigation bestimmt.");
  l << QString();
  l << "You are connected to the demo service. All data are synthetic and NOT for navigation.";
  l << QString();
  l << U("Modelllauf: ") + DateText(w.BaseTime()) + " " + HourText(w.BaseTime()) + " UTC";
  return l;
}

}  // namespace demo
