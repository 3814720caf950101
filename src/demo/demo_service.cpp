/*
 * Builds the demo service's downloadable content from one synthetic weather model per forecast
 * run. DemoGenerator makes named groups of in-memory files (observations, forecasts, texts,
 * charts, satellite pictures, operator info and signed updates) and caches each group once it is
 * made. It then packs the groups into zip packages, alias links and a run stamp in a server
 * directory, or writes the first-run groups straight into a data directory. The run and
 * observation times are fixed when the generator is constructed, and groups are made on demand
 * through Group, so packages that share a group share its bytes. ApplyDemoSettings points the
 * program's settings at the demo login of the current edition.
 */
#include "demo/demo_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unistd.h>

#include "base/app_state.h"
#include "base/settings.h"
#include "base/update_manifest.h"
#include "demo/demo_charts.h"
#include "demo/demo_sites.h"
#include "demo/demo_texts.h"
#include "demo/demo_update_key.h"
#include "demo/demo_weather.h"
#include "data/forecast_loading.h"
#include "data/obs_loading.h"
#include "data/obs_record.h"
#include "data/station_file.h"

namespace demo {

namespace {

// Forecast files hold 48 hourly slots (0 to 47 h); outlook files hold 28 slots six hours apart (0
// to 162 h).
constexpr int kForecastSlots = 48;
constexpr int kForecastStepHours = 1;
constexpr int kOutlookSlots = 28;
constexpr int kOutlookStepHours = 6;
constexpr int kHistoryHours = 47;  // Torven keeps the observations of the two days before
// The film has 10 frames two hours apart, the oldest 18 h before the observation time.
constexpr int kFilmFrames = 10;
constexpr int kFilmStepHours = 2;

// The stamp has eight digits, two each for year, month, day and hour, so it fills the eight
// question marks exactly.
QString ReplaceStamp(const QString& mask, TDateTime t) {
  QString name = mask;
  return name.replace(QStringLiteral("????????"), FileStamp(t));
}

// `part` is the east/west selector, empty for a whole region; `package` carries an area number for
// area files and 0 otherwise.
QString ForecastName(TEdition e, bool outlook, const QString& part, QChar region, int package, TDateTime run) {
  ForecastSelectors s;
  s.EastWest = part;
  s.LoginName = SetupFor(e).loginName;
  s.RegionLetter = QString(region);
  s.Package = package;
  return ReplaceStamp(ForecastMask(e, outlook, s), run);
}

// Values go into consecutive slots from `firstSlot`, and values that would go past slot kMaxSlots
// are dropped. The record is reset first, so slots that are not written hold whatever
// ResetObsRecord leaves there.
void FillRecord(TobsRecord& r, const Site& site, const std::vector<SlotValues>& values, int firstSlot) {
  ResetObsRecord(r);
  r.Id = site.id;
  r.Name = site.name;
  r.Lat = site.lat;
  r.Lon = site.lon;
  for (size_t i = 0; i < values.size() && firstSlot + int(i) <= kMaxSlots; ++i) {
    const int s = firstSlot + int(i);
    const SlotValues& v = values[i];
    r.Time[s] = v.time;
    r.WindDir[s] = v.windDir;
    r.WindSpeed[s] = v.windSpeed;
    r.Pressure[s] = v.pressure;
    r.Gust[s] = v.gust;
    r.TendencyCode[s] = v.tendencyCode;
    r.TendencyAmount[s] = v.tendencyAmount;
    r.Visibility[s] = v.visibility;
    r.PresentWeather[s] = v.presentWeather;
    r.WeatherExtra[s] = v.weatherExtra;
    r.CloudTotal[s] = v.cloudTotal;
    r.CloudLow[s] = v.cloudLow;
    r.CloudMedium[s] = v.cloudMedium;
    r.CloudHigh[s] = v.cloudHigh;
    r.AirTemp[s] = v.airTemp;
    r.DewPoint[s] = v.dewPoint;
    r.WaterTemp[s] = v.waterTemp;
    r.Precipitation[s] = v.precipitation;
    r.WeatherExtra2[s] = v.weatherExtra2;
    r.ElementX[s] = v.elementX;
    r.TotalWaveHeight[s] = v.totalWaveHeight;
    r.WindSeaHeight[s] = v.windSeaHeight;
    r.WindSeaDir[s] = v.windSeaDir;
    r.WindSeaPeriod[s] = v.windSeaPeriod;
    r.SwellHeight[s] = v.swellHeight;
    r.SwellDir[s] = v.swellDir;
    r.SwellPeriod[s] = v.swellPeriod;
    r.WindSeaExtra[s] = v.windSeaExtra;
    r.SwellExtra[s] = v.swellExtra;
    r.CurrentSpeed[s] = v.currentSpeed;
    r.CurrentDir[s] = v.currentDir;
  }
}

QDateTime Utc(TDateTime t) { return FromDayCount(t); }

struct AreaRef {
  const ForecastArea* area;
  TEdition edition;
};

// Solwin areas come first, then Vantis, each paired with its edition for naming its files.
std::vector<AreaRef> AllAreas() {
  std::vector<AreaRef> out;
  for (const ForecastArea& a : SolwinAreas()) out.push_back({&a, TEdition::Solwin});
  for (const ForecastArea& a : VantisAreas()) out.push_back({&a, TEdition::Vantis});
  return out;
}

// Area numbers above 50 belong to the southern region 's' and the rest to 'n'; e.g. 27 gives 'n'.
QChar AreaRegion(int number) { return number > 50 ? QChar(u's') : QChar(u'n'); }

// The update package of each edition, as the download dialog names it, and the group of files in
// it ("update-" + the edition's name, which its manifest names).
struct UpdatePackage {
  TEdition edition;
  const char* name;
};
const UpdatePackage kUpdatePackages[] = {
    {TEdition::Osmara, "SFupdat.zip"},  {TEdition::Delmar, "SFFupdat.zip"}, {TEdition::Parvol, "SFMupdat.zip"},
    {TEdition::Torven, "SFKupdat.zip"}, {TEdition::Solwin, "SFRupdat.zip"}, {TEdition::Vantis, "SFLupdat.zip"},
    {TEdition::Kamber, "SFPupdat.zip"},
};

// E.g. an edition whose InfoOf name is X gets the group "update-X", which Make later cuts back to
// X for the manifest.
QString UpdateGroup(TEdition e) { return "update-" + QString::fromLatin1(InfoOf(e).name); }

// The version the demo's updates bring: one above this program's in the last place, so that the
// demo shows an update being installed (it brings only its text, so it is offered every time).
QVersionNumber NextVersion() {
  QList<int> parts = QVersionNumber::fromString(QLatin1String(OSMARA_VERSION)).segments();
  // A version string that yields no segments counts as 0, so the result is 1.
  if (parts.isEmpty()) parts = {0};
  // Only the last segment grows, e.g. 2.3.1 becomes 2.3.2.
  parts.last() += 1;
  return QVersionNumber(parts);
}

}  // namespace

// Rounds the time down to 00 or 12 on the day of `now`, but not below the start of the day of `now
// - utcBias`; e.g. 14:30 gives 12:00 of that day.
TDateTime NewestRunTime(TDateTime now, double utcBias) {
  const QDateTime t = FromDayCount(now);
  const int hour = t.time().hour() >= 12 ? 12 : 0;
  const TDateTime run = EncodeDateTime(t.date().year(), t.date().month(), t.date().day(), hour);
  return std::max(run, DatePart(now - utcBias));
}

// The start of the current hour, never earlier than the newest run; e.g. 14:30 gives 14:00.
TDateTime ObservationTimeFor(TDateTime now, double utcBias) {
  const QDateTime t = FromDayCount(now);
  const TDateTime hour = EncodeDateTime(t.date().year(), t.date().month(), t.date().day(), t.time().hour());
  return std::max(hour, NewestRunTime(now, utcBias));
}

QString FileStamp(TDateTime t) { return FromDayCount(t).toString(QStringLiteral("yyMMddHH")); }

// Editions without a forecast area have area number 0 and no package name; ApplyDemoSettings
// leaves their area settings alone.
const std::vector<EditionSetup>& EditionSetups() {
  static const std::vector<EditionSetup> setups = {
      {TEdition::Osmara, QStringLiteral("osdemo"), 0, {}},
      {TEdition::Torven, QStringLiteral("tvdemo"), 0, {}},
      // The second-last letter "n" chooses the northern files and maps of Kamber.
      {TEdition::Kamber, QStringLiteral("kdemns"), 0, {}},
      {TEdition::Delmar, QStringLiteral("dm0815"), 0, {}},
      {TEdition::Parvol, QStringLiteral("pv4711"), 0, {}},
      {TEdition::Vantis, QStringLiteral("vsdemo"), 16, QStringLiteral("Westliche Ostsee")},
      {TEdition::Solwin, QStringLiteral("swdemo"), 27, QStringLiteral("Deutsche Bucht")},
  };
  return setups;
}

// An edition missing from the table falls back to the first entry.
const EditionSetup& SetupFor(TEdition edition) {
  for (const EditionSetup& s : EditionSetups())
    if (s.edition == edition) return s;
  return EditionSetups().front();
}

QString DemoFtpName() { return QStringLiteral("demo"); }

// An existing group name is kept and only an empty one is filled. The area number and package name
// are set only for editions whose setup has an area.
void ApplyDemoSettings(const QString& password) {
  const EditionSetup& setup = SetupFor(App().Edition);
  Settings& s = Config();
  s.LoginName = setup.loginName;
  s.FtpName = DemoFtpName();
  s.FtpPw = password;
  if (s.GruppenName.isEmpty()) s.GruppenName = QStringLiteral("osmara");
  s.GruppenPw = password;  // the dial-up group login is not used over LAN, but must not be empty
  s.Devicenr = 2;          // LAN/DSL: no dial-up, no question about an open connection
  s.Device = QStringLiteral("LAN");
  s.FtpAutomatisch = true;
  s.CloseConnection = true;
  s.FtpPassiveMode = true;
  if (setup.areaNumber > 0) {
    s.AreaNumber = setup.areaNumber;
    s.Paketname = setup.packageName;
  }
}

// `run_` and `obs_` are fixed here, so every group this generator makes uses the same run and
// observation hour, however long generation takes.
DemoGenerator::DemoGenerator(TDateTime now, std::function<void(const QString&)> progress, double utcBias)
    : now_(now), run_(NewestRunTime(now, utcBias)), obs_(ObservationTimeFor(now, utcBias)),
      progress_(std::move(progress)) {}

// The progress callback is optional; without one, notes are dropped.
void DemoGenerator::Note(const QString& text) const {
  if (progress_) progress_(text);
}

// Lists every group name that Make understands, in the order MakeAll builds them.
QStringList DemoGenerator::GroupNames() const {
  QStringList names = {"obs-n", "obs-s", "obs-k", "obs-kamber",
                       "fc-osmara-n", "fc-osmara-nw", "fc-osmara-ne", "fc-osmara-s", "fc-osmara-sw", "fc-osmara-se",
                       "fc-torven", "fc-torven-w", "fc-torven-e", "ol-torven"};
  // Kamber, Delmar and Parvol each get forecast and outlook groups for the whole region and its
  // west and east parts, 18 names in all.
  for (const char* e : {"kamber", "delmar", "parvol"})
    for (const char* part : {"", "-w", "-e"}) {
      names << QStringLiteral("fc-%1%2").arg(e, part);
      names << QStringLiteral("ol-%1%2").arg(e, part);
    }
  // Area numbers are zero-padded to two digits, e.g. area 7 becomes "area-07".
  for (const AreaRef& a : AllAreas()) names << QStringLiteral("area-%1").arg(a.area->number, 2, 10, QLatin1Char('0'));
  names << "txt-n" << "txt-s" << "txt-k" << "txt-p" << "txt-delmar" << "seemet-n" << "seemet-s";
  for (const ForecastArea& a : SolwinAreas()) names << QStringLiteral("txt-solwin-%1").arg(a.number, 2, 10, QLatin1Char('0'));
  names << "charts-n" << "charts-s" << "chart24-n" << "chart24-s" << "charts3-n" << "charts3-s" << "regional"
        << "sat-n" << "sat-s" << "film" << "info";
  for (const UpdatePackage& u : kUpdatePackages) names << UpdateGroup(u.edition);
  return names;
}

void DemoGenerator::MakeAll() {
  for (const QString& g : GroupNames()) Group(g);
}

// Returns the cached files, or makes the group first. An unknown name adds nothing to `groups_`,
// so the empty static vector comes back and Make is tried again on the next call.
const std::vector<DemoFile>& DemoGenerator::Group(const QString& name) {
  for (const auto& [n, files] : groups_)
    if (n == name) return files;
  Make(name);
  for (const auto& [n, files] : groups_)
    if (n == name) return files;
  static const std::vector<DemoFile> none;
  return none;
}

void DemoGenerator::Make(const QString& group) {
  // Models are cached per run time in a static map shared by every generator, so a later generator
  // for the same run reuses the model built earlier.
  static std::map<TDateTime, std::unique_ptr<DemoWeather>> models;
  auto& model = models[run_];
  if (!model) model = std::make_unique<DemoWeather>(run_);
  const DemoWeather& w = *model;
  const QDateTime made = Utc(now_);
  std::vector<DemoFile> files;
  // Each file is dated `now_` minus `ageSeconds`, so files given an age look older in the viewer
  // and in the zip.
  auto add = [&](const QString& name, const QByteArray& bytes, int ageSeconds = 0) {
    files.push_back({name, bytes, made.addSecs(-ageSeconds)});
  };

  // Series of a site over some hours, shared by every file that holds the same point.
  static std::map<std::tuple<TDateTime, double, double, int, int, int>, std::vector<SlotValues>> series;
  auto seriesOf = [&](const Site& s, const std::vector<double>& hours, double step) -> const std::vector<SlotValues>& {
    // The first hour is kept to tenths, and count and step are folded into one integer; e.g. 48
    // hourly slots give 4801 and 28 six-hour slots give 2806.
    const auto key = std::make_tuple(run_, s.lat, s.lon, int(s.kind), int(hours.front() * 10), int(hours.size() * 100 + step));
    auto it = series.find(key);
    if (it == series.end()) it = series.emplace(key, w.Series(s.lat, s.lon, s.kind, hours, step)).first;
    return it->second;
  };
  // Gives 0, step, ..., (count-1)*step hours after the run.
  auto hoursOf = [](int count, int step) {
    std::vector<double> h;
    for (int i = 0; i < count; ++i) h.push_back(double(i * step));
    return h;
  };
  // Writes one station per site with the values from slot 1. The single heap record is reused for
  // every site because FillRecord resets it each time.
  auto forecastFile = [&](const std::vector<Site>& sites, bool outlook) {
    const int count = outlook ? kOutlookSlots : kForecastSlots;
    const int step = outlook ? kOutlookStepHours : kForecastStepHours;
    const std::vector<double> hours = hoursOf(count, step);
    StationFileWriter writer(2, step);
    auto rec = std::make_unique<TobsRecord>();
    for (const Site& s : sites) {
      FillRecord(*rec, s, seriesOf(s, hours, step), 1);
      writer.AddStation(*rec, count);
    }
    return writer.Bytes();
  };
  // Observations are a single value at the hour of `t`, written into the last slot, kMaxSlots.
  auto obsFile = [&](const std::vector<Site>& sites, TDateTime t) {
    StationFileWriter writer(2, 1);
    auto rec = std::make_unique<TobsRecord>();
    const double h = w.HoursOf(t);
    for (const Site& s : sites) {
      FillRecord(*rec, s, w.Series(s.lat, s.lon, s.kind, {h}, 1), kMaxSlots);
      writer.AddStation(*rec, 1, kMaxSlots);
    }
    return writer.Bytes();
  };
  // An empty part keeps every site. "w" keeps the sites InWestPart accepts for the region and
  // longitude, and any other part keeps those InEastPart accepts.
  auto part = [](const std::vector<Site>& all, QChar region, const QString& p) {
    if (p.isEmpty()) return all;
    std::vector<Site> out;
    for (const Site& s : all)
      if (p == u"w" ? InWestPart(region, s.lon) : InEastPart(region, s.lon)) out.push_back(s);
    return out;
  };

  Note(QStringLiteral("making %1").arg(group));
  if (group.startsWith(u"obs-")) {
    const QString what = group.mid(4);
    if (what == u"k") {
      const auto sites = ObservationStations(u'k');
      // The newest observations and the hourly files of the two days before: one series per
      // station over the whole time, cut into one file per hour.
      std::vector<double> hours;
      // The hours run from 47 h before the observation up to the observation itself, oldest first,
      // so index 47 is the newest value and index 47 - i lies i hours back.
      for (int i = kHistoryHours; i >= 0; --i) hours.push_back(w.HoursOf(obs_) - i);
      std::vector<std::vector<SlotValues>> all;
      for (const Site& s : sites) all.push_back(w.Series(s.lat, s.lon, s.kind, hours, 1));
      auto rec = std::make_unique<TobsRecord>();
      // i = 0 writes the newest file, stamped `obs_` with age 0; i = 47 is stamped 47 hours
      // earlier and dated 47 * 3600 s older.
      for (int i = 0; i <= kHistoryHours; ++i) {
        const size_t index = size_t(kHistoryHours - i);
        StationFileWriter writer(2, 1);
        for (size_t k = 0; k < sites.size(); ++k) {
          FillRecord(*rec, sites[k], {all[k][index]}, kMaxSlots);
          writer.AddStation(*rec, 1, kMaxSlots);
        }
        add(ReplaceStamp(ObservationMask(TEdition::Torven, {}, {}), obs_ - i / 24.0), writer.Bytes(), i * 3600);
      }
    } else if (what == u"kamber") {
      // Kamber's observations come from the northern stations, under a mask that includes its
      // login.
      add(ReplaceStamp(ObservationMask(TEdition::Kamber, SetupFor(TEdition::Kamber).loginName, {}), obs_),
          obsFile(ObservationStations(u'n'), obs_));
    } else {
      // For "obs-n" and "obs-s" the letter after the prefix is the region.
      const QChar r = what.at(0);
      add(ReplaceStamp(ObservationMask(TEdition::Osmara, {}, QString(r)), obs_), obsFile(ObservationStations(r), obs_));
    }
  } else if (group.startsWith(u"fc-osmara-")) {
    // E.g. "fc-osmara-nw" gives region 'n' from position 10 and part "w" from the rest.
    const QChar r = group.at(10);
    const QString p = group.mid(11);
    add(ForecastName(TEdition::Osmara, false, p, r, 0, run_), forecastFile(part(RegionForecastPoints(r), r, p), false));
  } else if (group.startsWith(u"fc-torven") || group == u"ol-torven") {
    // "fc-torven-e" gives part "e"; "fc-torven" and "ol-torven" cover the whole region 'k'.
    const QString p = group.startsWith(u"fc-torven-") ? group.mid(10) : QString();
    const bool outlook = group == u"ol-torven";
    add(ForecastName(TEdition::Torven, outlook, p, u'k', 0, run_),
        forecastFile(part(RegionForecastPoints(u'k'), u'k', p), outlook));
  } else if (group.startsWith(u"fc-") || group.startsWith(u"ol-")) {
    const bool outlook = group.startsWith(u"ol-");
    const QString rest = group.mid(3);
    // E.g. "ol-delmar-w" gives rest "delmar-w", edition "delmar" and part "w"; any edition other
    // than kamber or delmar is treated as Parvol.
    const QString edition = rest.section(u'-', 0, 0), p = rest.section(u'-', 1, 1);
    const TEdition e = edition == u"kamber" ? TEdition::Kamber : edition == u"delmar" ? TEdition::Delmar : TEdition::Parvol;
    add(ForecastName(e, outlook, p, u'n', 0, run_), forecastFile(part(RegionForecastPoints(u'n'), u'n', p), outlook));
  } else if (group.startsWith(u"area-")) {
    // An area number found in neither list adds no file, but the group is still stored, empty.
    const int number = group.mid(5).toInt();
    for (const AreaRef& a : AllAreas()) {
      if (a.area->number != number) continue;
      const auto sites = AreaForecastPoints(a.area->bounds);
      add(ForecastName(a.edition, false, {}, AreaRegion(number), number, run_), forecastFile(sites, false));
      add(ForecastName(a.edition, true, {}, AreaRegion(number), number, run_), forecastFile(sites, true));
    }
  } else if (group == u"txt-n" || group == u"txt-s" || group == u"txt-k" || group == u"txt-p") {
    // The "p" texts are built from the northern region but under the group letter 'p'.
    const QChar g = group.at(4);
    const QChar region = g == u'p' ? QChar(u'n') : g;
    for (const TextSet& t : RegionTexts(w, region, g, obs_)) add(t.name, t.bytes);
    if (g == u'k') {
      for (const TextSet& t : TorvenTexts(w)) add(t.name, t.bytes);
      add(QStringLiteral("seemet.txt"), DosText(ForecasterNotes(w, u'n')));
    }
    if (g == u'p') add(QStringLiteral("zusatz.txt"), DosText(KamberExtra(w)));
  } else if (group == u"txt-delmar") {
    add(QStringLiteral("ZusatzF.txt"), DosText(DelmarExtra(w)));
    add(QStringLiteral("navtex.txt"), AnsiText(NavtexLines(w)));
    add(QStringLiteral("navmin.txt"), AnsiText({NavtexSummary(w)}));
  } else if (group == u"seemet-n" || group == u"seemet-s") {
    // Position 7 of "seemet-n" or "seemet-s" is the region letter.
    add(QStringLiteral("seemet.txt"), DosText(ForecasterNotes(w, group.at(7))));
  } else if (group.startsWith(u"txt-solwin-")) {
    const int number = group.mid(11).toInt();
    // The file name carries the area number padded to two digits.
    for (const ForecastArea& a : SolwinAreas())
      if (a.number == number)
        add(QStringLiteral("mifri%1.xxr").arg(number, 2, 10, QLatin1Char('0')), DosText(AreaMediumRange(w, a.name, a.bounds)));
  } else if (group.startsWith(u"charts") || group.startsWith(u"chart24")) {
    const bool south = group.endsWith(u"-s");
    const ChartProjection proj = south ? SouthChartProjection() : NorthChartProjection();
    // Each section of the picture viewer shows its newest file: the main chart of a section is
    // written last (and dated newest); the third day also has the chart as a PDF, newest of all.
    struct Chart {
      int number;
      double hours;
      const char* format;
      int age;
    };
    std::vector<Chart> charts;
    // "chart24" holds only the +24 h chart and "charts3" the analysis, +24 h and +48 h. In the
    // full set each section's bmp gets age 300 against 700 to 900 for the others, and the PDF gets
    // 60, making it the newest file.
    if (group.startsWith(u"chart24")) charts = {{4, 24, "bmp", 300}};
    else if (group.startsWith(u"charts3")) charts = {{0, 0, "bmp", 300}, {4, 24, "bmp", 300}, {8, 48, "bmp", 300}};
    else
      charts = {{3, -18, "jpg", 900}, {2, -12, "png", 800}, {1, -6, "png", 700}, {0, 0, "bmp", 300},
                {7, 18, "png", 900}, {6, 12, "png", 800}, {5, 6, "png", 700},  {4, 24, "bmp", 300},
                {11, 42, "jpg", 900}, {10, 36, "png", 800}, {9, 30, "png", 700}, {8, 48, "bmp", 300},
                {15, 66, "png", 900}, {14, 60, "png", 800}, {12, 72, "bmp", 300}, {13, 72, "pdf", 60}};
    for (const Chart& c : charts) {
      // Hour 0 is titled as the analysis, negative hours as an earlier analysis (e.g.
      // "Bodenanalyse -6 h") and positive hours as a forecast (e.g. "Bodenvorhersage +24 h").
      const QString title = c.hours <= 0 ? (c.hours == 0 ? QStringLiteral("Bodenanalyse") : QStringLiteral("Bodenanalyse %1 h").arg(int(c.hours)))
                                         : QStringLiteral("Bodenvorhersage +%1 h").arg(int(c.hours));
      // E.g. number 4 with format bmp gives "nk04.bmp".
      const QString name = QStringLiteral("nk%1.%2").arg(c.number, 2, 10, QLatin1Char('0')).arg(QLatin1String(c.format));
      if (QLatin1String(c.format) == QLatin1String("pdf")) add(name, SurfaceChartPdf(w, proj, c.hours, title), c.age);
      else add(name, EncodeImage(SurfaceChartImage(w, proj, c.hours, title), c.format), c.age);
    }
  } else if (group == u"regional") {
    add(QStringLiteral("Icechart.png"), EncodeImage(IceChartImage(w), "png"));
    // The wind chart is centred at 56N 13.5E at 1.6 km per pixel and shows +12 h.
    add(QStringLiteral("nk_Ostsee.png"),
        EncodeImage(WindChartImage(w, {56.0, 13.5}, 1.6, 12, QStringLiteral("Wind Nord- und Ostsee +12 h")), "png"));
  } else if (group == u"sat-n" || group == u"sat-s") {
    const bool south = group == u"sat-s";
    // The current picture is drawn at the observation hour on the northern or southern satellite
    // projection.
    add(QStringLiteral("akt.jpg"), EncodeImage(SatelliteImage(w, SatelliteProjection(south), w.HoursOf(obs_)), "jpg"));
  } else if (group == u"film") {
    const ChartProjection proj = SatelliteProjection(false);
    // Frames are written oldest first, from 18 h back to `obs_`, with age i * 60 s so that the
    // newest frame is dated newest; "akt.jpg" then repeats the newest frame with age 0.
    for (int i = kFilmFrames - 1; i >= 0; --i) {
      const TDateTime t = obs_ - i * kFilmStepHours / 24.0;
      add(FileStamp(t) + ".jpg", EncodeImage(SatelliteImage(w, proj, w.HoursOf(t)), "jpg"), i * 60);
    }
    add(QStringLiteral("akt.jpg"), EncodeImage(SatelliteImage(w, proj, w.HoursOf(obs_)), "jpg"));
  } else if (group == u"info") {
    int count = 0;
    // Writes one operator-info file per edition table entry.
    const EditionInfo* table = EditionTable(&count);
    for (int i = 0; i < count; ++i) {
      // DataDir + the first five letters of the lower-cased application title + ".asc".
      const QString file = QString::fromLatin1(table[i].title).toLower().left(5) + ".asc";
      add(file, AnsiText(OperatorInfo(w, QString::fromLatin1(table[i].name))));
    }
  } else if (group.startsWith(u"update-")) {
    const QByteArray notes = AnsiText({QStringLiteral("Marvek Demo-Dienst: Update-Paket"), QString(),
                  QStringLiteral("Der Demo-Dienst verteilt keine Programmdateien. Dieses Update bringt nur diesen"),
                  QStringLiteral("Text; es ist mit dem Schlüssel des Demo-Dienstes signiert, dem nur ein vom Demo"),
                  QStringLiteral("eingerichtetes Programmverzeichnis vertraut."), QString(),
                  QStringLiteral("The demo service distributes no program files. This update brings only this"),
                  QStringLiteral("text; it is signed with the demo service's key, which only a program directory"),
                  QStringLiteral("laid out by the demo trusts.")});
    // Signed with the demo key as the service signs an update: one manifest for the edition, a
    // version just above this program's, and every file with size and hash.
    const QList<QPair<QString, QByteArray>> content = {{QStringLiteral("Liesmich.txt"), notes}};
    // Cutting off "update-" leaves the edition name that the manifest is signed for.
    const SignedUpdateManifest manifest = SignUpdateManifest(group.mid(7), NextVersion(), content);
    // The content files, the manifest and the signature are added in that order.
    for (const auto& [name, bytes] : content) add(name, bytes);
    add(QString::fromLatin1(kUpdateManifestName), manifest.text);
    add(QString::fromLatin1(kUpdateSignatureName), manifest.signature);
  } else {
    // An unknown group returns before anything is stored.
    return;
  }
  // Once stored, a group is never remade; Group finds it first.
  groups_.emplace_back(group, std::move(files));
}

std::vector<DemoPackage> DemoGenerator::Packages() {
  std::vector<DemoPackage> p;
  const QStringList parvolAll = {"fc-parvol", "fc-parvol-w", "fc-parvol-e", "ol-parvol", "ol-parvol-w", "ol-parvol-e"};
  // Each of the northern and southern regions gets seven packages; only the northern Haupt package
  // also carries every Parvol forecast and outlook group.
  for (const QString& r : {QStringLiteral("n"), QStringLiteral("s")}) {
    // The upper-case region letter names the packages, e.g. "SFMainN.zip".
    const QString L = r.toUpper();
    const QStringList fc = {"fc-osmara-" + r, "fc-osmara-" + r + "w", "fc-osmara-" + r + "e"};
    QStringList main = QStringList{"obs-" + r} + fc + QStringList{"txt-" + r, "charts-" + r, "sat-" + r, "info"};
    QStringList haupt = QStringList{"obs-" + r} + fc + QStringList{"txt-" + r, "info"};
    if (r == u"n") haupt += parvolAll;
    p.push_back({"SFMain" + L + ".zip", main});
    p.push_back({"SFHaupt" + L + ".zip", haupt});
    p.push_back({"SFsmall" + L + ".zip", {"obs-" + r, "txt-" + r, "info"}});
    p.push_back({"SFVhs" + L + ".zip", {"fc-osmara-" + r, "txt-" + r, "info"}});
    p.push_back({"SFVhs" + L + "w.zip", {"fc-osmara-" + r + "w", "txt-" + r, "info"}});
    p.push_back({"SFVhs" + L + "e.zip", {"fc-osmara-" + r + "e", "txt-" + r, "info"}});
    p.push_back({"SFMap" + L + ".zip", {"charts-" + r, "info"}});
  }
  p.push_back({"SFSatFi.zip", {"film", "info"}});
  // Torven.
  p.push_back({"SFMainK.zip", {"obs-k", "fc-torven", "fc-torven-w", "fc-torven-e", "ol-torven", "txt-k", "charts-n", "info"}});
  p.push_back({"SFsmallK.zip", {"obs-k", "txt-k", "info"}});
  // Kamber, Delmar, Parvol: packages named after the login.
  struct Named {
    TEdition edition;
    const char* key;
    QStringList extra;
  };
  const Named named[] = {
      {TEdition::Kamber, "kamber", {"obs-kamber", "txt-p", "charts-n", "regional"}},
      {TEdition::Delmar, "delmar", {"obs-n", "txt-n", "txt-delmar", "charts-n", "regional"}},
      {TEdition::Parvol, "parvol", {"obs-n", "txt-n", "charts-n", "regional", "sat-n"}},
  };
  for (const Named& n : named) {
    const QString login = SetupFor(n.edition).loginName;
    // Parvol's full package is "sff" + login and the others use the bare login. The forecast
    // package replaces the login's first letter with "v", e.g. "dm0815" gives "dm0815.zip" and
    // "vm0815.zip", plus w and e variants of both.
    const QString total = n.edition == TEdition::Parvol ? "sff" + login : login;
    const QString forecasts = "v" + login.mid(1);
    const QStringList texts = n.edition == TEdition::Kamber ? QStringList{"txt-p"} : QStringList{"txt-n"};
    for (const QString& part : {QString(), QStringLiteral("w"), QStringLiteral("e")}) {
      const QString suffix = part.isEmpty() ? QString() : "-" + part;
      const QStringList fc = {QStringLiteral("fc-%1%2").arg(QLatin1String(n.key), suffix),
                              QStringLiteral("ol-%1%2").arg(QLatin1String(n.key), suffix)};
      p.push_back({total + part + ".zip", fc + n.extra + QStringList{"info"}});
      p.push_back({forecasts + part + ".zip", fc + texts + QStringList{"info"}});
    }
  }
  // Solwin and Vantis: one package per area, and their charts.
  for (const AreaRef& a : AllAreas()) {
    // Each area package holds its region's observations, texts and forecaster notes and the area's
    // forecasts. Solwin adds its medium-range text and the +24 h chart, and Vantis adds the
    // three-chart set.
    const QString nn = QStringLiteral("%1").arg(a.area->number, 2, 10, QLatin1Char('0'));
    const QString r(AreaRegion(a.area->number));
    QStringList g = {"obs-" + r, "area-" + nn, "txt-" + r, "seemet-" + r};
    if (a.edition == TEdition::Solwin) g << "txt-solwin-" + nn << "chart24-" + r;
    else g << "charts3-" + r;
    g << "info";
    p.push_back({"sfreg" + nn + ".zip", g});
  }
  // Both "sfbmap.zip" and "sfrmap.zip" carry the northern charts.
  p.push_back({"sfbmap.zip", {"charts-n", "info"}});
  p.push_back({"sfrmap.zip", {"charts-n", "info"}});
  p.push_back({"SFAMap.zip", {"charts-s", "info"}});
  // Updates, one per edition.
  for (const UpdatePackage& u : kUpdatePackages) p.push_back({QString::fromLatin1(u.name), {UpdateGroup(u.edition)}});
  return p;
}

std::vector<std::pair<QString, QString>> DemoGenerator::PackageAliases() {
  // The charts package is named without a region, and the editions that keep a part letter for
  // every package (Kamber, Delmar, Parvol) ask for the shared packages with it.
  std::vector<std::pair<QString, QString>> a = {{"SFMap.zip", "SFMapN.zip"},
                                                {"SFMapw.zip", "SFMapN.zip"},
                                                {"SFMape.zip", "SFMapN.zip"},
                                                {"SFSatFiw.zip", "SFSatFi.zip"},
                                                {"SFSatFie.zip", "SFSatFi.zip"}};
  // Adds w and e variants of the four bases for N and S, 16 aliases, each pointing at the package
  // without the part letter, e.g. "SFMapNw.zip" to "SFMapN.zip".
  for (const char* base : {"SFMain", "SFHaupt", "SFsmall", "SFMap"})
    for (const char* r : {"N", "S"})
      for (const char* part : {"w", "e"})
        a.push_back({QString::fromLatin1(base) + r + part + ".zip", QString::fromLatin1(base) + r + ".zip"});
  return a;
}

QStringList DemoGenerator::FirstRunGroups() {
  // Northern and southern Europe for the main edition (the pictures of the north: the
  // southern ones have the same names), and the files of every other edition's first choice.
  QStringList g = {"obs-n", "obs-s", "obs-k", "obs-kamber", "fc-osmara-n", "fc-osmara-nw", "fc-osmara-ne",
                   "fc-osmara-s", "fc-osmara-sw", "fc-osmara-se", "fc-torven", "fc-torven-w", "fc-torven-e", "ol-torven"};
  for (const char* e : {"kamber", "delmar", "parvol"})
    for (const char* part : {"", "-w", "-e"}) g << QStringLiteral("fc-%1%2").arg(e, part) << QStringLiteral("ol-%1%2").arg(e, part);
  g << QStringLiteral("area-%1").arg(SetupFor(TEdition::Vantis).areaNumber, 2, 10, QLatin1Char('0'))
    << QStringLiteral("area-%1").arg(SetupFor(TEdition::Solwin).areaNumber, 2, 10, QLatin1Char('0'))
    << QStringLiteral("txt-solwin-%1").arg(SetupFor(TEdition::Solwin).areaNumber, 2, 10, QLatin1Char('0'));
  g << "txt-s" << "txt-n" << "txt-k" << "txt-p" << "txt-delmar" << "charts-n" << "regional" << "film" << "sat-n"
    << "info";
  return g;
}

namespace {

// QSaveFile writes to a temporary and replaces the target only on commit, so a failed write leaves
// any earlier file untouched. Failing to set the time afterwards still returns true.
bool WriteFileAt(const QString& path, const DemoFile& f, QString* error) {
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(f.bytes) != f.bytes.size() || !out.commit()) {
    if (error) *error = path + ": " + out.errorString();
    return false;
  }
  QFile done(path);
  // The file is reopened because setFileTime works only on an open file.
  if (done.open(QIODevice::ReadWrite)) done.setFileTime(f.modified, QFileDevice::FileModificationTime);
  return true;
}

}  // namespace

