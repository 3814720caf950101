#pragma once
// The point forecasts of a package as comma-separated files for a digital nautical chart.
//
// Per forecast point two lines in each file: a head line (latitude and longitude, "%5.2f"-style
// through FloatStr, the first forecast time "mm/dd hh", the time step in hours, the number of
// steps) and a value line with, for every step, cloud cover (eighths), wind direction, wind speed
// (kt), air temperature (°C) and pressure (hPa) in the ".csv" file, or current direction and
// current speed (tenths of a knot) in the ".csw" file. Reals are rounded half to even; a missing
// value is -99. Every field is the value in double quotes followed by a comma; lines end in CR LF;
// the text is Windows-1252.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "base/edition.h"
#include "data/obs_record.h"

struct CsvExportTarget {
  QString weatherFile;  // ".csv"
  QString currentFile;  // ".csw"; empty when the edition writes none (Torven)
};

// Where an edition writes the export: Torven DataDir + ddmmyyhh (from the forecast's base time,
// `forecastDataTime` as "dd/mm/yy hh...") + ".csv"; Vantis and Solwin DataDir + `paketname` +
// ".csv"/".csw" (a slash or backslash in the name becomes "_", so the files stay in DataDir).
// Nothing for the other editions or when the name gives no file name.
std::optional<CsvExportTarget> CsvExportFiles(TEdition edition, const QString& dataDir, const QString& paketname,
                                              const QString& forecastDataTime);

// The two lines of one point for the weather (`currents` false) or the currents file.
QByteArray CsvPointLines(const TobsRecord& point, int stepHours, int steps, bool currents);

// Writes the files for `list` (each replaced as a whole). False when one could not be written.
bool WriteForecastCsv(const TobsList& list, int stepHours, int steps, const CsvExportTarget& target);

// The export step after unpacking: forecast mode on, the area's newest forecast loaded through
// `loadForecasts` (its messages kept from the user), the files written. Nothing is written for
// chart and update packages (a "Paketname" with "pdat", "Karte" or "Chart"). Returns the package
// kind the download dialog takes afterwards: 1, in Torven the area number, which is 0 there (the
// dialog's caption then says that no region is chosen until a package is chosen again).
int ExportForecastCsv(const std::function<bool()>& loadForecasts);
