/*
 * Shared helpers for display text, units, file handling and drawing. Wind and direction helpers
 * round the input with Nearest, then walk an ordered band table and return the first band whose
 * upper bound is not exceeded. File helpers work with day counts: FileDate gives a file's UTC
 * date, DeleteOldDataFilesAt compares it with a local-midnight cutoff converted through UtcBias,
 * and MoveFileOver replaces files through a temporary copy. The sort, axis and drawing helpers
 * serve the plotting code and keep the caller's painter pen and brush as they found them.
 */
#include "base/formatting.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QTimeZone>
#include <cmath>

#include "base/app_state.h"
#include "base/settings.h"
#include "platform/platform.h"

const QStringList& DataFileMasks() {
  static const QStringList masks = {"*.a??", "*.vh?", "*.ve?", "*.vw?", "*.jpg", "*.f??", "*.r??", "*.pdf"};
  return masks;
}

QString DirectionName(double deg) {
  // Example: 200 degrees passes 191 ("S") and stops at the 214 band, giving "S-SW"; values past
  // 348 fall in the final "N" band.
  const int64_t d = Nearest(deg);
  struct Band { int upTo; const char* text; };
  static const Band bands[] = {{11, "N"},    {34, "N-NE"}, {57, "NE"},   {77, "E-NE"}, {101, "E"},
                               {124, "E-SE"}, {147, "SE"},  {169, "S-SE"}, {191, "S"},  {214, "S-SW"},
                               {236, "SW"},  {258, "W-SW"}, {281, "W"},  {304, "W-NW"}, {326, "NW"},
                               {348, "N-NW"}, {360, "N"}};
  // Negative or above-360 bearings give empty text rather than wrapping.
  if (d < 0 || d > 360) return {};
  for (const Band& b : bands)
    if (d <= b.upTo) return QString::fromLatin1(b.text);
  return {};
}

double KtToBft(double kt) {
  if (kt < 0) return 0;
  // Example: 20 kt rounds to 20 and first fits upper[5] = 21, giving force 5; above 63 kt the
  // result is 12.
  const int64_t k = Nearest(kt);
  static const int upper[] = {0, 3, 6, 10, 16, 21, 27, 33, 40, 47, 55, 63};
  for (int b = 0; b < 12; ++b)
    if (k <= upper[b]) return b;
  return 12;
}

uint16_t BftToKt(int bft) {
  static const uint16_t kt[] = {0, 2, 5, 9, 13, 18, 24, 30, 37, 44, 52, 60, 65};
  // Forces outside 0 to 12 give 0 knots.
  if (bft < 0 || bft > 12) return 0;
  return kt[bft];
}

QString WindClassText(double kt) {
  if (kt < 0) return QStringLiteral(" ");
  const int64_t k = Nearest(kt);
  struct Band { int upTo; const char* text; };
  static const Band bands[] = {
      {4, "0-2"},  {6, "2-3"},  {8, "3"},        {10, "3-4"},      {12, "4"},        {15, "4-5"},
      {18, "5"},   {21, "5-6"}, {24, "6"},       {27, "6-7"},      {30, "7"},        {33, "7-8"},
      {36, "8"},   {40, "8-9"}, {43, "9"},       {47, "9-10"},     {51, "10"},       {55, "10-11"},
      {59, "11"},  {64, "11-12"}, {69, "12"},    {74, "70-74 kt"}, {79, "75-79 kt"}, {84, "80-84 kt"},
      {89, "85-89 kt"}, {94, "90-94 kt"}, {99, "95-99 kt"}, {999, ">100 kt"}};
  // Example: 25 kt passes 24 and stops at the 27 band, giving "6-7"; above 69 kt the text switches
  // to knot ranges.
  for (const Band& b : bands)
    if (k <= b.upTo) return QString::fromLatin1(b.text);
  return {};
}

QString WindSpeedTextIn(double kt, int ffUnit) {
  switch (ffUnit) {
    // Unit 1 is metres per second through KtToMsFactor, unit 2 the class text, and any other value
    // whole knots.
    case 1: return QString::number(Nearest(kt * KtToMsFactor));
    case 2: return WindClassText(kt);
    default: return QString::number(Nearest(kt));
  }
}

