#pragma once
// What every transfer into the data directory shares, the packages over FTP and the GRIB files over
// HTTPS alike: a file comes into "name.part" beside its final place and is renamed into place only
// when it is whole, so that a cut transfer never replaces the previous file; "name.part.stat" says
// what the part holds, so that the next transfer continues it only when the server still has that
// very file. And the texts the transfer dialog shows for a transfer that ended early.
#include <QString>

inline QString PartPath(const QString& finalPath) { return finalPath + QStringLiteral(".part"); }
inline QString PartRecordPath(const QString& finalPath) { return PartPath(finalPath) + QStringLiteral(".stat"); }

inline QString TransferTimeoutText() { return QStringLiteral("Server does not respond, transfer timeout!"); }
inline QString TransferCutText() { return QStringLiteral("Connection closed, transfer aborted"); }
