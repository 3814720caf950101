/*
 * Reads the sea-area and shipping-lane geography and the area-forecast texts. ReadSeaAreaLines and
 * ReadShippingLanes look up a points file in the program directory, ignoring letter case. They
 * read its latitude/longitude pairs and join them into polylines through fixed tables of 1-based
 * point numbers, storing the result in Geography(). BuildParvolAreas fills a TRegion4 with 22
 * fixed areas. ReadAreaForecast then reads "lagee.xxn" into Data().ParvolAreas, matching area
 * headings against those names, so with no names built no text is stored.
 */
#include "data/sea_areas.h"

#include <QDate>
#include <QStringList>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <optional>

#include "base/app_state.h"
#include "base/codepage.h"
#include "base/datetime.h"
#include "base/formatting.h"
#include "data/data_state.h"
#include "data/text_lines.h"
#include "platform/platform.h"

namespace {

// Point numbers of the sea-area boundaries: lines 1-13 North Sea, 14-25 Baltic.
const std::vector<std::vector<int>>& SeaAreaLineTable() {
  // Each inner list is one boundary drawn through those points in order; the numbers are 1-based
  // line positions in the points file.
  static const std::vector<std::vector<int>> table = {
      {32, 33}, {30, 31}, {28, 29}, {20, 22, 23, 25}, {21, 17, 16}, {17, 5}, {10, 11}, {17, 19}, {4, 7},
      {2, 22},  {6, 1, 3}, {12, 13}, {14, 15},
      {34, 35}, {36, 37}, {38, 39}, {40, 41}, {44, 42, 43}, {46, 48}, {47, 45}, {51, 52}, {49, 50},
      {53, 54}, {55, 56}, {57, 58},
  };
  return table;
}

// The lane's point numbers and the index within them kept as ShippingLane::Arrow; -1 means no
// arrow.
struct LaneDef {
  std::vector<int> points;
  int arrow;
};

const std::vector<LaneDef>& ShippingLaneTable() {
  static const std::vector<LaneDef> table = {
      {{2, 3, 4, 5, 6}, 2},
      {{13, 12, 11, 10, 9, 8, 7}, 3},
      {{10, 16, 17}, 2},
      {{20, 19, 18, 9}, 2},
      {{14, 22}, -1},
      {{22, 23, 24}, 1},
      {{15, 21}, -1},
      {{30, 29, 28, 27, 26, 25}, 2},
      {{27, 31, 32}, 1},
      {{34, 33, 26}, 2},
      {{36, 39, 43}, 2},
      {{42, 43, 45, 47}, 3},
      {{48, 46, 44, 41}, 1},
      {{44, 40, 38}, 1},
      {{51, 52, 53, 54, 55}, 2},
      {{60, 59, 58, 57, 56}, 4},
      {{61, 62, 63, 64, 65}, -1},
      {{65, 66, 67, 68, 69}, -1},
      {{61, 70, 71}, -1},
  };
  return table;
}

GeoPolyline PolylineOf(const std::vector<int>& numbers, const std::vector<GeoPoint>& points) {
  GeoPolyline line;
  for (int k : numbers)
    if (k >= 1 && k <= int(points.size())) line.push_back(points[size_t(k - 1)]);
  return line;
}

bool ReadTwoNumbers(const QByteArray& line, double& a, double& b) {
  // simplified() folds tabs and runs of blanks, so any whitespace separates the numbers; words
  // after the second are ignored.
  const QList<QByteArray> f = line.simplified().split(' ');
  if (f.size() < 2) return false;
  bool okA = false, okB = false;
  a = f[0].toDouble(&okA);
  b = f[1].toDouble(&okB);
  return okA && okB && std::isfinite(a) && std::isfinite(b);
}

// The fifth blank-separated word of a date line, "dd.mm.yyyy".
std::optional<TDateTime> IssueDate(const QString& line) {
  const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.size() < 5) return std::nullopt;
  const QStringList parts = words[4].split(QLatin1Char('.'));
  // parts[2].left(4) lets a year followed by other characters still parse.
  if (parts.size() < 3) return std::nullopt;
  bool okD = false, okM = false, okY = false;
  const int d = parts[0].toInt(&okD), m = parts[1].toInt(&okM), y = parts[2].left(4).toInt(&okY);
  // An impossible day such as 31.02 gives no date, and areas.Date keeps its value.
  if (!okD || !okM || !okY || !QDate::isValid(y, m, d)) return std::nullopt;
  return EncodeDateTime(y, m, d);
}

}  // namespace

