/*
 * Unpacks each requested package in order and then runs the follow-up steps. Data packages are
 * looked for in the data directory, then the program directory, then the backup directory. Update
 * packages go into a fresh folder under the update directory. Each archive goes through
 * ExtractZipFile, with the caller's progress display. The first failure is shown, ends the loop
 * and leaves `ok` false. After every package succeeds, the data reload, update install, forecast
 * export and info-file check run, with the setting "Info" carrying the info file's size from one
 * call to the next.
 */
#include "access/unpack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>

#include "access/export_csv.h"
#include "access/unpack_zip.h"
#include "access/update.h"
#include "base/app_state.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "base/translation.h"
#include "data/forecast_loading.h"
#include "platform/platform.h"

namespace {

const QString kTable = QStringLiteral("TFmailer");

QString Str(const char* key) { return GetUserString(kTable, QString::fromLatin1(key)); }

// A substring match anywhere in the name, ignoring case, so both "Update.zip" and "xupdater.zip"
// count as update packages.
bool IsUpdatePackage(const QString& name) { return name.contains(QLatin1String("updat"), Qt::CaseInsensitive); }

// Frames of the satellite film are named after their time ("12061512.jpg"): at most eight
// characters before ".jpg". The current picture "akt.jpg" is not one of them.
void RemoveFilmFrames(const QString& dataDir) {
  for (const QString& name : platform::ListMatching(dataDir, QStringLiteral("*.jpg"))) {
    const QString lower = name.toLower();
    // "12061512.jpg" has 12 characters, 12 - 4 = 8, so it is removed; a 13-character name
    // survives.
    if (lower == u"akt.jpg" || lower.size() - 4 > 8) continue;
    QFile::remove(dataDir + name);
  }
}

// NotFound names the archive path and CannotWrite carries the extractor's detail, while Damaged
// and None fall through to the generic text.
QString FailureMessage(const ZipExtraction& x, const QString& name, const QString& archivePath) {
  switch (x.failure) {
    case ZipFailure::NotFound:
      return Str("STR2") + ": " + archivePath;
    case ZipFailure::TooLarge:
      return Str("STR61") + ": " + name;
    case ZipFailure::TooMany:
      return Str("STR70") + ": " + name;
    case ZipFailure::NoSpace:
      return Str("STR62") + ": " + name;
    case ZipFailure::CannotWrite:
      return Str("STR64") + " " + x.detail;
    case ZipFailure::Damaged:
    case ZipFailure::None:
      break;
  }
  return "zip-archiv " + name + " corrupt";
}

// Any ProgressDisplay member may be empty, and calling an empty std::function would throw, hence
// the guards.
void Show(const ProgressDisplay& p, const QString& label) {
  if (p.show) p.show(label);
}
void Hide(const ProgressDisplay& p) {
  if (p.hide) p.hide();
}

}  // namespace

QString InfoFileName() {
  // A title "Abcdefg" gives "abcde.asc", resolved in DataDir whatever its letter case on disk.
  const QString title = QString::fromLatin1(InfoOf(App().Edition).title).toLower().left(5);
  return platform::ResolveNoCase(App().DataDir, title + ".asc");
}

bool InfoFileChanged() {
  if (App().StartedWithParameters) return false;
  const QFileInfo info(InfoFileName());
  QFile f(info.absoluteFilePath());
  if (!info.isFile() || !f.open(QIODevice::ReadOnly)) return false;
  const qint64 size = f.size();
  // Compared before the store below, so one size change reports true once and false on the next
  // call.
  const bool changed = size != Config().Info;
  // Clamped so a size above the int range still fits the setting.
  Config().Info = int(std::min<qint64>(size, std::numeric_limits<int>::max()));
  return changed;
}

