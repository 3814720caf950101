// osmara-tool coast-extent BASE: the map file extent of a coastline base (full path without
// extension) and the size of its files.
#include <QFileInfo>
#include <QJsonObject>

#include "command.h"
#include "data/coastline.h"
#include "data/geography.h"

namespace {

int Run(const QStringList& args) {
  if (args.size() != 1 || args[0].startsWith(QLatin1String("--"))) return UsageError("coast-extent");
  const QString base = args[0];
  QString problem;
  const auto data = CoastlineData::Load(base, &problem);
  if (!data) return Fail(problem);
  if (data->Damaged()) return Fail(problem);
  Geography().MapExtent = MapFileExtent();
  if (!ReadCoastlineExtent(base)) return Fail(base + ".anz: cannot be opened");
  const MapFileExtent& e = Geography().MapExtent;
  PrintJson(QJsonDocument(QJsonObject{
      {"south", e.South},
      {"north", e.North},
      {"west", e.West},
      {"east", e.East},
      {"segments", qint64(data->Index().size())},
      {"points", data->PointCount()},
  }));
  return 0;
}

ToolCommandRegistrar reg({"coast-extent", "BASE", Run});

}  // namespace
