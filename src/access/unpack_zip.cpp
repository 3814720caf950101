#include "access/unpack_zip.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr const char* kStagingPrefix = ".osmara-unpack-";
constexpr int kMaxPartBytes = 255;  // longest file name part the usual file systems take

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

QString ZipErrorText(int code) {
  zip_error_t ze;
  zip_error_init_with_code(&ze, code);
  const QString text = QString::fromUtf8(zip_error_strerror(&ze));
  zip_error_fini(&ze);
  return text;
}

// A member that is a link, device or pipe by its Unix mode bits.
bool IsSpecialMember(zip_t* z, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0) return false;
  if (opsys != ZIP_OPSYS_UNIX) return false;
  const mode_t type = mode_t(attributes >> 16) & S_IFMT;
  return type != 0 && type != S_IFREG && type != S_IFDIR;
}

// Whether `relative` may be written below `dir`: no part on the way is a link or a file, and the
// path itself is not a directory or a link to one.
QString TargetProblem(const QString& dir, const QString& relative) {
  const QStringList parts = relative.split('/');
  QString path = dir;
  for (int i = 0; i < parts.size(); ++i) {
    path += parts[i];
    const QFileInfo info(path);
    const bool last = i == parts.size() - 1;
    if (info.isSymLink()) {
      if (!last) return QStringLiteral("leads through a link");
    } else if (info.exists()) {
      if (!last && !info.isDir()) return QStringLiteral("a file is in the way");
      if (last && info.isDir()) return QStringLiteral("a directory is in the way");
    } else {
      break;  // nothing below a missing part can be in the way
    }
    path += '/';
  }
  return {};
}

// Removes staging folders left behind by an extraction that never ended (a crash).
void RemoveStaleStaging(const QString& dir) {
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-600);
  const QFileInfoList stale = QDir(dir).entryInfoList({QString::fromLatin1(kStagingPrefix) + '*'},
                                                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& info : stale)
    if (!info.isSymLink() && info.lastModified().toUTC() < before) QDir(info.absoluteFilePath()).removeRecursively();
}

// Other spellings of `name` in `dir` that a case-blind lookup could still find first.
void RemoveOtherSpellings(const QString& dir, const QString& name) {
  const QString lower = name.toLower();
  QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System);
  while (it.hasNext()) {
    it.next();
    const QString other = it.fileName();
    if (other != name && other.toLower() == lower) QFile::remove(it.filePath());
  }
}

// The gauge over the work of one extraction: every step adds its units, and the callback comes
// when the percentage moves or when some time has passed, whichever is first, so that the window
// runs its events between members even when a member adds too little to move the gauge.
class ProgressMeter {
 public:
  ProgressMeter(const std::function<void(int)>& callback, qint64 total) : callback_(callback), total_(total) {
    clock_.start();
  }
  void Add(qint64 units) { Set(done_ + units); }
  void Set(qint64 done) {
    done_ = done;
    if (!callback_) return;
    const int percent = total_ > 0 ? int(std::min(done_, total_) * 100 / total_) : 100;
    if (percent == last_ && clock_.elapsed() < 40) return;
    last_ = percent;
    clock_.start();
    callback_(percent);
  }
  qint64 Done() const { return done_; }
  void Finish() {
    if (callback_ && last_ != 100) callback_(last_ = 100);
  }

 private:
  const std::function<void(int)>& callback_;
  qint64 total_;
  qint64 done_ = 0;
  int last_ = -1;
  QElapsedTimer clock_;
};

struct Member {
  zip_uint64_t index;
  QString path;   // relative target path
  qint64 size;
  time_t mtime;
};

