/*
 * Builds the fixed-column point text of one station and splits it into printed pages. Current
 * reads mode, slot count, present slots and base time from the data state. PointForecastLines
 * turns that context into a title, the station line, the slot table made by PointForecastSlotLine
 * and, for sea stations, the sea-state table made by PointSeaStateLine. PointTextHeads finds both
 * tables' headings in those lines, and PointTextPages uses them to repeat a heading on a new page
 * and to move headings stranded at a page's foot. PointTextStations chooses the side bar's
 * stations.
 */
#include "views/point_text.h"

#include <algorithm>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/route_state.h"
#include "chart/station_plots.h"
#include "data/data_state.h"
#include "data/geometry.h"
#include "data/obs_loading.h"

namespace {

QString Str(const char* key) { return GetUserString("Tfrmpkttxt", key); }

bool German() { return ActiveLanguage() == Language::German; }

QString SlotTime(TDateTime t) { return FormatDateTime(QStringLiteral("ddd/dd hh \"UTC\""), t, German()); }

QString Int(double v) { return QString::number(Nearest(v)); }

// Speeds in the unit of "FF Unit"; a missing speed stays blank.
QString Speed(double kt) { return kt < 0 ? QStringLiteral("-99") : WindSpeedTextIn(kt, Config().FFUnit); }

QString PositionText(int kind, double value) {
  return Config().GradMin ? DegMinPositionText(kind, value) : DecimalPositionText(kind, value);
}

}  // namespace

PointTextContext PointTextContext::Current() {
  PointTextContext c;
  const DataState& d = Data();
  c.forecastMode = App().ForecastMode;
  c.slotCount = d.SlotCount;
  // Copies only as many flags as both arrays hold, so a data array of another length neither
  // overruns nor fails.
  for (size_t i = 0; i < c.slotPresent.size() && i < d.SlotPresent.size(); ++i) c.slotPresent[i] = d.SlotPresent[i];
  if (c.forecastMode) {
    // The model run is the time in the file's name; the first slot stands in when the name has none.
    const std::optional<TDateTime> run = DataFileTime(d.ForecastFile);
    c.baseTime = run ? *run : d.FirstForecastTime;
  } else {
    c.baseTime = d.ObsTime;
  }
  return c;
}

QString PointForecastSlotLine(const TobsRecord& r, int slot) {
  const size_t s = size_t(slot);
  QString line = SlotTime(r.Time[s]);
  const double dir = r.WindDir[s];
  if (InEdition(TEdition::Solwin)) line += AlignValue(Int(dir), 5);
  else line += AlignValue(DirectionName(dir), 5);
  line += AlignValue(Speed(r.WindSpeed[s]), 5);
  line += AlignValue(r.AirTemp[s] > -90 ? Int(r.AirTemp[s]) : QStringLiteral(" "), 5);
  line += IsSeaStation(r) ? AlignValue(Int(r.WaterTemp[s]), 4) : QString(4, ' ');
  // The test is strictly greater than zero, so a zero pressure counts as missing and drops the
  // column.
  if (r.Pressure[s] > 0) line += AlignValue(Int(r.Pressure[s]), 10);
  line += AlignValue(CloudWord(r.CloudTotal[s]), 12);
  line += AlignValue(WeatherWord(r.PresentWeather[s]), 12);
  if (r.Gust[s] > 24) line += AlignValue(Speed(r.Gust[s]), 8);
  return line;
}

QString PointSeaStateLine(const TobsRecord& r, int slot) {
  const size_t s = size_t(slot);
  // A slot without a time has no sea state either.
  const bool timed = r.Time[s] >= 10;
  QString line = timed ? SlotTime(r.Time[s]) : QString();
  const int sea = timed ? r.WindSeaHeight[s] : -1;
  if (sea < 0) {
    line += QStringLiteral(" ---- ---- -----");
  } else {
    // A zero height prints dashes in place of the direction; the height and period columns still
    // follow.
    line += sea == 0 ? QStringLiteral(" ----") : AlignValue(DirectionName(r.WindSeaDir[s]), 5);
    line += AlignValue(WaveHeightText(sea), 5);
    line += AlignValue(QString::number(r.WindSeaPeriod[s]), 6);
  }
  // Swell is read even for a slot without a time, unlike the wind sea above.
  const int swell = r.SwellHeight[s];
  if (swell < 0) {
    line += QStringLiteral(" ------ ---- -----");
  } else {
    line += swell == 0 ? QStringLiteral(" ------") : AlignValue(DirectionName(double(r.SwellDir[s])), 7);
    line += AlignValue(WaveHeightText(swell), 5);
    line += AlignValue(QString::number(r.SwellPeriod[s]), 6);
  }
  if (r.TotalWaveHeight[s] > 0) line += AlignValue(WaveHeightText(r.TotalWaveHeight[s]), 10);
  return line;
}