// Packages are written first, then the aliases, then the run stamp last; the first failure stops
// everything.
bool DemoGenerator::WritePackages(const QString& serverDir, QString* error) {
  if (!QDir().mkpath(serverDir)) {
    if (error) *error = "cannot create " + serverDir;
    return false;
  }
  const QString dir = QDir(serverDir).absolutePath() + "/";
  for (const DemoPackage& p : Packages())
    if (!WritePackage(dir, p, error)) return false;
  for (const auto& [alias, target] : PackageAliases()) {
    // An old alias is removed first so that link() can create the name. A copy is made only when
    // hard-linking fails.
    QFile::remove(dir + alias);
    if (::link(QFile::encodeName(dir + target).constData(), QFile::encodeName(dir + alias).constData()) != 0 &&
        !QFile::copy(dir + target, dir + alias)) {
      if (error) *error = "cannot write " + dir + alias;
      return false;
    }
  }
  // "demo-run.txt" holds the run's eight-digit stamp and a newline, dated `now_`.
  DemoFile stamp{QStringLiteral("demo-run.txt"), FileStamp(run_).toLatin1() + "\n", Utc(now_)};
  return WriteFileAt(dir + stamp.name, stamp, error);
}

bool DemoGenerator::WritePackage(const QString& dir, const DemoPackage& p, QString* error) {
  std::vector<const DemoFile*> files;
  std::map<QString, size_t> index;  // a later group replaces a file of the same name
  for (const QString& g : p.groups)
    for (const DemoFile& f : Group(g)) {
      // Names are compared lower-cased; a later file takes the earlier one's place, so files keep
      // the order in which their names first appeared.
      const auto it = index.find(f.name.toLower());
      if (it != index.end()) files[it->second] = &f;
      else {
        index[f.name.toLower()] = files.size();
        files.push_back(&f);
      }
    }
  Note("packing " + p.name);
  return WriteZip(QDir(dir).absoluteFilePath(p.name), files, error);
}

bool DemoGenerator::WriteDataDirectory(const QString& dataDir, QString* error) {
  if (!QDir().mkpath(dataDir)) {
    if (error) *error = "cannot create " + dataDir;
    return false;
  }
  const QString dir = QDir(dataDir).absolutePath() + "/";
  // As unpacking a satellite film does: the frames of an earlier film go, "akt.jpg" stays.
  static const QRegularExpression frame(QStringLiteral("^\\d{8}\\.jpg$"), QRegularExpression::CaseInsensitiveOption);
  for (const QString& name : QDir(dir).entryList(QDir::Files))
    if (frame.match(name).hasMatch()) QFile::remove(dir + name);
  // Groups are written in FirstRunGroups order, so a later group's file of the same name
  // overwrites an earlier one; the first failed write stops the run.
  for (const QString& g : FirstRunGroups())
    for (const DemoFile& f : Group(g))
      if (!WriteFileAt(dir + f.name, f, error)) return false;
  return true;
}

}  // namespace demo
