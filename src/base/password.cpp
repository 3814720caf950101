#include "base/password.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <sodium.h>
#include <sys/stat.h>

#include "base/codepage.h"
#include "platform/platform.h"

namespace {
constexpr unsigned char kScrambleByte = 0x80;

// Reads the per-user key, creating it on first use. Returns false when it cannot be had.
bool UserKey(unsigned char key[crypto_secretbox_KEYBYTES]) {
  if (sodium_init() < 0) return false;
  const QString dir = platform::UserConfigDirectory();
  const QString path = dir + "password.key";
  QFile f(path);
  if (f.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = f.readAll();
    if (bytes.size() == crypto_secretbox_KEYBYTES) {
      memcpy(key, bytes.constData(), crypto_secretbox_KEYBYTES);
      return true;
    }
    f.close();
  }
  QDir().mkpath(dir);
  ::chmod(QFile::encodeName(dir).constData(), 0700);
  crypto_secretbox_keygen(key);
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  out.write(reinterpret_cast<const char*>(key), crypto_secretbox_KEYBYTES);
  if (!out.commit()) return false;
  ::chmod(QFile::encodeName(path).constData(), 0600);
  return true;
}
}  // namespace

QString ProtectPassword(const QString& text) {
  unsigned char key[crypto_secretbox_KEYBYTES];
  if (!UserKey(key)) return {};  // never fall back to writing the password in clear
  const QByteArray plain = text.toUtf8();
  QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), 0);
  auto* nonce = reinterpret_cast<unsigned char*>(out.data());
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.constData()), plain.size(), nonce, key);
  sodium_memzero(key, sizeof key);
  return QString::fromLatin1(out.toBase64());
}

bool TryUnprotect(const QString& value, QString* text) {
  const auto decoded = QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
    return false;
  unsigned char key[crypto_secretbox_KEYBYTES];
  if (!UserKey(key)) return false;
  const QByteArray& in = decoded.decoded;
  QByteArray plain(in.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, 0);
  const auto* nonce = reinterpret_cast<const unsigned char*>(in.constData());
  const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                            nonce + crypto_secretbox_NONCEBYTES,
                                            in.size() - crypto_secretbox_NONCEBYTES, nonce, key);
  sodium_memzero(key, sizeof key);
  if (rc != 0) return false;
  *text = QString::fromUtf8(plain);
  return true;
}

QString UnprotectPassword(const QString& value, const QString& key) {
  QString text;
  if (TryUnprotect(value, &text)) return text;
  if (key == QLatin1String("Pass")) return value;
  return ScramblePassword(value);
}

QString ScramblePassword(const QString& text) {
  QByteArray bytes = StringToCp1252(text);
  for (char& c : bytes) c = char(static_cast<unsigned char>(c) ^ kScrambleByte);
  return Cp1252ToString(bytes);
}
