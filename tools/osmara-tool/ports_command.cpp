// osmara-tool ports FILE: the port list as the map reads it.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "command.h"
#include "data/ports.h"

namespace {

// Exactly one argument is allowed, and it must not look like an option.
int Run(const QStringList& args) {
  if (args.size() != 1 || args[0].startsWith(QLatin1String("--"))) return UsageError("ports");
  const QString file = args[0];
  if (!QFileInfo(file).isFile()) return Fail(file + ": no such file");
  TStadtList ports;
  const bool failed = ReadPorts(ports, file);
  // ReadPorts returns true on failure, and ports then holds the ports read before the bad line.
  // For example, three good ports and then a bad line gives "after port 3".
  if (failed) return Fail(QStringLiteral("%1: a line after port %2 cannot be read").arg(file).arg(ports.size()));
  QJsonArray out;
  for (const TStadt& p : ports)
    out.append(QJsonObject{{"Name", p.Name}, {"Lat", p.Lat}, {"Lon", p.Lon}, {"Capital", p.Capital}});
  PrintJson(QJsonDocument(out));
  return 0;
}

ToolCommandRegistrar reg({"ports", "FILE", Run});

}  // namespace
