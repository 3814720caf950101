// osmara-tool grib-info: what a GRIB file (or the files of one run) holds, as the import sees it.
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

#include "base/datetime.h"
#include "command.h"
#include "data/grib_reader.h"

namespace {

// QJsonValue cannot carry NaN or infinity into valid JSON, so a grid value that is not finite is
// printed as null instead of a number.
QJsonValue Number(double v) { return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null); }

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const QStringList files = args.Rest();
  if (files.isEmpty()) return UsageError("grib-info");
  // Every plain argument is a GRIB file; an argument starting with "--" is an option this command
  // does not take, so it ends in a usage error (exit 2) rather than being read as a file name.
  for (const QString& f : files)
    if (f.startsWith("--")) return UsageError("grib-info");
  GribContents grib;
  QString error;
  // Anything but GribStatus::Read prints the reader's error text on standard error and exits 1;
  // nothing is printed on standard output.
  if (ReadGribFiles(files, grib, &error) != GribStatus::Read) return Fail(error);
  QJsonArray steps;
  // Steps are widened to qint64 because QJsonValue has no constructor for long.
  for (long step : grib.StepHours()) steps.append(qint64(step));
  const GribGrid& g = grib.Grid;
  PrintJson(QJsonDocument(QJsonObject{
      {"model", grib.Model},
      {"run", IsoUtc(grib.Run)},
      {"steps", steps},
      {"fields", QJsonArray::fromStringList(grib.FieldNames())},
      {"grid", QJsonObject{{"type", g.Type},
                           {"points", qint64(g.Lats.size())},
                           {"lat1", Number(g.Lat1)},
                           {"lon1", Number(g.Lon1)},
                           {"lat2", Number(g.Lat2)},
                           {"lon2", Number(g.Lon2)},
                           {"dlat", Number(g.DLat)},
                           {"dlon", Number(g.DLon)}}},
  }));
  return 0;
}

ToolCommandRegistrar reg({"grib-info", "FILE...", Run});

}  // namespace
