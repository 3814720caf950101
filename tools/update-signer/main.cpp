// osmara-sign: the weather service's tool for program updates.
//   osmara-sign keygen SECRETFILE        new key pair; the secret key (mode 0600) into SECRETFILE,
//                                        the public key in hex on standard output
//   osmara-sign public SECRETFILE|--demo the public key in hex (for -DOSMARA_UPDATE_PUBLIC_KEY=...)
//   osmara-sign sign SECRETFILE|--demo FILE...   writes FILE.sig (64 bytes) beside each file
//   osmara-sign verify PUBLICHEX|--demo FILE...  checks FILE.sig; exit 1 when one fails
// --demo stands for the demo service's key, whose secret half is public.
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <sodium.h>

#include "access/update.h"
#include "demo/demo_update_key.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: osmara-sign keygen SECRETFILE\n"
               "       osmara-sign public SECRETFILE|--demo\n"
               "       osmara-sign sign SECRETFILE|--demo FILE...\n"
               "       osmara-sign verify PUBLICHEX|--demo FILE...\n");
  return 2;
}

int Fail(const QString& text) {
  std::fprintf(stderr, "osmara-sign: %s\n", qUtf8Printable(text));
  return 1;
}

bool ReadFile(const QString& path, QByteArray* bytes) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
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
  if (command == u"sign") {
    QByteArray sk;
    if (args.isEmpty()) return Usage();
    if (!SecretKey(keyArg, &sk)) return Fail("no secret key in " + keyArg);
    for (const QString& file : args) {
      QByteArray data;
      if (!ReadFile(file, &data)) return Fail("cannot read " + file);
      if (!WriteFile(file + ".sig", demo::SignUpdateFile(data, sk), false)) return Fail("cannot write " + file + ".sig");
    }
    return 0;
  }
  if (command == u"verify") {
    const QByteArray pk = keyArg == u"--demo" ? demo::DemoUpdatePublicKey() : QByteArray::fromHex(keyArg.toLatin1());
    if (args.isEmpty()) return Usage();
    int failed = 0;
    for (const QString& file : args) {
      QByteArray data, sig;
      const bool ok = ReadFile(file, &data) && ReadFile(file + ".sig", &sig) && VerifyUpdateSignature(data, sig, pk);
      std::printf("%s: %s\n", qUtf8Printable(file), ok ? "good" : "BAD");
      failed += ok ? 0 : 1;
    }
    return failed ? 1 : 0;
  }
  return Usage();
}
