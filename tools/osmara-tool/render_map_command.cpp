// osmara-tool render-map: loads the data as the main window does and draws what the map's
// paint area shows in that state, with the map's own drawing code, into a PNG.
#include <QImage>
#include <QJsonObject>

#include "base/app_state.h"
#include "chart/map_print.h"
#include "chart/station_plots.h"
#include "data/data_state.h"
#include "command.h"

namespace {

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  MapToolOptions map;
  const QString bad = TakeMapToolOptions(args, map);
  const auto out = args.PathOption("--out");
  if (map.programDir.isEmpty() || map.exeName.isEmpty() || !out || args.MissingValue() || !args.Rest().isEmpty() ||
      (map.forecast && map.outlook))
    return UsageError("render-map");
  if (!bad.isEmpty()) return Fail(bad);
  if (const int failed = LoadMapForTool(map)) return failed;

  const QImage image = RenderMapPrintBitmap(map.size);
  if (!image.save(*out, "PNG")) return Fail("cannot write " + *out);
  const AppState& app = App();
  PrintJson(QJsonDocument(QJsonObject{{"file", *out},
                                      {"width", map.size.width()},
                                      {"height", map.size.height()},
                                      {"slot", Data().CurrentSlot},
                                      {"plotted", int(Plots().PlotList.size())},
                                      {"title", app.ForecastMode ? Data().ForecastHeading : Data().ObsHeading}}));
  return 0;
}

ToolCommandRegistrar reg({"render-map",
                          "--program-dir DIR --exe-name NAME [--forecast | --outlook] [--slot N] [--element CODE] "
                          "[--density D] [--size WxH] --out FILE.png",
                          Run});

}  // namespace
