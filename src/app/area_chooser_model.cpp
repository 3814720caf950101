/*
 * Describes the area-picker windows and keeps the state of one choice in them. A table built once
 * gives each window kind its entry labels, a clickable spot in the picture per entry, a base area
 * number, the picture size and the geographic bounds the picture covers; AreaWindowFor picks the
 * window for the running edition from two letters. AreaSelection turns an area number into a
 * ticked entry, follows clicks on the picture and the list, allows one tick at a time and gives an
 * area number back on close. DrawAreaPicture paints coastline and spot outlines, and
 * PaintAreaHighlight marks one spot on top.
 */
#include "app/area_chooser_model.h"

#include <QPainter>
#include <QPolygonF>

#include "base/app_state.h"
#include "data/coastline.h"
#include "platform/platform.h"
#include "platform/screen_image.h"

namespace {
QPainterPath Ellipse(double l, double t, double r, double b) {
  QPainterPath p;
  p.addEllipse(QRectF(QPointF(l, t), QPointF(r, b)));
  return p;
}
QPainterPath Rect(double l, double t, double r, double b) {
  QPainterPath p;
  p.addRect(QRectF(QPointF(l, t), QPointF(r, b)));
  return p;
}
QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath p;
  p.addPolygon(QPolygonF(QList<QPointF>(points)));
  p.closeSubpath();
  return p;
}
// An empty path: an entry with it has no spot, so it can neither be clicked on the picture nor
// highlighted.
const QPainterPath None;

