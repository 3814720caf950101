#pragma once
// The text products of a data package and the side bar that picks them.
//
// A text product is a plain file in the data directory, written in the DOS code page with CR LF
// (or LF) line ends. Each line is converted on its own: the seven DOS umlaut bytes become their
// Windows-1252 letters (0x81 "ü", 0x84 "ä" ...), and the result is read as Windows-1252. Nothing
// else in the file is interpreted; bytes that mean nothing in either code page pass through as
// the Windows-1252 characters they are. A file that is missing, empty or cannot be read is shown
// as the one line STR20 ("file not found or no information available").
//
// The bar, the file-name rules and the printout are here, apart from the window, so that the
// window, the command-line tool and the tests share them.
#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "base/edition.h"

class QPainter;

// The window's translation table; its user strings STR1..STR24 are the captions of the bar.
inline constexpr const char* kTextWindowClass = "TFtexte";

struct TextBarItem {
  QString caption;
  QString description;  // the hint shown while the pointer rests on the item
  int icon = 0;
};

struct TextBarFolder {
  QString caption;
  bool enabled = true;
  QList<TextBarItem> items;
};

// What the bar shows first and what a click asks for: folder, item (-1 for a folder's general
// product), caption for the title and the icon of the title panel.
struct TextProductRequest {
  int folder = 0;
  int item = 0;
  QString caption;
  int icon = 0;
};

// The side bar of folders and items with the rules by edition and region. Captions come from
// the window's user strings in the active language.
class TextBar {
 public:
  explicit TextBar(TEdition edition);

  // As designed, with the edition's own items added (called once, when the window is made).
  // `regionLetter` is the map's region at that moment.
  void Create(const QString& regionLetter);
  // What the window does when it becomes active: region letter from the map, the region items
  // to be added again when the region is north, then the bar set up. Returns the product to show.
  TextProductRequest Activate(const QString& regionLetter);
  // Sets up captions and region items for the current region and returns the first product.
  TextProductRequest Configure();
  // The region menu: "n" or "s". Returns the product to show, if any (Torven shows the product of
  // the open folder without rebuilding the bar, and nothing for "s").
  std::optional<TextProductRequest> SwitchRegion(const QString& regionLetter);
  // The user opened another folder: returns the product to show, if any.
  std::optional<TextProductRequest> FolderChanged(int folder);

  const QList<TextBarFolder>& Folders() const { return folders_; }
  int ActiveFolder() const { return activeFolder_; }
  void SetActiveFolder(int folder) { activeFolder_ = folder; }
  QString RegionLetter() const { return region_; }
  bool OpenedOnCurrentReports() const { return onCurrentReports_; }
  void SetOpenedOnCurrentReports(bool on) { onCurrentReports_ = on; }
  bool NorthItemsPresent() const { return northItems_; }

 private:
  TextProductRequest FirstProduct();
  QString Str(int n) const;
  TextBarItem Item(int captionStr, int descriptionStr, int icon) const;

  TEdition edition_;
  QList<TextBarFolder> folders_;
  QString region_ = QStringLiteral("n");
  bool northItems_ = false;
  bool onCurrentReports_ = true;
  int activeFolder_ = 0;
};

// The selectors that turn a folder and item into a file name.
struct TextNaming {
  TEdition edition = TEdition::Osmara;
  QString regionLetter = QStringLiteral("n");  // the bar's region ("n" or "s")
  bool english = false;                          // language code "44"
  int areaNumber = 0;                            // Solwin's package number
};

// The region letter used while a name is built: Torven always "k", else the bar's letter.
QString TextRegionLetter(const TextNaming& naming);
// The suffix letter: "p" in Kamber, else the region letter.
QString TextSuffixLetter(const TextNaming& naming);
// The file name a folder and item ask for, before the language and region extension is added;
// empty when the item has no product in this edition.
QString TextProductBaseName(const TextNaming& naming, int folder, int item);
// The name as it is read: a name without an extension gets "e" (English, when that file is in
// `dataDir`) and ".xx" + suffix; a name that carries one is kept. `dataDir` ends in '/'.
QString ResolveTextFileName(const TextNaming& naming, const QString& dataDir, const QString& baseName);
// The selectors of the running program: its edition, "Language" and area number, and `regionLetter`.
TextNaming CurrentTextNaming(const QString& regionLetter);
// The name a folder and item show (base name resolved); empty when the item has no product.
QString TextProductFileName(const TextNaming& naming, const QString& dataDir, int folder, int item);

// Title panel text: the caption alone in Solwin and Vantis, else the region's name and the caption.
QString TextTitle(const TextNaming& naming, const QString& caption);

// What the window shows of a text at most. A text product is a few kilobytes; a file far beyond
// that (damage, a wrong file) shows its first 8 MB and then the line STR25 saying that the rest
// is left out, and a line of more than 4096 characters goes on in the next lines. A file of 10 MB
// without a line break would otherwise keep the window busy for seconds.
inline constexpr qint64 kMaxTextBytes = 8 * 1024 * 1024;
inline constexpr int kMaxTextLineLength = 4096;

// Memo lines of a text file's bytes (see the top of this file); an empty file gives STR20. Lines
// longer than kMaxTextLineLength are broken into pieces of that length.
QStringList ReadTextProduct(const QByteArray& bytes);
// The same for a file (found ignoring letter case in `dataDir`), its first kMaxTextBytes; missing,
// empty or unreadable: STR20, and `found` (when given) tells whether the file had text to show.
QStringList ReadTextProductFile(const QString& dataDir, const QString& fileName, bool* found = nullptr);
// The message shown for a missing product (STR20).
QString TextNotFoundMessage();

// The printout of all pages, in millimetres from the top-left corner of the printable area:
// header at 20 mm ("Marvek Nautabt OSMARA / " + title at 20 mm, "Seite n" at the width less 20 mm,
// 4 mm bold), a 0.3 mm rule 8 mm lower from 20 mm to the full width, the lines from 5 mm below the
// rule at 20 mm, 5 mm apart; a line wider than the page word-wrapped onto the next rows (tabs
// expanded to stops every 8 characters); a new page when the next row would start less than
// 10 mm above the bottom. `newPage` is called between pages. Returns the number of pages.
struct TextPrintPage {
  QSizeF printableMm;     // width and height of the printable area
  double unitsPerMm = 1;  // painter units per millimetre
  QString fontName;       // the printer "Font Name" setting; header and lines are 4 mm high
};
int DrawTextPages(QPainter& painter, const TextPrintPage& page, const QString& title, const QStringList& lines,
                  const std::function<void()>& newPage);
// "Marvek Nautabt OSMARA / " + title: the heading of every printout of the window.
QString TextPrintHeading(const QString& title);

// The bar as the window shows it when opened, with the product each folder opens on and the
// file of every item: what `osmara-tool texts` lists.
struct TextListingEntry {
  QString caption;
  QString description;
  QString title;  // the title panel's text while it is shown
  QString file;   // empty when the item has no product in this edition
  bool exists = false;
};
struct TextListingFolder {
  QString caption;
  bool enabled = true;
  TextListingEntry opens;  // the product shown when the folder is opened
  QList<TextListingEntry> items;
};
QList<TextListingFolder> ListTextProducts(const TextNaming& naming, const QString& dataDir);
