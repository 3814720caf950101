#include "base/password.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/codepage.h"
#include "platform/platform.h"

namespace {
constexpr unsigned char kScrambleByte = 0x80;
using Key = unsigned char[crypto_secretbox_KEYBYTES];

enum class KeyState { Ok, Missing, Unusable };

// Reads the key file without ever changing it.
KeyState ReadKey(Key key) {
  const QString path = PasswordKeyFile();
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return KeyState::Missing;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return KeyState::Unusable;
  const QByteArray bytes = f.read(crypto_secretbox_KEYBYTES + 1);
  if (bytes.size() != crypto_secretbox_KEYBYTES) return KeyState::Unusable;
  memcpy(key, bytes.constData(), crypto_secretbox_KEYBYTES);
  return KeyState::Ok;
}

// Makes the key file where there is none. The new key is written completely to a private
// temporary file and then linked under its name; link() never replaces a file, so a key that
// another process made meanwhile wins and is read instead.
bool CreateKey(Key key) {
  const QString dir = platform::UserConfigDirectory();
  if (!QDir().mkpath(dir)) return false;
  ::chmod(QFile::encodeName(dir).constData(), 0700);
  QTemporaryFile tmp(dir + "password.key.XXXXXX");  // made with mode 0600
  if (!tmp.open()) return false;
  crypto_secretbox_keygen(key);
  const bool written = tmp.write(reinterpret_cast<const char*>(key), crypto_secretbox_KEYBYTES) ==
                           crypto_secretbox_KEYBYTES &&
                       tmp.flush() && ::fsync(tmp.handle()) == 0;
  if (!written) return false;
  if (::link(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(PasswordKeyFile()).constData()) == 0)
    return true;
  return errno == EEXIST && ReadKey(key) == KeyState::Ok;
}

// The per-user key; made on first use only when `create` is set.
bool UserKey(Key key, bool create) {
  if (sodium_init() < 0) return false;
  switch (ReadKey(key)) {
    case KeyState::Ok: return true;
    case KeyState::Missing: return create && CreateKey(key);
    case KeyState::Unusable: return false;
  }
  return false;
}

// A value that ProtectPassword could have written: base64 of nonce, tag and text.
bool LooksProtected(const QString& value, QByteArray* decoded) {
  const auto result = QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!result || result.decoded.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) return false;
  *decoded = result.decoded;
  return true;
}
}  // namespace

QString PasswordKeyFile() { return platform::UserConfigDirectory() + "password.key"; }

std::optional<QString> ProtectPassword(const QString& text) {
  Key key;
  if (!UserKey(key, true)) return std::nullopt;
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
  QByteArray in;
  if (!LooksProtected(value, &in)) return false;
  Key key;
  if (!UserKey(key, false)) return false;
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

std::optional<QString> ReadStoredPassword(const QString& value, const QString& key) {
  QString text;
  if (TryUnprotect(value, &text)) return text;
  QByteArray decoded;
  // Scrambled old values are bytes above 0x7F and never base64; a protected value that does
  // not decrypt must not be taken for one, or it would be "read" as garbage and stored again.
  if (LooksProtected(value, &decoded)) return std::nullopt;
  if (key == QLatin1String("Pass")) return value;
  return ScramblePassword(value);
}

QString UnprotectPassword(const QString& value, const QString& key) {
  return ReadStoredPassword(value, key).value_or(QString());
}

QString ScramblePassword(const QString& text) {
  QByteArray bytes = StringToCp1252(text);
  for (char& c : bytes) c = char(static_cast<unsigned char>(c) ^ kScrambleByte);
  return Cp1252ToString(bytes);
}
