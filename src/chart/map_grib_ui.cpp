// The map window's GRIB files: "GRIB öffnen" in the data menu and files dropped on the map.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>

#include "base/app_state.h"
#include "base/translation.h"
#include "chart/map_view.h"
#include "chart/map_window.h"
#include "chart/station_plots.h"
#include "data/grib_forecast.h"
#include "platform/dialogs.h"

namespace {

// Keeps only local files that IsGribFileName accepts. Null mime data or no URLs gives an empty
// list, which both drag handlers take as a refusal.
QStringList DroppedGribFiles(const QMimeData* mime) {
  QStringList paths;
  if (!mime || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile() && IsGribFileName(url.toLocalFile())) paths.append(url.toLocalFile());
  return paths;
}

}  // namespace

bool TFKarte::OpenGrib(const QStringList& paths, QString* error) {
  // On failure nothing on the map is touched, and the error text is left for the caller to show.
  if (!::OpenGribFiles(paths, error)) return false;
  // The stations of the route and of the selection were points of the forecast before.
  ClearRouteOnMap();
  Plots().Selection.clear();
  Plots().SelectionNames.clear();
  // Without a coastline, PrepareMap has already warned, and the application ends with exit code 1.
  if (PrepareMap() == PrepareResult::CoastlineMissing) {
    QCoreApplication::exit(1);
    return false;
  }
  Activate(false);
  return true;
}

void TFKarte::ChooseGribFile() {
  const QStringList paths = QFileDialog::getOpenFileNames(
      this, GribText("STR7"), App().DataDir,
      GribText("STR8") + QStringLiteral(" (*.grb *.grib *.grb2 *.grib2 *.GRB *.GRIB *.GRB2 *.GRIB2);;* (*)"));
  if (paths.isEmpty()) return;
  QString error;
  if (!OpenGrib(paths, &error)) ShowTranslatedMessage(error, platform::MsgType::Warning, platform::mbOK);
}

void TFKarte::dragEnterEvent(QDragEnterEvent* e) {
  // The drag is accepted only when it carries at least one GRIB file, so other drags show as not
  // droppable.
  if (!DroppedGribFiles(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

void TFKarte::dropEvent(QDropEvent* e) {
  const QStringList paths = DroppedGribFiles(e->mimeData());
  if (paths.isEmpty()) return;
  // The drop is accepted before opening, so a file that fails to load still consumes the drop, and
  // the failure is reported as a warning.
  e->acceptProposedAction();
  QString error;
  if (!OpenGrib(paths, &error)) ShowTranslatedMessage(error, platform::MsgType::Warning, platform::mbOK);
}
