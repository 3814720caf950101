/*
 * Chooses which stations of the current observation or forecast list appear on the map, draws
 * their weather elements as text and symbols, and keeps a user's station selection. The shared
 * PlotState holds the element code, the plotted indices, the name list, the found station and the
 * selection. ChooseElement sets the code, the selection and density functions fill PlotList, and
 * PlotStationElements draws each index through DrawElements. StationAt, SearchStation and
 * DataBoxLines find a station and describe it. ToggleSelection, LoadSelection and SaveSelection
 * keep the selection's three parallel lists and its file, and PlotTextWriter caches shaped values
 * between repaints.
 */
#include "chart/station_plots.h"

#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QSaveFile>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "base/app_state.h"
#include "base/codepage.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_projection.h"
#include "chart/weather_symbols.h"
#include "data/data_state.h"
#include "data/device_clip.h"
#include "platform/platform.h"

namespace {
// Shared by every function below; ResetPlotState replaces it with defaults.
PlotState g_plots;

QString MapString(const char* key) { return GetUserString("TFKarte", key); }

QString UnitSuffix() {
  switch (Config().FFUnit) {
    case 1: return " [m/s]";
    case 2: return " [bft]";
    default: return " [kt]";
  }
}

// Wind speed in the unit of "FF Unit", as the plots write it; nothing for another unit.
std::optional<int64_t> SpeedInUnit(double kt) {
  switch (Config().FFUnit) {
    case 0: return Nearest(kt);
    case 1: return Nearest(kt * KtToMsFactor);
    case 2: return Nearest(KtToBft(kt));
    // Callers then write nothing, matching the wind barb, which is drawn only for units up to 2.
    default: return std::nullopt;
  }
}

// Writes the texts of the plots by their top-left corner, in a palette colour. The pen comes
// back as it was: the symbols that follow (the next station's circle) draw with the caller's pen.
//
// The values are a few short numbers repeated all over the map, and shaping them is most of the
// cost of writing them. On the raster engine a value is shaped once per writer and drawn as its
// glyph runs, which go to the same glyph drawing with the same positions as drawn text does;
// other painters (printer, PDF, recorders) and right-to-left painters get the text itself. A
// painter's direction is automatic unless set: the values, digits and signs, run left to right.
class PlotTextWriter {
 public:
  explicit PlotTextWriter(QPainter& canvas)
      : canvas_(canvas),
        glyphRuns_(canvas.paintEngine() && canvas.paintEngine()->type() == QPaintEngine::Raster &&
                   canvas.layoutDirection() != Qt::RightToLeft) {}

  void Write(int x, int y, const QString& text, int paletteIndex) {
    const QPen callers = canvas_.pen();
    canvas_.setPen(QPen(QColor(PlotColor(paletteIndex)), 1));
    // drawText places text by its baseline, so the ascent turns the top-left y into a baseline.
    canvas_.drawText(x, y + Ascent(), text);
    canvas_.setPen(callers);
  }
  // The same for a value that recurs, such as a temperature.
  void WriteValue(int x, int y, const QString& text, int paletteIndex) {
    // Without glyph runs the value goes through Write, which places it at the same baseline.
    if (!glyphRuns_) return Write(x, y, text, paletteIndex);
    const QPen callers = canvas_.pen();
    canvas_.setPen(QPen(QColor(PlotColor(paletteIndex)), 1));
    const QPointF baseline(x, y + Ascent());
    // Each run's positions already have their baseline at y 0, so drawing at the baseline offsets
    // them into place.
    for (const QGlyphRun& run : Shaped(text)) canvas_.drawGlyphRun(baseline, run);
    canvas_.setPen(callers);
  }
  int Ascent() { return Metrics().ascent; }
  int Height() { return Metrics().height; }

 private:
  struct FontMetrics {
    int ascent = 0, height = 0;
  };
  // The metrics of the painter's font, taken again when an element changed the font.
  const FontMetrics& Metrics() {
    // Checking the font on each call keeps the ascent right when an element switched the painter's
    // font between writes.
    if (!metricsKnown_ || canvas_.font() != font_) {
      font_ = canvas_.font();
      const QFontMetrics fm(font_);
      metrics_ = {fm.ascent(), fm.height()};
      metricsKnown_ = true;
    }
    return metrics_;
  }