QStringList PointForecastLines(const TobsRecord& r, const PointTextContext& c) {
  QStringList lines;
  const QString when = FormatDateTime(QStringLiteral("ddd dd mmm yyyy hh \"UTC\""), c.baseTime, German());
  lines << (c.forecastMode ? Str("STR1") : Str("STR2")) + "  " + when;
  const QString blank(60, ' ');
  lines << blank;
  lines << AlignValue(r.Name.toString(), 10) + "  " + PositionText(0, r.Lat) + "  " + PositionText(1, r.Lon);
  lines << blank << blank;
  lines << Str("STR3");
  // An "FF Unit" of 1 picks STR12, 2 picks STR4, and any other value picks STR11.
  const char* unitHeader = Config().FFUnit == 1 ? "STR12" : Config().FFUnit == 2 ? "STR4" : "STR11";
  lines << QString(14, ' ') + Str(unitHeader);
  // Slots count from 1, leaving index 0 unused. The clamp keeps a negative or oversized count from
  // looping or indexing past slotPresent.
  const int n = std::clamp(c.slotCount, 0, kMaxSlots);
  for (int i = 1; i <= n; ++i) {
    // In forecast mode every slot gets a line. In observation mode a missing slot gets the fixed
    // dash line instead.
    if (c.forecastMode || c.slotPresent[size_t(i)]) lines << PointForecastSlotLine(r, i);
    else lines << QString::fromLatin1(kPointTextNoData);
  }
  if (IsSeaStation(r)) {
    lines << QStringLiteral("  ") << Str("STR5") << Str("STR6") << Str("STR7");
    lines << QStringLiteral("                    [m]  [s]          [m]   [s]      [m] ");
    // The sea-state table lists all n slots, whether or not they are present.
    for (int j = 1; j <= n; ++j) lines << PointSeaStateLine(r, j);
  }
  return lines;
}

QString PointTextCaption(bool forecastMode) {
  const QString caption = TranslationTable::ForWindow("Tfrmpkttxt").Text("[Form.Caption]", ActiveLanguage());
  switch (App().Edition) {
    case TEdition::Torven:
      // In observation mode Torven takes STR9 in place of the window caption.
      return forecastMode ? "Marvek TORVEN " + caption : "Marvek TORVEN " + Str("STR9");
    case TEdition::Delmar: return "Marvek Delmar " + caption;
    case TEdition::Solwin: return "Marvek OSMARA SOLWIN " + caption;
    default: return "Marvek OSMARA " + caption;
  }
}

std::vector<PointTextHead> PointTextHeads(const QStringList& lines) {
  std::vector<PointTextHead> heads;
  // The slot table: STR3 and the unit line; the sea-state table: the blank line before it, STR5,
  // STR6, STR7 and the units.
  const QString slotHead = Str("STR3"), seaHead = Str("STR5");
  for (int i = 0; i < lines.size(); ++i) {
    // The check i + 2 <= size makes sure both heading lines exist before the heading is recorded.
    if (lines[i] == slotHead && i + 2 <= lines.size()) heads.push_back({i, 2});
    // Starting at i - 1 takes in the blank line before STR5, giving five lines: blank, STR5, STR6,
    // STR7 and the units.
    if (lines[i] == seaHead && i > 0 && i + 4 <= lines.size()) heads.push_back({i - 1, 5});
  }
  return heads;
}

std::vector<PointTextPage> PointTextPages(int lineCount, int lineAdvance, const std::vector<PointTextHead>& heads) {
  std::vector<PointTextPage> pages;
  // Texts of fewer than 11 lines get no pages, so nothing is printed for them.
  if (lineCount < kPointTextMinimumLines) return pages;
  // The heading whose table line `i` belongs to (a row after it), if any.
  auto tableOf = [&](int i) -> const PointTextHead* {
    const PointTextHead* found = nullptr;
    for (const PointTextHead& h : heads)
      if (h.first <= i) found = &h;
    return found;
  };
  auto startPage = [&](int first) {
    PointTextPage page{first, 0, {}};
    const PointTextHead* h = tableOf(first);
    // Only a page that starts among a table's rows, not inside its heading, repeats that heading.
    if (h && first >= h->first + h->count) page.head = *h;
    return page;
  };
  PointTextPage page = startPage(0);
  int y = kPointTextPrintFirstY + page.head.count * lineAdvance;
  for (int i = 0; i < lineCount; ++i) {
    ++page.count;
    y += lineAdvance;
    // With lineAdvance 500 and no heading, line k ends at 3500 + 500k. The first value past 26000
    // comes at k = 46, so the page holds 46 lines. A break happens only while lines remain, so the
    // last page is pushed after the loop.
    if (y > kPointTextPrintLastY && i + 1 < lineCount) {
      int next = i + 1;
      // Headings at the foot of a page go over to the next one with their first row.
      const PointTextHead* h = tableOf(next);
      // Heading at 40 with count 2, next = 41: the page gives back one line and the next page
      // starts at 40. The check against page.count keeps a page from being emptied.
      if (h && next > h->first && next <= h->first + h->count && next - h->first < page.count) {
        page.count -= next - h->first;
        next = h->first;
      }
      pages.push_back(page);
      page = startPage(next);
      // Rewinds the loop so that ++i resumes at next and the moved lines are counted on the new
      // page.
      i = next - 1;
      y = kPointTextPrintFirstY + page.head.count * lineAdvance;
    }
  }
  pages.push_back(page);
  return pages;
}

std::vector<int> PointTextStations(int picked, bool routePlanning) {
  // Outside route planning, the picked station is returned alone without any check.
  if (!routePlanning) return {picked};
  std::vector<int> stations;
  const auto& waypoints = Route().WaypointStations;
  for (size_t i = 0; i < waypoints.size() && i < 20; ++i) {
    // Any negative entry ends the list, not only -1.
    if (waypoints[i] < 0) break;
    stations.push_back(waypoints[i]);
  }
  return stations;
}
