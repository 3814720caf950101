/*
 * Lists the serial device files in a directory, grouped as ttyUSB, then ttyACM, then ttyS and each
 * group ordered by its number, and gives the fixed text of the gpsd entry.
 */
#include "platform/serial_ports.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

namespace platform {

QStringList SerialDevices(const QString& devDir) {
  const QDir dir(devDir.isEmpty() ? qEnvironmentVariable("OSMARA_DEV_DIR", QStringLiteral("/dev")) : devDir);
  QStringList out;
  for (const char* kind : {"ttyUSB", "ttyACM", "ttyS"}) {
    const QRegularExpression pattern(QStringLiteral("^%1(\\d+)$").arg(QLatin1String(kind)));
    QList<std::pair<long long, QString>> found;
    for (const QString& name : dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
      const QRegularExpressionMatch m = pattern.match(name);
      if (m.hasMatch()) found.append({m.captured(1).toLongLong(), name});
    }
    // The pairs sort by the parsed number first, so ttyS2 precedes ttyS10; only equal numbers fall
    // back to the name.
    std::sort(found.begin(), found.end());
    for (const auto& [number, name] : found) out << dir.filePath(name);
  }
  return out;
}

QString GpsdEntryText() { return QStringLiteral("gpsd (localhost:2947)"); }

}  // namespace platform
