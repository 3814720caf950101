#pragma once
#include <QString>
#include <optional>

// The stored form of the passwords in the settings file: encrypted with a per-user key kept in
// the user's configuration directory (mode 0600), written as base64 text.
//
// The key file is made once, when the first password is protected, and never replaced: every
// password stored so far can only be read with it. A key file that cannot be read or has the
// wrong size leaves the passwords unreadable and unprotectable until it is mended; callers then
// keep the values they stored before instead of losing them.

// The protected form of `text`; nothing when the per-user key cannot be read or made (never the
// text in clear).
std::optional<QString> ProtectPassword(const QString& text);
// The password held in a stored value of the setting `key`. A value that is no protected form
// is an older one: "Gruppen Pw" and "FTP Pw" were kept scrambled, "Pass" in plain text.
// Nothing when the value is a protected form that cannot be decrypted with the key at hand
// (missing, damaged or another one): such a value must be kept as stored.
std::optional<QString> ReadStoredPassword(const QString& value, const QString& key);
// ReadStoredPassword, with an empty text for a value that cannot be read.
QString UnprotectPassword(const QString& value, const QString& key);
// The byte-wise obscuring of older settings files; applying it twice gives the text back.
QString ScramblePassword(const QString& text);
// Decrypts a value written by ProtectPassword; false when it is not one or the key is not at hand.
bool TryUnprotect(const QString& value, QString* text);
// Where the per-user key is kept.
QString PasswordKeyFile();
