// osmara-tool meteogram: loads the newest forecast or observation file as the main window does
// and draws the meteogram of one station with the window's own drawing code into a PNG.
#include <QDir>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

#include "base/app_state.h"
#include "command.h"
#include "data/data_state.h"
#include "data/forecast_loading.h"
#include "data/obs_loading.h"
#include "platform/dialogs.h"
#include "views/meteogram.h"

// Shared with point-text: starts as the program, loads the data of the mode and finds the
// station (a name equal to NAME, else the first that contains it). Returns the station's index,
// or -1 after printing {"error": ...} (the caller exits 1).
int LoadStationForView(const QString& programDir, const QString& exeName, bool forecast, const QString& station);

int LoadStationForView(const QString& programDir, const QString& exeName, bool forecast, const QString& station) {
  auto error = [](const QString& text) {
    PrintJson(QJsonDocument(QJsonObject{{"error", text}}));
    return -1;
  };
  // StartAsProgram has already written its message on standard error; the JSON error repeats it on
  // standard output.
  if (!StartAsProgram(programDir, exeName)) return error("no edition key in the executable name '" + exeName + "'");
  AppState& app = App();
  app.ForecastMode = forecast;
  app.OutlookMode = false;
  // The data files are looked up relative to the program directory.
  QDir::setCurrent(app.ProgramDir);
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  const bool loaded = forecast ? LoadForecasts() : LoadObservations();
  // On a failed load the recorded dialog texts, joined by spaces, become the error; with none
  // recorded a generic text is used.
  if (!loaded) return error(dialogs.texts().isEmpty() ? QStringLiteral("no data file to show") : dialogs.texts().join(' '));
  const TobsList& list = forecast ? Data().ForecastList : Data().ObservationList;
  // Two passes: an exact case-insensitive match of the trimmed names is searched over the whole
  // list first, and only then a substring match, so searching "Ab" finds a station "Ab" even when
  // "Abc" comes earlier in the list.
  for (int i = 0; i < list.Count(); ++i)
    if (list[i].Name.toString().trimmed().compare(station.trimmed(), Qt::CaseInsensitive) == 0) return i;
  for (int i = 0; i < list.Count(); ++i)
    if (list[i].Name.toString().contains(station.trimmed(), Qt::CaseInsensitive)) return i;
  return error("unknown station: " + station);
}

namespace {

// Gives each meteogram panel kind its JSON label; a value outside the listed kinds gives an empty
// string.
QString PanelName(MeteogramPanel p) {
  switch (p) {
    case MeteogramPanel::Weather: return "weather";
    case MeteogramPanel::WindCurves: return "wind";
    case MeteogramPanel::WindSpeed: return "wind speed";
    case MeteogramPanel::WindDirection: return "wind direction";
    case MeteogramPanel::WindBarbs: return "wind barbs";
    case MeteogramPanel::Temperature: return "temperature";
    case MeteogramPanel::Pressure: return "pressure";
    case MeteogramPanel::Precipitation: return "precipitation";
    case MeteogramPanel::SeaState: return "sea state";
  }
  return {};
}

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto programDir = args.Option("--program-dir");
  const auto exeName = args.Option("--exe-name");
  const bool forecast = args.Flag("--forecast");
  const bool observation = args.Flag("--observation");
  const auto station = args.Option("--station");
  const auto size = args.Option("--size");
  const auto out = args.PathOption("--out");
  // forecast == observation rejects both flags together as well as neither: exactly one must be
  // given.
  if (!programDir || !exeName || !station || !out || args.MissingValue() || !args.Rest().isEmpty() ||
      forecast == observation)
    return UsageError("meteogram");
  // Size used when --size is not given.
  QSize picture(1024, 728);
  if (size) {
    const std::optional<QSize> parsed = ParsePictureSize(*size);
    if (!parsed) return Fail("--size must be WIDTHxHEIGHT, each 100 to 10000");
    picture = *parsed;
  }
  // Resolved here, before LoadStationForView makes the program directory current, so a relative
  // name still means the caller's directory.
  const QString outPath = QDir::current().absoluteFilePath(*out);
  const int index = LoadStationForView(*programDir, *exeName, forecast, *station);
  if (index < 0) return 1;
  // The index refers to the list chosen by the same mode flag that LoadStationForView used.
  const TobsRecord& r = (forecast ? Data().ForecastList : Data().ObservationList)[index];
  // The context gets the picture height plus kMeteogramChromeHeight, while the image below has
  // just the picture size.
  const MeteogramContext context =
      MeteogramContext::Current(picture.width(), picture.height() + kMeteogramChromeHeight);
  QImage image(picture, QImage::Format_RGB32);
  image.fill(Qt::white);
  MeteogramLayout layout;
  {
    QPainter p(&image);
    p.setFont(MeteogramFont());
    layout = DrawMeteogram(p, r, context);
  }
  // A failed save exits 1 with a message on standard error and no JSON output.
  if (!image.save(outPath, "PNG")) return Fail("cannot write " + outPath);
  QJsonArray panels;
  // Each panel's top and bottom pixel rows come from the layout DrawMeteogram returned.
  for (const MeteogramLayout::Panel& p : layout.panels)
    panels.append(QJsonObject{{"panel", PanelName(p.kind)}, {"top", p.top}, {"bottom", p.bottom}});
  PrintJson(QJsonDocument(QJsonObject{{"file", outPath},
                                      {"width", picture.width()},
                                      {"height", picture.height()},
                                      {"station", r.Name.toString()},
                                      {"id", r.Id.toString()},
                                      {"title", MeteogramTitle(r).trimmed()},
                                      {"slots", context.slotCount},
                                      {"stepHours", context.timeStepHours},
                                      {"panelCount", layout.panelCount},
                                      {"panels", panels}}));
  return 0;
}

ToolCommandRegistrar reg({"meteogram",
                          "--program-dir DIR --exe-name NAME (--forecast | --observation) --station NAME "
                          "[--size WxH] --out FILE.png",
                          Run});

}  // namespace
