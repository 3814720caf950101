#pragma once
// The open-data services that hand out GRIB forecasts over HTTPS, and how a request for one of
// them becomes the list of addresses to fetch.
//
// A service is a name and an address pattern. The program knows two of them; the settings file
// can add more and replace the built-in ones in a section of its own:
//
//   [GRIB Dienste]
//   gfs=https://nomads.ncep.noaa.gov/cgi-bin/filter_gfs_0p25.pl?dir=/gfs.{date}/{run}/atmos&...
//   mein-dienst=https://example.org/grib/{date}{run}/f{step}.grb2 runs=12 delay=6
//   TLS Zertifikat=/home/me/mein-dienst.pem
//
// A key is a service name (letters, digits, '-' and '_', at most 32), its value the pattern,
// then optional words after blanks: runs=H (a run every H hours, 1..24, default 6), delay=H
// (hours after the run until its files are out, 0..48, default 5), fields=a,b,c (one file per
// field and step; the pattern then holds {field} or {FIELD}). The key "TLS Zertifikat" (not a
// service: it has a blank) names a PEM file whose certificates are trusted for these services
// instead of the system's store. Placeholders:
//
//   {date} run date YYYYMMDD     {run} run hour HH         {step} forecast hour, three digits
//   {field} field name as given  {FIELD} the same in capitals
//   {lat1} south  {lat2} north   {lon1} west  {lon2} east  (whole degrees, the area widened to them)
//
// Only https addresses are accepted: the files come from a server whose certificate is checked.
// A pattern ending in ".bz2" delivers bzip2-packed files, which are unpacked after the transfer.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct GribService {
  QString name;
  QString pattern;
  QStringList fields;  // {field} values; empty: one file per step
  int runEvery = 6;    // hours between runs
  int delayHours = 5;  // hours after a run until its files are out
  bool builtIn = false;
  bool Bzip2() const { return pattern.endsWith(QLatin1String(".bz2"), Qt::CaseInsensitive); }
};

// A rectangle of latitude and longitude, degrees north and east.
struct GribArea {
  double south = 0, west = 0, north = 0, east = 0;
};

struct GribRequest {
  GribService service;
  QDateTime run;     // UTC
  QList<int> steps;  // forecast hours
  GribArea area;
};

// The most slots a forecast holds.
constexpr int kGribMaxSteps = 48;

// The built-in services (gfs, icon).
QList<GribService> BuiltInGribServices();
// The built-in services with the rows of section "GRIB Dienste" of `iniText` over them: a row of
// a known name replaces it, a new name is added. Rows that cannot be used are left out, each with
// a line in `problems`.
QList<GribService> GribServicesFromIni(const QString& iniText, QStringList* problems = nullptr);
// The same for the settings file in force (the built-in ones when it cannot be read).
QList<GribService> GribServices(QStringList* problems = nullptr);
// The PEM file of "TLS Zertifikat" in section "GRIB Dienste" of the settings file; empty: none.
QString GribCertificateFile();
std::optional<GribService> FindGribService(const QList<GribService>& services, const QString& name);

// One row as the settings file holds it; nullopt with the reason in `problem`.
std::optional<GribService> ParseGribServiceRow(const QString& name, const QString& value, QString* problem);

// The newest run that should be out at `nowUtc`: now less the delay, down to the run hours.
QDateTime NewestGribRun(const GribService& service, const QDateTime& nowUtc);
// The run before `run`.
QDateTime PreviousGribRun(const GribService& service, const QDateTime& run);
// "YYYYMMDDHH" as a UTC run time; nullopt when it is not one.
std::optional<QDateTime> ParseGribRun(const QString& text);
QString GribRunText(const QDateTime& run);

// "0-48/3" (first-last/every), "0-48" (every 3 hours), or one hour "24"; at most kGribMaxSteps
// steps, hours 0..999. nullopt when the text is not such a list.
std::optional<QList<int>> ParseGribSteps(const QString& text);
// "LAT1,LON1,LAT2,LON2": two corners in any order, latitudes -90..90, longitudes -180..360.
std::optional<GribArea> ParseGribArea(const QString& text);
// The area widened to whole degrees (the files are cut on grid lines).
GribArea WholeDegrees(const GribArea& area);

// The address of one file: the pattern with its placeholders filled in.
QString ExpandGribPattern(const QString& pattern, const QDateTime& run, int step, const QString& field,
                          const GribArea& area);
// The addresses of a request, step by step and within a step field by field.
QStringList GribUrls(const GribRequest& request);
