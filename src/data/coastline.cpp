#include "data/coastline.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>

#include "base/app_state.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "base/translation.h"
#include "data/coastline_builder.h"
#include "data/device_clip.h"
#include "data/geography.h"
#include "data/projection.h"
#include "data/real48.h"
#include "data/text_lines.h"
#include "platform/dialogs.h"
#include "platform/platform.h"

namespace {

constexpr int kRecordSize = 18;

// Name part of a base (the directory may contain anything, e.g. a user called "nordmann").
QString BaseFileName(const QString& base) { return QFileInfo(base).fileName(); }

bool ParseIndexLine(const QByteArray& raw, int& count, int& lat, int& lon, bool& blank) {
  const QList<QByteArray> f = raw.simplified().split(' ');
  blank = f.size() == 1 && f[0].isEmpty();
  if (blank || f.size() < 3) return false;
  bool ok1 = false, ok2 = false, ok3 = false;
  count = f[0].toInt(&ok1);
  lat = f[1].toInt(&ok2);
  lon = f[2].toInt(&ok3);
  return ok1 && ok2 && ok3;
}

struct CacheEntry {
  std::shared_ptr<const CoastlineData> data;
  QString blkPath, anzPath;
  QDateTime blkTime, anzTime;
  qint64 blkSize = -1, anzSize = -1;
};

QMutex g_cacheMutex;
QHash<QString, CacheEntry> g_cache;

}  // namespace

QString CoastlineFile(const QString& base, const QString& extension) {
  const QFileInfo info(base);
  return platform::FindFileNoCase(info.path(), info.fileName() + extension);
}

bool CoastCellPossible(int lat, int lon) { return lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180; }

CoastIndex ParseCoastIndex(const QByteArray& text, qint64 pointCount) {
  CoastIndex index;
  qint64 next = 0;
  for (const QByteArray& raw : TextLines(text)) {
    int n = 0, lat = 0, lon = 0;
    bool blank = false;
    if (!ParseIndexLine(raw, n, lat, lon, blank)) {
      if (blank) continue;
      index.Damaged = true;
      break;
    }
    // Without a count the later segments cannot be found, nor past the end of the points.
    if (n < 0 || (pointCount >= 0 && next + n > pointCount)) {
      index.Damaged = true;
      break;
    }
    // A segment never holds more points than the drawing's buffer, and lies in a cell of the
    // globe: such a line is damaged, but its count still says where the next segment starts.
    if (n == 0 || n > kMaxCoastSegmentPoints || !CoastCellPossible(lat, lon)) {
      index.Damaged = true;
      next += n;
      continue;
    }
    index.Lines.push_back({n, lat, lon, next});
    next += n;
  }
  return index;
}

std::optional<MapFileExtent> CoastIndexExtent(const QByteArray& text) {
  const CoastIndex index = ParseCoastIndex(text, -1);
  if (index.Lines.empty()) return std::nullopt;
  const CoastIndexLine& first = index.Lines.front();
  MapFileExtent e{double(first.Lat), double(first.Lat), double(first.Lon), double(first.Lon)};
  for (const CoastIndexLine& line : index.Lines) {
    e.South = std::min(e.South, double(line.Lat));
    e.North = std::max(e.North, double(line.Lat));
    e.West = std::min(e.West, double(line.Lon));
    e.East = std::max(e.East, double(line.Lon));
  }
  return e;
}

std::shared_ptr<const CoastlineData> CoastlineData::Load(const QString& base, QString* problem) {
  const QString anzPath = CoastlineFile(base, QStringLiteral(".anz"));
  const QString blkPath = CoastlineFile(base, QStringLiteral(".blk"));
  QFile anz(anzPath), blk(blkPath);
  if (anzPath.isEmpty() || !anz.open(QIODevice::ReadOnly)) {
    if (problem) *problem = base + ".anz: cannot be opened";
    return nullptr;
  }
  if (blkPath.isEmpty() || !blk.open(QIODevice::ReadOnly)) {
    if (problem) *problem = base + ".blk: cannot be opened";
    return nullptr;
  }
  return FromBytes(base, blk.readAll(), anz.readAll(), problem);
}

std::shared_ptr<const CoastlineData> CoastlineData::FromBytes(const QString& base, const QByteArray& blk,
                                                              const QByteArray& anz, QString* problem) {
  auto data = std::make_shared<CoastlineData>();
  data->base_ = base;
  const QString name = BaseFileName(base);
  data->sorted_ = !name.contains(QLatin1String("mean"), Qt::CaseInsensitive) &&
                  !name.contains(QLatin1String("nord"), Qt::CaseInsensitive);

  const qint64 count = blk.size() / kRecordSize;
  data->points_.resize(size_t(count));
  const auto* p = reinterpret_cast<const unsigned char*>(blk.constData());
  for (qint64 i = 0; i < count; ++i, p += kRecordSize)
    data->points_[size_t(i)] = {Real48ToDouble(p), Real48ToDouble(p + 6), Real48ToDouble(p + 12)};

  CoastIndex index = ParseCoastIndex(anz, count);
  data->index_ = std::move(index.Lines);
  data->damaged_ = index.Damaged;
  if (problem && data->damaged_)
    *problem = base + ".anz: damaged index, " + QString::number(data->index_.size()) + " segments kept";
  return data;
}

