#pragma once
// The manifest of a program update: what one update installs, signed as a whole.
//
// One signature covers the whole update, so a signed file of one release cannot be passed off
// under another name, beside other files or as part of another (older) release. The manifest
// "update.manifest" is UTF-8 text, lines ending in LF, in this order:
//
//   osmara-update-manifest 1
//   edition Osmara                      the edition the update is for ("Osmara", "Vantis" ...)
//   version 5.11.0.0                    the program version it brings: 1 to 4 numbers
//   file <sha256> <size> <name>         one line per file: SHA-256 in 64 lower-case hex digits,
//   ...                                 the size in bytes, the plain file name (may hold blanks)
//
// A file name has no '/', '\' or control character, is not "." or "..", does not begin or end
// with a blank, and occurs once only (letter case ignored). Anything else (an unknown line, a
// second edition line, a size that is not a plain decimal number) makes the manifest invalid.
// "update.manifest.sig" holds the detached Ed25519 signature (64 bytes, as libsodium's
// crypto_sign_detached makes it) of the manifest's exact bytes. The text is parsed only after the
// signature held.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVersionNumber>
#include <optional>

inline constexpr char kUpdateManifestName[] = "update.manifest";
inline constexpr char kUpdateSignatureName[] = "update.manifest.sig";
// Longer manifests are not read: a program update holds a handful of files.
inline constexpr qint64 kMaxUpdateManifestBytes = 64 * 1024;

struct UpdateManifestFile {
  QString name;
  qint64 size = 0;
  QByteArray sha256;  // 32 bytes
};

struct UpdateManifest {
  QString edition;
  QVersionNumber version;
  QList<UpdateManifestFile> files;
};

// The manifest's text, as the signer writes it.
QByteArray UpdateManifestText(const UpdateManifest& manifest);
// The manifest a text stands for, or nothing when the text breaks a rule above.
std::optional<UpdateManifest> ParseUpdateManifest(const QByteArray& text);

// Whether `name` may stand in a manifest as a file name.
bool IsUpdateFileName(const QString& name);
// "5.10.0.0" and the like: 1 to 4 numbers of at most 9 digits (no leading zero), separated by
// full stops.
std::optional<QVersionNumber> ParseUpdateVersion(const QString& text);

QByteArray Sha256(const QByteArray& bytes);
// Ed25519 check of a detached signature.
bool VerifyUpdateSignature(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);
