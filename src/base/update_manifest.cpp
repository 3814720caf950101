/*
 * Writes and strictly parses the update manifest and checks the hashes and signature that protect
 * it. ParseUpdateManifest rejects the whole text at the first deviation, using IsUpdateFileName,
 * ParseUpdateVersion and the digit checks. UpdateManifestText writes the form the parser accepts
 * when the manifest's fields already keep the rules. Sha256 and VerifyUpdateSignature call
 * libsodium and initialise it on each call.
 */
#include "base/update_manifest.h"

#include <QSet>
#include <sodium.h>

namespace {

constexpr char kHeader[] = "osmara-update-manifest 1";

// Only the digits 0 to 9, one to maxDigits of them; 9 digits fit an int and 15 fit a qint64.
bool IsDecimal(const QByteArray& text, int maxDigits) {
  if (text.isEmpty() || text.size() > maxDigits) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// An empty text passes; the caller has already fixed the length at 64.
bool IsLowerHex(const QByteArray& text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

bool IsUpdateFileName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u".." || name.size() > 255) return false;
  if (name.front() == u' ' || name.back() == u' ') return false;
  for (QChar c : name)
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c.isNonCharacter() || c.isSurrogate())
      return false;
  return true;
}

std::optional<QVersionNumber> ParseUpdateVersion(const QString& text) {
  const QList<QByteArray> parts = text.toLatin1().split('.');
  if (text.isEmpty() || parts.size() > 4) return std::nullopt;
  QList<int> numbers;
  for (const QByteArray& part : parts) {
    if (!IsDecimal(part, 9) || (part.size() > 1 && part[0] == '0')) return std::nullopt;
    numbers << part.toInt();
  }
  return QVersionNumber(numbers);
}

QByteArray UpdateManifestText(const UpdateManifest& manifest) {
  // Each line ends in LF, as the parser demands, and toHex writes lower-case digits.
  QByteArray text = QByteArray(kHeader) + '\n';
  text += "edition " + manifest.edition.toUtf8() + '\n';
  text += "version " + manifest.version.toString().toUtf8() + '\n';
  for (const UpdateManifestFile& f : manifest.files)
    text += "file " + f.sha256.toHex() + ' ' + QByteArray::number(f.size) + ' ' + f.name.toUtf8() + '\n';
  return text;
}

std::optional<UpdateManifest> ParseUpdateManifest(const QByteArray& text) {
  if (text.size() > kMaxUpdateManifestBytes || !text.endsWith('\n')) return std::nullopt;
  QList<QByteArray> lines = text.split('\n');
  lines.removeLast();  // after the final LF
  // The header, edition and version lines must be present; a manifest with no file lines is
  // accepted.
  if (lines.size() < 3 || lines[0] != kHeader) return std::nullopt;
  UpdateManifest m;
  if (!lines[1].startsWith("edition ")) return std::nullopt;
  m.edition = QString::fromUtf8(lines[1].mid(8));
  // Comparing the re-encoded text with the raw bytes rejects invalid UTF-8, which decoding would
  // have replaced.
  if (!IsUpdateFileName(m.edition) || m.edition.toUtf8() != lines[1].mid(8)) return std::nullopt;
  if (!lines[2].startsWith("version ")) return std::nullopt;
  const auto version = ParseUpdateVersion(QString::fromLatin1(lines[2].mid(8)));
  if (!version) return std::nullopt;
  m.version = *version;
  QSet<QString> seen;
  for (qsizetype i = 3; i < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    // "file " + 64 hex digits + ' ' + size + ' ' + name
    if (!line.startsWith("file ") || line.size() < 5 + 64 + 4 || line[5 + 64] != ' ') return std::nullopt;
    const QByteArray hex = line.mid(5, 64);
    // The size ends at the first blank after it, so the name, which is the rest of the line, may
    // itself hold blanks.
    const qsizetype sizeEnd = line.indexOf(' ', 5 + 64 + 1);
    if (!IsLowerHex(hex) || sizeEnd < 0) return std::nullopt;
    const QByteArray size = line.mid(5 + 64 + 1, sizeEnd - (5 + 64 + 1));
    const QByteArray rawName = line.mid(sizeEnd + 1);
    UpdateManifestFile f;
    f.name = QString::fromUtf8(rawName);
    // A size is "0" or up to 15 digits without a leading zero.
    if (!IsDecimal(size, 15) || (size.size() > 1 && size[0] == '0') || f.name.toUtf8() != rawName ||
        !IsUpdateFileName(f.name))
      return std::nullopt;
    f.size = size.toLongLong();
    f.sha256 = QByteArray::fromHex(hex);
    // Case folding makes "A.dll" and "a.DLL" count as the same name, so the manifest is rejected.
    const QString key = f.name.toCaseFolded();
    if (seen.contains(key)) return std::nullopt;
    seen.insert(key);
    m.files << f;
  }
  return m;
}

QByteArray Sha256(const QByteArray& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  // A failed initialisation gives an empty result instead of the 32-byte digest.
  if (sodium_init() < 0) return {};
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned long long>(bytes.size()));
  return QByteArray(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool VerifyUpdateSignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey) {
  // Wrong lengths are refused before libsodium is touched.
  if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
  if (sodium_init() < 0) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                     reinterpret_cast<const unsigned char*>(data.constData()),
                                     static_cast<unsigned long long>(data.size()),
                                     reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}
