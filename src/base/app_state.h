#pragma once
// Start-up state of the program: edition, directories, colour table and the view flags.
// Owned here, read everywhere; ResetAppState() gives tests a clean slate.
#include <QRgb>
#include <QString>
#include <array>

#include "base/edition.h"

constexpr int kPlotColorCount = 12;
using PlotPalette = std::array<QRgb, kPlotColorCount>;

// Indices into PlotColors by name, for readability at call sites.
enum PlotColorIndex {
  pcBlack = 0, pcGreen, pcOlive, pcTeal, pcBlue, pcPurple, pcRed, pcMaroon,
  pcWhite, pcSilver, pcNavy, pcYellow
};

struct AppState {
  TEdition Edition = TEdition::Osmara;
  bool EditionFound = false;
  bool StartedWithParameters = false;
  bool LanguageChanged = false;
  bool SettingsLoaded = false;  // LoadSettings' answer at start
  QString ExeName;   // file name as invoked (no directory)
  QString ExePath;   // absolute path of the executable as invoked

  QString ProgramDir, DataDir, BackupDir, UpdateDir;  // each ends in '/'
  // Read-only program files (geography, coastlines) of an installed program, ending in '/';
  // empty when the program directory holds them itself.
  QString ShareDir;
  // Run from an installed tree (bin/ and share/osmara/): the program directory is the user's own
  // folder, and the system's package manager replaces the program.
  bool Installed = false;

  // Extent of the current forecast points (computed by the main window).
  double PointsSouth = 0, PointsNorth = 0, PointsWest = 0, PointsEast = 0;

  // View mode flags.
  bool ForecastMode = false;   // false = current observations
  bool OutlookMode = false;
  bool RoutePlanning = false;
  bool PictureMode = false;
  bool TextMode = false;
  bool SequenceRunning = false;

  // Region of the map ("n", "s", "k" during the Torven history load).
  QString RegionLetter;

  PlotPalette DefaultPlotColors{};
  PlotPalette PlotColors{};
  double ScreenScale = 1.0;
  double SymbolScale = 0.55;
  bool MetricPrintMode = false;

  QString HelpFile;  // the help file in force for "Language" (set at start)
};

AppState& App();
void ResetAppState();

// The built-in colour table (24-bit RGB by index).
const PlotPalette& BuiltInPlotColors();
// Colour of palette index i from PlotColors (black for an index out of range).
QRgb PlotColor(int index);

// The folder a read-only program file `name` is read from: the program directory when it has its
// own copy (a user's or an update's), else the installed one, else the program directory (where a
// missing file is reported). Ends in '/'.
QString ProgramFileDir(const QString& name);
// The full path of that file, its name resolved ignoring letter case.
QString ProgramFile(const QString& name);

inline bool InEdition(TEdition e) { return App().Edition == e; }
