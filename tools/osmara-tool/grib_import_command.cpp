// osmara-tool grib-import: a GRIB file (or the files of one run, one per step) as a station data
// file of point forecasts, which every loader of the program reads.
#include <QJsonObject>

#include "access/grib_services.h"
#include "base/datetime.h"
#include "command.h"
#include "data/grib_forecast.h"
#include "data/station_file.h"

namespace {

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const std::optional<QString> out = args.PathOption("--out");
  const std::optional<QString> areaText = args.Option("--area");
  const QStringList files = args.Rest();
  if (args.MissingValue() || !out || files.isEmpty()) return UsageError("grib-import");
  for (const QString& f : files)
    if (f.startsWith("--")) return UsageError("grib-import");
  std::optional<DataArea> area;
  if (areaText) {
    // The same reading as grib-fetch's --area: two corners in any order.
    if (const std::optional<GribArea> g = ParseGribArea(*areaText)) area = DataArea{g->south, g->north, g->west, g->east};
    if (!area) return Fail("grib-import: --area wants LAT1,LON1,LAT2,LON2, not " + *areaText);
  }
  GribContents grib;
  QString error;
  if (ReadGribFiles(files, grib, &error) != GribStatus::Read) return Fail(error);
  GribForecast forecast;
  if (!GribToForecast(grib, area, forecast, &error)) return Fail(error);
  StationFileWriter writer(2, forecast.TimeStepHours);
  writer.AddList(forecast.List, forecast.SlotCount);
  if (!writer.Save(*out, &error)) return Fail(GribText("STR9") + *out + (error.isEmpty() ? "" : " (" + error + ")"));
  PrintOrderedJsonLine({{"out", *out},
                        {"model", forecast.Model},
                        {"run", IsoUtc(forecast.Run)},
                        {"points", forecast.List.Count()},
                        {"SlotCount", forecast.SlotCount},
                        {"TimeStepHours", forecast.TimeStepHours},
                        {"stepsLeftOut", forecast.StepsLeftOut}});
  return 0;
}

ToolCommandRegistrar reg({"grib-import", "FILE... --out FILE [--area LAT1,LON1,LAT2,LON2]", Run});

}  // namespace
