#pragma once
// Unpacking a fetched package into the data directory, and the steps that follow it.
//
// A package is a zip archive that comes from the network, so every member is checked before it is
// written: names that are absolute, carry a drive letter, or climb out of the target with ".."
// (with either slash) are refused, symbolic links are never made, and an archive of more than
// 10,000 members, or one that would write more than 1 GiB or more than the free space (each member
// counted with a few KiB of its own), is refused before anything is written. Members are
// extracted into a staging folder beside the target and moved into place one by one (rename within
// one file system) only when the whole archive read well, so a damaged archive leaves the data
// directory as it was and no half-written file ever stands under a data file's real name.
//
// Everything runs on the calling (user-interface) thread; the progress callbacks, which come member
// by member and at least every few hundredths of a second, let the window repaint and answer during
// long extractions.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the download dialog shows while a package is unpacked or a backup is written or read:
// the label `Label3` and the gauge `Gauge1`. Every member may be empty.
struct ProgressDisplay {
  std::function<void(const QString& label)> show;  // label text set, label and gauge shown
  std::function<void(int percent)> position;       // gauge 0..100; pending events run here
  std::function<void()> hide;                      // label and gauge hidden
};

// The steps after unpacking that reach beyond the data layer. Empty members take the defaults.
struct UnpackHooks {
  ProgressDisplay progress;
  // Reads the newest forecast file of the current selection into ForecastList (the main window's
  // loading); default: the data layer's LoadForecasts.
  std::function<bool()> loadForecasts;
  // New data files are in place (not after an update package): the program loads the data of the
  // view that is open again, so the map shows them without a restart. Default: nothing.
  std::function<void()> dataChanged;
  // Shows the operator's information file (the dialog's Info button). Default: nothing.
  std::function<void()> showInfo;
  // Starts the verified swap script and ends the program at once; false when it could not be
  // started (the program runs on). Default: starts it detached and leaves with exit code 0,
  // without the normal closing steps.
  std::function<bool(const QString& scriptPath)> launchUpdateAndQuit;
  // The one key the update manifest must be signed with; empty: the keys the program trusts.
  QByteArray updatePublicKey;
};

struct UnpackOutcome {
  bool ok = false;
  // Names of the files put in place, relative to the directory unpacked into, in archive order.
  QStringList files;
  // Members left out because they were unsafe (links, names climbing out); the rest unpacked.
  QStringList skipped;
  // The message shown to the user when it failed (empty on success).
  QString error;
  // After the forecast export: the package kind the dialog takes (1, or the area number in Torven).
  std::optional<int> packageKind;
  // An update package: the fresh folder it was unpacked into, and whether it passed its check.
  bool update = false;
  bool updateVerified = false;
  QString updateFolder;
};

// DataDir + the first five letters of the lower-cased application title + ".asc": the operator's
// information file.
QString InfoFileName();
// Whether the information file's size differs from the setting "Info" (which then takes the size).
// False, with "Info" unchanged, when the file is missing or unreadable, or when the program was
// started with parameters.
bool InfoFileChanged();

// Unpacks every name of `requestList` in order (package names, compared without regard to case)
// and runs the follow-up steps: the program update, the forecast export, the changed info file.
// Failures are shown through the message boxes and returned in `error`.
UnpackOutcome UnpackRequest(const QStringList& requestList, const UnpackHooks& hooks = {});
