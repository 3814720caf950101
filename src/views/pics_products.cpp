/*
 * Finds and decodes the picture products of a data directory for the viewer and the command-line
 * tool. SectionMasks gives each header section's name masks, FindNewestPicture picks the newest
 * match across them, and SectionCaption decides whether the edition offers a section at all.
 * DescribeSection ties these together, with separate paths for the film and for "akt.jpg". Picture
 * bytes pass through Decode, which rejects incomplete JPEG data and oversized headers before
 * decoding. FitPictureRect and the ScrollView functions give the fitted and scrolled geometry with
 * a fixed 40-pixel margin, and FilmSequence steps through the film frames in a cycle.
 */
#include "views/pics_products.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

#include "base/rounding.h"
#include "base/translation.h"
#include "platform/platform.h"

namespace {

// Pictures beyond this many pixels are damage (a forged header), not charts.
constexpr qint64 kMaxPicturePixels = 20000LL * 20000LL;

QString UserString(int n) { return GetUserString(kPicsWindowClass, QStringLiteral("STR%1").arg(n)); }

// Four masks with two-digit, zero-padded numbers starting at `first`: NumberedMasks(4) gives
// "nk04.*" to "nk07.*".
QStringList NumberedMasks(int first) {
  QStringList masks;
  for (int n = first; n < first + 4; ++n) masks << QStringLiteral("nk%1.*").arg(n, 2, 10, QLatin1Char('0'));
  return masks;
}

// These editions offer section 4 (ice and hurricane charts) and a regional chart in section 6.
bool OffersRegionalCharts(TEdition e) {
  return e == TEdition::Kamber || e == TEdition::Delmar || e == TEdition::Parvol;
}

// Pdf and None have no reader format; Decode turns the null pointer into a null image.
const char* ReaderFormat(PictureType type) {
  switch (type) {
    case PictureType::Bmp: return "bmp";
    case PictureType::Png: return "png";
    case PictureType::Jpg: return "jpeg";
    default: return nullptr;
  }
}

// A JPEG cut short (a broken download) still decodes: the missing part comes out grey, with no
// error. Its entropy-coded data cannot hold the end-of-image marker, so a complete file has one
// after its last start-of-scan marker.
bool JpegComplete(const QByteArray& bytes) {
  const qsizetype scan = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2));
  // The search starts after the last start-of-scan marker, so an end marker that comes before it
  // does not count; data with no scan marker at all is incomplete.
  return scan >= 0 && bytes.indexOf(QByteArrayView("\xFF\xD9", 2), scan + 2) > scan;
}

QImage Read(QImageReader& reader) {
  const QSize size = reader.size();
  // The product is taken in 64 bits, so a 50000×50000 header cannot overflow int. An invalid size,
  // from an unreadable header, is left for read() to fail on as a null image.
  if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels) return {};
  return reader.read();
}

QImage Decode(QIODevice* device, PictureType type) {
  const char* format = ReaderFormat(type);
  if (!format) return {};
  // JPEG data are told apart by their content, whatever the name says.
  if (device->peek(3) == QByteArray("\xFF\xD8\xFF", 3)) {
    // The whole JPEG is read into memory for the completeness check, then decoded from a buffer
    // over the same bytes.
    QByteArray bytes = device->readAll();
    if (!JpegComplete(bytes)) return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    return Read(reader);
  }
  QImageReader reader(device, format);
  // A damaged file may carry another format's data under the name; let the reader look.
  reader.setDecideFormatFromContent(true);
  return Read(reader);
}

}  // namespace

std::optional<PictureType> PictureTypeOfName(const QString& fileName) {
  // The suffix after the last dot, lower-cased: "a.PNG" gives Png and "nk00.bak" gives no value.
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == u"bmp") return PictureType::Bmp;
  if (ext == u"png") return PictureType::Png;
  if (ext == u"pdf") return PictureType::Pdf;
  if (ext == u"jpg" || ext == u"jpeg") return PictureType::Jpg;
  return std::nullopt;
}

QString PictureFormatName(PictureType type) {
  switch (type) {
    case PictureType::Bmp: return QStringLiteral("bmp");
    case PictureType::Png: return QStringLiteral("png");
    case PictureType::Pdf: return QStringLiteral("pdf");
    case PictureType::Jpg: return QStringLiteral("jpg");
    case PictureType::None: break;
  }
  return {};
}