UnpackOutcome UnpackRequest(const QStringList& requestList, const UnpackHooks& hooks) {
  UnpackOutcome out;
  const AppState& app = App();
  QString lastName;
  for (const QString& name : requestList) {
    lastName = name;
    const bool update = IsUpdatePackage(name);
    // Sticky: once any name is an update package, the outcome reports an update.
    out.update = out.update || update;
    QString archive;
    QString target;
    if (!update) {
      // A package copied next to the program by hand is taken over; after a failed transfer the
      // previous package, moved aside before the transfer began, comes back.
      archive = platform::FindFileNoCase(app.DataDir, name);
      if (archive.isEmpty()) {
        // The program directory is tried before the backup directory, so a hand-copied package
        // wins over the moved-aside one.
        if (const QString byHand = platform::FindFileNoCase(app.ProgramDir, name); !byHand.isEmpty())
          MoveFileOver(byHand, app.DataDir + name);
        else if (const QString previous = platform::FindFileNoCase(app.BackupDir, name); !previous.isEmpty())
          MoveFileOver(previous, app.DataDir + name);
        // Looked up again because a move may have failed; an empty result then reaches the error
        // below.
        archive = platform::FindFileNoCase(app.DataDir, name);
      }
      if (archive.isEmpty()) {
        out.error = Str("STR2") + ": " + app.DataDir + name;
        ShowTranslatedMessage(out.error, platform::MsgType::Plain, platform::mbOK);
        return out;
      }
      target = app.DataDir;
    } else {
      // An update goes into the update directory, never among the data, and there into a fresh,
      // empty folder of its own: nothing an earlier update left is checked or installed with it.
      QDir().mkpath(app.UpdateDir);
      if (const QString fetched = platform::FindFileNoCase(app.DataDir, name); !fetched.isEmpty())
        MoveFileOver(fetched, app.UpdateDir + name);
      archive = platform::ResolveNoCase(app.UpdateDir, name);
      // An empty result means no folder could be made, which is reported with the update
      // directory.
      target = NewUpdateFolder(app.UpdateDir);
      if (target.isEmpty()) {
        out.error = Str("STR64") + " " + app.UpdateDir;
        ShowTranslatedMessage(out.error, platform::MsgType::Warning, platform::mbOK);
        return out;
      }
      // Overwritten by each update name, so it holds the folder of the last one.
      out.updateFolder = target;
    }

    Show(hooks.progress, QStringLiteral("unzipp archiv"));
    ZipCallbacks callbacks;
    callbacks.progress = hooks.progress.position;
    // The satellite film replaces the previous frames, but only once the new film read well.
    if (name.compare(QLatin1String("SFSatFi.zip"), Qt::CaseInsensitive) == 0)
      callbacks.beforeMove = [dir = app.DataDir] { RemoveFilmFrames(dir); };
    const ZipExtraction x = ExtractZipFile(archive, target, callbacks);
    // Skipped members accumulate over all packages; such a package still counts as success and the
    // loop goes on.
    out.skipped += x.skipped;
    out.files += x.files;
    Hide(hooks.progress);
    // Packages unpacked before this one stay in place, and no follow-up step runs.
    if (!x.ok()) {
      out.error = FailureMessage(x, name, archive);
      ShowTranslatedMessage(out.error,
                            x.failure == ZipFailure::NotFound ? platform::MsgType::Plain : platform::MsgType::Warning,
                            platform::mbOK);
      return out;
    }
    if (!x.skipped.isEmpty())
      ShowTranslatedMessage(Str("STR63") + "\n" + x.skipped.join('\n'), platform::MsgType::Warning, platform::mbOK);
  }
  out.ok = true;
  // Runs once after the loop, and only if at least one name was a data package.
  if (hooks.dataChanged && std::any_of(requestList.begin(), requestList.end(),
                                       [](const QString& n) { return !IsUpdatePackage(n); }))
    hooks.dataChanged();

  // Only the last name decides the install; since it is an update, `updateFolder` belongs to it.
  if (IsUpdatePackage(lastName)) {
    const UpdateResult r = InstallProgramUpdate(out.updateFolder, hooks.launchUpdateAndQuit, hooks.updatePublicKey);
    // Only these three results set `updateVerified`; every other result leaves it false.
    out.updateVerified = r == UpdateResult::Declined || r == UpdateResult::Launched || r == UpdateResult::CannotWrite;
  }
  const TEdition e = app.Edition;
  // Exported only for these three editions with DatenExport 2, falling back to LoadForecasts when
  // no loader hook is given.
  if ((e == TEdition::Vantis || e == TEdition::Solwin || e == TEdition::Torven) && Config().DatenExport == 2)
    out.packageKind = ExportForecastCsv(hooks.loadForecasts ? hooks.loadForecasts : std::function<bool()>(LoadForecasts));
  // InfoFileChanged runs first, so "Info" is updated even when there is no showInfo hook.
  if (InfoFileChanged() && hooks.showInfo) hooks.showInfo();
  return out;
}
