#pragma once
// The backup of chosen kinds of data files before a download, and bringing it back.
//
// The archive BackupDir + "Osmara32.bck" is a zip archive (fastest deflate) of the files of the
// data directory that match the masks of the backup kinds switched on, stored under their bare
// names. A new backup replaces the previous archive as a whole, and only once it is complete.
// Restoring unpacks it into the data directory with the same checks as a package from the
// network (the archive may have been replaced by anyone), overwriting files of the same name.
#include <QString>
#include <QStringList>
#include <vector>

#include "access/unpack.h"
#include "base/settings.h"

struct BackupKind {
  const char* setting;      // "Bmp_bk" ...
  bool Settings::*enabled;
  const char* mask;         // in DataDir
};
// The kinds in the order the archive takes them.
const std::vector<BackupKind>& BackupKinds();
// The masks of the kinds switched on in `s`, in table order.
QStringList BackupMasks(const Settings& s);
QString BackupArchivePath();

struct BackupOutcome {
  bool ok = false;
  QStringList files;  // names written into the archive, or restored
  QString error;      // the message shown (empty on success)
};

// Writes the archive of the kinds switched on. With no file to back up the previous archive stays.
BackupOutcome BackupData(const ProgressDisplay& progress = {});
// Restores every file of the archive into DataDir; without an archive the message STR1.
BackupOutcome RestoreBackup(const ProgressDisplay& progress = {});
