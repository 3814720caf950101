// Osmara: marine weather information. One executable serves every edition; the edition is
// chosen by the name under which it is started.
#include <QApplication>
#include <cstdio>
#include <memory>

#include "access/download_dialog.h"
#include "base/app_state.h"
#include "app/area_chooser_window.h"
#include "app/main_window.h"
#include "base/settings.h"
#include "base/translation.h"
#include "app/settings_dialog.h"
#include "app/startup.h"
#include "app/view_data.h"
#include "chart/map_window.h"
#include "data/grib_forecast.h"
#include "ferries/ferry_form.h"
#include "ferries/route_db.h"
#include "platform/instance_lock.h"
#include "platform/qt_dialogs_ui.h"
#include "views/meteogram_window.h"
#include "views/route_table_window.h"
#include "views/text_window.h"

int main(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  const QString exePath = InvokedExecutablePath(QString::fromLocal8Bit(argv[0]));

  // Steps 1 to 12: edition, directories, settings, lists. No edition key: end silently.
  if (!RunStartSteps(exePath, arguments)) return 0;

  QApplication app(argc, argv);
  // OSMARA_AUTO_ANSWER: every question is answered with its first button and the text goes to
  // standard error (unattended runs and the program's own process tests).
  platform::QtDialogs dialogs;
  platform::RecordingDialogs autoAnswer(true);
  platform::SetDialogs(qEnvironmentVariableIsSet("OSMARA_AUTO_ANSWER") ? static_cast<platform::Dialogs*>(&autoAnswer)
                                                                        : &dialogs);

  // 13. One running instance of any edition. Only a running instance keeps this one out; when
  // no lock can be made at all (no usable run-time directory), the program still runs.
  platform::InstanceLock lock;
  QString lockProblem;
  switch (lock.Acquire(&lockProblem)) {
    case platform::InstanceLock::Result::Acquired: break;
    case platform::InstanceLock::Result::HeldByRunningInstance:
      platform::ShowPlainMessage(QStringLiteral("Osmara Vantis bereits gestartet!"));
      return 255;
    case platform::InstanceLock::Result::Unavailable:
      std::fprintf(stderr, "osmara: no single-instance lock (%s); running without it\n", qPrintable(lockProblem));
      break;
  }
  // 14.
  QApplication::setApplicationName(QStringLiteral("Osmara Vantis"));

  // 15. The long-lived windows, in this order.
  auto mainForm = std::make_unique<TMainform>();
  auto routeForm = std::make_unique<TRoutenform>(mainForm.get());
  auto settingsDialog = std::make_unique<TFEinstel>(mainForm.get());
  auto textWindow = std::make_unique<TFtexte>(mainForm.get());
  auto meteogram = std::make_unique<TFMeteogr>(mainForm.get());
  auto ferries = std::make_unique<TFerries>(mainForm.get());
  auto map = std::make_unique<TFKarte>();
  auto mailer = std::make_unique<TFmailer>(mainForm.get());
  auto dataModule = std::make_unique<TDModulef>();
  // What the download dialog reaches in the other windows.
  DownloadDialogHooks hooks;
  hooks.showSettings = [s = settingsDialog.get()] { s->ShowModal(); };
  hooks.chooseArea = [m = mailer.get()](const QString& part, const QString& region, int current) {
    Config().AreaNumber = current;
    TFAreaChooser::ChooseArea(part, region, m);
    return Config().AreaNumber;
  };
  hooks.unpack.showInfo = [m = mailer.get()] { m->InfotBtnClick(); };
  // A map left open shows the data just unpacked, loaded the way the main menu loads them; the
  // download dialog, which stays open, stays in front of it.
  hooks.unpack.dataChanged = [m = mailer.get()] {
    TFKarte* open = TFKarte::Instance();
    if (!open || !open->isVisible() || LoadViewData() != ViewLoad::Loaded) return;
    open->ShowMap();
    m->raise();
    m->activateWindow();
  };
  // A GRIB file fetched from the open-data services becomes the forecast the map shows; the map
  // opens for it when it was closed.
  hooks.openGrib = [m = mailer.get()](const QString& path, QString* error) {
    TFKarte* map = TFKarte::Instance();
    if (!map) return OpenGribFile(path, error);
    if (!map->isVisible()) {
      App().ForecastMode = true;
      App().OutlookMode = false;
      App().RoutePlanning = false;
    }
    if (!map->OpenGrib({path}, error)) return false;
    map->show();
    m->raise();
    m->activateWindow();
    return true;
  };
  SetDownloadDialogHooks(std::move(hooks));

  // 16.
  ShowSettingsInDialog();
  mainForm->show();
  // What the start could not do (a data directory that cannot be made, passwords that cannot be
  // read), told once the main window is there and speaks the user's language.
  for (const QString& problem : StartProblems())
    ShowTranslatedMessage(problem, platform::MsgType::Warning, platform::mbOK);
  // 17.
  QObject::connect(mainForm.get(), &QObject::destroyed, &app, &QApplication::quit);
  const int code = app.exec();
  // 18.
  lock.Release();
  // 19.
  return code == 0 ? 0 : code;
}