QString WindSpeedText(double kt) { return WindSpeedTextIn(kt, Config().FFUnit); }

QString AlignValue(const QString& text, int width) {
  // The "-99" placeholder is shown as three blanks before right-aligning; text longer than the
  // width is not cut.
  const QString t = text == QLatin1String("-99") ? QStringLiteral("   ") : text;
  return t.size() < width ? QString(width - t.size(), ' ') + t : t;
}

QString PadLeft(const QString& text, int width, const QString& fill) {
  if (text.size() >= width) return text;
  // `fill` is repeated once per missing character, so a fill longer than one character makes the
  // result wider than `width`.
  return fill.repeated(width - text.size()) + text;
}

QString SimplifiedName(const QString& name) {
  QString out = name;
  for (QChar& c : out)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
        c.category() == QChar::Separator_Paragraph)
      c = QLatin1Char(' ');
  // Control, line and paragraph separators become spaces first so that simplified() collapses them
  // with the other whitespace.
  return out.simplified();
}

QString FloatStr(double x, int width, int decimals) {
  const QString s = QString::number(x, 'f', decimals);
  return s.size() < width ? QString(width - s.size(), ' ') + s : s;
}

QString WaveHeightText(int dm) {
  // Decimetres become metres rounded to the nearest half metre: 12 dm gives 2.4, rounds to 2 and
  // halves to 1.0; 1 dm rounds to 0 and is lifted to 0.5 so a nonzero wave never shows as zero.
  double m = double(Nearest(dm * 0.2)) / 2.0;
  if (m == 0 && dm > 0) m = 0.5;
  return FloatStr(m, 3, 1);
}

QString TenthsText(double x) {
  QString n = QString::number(Nearest(x));
  // The rounded number is read as tenths: 123 gives "12.3", 7 gives "0.7".
  if (n.size() == 1) return "0." + n;
  n.insert(n.size() - 1, '.');
  return n;
}

QByteArray OemToAnsiUmlauts(const QByteArray& text) {
  QByteArray out = text;
  for (char& c : out) {
    switch (static_cast<unsigned char>(c)) {
      case 0x81: c = char(0xFC); break;
      case 0x84: c = char(0xE4); break;
      case 0x8E: c = char(0xC4); break;
      case 0x94: c = char(0xF6); break;
      case 0x99: c = char(0xD6); break;
      case 0x9A: c = char(0xDC); break;
      case 0xE1: c = char(0xDF); break;
      default: break;
    }
  }
  return out;
}

QString OemToAnsiUmlauts(const QString& text) {
  // The byte mapping runs on the Latin-1 form, so characters above 0xFF are lost before it
  // applies.
  return QString::fromLatin1(OemToAnsiUmlauts(text.toLatin1()));
}

double UtcBias() {
  const QDateTime now = QDateTime::currentDateTime();
  const int offsetSeconds = QTimeZone::systemTimeZone().offsetFromUtc(now);
  // The sign is reversed so that local time plus the bias gives UTC: at UTC+2 the bias is -2/24 of
  // a day.
  return -double(offsetSeconds) / 86400.0;
}

double UtcBiasAt(TDateTime local) {
  const QDateTime clock = FromDayCount(local);
  const QDateTime there(clock.date(), clock.time(), QTimeZone::systemTimeZone());
  // Uses the offset in force at the given local time rather than now, so a date on the other side
  // of a daylight-saving change gets its own offset.
  return -double(QTimeZone::systemTimeZone().offsetFromUtc(there)) / 86400.0;
}