// AreaWindow looks windows up by int(kind), so each window's place in this list has to equal its
// kind's value. Entry i and spot i belong together; every window here lists nine of each.
QList<AreaWindowInfo> BuildWindows() {
  using K = AreaWindowKind;
  QList<AreaWindowInfo> w;
  w.append({K::SolwinOst, "TFSolwinOst", 0, true,
            {QString::fromUtf8("Lübecker Bucht"), "Kieler Bucht", QString::fromUtf8("Südwestl. Ostsee"), QString::fromUtf8("Rügen Bornholm"),
             "Rund Skagen", QString::fromUtf8("Rund Fünen"), "Kattegatt", "Solwin 1", "Solwin 2"},
            {Ellipse(83, 214, 120, 237), Ellipse(59, 199, 106, 222), Ellipse(79, 156, 127, 232), Ellipse(114, 173, 189, 225),
             Ellipse(9, 79, 96, 230), Ellipse(58, 162, 90, 214), Ellipse(79, 81, 134, 151), None, None},
            QSize(200, 245), 5.9, 16.6, 59.6, 53.6, false});
  w.append({K::SolwinWest, "TFSolwinWest", 20, true,
            {"Solwin 3", "Solwin 4", "Solwin 5", "Solwin 6", "IJsselmeer", "Westfriesische Inseln", "Deutsche Bucht",
             QString::fromUtf8("Westl Jütland"), "Solwin 7"},
            {None, None, None, None, Ellipse(169, 156, 227, 189), Ellipse(191, 141, 242, 166), Ellipse(218, 129, 262, 156),
             Ellipse(224, 88, 252, 144), None},
            QSize(270, 200), -5.9, 9.5, 62.2, 51.1, false});
  w.append({K::SolwinOstS, "TFSolwinOstS", 50, true,
            {"Solwin 12", "Adria Nord", QString::fromUtf8("Adria Süd"), "Adria West", "Solwin 14", "Solwin 15", "Solwin 16",
             "Solwin 17", "Solwin 18"},
            {None, Ellipse(26, 2, 72, 41), Ellipse(53, 45, 128, 85),
             Polygon({{22, 20}, {39, 39}, {44, 57}, {58, 76}, {70, 82}, {86, 93}, {102, 89}, {79, 64}, {53, 32}, {35, 12},
                      {21, 19}, {21, 19}, {19, 21}}),
             None, None, None, None, None},
            QSize(200, 180), 8.3, 28.7, 46.8, 32.8, true});
  w.append({K::SolwinWestS, "TFSolwinWestS", 70, true,
            {"Solwin 8", "Solwin 9", "Balearen", "Cote d'Azur", "Corse", "Sardinien", "Tyrrhenisches Meer", "Elba ", "Solwin 11"},
            {None, None, Ellipse(188, 159, 246, 203), Ellipse(223, 74, 278, 132), Ellipse(273, 71, 333, 129),
             Ellipse(275, 111, 350, 169), Ellipse(321, 100, 388, 156), Ellipse(298, 78, 343, 118), None},
            QSize(400, 220), -11.6, 15.0, 48.3, 37.7, true});
  w.append({K::VantisOst, "TFVantisOst", 10, false,
            {"OstseeWestteil", "OstseeNordostteil", "Vantis 1", "Skagerak", "Kattegatt", "Westliche Ostsee", "Zentrale Ostsee",
             QString::fromUtf8("Nördliche Ostsee"), "Bottn. Meerbusen"},
            {Ellipse(16, 89, 198, 249), Ellipse(134, 16, 317, 238), None, Ellipse(3, 46, 116, 145), Ellipse(66, 72, 129, 211),
             Ellipse(52, 162, 193, 231), Ellipse(153, 43, 259, 221), Ellipse(155, 28, 313, 139), Rect(211, 0, 333, 65)},
            QSize(335, 250), 4.9, 27.8, 64.1, 51.9, false});
  w.append({K::VantisWest, "TFVantisWest", 30, false,
            {"Keltische See", "Irland", "Orkneys", "Westl Norwegen", "Mittl Nordsee", "Engl Kanal", "Vantis 3", "Vantis 4",
             "Vantis 5"},
            {Ellipse(32, 201, 151, 261), Ellipse(3, 82, 107, 194), Ellipse(42, 3, 164, 79), Ellipse(163, 1, 239, 73),
             Ellipse(132, 67, 251, 195), Ellipse(65, 198, 191, 243), None, None, None},
            QSize(255, 265), -13.4, 9.3, 61.1, 47.8, false});
  w.append({K::VantisOstS, "TFVantisOstS", 60, false,
            {"Adria", "Ionisches Meer", "Malta", QString::fromUtf8("Ägäis"), "Kreta", "Golf von Antalya", "Vantis 7", "Vantis 8",
             "Vantis 9"},
            {Polygon({{25, 10}, {23, 23}, {27, 36}, {37, 46}, {48, 65}, {65, 87}, {82, 103}, {92, 109}, {102, 107}, {108, 97},
                      {108, 85}, {109, 72}, {100, 58}, {91, 47}, {75, 36}, {63, 25}, {54, 17}, {44, 10}, {36, 7}, {21, 9}}),
             Ellipse(82, 87, 153, 178), Ellipse(6, 119, 61, 198), Ellipse(147, 90, 236, 184), Ellipse(142, 164, 256, 212),
             Ellipse(222, 140, 308, 190), None, None, None},
            QSize(315, 215), 12.2, 33.9, 46.6, 33.4, true});
  w.append({K::VantisWestS, "TFVantisWestS", 80, false,
            {"Biskaya", "Portugal", "Kanaren", "Alboran Meer", "Balearen", "Korsika", "Tyrrhenisches Meer", "Malta", "Vantis  6"},
            {Ellipse(30, 8, 154, 77), Ellipse(3, 44, 38, 183), Polygon({{4, 220}, {43, 218}, {43, 183}, {2, 184}, {2, 219}}),
             Polygon({{84, 212}, {93, 202}, {112, 199}, {127, 202}, {135, 203}, {147, 188}, {158, 188}, {161, 172}, {178, 161},
                      {193, 156}, {197, 177}, {179, 198}, {148, 215}, {115, 221}, {85, 214}}),
             Ellipse(173, 104, 280, 194), Ellipse(243, 52, 335, 146), Ellipse(302, 93, 372, 190), Ellipse(340, 153, 374, 205),
             None},
            QSize(380, 225), -10.9, 16.3, 48.1, 34.1, true});
  return w;
}

// Built on the first call and kept for the life of the program.
const QList<AreaWindowInfo>& Windows() {
  static const QList<AreaWindowInfo> windows = BuildWindows();
  return windows;
}
}  // namespace

// No range check: kind has to be one of the kinds in the table.
const AreaWindowInfo& AreaWindow(AreaWindowKind kind) { return Windows()[int(kind)]; }

