#include "data/grib_reader.h"

#include <eccodes.h>

#include <QFile>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "base/translation.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A field we take: ecCodes' short name, the level it must stand on (empty: any), and how its
// unit reaches ours.
struct FieldRule {
  const char* shortName;
  const char* field;
  const char* levelType;  // typeOfLevel, or nullptr for any
  long maxLevel;          // level at most this (wave partitions: the first), -1 for any
};

// In the order grib-info lists the fields. Wind may also come as plain u/v at 10 m above ground.
const FieldRule kRules[] = {
    {"10u", gribfield::kWindU, nullptr, -1},
    {"10v", gribfield::kWindV, nullptr, -1},
    {"gust", gribfield::kGust, nullptr, -1},
    {"10fg", gribfield::kGust, nullptr, -1},
    {"i10fg", gribfield::kGust, nullptr, -1},
    {"10fg3", gribfield::kGust, nullptr, -1},
    {"10fg6", gribfield::kGust, nullptr, -1},
    {"prmsl", gribfield::kPressure, nullptr, -1},
    {"msl", gribfield::kPressure, nullptr, -1},
    {"2t", gribfield::kTemperature, nullptr, -1},
    {"tcc", gribfield::kCloud, "entireAtmosphere", -1},
    {"tcc", gribfield::kCloud, "atmosphereSingleLayer", -1},
    {"tcc", gribfield::kCloud, "atmosphere", -1},
    {"tcc", gribfield::kCloud, "surface", -1},
    {"clct", gribfield::kCloud, nullptr, -1},
    {"tp", gribfield::kPrecipitation, nullptr, -1},
    {"prate", gribfield::kPrecipitationRate, nullptr, -1},
    {"swh", gribfield::kWaveHeight, nullptr, -1},
    {"htsgw", gribfield::kWaveHeight, nullptr, -1},
    {"shww", gribfield::kWindSeaHeight, nullptr, -1},
    {"mdww", gribfield::kWindSeaDir, nullptr, -1},
    {"wvdir", gribfield::kWindSeaDir, nullptr, -1},
    {"mpww", gribfield::kWindSeaPeriod, nullptr, -1},
    {"wvper", gribfield::kWindSeaPeriod, nullptr, -1},
    {"shts", gribfield::kSwellHeight, nullptr, -1},
    {"swell", gribfield::kSwellHeight, nullptr, 1},
    {"mdts", gribfield::kSwellDir, nullptr, -1},
    {"swdir", gribfield::kSwellDir, nullptr, 1},
    {"mpts", gribfield::kSwellPeriod, nullptr, -1},
    {"swper", gribfield::kSwellPeriod, nullptr, 1},
    {"ucurr", gribfield::kCurrentU, nullptr, -1},
    {"vcurr", gribfield::kCurrentV, nullptr, -1},
    {"ocu", gribfield::kCurrentU, nullptr, -1},
    {"ocv", gribfield::kCurrentV, nullptr, -1},
    {"lsm", gribfield::kLandSea, nullptr, -1},
    {"land", gribfield::kLandSea, nullptr, -1},
};

struct HandleDeleter {
  void operator()(codes_handle* h) const { codes_handle_delete(h); }
};
using Handle = std::unique_ptr<codes_handle, HandleDeleter>;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

QString GetString(codes_handle* h, const char* key) {
  char buf[256] = {};
  size_t len = sizeof buf;
  if (codes_get_string(h, key, buf, &len) != CODES_SUCCESS) return {};
  return QString::fromLatin1(buf).trimmed();
}

long GetLong(codes_handle* h, const char* key, long fallback) {
  long v = 0;
  return codes_get_long(h, key, &v) == CODES_SUCCESS ? v : fallback;
}

double GetDouble(codes_handle* h, const char* key) {
  double v = 0;
  if (codes_get_double(h, key, &v) != CODES_SUCCESS || v == CODES_MISSING_DOUBLE) return kNaN;
  return v;
}