ZipExtraction Extract(zip_t* z, const QString& targetDirIn, const ZipCallbacks& cb, const ZipLimits& limits) {
  ZipExtraction result;
  const QString targetDir = QDir(targetDirIn).absolutePath() + '/';
  auto fail = [&](ZipFailure f, const QString& detail) {
    result.failure = f;
    result.detail = detail;
    result.files.clear();
    return result;
  };

  // Plan: which members are written where, refusing the unsafe ones.
  std::vector<Member> members;
  QHash<QString, size_t> byLowerPath;  // a later member of the same name replaces an earlier one
  const zip_int64_t count = zip_get_num_entries(z, 0);
  if (count < 0) return fail(ZipFailure::Damaged, QStringLiteral("no member list"));
  if (count > limits.maxMembers) return fail(ZipFailure::TooMany, QStringLiteral("%1 members").arg(count));
  qint64 total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      return fail(ZipFailure::Damaged, QStringLiteral("member %1 unreadable").arg(i));
    const QString name = QString::fromUtf8(st.name);
    if (name.endsWith('/') && st.size == 0) continue;  // directory entry: made as files need it
    const std::optional<QString> path = SafeMemberPath(name);
    if (!path) {
      result.skipped << name + QStringLiteral(" : unsafe name");
      continue;
    }
    if (IsSpecialMember(z, zip_uint64_t(i))) {
      result.skipped << name + QStringLiteral(" : link or special file");
      continue;
    }
    if (const QString problem = TargetProblem(targetDir, *path); !problem.isEmpty()) {
      result.skipped << name + " : " + problem;
      continue;
    }
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > zip_uint64_t(limits.maxTotalBytes))
      return fail(ZipFailure::TooLarge, name);
    const Member m{zip_uint64_t(i), *path, qint64(st.size), (st.valid & ZIP_STAT_MTIME) ? st.mtime : time_t(-1)};
    const QString key = path->toLower();
    if (const auto it = byLowerPath.constFind(key); it != byLowerPath.constEnd()) {
      total -= members[*it].size + kMemberCost;
      members[*it].size = -1;  // left out: the later member wins
    }
    byLowerPath.insert(key, members.size());
    members.push_back(m);
    total += m.size + kMemberCost;
    if (total > limits.maxTotalBytes)
      return fail(ZipFailure::TooLarge, QStringLiteral("%1 bytes and more").arg(total));
  }
  // The update directory, say, may not exist yet; its file system is the one asked for space.
  if (!QDir().mkpath(targetDir)) return fail(ZipFailure::CannotWrite, targetDir);
  const qint64 freeBytes = limits.freeBytes >= 0 ? limits.freeBytes : QStorageInfo(targetDir).bytesAvailable();
  if (freeBytes >= 0 && total > freeBytes)
    return fail(ZipFailure::NoSpace, QStringLiteral("%1 bytes needed, %2 free").arg(total).arg(freeBytes));

  // Stage.
  RemoveStaleStaging(targetDir);
  QTemporaryDir staging(targetDir + QString::fromLatin1(kStagingPrefix) + "XXXXXX");
  if (!staging.isValid()) return fail(ZipFailure::CannotWrite, targetDir + ": " + staging.errorString());
  const QString stageDir = staging.path() + '/';
  std::vector<char> buffer(size_t(256) * 1024);
  // Writing and syncing weigh each member's bytes and cost, renaming its cost alone.
  size_t kept = 0;
  for (const Member& m : members) kept += m.size >= 0 ? 1 : 0;
  ProgressMeter meter(cb.progress, 2 * total + qint64(kept) * kMemberCost);
  meter.Set(0);
  for (const Member& m : members) {
    if (m.size < 0) continue;
    const QString stagePath = stageDir + m.path;
    if (m.path.contains('/') && !QDir().mkpath(QFileInfo(stagePath).path()))
      return fail(ZipFailure::CannotWrite, stagePath);
    std::unique_ptr<zip_file_t, FileCloser> in(zip_fopen_index(z, m.index, 0));
    if (!in) return fail(ZipFailure::Damaged, m.path + ": " + QString::fromUtf8(zip_strerror(z)));
    const int fd = ::open(QFile::encodeName(stagePath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(ZipFailure::CannotWrite, stagePath);
    qint64 written = 0;
    bool damaged = false, writeFailed = false;
    for (;;) {
      const zip_int64_t got = zip_fread(in.get(), buffer.data(), buffer.size());
      if (got < 0) { damaged = true; break; }
      if (got == 0) break;
      written += got;
      if (written > m.size) { damaged = true; break; }  // inflates beyond what it declared
      for (zip_int64_t off = 0; off < got;) {
        const ssize_t w = ::write(fd, buffer.data() + off, size_t(got - off));
        if (w < 0) {
          if (errno == EINTR) continue;
          writeFailed = true;
          break;
        }
        off += w;
      }
      if (writeFailed) break;
      meter.Add(got);
    }
    if (!damaged && !writeFailed && written != m.size) damaged = true;
    if (!damaged && !writeFailed && m.mtime != time_t(-1)) {
      const timespec times[2] = {{0, UTIME_OMIT}, {m.mtime, 0}};
      ::futimens(fd, times);
    }
    // The file goes to the disk while the next ones are extracted; it is waited for below.
    if (!damaged && !writeFailed) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(fd) != 0) writeFailed = true;
    if (damaged) return fail(ZipFailure::Damaged, m.path + ": " + QString::fromUtf8(zip_file_strerror(in.get())));
    if (writeFailed) return fail(ZipFailure::CannotWrite, stagePath);
    meter.Add(kMemberCost);
  }

  // Every file on disk before any name changes, so a power cut cannot leave a file under its
  // real name whose contents never arrived. Only our own files: a whole-disk sync would wait for
  // everything else the machine writes. Their writing was started file by file above, and the
  // waits run side by side, so the file system commits them together instead of one by one.
  std::vector<QByteArray> staged;
  std::vector<qint64> workBefore;  // the sync work of the members before each one
  const qint64 written = meter.Done();
  qint64 work = 0;
  for (const Member& m : members) {
    if (m.size < 0) continue;
    staged.push_back(QFile::encodeName(stageDir + m.path));
    workBefore.push_back(work);
    work += m.size + kMemberCost;
  }
  std::atomic<size_t> next{0};
  std::atomic<long> unsynced{-1};
  // `report`: this thread is the caller's and shows the progress as it goes.
  auto syncSome = [&](bool report) {
    for (size_t i; (i = next++) < staged.size();) {
      const int fd = ::open(staged[i].constData(), O_RDONLY | O_CLOEXEC);
      const bool synced = fd >= 0 && ::fdatasync(fd) == 0;
      if (fd >= 0) ::close(fd);
      if (!synced) unsynced = long(i);
      if (report) meter.Set(written + workBefore[std::min(next.load(), staged.size() - 1)]);
    }
  };
  {
    std::vector<std::thread> waiters;
    for (size_t t = 1; t < std::min<size_t>(staged.size(), 16); ++t) waiters.emplace_back(syncSome, false);
    syncSome(true);
    for (std::thread& w : waiters) w.join();
  }
  meter.Set(2 * total);
  if (unsynced >= 0) return fail(ZipFailure::CannotWrite, QFile::decodeName(staged[size_t(unsynced.load())]));

  if (cb.beforeMove) cb.beforeMove();
  for (const Member& m : members) {
    if (m.size < 0) continue;
    const QString target = targetDir + m.path;
    const QString parent = QFileInfo(target).path();
    if (m.path.contains('/')) {
      // Checked again: the plan was made before the staging, and the folders may have changed.
      if (!TargetProblem(targetDir, m.path).isEmpty() || !QDir().mkpath(parent)) {
        result.skipped << m.path + QStringLiteral(" : cannot make its folder");
        continue;
      }
    }
    if (::rename(QFile::encodeName(stageDir + m.path).constData(), QFile::encodeName(target).constData()) != 0) {
      result.failure = ZipFailure::CannotWrite;
      result.detail = target + ": " + QString::fromLocal8Bit(strerror(errno));
      return result;  // the files already moved stay listed
    }
    RemoveOtherSpellings(parent, QFileInfo(target).fileName());
    result.files << m.path;
    result.bytes += m.size;
    meter.Add(kMemberCost);
  }
  meter.Finish();
  return result;
}

}  // namespace