std::vector<GeoPoint> ReadGeoPoints(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return ReadGeoPointsBytes(f.readAll());
}

std::vector<GeoPoint> ReadGeoPointsBytes(const QByteArray& bytes) {
  std::vector<GeoPoint> points;
  for (const QByteArray& line : TextLines(bytes)) {
    if (line.trimmed().isEmpty()) continue;
    double lat = 0, lon = 0;
    // The first line that is not two numbers ends the list, so every later point is missing and
    // the lines that use it are shortened.
    if (!ReadTwoNumbers(line, lat, lon)) break;
    points.push_back({lat, lon});
  }
  return points;
}

std::vector<GeoPolyline> BuildSeaAreaLines(const std::vector<GeoPoint>& points) {
  std::vector<GeoPolyline> lines;
  for (const auto& numbers : SeaAreaLineTable()) lines.push_back(PolylineOf(numbers, points));
  return lines;
}

std::vector<ShippingLane> BuildShippingLanes(const std::vector<GeoPoint>& points) {
  std::vector<ShippingLane> lanes;
  for (const LaneDef& def : ShippingLaneTable()) {
    ShippingLane lane;
    // Example: {2,3,4,5,6} with arrow 2 keeps 2 only when all five points exist; {14,22} keeps -1.
    lane.Points = PolylineOf(def.points, points);
    // The arrow stays only where its leg exists (all its points were given).
    lane.Arrow = def.arrow > 0 && def.arrow < int(lane.Points.size()) &&
                         lane.Points.size() == def.points.size()
                     ? def.arrow
                     : -1;
    lanes.push_back(std::move(lane));
  }
  return lanes;
}

bool ReadSeaAreaLines() {
  GeographyState& g = Geography();
  const QString file = platform::FindFileNoCase(ProgramFileDir(QStringLiteral("RegionIV.txt")), QStringLiteral("RegionIV.txt"));
  // Cleared first, so a missing file leaves no lines from an earlier read.
  g.SeaAreaLines.clear();
  // The flag only records that the file was found; an unreadable or empty file still gives 25
  // empty polylines.
  g.SeaAreaLinesRead = !file.isEmpty();
  if (!g.SeaAreaLinesRead) return false;
  g.SeaAreaLines = BuildSeaAreaLines(ReadGeoPoints(file));
  return true;
}

bool ReadShippingLanes() {
  GeographyState& g = Geography();
  const QString file = platform::FindFileNoCase(ProgramFileDir(QStringLiteral("SeewegN.txt")), QStringLiteral("SeewegN.txt"));
  g.ShippingLanes.clear();
  g.ShippingLanesRead = !file.isEmpty();
  if (!g.ShippingLanesRead) return false;
  g.ShippingLanes = BuildShippingLanes(ReadGeoPoints(file));
  return true;
}

void ReadAreaForecastFile(TRegion4& areas, const QString& fileName) {
  QFile f(fileName);
  // An empty or missing name leaves the areas untouched, texts and date included.
  if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly)) return;
  ReadAreaForecastBytes(areas, f.readAll());
}