// The kinds in table order, built once.
const QList<AreaWindowKind>& AllAreaWindows() {
  static const QList<AreaWindowKind> all = [] {
    QList<AreaWindowKind> out;
    for (const AreaWindowInfo& w : Windows()) out << w.kind;
    return out;
  }();
  return all;
}

// Only the Solwin and Vantis editions have these windows, and Solwin wins when both hold. Example:
// Vantis, part 'e', region 's' gives VantisOstS; any other region letter gives the northern
// window, and a part letter other than 'w' or 'e' gives none.
std::optional<AreaWindowKind> AreaWindowFor(const QString& partLetter, const QString& regionLetter) {
  const bool solwin = InEdition(TEdition::Solwin);
  if (!solwin && !InEdition(TEdition::Vantis)) return std::nullopt;
  const bool south = regionLetter == QLatin1String("s");
  using K = AreaWindowKind;
  if (partLetter == QLatin1String("w"))
    return solwin ? (south ? K::SolwinWestS : K::SolwinWest) : (south ? K::VantisWestS : K::VantisWest);
  if (partLetter == QLatin1String("e"))
    return solwin ? (south ? K::SolwinOstS : K::SolwinOst) : (south ? K::VantisOstS : K::VantisOst);
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------

AreaSelection::AreaSelection(const AreaWindowInfo& info, const QStringList& entries, int areaNumber,
                             const QString& noRegionText)
    : info_(info), entries_(entries), noRegion_(noRegionText) {
  // Only numbers from base+1 to base+10 select anything; otherwise every member keeps its initial
  // value.
  if (!(areaNumber > info.base && areaNumber <= info.base + 10)) return;
  // Example: SolwinWest has base 20, so area number 27 gives selection_ 6, the entry 'Deutsche
  // Bucht'.
  selection_ = areaNumber - info.base - 1;
  const int last = int(entries_.size()) - 1;
  int entry = selection_;
  if (info.solwin) {
    // With nine entries, area number base+10 gives selection_ 9, past the last entry; Solwin then
    // ticks the last entry but keeps selection_ at 9, so AreaNumberOnClose returns the same
    // number.
    if (selection_ > last) {
      entry = last;  // the last entry, without a highlight
    } else {
      Highlight(selection_);
    }
  } else if (selection_ > last) {
    // selection_ is already set here, so AreaNumberOnClose still returns base+1+selection_, which
    // equals areaNumber.
    return;  // nothing to select
  }
  current_ = entry;
  checked_ = entry;
  singleChoice_ = true;
  packageName_ = entries_.value(entry);
  // Edition entries, whose labels name the edition, are ticked without a highlight.
  if (!info.solwin && !IsEditionEntry(entry)) Highlight(entry);
}

QString AreaSelection::Caption() const {
  const QString prefix = info_.solwin ? QStringLiteral(" Solwin / ") : QStringLiteral(" Osmara Vantis Gebiete / ");
  // With nothing ticked, the caller's text is shown in place of a package name.
  return prefix + (checked_ >= 0 ? packageName_ : noRegion_);
}

bool AreaSelection::HasSpot(int index) const { return !info_.spots.value(index).isEmpty(); }

bool AreaSelection::IsEditionEntry(int index) const {
  // A case-sensitive match on 'Solwin' or 'Vantis' in the label, as in 'Vantis 1'; an index out of
  // range gives an empty label and false.
  return entries_.value(index).contains(info_.solwin ? QLatin1String("Solwin") : QLatin1String("Vantis"));
}

// An entry without a spot clears the highlight rather than keeping the old one.
void AreaSelection::Highlight(int index) { highlighted_ = HasSpot(index) ? index : -1; }

// Spots are tested in list order, so where two overlap the lower index wins; pos is in picture
// coordinates.
int AreaSelection::SpotAt(const QPointF& pos) const {
  for (int i = 0; i < info_.spots.size(); ++i)
    if (HasSpot(i) && info_.spots[i].contains(pos)) return i;
  return -1;
}

// Moves the current entry and the highlight but leaves the tick alone; a miss changes nothing and
// returns -1.
int AreaSelection::ClickPicture(const QPointF& pos) {
  const int spot = SpotAt(pos);
  if (spot < 0) return -1;
  Highlight(spot);
  current_ = spot;
  return spot;
}

void AreaSelection::DoubleClickPicture(const QPointF& pos) {
  ClickPicture(pos);
  // A double click that misses every spot ticks whichever entry was current before, if any.
  if (current_ >= 0) SetTicked(current_, true);
}

void AreaSelection::ClickEntry(int index) {
  if (index < 0 || index >= entries_.size()) return;
  current_ = index;
  if (!IsEditionEntry(index)) Highlight(index);
  else highlighted_ = -1;
}

// Ticking any entry moves the single tick there; unticking acts only on the ticked entry and
// ignores other indexes.
void AreaSelection::SetTicked(int index, bool ticked) {
  if (index < 0 || index >= entries_.size()) return;
  if (ticked) {
    // One area at a time: ticking another replaces the tick.
    checked_ = index;
    current_ = index;
    selection_ = index;
    packageName_ = entries_[index];
    singleChoice_ = true;
    if (!IsEditionEntry(index)) Highlight(index);
    else highlighted_ = -1;
  } else if (index == checked_) {
    singleChoice_ = false;
    checked_ = -1;
    selection_ = -1;
    packageName_.clear();
  }
}

int AreaSelection::AreaNumberOnClose(int areaNumber) const {
  // Example: base 20 and selection_ 6 give 27; with nothing selected the number passed in comes
  // back unchanged.
  return selection_ >= 0 ? info_.base + 1 + selection_ : areaNumber;
}

// ---------------------------------------------------------------------------------------------

namespace {
// Linear map from degrees to picture pixels: the west edge to x 0, the east edge to the picture
// width, the north edge to y 0; a longitude halfway between west and east lands at half the width.
QPointF ToPicture(const AreaWindowInfo& info, double lon, double lat) {
  return {(lon - info.west) / (info.east - info.west) * info.pictureSize.width(),
          (info.north - lat) / (info.north - info.south) * info.pictureSize.height()};
}
}  // namespace

QImage DrawAreaPicture(const AreaWindowInfo& info, const QString& programDir, qreal ratio) {
  QImage image = platform::ScreenImage(info.pictureSize, ratio);
  image.fill(QColor(0xCF, 0xE8, 0xF6));  // sea
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QString dir = platform::WithSlash(programDir);
  // The coastline file's base name in the program folder depends on whether the window shows
  // southern waters.
  const QString base = dir + (info.southernWaters ? QStringLiteral("seemed") : QStringLiteral("seemap"));
  // Without a coastline only the sea colour and the spot outlines are drawn.
  if (const auto coast = CachedCoastline(base)) {
    // One device pixel wide, as on the map: on a scaled screen the coast keeps its fine line.
    QPen coastPen(QColor(0x40, 0x40, 0x40), 1);
    coastPen.setCosmetic(true);
    p.setPen(coastPen);
    const double margin = 1.0;  // degrees: segments that only touch the edge still draw
    for (const CoastIndexLine& line : coast->Index()) {
      // Each index line is treated as covering one degree from its Lon and Lat; a line whose
      // degree lies wholly outside the bounds plus the margin is skipped.
      if (line.Lon + 1 < info.west - margin || line.Lon > info.east + margin || line.Lat + 1 < info.south - margin ||
          line.Lat > info.north + margin)
        continue;
      const CoastRecord* pts = coast->PointsOf(line);
      QPolygonF run;
      // The points of one index line make one polyline, drawn open.
      for (int i = 0; i < line.Count; ++i) run << ToPicture(info, pts[i].Lon, pts[i].Lat);
      p.drawPolyline(run);
    }
  }
  // The spots outlined, so that the areas can be seen before one is chosen.
  p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  for (const QPainterPath& spot : info.spots)
    if (!spot.isEmpty()) p.drawPath(spot);
  return image;
}

void PaintAreaHighlight(QPainter& p, const AreaWindowInfo& info, int spot) {
  // value() gives an empty path for an index out of range, -1 included, so nothing is drawn then.
  const QPainterPath path = info.spots.value(spot);
  if (path.isEmpty()) return;
  // save and restore leave the caller's pen and brush as they were.
  p.save();
  p.setPen(QPen(Qt::red, 2));
  p.setBrush(QBrush(Qt::red, Qt::DiagCrossPattern));
  p.drawPath(path);
  p.restore();
}