bool GetArray(codes_handle* h, const char* key, std::vector<double>& out) {
  size_t n = 0;
  if (codes_get_size(h, key, &n) != CODES_SUCCESS) return false;
  out.resize(n);
  return codes_get_double_array(h, key, out.data(), &n) == CODES_SUCCESS && n == out.size();
}

// Whether the next message, as far as its first section says, fits into what is left of the
// stream (read from the current position, which stays where it was). ecCodes takes the length
// its first section states and allocates that much before it reads: a download cut in the middle
// of a large message, or a damaged length, would ask for gigabytes.
bool NextMessageFits(FILE* f, off_t size) {
  const off_t start = ftello(f);
  if (start < 0) return false;
  unsigned char window[4] = {};
  off_t at = start;
  int c;
  bool fits = true;  // no further message: ecCodes ends the stream
  while ((c = std::fgetc(f)) != EOF) {
    std::memmove(window, window + 1, 3);
    window[3] = static_cast<unsigned char>(c);
    ++at;
    if (std::memcmp(window, "GRIB", 4) != 0) continue;
    unsigned char head[12] = {};
    if (std::fread(head, 1, sizeof head, f) != sizeof head) {
      fits = false;
      break;
    }
    // ecCodes passes over a "GRIB" of an edition it does not read and looks for the next one;
    // edition 3 (experimental) has the first section of edition 2.
    if (head[3] < 1 || head[3] > 3) {
      fseeko(f, at, SEEK_SET);
      continue;
    }
    unsigned long long length = 0;
    if (head[3] == 1) {
      length = (unsigned long long)head[0] << 16 | head[1] << 8 | head[2];
      // Messages above 8 MB count their length in units of 120 bytes (less a correction).
      if (length & 0x800000) length = (length & 0x7fffff) * 120 - 120;
    } else {
      for (int i = 4; i < 12; ++i) length = length << 8 | head[i];
    }
    // No message is shorter than its sections' fixed parts; ecCodes copies the first 16 bytes
    // into a buffer of the stated length.
    fits = length >= 64 && length <= (unsigned long long)(size - (at - 4));
    break;
  }
  fseeko(f, start, SEEK_SET);
  return fits;
}

// Whether the grid's description agrees with itself. ecCodes trusts it when it works out the
// positions: a damaged count (4 x 3 points said to be 496) would have it read past its arrays.
bool GridConsistent(codes_handle* h) {
  const long points = GetLong(h, "numberOfPoints", -1);
  if (points <= 0 || points > 50'000'000) return false;
  // Positions in a file of their own: nothing to check here, and nothing ecCodes can compute.
  if (GetString(h, "gridType") == "unstructured_grid") return true;
  int err = 0;
  const bool niMissing = codes_is_missing(h, "Ni", &err) == 1 || err != CODES_SUCCESS;
  const long ni = niMissing ? -1 : GetLong(h, "Ni", -1);
  const long nj = GetLong(h, "Nj", -1);
  if (ni > 0 && nj > 0) return ni <= points && nj <= points && ni * nj == points;
  // A reduced grid: the points of its rows add up to the whole.
  std::vector<double> pl;
  if (!GetArray(h, "pl", pl) || pl.empty()) return false;
  double sum = 0;
  for (double n : pl) {
    if (n < 0 || n > 1e7) return false;
    sum += n;
  }
  return sum == double(points);
}

const FieldRule* RuleFor(const QString& shortName, const QString& levelType, long level) {
  for (const FieldRule& r : kRules) {
    if (shortName != QLatin1String(r.shortName)) continue;
    if (r.levelType && levelType != QLatin1String(r.levelType)) continue;
    if (r.maxLevel >= 0 && level > r.maxLevel) continue;
    return &r;
  }
  // Wind at 10 m above ground under its plain names.
  if ((shortName == "u" || shortName == "v") && levelType == "heightAboveGround" && level == 10)
    return RuleFor(shortName == "u" ? "10u" : "10v", {}, 0);
  return nullptr;
}

