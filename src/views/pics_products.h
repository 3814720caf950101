#pragma once
// The picture products of a data package: which file each header section of the picture viewer
// shows, the geometry of the fitted and scrolled views, and the satellite film's order of frames.
//
// A product is found by name masks in the data directory ("nk00.*" ... for the analysis); of all
// files matching any of its masks the newest wins, whatever its format, and the extension decides
// the format: ".bmp", ".png", ".jpg"/".jpeg" are decoded by Qt's image readers, ".pdf" is shown by
// the PDF view. Files with any other extension (a "nk00.bak" left behind) are not pictures and are
// passed over. Film frames are "????????.jpg" whose eight-character name is a number (yyMMddHH);
// a name starting with "0" counts as if a "1" stood in front, so that 2000s frames sort after
// 1990s frames.
#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "base/edition.h"

inline constexpr const char* kPicsWindowClass = "TFPics";
inline constexpr int kPicsSectionCount = 7;
inline constexpr int kFilmMaxFrames = 10;

// The picture type numbers of the viewer.
enum class PictureType { Bmp = 0, Png = 1, Pdf = 2, Jpg = 3, None = 4 };

// By extension; no value for a name that is no picture.
std::optional<PictureType> PictureTypeOfName(const QString& fileName);
// "bmp", "png", "pdf", "jpg"; empty for None.
QString PictureFormatName(PictureType type);

struct PictureFile {
  QString name;  // as it is on disk
  QString path;  // full path
  PictureType type = PictureType::None;
  QDateTime modified;
  bool Found() const { return type != PictureType::None; }
};

// The newest file matching any of `masks` in `dataDir` (ending in '/'); the first one found wins a
// tie (masks in order, names in order). Type None when there is none.
PictureFile FindNewestPicture(const QString& dataDir, const QStringList& masks);

// The masks of a header section (0..6); section 5 is the file "akt.jpg", section 6 outside the
// main edition the regional charts "nk_*.*".
QStringList SectionMasks(TEdition edition, int section);
// The caption of a section in the active language; empty for a section the edition does not
// offer (such a section does nothing when clicked).
QString SectionCaption(TEdition edition, int section, const QString& dataDir);
// The name part of a regional chart file: "nk_Skagerrak.png" gives "Skagerrak".
QString RegionalChartName(const QString& fileName);
// True when the main edition's film takes section 6 (the others show a regional chart there).
bool SectionIsFilm(TEdition edition, int section);

// The film frames of `dataDir`, oldest first: the newest ten at most, names as they are on disk.
QStringList FilmFrames(const QString& dataDir);
// The sort key of a frame name (its number, with the "1" put in front of a leading "0"); no value
// for a name that is no frame.
std::optional<qint64> FilmFrameKey(const QString& fileName);

// The position in the film: 1..count. Each step fades from the picture at the position to the
// next one, after the last back to the first.
class FilmSequence {
 public:
  explicit FilmSequence(QStringList frames = {}) : frames_(std::move(frames)) {}
  int Count() const { return int(frames_.size()); }
  int Position() const { return position_; }
  void Restart() { position_ = 1; }
  const QStringList& Frames() const { return frames_; }
  QString Frame(int position) const { return frames_.value(position - 1); }
  // Advances one picture and returns the names to fade from and to (both empty without frames).
  std::pair<QString, QString> Step();

 private:
  QStringList frames_;
  int position_ = 1;
};

// The fitted view: the picture as large as the area less 40 pixels on each side allows, keeping
// its shape, centred in the area. Empty for an empty picture or an area too small to hold it.
QRect FitPictureRect(const QSize& area, const QSize& picture);

// The scrolled view at natural size: 40 pixels of margin around the picture. The scroll range
// is the picture plus the margins less the area; a picture taller than the area starts scrolled
// to its bottom.
struct ScrollView {
  QSize content;        // picture + 80 in each direction
  QPoint maximum;       // the largest scroll position
  QPoint ClampScroll(const QPoint& p) const;
  QPoint PictureOrigin(const QPoint& scroll) const { return QPoint(40, 40) - scroll; }
};
ScrollView ScrollViewFor(const QSize& area, const QSize& picture);
// Where a picture of natural size starts: scrolled to its bottom when taller than the area.
QPoint InitialScroll(const ScrollView& view, const QSize& area, const QSize& picture);

// Decodes a bitmap picture (BMP, PNG, JPEG) from its bytes; a null image for damaged data.
QImage DecodePicture(const QByteArray& bytes, PictureType type);
// The same from a file; damaged, unreadable or absurdly large files give a null image.
QImage LoadPictureFile(const QString& path, PictureType type);

// Everything the viewer and the command-line tool know about one section.
struct PictureSection {
  int section = 0;
  QString caption;
  PictureFile file;     // the product shown (the last frame for the film)
  QStringList frames;   // the film's frames, oldest first
};
PictureSection DescribeSection(TEdition edition, const QString& dataDir, int section);
