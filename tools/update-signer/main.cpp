// osmara-sign: the weather service's tool for program updates.
//   osmara-sign keygen SECRETFILE        new key pair; the secret key (mode 0600) into SECRETFILE,
//                                        the public key in hex on standard output
//   osmara-sign public SECRETFILE|--demo the public key in hex (for -DOSMARA_UPDATE_PUBLIC_KEY=...)
//   osmara-sign sign SECRETFILE|--demo --edition NAME --version VERSION [--out DIR] FILE...
//                                        writes the update's manifest (edition, version, and name,
//                                        size and SHA-256 of every FILE) and its signature into DIR
//                                        (default: the folder of the first FILE) as update.manifest
//                                        and update.manifest.sig; pack them with the files
//   osmara-sign verify PUBLICHEX|--demo DIR
//                                        checks the manifest in DIR and every file it lists; exit 1
//                                        when anything fails
// --demo stands for the demo service's key, whose secret half is public.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <cstdio>
#include <sodium.h>

#include "access/update.h"
#include "base/edition.h"
#include "demo/demo_update_key.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: osmara-sign keygen SECRETFILE\n"
               "       osmara-sign public SECRETFILE|--demo\n"
               "       osmara-sign sign SECRETFILE|--demo --edition NAME --version VERSION [--out DIR] FILE...\n"
               "       osmara-sign verify PUBLICHEX|--demo DIR\n");
  return 2;
}

int Fail(const QString& text) {
  std::fprintf(stderr, "osmara-sign: %s\n", qUtf8Printable(text));
  return 1;
}

bool ReadFile(const QString& path, QByteArray* bytes) {
  QFile f(path);
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return false;
  *bytes = f.readAll();
  return true;
}

bool WriteFile(const QString& path, const QByteArray& bytes, bool secret) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (secret) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  f.write(bytes);
  return f.commit();
}

bool SecretKey(const QString& arg, QByteArray* key) {
  if (arg == u"--demo") {
    *key = demo::DemoUpdateSecretKey();
    return true;
  }
  return ReadFile(arg, key) && key->size() == crypto_sign_SECRETKEYBYTES;
}

QString TakeOption(QStringList& args, const QString& name) {
  const qsizetype i = args.indexOf(name);
  if (i < 0 || i + 1 >= args.size()) return {};
  const QString value = args.at(i + 1);
  args.remove(i, 2);
  return value;
}

bool KnownEdition(const QString& name) {
  int count = 0;
  const EditionInfo* table = EditionTable(&count);
  for (int i = 0; i < count; ++i)
    if (name == QLatin1String(table[i].name)) return true;
  return false;
}

int Sign(const QString& keyArg, QStringList args) {
  const QString edition = TakeOption(args, "--edition"), version = TakeOption(args, "--version");
  QString outDir = TakeOption(args, "--out");
  if (edition.isEmpty() || version.isEmpty() || args.isEmpty()) return Usage();
  QByteArray sk;
  if (!SecretKey(keyArg, &sk)) return Fail("no secret key in " + keyArg);
  if (!KnownEdition(edition)) return Fail("no edition is named " + edition);
  const auto v = ParseUpdateVersion(version);
  if (!v) return Fail("not a version: " + version);
  QList<QPair<QString, QByteArray>> files;
  QSet<QString> names;
  for (const QString& path : args) {
    const QString name = QFileInfo(path).fileName();
    QByteArray bytes;
    if (!IsUpdateFileName(name) || name == QLatin1String(kUpdateManifestName) ||
        name == QLatin1String(kUpdateSignatureName))
      return Fail("a file of an update cannot be named " + name);
    if (names.contains(name.toCaseFolded())) return Fail("two files are named " + name);
    names.insert(name.toCaseFolded());
    if (!ReadFile(path, &bytes)) return Fail("cannot read " + path);
    files.push_back({name, bytes});
  }
  if (outDir.isEmpty()) outDir = QFileInfo(args.first()).absolutePath();
  const demo::SignedUpdateManifest manifest = demo::SignUpdateManifest(edition, *v, files, sk);
  sodium_memzero(sk.data(), size_t(sk.size()));
  const QString dir = outDir.endsWith('/') ? outDir : outDir + '/';
  if (!WriteFile(dir + kUpdateManifestName, manifest.text, false) ||
      !WriteFile(dir + kUpdateSignatureName, manifest.signature, false))
    return Fail("cannot write the manifest into " + dir);
  std::printf("%s", manifest.text.constData());
  return 0;
}

int Verify(const QString& keyArg, const QStringList& args) {
  if (args.size() != 1) return Usage();
  const QByteArray pk = keyArg == u"--demo" ? demo::DemoUpdatePublicKey() : QByteArray::fromHex(keyArg.toLatin1());
  const UpdateCheck check = VerifyUpdateFolder(args.first(), {pk});
  if (!check.ok()) {
    std::printf("BAD: %s\n", qUtf8Printable(check.failedFile));
    return 1;
  }
  std::printf("good: edition %s, version %s, %d files\n", qUtf8Printable(check.manifest.edition),
              qUtf8Printable(check.manifest.version.toString()), int(check.manifest.files.size()));
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (sodium_init() < 0) return Fail("libsodium cannot start");
  if (args.size() < 2) return Usage();
  const QString command = args.takeFirst();
  const QString keyArg = args.takeFirst();
  if (command == u"keygen") {
    if (!args.isEmpty()) return Usage();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const bool ok = WriteFile(keyArg, QByteArray(reinterpret_cast<char*>(sk), sizeof sk), true);
    sodium_memzero(sk, sizeof sk);
    if (!ok) return Fail("cannot write " + keyArg);
    std::printf("%s\n", QByteArray(reinterpret_cast<char*>(pk), sizeof pk).toHex().constData());
    return 0;
  }
  if (command == u"public") {
    QByteArray sk;
    if (!args.isEmpty()) return Usage();
    if (!SecretKey(keyArg, &sk)) return Fail("no secret key in " + keyArg);
    // The public half is the second half of libsodium's secret key.
    std::printf("%s\n", sk.right(crypto_sign_PUBLICKEYBYTES).toHex().constData());
    return 0;
  }
  if (command == u"sign") return Sign(keyArg, args);
  if (command == u"verify") return Verify(keyArg, args);
  return Usage();
}