// Multiplier and offset that bring a field in its stated unit to the unit of our table.
void ToOurUnit(const char* field, const QString& units, double& factor, double& offset) {
  factor = 1;
  offset = 0;
  const QString u = units.toLower();
  if (field == gribfield::kTemperature && (u == "c" || u == "deg c" || u == "degc")) offset = 273.15;
  if (field == gribfield::kPressure && u == "hpa") factor = 100;
  if (field == gribfield::kCloud && (u.startsWith("(0 - 1)") || u == "fraction" || u == "1")) factor = 100;
  if (field == gribfield::kPrecipitation && u == "m") factor = 1000;
  if (field == gribfield::kLandSea && u == "%") factor = 0.01;
}

struct GridKey {
  QString type;
  size_t points = 0;
  double lat1 = 0, lon1 = 0;
  bool operator==(const GridKey& o) const {
    return type == o.type && points == o.points && std::fabs(lat1 - o.lat1) < 1e-6 &&
           std::fabs(lon1 - o.lon1) < 1e-6;
  }
};

GridKey KeyOf(codes_handle* h) {
  GridKey k;
  k.type = GetString(h, "gridType");
  k.points = size_t(GetLong(h, "numberOfPoints", 0));
  k.lat1 = GetDouble(h, "latitudeOfFirstGridPointInDegrees");
  k.lon1 = GetDouble(h, "longitudeOfFirstGridPointInDegrees");
  if (std::isnan(k.lat1)) k.lat1 = 0;
  if (std::isnan(k.lon1)) k.lon1 = 0;
  return k;
}

void SilentLog(const codes_context*, int, const char*) {}

codes_context* Context() {
  static codes_context* c = [] {
    codes_context* ctx = codes_context_get_default();
    // Damage is reported to the user in their language; ecCodes' own lines on standard error
    // would only repeat it.
    codes_context_set_logging_proc(ctx, SilentLog);
    // One field a message. NCEP's older files pack u and v of a level into one message of two
    // fields; ecCodes' reading of such messages frees a buffer twice when one of them is damaged
    // (seen with 2.28 under the fuzzer), so those files give the first field of each message
    // only: grib_copy splits them.
    codes_grib_multi_support_off(ctx);
    return ctx;
  }();
  return c;
}

// One pass over the messages of an open stream. Each message that carries a field of the table
// lands in `out` when it belongs to the first run read and lies on the grid of the wind.
// Wind-less fields met before the first wind message wait until its grid is known.
class Collector {
 public:
  explicit Collector(GribContents& out) : out_(out) {}

  // False on a message ecCodes cannot read.
  bool ReadStream(FILE* f, int* messages) {
    if (fseeko(f, 0, SEEK_END) != 0) return false;
    const off_t size = ftello(f);
    if (size < 0 || fseeko(f, 0, SEEK_SET) != 0) return false;
    for (;;) {
      if (!NextMessageFits(f, size)) return false;
      int err = 0;
      codes_handle* raw = codes_handle_new_from_file(Context(), f, PRODUCT_GRIB, &err);
      if (!raw) return err == CODES_SUCCESS;  // the end of the stream, or damage
      Handle h(raw);
      if (err != CODES_SUCCESS) return false;
      ++*messages;
      if (!Take(h.get())) return false;
    }
  }

  void Finish() {
    for (Handle& h : waiting_) Store(h.get());
    waiting_.clear();
  }

  bool HasGrid() const { return gridSet_; }
  // The wind's grid gives no positions (ICON's icosahedral grid keeps them in a file of its own).
  bool NoPositions() const { return noPositions_; }

