/*
 * Builds the demo's places: observation stations, named forecast points, water-only grid points
 * and the forecast and sea area tables. A region is chosen by one character: 's' selects the
 * southern tables and box, 'k' the German ones, and any other character the northern ones. Grid
 * points come from GridPoints, which keeps only cells the land mask counts as water and that are
 * far enough from land. The region and area point lists put the grid points first and append the
 * named points that fall inside the same bounds. The area tables are function-local statics, built
 * on first call and shared by reference afterwards.
 */
#include "demo/demo_sites.h"

#include <algorithm>
#include <cmath>

#include "demo/demo_landmask.h"

namespace demo {

namespace {

// Short aliases so each table row stays on one line.
constexpr SiteKind kSea = SiteKind::Sea;
constexpr SiteKind kCoast = SiteKind::Coast;

// One row of a station table. `id` is decoded as Latin-1 by MakeSite, so it must stay ASCII;
// `name` is decoded as UTF-8.
struct StationRow {
  const char* id;
  const char* name;  // UTF-8
  double lat, lon;
  SiteKind kind;
};

// Platforms, buoys, light vessels and lighthouses (sea stations) and coastal synoptic stations.
const StationRow kNorthStations[] = {
    {"DBUCH", "Dt. Bucht", 54.17, 7.45, kSea},        {"DFINO", "FINO1", 54.01, 6.59, kSea},
    {"DFIN3", "FINO3", 55.19, 7.16, kSea},            {"DEMSL", "UFS Ems", 54.17, 6.35, kSea},
    {"DELBE", "Elbe 1", 54.00, 8.11, kSea},           {"DKIEL", "Kiel LT", 54.50, 10.27, kSea},
    {"DFEHM", "Fehmarnbelt", 54.60, 11.15, kSea},     {"DDARS", "Darßer Schw.", 54.70, 12.70, kSea},
    {"DARKO", "Arkona Boje", 54.88, 13.87, kSea},     {"DFIN2", "FINO2", 55.01, 13.15, kSea},
    {"DODER", "Oderbank", 54.08, 14.16, kSea},        {"WK13", "K13 Platf.", 53.22, 3.22, kSea},
    {"WEURO", "Europlatf.", 51.99, 3.28, kSea},       {"WAUK", "Auk Alpha", 56.40, 2.07, kSea},
    {"WEKOF", "Ekofisk", 56.54, 3.22, kSea},          {"WFORT", "Forties", 57.73, 0.97, kSea},
    {"WSLEI", "Sleipner", 58.37, 1.91, kSea},         {"WTROL", "Troll A", 60.64, 3.72, kSea},
    {"WBRNT", "Brent", 61.05, 1.72, kSea},            {"WDRAU", "Draugen", 64.35, 7.78, kSea},
    {"EIM2", "M2 Boje", 53.48, -5.43, kSea},          {"EIM3", "M3 Boje", 51.22, -10.55, kSea},
    {"EIM5", "M5 Boje", 51.69, -6.70, kSea},          {"EIM6", "M6 Boje", 53.07, -15.88, kSea},
    {"ESEVN", "Sevenstones", 50.10, -6.10, kSea},     {"EGREE", "Greenwich LV", 50.40, 0.00, kSea},
    {"SVADE", "Väderöarna", 58.58, 11.07, kSea},      {"SUTKL", "Utklippan", 55.95, 15.70, kSea},
    {"SOLAN", "Öland S.Grd", 56.07, 16.68, kSea},     {"SGOTS", "Gotska Sand", 58.39, 19.20, kSea},
    {"SFINN", "Finngrundet", 60.90, 18.62, kSea},     {"SBOTH", "Bottensee", 61.80, 20.20, kSea},
    {"SUTO", "Utö", 59.78, 21.37, kSea},              {"SLIND", "Lindesnes", 57.98, 7.05, kSea},
    {"10015", "Helgoland", 54.18, 7.89, kCoast},      {"10020", "List/Sylt", 55.01, 8.41, kCoast},
    {"10113", "Norderney", 53.71, 7.15, kCoast},      {"10131", "Cuxhaven", 53.87, 8.71, kCoast},
    {"10046", "Kiel", 54.38, 10.14, kCoast},          {"10156", "Fehmarn", 54.53, 11.06, kCoast},
    {"10170", "Warnemünde", 54.18, 12.08, kCoast},    {"10091", "Arkona", 54.68, 13.43, kCoast},
    {"10184", "Greifswald", 54.10, 13.41, kCoast},    {"06041", "Skagen", 57.74, 10.63, kCoast},
    {"06052", "Thyborøn", 56.70, 8.22, kCoast},       {"06180", "Kastrup", 55.62, 12.65, kCoast},
    {"06193", "Hammer Odde", 55.30, 14.78, kCoast},   {"02590", "Visby", 57.65, 18.35, kCoast},
    {"02286", "Umeå", 63.80, 20.28, kCoast},          {"02978", "Helsinki", 60.18, 24.94, kCoast},
    {"26038", "Tallinn", 59.40, 24.60, kCoast},       {"26422", "Riga", 56.97, 24.05, kCoast},
    {"12120", "Leba", 54.75, 17.53, kCoast},          {"01415", "Stavanger", 58.88, 5.64, kCoast},
    {"01316", "Bergen", 60.29, 5.23, kCoast},         {"06011", "Thorshavn", 62.02, -6.76, kCoast},
    {"03005", "Lerwick", 60.13, -1.18, kCoast},       {"03026", "Stornoway", 58.21, -6.32, kCoast},
    {"03091", "Aberdeen", 57.20, -2.20, kCoast},      {"03171", "Leuchars", 56.38, -2.86, kCoast},
    {"03240", "Boulmer", 55.42, -1.60, kCoast},       {"03496", "Hemsby", 52.68, 1.68, kCoast},
    {"03797", "Manston", 51.35, 1.35, kCoast},        {"03808", "Camborne", 50.22, -5.33, kCoast},
    {"03302", "Valley", 53.25, -4.54, kCoast},        {"03953", "Valentia", 51.94, -10.24, kCoast},
    {"03980", "Malin Head", 55.37, -7.34, kCoast},    {"06235", "De Kooy", 52.92, 4.78, kCoast},
    {"06310", "Vlissingen", 51.44, 3.60, kCoast},     {"06407", "Oostende", 51.20, 2.87, kCoast},
    {"07020", "La Hague", 49.73, -1.94, kCoast},      {"07110", "Brest", 48.45, -4.41, kCoast},
};

// Stations returned for region 's': sea buoys first, then coastal stations.
const StationRow kSouthStations[] = {
    {"EBILB", "Bilbao Boje", 43.64, -3.09, kSea},     {"ESILL", "Silleiro B.", 42.12, -9.43, kSea},
    {"EGCAD", "G. de Cadiz", 36.48, -6.96, kSea},     {"ECGAT", "Cabo de Gata", 36.57, -2.33, kSea},
    {"ETARR", "Tarragona B.", 40.68, 1.47, kSea},     {"EDRAG", "Dragonera", 39.56, 2.10, kSea},
    {"EMAHO", "Mahon Boje", 39.72, 4.42, kSea},       {"WLION", "Lion Boje", 42.06, 4.64, kSea},
    {"WAZUR", "Azur Boje", 43.38, 7.83, kSea},        {"WALGH", "Alghero B.", 40.50, 8.05, kSea},
    {"WPONZ", "Ponza Boje", 40.90, 12.95, kSea},      {"WMAZA", "Mazara Boje", 37.50, 12.40, kSea},
    {"WCATA", "Catania B.", 37.40, 15.30, kSea},      {"WAQAL", "Acqua Alta", 45.31, 12.51, kSea},
    {"WVIES", "Vieste Boje", 41.95, 16.30, kSea},     {"SZAKY", "Zakynthos B.", 37.60, 20.50, kSea},
    {"SATHO", "Athos Boje", 39.97, 24.72, kSea},      {"SSKYR", "Skyros Boje", 39.10, 24.50, kSea},
    {"SMYKO", "Mykonos B.", 37.50, 25.46, kSea},      {"SKRIT", "Kreta Nord", 35.70, 24.90, kSea},
    {"08001", "A Coruña", 43.37, -8.42, kCoast},      {"08023", "Santander", 43.49, -3.80, kCoast},
    {"07602", "Biarritz", 43.47, -1.53, kCoast},      {"08545", "Lisboa", 38.77, -9.13, kCoast},
    {"08541", "Sines", 37.95, -8.87, kCoast},         {"08495", "Gibraltar", 36.15, -5.35, kCoast},
    {"08487", "Almeria", 36.85, -2.36, kCoast},       {"08181", "Barcelona", 41.29, 2.07, kCoast},
    {"08306", "Palma", 39.55, 2.74, kCoast},          {"07650", "Marignane", 43.44, 5.22, kCoast},
    {"07690", "Nizza", 43.65, 7.20, kCoast},          {"07761", "Ajaccio", 41.92, 8.79, kCoast},
    {"16120", "Genua", 44.41, 8.85, kCoast},          {"16242", "Fiumicino", 41.80, 12.23, kCoast},
    {"16289", "Neapel", 40.85, 14.30, kCoast},        {"16560", "Cagliari", 39.25, 9.05, kCoast},
    {"16429", "Trapani", 37.91, 12.50, kCoast},       {"16597", "Malta", 35.85, 14.48, kCoast},
    {"16105", "Venedig", 45.50, 12.33, kCoast},       {"14445", "Split", 43.53, 16.30, kCoast},
    {"16270", "Bari", 41.14, 16.76, kCoast},          {"16734", "Methoni", 36.83, 21.70, kCoast},
    {"16716", "Athen", 37.90, 23.73, kCoast},         {"16746", "Souda", 35.48, 24.12, kCoast},
    {"17220", "Izmir", 38.43, 27.16, kCoast},         {"17300", "Antalya", 36.88, 30.70, kCoast},
    {"60390", "Algier", 36.72, 3.25, kCoast},         {"60715", "Tunis", 36.83, 10.23, kCoast},
    {"60020", "Teneriffa", 28.45, -16.25, kCoast},    {"60030", "Gran Canaria", 27.93, -15.39, kCoast},
};

// Stations returned for region 'k'. It repeats the eleven German sea stations and several coastal
// rows of kNorthStations, and adds St.Peter-Ord, Emden and Bremerhaven.
const StationRow kGermanStations[] = {
    {"DBUCH", "Dt. Bucht", 54.17, 7.45, kSea},        {"DFINO", "FINO1", 54.01, 6.59, kSea},
    {"DFIN3", "FINO3", 55.19, 7.16, kSea},            {"DEMSL", "UFS Ems", 54.17, 6.35, kSea},
    {"DELBE", "Elbe 1", 54.00, 8.11, kSea},           {"DKIEL", "Kiel LT", 54.50, 10.27, kSea},
    {"DFEHM", "Fehmarnbelt", 54.60, 11.15, kSea},     {"DDARS", "Darßer Schw.", 54.70, 12.70, kSea},
    {"DARKO", "Arkona Boje", 54.88, 13.87, kSea},     {"DFIN2", "FINO2", 55.01, 13.15, kSea},
    {"DODER", "Oderbank", 54.08, 14.16, kSea},        {"10015", "Helgoland", 54.18, 7.89, kCoast},
    {"10020", "List/Sylt", 55.01, 8.41, kCoast},      {"10028", "St.Peter-Ord", 54.33, 8.60, kCoast},
    {"10113", "Norderney", 53.71, 7.15, kCoast},      {"10200", "Emden", 53.39, 7.23, kCoast},
    {"10129", "Bremerhaven", 53.53, 8.58, kCoast},    {"10131", "Cuxhaven", 53.87, 8.71, kCoast},
    {"10046", "Kiel", 54.38, 10.14, kCoast},          {"10156", "Fehmarn", 54.53, 11.06, kCoast},
    {"10170", "Warnemünde", 54.18, 12.08, kCoast},    {"10091", "Arkona", 54.68, 13.43, kCoast},
    {"10184", "Greifswald", 54.10, 13.41, kCoast},    {"06052", "Thyborøn", 56.70, 8.22, kCoast},
    {"06180", "Kastrup", 55.62, 12.65, kCoast},       {"06193", "Hammer Odde", 55.30, 14.78, kCoast},
};

// A named point has no kind of its own; NamedForecastPoints makes every one of them a sea site.
struct PointRow {
  const char* id;
  const char* name;
  double lat, lon;
};

// Named forecast points at sea: the places skippers ask for.
const PointRow kNamedPoints[] = {
    {"DHELG", "Helgoland", 54.15, 7.95},      {"DELB1", "Elbe 1", 54.00, 8.11},
    {"DDBUC", "Dt. Bucht", 54.20, 7.40},      {"DSYLT", "Sylt West", 54.90, 8.05},
    {"DJADE", "Jade Weser", 53.85, 8.00},     {"DBORK", "Borkum Riff", 53.75, 6.40},
    {"DKBUC", "Kieler Bucht", 54.55, 10.40},  {"DFEHB", "Fehmarnbelt", 54.62, 11.20},
    {"DLBUC", "Lübeck.Bucht", 54.10, 10.95},  {"DDARS", "Darßer Schw.", 54.70, 12.70},
    {"DARKO", "Arkona See", 54.85, 13.70},    {"DPOMM", "Pomm. Bucht", 54.15, 14.20},
    {"SBORN", "Bornholm N", 55.45, 14.80},    {"SSKAG", "Skagen", 57.90, 10.75},
    {"SKATT", "Kattegat", 56.80, 11.75},      {"SGOTO", "Gotland Ost", 57.50, 19.30},
    {"SALAN", "Alands Hav", 60.00, 19.50},    {"SGFIN", "Finn. Busen", 59.80, 24.50},
    {"SRIGA", "Rigaer Bucht", 57.60, 23.40},  {"SLIND", "Lindesnes", 57.85, 7.10},
    {"WDOGG", "Doggerbank", 55.00, 2.00},     {"WFISH", "Fischer", 57.00, 6.00},
    {"WUTSI", "Utsira", 59.30, 4.50},         {"WVIKI", "Viking", 60.00, 2.50},
    {"WTYNE", "Tyne", 55.30, -0.80},          {"WHUMB", "Humber", 53.80, 1.50},
    {"WTHAM", "Themse", 51.60, 2.00},         {"WDOVR", "Dover Str.", 51.00, 1.50},
    {"WWIGH", "Wight", 50.35, -1.30},         {"WPLYM", "Plymouth", 49.95, -4.30},
    {"WOUES", "Ouessant", 48.50, -5.40},      {"EIRSE", "Irische See", 53.80, -5.00},
    {"EHEBR", "Hebriden", 57.50, -8.50},      {"ESHAN", "Shannon", 52.50, -11.00},
    {"EBISK", "Biskaya", 45.50, -4.50},       {"EFINI", "Finisterre", 43.20, -10.00},
    {"ELISB", "Lissabon", 38.60, -9.60},      {"ESVIN", "St.Vincent", 36.90, -9.30},
    {"EGIBR", "Gibraltar", 36.00, -5.50},     {"EALBO", "Alboran", 36.00, -3.50},
    {"EBALE", "Balearen", 39.20, 2.80},       {"ELION", "Golf v. Lion", 42.60, 4.30},
    {"WLIGU", "Ligurien", 43.70, 8.60},       {"WBONI", "Bonifacio", 41.30, 9.25},
    {"WTYRR", "Tyrrhenis", 40.00, 12.50},     {"WMESS", "Messina", 38.10, 15.55},
    {"WMALT", "Malta", 36.00, 14.30},         {"WADRN", "Adria Nord", 44.80, 13.20},
    {"WADRS", "Adria Süd", 41.80, 17.20},     {"SIONI", "Ionisch.Meer", 38.00, 19.00},
    {"SAEGN", "Ägäis Nord", 39.80, 24.80},    {"SAEGS", "Ägäis Süd", 36.80, 25.20},
    {"SKRET", "Kreta", 35.70, 25.00},         {"SRHOD", "Rhodos", 36.20, 28.50},
    {"EKANA", "Kanaren", 28.60, -15.60},
};

// Decodes the id as Latin-1 and the name as UTF-8, so names such as "Warnemünde" or "Thyborøn"
// keep their letters.
Site MakeSite(const char* id, const char* name, double lat, double lon, SiteKind kind) {
  return {QString::fromLatin1(id), QString::fromUtf8(name), lat, lon, kind};
}

// N is deduced from the array, so one template serves all three station tables. The rows are
// copied in table order, and a new vector is built on every call.
template <size_t N>
std::vector<Site> Stations(const StationRow (&rows)[N]) {
  std::vector<Site> out;
  for (const StationRow& r : rows) out.push_back(MakeSite(r.id, r.name, r.lat, r.lon, r.kind));
  return out;
}

// Builds a name from the position with one decimal place, taking the hemisphere letter from the
// sign. For example, 54.0 and -5.5 give "54.0N 5.5W". Zero counts as N or E, while a small
// negative value such as -0.04 prints as "0.0W".
QString PositionName(double lat, double lon) {
  const QString la = QString::number(std::fabs(lat), 'f', 1) + (lat >= 0 ? "N" : "S");
  const QString lo = QString::number(std::fabs(lon), 'f', 1) + (lon >= 0 ? "E" : "W");
  return la + " " + lo;
}

}  // namespace

// Each region has its own box, and any character other than 's' or 'k' falls back to the northern
// box. The four values follow the field order of Bounds.
Bounds RegionBounds(QChar region) {
  if (region == u's') return {30.0, 46.5, -11.0, 36.5};
  if (region == u'k') return {53.2, 57.5, 3.0, 15.0};
  return {47.5, 65.5, -15.0, 30.5};
}

// The same region choice as RegionBounds. Every call builds a fresh vector from the table.
std::vector<Site> ObservationStations(QChar region) {
  if (region == u's') return Stations(kSouthStations);
  if (region == u'k') return Stations(kGermanStations);
  return Stations(kNorthStations);
}

// Keeps the named points for which bounds.Contains holds, in table order, as sea sites. The result
// is not checked against grid points, so a named point may lie close to a grid point with a
// different id.
std::vector<Site> NamedForecastPoints(const Bounds& bounds) {
  std::vector<Site> out;
  for (const PointRow& r : kNamedPoints)
    if (bounds.Contains(r.lat, r.lon)) out.push_back(MakeSite(r.id, r.name, r.lat, r.lon, SiteKind::Sea));
  return out;
}

// Walks a regular lattice over the box and keeps only water cells that are far enough from land.
// Ids are numbered upward from `firstNumber` over the kept points only, so they stay consecutive
// even when land cells are skipped.
std::vector<Site> GridPoints(const Bounds& b, double dLat, double dLon, double minShoreKm, int firstNumber,
                             bool lakesAreWater) {
  std::vector<Site> out;
  int number = firstNumber;
  // Rows from north to south, as a chart is read.
  const int rows = int(std::floor((b.north - b.south) / dLat + 1e-9));
  // The 1e-9 keeps a span that is an exact multiple of the step from flooring one short through
  // floating-point error. For example, a span of 18.0 at step 1.0 gives 18 rows. Because the loops
  // below run to `<= rows` and `<= cols`, both edges are included, which makes 19 rows in that
  // case. A span of 45.5 at step 1.5 gives 30.33, so 30 steps and 31 columns, and the last column
  // stops short of the east edge.
  const int cols = int(std::floor((b.east - b.west) / dLon + 1e-9));
  for (int r = 0; r <= rows; ++r) {
    // Rounding to hundredths removes drift from the repeated multiplication. The stored
    // coordinates, the printed name and the land-mask lookups then all use the same value.
    const double lat = std::round((b.north - r * dLat) * 100.0) / 100.0;
    for (int c = 0; c <= cols; ++c) {
      const double lon = std::round((b.west + c * dLon) * 100.0) / 100.0;
      // With `lakesAreWater` set, inland water counts as water through IsWater. Otherwise only
      // IsSea decides.
      const bool water = lakesAreWater ? IsWater(lat, lon) : IsSea(lat, lon);
      if (!water) continue;
      // The shore test runs only for a positive `minShoreKm`. A value of 0 keeps every water cell,
      // even one right at the coast.
      if (minShoreKm > 0 && DistanceToLandKm(lat, lon, minShoreKm) < minShoreKm) continue;
      Site s;
      // Ids have at least five zero-padded digits: 1 gives "S00001" and 50001 gives "S50001". The
      // field width is a minimum, so numbers above 99999 get six digits.
      s.id = QStringLiteral("S%1").arg(number++, 5, 10, QLatin1Char('0'));
      s.name = PositionName(lat, lon);
      s.lat = lat;
      s.lon = lon;
      s.kind = SiteKind::Sea;
      out.push_back(s);
    }
  }
  return out;
}

// Region 'k' gets a dense grid of 0.25 by 0.5 degrees with a 6 km shore margin. The other regions
// get 1.0 by 1.5 degrees with 12 km. The southern grid is numbered from 50001, so its ids cannot
// meet the northern ones: that grid has at most 19 × 31 points numbered from 1.
std::vector<Site> RegionForecastPoints(QChar region) {
  const Bounds b = RegionBounds(region);
  std::vector<Site> out;
  if (region == u'k') out = GridPoints(b, 0.25, 0.5, 6, 1);
  else out = GridPoints(b, 1.0, 1.5, 12, region == u's' ? 50001 : 1);
  // Named points are appended after the grid, so grid points keep their numbering order at the
  // front.
  const std::vector<Site> named = NamedForecastPoints(b);
  out.insert(out.end(), named.begin(), named.end());
  return out;
}

std::vector<Site> AreaForecastPoints(const Bounds& area) {
  const double spanLat = area.north - area.south, spanLon = area.east - area.west;
  const double dLat = std::clamp(std::round(spanLat / 7 * 20) / 20, 0.1, 0.6);
  const double dLon = std::clamp(std::round(spanLon / 7 * 20) / 20, 0.15, 0.9);
  std::vector<Site> out = GridPoints(area, dLat, dLon, dLat < 0.2 ? 2 : 5, 1, true);
  const std::vector<Site> named = NamedForecastPoints(area);
  out.insert(out.end(), named.begin(), named.end());
  return out;
}

// The west and east parts overlap, so a longitude can belong to both. For region 's' this is 9 to
// 16, for 'k' 8.5 to 10.5, and for the others 7 to 11.
bool InWestPart(QChar region, double lon) { return region == u's' ? lon < 16.0 : (region == u'k' ? lon < 10.5 : lon < 11.0); }
bool InEastPart(QChar region, double lon) { return region == u's' ? lon >= 9.0 : (region == u'k' ? lon >= 8.5 : lon >= 7.0); }

// Areas are identified by their number, which is not consecutive. Numbers 1–7 lie in the Baltic,
// 25–28 in the North Sea, 52–54 in the Adriatic and 73–78 in the western Mediterranean. The static
// vector is built on the first call, and the returned reference stays valid for the rest of the
// run.
const std::vector<ForecastArea>& SolwinAreas() {
  static const std::vector<ForecastArea> areas = {
      {1, QString::fromUtf8("Lübecker Bucht"), {53.85, 54.45, 10.55, 11.45}},
      {2, QStringLiteral("Kieler Bucht"), {54.30, 54.90, 9.95, 10.95}},
      {3, QString::fromUtf8("Südwestl. Ostsee"), {53.95, 55.05, 10.50, 13.00}},
      {4, QString::fromUtf8("Rügen Bornholm"), {54.30, 55.50, 12.50, 15.50}},
      {5, QStringLiteral("Rund Skagen"), {56.80, 58.30, 9.00, 11.50}},
      {6, QString::fromUtf8("Rund Fünen"), {54.70, 55.80, 9.60, 11.20}},
      {7, QStringLiteral("Kattegatt"), {55.80, 57.80, 10.50, 12.80}},
      {25, QStringLiteral("IJsselmeer"), {52.30, 53.10, 4.90, 6.00}},
      {26, QStringLiteral("Westfriesische Inseln"), {53.00, 53.80, 4.50, 7.20}},
      {27, QStringLiteral("Deutsche Bucht"), {53.50, 55.20, 6.50, 9.00}},
      {28, QString::fromUtf8("Westl Jütland"), {55.00, 57.30, 6.50, 8.70}},
      {52, QStringLiteral("Adria Nord"), {44.00, 45.80, 12.00, 15.00}},
      {53, QString::fromUtf8("Adria Süd"), {40.50, 42.80, 15.50, 19.50}},
      {54, QStringLiteral("Adria West"), {42.00, 44.50, 13.00, 16.00}},
      {73, QStringLiteral("Balearen"), {38.40, 40.30, 1.00, 4.60}},
      {74, QStringLiteral("Cote d'Azur"), {42.70, 43.80, 5.00, 8.00}},
      {75, QStringLiteral("Corse"), {41.20, 43.20, 8.20, 10.00}},
      {76, QStringLiteral("Sardinien"), {38.70, 41.40, 7.80, 10.00}},
      {77, QStringLiteral("Tyrrhenisches Meer"), {38.50, 42.00, 10.00, 15.50}},
      {78, QStringLiteral("Elba "), {42.40, 43.20, 9.80, 10.80}},
  };
  return areas;
}

// Built the same way as SolwinAreas, with its own numbering. Some boxes equal Solwin ones; for
// example, Balearen has the same bounds as Solwin area 73. The same name can appear under two
// numbers, so callers should tell areas apart by number.
const std::vector<ForecastArea>& VantisAreas() {
  static const std::vector<ForecastArea> areas = {
      {11, QStringLiteral("OstseeWestteil"), {53.80, 56.50, 9.80, 15.00}},
      {12, QStringLiteral("OstseeNordostteil"), {56.00, 60.50, 16.00, 24.00}},
      {14, QStringLiteral("Skagerak"), {57.00, 59.30, 7.00, 11.00}},
      {15, QStringLiteral("Kattegatt"), {55.80, 57.80, 10.50, 12.80}},
      {16, QStringLiteral("Westliche Ostsee"), {53.90, 55.80, 10.00, 13.50}},
      {17, QStringLiteral("Zentrale Ostsee"), {54.50, 59.00, 14.50, 21.00}},
      {18, QString::fromUtf8("Nördliche Ostsee"), {58.50, 60.80, 18.00, 23.50}},
      {19, QStringLiteral("Bottn. Meerbusen"), {60.50, 65.80, 17.00, 25.50}},
      {31, QStringLiteral("Keltische See"), {49.00, 52.00, -11.00, -5.00}},
      {32, QStringLiteral("Irland"), {51.00, 55.50, -11.00, -5.50}},
      {33, QStringLiteral("Orkneys"), {58.00, 60.00, -4.50, -1.00}},
      {34, QStringLiteral("Westl Norwegen"), {58.50, 62.50, 2.00, 7.00}},
      {35, QStringLiteral("Mittl Nordsee"), {54.00, 57.50, -1.00, 6.00}},
      {36, QStringLiteral("Engl Kanal"), {49.20, 51.20, -5.50, 2.00}},
      {61, QStringLiteral("Adria"), {40.00, 45.80, 12.00, 19.50}},
      {62, QStringLiteral("Ionisches Meer"), {36.00, 40.50, 16.00, 22.00}},
      {63, QStringLiteral("Malta"), {35.00, 37.00, 13.00, 15.50}},
      {64, QString::fromUtf8("Ägäis"), {35.80, 40.80, 22.50, 27.50}},
      {65, QStringLiteral("Kreta"), {34.30, 36.00, 23.00, 27.00}},
      {66, QStringLiteral("Golf von Antalya"), {35.50, 37.00, 29.50, 32.50}},
      {81, QStringLiteral("Biskaya"), {43.30, 47.80, -8.50, -1.20}},
      {82, QStringLiteral("Portugal"), {36.80, 42.00, -11.00, -8.60}},
      {83, QStringLiteral("Kanaren"), {27.50, 29.50, -18.50, -13.00}},
      {84, QStringLiteral("Alboran Meer"), {35.20, 36.80, -5.50, -1.50}},
      {85, QStringLiteral("Balearen"), {38.40, 40.30, 1.00, 4.60}},
      {86, QStringLiteral("Korsika"), {41.20, 43.20, 8.20, 10.00}},
      {87, QStringLiteral("Tyrrhenisches Meer"), {38.50, 42.00, 10.00, 15.50}},
      {88, QStringLiteral("Malta"), {35.00, 37.00, 13.00, 15.50}},
  };
  return areas;
}

// Each sea area carries a German display name, a lowercase English name and a box. The rows run
// from the English Channel through the North Sea into the Baltic.
const std::vector<SeaArea>& NorthSeaAreas() {
  static const std::vector<SeaArea> areas = {
      {QStringLiteral("Englischer Kanal West"), QStringLiteral("english channel west"), {48.8, 50.3, -6.5, -3.0}},
      {QStringLiteral("Englischer Kanal Ost"), QStringLiteral("english channel east"), {50.0, 51.2, -3.0, 1.8}},
      {QString::fromUtf8("Südwestliche Nordsee"), QStringLiteral("southwestern northsea"), {51.5, 54.0, 1.5, 5.0}},
      {QStringLiteral("Tyne"), QStringLiteral("tyne"), {54.5, 56.0, -1.5, 1.5}},
      {QStringLiteral("Forth"), QStringLiteral("forth"), {56.0, 57.0, -2.5, 1.0}},
      {QStringLiteral("Cromarty"), QStringLiteral("cromarty"), {57.5, 59.0, -3.5, -0.5}},
      {QStringLiteral("Viking"), QStringLiteral("viking"), {59.0, 61.0, 0.0, 4.0}},
      {QStringLiteral("Utsira"), QStringLiteral("utsira"), {58.5, 61.0, 4.0, 5.5}},
      {QStringLiteral("Forties"), QStringLiteral("forties"), {57.0, 59.0, -0.5, 2.5}},
      {QStringLiteral("Fischer"), QStringLiteral("fisher"), {56.0, 57.7, 5.0, 8.0}},
      {QStringLiteral("Doggerbank"), QStringLiteral("dogger"), {54.0, 56.0, 1.0, 4.5}},
      {QStringLiteral("Deutsche Bucht"), QStringLiteral("german bight"), {53.6, 55.5, 5.0, 8.5}},
      {QStringLiteral("Skagerrak"), QStringLiteral("skagerrak"), {57.4, 59.0, 7.5, 10.5}},
      {QStringLiteral("Kattegat"), QStringLiteral("kattegat"), {56.0, 57.6, 10.6, 12.5}},
      {QStringLiteral("Belte und Sund"), QStringLiteral("belts and sound"), {54.8, 56.0, 10.0, 12.8}},
      {QStringLiteral("Westliche Ostsee"), QStringLiteral("western baltic"), {53.9, 55.0, 10.0, 13.2}},
      {QString::fromUtf8("Südliche Ostsee"), QStringLiteral("southern baltic"), {54.3, 55.8, 13.2, 17.0}},
      {QString::fromUtf8("Südöstliche Ostsee"), QStringLiteral("southeastern baltic"), {54.5, 57.0, 17.0, 21.0}},
      {QStringLiteral("Zentrale Ostsee"), QStringLiteral("central baltic"), {56.5, 59.0, 16.5, 21.0}},
      {QString::fromUtf8("Nördliche Ostsee"), QStringLiteral("northern baltic"), {58.5, 60.0, 19.0, 23.0}},
      {QStringLiteral("Rigaischer Meerbusen"), QStringLiteral("gulf of riga"), {56.9, 58.5, 22.0, 24.5}},
      {QStringLiteral("Alandsee"), QStringLiteral("sea of aaland"), {59.7, 60.6, 18.5, 20.5}},
  };
  return areas;
}

// The southern counterpart of NorthSeaAreas, running from the Bay of Biscay east to the Levant, in
// the same three-field form.
const std::vector<SeaArea>& SouthSeaAreas() {
  static const std::vector<SeaArea> areas = {
      {QStringLiteral("Biskaya"), QStringLiteral("biscay"), {43.5, 47.5, -8.0, -1.5}},
      {QStringLiteral("Westlich Portugal"), QStringLiteral("west of portugal"), {37.0, 43.0, -12.0, -9.3}},
      {QStringLiteral("Alboran"), QStringLiteral("alboran"), {35.3, 36.9, -5.2, -1.5}},
      {QStringLiteral("Balearen"), QStringLiteral("balearic islands"), {38.5, 41.0, 0.5, 4.5}},
      {QStringLiteral("Golfe du Lion"), QStringLiteral("gulf of lion"), {41.5, 43.3, 3.0, 6.5}},
      {QStringLiteral("Ligurisches Meer"), QStringLiteral("ligurian sea"), {42.8, 44.3, 7.5, 10.0}},
      {QStringLiteral("Westlich Korsika und Sardinien"), QStringLiteral("west of corsica and sardinia"), {38.5, 43.0, 6.0, 8.3}},
      {QStringLiteral("Tyrrhenisches Meer"), QStringLiteral("tyrrhenian sea"), {38.5, 42.0, 10.5, 15.5}},
      {QStringLiteral("Adria Nord"), QStringLiteral("northern adriatic"), {43.5, 45.7, 12.3, 15.0}},
      {QString::fromUtf8("Adria Süd"), QStringLiteral("southern adriatic"), {40.5, 43.5, 14.5, 19.0}},
      {QStringLiteral("Ionisches Meer"), QStringLiteral("ionian sea"), {36.0, 40.0, 16.5, 21.0}},
      {QString::fromUtf8("Südlich Sizilien und Malta"), QStringLiteral("south of sicily and malta"), {34.5, 37.0, 11.0, 15.5}},
      {QString::fromUtf8("Ägäis Nord"), QStringLiteral("northern aegean"), {38.5, 40.8, 23.0, 26.5}},
      {QString::fromUtf8("Ägäis Süd"), QStringLiteral("southern aegean"), {35.8, 38.5, 23.0, 28.0}},
      {QStringLiteral("Kreta"), QStringLiteral("crete"), {34.3, 35.8, 23.0, 27.0}},
      {QStringLiteral("Levante"), QStringLiteral("levant"), {32.5, 36.0, 30.0, 35.0}},
  };
  return areas;
}

}  // namespace demo