  // Glyph runs of the text as drawn with its baseline starting at (0, 0). They are kept from one
  // pass to the next (the map redraws the same values on every repaint) while the font stays.
  const QList<QGlyphRun>& Shaped(const QString& text) {
    // Metrics() refreshes font_ from the painter, so the cache is checked against the font in use
    // now.
    Metrics();
    ShapedValues& shaped = Kept();
    // The cache is shared by every writer on this thread; a font change or more than 4096 distinct
    // texts empties it, which bounds its size.
    if (!shaped.known || shaped.font != font_ || shaped.runs.size() > 4096) {
      shaped.runs.clear();
      shaped.font = font_;
      shaped.known = true;
    }
    auto it = shaped.runs.find(text);
    if (it != shaped.runs.end()) return it->second;
    QTextLayout layout(text, font_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A line as wide as the text in columns keeps the whole value on one line.
    line.setNumColumns(int(text.size()));
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    QList<QGlyphRun> runs = line.glyphRuns();
    for (QGlyphRun& run : runs) {
      QList<QPointF> positions = run.positions();
      // The line puts its top at 0 and its baseline at the ascent; subtracting the ascent moves
      // the baseline to y 0, as WriteValue expects.
      for (QPointF& p : positions) p.ry() -= line.ascent();
      run.setPositions(positions);
    }
    // References into the map survive rehashing, so the returned runs stay valid until the cache
    // is next cleared.
    return shaped.runs.emplace(text, runs).first->second;
  }

  QPainter& canvas_;
  // Decided once in the constructor, so a writer never switches between plain text and glyph runs.
  const bool glyphRuns_;
  QFont font_;
  bool metricsKnown_ = false;
  FontMetrics metrics_;
  // A plain hash over the few characters of a value: Qt's string hash costs more than all the
  // rest of a lookup here.
  struct ShortTextHash {
    size_t operator()(const QString& text) const noexcept {
      // Each UTF-16 unit is xored in and the hash multiplied, a few operations per character.
      size_t h = 14695981039346656037u;
      for (const QChar c : text) h = (h ^ c.unicode()) * 1099511628211u;
      return h;
    }
  };
  struct ShapedValues {
    QFont font;
    bool known = false;
    std::unordered_map<QString, QList<QGlyphRun>, ShortTextHash> runs;
  };
  static ShapedValues& Kept() {
    // Each painting thread gets its own cache, so none is shared across threads and no locking is
    // needed.
    thread_local ShapedValues kept;
    return kept;
  }
};
}  // namespace

const QList<PlotElement>& PlotElements() {
  // A one-letter code draws one element; a longer code (NFTPw, ad) draws each letter's element in
  // turn in DrawElements. Order within a group is the order ChooseElement steps through.
  static const QList<PlotElement> elements = {
      {"F", ElementGroup::Wind, 0, "Windpfeil", "Wind vector"},
      {"M", ElementGroup::Wind, 1, "Windgeschwindigkeit", "10 min mean"},
      {"R", ElementGroup::Wind, 2, "Windrichtung", "wind direction"},
      {"B", ElementGroup::Wind, 3, "Böen", "Gusts"},
      {"NFTPw", ElementGroup::Met, 0, "Druck, Temp. und  Wind", "Pressure, temp. and wind"},
      {"N", ElementGroup::Met, 1, "Bedeckung", "Cloud coverage"},
      {"V", ElementGroup::Met, 2, "Sichtweite", "Visibility"},
      {"ad", ElementGroup::Met, 3, "Drucktendenz", "Pressure change"},
      {"W", ElementGroup::Met, 4, "Wassertemperatur", "Water temperature"},
      {"w", ElementGroup::Met, 5, "Wetter Erscheinung", "Present weather"},
      {"T", ElementGroup::Met, 6, "Lufttemperatur", "Air temperature"},
      {"H", ElementGroup::See, 0, "Windsee", "Wind waves"},
      {"D", ElementGroup::See, 1, "Dünung", "Swell"},
      {"A", ElementGroup::See, 2, "Gesamthöhe", "Total height"},
  };
  return elements;
}

const PlotElement* ElementOf(const QString& code) {
  // Linear search; codes outside the list, such as s and S, give nullptr.
  for (const PlotElement& e : PlotElements())
    if (code == QString::fromUtf8(e.code)) return &e;
  return nullptr;
}

PlotState& Plots() { return g_plots; }
void ResetPlotState() { g_plots = PlotState(); }

const TobsList& CurrentList() { return App().ForecastMode ? Data().ForecastList : Data().ObservationList; }

int CurrentListCount() {
  const int count = App().ForecastMode ? Data().ForecastCount : Data().ObsCount;
  // A positive stored count is used but never beyond the list's size; zero or less means the whole
  // list. With 120 records, a stored 500 gives 120 and a stored 0 gives 120.
  return std::min(count > 0 ? count : CurrentList().Count(), CurrentList().Count());
}

QString ChooseElement(ElementGroup group, int index) {
  QList<const PlotElement*> members;
  for (const PlotElement& e : PlotElements())
    if (e.group == group) members << &e;
  // The index wraps one step at each end so the panel can cycle: among the four wind elements, -1
  // gives 3 and 4 gives 0.
  if (index < 0) index = int(members.size()) - 1;
  if (index >= members.size()) index = 0;
  g_plots.Group = group;
  g_plots.LastIndex[int(group)] = index;
  g_plots.Code = QString::fromUtf8(members[index]->code);
  // The name list belongs to the previous element's plot and is dropped.
  g_plots.NamesList.clear();
  return g_plots.Code;
}

QString ElementPanelText(const QString& code) {
  const bool english = ActiveLanguage() == Language::English;
  // F, s and S are answered first; s and S have no entry in the element list.
  if (code == "F") return QStringLiteral("Wind [kt]");
  if (code == "s") return (english ? QStringLiteral("Current") : QStringLiteral("Strom")) + " [kt]";
  if (code == "S") return english ? QStringLiteral("Stationname") : QStringLiteral("Stationsnamen");
  if (code == "B") return MapString("STR7") + UnitSuffix();
  const PlotElement* e = ElementOf(code);
  if (!e) return {};
  const QString caption = QString::fromUtf8(english ? e->english : e->german);
  if (code == "M") return caption + UnitSuffix();
  if (code == "R") return caption + " [" + QChar(0xB0) + "]";
  // The unit suffix loses its leading space here, giving for knots "[hpa][°C][kt]".
  if (code == "NFTPw") return caption + QString::fromUtf8("[hpa][°C]") + UnitSuffix().mid(1);
  if (code == "N") return caption + " in 1/8";
  if (code == "V") return caption + " [km]";
  if (code == "ad") return caption + " [1/10 hPa]";
  if (code == "W" || code == "T") return caption + QString::fromUtf8(" [°C]");
  if (code == "H" || code == "D") return caption + " [m][s]";
  if (code == "A") return caption + " [m]";
  return caption;
}

std::vector<int> SelectStationsFrom(const TobsList& list, int count, int density, std::mt19937& random) {
  const double south = ViewSouth(), north = ViewNorth(), west = ViewWest(), east = ViewEast();
  // Widening by 10/9 and scaling offsets by 10 make g/dx equal (east - Lon) * 9 / width, so cells
  // count from 0 at the east and north edges toward 9 at the west and south edges.
  const double dx = std::fabs(east - west) * 10 / 9;
  const double dy = std::fabs(north - south) * 10 / 9;
  std::vector<int> cells[9][9];
  count = std::min(count, list.Count());
  for (int i = 0; i < count && dx > 0 && dy > 0; ++i) {
    const TobsRecord& r = list[i];
    const double g = (east - r.Lon) * 10, h = (north - r.Lat) * 10;
    // Stations west or south of the view, or on or beyond its east or north edge, are skipped.
    if (r.Lon < west || r.Lat < south || g <= 0 || h <= 0) continue;
    const int64_t col = Nearest(g / dx), row = Nearest(h / dy);
    // Positions that round to 9 fall outside the 9 by 9 grid and are skipped.
    if (col < 0 || col > 8 || row < 0 || row > 8) continue;
    std::vector<int>& cell = cells[col][row];
    // Each cell keeps at most the first 20 stations of the list that fall in it.
    if (cell.size() < 20) cell.push_back(i);
  }
  std::vector<int> plotted;
  for (int col = 0; col < 9; ++col)
    for (int row = 0; row < 9; ++row) {
      std::vector<int>& cell = cells[col][row];
      const int n = int(cell.size());
      // Density d keeps about d tenths of a cell: n 20 and d 3 give Nearest(6.45), so 6 kept; d 10
      // keeps all; with d at least 1, n*d*0.1+0.45 is at least 0.55, so a non-empty cell keeps one
      // if Nearest rounds to nearest.
      const int k = int(std::min<int64_t>(n, Nearest(n * density * 0.1 + 0.45)));
      if (k < n && n > 1)
        for (int removals = n - k; removals > 0; --removals) {
          std::uniform_int_distribution<int> pick(0, int(cell.size()) - 1);
          cell.erase(cell.begin() + pick(random));
        }
      // Survivors are appended cell by cell, column by column.
      plotted.insert(plotted.end(), cell.begin(), cell.end());
    }
  return plotted;
}

void SelectStations() {
  // Seeded from the clock, so repeated selections differ; DensityMinus relies on this when it
  // selects again.
  std::mt19937 random(uint32_t(QDateTime::currentMSecsSinceEpoch()));
  g_plots.PlotList = SelectStationsFrom(CurrentList(), CurrentListCount(), Config().Dichte, random);
  g_plots.NamesList.clear();
}

void PrepareStationSelection() {
  // Density 0 means unset: three editions start at full density 10, the others at 1.
  if (Config().Dichte == 0) {
    const TEdition e = App().Edition;
    Config().Dichte = (e == TEdition::Torven || e == TEdition::Delmar || e == TEdition::Solwin) ? 10 : 1;
  }
  SelectStations();
}

QString ReportCountText() { return "  " + QString::number(g_plots.PlotList.size()) + " " + MapString("STR1"); }

void DensityPlus(bool rightClick) {
  int& d = Config().Dichte;
  // Right click jumps straight to 10; density stays at most 10, and the selection is redone even
  // when it was already 10.
  if (d < 10) d = rightClick ? 10 : d + 1;
  d = std::min(d, 10);
  SelectStations();
}

void DensityMinus(bool rightClick) {
  int& d = Config().Dichte;
  const size_t before = g_plots.PlotList.size();
  if (d < 1) d = 1;
  // A lower density can still randomly plot as many stations, so steps go on until fewer are
  // plotted or density reaches 1. For example, d 5 with 40 plotted: d 4 gives 41, d 3 gives 30 and
  // stops.
  while (d > 1) {
    d = rightClick ? 1 : d - 1;
    SelectStations();
    if (g_plots.PlotList.size() < before) break;
  }
  // At density 1 the selection is made again, also when density was 1 or below on entry.
  if (d <= 1) SelectStations();
}

namespace {

void DrawElements(QPainter& canvas, PlotTextWriter& writer, SymbolSprites& glyphs, const TobsRecord& r, int s,
                  const QString& code, int x, int y) {
  // u scales the offsets by which combined codes place their texts and symbols around the station
  // point.
  const int u = int(Nearest(App().SymbolScale * 10));
  // A one-letter code draws its element at the station point itself; the offsets apply only to
  // combined codes.
  const bool single = code.size() == 1;
  const TEdition edition = App().Edition;
  auto text = [&](double v, const QString& s, int palette, int dx = 0, int dy = 0) {
    // Values below -89 are treated as missing and draw nothing.
    if (v < -89) return;
    if (single) writer.WriteValue(x, y, s, palette);
    else writer.WriteValue(x + dx, y + dy, s, palette);
  };
  const int fontColour = 0;
  for (const QChar letter : code) {
    switch (letter.unicode()) {
      case 'F':
        if (Config().FFUnit <= 2) glyphs.WindBarbBold(x, y, r.WindDir[s], r.WindSpeed[s], true, single, 1);
        break;
      case 'M':
      case 'B': {
        const double kt = letter == 'M' ? r.WindSpeed[s] : double(r.Gust[s]);
        const auto v = SpeedInUnit(kt);
        // Gusts are converted like the mean wind; an unknown unit or a negative result writes
        // nothing. The mean uses palette 10, gusts 6.
        if (v && *v >= 0) text(kt, QString::number(*v), letter == 'M' ? 10 : 6);
        break;
      }
      case 'R':
        text(r.WindDir[s], QString::number(Nearest(r.WindDir[s])), 10);
        break;
      case 'N':
        // A negative cover is passed to the cloud symbol as 10.
        glyphs.CloudCover(uint16_t(r.CloudTotal[s] < 0 ? 10 : r.CloudTotal[s]), x, y);
        break;
      case 'T': {
        const int64_t t = Nearest(r.AirTemp[s]);
        // Temperatures below zero use palette 4, others 6; in combined codes the text sits up and
        // to the left of the station.
        text(r.AirTemp[s], QString::number(t), t < 0 ? 4 : 6, -3 * u, -2 * u - u / 2);
        break;
      }
      case 'P': {
        const int64_t n = Nearest(r.Pressure[s]);
        // Only the last two digits are written, zero-padded: 1013.4 gives 13 and 1002 gives 02; a
        // negative rounded value writes nothing.
        if (n >= 0) text(r.Pressure[s], QString::number(n % 100).rightJustified(2, '0'), 5, 2 * u, -2 * u - u / 2);
        break;
      }
      case 'w':
        // Codes of 10 or less draw no symbol; in combined codes the symbol moves 3u left.
        if (r.PresentWeather[s] > 10) glyphs.PresentWeather(uint16_t(r.PresentWeather[s]), single ? x : x - 3 * u, y);
        break;
      case 'V':
        if (r.Visibility[s] >= 0) text(r.Visibility[s], QString::number(r.Visibility[s]), fontColour);
        break;
      case 'a':
        // Codes of 0 or less draw no symbol; combined codes shift it u left and u down.
        if (r.TendencyCode[s] > 0) {
          if (single) glyphs.PressureTendency(uint16_t(r.TendencyCode[s]), x, y);
          else glyphs.PressureTendency(uint16_t(r.TendencyCode[s]), x - u, y + u);
        }
        break;
      case 'd':
        // The palette follows the tendency code: below 5 uses 4, otherwise 6.
        if (r.TendencyAmount[s] != MissingValue)
          text(r.TendencyAmount[s], QString::number(r.TendencyAmount[s]), r.TendencyCode[s] < 5 ? 4 : 6);
        break;
      case 'W':
        // In forecast mode water temperature shows only at sea stations; observations show it for
        // every station.
        if (IsSeaStation(r) || !App().ForecastMode) text(r.WaterTemp[s], QString::number(Nearest(r.WaterTemp[s])), 4);
        break;
      case 'H':
        if (r.WindSeaHeight[s] >= 1) {
          // Two editions pass -9 as the period.
          const bool noPeriod = edition == TEdition::Delmar || edition == TEdition::Parvol;
          DrawDirectionArrowBold(x, y, canvas, r.WindSeaDir[s], r.WindSeaHeight[s], noPeriod ? -9 : r.WindSeaPeriod[s],
                                 true, 1);
        }
        break;
      case 'D':
        if (r.SwellHeight[s] >= 1) {
          const bool noPeriod = edition == TEdition::Delmar || edition == TEdition::Parvol;
          DrawDirectionArrowBold(x, y, canvas, r.SwellDir[s], r.SwellHeight[s], noPeriod ? -9 : r.SwellPeriod[s], true,
                                 1);
        }
        // After the swell element the pen is set to palette colour 0 with its width kept, for
        // whatever is drawn next.
        canvas.setPen(QPen(QColor(PlotColor(0)), canvas.pen().widthF()));
        break;
      case 'A':
        if (r.TotalWaveHeight[s] >= 0) text(r.TotalWaveHeight[s], WaveHeightText(r.TotalWaveHeight[s]), fontColour);
        break;
      case 's':
        if (r.CurrentSpeed[s] > 0)
          DrawDirectionArrowBold(x, y, canvas, r.CurrentDir[s] + 180, r.CurrentSpeed[s], -9, true, 2);
        break;
      case 'S':
        // During route planning a station is a blue marker; otherwise its name is written half a
        // line lower, after "+ ".
        if (App().RoutePlanning) DrawMarker(canvas, x, y, 3, QColor(PlotColor(pcBlue)));
        else writer.Write(x, y + writer.Height() / 2, "+ " + r.Name.toString(), 0);
        break;
      default:
        break;
    }
  }
}

}  // namespace

void DrawStationElements(QPainter& canvas, const TobsRecord& r, int s, const QString& code, int x, int y) {
  // A fresh writer takes the font metrics again; shaped values still come from the thread's cache.
  PlotTextWriter writer(canvas);
  SymbolSprites glyphs(canvas);
  DrawElements(canvas, writer, glyphs, r, s, code, x, y);
}

void PlotStationElements(QPainter& canvas, bool all) {
  const TobsList& list = CurrentList();
  // The slot is held within 1..kMaxSlots before it indexes the record's arrays.
  const int slot = std::clamp(Data().CurrentSlot, 1, kMaxSlots);
  PlotTextWriter writer(canvas);
  const DeviceClip clip(canvas);
  SymbolSprites glyphs(canvas);
  auto plot = [&](int i) {
    // Indices outside the current list are skipped.
    if (!list.InRange(i)) return;
    const TobsRecord& r = list[i];
    DrawElements(canvas, writer, glyphs, r, slot, g_plots.Code, LonToX(r.Lon), LatToY(r.Lat));
  };
  if (all) {
    // With the name element, a non-empty NamesList replaces the density selection.
    const bool names = g_plots.Code == "S" && !g_plots.NamesList.empty();
    for (int i : names ? g_plots.NamesList : g_plots.PlotList) plot(i);
  } else {
    plot(g_plots.Found);
  }
}

int StationAt(int x, int y) {
  const TobsList& list = CurrentList();
  // Only plotted stations within ZoomFactor + 8 pixels count; the nearest wins, a tie keeps the
  // earlier one, and -1 means none.
  const double reach = Map().ZoomFactor + 8;
  int best = -1;
  double bestDistance = 0;
  for (int i : g_plots.PlotList) {
    if (!list.InRange(i)) continue;
    const double d = std::hypot(LonToX(list[i].Lon) - x, LatToY(list[i].Lat) - y);
    if (d <= reach && (best < 0 || d < bestDistance)) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

QString CloudWord(int n) {
  // n is the cover in eighths, and 9 has its own word; any other value gives empty text.
  if (n == 0) return MapString("STR23");
  if (n >= 1 && n <= 3) return MapString("STR24");
  if (n >= 4 && n <= 5) return MapString("STR25");
  if (n >= 6 && n <= 7) return MapString("STR26");
  if (n == 8) return MapString("STR27");
  if (n == 9) return MapString("STR28");
  return {};
}

QString WeatherWord(int ww) {
  const QString after = MapString("STR41") + " ";
  // Codes 20 to 29 are prefixed with the STR41 word; gaps and values outside the listed ranges
  // give empty text.
  if (ww == 5 || (ww >= 10 && ww <= 12)) return MapString("STR42");
  if (ww == 17) return MapString("STR22");
  if (ww == 20) return after + MapString("STR18");
  if (ww == 21 || ww == 23) return after + MapString("STR19");
  if (ww == 22) return after + MapString("STR20");
  if (ww >= 25 && ww <= 27) return after + MapString("STR21");
  if (ww == 28) return after + MapString("STR17");
  if (ww == 29) return after + MapString("STR22");
  if (ww >= 40 && ww <= 49) return MapString("STR17");
  if (ww >= 50 && ww <= 59) return MapString("STR18");
  if (ww >= 60 && ww <= 69) return MapString("STR19");
  if (ww >= 70 && ww <= 75) return MapString("STR20");
  if (ww >= 80 && ww <= 85) return MapString("STR21");
  if (ww >= 90 && ww <= 99) return MapString("STR22");
  return {};
}

QStringList DataBoxLines(const TobsRecord& r, int s) {
  QStringList lines;
  QString wind = "Wind: " + DirectionName(r.WindDir[s]);
  switch (Config().FFUnit) {
    case 1: wind += " m/s: " + QString::number(Nearest(r.WindSpeed[s] * KtToMsFactor)); break;
    case 2: wind += " Bft: " + WindClassText(r.WindSpeed[s]); break;
    default: wind += " kt: " + QString::number(Nearest(r.WindSpeed[s])); break;
  }
  lines << wind;
  if (r.Gust[s] >= 1) lines << MapString("STR7") + ": " + WindClassText(r.Gust[s]);
  // The cloud and weather line is left out when there is no weather code and cover is above 8.
  if (!(r.PresentWeather[s] < 1 && r.CloudTotal[s] > 8))
    lines << CloudWord(r.CloudTotal[s]) + "  " + WeatherWord(r.PresentWeather[s]);
  // Temperatures of -90 and below count as missing.
  if (r.AirTemp[s] > -90) lines << MapString("STR3") + " " + QString::number(Nearest(r.AirTemp[s])) + QString::fromUtf8(" °C");
  const bool sea = IsSeaStation(r);
  // Water temperature and wave height are listed only for sea stations.
  if (sea && r.WaterTemp[s] > -90)
    lines << MapString("STR4") + " " + QString::number(Nearest(r.WaterTemp[s])) + QString::fromUtf8(" °C");
  if (r.Pressure[s] > 0) lines << MapString("STR5") + " " + QString::number(Nearest(r.Pressure[s])) + " hpa";
  if (sea && r.TotalWaveHeight[s] >= 1) lines << MapString("STR6") + " " + WaveHeightText(r.TotalWaveHeight[s]) + " m";
  lines.removeAll(QString());
  return lines;
}

int SearchStation(const QString& text) {
  // Only the first 12 characters are matched, and at least 4 are needed; the first station whose
  // name contains them, letter case ignored, is returned.
  const QString needle = text.left(12);
  if (needle.size() <= 3) return -1;
  const TobsList& list = CurrentList();
  for (int i = 0; i < list.Count(); ++i)
    if (list[i].Name.toString().contains(needle, Qt::CaseInsensitive)) return i;
  return -1;
}

bool ToggleSelection(int index, bool allowRemove) {
  // The selection always indexes the forecast list, whatever the map shows.
  const TobsList& list = Data().ForecastList;
  if (!list.InRange(index)) return false;
  auto it = std::find(g_plots.Selection.begin(), g_plots.Selection.end(), index);
  if (it == g_plots.Selection.end()) {
    // A full selection refuses new stations.
    if (int(g_plots.Selection.size()) >= kMaxSelection) return false;
    g_plots.Selection.push_back(index);
    // Selection, SelectionDistance and SelectionNames stay parallel: each new entry gets the
    // rounded last route distance and its name at the same position.
    g_plots.SelectionDistance.push_back(int(Nearest(g_plots.LastRouteDistance)));
    g_plots.SelectionNames << list[index].Name.toString();
    return true;
  }
  // With allowRemove false a selected station stays, so a duplicate line in the file cannot
  // unselect it.
  if (!allowRemove) return false;
  const auto pos = it - g_plots.Selection.begin();
  g_plots.Selection.erase(it);
  g_plots.SelectionDistance.erase(g_plots.SelectionDistance.begin() + pos);
  g_plots.SelectionNames.removeAt(pos);
  return true;
}

QString SelectionFileName() {
  const QString name = App().OutlookMode              ? QStringLiteral("Auswahl2.txt")
                       : App().StartedWithParameters ? QStringLiteral("aktselect.txt")
                                                     : QStringLiteral("Auswahl.txt");
  // The file is looked up in the program directory with letter case ignored.
  return platform::ResolveNoCase(App().ProgramDir, name);
}

bool LoadSelection() {
  QFile f(SelectionFileName());
  if (!f.open(QIODevice::ReadOnly)) return false;
  bool found = false;
  const TobsList& list = Data().ForecastList;
  for (QString line : Cp1252ToString(f.readAll()).split('\n')) {
    // Lines may end in CRLF; as in SearchStation only 12 characters are matched, but here letter
    // case counts.
    line = line.remove('\r').left(12);
    if (line.isEmpty()) continue;
    for (int i = 0; i < list.Count(); ++i)
      if (list[i].Name.toString().contains(line)) {
        // Found ends as the station matched by the last matching line.
        g_plots.Found = i;
        ToggleSelection(i, false);
        found = true;
        // Each line selects only the first station whose name contains it.
        break;
      }
  }
  // True when any line matched a station.
  return found;
}

bool SaveSelection() {
  const QString path = SelectionFileName();
  bool ok = true;
  if (!g_plots.SelectionNames.isEmpty()) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file.
    QSaveFile f(path);
    ok = f.open(QIODevice::WriteOnly);
    if (ok) {
      // Names are written in code page 1252 with CRLF after each, the form LoadSelection reads
      // back.
      f.write(StringToCp1252(g_plots.SelectionNames.join("\r\n") + "\r\n"));
      ok = f.commit();
    }
  } else if (QFile::exists(path)) {
    // An empty selection removes the file, so the next load finds nothing.
    QFile::remove(path);
  }
  // The selection is cleared and selection mode ended even when writing failed; only the return
  // value reports the failure.
  g_plots.Selection.clear();
  g_plots.SelectionDistance.clear();
  g_plots.SelectionNames.clear();
  g_plots.SelectionMode = false;
  return ok;
}