 private:
  bool Take(codes_handle* h) {
    const QString shortName = GetString(h, "shortName");
    const FieldRule* rule = RuleFor(shortName, GetString(h, "typeOfLevel"), GetLong(h, "level", 0));
    if (!rule) return true;
    const bool wind = rule->field == gribfield::kWindU || rule->field == gribfield::kWindV;
    if (!gridSet_ && wind) {
      if (!GridConsistent(h)) return false;
      if (!SetGrid(h)) {
        noPositions_ = true;
        return false;
      }
      for (Handle& w : waiting_) Store(w.get());
      waiting_.clear();
    }
    if (!gridSet_) {
      codes_handle* copy = codes_handle_clone(h);
      if (!copy) return false;
      waiting_.emplace_back(copy);
      return true;
    }
    return Store(h);
  }

  bool SetGrid(codes_handle* h) {
    GribGrid& g = out_.Grid;
    g.Type = GetString(h, "gridType");
    g.Ni = GetLong(h, "Ni", 0);
    g.Nj = GetLong(h, "Nj", 0);
    if (g.Ni < 0 || g.Nj < 0) g.Ni = g.Nj = 0;
    g.Lat1 = GetDouble(h, "latitudeOfFirstGridPointInDegrees");
    g.Lon1 = GetDouble(h, "longitudeOfFirstGridPointInDegrees");
    g.Lat2 = GetDouble(h, "latitudeOfLastGridPointInDegrees");
    g.Lon2 = GetDouble(h, "longitudeOfLastGridPointInDegrees");
    g.DLat = GetDouble(h, "jDirectionIncrementInDegrees");
    g.DLon = GetDouble(h, "iDirectionIncrementInDegrees");
    if (!GetArray(h, "latitudes", g.Lats) || !GetArray(h, "longitudes", g.Lons) || g.Lats.size() != g.Lons.size())
      return false;
    for (double& lon : g.Lons) {
      lon = std::fmod(lon, 360.0);
      if (lon > 180) lon -= 360;
      if (lon <= -180) lon += 360;
    }
    if (size_t(g.Ni) * size_t(g.Nj) != g.Lats.size()) g.Ni = g.Nj = 0;
    grid_ = KeyOf(h);
    gridSet_ = true;
    const long date = GetLong(h, "dataDate", 0);
    const long time = GetLong(h, "dataTime", 0);
    out_.Run = EncodeDateTime(int(date / 10000), int(date / 100 % 100), int(date % 100), int(time / 100 % 24),
                              int(time % 100));
    runDate_ = date;
    runTime_ = time;
    out_.Centre = GetString(h, "centre");
    out_.Model = GribModelName(out_.Centre, GetLong(h, "generatingProcessIdentifier", -1));
    return true;
  }

  bool Store(codes_handle* h) {
    if (GetLong(h, "dataDate", 0) != runDate_ || GetLong(h, "dataTime", 0) != runTime_) {
      ++out_.OtherRunMessages;
      return true;
    }
    if (!(KeyOf(h) == grid_)) {
      ++out_.OtherGridMessages;
      return true;
    }
    const FieldRule* rule =
        RuleFor(GetString(h, "shortName"), GetString(h, "typeOfLevel"), GetLong(h, "level", 0));
    if (!rule) return true;
    if (!GridConsistent(h)) return false;
    codes_set_long(h, "stepUnits", 1);  // hours
    const long step = GetLong(h, "endStep", -1);
    if (step < 0) return true;
    GribValues v;
    v.StartStep = GetLong(h, "startStep", step);
    const double missing = 9.999e20;
    codes_set_double(h, "missingValue", missing);
    if (!GetArray(h, "values", v.Values) || v.Values.size() != out_.Grid.Lats.size()) return false;
    double factor = 1, offset = 0;
    ToOurUnit(rule->field, GetString(h, "units"), factor, offset);
    for (double& x : v.Values) x = (x == missing || !std::isfinite(x)) ? kNaN : x * factor + offset;
    // A field met twice at one step (two files of the same step): the later one counts.
    out_.Steps[step][QString::fromLatin1(rule->field)] = std::move(v);
    return true;
  }

  GribContents& out_;
  GridKey grid_;
  bool gridSet_ = false;
  bool noPositions_ = false;
  long runDate_ = -1, runTime_ = -1;
  std::vector<Handle> waiting_;
};

