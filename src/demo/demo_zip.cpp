// Zip archives of the demo service (libzip).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <zip.h>

#include "demo/demo_service.h"

namespace demo {

// The archive is built under path + ".part" and only renamed over `path` once zip_close has
// written it, so a failure part way leaves any earlier file at `path` untouched.
bool WriteZip(const QString& path, const std::vector<const DemoFile*>& files, QString* error) {
  const QString temp = path + ".part";
  QFile::remove(temp);
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    // zip_open reports failure only as an integer code, so it is wrapped in a zip_error_t to get
    // readable text.
    if (error) *error = path + ": " + QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    return false;
  }
  // The buffers belong to `files`, which outlive zip_close.
  for (const DemoFile* f : files) {
    zip_source_t* src = zip_source_buffer(z, f->bytes.constData(), zip_uint64_t(f->bytes.size()), 0);
    if (!src) continue;
    // ZIP_FL_OVERWRITE makes a later file with the same name replace the earlier entry instead of
    // failing; names are stored flagged as UTF-8.
    const zip_int64_t idx = zip_file_add(z, f->name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
      zip_source_free(src);
      if (error) *error = path + ": " + QString::fromUtf8(zip_strerror(z));
      zip_discard(z);
      return false;
    }
    // Times are whole seconds since the epoch.
    zip_file_set_mtime(z, zip_uint64_t(idx), time_t(f->modified.toSecsSinceEpoch()), 0);
    // Pictures that are compressed already are stored as they are.
    const QString lower = f->name.toLower();
    // The suffix test runs on the lower-cased name, so "Photo.JPG" is stored as well; every other
    // file is deflated at level 6.
    if (lower.endsWith(".jpg") || lower.endsWith(".png") || lower.endsWith(".zip"))
      zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_STORE, 0);
    else
      zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_DEFLATE, 6);
  }
  // zip_close is where the data is compressed and written; a failed close leaves the handle open,
  // hence zip_discard and removal of the partial file.
  if (zip_close(z) != 0) {
    if (error) *error = path + ": " + QString::fromUtf8(zip_strerror(z));
    zip_discard(z);
    QFile::remove(temp);
    return false;
  }
  // QFile::rename does not replace an existing target, so the old archive is removed first.
  QFile::remove(path);
  if (!QFile::rename(temp, path)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

// Entries are appended to `files` in index order; on an error the entries read before it stay
// appended.
bool ReadZip(const QString& path, std::vector<DemoFile>* files, QString* error) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!z) {
    if (error) *error = path + ": cannot open (" + QString::number(err) + ")";
    return false;
  }
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    // An entry whose stat fails is skipped rather than ending the read.
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) continue;
    zip_file_t* zf = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (!zf) {
      if (error) *error = path + ": " + QString::fromUtf8(zip_strerror(z));
      zip_close(z);
      return false;
    }
    DemoFile f;
    f.name = QString::fromUtf8(st.name);
    f.bytes.resize(qsizetype(st.size));
    const zip_int64_t got = zip_fread(zf, f.bytes.data(), st.size);
    zip_fclose(zf);
    // st.size is the uncompressed size, so a complete read must return exactly that many bytes.
    if (got != zip_int64_t(st.size)) {
      if (error) *error = path + ": short read of " + f.name;
      zip_close(z);
      return false;
    }
    // The stored time is taken as UTC.
    f.modified = QDateTime::fromSecsSinceEpoch(st.mtime, Qt::UTC);
    files->push_back(std::move(f));
  }
  zip_close(z);
  return true;
}

}  // namespace demo