void ReadAreaForecastBytes(TRegion4& areas, const QByteArray& bytes) {
  enum class Kind { None, Ignored, Date, Heading, Outlook, AreaName, Text };
  Kind previous = Kind::None;
  int current = -1;  // area whose texts the text lines extend; -1 none
  bool outlook = false;
  // Clamped to kAreas so a larger Count cannot index past the arrays; with Count 0 no heading
  // matches an area.
  const int count = std::min(areas.Count, int(TRegion4::kAreas));
  // Texts are appended to what the areas already hold; only BuildParvolAreas clears them.
  for (const QByteArray& raw : TextLines(bytes)) {
    const QString line = Cp1252ToString(OemToAnsiUmlauts(raw));
    // The product's keywords are matched regardless of letter case.
    auto has = [&](const char* word) { return line.contains(QLatin1String(word), Qt::CaseInsensitive); };
    Kind kind;
    // A line without ':' extends the current area's text only directly after an area heading or
    // another text line; after a date, heading or outlook line it is ignored.
    if (!line.contains(QLatin1Char(':'))) {
      kind = previous == Kind::AreaName || previous == Kind::Text ? Kind::Text : Kind::Ignored;
      // Example: after "German Bight:" sets current to 11, a following line "SW 5" is appended to
      // TextToMidnight[11], with no separator between lines.
      if (kind == Kind::Text && current >= 0) {
        if (outlook)
          areas.TextToNoon[size_t(current)] += line;
        else
          areas.TextToMidnight[size_t(current)] += line;
      }
    } else if (has("utc")) {
      kind = Kind::Date;
      if (const auto date = IssueDate(line)) areas.Date = *date;
    } else if (has("areas") || has("situation") || has("forecasts")) {
      kind = Kind::Heading;
    } else if (has("outlook")) {
      kind = Kind::Outlook;
      // outlook is never reset, so every area text after the first outlook line goes to
      // TextToNoon.
      outlook = true;
    } else {
      kind = Kind::AreaName;
      // A heading that names no known area leaves current at -1, and its text lines are dropped.
      current = -1;
      // The first match in table order wins, so a line naming two areas goes to the earlier one.
      for (int i = 0; i < count; ++i) {
        const QString& name = areas.AreaName[size_t(i)];
        if (!name.isEmpty() && line.contains(name, Qt::CaseInsensitive)) {
          current = i;
          break;
        }
      }
    }
    previous = kind;
  }
}

void ReadAreaForecast() {
  // When the file is not found the name is empty, and the areas keep their texts.
  const QString file = platform::FindFileNoCase(App().DataDir, QStringLiteral("lagee.xxn"));
  ReadAreaForecastFile(Data().ParvolAreas, file);
}

void BuildParvolAreas(TRegion4& areas) {
  // Each row holds the corner latitude and longitude and the centre latitude and longitude in
  // hundredths of a degree, then the code and the name; for example, "5035,-350" is 50.35 and
  // -3.50 degrees.
  static const char* const rows[] = {
      "5035,-350,4975,-260,A6,english channel west", "5055,-170,5020,-55,A5,english channel east",
      "5410,0,5350,226,N11,southwestern northsea",   "5570,-160,5511,-70,N7,tyne",
      "5690,-270,5645,-180,N6,forth",                "5840,-360,5800,-230,N5,cromarty",
      "6080,20,6000,190,N1,viking",                  "6060,410,6020,465,N2,utsira",
      "5840,-80,5750,118,N4,forties",                "5770,420,5700,600,N9,fisher",
      "5590,-50,5530,168,N8,dogger",                 "5590,430,5490,590,N10,german bight",
      "5860,830,5820,942,14,skagerrak",              "5760,1063,5690,1130,13,kattegat",
      "5588,1020,5552,1090,12,belts and sound",      "5464,1012,5440,1180,11,western baltic",
      "5585,1430,5535,1529,10,southern baltic",      "5640,1720,5560,1890,9,southeastern baltic",
      "5815,1750,5755,1890,8,central baltic",        "5970,1920,5915,2043,7,northern baltic",
      "5812,2215,5780,2345,4,gulf of riga",          "6045,1880,6020,2056,4,sea of aaland",
  };
  // The reset clears the date, texts and count left by an earlier read.
  areas = TRegion4();
  for (int i = 0; i < TRegion4::kAreas; ++i) {
    const QStringList f = QString::fromLatin1(rows[i]).split(',');
    areas.CornerLat[i] = ParseFloat(f[0]).value_or(0);
    areas.CornerLon[i] = ParseFloat(f[1]).value_or(0);
    areas.CentreLat[i] = ParseFloat(f[2]).value_or(0);
    areas.CentreLon[i] = ParseFloat(f[3]).value_or(0);
    areas.AreaCode[i] = f[4];
    areas.AreaName[i] = f[5];
  }
  areas.Count = TRegion4::kAreas;
}