GribStatus Conclude(Collector& c, GribContents& out, bool readOk, const QString& name, QString* error) {
  auto fail = [&](GribStatus status, const QString& text) {
    out = GribContents{};
    if (error) *error = text;
    return status;
  };
  if (c.NoPositions()) return fail(GribStatus::Unreadable, GribText("STR10") + name);
  if (!readOk) return fail(GribStatus::Unreadable, GribText("STR3") + name);
  if (out.Messages == 0) return fail(GribStatus::Unreadable, GribText("STR2") + name);
  c.Finish();
  bool wind = false;
  for (const auto& [step, fields] : out.Steps)
    if (fields.count(gribfield::kWindU) && fields.count(gribfield::kWindV)) wind = true;
  if (!c.HasGrid() || !wind) return fail(GribStatus::NoWind, GribText("STR4") + ": " + name);
  return GribStatus::Read;
}

}  // namespace

std::vector<long> GribContents::StepHours() const {
  std::vector<long> steps;
  for (const auto& [step, fields] : Steps) steps.push_back(step);
  return steps;
}

QStringList GribContents::FieldNames() const {
  QStringList names;
  for (const FieldRule& r : kRules) {
    const QString name = QString::fromLatin1(r.field);
    if (names.contains(name)) continue;
    for (const auto& [step, fields] : Steps)
      if (fields.count(name)) {
        names.append(name);
        break;
      }
  }
  return names;
}

bool GribContents::Has(long step, const char* field) const { return Find(step, field) != nullptr; }

const GribValues* GribContents::Find(long step, const char* field) const {
  const auto s = Steps.find(step);
  if (s == Steps.end()) return nullptr;
  const auto f = s->second.find(QString::fromLatin1(field));
  return f == s->second.end() ? nullptr : &f->second;
}

GribStatus ReadGribFiles(const QStringList& paths, GribContents& out, QString* error) {
  out = GribContents{};
  Collector c(out);
  for (const QString& path : paths) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!f) {
      out = GribContents{};
      if (error) *error = GribText("STR1") + path;
      return GribStatus::Unreadable;
    }
    const int before = out.Messages;
    const bool ok = c.ReadStream(f.get(), &out.Messages);
    // Every file must hold GRIB: a stray page of HTML among the steps is no forecast.
    if (ok && out.Messages == before) {
      out = GribContents{};
      if (error) *error = GribText("STR2") + path;
      return GribStatus::Unreadable;
    }
    if (!ok) return Conclude(c, out, false, path, error);
  }
  return Conclude(c, out, true, paths.join(", "), error);
}

GribStatus ReadGribBytes(const QByteArray& bytes, const QString& name, GribContents& out, QString* error) {
  out = GribContents{};
  Collector c(out);
  bool ok = true;
  if (!bytes.isEmpty()) {
    std::unique_ptr<FILE, FileCloser> f(fmemopen(const_cast<char*>(bytes.constData()), size_t(bytes.size()), "rb"));
    ok = f && c.ReadStream(f.get(), &out.Messages);
  }
  return Conclude(c, out, ok, name, error);
}

QString GribModelName(const QString& centre, long process) {
  const QString c = centre.toLower();
  // NCEP's wave model comes as process 11 or 31, its global atmosphere as GFS.
  if (c == "kwbc") return (process == 11 || process == 31) ? QStringLiteral("GFS-Wave") : QStringLiteral("GFS");
  if (c == "ecmf") return QStringLiteral("ECMWF");
  if (c == "edzw") return QStringLiteral("ICON");
  if (c == "lfpw") return QStringLiteral("ARPEGE");
  if (c == "egrr") return QStringLiteral("UKMO");
  if (c == "cwao") return QStringLiteral("GEM");
  if (c == "ammc") return QStringLiteral("ACCESS");
  return centre.isEmpty() ? QStringLiteral("GRIB") : centre.toUpper();
}

QString GribText(const char* key) { return GetUserString(QStringLiteral("GribImport"), QString::fromLatin1(key)); }
