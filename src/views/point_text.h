#pragma once
// The point forecast text: the series of one station as a fixed-column table in Courier, one line
// per time slot, then a sea-state table for sea stations, and its printout in hundredths of a
// millimetre, page after page under a repeated heading.
//
// Columns of a slot line (a text "-99" is blank, a longer text is never cut):
//   time "ddd/dd hh UTC" | direction 5 (degrees in Solwin, else the compass name) | speed 5
//   (kt, m/s or Bft by "FF Unit") | air temperature 5 | water temperature 4 (sea stations) |
//   pressure 10, left out when 0 or missing (the rest moves 10 to the left) | cloud cover 12 |
//   weather 12 | gusts 8, only above 24 kt.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "base/datetime.h"
#include "data/obs_record.h"

class QPainter;

struct PointTextContext {
  bool forecastMode = true;
  int slotCount = 12;
  std::array<bool, kMaxSlots + 1> slotPresent{};  // observation mode
  TDateTime baseTime = 0;  // the forecast run, or the observation time

  // The program's data state: mode, slots, and the run of the forecast file (its name) or the
  // time of the observation file.
  static PointTextContext Current();
};

// The line of a slot without data.
inline constexpr const char* kPointTextNoData = " ---- ---- ---- --- -------- ----------- -----------";

// The whole text of one station, line by line.
QStringList PointForecastLines(const TobsRecord& record, const PointTextContext& context);

// One line of the slot table (slot 1..n), as in PointForecastLines.
QString PointForecastSlotLine(const TobsRecord& record, int slot);
// One line of the sea-state table.
QString PointSeaStateLine(const TobsRecord& record, int slot);

// The window's caption prefix by edition and mode.
QString PointTextCaption(bool forecastMode);

// ---- printout, in hundredths of a millimetre from the printable corner

inline constexpr int kPointTextPrintFirstY = 3500;   // the first line, 35 mm from the top
inline constexpr int kPointTextPrintLastY = 26000;   // a page ends once a line passes 260 mm
inline constexpr int kPointTextMinimumLines = 11;    // shorter texts are not worth a printout

// The column headings of a table in the text: `count` lines from `first`; the table's rows follow
// them up to the next heading or the end.
struct PointTextHead {
  int first = 0;
  int count = 0;
};
// The headings of the slot table and of the sea-state table in the lines of PointForecastLines.
std::vector<PointTextHead> PointTextHeads(const QStringList& lines);

// The pages of a printout of `lineCount` lines advancing `lineAdvance` each: the first line of
// each page and its number of lines. A table that goes on on a new page repeats its headings
// there (`head`, printed above the lines), and headings are not left alone at a page's foot.
struct PointTextPage {
  int first = 0;
  int count = 0;
  PointTextHead head;  // count 0: none repeated
};
std::vector<PointTextPage> PointTextPages(int lineCount, int lineAdvance,
                                          const std::vector<PointTextHead>& heads = {});

// Prints `lines` in hundredths of a millimetre: on each page the heading "Marvek " + `appTitle`
// (14 pt bold, 30 mm from the left and 20 mm from the top), then the lines 10 mm from the left in
// the printer font (`fontName`, `fontSize` points, made larger up to 14 points so that the longest
// line reaches 10 mm before the right edge) 1.5 font heights apart, a page ending once a line
// passes 260 mm. `beginPage(k)` gives the canvas of page k, prepared for hundredths of a
// millimetre (nullptr ends the printout), `endPage()` follows each page. Nothing is printed for
// 10 lines or fewer. Returns the number of pages printed.
int PrintPointText(const QStringList& lines, const QString& appTitle, const QString& fontName, int fontSize,
                   const std::function<QPainter*(int page)>& beginPage, const std::function<void()>& endPage);

// The stations of the window's side bar: in route planning the stations along the route (the
// waypoints' forecast points up to the first -1, at most 20), else the station picked on the map.
std::vector<int> PointTextStations(int picked, bool routePlanning);
