/*
 * Runs the start sequence that fills the shared application state before any window exists.
 * RunStartSteps clears the state and settings, takes the edition from the executable's name, picks
 * the program, share, data, backup and update directories, and loads settings or applies start
 * values. It then settles the language, clears the view flags and data state, installs the colour
 * table and builds the Parvol sea areas. PrepareHelpFile and InitialRegionLetter read the edition,
 * directories and settings it leaves behind, so they are meant to run after it has returned true.
 */
#include "app/startup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "base/translation.h"
#include "data/data_state.h"
#include "data/sea_areas.h"
#include "platform/platform.h"

// A name containing '/' is a path taken relative to the current directory; a bare name is looked
// up on PATH, falling back to the current directory when the search finds nothing.
QString InvokedExecutablePath(const QString& argv0) {
  if (argv0.contains('/')) return QFileInfo(argv0).absoluteFilePath();
  const QString found = QStandardPaths::findExecutable(argv0);
  return found.isEmpty() ? QFileInfo(argv0).absoluteFilePath() : found;
}

// Both state objects are reset first, so no value from an earlier run or test survives; an unknown
// edition returns before any directory is chosen.
bool RunStartSteps(const QString& exePath, const QStringList& arguments) {
  ResetAppState();
  ResetConfig();
  AppState& app = App();
  // 1.
  app.LanguageChanged = false;
  app.StartedWithParameters = !arguments.isEmpty();
  // 2.
  app.ExePath = exePath;
  app.ExeName = QFileInfo(exePath).fileName();
  const auto edition = EditionFromExeName(app.ExeName);
  if (!edition) return false;
  app.Edition = *edition;
  app.EditionFound = true;
  // 3. A program directory beside the executable when it is the program's own; an installed
  // program (share/osmara beside bin/, or a folder this user cannot write) gives each user one.
  const QString exeDir = QFileInfo(exePath).absolutePath();
  const QString installedShare = platform::InstalledShareDirectory(exeDir);
  // Either condition is enough: a share directory beside bin/ or an executable folder this user
  // cannot write both move the program directory to the user's own.
  app.Installed = !installedShare.isEmpty() || !platform::DirectoryWritable(exeDir);
  app.ProgramDir = app.Installed ? platform::UserProgramDirectory() : platform::WithSlash(exeDir);
  // osmara-tool names a program directory of its own and reads the installed files beside itself.
  app.ShareDir = !installedShare.isEmpty() || !QCoreApplication::instance()
                     ? installedShare
                     : platform::InstalledShareDirectory(QCoreApplication::applicationDirPath());
  app.PointsSouth = app.PointsNorth = app.PointsWest = app.PointsEast = 0;
  // 4.
  Settings& s = Config();
  app.SettingsLoaded = LoadSettings();
  // Only when no settings were loaded does this function derive the three directories from the
  // program directory; otherwise it sets none of them.
  if (!app.SettingsLoaded) {
    // 5.
    app.BackupDir = app.ProgramDir + "bak/";
    app.DataDir = app.ProgramDir + "Daten/";
    app.UpdateDir = app.ProgramDir + "update/";
    for (const QString& dir : {app.BackupDir, app.UpdateDir, app.DataDir}) MakeDirectoryNoted(dir);
    // 6., 7. and 8.
    ApplyStartValues(s);
  }
  // 9. The printing code takes "Font Name" and "Font Size" when a printer is opened.
  // 10.
  if (s.Language.isEmpty()) {
    const QString country = platform::CountryCode();
    // With no country code the language becomes "49", which HelpFileFor maps to the German help
    // file.
    s.Language = country.isEmpty() ? QStringLiteral("49") : country;
  }
  // 11.
  app.ForecastMode = app.OutlookMode = app.RoutePlanning = app.PictureMode = app.TextMode = false;
  // The palette is copied after the data state is reset, so PlotColors starts equal to the
  // built-in table.
  ResetDataState();
  app.DefaultPlotColors = BuiltInPlotColors();
  app.PlotColors = app.DefaultPlotColors;
  // 12.
  if (app.Edition == TEdition::Parvol) BuildParvolAreas(Data().ParvolAreas);
  app.SequenceRunning = false;
  return true;
}

// A help file is moved only when the German one is missing from the program directory; Torven
// moves the German file alone because its table entry names the same file for both languages.
QString PrepareHelpFile() {
  const AppState& app = App();
  const EditionInfo& info = InfoOf(app.Edition);
  const bool moves = app.Edition == TEdition::Torven || app.Edition == TEdition::Solwin ||
                     app.Edition == TEdition::Vantis || app.Edition == TEdition::Osmara;
  const QString german = QString::fromLatin1(info.helpGerman);
  const QString english = QString::fromLatin1(info.helpEnglish);
  if (moves && platform::FindFileNoCase(app.ProgramDir, german).isEmpty()) {
    MoveFileOver(platform::ResolveNoCase(app.UpdateDir, german), app.ProgramDir + german);
    if (app.Edition != TEdition::Torven)
      MoveFileOver(platform::ResolveNoCase(app.UpdateDir, english), app.ProgramDir + english);
  }
  // `app` is a const reference, so the result is written through App().
  App().HelpFile = HelpFileFor(app.Edition, Config().Language);
  return App().HelpFile;
}

QString InitialRegionLetter() {
  // For example, "Last" holding "k..." gives "k"; Torven always starts on "n".
  if (App().Edition == TEdition::Torven || Config().Last.isEmpty()) return QStringLiteral("n");
  return Config().Last.left(1);
}
