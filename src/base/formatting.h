#pragma once
// Conversions from values to the texts and units the user sees, and a few small file, wait,
// sort, search and drawing helpers shared by every view.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/datetime.h"
#include "base/numbers.h"
#include "base/rounding.h"

class QPainter;
class QColor;

constexpr int MissingValue = -99;
constexpr double KtToMsFactor = 0.515;

// A real value counts as present only when it is greater than -99.
inline bool IsPresent(double v) { return v > MissingValue; }

// The data file masks that DeleteOldDataFiles cleans, in order.
const QStringList& DataFileMasks();

QString DirectionName(double deg);
double KtToBft(double kt);
uint16_t BftToKt(int bft);
QString WindClassText(double kt);
// Wind speed in the unit of "FF Unit" (0 knots, 1 m/s, 2 Beaufort classes).
QString WindSpeedText(double kt);
QString WindSpeedTextIn(double kt, int ffUnit);
QString AlignValue(const QString& text, int width);
QString PadLeft(const QString& text, int width, const QString& fill);
QString FloatStr(double x, int width, int decimals);
// A name read from a file (a route, a port, a station), fit for one line of a list or of the
// settings file: control characters become blanks, runs of blanks one, none at either end.
QString SimplifiedName(const QString& name);
QString WaveHeightText(int dm);
QString TenthsText(double x);
// DOS code page umlauts to Windows-1252 letters, byte-wise.
QByteArray OemToAnsiUmlauts(const QByteArray& text);
QString OemToAnsiUmlauts(const QString& text);  // for text whose bytes were kept as Latin-1

// Local time + UtcBias() = universal time (day fraction; +1/24 for UTC-1, -1/24 for UTC+1).
double UtcBias();
// The bias of the system time zone in force at the local time `local` (a day count), summer
// time included: a voyage on a date in summer uses the summer bias even when planned in winter.
double UtcBiasAt(TDateTime local);
// Last change of the first file matching `path` (a mask is allowed in the name part),
// as a UTC day count at two-second resolution; 0 when nothing matches.
TDateTime FileDate(const QString& path);
// Copies `source` over `target` and deletes `source` once the copy is in place; nothing when
// `source` is missing or is the same file as `target`.
void MoveFileOver(const QString& source, const QString& target);
void WaitMs(int ms);
// Deletes data files in `dir` changed before today 00:00 minus `days`, and only in a data
// directory (DataDirectoryToClean): never in the current directory for want of a name.
void DeleteOldDataFiles(const QString& dir, int days);
// Whether old files may be cleaned up in `dir`: it is named, exists, and is neither the home
// folder, the program's folder nor the root, nor a folder above one of them.
bool DataDirectoryToClean(const QString& dir);
// The same with "today" given (local day count), for tests.
void DeleteOldDataFilesAt(const QString& dir, int days, TDateTime todayLocal);

void ShellSortInts(std::vector<int>& a, int last);
void ShellSortIntsWith(std::vector<int>& keys, int last, std::vector<int>& companion);
// (high, low) bounds for a diagram axis.
std::pair<double, double> AxisRange(const std::vector<double>& v, int last);

// List searches. `visit` (may be empty) runs for every element before the test, so that
// searches over the data lists make each visited element the current record.
template <typename List, typename Score>
int FindBest(const List& list, Score score) {
  int best = -1;
  double bestScore = 0;
  for (int i = 0; i < int(list.size()); ++i) {
    const double s = score(list[i], i);
    if (s >= 0 && (best < 0 || s < bestScore)) { best = i; bestScore = s; }
  }
  return best;
}
template <typename List, typename Test>
int FindFirstMatch(const List& list, Test test) {
  for (int i = 0; i < int(list.size()); ++i)
    if (test(list[i], i)) return i;
  return -1;
}
// Tests from `position` on; on a match returns its index and sets position past it; otherwise
// returns -1 and sets position one past the last index tested (position + 1 when beyond the end).
template <typename List, typename Test>
int FindNextMatch(const List& list, Test test, int& position) {
  const int n = int(list.size());
  if (position >= n) { ++position; return -1; }
  for (int i = std::max(position, 0); i < n; ++i) {
    if (test(list[i], i)) { position = i + 1; return i; }
  }
  position = n;
  return -1;
}

void DrawLegendEntry(QPainter& canvas, int x, int y, const QString& text, const QColor& colour);
void DrawBracket(QPainter& canvas, int shape, int x1, int y1, int x2, int y2, const QString& label1,
                 const QString& label2, const QColor& colour1, const QColor& colour2);
int ScreenPixelsPerInch();