TDateTime FileDate(const QString& path) {
  const QFileInfo info(path);
  QString dir = info.path();
  QString file = info.fileName();
  QString found;
  if (file.contains('*') || file.contains('?')) {
    // A wildcard name takes the first match that ListMatching returns; no match gives 0.
    const QStringList matches = platform::ListMatching(dir, file);
    if (!matches.isEmpty()) found = platform::WithSlash(dir) + matches.first();
  } else if (info.exists()) {
    found = path;
  }
  if (found.isEmpty()) return 0;
  const QDateTime modified = QFileInfo(found).lastModified().toUTC();
  if (!modified.isValid()) return 0;
  // Two-second resolution, as the file system of the original data media keeps it.
  const qint64 secs = modified.toSecsSinceEpoch();
  // Odd seconds are dropped: 101 seconds past the epoch becomes 100.
  return ToDayCount(QDateTime::fromSecsSinceEpoch(secs - (secs % 2), Qt::UTC));
}

void MoveFileOver(const QString& source, const QString& target) {
  // A missing source leaves the target untouched; every later failure removes the temporary file
  // and leaves the source in place.
  if (!QFileInfo::exists(source)) return;
  // A file moved onto itself, under any spelling of its path ("dir/./a", a link to it), is
  // already where it should be; the copy-then-delete below would remove it.
  const QString canonicalTarget = QFileInfo(target).canonicalFilePath();
  if (!canonicalTarget.isEmpty() && canonicalTarget == QFileInfo(source).canonicalFilePath()) return;
  const QString tmp = target + ".part";
  QFile::remove(tmp);
  if (!QFile::copy(source, tmp)) {
    QFile::remove(tmp);
    return;
  }
  // Replace the target only once the copy is complete, then remove the source.
  if (QFileInfo::exists(target) && !QFile::remove(target)) {
    QFile::remove(tmp);
    return;
  }
  if (!QFile::rename(tmp, target)) {
    QFile::remove(tmp);
    return;
  }
  QFile::remove(source);
}

