#pragma once
// The area choosers of Solwin and Vantis: eight small windows, each a map picture with hot
// spots and a tick list of ten package numbers' worth of forecast areas. This is what they
// know and decide; area_chooser_window draws and clicks.
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>

enum class AreaWindowKind { SolwinOst, SolwinWest, SolwinOstS, SolwinWestS, VantisOst, VantisWest, VantisOstS, VantisWestS };

struct AreaWindowInfo {
  AreaWindowKind kind;
  const char* className;  // "TFSolwinOst" ...: the window's name and translation table
  int base;               // entry i stands for package base + 1 + i
  bool solwin;            // Solwin window (else Vantis)
  QStringList entries;    // German names; the English ones come from the window's table
  QList<QPainterPath> spots;  // one per entry, empty for an area without a spot
  QSize pictureSize;
  // The picture shows longitudes West..East and latitudes North..South, scaled linearly so
  // that the hot spots lie over their areas.
  double west, east, north, south;
  bool southernWaters;
};

const AreaWindowInfo& AreaWindow(AreaWindowKind kind);
const QList<AreaWindowKind>& AllAreaWindows();

// The window the download dialog opens for the data region: "w" west or "e" east (`partLetter`)
// and "s" southern waters, otherwise northern (`regionLetter`); none for other part letters
// and for editions other than Solwin and Vantis.
std::optional<AreaWindowKind> AreaWindowFor(const QString& partLetter, const QString& regionLetter);

// The selection state of an open area window, without widgets. The window shows `Checked()`,
// `Highlighted()` and `Caption()`.
class AreaSelection {
 public:
  // Opening: `areaNumber` is the current package (-1 or 0 for none). `noRegionText` is the
  // window's "STR1" in the active language; `entries` the list texts in that language.
  AreaSelection(const AreaWindowInfo& info, const QStringList& entries, int areaNumber, const QString& noRegionText);

  int Selection() const { return selection_; }      // the chosen entry, -1 none
  int Current() const { return current_; }          // the list's current row, -1 none
  int Checked() const { return checked_; }          // the ticked entry, -1 none
  int Highlighted() const { return highlighted_; }  // the spot painted red, -1 none
  QString Caption() const;
  QString PackageName() const { return packageName_; }

  // A click on the picture at `pos`: highlights the spot there and makes its entry current.
  // Returns the entry, -1 when no spot is there.
  int ClickPicture(const QPointF& pos);
  // A double click: ticks the current entry.
  void DoubleClickPicture(const QPointF& pos);
  // A click on an entry (making it current).
  void ClickEntry(int index);
  // Ticking or unticking an entry.
  void SetTicked(int index, bool ticked);
  // Closing: the package number to keep (base + 1 + selection, or `areaNumber` unchanged).
  int AreaNumberOnClose(int areaNumber) const;
  // The spot under `pos`, -1 none.
  int SpotAt(const QPointF& pos) const;

 private:
  bool HasSpot(int index) const;
  bool IsEditionEntry(int index) const;
  void Highlight(int index);

  const AreaWindowInfo& info_;
  QStringList entries_;
  QString noRegion_;
  int selection_ = -1;
  int current_ = -1;
  int checked_ = -1;
  int highlighted_ = -1;
  bool singleChoice_ = false;
  QString packageName_;
};

// The window's map picture drawn from the program's own coastline (the northern or southern
// coastline file in `programDir`; sea only when it is missing), with the spots outlined. It
// covers the picture size in logical pixels at `ratio` device pixels each (the ratio of the
// screen it is shown on), so that it stays sharp on a scaled screen.
QImage DrawAreaPicture(const AreaWindowInfo& info, const QString& programDir, qreal ratio = 1);
// The highlight of `spot` over the picture: a red hatch.
void PaintAreaHighlight(QPainter& p, const AreaWindowInfo& info, int spot);