std::optional<QString> SafeMemberPath(const QString& memberName) {
  QString name = memberName;
  name.replace('\\', '/');
  if (name.isEmpty() || name.endsWith('/')) return std::nullopt;
  if (name.startsWith('/')) return std::nullopt;
  if (name.size() >= 2 && name[1] == ':' && name[0].isLetter()) return std::nullopt;
  QStringList parts;
  for (const QString& part : name.split('/', Qt::SkipEmptyParts)) {
    if (part == u".") continue;
    if (part == u"..") return std::nullopt;
    if (part.toUtf8().size() > kMaxPartBytes) return std::nullopt;
    for (const QChar c : part)
      if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == ':') return std::nullopt;
    parts << part;
  }
  if (parts.isEmpty()) return std::nullopt;
  return parts.join('/');
}

ZipExtraction ExtractZipFile(const QString& archivePath, const QString& targetDir, const ZipCallbacks& callbacks,
                             const ZipLimits& limits) {
  if (!QFileInfo(archivePath).isFile()) {
    ZipExtraction r;
    r.failure = ZipFailure::NotFound;
    r.detail = archivePath;
    return r;
  }
  if (QFileInfo(archivePath).size() == 0) {  // libzip would take it for an empty archive
    ZipExtraction r;
    r.failure = ZipFailure::Damaged;
    r.detail = archivePath + ": empty file";
    return r;
  }
  int err = 0;
  ZipHandle z(zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
  if (!z) {
    ZipExtraction r;
    r.failure = err == ZIP_ER_OPEN || err == ZIP_ER_READ ? ZipFailure::NotFound : ZipFailure::Damaged;
    r.detail = archivePath + ": " + ZipErrorText(err);
    return r;
  }
  return Extract(z.get(), targetDir, callbacks, limits);
}

ZipExtraction ExtractZipBytes(const QByteArray& bytes, const QString& targetDir, const ZipCallbacks& callbacks,
                              const ZipLimits& limits) {
  ZipExtraction r;
  r.failure = ZipFailure::Damaged;
  if (bytes.isEmpty()) return r;
  zip_error_t error;
  zip_error_init(&error);
  // The buffer stays ours and outlives the archive handle.
  zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    return r;
  }
  ZipHandle z(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!z) {
    r.detail = QString::fromUtf8(zip_error_strerror(&error));
    zip_source_free(source);
    zip_error_fini(&error);
    return r;
  }
  zip_error_fini(&error);
  return Extract(z.get(), targetDir, callbacks, limits);
}