void WaitMs(int ms) {
  QElapsedTimer timer;
  timer.start();
  do {
    // Events are processed at least once even for zero or negative ms, and the loop ends only
    // after more than ms milliseconds have passed.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  } while (timer.elapsed() <= ms);
}

bool DataDirectoryToClean(const QString& dir) {
  // An empty name would be the current directory: the folder the program was started from,
  // usually the home folder with the user's own pictures and documents.
  if (dir.trimmed().isEmpty() || !QFileInfo(dir).isDir()) return false;
  // Refused when the directory is the home folder or the program directory, or lies above either,
  // so cleaning never reaches those trees.
  return !platform::IsSameOrAbove(dir, QDir::homePath()) && !platform::IsSameOrAbove(dir, App().ProgramDir);
}

void DeleteOldDataFilesAt(const QString& dir, int days, TDateTime todayLocal) {
  if (!DataDirectoryToClean(dir)) return;
  // The cutoff is local midnight; file dates are UTC, so compare in UTC.
  const TDateTime cutoffUtc = DatePart(todayLocal) - days + UtcBias();
  for (const QString& mask : DataFileMasks()) {
    for (const QString& name : platform::ListMatching(dir, mask)) {
      const QString path = platform::WithSlash(dir) + name;
      // Files matching several masks are checked once per mask; FileDate of a removed file gives 0
      // and the remove then simply fails.
      if (FileDate(path) < cutoffUtc) QFile::remove(path);
    }
  }
}

void DeleteOldDataFiles(const QString& dir, int days) { DeleteOldDataFilesAt(dir, days, NowLocal()); }

namespace {
template <typename Swap>
void ShellSortCore(std::vector<int>& a, int last, Swap onSwap) {
  if (last < 1 || last >= int(a.size())) last = std::min(last, int(a.size()) - 1);
  int gap = last / 2;
  while (gap > 0) {
    for (int i = 0; i <= last - gap; ++i) {
      int j = i;
      while (j >= 0 && a[j + gap] < a[j]) {
        std::swap(a[j], a[j + gap]);
        onSwap(j, j + gap);
        // The element moved down keeps being compared a gap further back; once it is within one
        // gap of the start, the pair at index 0 is compared last.
        if (gap < j) j -= gap;
        else if (j == 0) break;
        else j = 0;
      }
    }
    gap /= 2;
  }
}
}  // namespace

void ShellSortInts(std::vector<int>& a, int last) {
  ShellSortCore(a, last, [](int, int) {});
}

void ShellSortIntsWith(std::vector<int>& keys, int last, std::vector<int>& companion) {
  ShellSortCore(keys, last, [&](int x, int y) {
    // Companion entries beyond the companion's size are left alone, so a shorter companion is only
    // partly reordered.
    if (x < int(companion.size()) && y < int(companion.size())) std::swap(companion[x], companion[y]);
  });
}

std::pair<double, double> AxisRange(const std::vector<double>& v, int last) {
  // `last` is clamped to the vector; an empty vector gives {0, 0}.
  last = std::min(last, int(v.size()) - 1);
  if (last < 0) return {0, 0};
  double start = v[last];
  for (int i = 0; i <= last; ++i)
    if (v[i] > MissingValue) { start = v[i]; break; }
  double high = start, low = start;
  for (int i = 0; i <= last; ++i) {
    if (v[i] <= MissingValue) continue;
    high = std::max(high, v[i]);
    low = std::min(low, v[i]);
  }
  const double r = 5.0 * double(Nearest(low / 5.0));
  // Low is rounded to a multiple of 5 and moved at least 5 below: low 12 gives 10 then 5, low 10
  // gives 0. High 23 gives 25 then 30.
  low = r < low ? r - 5 : r - 10;
  const double d = 5.0 * double(Nearest(high / 5.0));
  high = d > high ? d + 5 : d + 10;
  // The pair is returned high first, then low.
  return {high, low};
}

void DrawLegendEntry(QPainter& canvas, int x, int y, const QString& text, const QColor& colour) {
  const QPen oldPen = canvas.pen();
  const QFontMetrics fm(canvas.font());
  const int w = fm.horizontalAdvance(text);
  const int h = std::abs(fm.height()) / 2;
  canvas.setPen(QPen(colour, oldPen.widthF()));
  // Text is placed by its top-left corner, as the program's canvases do.
  canvas.drawText(QRect(x, y, w + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
  // The sample line starts two pixels after the text and runs 18 pixels at half the text height.
  canvas.drawLine(x + w + 2, y + h, x + w + 20, y + h);
  canvas.setPen(oldPen);
}

void DrawBracket(QPainter& canvas, int shape, int x1, int y1, int x2, int y2, const QString& label1,
                 const QString& label2, const QColor& colour1, const QColor& colour2) {
  // Shapes n and n+10 draw the same figure and differ only in where label1 is placed.
  switch (shape) {
    case 1: case 11:
      canvas.drawLine(x1, y2, x2, y2);
      break;
    case 2: case 12: {
      const QPoint pts[] = {{x1, y1}, {x1, y2}, {x2, y2}};
      canvas.drawPolyline(pts, 3);
      break;
    }
    case 3: case 13: {
      const QPoint pts[] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
      canvas.drawPolyline(pts, 4);
      break;
    }
    case 4: case 14: {
      const QBrush oldBrush = canvas.brush();
      canvas.setBrush(Qt::NoBrush);
      const QPoint pts[] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
      canvas.drawPolygon(pts, 4);
      canvas.setBrush(oldBrush);
      // The framed rectangle returns before the label code, so shapes 4 and 14 never draw labels.
      return;
    }
    default:
      break;
  }
  const int h = QFontMetrics(canvas.font()).height();
  if (!label2.isEmpty()) DrawLegendEntry(canvas, x1, y1 - h, label2, colour2);
  if (!label1.isEmpty()) {
    const int fontSize = canvas.font().pointSize() > 0 ? canvas.font().pointSize() : canvas.font().pixelSize();
    // Up to shape 10 label1 ends near x2, its width estimated as half the font size per character;
    // from shape 11 it sits at x1, two text lines above y2.
    if (shape <= 10) DrawLegendEntry(canvas, x2 - int(label1.size()) * fontSize / 2, y1 - h, label1, colour1);
    else DrawLegendEntry(canvas, x1, y2 - 2 * h, label1, colour1);
  }
}

int ScreenPixelsPerInch() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QScreen* s = app->primaryScreen()) return int(Nearest(s->logicalDotsPerInchX()));
  // Without a GUI application or primary screen, 96 pixels per inch is assumed.
  return 96;
}
