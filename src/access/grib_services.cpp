/*
 * Describes the GRIB services a fetch can use and turns a request into addresses. Two services are
 * built in; rows in the settings' service section add services or replace one of the same name.
 * Each row is an https pattern followed by runs=, delay= and fields= options. ExpandGribPattern
 * fills a pattern's placeholders for a run, step and field, and GribUrls lists one address per
 * step and field. Run times are UTC hours on a grid of runEvery hours from midnight, moved back by
 * the service's delay.
 */
#include "access/grib_services.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "base/ini_file.h"
#include "base/settings.h"

namespace {

// Settings section that holds the service rows; the certificate key lives in the same section and
// is skipped when rows are read as services.
const char* const kSection = "GRIB Dienste";
const char* const kCertificateKey = "TLS Zertifikat";

// Every placeholder a pattern may use; ParseGribServiceRow refuses any other {name}.
const QStringList& Placeholders() {
  static const QStringList names{"date", "run", "step", "field", "FIELD", "lat1", "lat2", "lon1", "lon2"};
  return names;
}

QString Degrees(double value) { return QString::number(qint64(value)); }

}  // namespace

// A settings row with the same name replaces either of these.
QList<GribService> BuiltInGribServices() {
  GribService gfs;
  gfs.name = QStringLiteral("gfs");
  // NOAA's GFS at 0.25 degrees through the NOMADS filter, which cuts fields, levels and the area
  // on the server: a few hundred kilobytes a step instead of half a gigabyte.
  gfs.pattern = QStringLiteral(
      "https://nomads.ncep.noaa.gov/cgi-bin/filter_gfs_0p25.pl?dir=/gfs.{date}/{run}/atmos"
      "&file=gfs.t{run}z.pgrb2.0p25.f{step}"
      "&var_UGRD=on&var_VGRD=on&var_PRMSL=on&var_TMP=on&var_GUST=on&var_TCDC=on&var_APCP=on"
      "&lev_10_m_above_ground=on&lev_mean_sea_level=on&lev_2_m_above_ground=on&lev_surface=on"
      "&lev_entire_atmosphere=on&subregion=&toplat={lat2}&leftlon={lon1}&rightlon={lon2}&bottomlat={lat1}");
  // Runs at 0, 6, 12 and 18 UTC; NewestGribRun subtracts 5 hours from now before picking one.
  gfs.runEvery = 6;
  gfs.delayHours = 5;
  gfs.builtIn = true;

  GribService icon;
  icon.name = QStringLiteral("icon");
  // DWD's ICON-EU on its regular latitude/longitude grid: one bzip2-packed file per field and
  // step for all of Europe (the server cuts nothing). The global ICON comes only on its
  // icosahedral grid, whose points need a grid file of their own.
  icon.pattern = QStringLiteral(
      "https://opendata.dwd.de/weather/nwp/icon-eu/grib/{run}/{field}/"
      "icon-eu_europe_regular-lat-lon_single-level_{date}{run}_{step}_{FIELD}.grib2.bz2");
  // Each field becomes one address per step, filling {field} and {FIELD}.
  icon.fields = QStringList{"u_10m", "v_10m", "pmsl", "t_2m", "vmax_10m", "clct", "tot_prec"};
  icon.runEvery = 6;
  icon.delayHours = 4;
  icon.builtIn = true;
  return {gfs, icon};
}