PictureFile FindNewestPicture(const QString& dataDir, const QStringList& masks) {
  PictureFile best;
  for (const QString& mask : masks) {
    for (const QString& name : platform::ListMatching(dataDir, mask)) {
      const std::optional<PictureType> type = PictureTypeOfName(name);
      if (!type) continue;
      // The full path is dataDir + name, so dataDir must end with a separator.
      const QFileInfo info(dataDir + name);
      const QDateTime modified = info.lastModified().toUTC();
      // Only a strictly newer UTC time replaces the current best, so ties keep the one found
      // first. For example, nk00.png at 10:00 and nk00.pdf at 11:00 gives the PDF.
      if (best.Found() && modified <= best.modified) continue;
      best = {name, info.absoluteFilePath(), *type, modified};
    }
  }
  return best;
}

QStringList SectionMasks(TEdition edition, int section) {
  switch (section) {
    // Sections 0 to 3 cover nk00–nk03, nk04–nk07, nk08–nk11 and nk12–nk15.
    case 0: return NumberedMasks(0);
    case 1: return NumberedMasks(4);
    case 2: return NumberedMasks(8);
    case 3: return NumberedMasks(12);
    case 4: return {QStringLiteral("Eiskarte.*"), QStringLiteral("Icechart.*"), QStringLiteral("Hurrikan.*")};
    case 5: return {QStringLiteral("akt.jpg")};
    case 6:
      // Section 6 holds Osmara's film frames; every other edition gets the regional charts there.
      if (edition == TEdition::Osmara) return {QStringLiteral("????????.jpg")};
      return {QStringLiteral("nk_*.*")};
    default: return {};
  }
}

bool SectionIsFilm(TEdition edition, int section) { return section == 6 && edition == TEdition::Osmara; }

QString RegionalChartName(const QString& fileName) {
  // The first three characters are dropped and the name is cut at the last dot; a name without a
  // dot keeps all of its remainder.
  QString name = fileName.mid(3);
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  return name;
}

QString SectionCaption(TEdition edition, int section, const QString& dataDir) {
  // For Solwin and Vantis, sections 2 and 3 are hidden when no file matches. The directory is
  // searched each time the caption is asked for.
  const bool areaEdition = edition == TEdition::Solwin || edition == TEdition::Vantis;
  switch (section) {
    case 0: return UserString(1);
    case 1: return UserString(2);
    case 2:
    case 3:
      // The area editions' packages may come without the later days.
      if (areaEdition && !FindNewestPicture(dataDir, SectionMasks(edition, section)).Found()) return {};
      // Sections 2 and 3 read STR3 and STR4.
      return UserString(section + 1);
    case 4: return OffersRegionalCharts(edition) ? UserString(8) : QString();
    case 5: return edition == TEdition::Osmara || edition == TEdition::Parvol ? UserString(5) : QString();
    case 6:
      if (edition == TEdition::Osmara) return UserString(6);
      if (OffersRegionalCharts(edition)) {
        const PictureFile chart = FindNewestPicture(dataDir, SectionMasks(edition, 6));
        // The caption is the newest regional chart's name, so the button text follows the data;
        // with no chart the section is empty.
        if (chart.Found()) return RegionalChartName(chart.name);
      }
      return {};
    default: return {};
  }
}

std::optional<qint64> FilmFrameKey(const QString& fileName) {
  // Both the 12-character length and the mask must pass, and then all eight leading characters
  // must be digits.
  if (fileName.size() != 12 || !platform::MatchMask(fileName, QStringLiteral("????????.jpg"))) return std::nullopt;
  QString digits = fileName.left(8);
  for (QChar c : digits)
    if (c < u'0' || c > u'9') return std::nullopt;
  // "99123118.jpg" gives 99123118, while "00010106.jpg" becomes "100010106", a larger key, so it
  // sorts after. A single "1" is put in front however many zeros lead.
  if (digits.startsWith(u'0')) digits.prepend(u'1');
  return digits.toLongLong();
}

QStringList FilmFrames(const QString& dataDir) {
  std::vector<std::pair<qint64, QString>> frames;
  for (const QString& name : platform::ListMatching(dataDir, QStringLiteral("????????.jpg")))
    if (const std::optional<qint64> key = FilmFrameKey(name)) frames.emplace_back(*key, name);
  // The stable sort keeps the listing order for equal keys.
  std::stable_sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Frames of an earlier film left beside the new ones must not crowd out the newest pictures.
  const size_t first = frames.size() > size_t(kFilmMaxFrames) ? frames.size() - kFilmMaxFrames : 0;
  QStringList names;
  for (size_t i = first; i < frames.size(); ++i) names << frames[i].second;
  return names;
}

