#pragma once
// Zip archives made in the test (libzip), and a program directory with its data, backup and
// update folders as the start steps lay them out.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <sodium.h>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "base/update_manifest.h"
#include "platform/dialogs.h"
#include "support/test_env.h"

struct ZipMember {
  QString name;
  QByteArray bytes;
  mode_t unixMode = 0;  // S_IFLNK | 0777 makes a symbolic link whose target is `bytes`
  bool store = false;   // stored, not deflated
};

// Writes the archive; the buffers are copied into it before the call returns.
inline bool WriteTestZip(const QString& path, const std::vector<ZipMember>& members) {
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  for (const ZipMember& m : members) {
    zip_source_t* src = zip_source_buffer(z, m.bytes.constData(), zip_uint64_t(m.bytes.size()), 0);
    const zip_int64_t i = zip_file_add(z, m.name.toUtf8().constData(), src, ZIP_FL_ENC_RAW);
    if (i < 0) {
      zip_source_free(src);
      zip_discard(z);
      return false;
    }
    if (m.unixMode) zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(m.unixMode) << 16);
    zip_set_file_compression(z, zip_uint64_t(i), m.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  return zip_close(z) == 0;
}

// A signing key of the test's own, standing for the weather service's.
struct TestSigner {
  TestSigner() {
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(pk, sk);
  }
  QByteArray Public() const { return QByteArray(reinterpret_cast<const char*>(pk), 32); }
  QByteArray Sign(const QByteArray& data) const {
    unsigned char sig[64];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.constData()), data.size(), sk);
    return QByteArray(reinterpret_cast<const char*>(sig), 64);
  }
  // An update's manifest over `files` (name, bytes), and its signature.
  QPair<QByteArray, QByteArray> Manifest(const QList<QPair<QString, QByteArray>>& files,
                                         const QString& edition = "Osmara", const QString& version = "99.0") const {
    UpdateManifest m{edition, *ParseUpdateVersion(version), {}};
    for (const auto& [name, bytes] : files) m.files.push_back({name, bytes.size(), Sha256(bytes)});
    const QByteArray text = UpdateManifestText(m);
    return {text, Sign(text)};
  }
  unsigned char pk[32], sk[64];
};

inline QByteArray ReadTestFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Names of the members of an archive, in order (empty when it cannot be read).
inline QStringList TestZipNames(const QString& path) {
  QStringList names;
  int err = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
  if (!z) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
  zip_close(z);
  return names;
}

// Every entry below `dir` (relative paths, sorted), hidden ones included.
inline QStringList TreeOf(const QString& dir) {
  QStringList out;
  QDir d(dir);
  for (const QFileInfo& info : d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Name)) {
    out << info.fileName();
    if (info.isDir() && !info.isSymLink())
      for (const QString& sub : TreeOf(info.absoluteFilePath())) out << info.fileName() + "/" + sub;
  }
  return out;
}

// A program directory with Daten/, bak/ and update/, the edition Osmara, English messages and a
// recording dialog installed.
class ProgramDirFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    ResetConfig();
    SetActiveLanguage(Language::English);
    AppState& app = App();
    app.ProgramDir = dir.path();
    app.DataDir = dir.path() + "Daten/";
    app.BackupDir = dir.path() + "bak/";
    app.UpdateDir = dir.path() + "update/";
    app.ExeName = "osmara";
    for (const QString& d : {app.DataDir, app.BackupDir, app.UpdateDir}) QDir().mkpath(d);
  }
  void TearDown() override {
    ResetAppState();
    ResetConfig();
  }
  QString DataFile(const QString& name) const { return App().DataDir + name; }

 public:
  TempDir dir;
  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scope{&dialogs};
};
