#pragma once
// The nautical notices of a data package: "navtex.txt" (the notices themselves) and "navmin.txt"
// (their one-line summary), shown in the ferry form and on the voyage sheet.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The lines of a nautical notices file ("navtex.txt", "navmin.txt") in the data directory, read
// as Windows-1252 text (as the packages carry them); at most `maxLines` lines of at most 255
// characters each, line ends CR LF, LF or CR. nullopt when the file is missing or unreadable.
std::optional<QStringList> ReadNoticeLines(const QString& dataDir, const QString& fileName, int maxLines = 2000);
// The same from bytes (the reader's core; fuzzed).
QStringList NoticeLines(const QByteArray& bytes, int maxLines = 2000);

