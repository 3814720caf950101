/*
 * Reads the map's port list. ReadPorts opens the file and hands its bytes to ReadPortsBytes, which
 * takes each non-blank line as two blank-separated numbers (latitude and longitude in DD.MM),
 * followed by a name in Windows-1252.
 */
#include "data/ports.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "base/app_state.h"
#include "base/codepage.h"
#include "data/geometry.h"
#include "data/text_lines.h"
#include "platform/platform.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one number the way the port file has always been read: blanks skipped, then the
// number up to the next blank. Advances `pos` past the number.
bool ReadNumber(const QByteArray& line, qsizetype& pos, double& value) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  const qsizetype start = pos;
  while (pos < line.size() && !IsBlank(line[pos])) ++pos;
  // The number ran from start to pos; nothing there means the line ended before a number.
  if (pos == start) return false;
  bool ok = false;
  value = line.mid(start, pos - start).toDouble(&ok);
  // A value that converts but is not finite still counts as unreadable.
  return ok && std::isfinite(value);
}

bool HasLowerCaseLetter(const QString& s) {
  for (QChar c : s)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) return true;
  return false;
}

}  // namespace

bool ReadPorts(TStadtList& list, const QString& fileName) {
  QFile f(fileName);
  // Returns before the list is cleared, so a missing or unopenable file keeps the previous ports.
  if (!QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly)) return true;
  return ReadPortsBytes(list, f.readAll());
}

bool ReadPortsBytes(TStadtList& list, const QByteArray& bytes) {
  list.clear();
  for (const QByteArray& line : TextLines(bytes)) {
    if (line.trimmed().isEmpty()) continue;
    qsizetype pos = 0;
    double lat = 0, lon = 0;
    // The first unreadable line ends the reading; the ports before it stay in the list.
    if (!ReadNumber(line, pos, lat) || !ReadNumber(line, pos, lon)) return true;
    TStadt port;
    // The name starts right after the longitude, so its leading blanks are kept.
    port.Name = Cp1252ToString(line.mid(pos));
    port.Lat = DegMinToDegrees(lat);
    port.Lon = DegMinToDegrees(lon);
    // For example, "HAMBURG" is labelled on the map, but "Kiel" is not.
    port.Capital = !HasLowerCaseLetter(port.Name);
    list.push_back(port);
  }
  return false;
}

QString PortFileName() { return ProgramFile(QStringLiteral("Haefen.txt")); }
