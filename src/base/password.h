#pragma once
#include <QString>

// The stored form of the passwords in the settings file: encrypted with a per-user key kept in
// the user's configuration directory (mode 0600), written as base64 text.
QString ProtectPassword(const QString& text);
// The reverse. A value that cannot be unprotected is an older stored form: "Gruppen Pw" and
// "FTP Pw" were kept scrambled, "Pass" in plain text.
QString UnprotectPassword(const QString& value, const QString& key);
// The byte-wise obscuring of older settings files; applying it twice gives the text back.
QString ScramblePassword(const QString& text);
// Decrypts a value written by ProtectPassword; empty optional when it is not one.
bool TryUnprotect(const QString& value, QString* text);
