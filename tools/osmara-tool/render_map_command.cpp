// osmara-tool render-map: loads the data as the main window does and draws what the map's
// paint area shows in that state, with the map's own drawing code, into a PNG.
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QPainter>

#include "base/app_state.h"
#include "base/settings.h"
#include "app/startup.h"
#include "base/translation.h"
#include "app/view_data.h"
#include "chart/map_view.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "data/data_state.h"
#include "data/ports.h"
#include "data/geography.h"
#include "data/sea_areas.h"
#include "command.h"

namespace {

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto programDir = args.Option("--program-dir");
  const auto exeName = args.Option("--exe-name");
  const bool forecast = args.Flag("--forecast");
  const bool outlook = args.Flag("--outlook");
  const auto slot = args.Option("--slot");
  const auto element = args.Option("--element");
  const auto density = args.Option("--density");
  const auto size = args.Option("--size");
  const auto out = args.Option("--out");
  if (!programDir || !exeName || !out || args.MissingValue() || !args.Rest().isEmpty() || (forecast && outlook))
    return UsageError("render-map");
  int width = 869, height = 489;
  if (size) {
    const std::optional<QSize> parsed = ParsePictureSize(*size);
    if (!parsed) return Fail("--size must be WIDTHxHEIGHT, each 100 to 10000");
    width = parsed->width();
    height = parsed->height();
  }
  if (element && !ElementOf(*element) && *element != "S" && *element != "s")
    return Fail("unknown element code: " + *element);

  if (!StartAsProgram(*programDir, *exeName)) return 1;
  AppState& app = App();
  app.ScreenScale = width / 640.0;
  app.SymbolScale = 0.55 * app.ScreenScale;
  app.ForecastMode = forecast || outlook;
  app.OutlookMode = outlook;
  QDir::setCurrent(app.ProgramDir);
  ReadPorts(StationList(), PortFileName());
  if (app.Edition == TEdition::Parvol) {
    ReadSeaAreaLines();
    ReadShippingLanes();
  }
  ResetMapView();
  Map().Width = width;
  Map().Height = height;
  switch (LoadViewData()) {
    case ViewLoad::NotFound: return Fail("no data file to show");
    case ViewLoad::CoastlineMissing: return Fail("coastline files missing");
    case ViewLoad::Loaded: break;
  }
  ResetPlotState();
  ChooseStartSlot();
  if (slot) {
    bool ok = false;
    const int n = slot->toInt(&ok);
    if (!ok || n < 1 || n > Data().SlotCount) return Fail(QString("--slot must be 1 to %1").arg(Data().SlotCount));
    Data().CurrentSlot = n;
  }
  if (density) {
    bool ok = false;
    const int d = density->toInt(&ok);
    if (!ok || d < 1 || d > 10) return Fail("--density must be 1 to 10");
    Config().Dichte = d;
  } else if (Config().Dichte == 0) {
    Config().Dichte = 10;
  }
  Plots().Code = element.value_or("F");
  SelectStations();

  QImage image(width, height, QImage::Format_RGB32);
  {
    QPainter p(&image);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    p.setFont(f);
    DrawMapFrame(p);
  }
  if (!image.save(*out, "PNG")) return Fail("cannot write " + *out);
  PrintJson(QJsonDocument(QJsonObject{{"file", *out},
                                      {"width", width},
                                      {"height", height},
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
