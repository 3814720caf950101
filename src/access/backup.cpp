/*
 * Writes and restores the backup archive of data files. BackupData gathers the data directory's
 * files that match the masks of the backup kinds switched on, deflates them into a temporary
 * ".new" archive with libzip while a progress display shows the position, and renames it over the
 * previous archive only once zip_close has succeeded. RestoreBackup finds the archive without
 * regard to case, unpacks it through ExtractZipFile into the data directory, and turns each kind
 * of failure into a translated message. Both put the progress display up and take it down through
 * a scope guard, and every failure shows its message once and returns an outcome with ok false.
 */
#include "access/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

#include "access/unpack_zip.h"
#include "base/app_state.h"
#include "base/translation.h"
#include "platform/platform.h"

namespace {

const QString kTable = QStringLiteral("TFmailer");
// Texts come from the download dialog's translation table.
QString Str(const char* key) { return GetUserString(kTable, QString::fromLatin1(key)); }

// libzip reports progress as a fraction from 0 to 1 while zip_close writes; 0.37, for example,
// sets the position to 37.
void ProgressCallback(zip_t*, double fraction, void* state) {
  const auto* progress = static_cast<const ProgressDisplay*>(state);
  if (progress->position) progress->position(int(fraction * 100.0));
}

// Shows the progress display with a label for as long as the object lives, so every return path
// takes the display down again.
struct Shown {
  Shown(const ProgressDisplay& p, const QString& label) : p_(p) {
    if (p_.show) p_.show(label);
  }
  ~Shown() {
    if (p_.hide) p_.hide();
  }
  const ProgressDisplay& p_;
};

// Shows the message and returns an outcome with ok false and error set to that text.
BackupOutcome Failed(const QString& text, platform::MsgType type = platform::MsgType::Error) {
  BackupOutcome out;
  out.error = text;
  ShowTranslatedMessage(text, type, platform::mbOK);
  return out;
}

}  // namespace

const std::vector<BackupKind>& BackupKinds() {
  static const std::vector<BackupKind> kinds = {
      {"Bmp_bk", &Settings::Bmp_bk, "*.bmp"}, {"Sat_bk", &Settings::Sat_bk, "*.jpg"},
      {"Vh_bk", &Settings::Vh_bk, "*.vh?"},   {"Akt_bk", &Settings::Akt_bk, "*.ao?"},
      {"XX_bk", &Settings::XX_bk, "*.xx?"},
  };
  return kinds;
}

// Reads each kind's switch through its pointer to member of Settings.
QStringList BackupMasks(const Settings& s) {
  QStringList masks;
  for (const BackupKind& k : BackupKinds())
    if (s.*k.enabled) masks << QString::fromLatin1(k.mask);
  return masks;
}

QString BackupArchivePath() { return App().BackupDir + "Osmara32.bck"; }

// A name matched by more than one mask goes into the archive once. With no file at all, the
// outcome is ok and the previous archive is left untouched.
BackupOutcome BackupData(const ProgressDisplay& progress) {
  BackupOutcome out;
  const Shown shown(progress, QStringLiteral("Backup"));
  const QString dataDir = App().DataDir;
  for (const QString& mask : BackupMasks(Config()))
    for (const QString& name : platform::ListMatching(dataDir, mask))
      if (!out.files.contains(name)) out.files << name;
  if (out.files.isEmpty()) {
    out.ok = true;
    return out;
  }
  const QString archive = BackupArchivePath();
  const QString temp = archive + ".new";
  // Every failure after this point removes the half-written temporary archive before showing its
  // message.
  auto failed = [&](const QString& detail) {
    QFile::remove(temp);
    return Failed(Str("STR66") + " " + detail);
  };
  if (!QDir().mkpath(App().BackupDir)) return failed(App().BackupDir);
  // A ".new" file left from an earlier run is removed before libzip creates the archive again.
  QFile::remove(temp);
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return failed(temp);
  for (const QString& name : out.files) {
    // Offset 0 and length -1 take the whole file. If adding fails, the source is freed here,
    // because only a successful zip_file_add takes it over.
    zip_source_t* src = zip_source_file(z, QFile::encodeName(dataDir + name).constData(), 0, -1);
    const zip_int64_t index =
        src ? zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      if (src) zip_source_free(src);
      zip_discard(z);
      return failed(dataDir + name);
    }
    // Deflate at level 1, the fastest level.
    zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
  }
  // The display is passed as libzip's untyped state pointer, which needs a non-const pointer. The
  // callback only reads through it.
  zip_register_progress_callback_with_state(z, 0.01, ProgressCallback, nullptr,
                                            const_cast<ProgressDisplay*>(&progress));
  // The files are read and the archive written here. On failure, zip_discard frees the handle, and
  // the reason comes from libzip's message.
  if (zip_close(z) != 0) {
    const QString reason = QString::fromUtf8(zip_strerror(z));
    zip_discard(z);
    return failed(archive + ": " + reason);
  }
  // The previous backup goes only now that the new one is complete.
  if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(archive).constData()) != 0)
    return failed(archive);
  out.ok = true;
  return out;
}

BackupOutcome RestoreBackup(const ProgressDisplay& progress) {
  // The name is looked up without regard to case, so an archive stored as "OSMARA32.BCK" is found
  // too.
  const QString archive = platform::FindFileNoCase(App().BackupDir, QStringLiteral("Osmara32.bck"));
  if (archive.isEmpty()) return Failed(Str("STR1"), platform::MsgType::Information);
  ZipExtraction x;
  {
    const Shown shown(progress, QStringLiteral("Restore Backup"));
    ZipCallbacks callbacks;
    callbacks.progress = progress.position;
    x = ExtractZipFile(archive, App().DataDir, callbacks);
  }
  // A missing or damaged archive is reported with the same information message as having no
  // archive at all.
  switch (x.failure) {
    case ZipFailure::None:
      break;
    case ZipFailure::NotFound:
    case ZipFailure::Damaged:
      return Failed(Str("STR1"), platform::MsgType::Information);
    case ZipFailure::TooLarge:
      return Failed(Str("STR61") + ": " + archive, platform::MsgType::Warning);
    case ZipFailure::TooMany:
      return Failed(Str("STR70") + ": " + archive, platform::MsgType::Warning);
    case ZipFailure::NoSpace:
      return Failed(Str("STR62") + ": " + archive, platform::MsgType::Warning);
    case ZipFailure::CannotWrite:
      return Failed(Str("STR64") + " " + x.detail);
  }
  // Members that were skipped are listed in a warning, but the restore still counts as done, with
  // the files that were written.
  if (!x.skipped.isEmpty())
    ShowTranslatedMessage(Str("STR63") + "\n" + x.skipped.join('\n'), platform::MsgType::Warning, platform::mbOK);
  BackupOutcome out;
  out.ok = true;
  out.files = x.files;
  return out;
}