std::pair<QString, QString> FilmSequence::Step() {
  // Without frames both names are empty and the position is left alone.
  if (frames_.isEmpty()) return {};
  // A position outside 1..count is reset to 1, for example after a list has replaced a longer one.
  if (position_ < 1 || position_ > Count()) position_ = 1;
  const QString from = Frame(position_);
  // With 3 frames at position 3, the step returns (frame 3, frame 1) and the position wraps to 1.
  position_ = position_ >= Count() ? 1 : position_ + 1;
  return {from, Frame(position_)};
}

QRect FitPictureRect(const QSize& area, const QSize& picture) {
  // 40 pixels each side means 80 per dimension. Area 1000×700 gives 920×620; a 1600×800 picture
  // (ratio 2 > 920/620) gets width 920 and height 460, placed at (40, 120).
  const int aw = area.width() - 80, ah = area.height() - 80;
  if (picture.isEmpty() || aw <= 0 || ah <= 0) return {};
  const double r = double(picture.width()) / picture.height();
  int width, height;
  if (r > double(aw) / ah) {
    width = aw;
    height = int(Nearest(width / r));
  } else {
    height = ah;
    width = int(Nearest(r * height));
  }
  // At least one pixel each way, so extreme shapes never round down to an empty rectangle.
  width = std::max(width, 1);
  height = std::max(height, 1);
  return QRect((area.width() - width) / 2, (area.height() - height) / 2, width, height);
}

QPoint ScrollView::ClampScroll(const QPoint& p) const {
  // maximum is never negative (ScrollViewFor takes max with 0), which std::clamp needs for its
  // bounds.
  return QPoint(std::clamp(p.x(), 0, maximum.x()), std::clamp(p.y(), 0, maximum.y()));
}

ScrollView ScrollViewFor(const QSize& area, const QSize& picture) {
  ScrollView v;
  v.content = picture + QSize(80, 80);
  // A 1200×900 picture in an 800×600 area gives content 1280×980 and maximum (480, 380).
  v.maximum = QPoint(std::max(0, v.content.width() - area.width()), std::max(0, v.content.height() - area.height()));
  return v;
}

QPoint InitialScroll(const ScrollView& view, const QSize& area, const QSize& picture) {
  // Horizontally the view always starts at 0. Vertically it starts at the maximum when the picture
  // itself, not the content with margins, is taller than the area.
  return QPoint(0, picture.height() > area.height() ? view.maximum.y() : 0);
}

QImage DecodePicture(const QByteArray& bytes, PictureType type) {
  // QBuffer needs a modifiable QByteArray, so it works on a copy of the caller's bytes.
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  return Decode(&buffer, type);
}

QImage LoadPictureFile(const QString& path, PictureType type) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return Decode(&file, type);
}

PictureSection DescribeSection(TEdition edition, const QString& dataDir, int section) {
  PictureSection s;
  s.section = section;
  s.caption = SectionCaption(edition, section, dataDir);
  // A section the edition does not offer comes back with no file and no frames.
  if (s.caption.isEmpty()) return s;
  if (SectionIsFilm(edition, section)) {
    s.frames = FilmFrames(dataDir);
    if (!s.frames.isEmpty()) {
      const QFileInfo info(dataDir + s.frames.last());
      // The film's shown file is its newest frame, which is the last in the list; its type is set
      // to Jpg directly.
      s.file = {s.frames.last(), info.absoluteFilePath(), PictureType::Jpg, info.lastModified().toUTC()};
    }
    return s;
  }
  if (section == 5) {
    // Unlike the other sections, "akt.jpg" is looked up with FindFileNoCase rather than through
    // the masks.
    const QString path = platform::FindFileNoCase(dataDir, QStringLiteral("akt.jpg"));
    if (!path.isEmpty()) {
      const QFileInfo info(path);
      s.file = {info.fileName(), info.absoluteFilePath(), PictureType::Jpg, info.lastModified().toUTC()};
    }
    return s;
  }
  s.file = FindNewestPicture(dataDir, SectionMasks(edition, section));
  return s;
}
