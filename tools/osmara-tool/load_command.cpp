// osmara-tool load: loads the newest observation, forecast or outlook file of a program directory
// as the main window does before it opens the map, and reports what was loaded.
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include "base/app_state.h"
#include "base/datetime.h"
#include "base/settings.h"
#include "app/startup.h"
#include "base/translation.h"
#include "command.h"
#include "data/data_state.h"
#include "data/forecast_loading.h"
#include "data/obs_loading.h"
#include "platform/dialogs.h"

namespace {

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto programDir = args.Option("--program-dir");
  const auto exeName = args.Option("--exe-name");
  const bool forecast = args.Flag("--forecast");
  const bool outlook = args.Flag("--outlook");
  // --forecast and --outlook exclude each other; with neither, the observation file is loaded.
  if (!programDir || !exeName || args.MissingValue() || !args.Rest().isEmpty() || (forecast && outlook))
    return UsageError("load");

  if (!StartAsProgram(*programDir, *exeName)) return 1;
  AppState& app = App();
  // An outlook also sets ForecastMode, so its file, heading, count and first time are reported
  // through the forecast members below.
  app.ForecastMode = forecast || outlook;
  app.OutlookMode = outlook;

  platform::RecordingDialogs dialogs;
  // Dialogs raised while loading are recorded, not shown, and end up in "messages"; the recording
  // lasts until Run returns.
  platform::ScopedDialogs scoped(&dialogs);
  const bool ok = outlook ? LoadOutlook() : forecast ? LoadForecasts() : LoadObservations();

  const DataState& d = Data();
  QJsonArray present;
  // Only slots 1 to 48 are checked.
  for (int s = 1; s <= 48; ++s)
    if (d.SlotPresent[s]) present.append(s);
  // Count, area and slot data are printed even when loading failed; only "file" and "title" become
  // empty strings then.
  QJsonObject out{
      {"ok", ok},
      {"file", ok ? (app.ForecastMode ? d.ForecastFile : d.ObsFile) : QString()},
      {"messages", QJsonArray::fromStringList(dialogs.texts())},
      {"title", ok ? (app.ForecastMode ? d.ForecastHeading : d.ObsHeading) : QString()},
      {"count", app.ForecastMode ? d.ForecastCount : d.ObsCount},
      {"DataArea", QJsonArray{d.Area.South, d.Area.North, d.Area.West, d.Area.East}},
      {"SlotCount", d.SlotCount},
      {"TimeStepHours", d.TimeStepHours},
      {"SlotPresent", present},
  };
  if (app.ForecastMode) out.insert("FirstForecastTime", IsoUtc(d.FirstForecastTime));
  else out.insert("ObsTime", IsoUtc(d.ObsTime));
  PrintJson(QJsonDocument(out));
  // Exit code 0 even when loading failed; "ok" in the output tells the two apart.
  return 0;
}

ToolCommandRegistrar reg({"load", "--program-dir DIR --exe-name NAME [--forecast | --outlook]", Run});

}  // namespace
