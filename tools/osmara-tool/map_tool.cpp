// The map in the state the window shows it, for the commands that draw or print it.
#include <QDir>

#include "app/startup.h"
#include "app/view_data.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "chart/map_view.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "command.h"
#include "data/data_state.h"
#include "data/geography.h"
#include "data/ports.h"
#include "data/sea_areas.h"

// Removes the map options it knows from args, leaving the rest for the calling command, and
// returns an error text, empty when every option is acceptable; a missing --program-dir or
// --exe-name becomes an empty string, caught later by StartAsProgram.
QString TakeMapToolOptions(ToolArgs& args, MapToolOptions& o) {
  o.programDir = args.Option("--program-dir").value_or(QString());
  o.exeName = args.Option("--exe-name").value_or(QString());
  o.forecast = args.Flag("--forecast");
  o.outlook = args.Flag("--outlook");
  o.slot = args.Option("--slot");
  o.element = args.Option("--element");
  o.density = args.Option("--density");
  if (const auto size = args.Option("--size")) {
    const std::optional<QSize> parsed = ParsePictureSize(*size);
    if (!parsed) return "--size must be WIDTHxHEIGHT, each 100 to 10000";
    o.size = *parsed;
  }
  // Besides the codes ElementOf knows, "S" and "s" are also accepted.
  if (o.element && !ElementOf(*o.element) && *o.element != "S" && *o.element != "s")
    return "unknown element code: " + *o.element;
  return {};
}

int LoadMapForTool(const MapToolOptions& o) {
  if (!StartAsProgram(o.programDir, o.exeName)) return 1;
  AppState& app = App();
  // Scales are relative to a 640-pixel-wide picture: 1280 wide gives ScreenScale 2 and SymbolScale
  // 1.1.
  app.ScreenScale = o.size.width() / 640.0;
  app.SymbolScale = 0.55 * app.ScreenScale;
  app.ForecastMode = o.forecast || o.outlook;
  app.OutlookMode = o.outlook;
  // Ports, sea areas and view data are read by relative names, so the program directory must be
  // current before them.
  QDir::setCurrent(app.ProgramDir);
  ReadPorts(StationList(), PortFileName());
  // Sea area lines and shipping lanes are read only for the Parvol edition.
  if (app.Edition == TEdition::Parvol) {
    ReadSeaAreaLines();
    ReadShippingLanes();
  }
  ResetMapView();
  // The map size is set after ResetMapView, and before LoadViewData and station selection use it.
  Map().Width = o.size.width();
  Map().Height = o.size.height();
  switch (LoadViewData()) {
    case ViewLoad::NotFound: return Fail("no data file to show");
    case ViewLoad::CoastlineMissing: return Fail("coastline files missing");
    case ViewLoad::Loaded: break;
  }
  ResetPlotState();
  ChooseStartSlot();
  // --slot overrides the slot ChooseStartSlot picked and is checked only now, because its range
  // comes from the loaded data's SlotCount.
  if (o.slot) {
    bool ok = false;
    const int n = o.slot->toInt(&ok);
    if (!ok || n < 1 || n > Data().SlotCount) return Fail(QString("--slot must be 1 to %1").arg(Data().SlotCount));
    ShowSlot(n);  // the title and time panel show that slot's time
  }
  if (o.density) {
    bool ok = false;
    const int d = o.density->toInt(&ok);
    if (!ok || d < 1 || d > 10) return Fail("--density must be 1 to 10");
    Config().Dichte = d;
  } else if (Config().Dichte == 0) {
    Config().Dichte = 10;
  }
  Plots().Code = o.element.value_or("F");
  SelectStations();
  // 0 on success, 1 after a failure message, ready to be returned as the exit code.
  return 0;
}