// The value is whitespace-separated words: the first is the pattern, each other a key=value
// option. On failure problem gets the name and the reason, and no service is returned; options not
// given keep GribService's defaults.
std::optional<GribService> ParseGribServiceRow(const QString& name, const QString& value, QString* problem) {
  static const QRegularExpression nameRule(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
  static const QRegularExpression placeholder(QStringLiteral("\\{([^{}]*)\\}"));
  static const QRegularExpression fieldRule(QStringLiteral("^[A-Za-z0-9_.-]{1,40}$"));
  auto fail = [&](const QString& why) -> std::optional<GribService> {
    if (problem) *problem = name + ": " + why;
    return std::nullopt;
  };
  if (!nameRule.match(name).hasMatch()) return fail(QStringLiteral("not a service name"));
  const QStringList words = value.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  if (words.isEmpty()) return fail(QStringLiteral("no address"));
  GribService s;
  s.name = name;
  s.pattern = words.first();
  if (!s.pattern.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    return fail(QStringLiteral("only https addresses are fetched"));
  for (qsizetype i = 1; i < words.size(); ++i) {
    // Only the first '=' splits: "fields=a,b" gives key "fields" and value "a,b"; a word without
    // '=' becomes a key with an empty value and fails as an unknown option.
    const QString key = words[i].section('=', 0, 0).toLower();
    const QString v = words[i].section('=', 1);
    bool ok = false;
    if (key == QLatin1String("runs")) {
      s.runEvery = v.toInt(&ok);
      if (!ok || s.runEvery < 1 || s.runEvery > 24) return fail("bad runs=" + v);
    } else if (key == QLatin1String("delay")) {
      s.delayHours = v.toInt(&ok);
      if (!ok || s.delayHours < 0 || s.delayHours > 48) return fail("bad delay=" + v);
    } else if (key == QLatin1String("fields")) {
      // Empty items are skipped, so "fields=a,,b" gives two fields.
      s.fields = v.split(',', Qt::SkipEmptyParts);
      for (const QString& f : s.fields)
        if (!fieldRule.match(f).hasMatch()) return fail("bad field " + f);
    } else {
      return fail("unknown option " + words[i]);
    }
  }
  bool usesField = false;
  // Every {…} in the pattern must be a known name.
  for (auto it = placeholder.globalMatch(s.pattern); it.hasNext();) {
    const QString p = it.next().captured(1);
    if (!Placeholders().contains(p)) return fail("unknown placeholder {" + p + "}");
    // Case-insensitive, so {FIELD} also counts as a use of the field list.
    if (p.compare(QLatin1String("field"), Qt::CaseInsensitive) == 0) usesField = true;
  }
  // Either without the other would give addresses with an empty field, or several identical
  // addresses per step.
  if (usesField && s.fields.isEmpty()) return fail(QStringLiteral("{field} without fields="));
  if (!usesField && !s.fields.isEmpty()) return fail(QStringLiteral("fields= without {field}"));
  return s;
}

// Starts from the built-in services and applies each valid row in order. A row whose name matches
// an existing service, ignoring case, replaces it, whether built in or from an earlier row; other
// rows are appended. Bad rows go to problems and are skipped.
QList<GribService> GribServicesFromIni(const QString& iniText, QStringList* problems) {
  QList<GribService> services = BuiltInGribServices();
  IniFile ini;
  ini.Parse(iniText);
  for (const IniFile::Section& section : ini.Sections()) {
    // Section names match ignoring case; rows of other sections are ignored.
    if (section.name.compare(QLatin1String(kSection), Qt::CaseInsensitive) != 0) continue;
    for (const IniFile::Entry& e : section.entries) {
      if (e.key.compare(QLatin1String(kCertificateKey), Qt::CaseInsensitive) == 0) continue;
      QString problem;
      const std::optional<GribService> row = ParseGribServiceRow(e.key, e.value, &problem);
      if (!row) {
        if (problems) problems->append(problem);
        continue;
      }
      auto same = std::find_if(services.begin(), services.end(), [&](const GribService& s) {
        return s.name.compare(row->name, Qt::CaseInsensitive) == 0;
      });
      if (same != services.end()) *same = *row;
      else services.append(*row);
    }
  }
  return services;
}

namespace {

// Empty text when the settings cannot be loaded, which leaves only the built-in services.
QString SettingsText() {
  IniFile ini;
  if (!ini.Load(SettingsFileName())) return {};
  return ini.ToText();
}

}  // namespace

QList<GribService> GribServices(QStringList* problems) { return GribServicesFromIni(SettingsText(), problems); }

QString GribCertificateFile() {
  IniFile ini;
  if (!ini.Load(SettingsFileName())) return {};
  // Empty when the file or the key is missing, which means the system's certificate store.
  return ini.Value(QLatin1String(kSection), QLatin1String(kCertificateKey)).value_or(QString());
}

std::optional<GribService> FindGribService(const QList<GribService>& services, const QString& name) {
  for (const GribService& s : services)
    if (s.name.compare(name, Qt::CaseInsensitive) == 0) return s;
  return std::nullopt;
}

// Example: now 10:30 UTC, delay 5, runs every 6: ready is 05:30, and 5 / 6 * 6 = 0 gives the 00
// run of that day. addSecs moves the date back too when the delay crosses midnight.
QDateTime NewestGribRun(const GribService& service, const QDateTime& nowUtc) {
  const QDateTime ready = nowUtc.toUTC().addSecs(-qint64(service.delayHours) * 3600);
  const int hour = ready.time().hour() / service.runEvery * service.runEvery;
  return QDateTime(ready.date(), QTime(hour, 0), Qt::UTC);
}

QDateTime PreviousGribRun(const GribService& service, const QDateTime& run) {
  // Run hours count from midnight: a pattern of 5 hours has its last run at 20 and the next at 0.
  GribService noDelay = service;
  noDelay.delayHours = 0;
  // Example with runs every 6: a 00 run minus one hour is 23:00 of the day before, rounded down to
  // 18. Stepping back an hour keeps a run from being its own previous one.
  return NewestGribRun(noDelay, run.addSecs(-3600));
}

std::optional<QDateTime> ParseGribRun(const QString& text) {
  // Exactly ten digits, YYYYMMDDHH in UTC; the hour must be 0 to 23 but need not be a run hour of
  // any service.
  static const QRegularExpression rule(QStringLiteral("^\\d{10}$"));
  if (!rule.match(text).hasMatch()) return std::nullopt;
  const QDate date = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
  const int hour = text.mid(8).toInt();
  if (!date.isValid() || hour > 23) return std::nullopt;
  return QDateTime(date, QTime(hour, 0), Qt::UTC);
}

QString GribRunText(const QDateTime& run) { return run.toUTC().toString(QStringLiteral("yyyyMMddHH")); }

// Accepts "first", "first-last" or "first-last/every", each up to three digits, with every
// defaulting to 3. "0-12" gives 0, 3, 6, 9, 12; "0-10/4" gives 0, 4, 8, since the last step need
// not be reached.
std::optional<QList<int>> ParseGribSteps(const QString& text) {
  static const QRegularExpression rule(QStringLiteral("^(\\d{1,3})(?:-(\\d{1,3})(?:/(\\d{1,3}))?)?$"));
  const QRegularExpressionMatch m = rule.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const int first = m.captured(1).toInt();
  const int last = m.captured(2).isEmpty() ? first : m.captured(2).toInt();
  const int every = m.captured(3).isEmpty() ? 3 : m.captured(3).toInt();
  if (last < first || every < 1) return std::nullopt;
  // The count is checked before the list is built; "0-999/1" would be 1000 steps.
  if ((last - first) / every + 1 > kGribMaxSteps) return std::nullopt;
  QList<int> steps;
  for (int h = first; h <= last; h += every) steps.append(h);
  return steps;
}

// "lat,lon,lat,lon" of two opposite corners in either order, sorted into south, west, north, east;
// longitudes pass in both the -180..180 and the 0..360 range.
std::optional<GribArea> ParseGribArea(const QString& text) {
  const QStringList parts = text.split(',');
  if (parts.size() != 4) return std::nullopt;
  double v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = parts[i].trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v[i])) return std::nullopt;
  }
  for (double lat : {v[0], v[2]})
    if (lat < -90 || lat > 90) return std::nullopt;
  for (double lon : {v[1], v[3]})
    if (lon < -180 || lon > 360) return std::nullopt;
  // An area of zero height or zero width is refused.
  if (v[0] == v[2] || v[1] == v[3]) return std::nullopt;
  return GribArea{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

GribArea WholeDegrees(const GribArea& a) {
  return GribArea{std::floor(a.south), std::floor(a.west), std::ceil(a.north), std::ceil(a.east)};
}

// Each placeholder is replaced wherever it occurs; replace matches case, so {field} and {FIELD}
// stay distinct.
QString ExpandGribPattern(const QString& pattern, const QDateTime& run, int step, const QString& field,
                          const GribArea& area) {
  const QDateTime r = run.toUTC();
  const GribArea a = WholeDegrees(area);
  QString url = pattern;
  url.replace(QLatin1String("{date}"), r.toString(QStringLiteral("yyyyMMdd")));
  url.replace(QLatin1String("{run}"), r.toString(QStringLiteral("HH")));
  // Zero-padded to three digits: step 6 gives "006".
  url.replace(QLatin1String("{step}"), QStringLiteral("%1").arg(step, 3, 10, QLatin1Char('0')));
  url.replace(QLatin1String("{field}"), field);
  url.replace(QLatin1String("{FIELD}"), field.toUpper());
  url.replace(QLatin1String("{lat1}"), Degrees(a.south));
  url.replace(QLatin1String("{lat2}"), Degrees(a.north));
  url.replace(QLatin1String("{lon1}"), Degrees(a.west));
  url.replace(QLatin1String("{lon2}"), Degrees(a.east));
  return url;
}

// Steps outer, fields inner: 2 steps of a service with 7 fields give 14 addresses, all fields of
// the first step first. The order is part of the part's record, so changing it makes every
// existing part start afresh.
QStringList GribUrls(const GribRequest& request) {
  QStringList urls;
  // A service without fields yields one address per step, with {field} empty.
  const QStringList fields = request.service.fields.isEmpty() ? QStringList{QString()} : request.service.fields;
  for (int step : request.steps)
    for (const QString& field : fields)
      urls.append(ExpandGribPattern(request.service.pattern, request.run, step, field, request.area));
  return urls;
}
