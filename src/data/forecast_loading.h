#pragma once
// Which forecast file an edition loads, loading it into ForecastList, the data area of the
// forecast points, and the time and place lookups over the forecast slots and points.
#include <QString>
#include <optional>
#include <vector>

#include "base/datetime.h"
#include "base/edition.h"
#include "data/data_state.h"

// What names the forecast file.
struct ForecastSelectors {
  QString EastWest;      // "", "e" or "w" (setting "EastWest")
  QString LoginName;     // setting "LoginName": its last two characters are a suffix in some editions
  QString RegionLetter;  // "n" or "s"
  int Package = 0;       // package number (Solwin, Vantis)
};

// Mask (file name part) of the forecast or outlook file of an edition; empty when the edition
// offers no such file (Osmara has no outlook).
QString ForecastMask(TEdition edition, bool outlook, const ForecastSelectors& selectors);

// The message shown when no forecast file is found: "<" + package name + ">" + STR17 in Solwin and
// Vantis, otherwise STR13 (west part), STR14 (east part) or STR15 by the east-west part.
QString ForecastNotFoundText(TEdition edition, const QString& eastWest, const QString& packageName);

// Key of the main window's user string that heads the forecast or outlook map of an edition
// (empty when the edition has no such heading).
QString ForecastHeadingKey(TEdition edition, bool outlook);
// That string + " " + the display time "dd/mm/yy hh" + " UTC".
QString ForecastHeading(TEdition edition, bool outlook, const QString& displayTime);

// The area of the points (south, north, west, east), each pair widened by 15 % of its span on both
// sides. All 0 for an empty list.
DataArea ForecastDataArea(const TobsList& list);

// Loads the newest forecast file of the current edition and selectors into ForecastList; sets
// ForecastCount (and ObsCount), the data area, ForecastDataTime, FirstForecastTime, the file name
// and the heading. Returns false after showing the message when no file is found or it cannot be
// read at all. Solwin and Vantis first store the package number as two digits in "Paket".
bool LoadForecasts();
// The same for the outlook file; the data area is kept as it was.
bool LoadOutlook();
// Either of them.
bool LoadForecastData(bool outlook);

// The slot that shows time t: the nearest integer (halves to even) to
// (t - first) * 24 / stepHours + 0.6, and in forecast mode 1 instead of 0. The result is not
// limited to the slots in use: callers check it against SlotCount.
int SlotForTimeIn(TDateTime t, TDateTime first, int stepHours, bool forecastMode);
// With FirstForecastTime, TimeStepHours and the map's forecast mode.
int SlotForTime(TDateTime t);

// Steps of TimeStepHours from FirstForecastTime to t (a fractional slot offset).
double SlotOffsetOfTime(TDateTime t);
// The slot of a slot offset: nearest integer plus 1 (offset 0 is slot 1).
int SlotOfOffset(double offset);
// The time a slot offset stands for.
TDateTime TimeOfSlotOffset(double offset);

// Distance limit of NearestForecastPoint.
constexpr double kNearestPointLimitKm = 200.0;
// Of the candidates (indices into `list`, by default ForecastList), the first one of smallest
// plane distance from (lat, lon), when that distance is below 200 km. Indices outside the list are
// passed over.
std::optional<int> NearestForecastPoint(double lat, double lon, const std::vector<int>& candidates,
                                        const TobsList& list = Data().ForecastList);