std::shared_ptr<const CoastlineData> CachedCoastline(const QString& base) {
  const QString anzPath = CoastlineFile(base, QStringLiteral(".anz"));
  const QString blkPath = CoastlineFile(base, QStringLiteral(".blk"));
  if (anzPath.isEmpty() || blkPath.isEmpty()) return nullptr;
  const QFileInfo anz(anzPath), blk(blkPath);
  QMutexLocker lock(&g_cacheMutex);
  CacheEntry& e = g_cache[base];
  if (e.data && e.anzPath == anzPath && e.blkPath == blkPath && e.anzSize == anz.size() &&
      e.blkSize == blk.size() && e.anzTime == anz.lastModified() && e.blkTime == blk.lastModified())
    return e.data;
  e = CacheEntry();
  e.data = CoastlineData::Load(base);
  if (!e.data) {
    g_cache.remove(base);
    return nullptr;
  }
  e.anzPath = anzPath;
  e.blkPath = blkPath;
  e.anzSize = anz.size();
  e.blkSize = blk.size();
  e.anzTime = anz.lastModified();
  e.blkTime = blk.lastModified();
  return e.data;
}

void ClearCoastlineCache() {
  QMutexLocker lock(&g_cacheMutex);
  g_cache.clear();
}

QString ChooseCoastlineBase() {
  AppState& app = App();
  // Each map from the folder that has it: the program directory, or an installed program's files.
  auto dirOf = [](const QString& name) { return ProgramFileDir(name + ".blk"); };
  auto has = [&](const QString& name) { return !platform::FindFileNoCase(dirOf(name), name + ".blk").isEmpty(); };
  // The extra map of editions Kamber and Parvol: a file of the program directory, named
  // without a path, used when it is there.
  if (InEdition(TEdition::Kamber) || InEdition(TEdition::Parvol)) {
    const QString extra = Config().Karte.trimmed();
    if (!extra.isEmpty() && !extra.contains('/') && !extra.contains('\\') && extra != QLatin1String("..") &&
        has(extra)) {
      if (InEdition(TEdition::Kamber)) app.RegionLetter = QStringLiteral("n");
      return dirOf(extra) + extra;
    }
  }
  if (InEdition(TEdition::Kamber)) {
    app.RegionLetter = QStringLiteral("n");
    // The letter as written: the observation files are chosen by the same comparison.
    const QString login = Config().LoginName;
    const QChar c = login.size() >= 2 ? login.at(login.size() - 2) : QChar();
    if (c == QLatin1Char('n')) return dirOf("mapnord") + "mapnord";
    if (c == QLatin1Char('m')) return dirOf("mapmean") + "mapmean";
    return dirOf("seeall") + "seeall";
  }
  const bool south = app.RegionLetter == QLatin1String("s");
  const QString normal = south ? QStringLiteral("seemed") : QStringLiteral("seemap");
  const QString detailed = south ? QStringLiteral("mapmed") : QStringLiteral("mapono");
  const QString first = Config().Map ? detailed : normal;
  const QString second = Config().Map ? normal : detailed;
  const QString chosen = has(first) ? first : second;
  return dirOf(chosen) + chosen;
}

bool ReadCoastlineExtent(const QString& base) {
  const QString path = CoastlineFile(base, QStringLiteral(".anz"));
  QFile f(path);
  if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
    platform::ShowPlainMessage(GetUserString(QStringLiteral("TMainform"), QStringLiteral("STR11")) + " (" + base +
                               ")");
    return false;
  }
  std::optional<MapFileExtent> extent = CoastIndexExtent(f.readAll());
  if (!extent) return true;  // an empty index leaves the extent as it was
  if (BaseFileName(base).contains(QLatin1String("mapono"), Qt::CaseInsensitive)) extent->West *= 1.5;
  Geography().MapExtent = *extent;
  return true;
}

// The coastline of one view in pixels: the runs one after the other, and what they were
// computed for.
struct CoastlineData::PixelRuns {
  struct Key {
    double south = 0, north = 0, west = 0, east = 0;
    double unitsPerDegree = 0, unitsPerArcMinute = 0, southParts = 0;
    double offsetX = 0, offsetY = 0;
    QRect quietArea;
    bool operator==(const Key&) const = default;
  };
  Key key;
  std::vector<QPoint> points;
  std::vector<int> lengths;
};

CoastlineData::CoastlineData() = default;
CoastlineData::~CoastlineData() = default;

