#pragma once
// Checked extraction of a zip archive that came from the network.
//
// Contract:
// - Every member name is checked before anything is written (SafeMemberPath): absolute names, drive
//   letters, ".." parts (with '/' or '\' as separator), control characters and over-long parts are
//   refused. Symbolic links and other special members are never made. Refused members are skipped
//   and listed; the rest of the archive unpacks, since a package from the service carries many
//   independent data files and one bad name says nothing about the others.
// - An archive of more than `maxMembers` entries (10,000; the service's largest package has under
//   a hundred) is refused at once. The declared sizes are summed first, each member counted with
//   `kMemberCost` bytes more for its inode, directory entry and the work of writing, syncing and
//   renaming it: more than `maxTotalBytes` (1 GiB), or more than the free space of the target's
//   file system, refuses the archive before a byte is written. A member that inflates beyond its
//   declared size counts as damage.
// - Members are written into a staging folder inside the target (same file system), flushed to
//   disk, and renamed into place only when the whole archive read well. A damaged archive leaves
//   the target as it was; a crash leaves at worst the staging folder, which the next extraction
//   into that directory removes. A member replaces a file of the same name in any letter case.
// - A target path that leads through a symbolic link or onto a directory is skipped, so nothing
//   is ever written outside the target.
// - Progress runs 0..100 over the work of writing, syncing and renaming, member by member, so an
//   archive of many small files moves the gauge as well as one of a few large ones; the callback
//   comes at least every few hundredths of a second, so the window that shows it stays responsive.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

constexpr qint64 kMaxUnpackBytes = qint64(1) << 30;
constexpr int kMaxUnpackMembers = 10000;
constexpr qint64 kMemberCost = 4096;

enum class ZipFailure {
  None,
  NotFound,     // the archive file does not exist or cannot be read
  Damaged,      // not a zip archive, or a member failed to read (CRC, size, encryption)
  TooLarge,     // declared sizes above the limit
  TooMany,      // more members than the limit
  NoSpace,      // declared sizes above the free space
  CannotWrite,  // the staging folder or a file could not be written or moved
};

struct ZipLimits {
  qint64 maxTotalBytes = kMaxUnpackBytes;
  qint64 freeBytes = -1;  // -1: ask the file system of the target
  int maxMembers = kMaxUnpackMembers;
};

struct ZipExtraction {
  ZipFailure failure = ZipFailure::None;
  QStringList files;    // relative paths put in place, in archive order
  QStringList skipped;  // member names refused, each with the reason after " : "
  qint64 bytes = 0;     // sum of the declared sizes of the members written
  QString detail;       // what went wrong (for logs and the command-line tool)
  bool ok() const { return failure == ZipFailure::None; }
};

struct ZipCallbacks {
  std::function<void(int percent)> progress;
  // Runs after the whole archive was staged and before the first file is moved into place.
  std::function<void()> beforeMove;
};

// The relative path ('/'-separated) a member name stands for, or nothing when it must not be
// written. A name ending in '/' is a directory entry and gives nothing as well.
std::optional<QString> SafeMemberPath(const QString& memberName);

// Extracts the archive at `archivePath`, or the archive held in `bytes`, into `targetDir`.
ZipExtraction ExtractZipFile(const QString& archivePath, const QString& targetDir,
                             const ZipCallbacks& callbacks = {}, const ZipLimits& limits = {});
ZipExtraction ExtractZipBytes(const QByteArray& bytes, const QString& targetDir,
                              const ZipCallbacks& callbacks = {}, const ZipLimits& limits = {});
