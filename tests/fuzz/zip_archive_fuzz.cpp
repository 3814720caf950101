// Zip packages from the network: the checked extraction of the access layer. Whatever the archive
// holds, nothing is written outside the target, no link is made, no staging folder stays, and a
// failed extraction leaves the target empty as it was.
// The extraction belongs to src/access, outside the fuzz core library; its one source file needs
// Qt Core and libzip and is compiled in here.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <unistd.h>

#include "access/unpack_zip.cpp"
#include "fuzz_support.h"

namespace {

const QString& Root() {
  static const QString root = QStringLiteral("/dev/shm/osmara-zip-fuzz-%1/").arg(::getpid());
  return root;
}

// Every entry below `dir`, as relative paths.
QStringList Entries(const QString& dir) {
  QStringList out;
  QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  const QString target = Root() + "data/", outside = Root() + "outside/";
  QDir(Root()).removeRecursively();
  QDir().mkpath(target + "sub");
  QDir().mkpath(outside);
  // A link in the target that a member must never write through.
  QFile::link(outside, target + "link");

  const QByteArray bytes = fuzz::Bytes(data, size);
  ZipLimits limits;
  limits.maxTotalBytes = 8 << 20;  // keep the runs in memory small
  const ZipExtraction x = ExtractZipBytes(bytes, target, {}, limits);

  FUZZ_CHECK(Entries(outside).isEmpty());
  for (const QString& entry : Entries(target)) {
    FUZZ_CHECK(!entry.startsWith(QLatin1String(".osmara-unpack-")));
    if (entry != u"link") FUZZ_CHECK(!QFileInfo(target + entry).isSymLink());
  }
  if (!x.ok()) {
    // Only a failure while moving into place (the disk, not the archive) leaves files behind.
    if (x.failure == ZipFailure::CannotWrite) return 0;
    FUZZ_CHECK(x.files.isEmpty());
    FUZZ_CHECK(Entries(target) == QStringList({"link", "sub"}) || Entries(target) == QStringList({"sub", "link"}));
    return 0;
  }
  FUZZ_CHECK(x.bytes <= limits.maxTotalBytes);
  for (const QString& file : x.files) {
    FUZZ_CHECK(SafeMemberPath(file) == file);
    FUZZ_CHECK(!file.startsWith(QLatin1String("link/")));
    FUZZ_CHECK(QFileInfo(target + file).isFile());
  }
  // The name check on the raw input as one member name as well.
  if (const std::optional<QString> path = SafeMemberPath(QString::fromUtf8(bytes.left(300)))) {
    FUZZ_CHECK(!path->startsWith('/') && !path->isEmpty());
    FUZZ_CHECK(!path->split('/').contains(QStringLiteral("..")));
    FUZZ_CHECK(!path->contains('\\'));
  }
  return 0;
}