namespace {

// Where an inner point of a run that falls on the pixel of the point before it may be left
// out; empty where it may not. The raster engine strokes a one-pixel pen step by step, and a
// step that stays on its pixel adds nothing to the picture under an opaque solid pen, unless it
// is clipped (which makes the engine forget the last pixel it set, inside the device it never
// is) or it is the first or last step of the run (which carry the caps; they are always kept).
// A run that never leaves its pixel draws nothing at all there. At high resolution this is
// common: on a full map a third of the points repeat their pixel, and most of the runs (small
// islands and rocks) stay on one.
QRect QuietArea(const QPainter& canvas) {
  const QPaintEngine* engine = canvas.paintEngine();
  const QPen pen = canvas.pen();
  const bool quiet = engine && engine->type() == QPaintEngine::Raster && canvas.deviceTransform().isIdentity() &&
                     !canvas.testRenderHint(QPainter::Antialiasing) &&
                     canvas.compositionMode() == QPainter::CompositionMode_SourceOver &&
                     pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern &&
                     pen.color().alpha() == 255 && (pen.widthF() == 0 || pen.widthF() == 1);
  return quiet ? QRect(0, 0, canvas.device()->width(), canvas.device()->height()) : QRect();
}

// The whole degree of a view bound; a bound beyond any map is held at a value that still
// compares with every cell.
int CellOf(double degrees) {
  if (!(degrees > -1000)) return -1000;
  if (!(degrees < 1000)) return 1000;
  return static_cast<int>(std::trunc(degrees));
}

}  // namespace

void DrawCoastlineData(const CoastlineData& data, QPainter& canvas, double offsetX, double offsetY) {
  using Runs = CoastlineData::PixelRuns;
  const ProjectionState& view = Projection();
  const Runs::Key key{view.ViewSouth, view.ViewNorth, view.ViewWest, view.ViewEast,
                      view.UnitsPerDegree, view.UnitsPerArcMinute, view.SouthMeridionalParts,
                      offsetX, offsetY, QuietArea(canvas)};
  std::shared_ptr<const Runs> runs;
  {
    QMutexLocker lock(&data.pixelRunsMutex_);
    if (data.pixelRuns_ && data.pixelRuns_->key == key) runs = data.pixelRuns_;
  }
  if (!runs) {
    auto built = std::make_shared<Runs>();
    built->key = key;
    std::vector<QPoint>& points = built->points;
    size_t start = 0;
    auto endRun = [&] {
      const size_t end = points.size();
      const bool onePixel = !key.quietArea.isEmpty() && std::all_of(points.begin() + start, points.end(),
                                                                   [&](QPoint p) { return p == points[start]; });
      if (end - start < 2 || onePixel) {
        points.resize(start);
        return;
      }
      size_t kept = end;
      if (end - start > 3) {
        kept = start + 2;
        QPoint previous = points[start + 1];
        for (size_t i = start + 2; i + 1 < end; ++i) {
          const QPoint p = points[i];
          const bool repeat = p == previous && key.quietArea.contains(p);
          previous = p;
          if (!repeat) points[kept++] = p;
        }
        points[kept++] = points[end - 1];
        points.resize(kept);
      }
      built->lengths.push_back(int(kept - start));
      start = kept;
    };
    const int s = CellOf(view.ViewSouth);
    const int n = CellOf(view.ViewNorth + 1);
    const int e = CellOf(view.ViewEast + 1);
    int w = CellOf(view.ViewWest);
    if (w <= 0) w -= 1;
    // Beyond the poles' meridional parts no point lies; a larger value is a damaged point.
    static const double poleParts = MeridionalParts(90.0);
    for (const CoastIndexLine& line : data.Index()) {
      if (line.Lat < s || line.Lon > e || line.Lon < w) continue;
      if (line.Lat > n && data.SortedByLatitude()) break;
      const CoastRecord* p = data.PointsOf(line);
      for (int i = 0; i < line.Count; ++i, ++p) {
        if (p->Lat > view.ViewSouth && p->Lat < view.ViewNorth && p->Lon > view.ViewWest && p->Lon < view.ViewEast) {
          const double x = LonToUnits(p->Lon) + offsetX;
          const double y = offsetY - MeridionalToUnits(p->Meridional);
          if (std::fabs(p->Meridional) <= poleParts && std::fabs(x) < kMaxPixel && std::fabs(y) < kMaxPixel) {
            points.emplace_back(int(Nearest(x)), int(Nearest(y)));
            continue;
          }
        }
        endRun();
      }
      endRun();
    }
    runs = built;
    QMutexLocker lock(&data.pixelRunsMutex_);
    data.pixelRuns_ = runs;
  }
  const DeviceClip clip(canvas);
  const QPoint* p = runs->points.data();
  for (const int count : runs->lengths) {
    canvas.drawPolyline(p, count);
    p += count;
  }
}

void DrawCoastline(const QString& base, QPainter& canvas, double offsetX, double offsetY) {
  if (const auto data = CachedCoastline(base)) DrawCoastlineData(*data, canvas, offsetX, offsetY);
}
