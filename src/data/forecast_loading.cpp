/*
 * Finds and loads forecast data for the current edition. LoadForecastData builds a file mask with
 * ForecastMask, takes the newest matching file, reads it into ForecastList, and then fills the
 * counts, area, times, heading and file name in DataState. The message and heading helpers take
 * their texts from the main window's user strings. The slot functions convert between times and
 * slot numbers using the FirstForecastTime and TimeStepHours that the last load left in DataState.
 * NearestForecastPoint searches only the candidate indices it is given.
 */
#include "data/forecast_loading.h"

#include <algorithm>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "base/translation.h"
#include "data/geometry.h"
#include "data/obs_loading.h"
#include "data/station_file.h"

namespace {
const QString kMainForm = QStringLiteral("TMainform");
}

QString ForecastMask(TEdition edition, bool outlook, const ForecastSelectors& s) {
  const QString base = QStringLiteral("????????.");
  const QString& ew = s.EastWest;
  switch (edition) {
    case TEdition::Kamber:
    case TEdition::Parvol:
    case TEdition::Delmar: {
      const QString l2 = s.LoginName.right(2);
      if (outlook) {
        if (ew == u"e") return base + u'b' + l2;
        if (ew == u"w") return base + u'c' + l2;
        return base + u'a' + l2;
      }
      return ew.isEmpty() ? base + u'f' + l2 : base + ew + l2;
    }
    case TEdition::Torven:
      if (outlook) return base + QStringLiteral("vha");
      return ew.isEmpty() ? base + QStringLiteral("vhk") : base + u'v' + ew + u'k';
    case TEdition::Solwin:
    case TEdition::Vantis:
      return base + (outlook ? u'z' : u'r') + TwoDigits(s.Package);
    case TEdition::Osmara:
      if (outlook) return {};
      return ew.isEmpty() ? base + QStringLiteral("vh") + s.RegionLetter : base + u'v' + ew + s.RegionLetter;
  }
  // Reached only for a value outside the listed editions.
  return {};
}

QString ForecastNotFoundText(TEdition edition, const QString& eastWest, const QString& packageName) {
  if (edition == TEdition::Solwin || edition == TEdition::Vantis)
    return u'<' + packageName + u'>' + GetUserString(kMainForm, QStringLiteral("STR17"));
  if (eastWest == u"w") return GetUserString(kMainForm, QStringLiteral("Str13"));
  if (eastWest == u"e") return GetUserString(kMainForm, QStringLiteral("Str14"));
  return GetUserString(kMainForm, QStringLiteral("Str15"));
}

QString ForecastHeadingKey(TEdition edition, bool outlook) {
  switch (edition) {
    case TEdition::Kamber: return outlook ? QStringLiteral("STR26") : QStringLiteral("STR1");
    case TEdition::Parvol:
    case TEdition::Delmar: return outlook ? QStringLiteral("STR28") : QStringLiteral("STR27");
    case TEdition::Torven: return outlook ? QStringLiteral("STR8") : QStringLiteral("STR2");
    case TEdition::Solwin: return outlook ? QStringLiteral("STR24") : QStringLiteral("STR10");
    case TEdition::Vantis: return outlook ? QStringLiteral("STR25") : QStringLiteral("STR12");
    case TEdition::Osmara: return outlook ? QString() : QStringLiteral("STR3");
  }
  return {};
}

QString ForecastHeading(TEdition edition, bool outlook, const QString& displayTime) {
  const QString key = ForecastHeadingKey(edition, outlook);
  const QString text = key.isEmpty() ? QString() : GetUserString(kMainForm, key);
  // With an empty key the heading starts with the space.
  return text + u' ' + displayTime + QStringLiteral(" UTC");
}

DataArea ForecastDataArea(const TobsList& list) {
  DataArea a;
  if (list.isEmpty()) return a;
  a.South = a.North = list[0].Lat;
  a.West = a.East = list[0].Lon;
  for (int i = 1; i < list.Count(); ++i) {
    const TobsRecord& r = list[i];
    a.South = std::min(a.South, r.Lat);
    a.North = std::max(a.North, r.Lat);
    a.West = std::min(a.West, r.Lon);
    a.East = std::max(a.East, r.Lon);
  }
  // Each span is widened by 15 % on both sides. For example, latitudes 50..60 give d = 1.5 and an
  // area of 48.5..61.5. A single point has zero span and stays a point.
  const double d = (a.North - a.South) * 0.15;
  a.South -= d;
  a.North += d;
  const double e = (a.East - a.West) * 0.15;
  a.West -= e;
  a.East += e;
  return a;
}

bool LoadForecastData(bool outlook) {
  AppState& app = App();
  Settings& s = Config();
  DataState& d = Data();
  // Paket is overwritten on every load in these editions, even if no file is then found.
  if (app.Edition == TEdition::Solwin || app.Edition == TEdition::Vantis) s.Paket = TwoDigits(s.AreaNumber);

  const ForecastSelectors selectors{s.EastWest, s.LoginName, app.RegionLetter, s.AreaNumber};
  const QString mask = ForecastMask(app.Edition, outlook, selectors);
  // An empty mask skips the search, so an edition without an outlook goes straight to the
  // not-found message.
  const QString name = mask.isEmpty() ? QString() : FindNewestDataFile(app.DataDir + mask);
  if (name.isEmpty()) {
    ShowTranslatedMessage(ForecastNotFoundText(app.Edition, s.EastWest, s.Paketname),
                          platform::MsgType::Warning, platform::mbOK);
    return false;
  }
  const ObsFileStatus status = ReadObsFile(d.ForecastList, app.DataDir + name, d.ForecastCount, 1, true);
  // The reader has said why; a file that could not be read at all leaves nothing to show.
  if (!ObsFileLoaded(status)) return false;
  // ObsCount mirrors ForecastCount, so code that counts observations sees the forecast points.
  d.ObsCount = d.ForecastCount;
  // The outlook leaves the area as the last forecast load set it.
  if (!outlook) d.Area = ForecastDataArea(d.ForecastList);
  const QString display = DataFileDisplayTime(name);
  d.ForecastDataTime = display + QStringLiteral(":00:00");
  d.ForecastHeading = ForecastHeading(app.Edition, outlook, display);
  // The first slot time comes from Time[1] of the last record. An empty list gives 0.
  d.FirstForecastTime = d.ForecastList.isEmpty() ? 0 : d.ForecastList[d.ForecastList.Count() - 1].Time[1];
  d.ForecastFile = name;
  d.ForecastModel.clear();
  return true;
}

bool LoadForecasts() { return LoadForecastData(false); }

bool LoadOutlook() { return LoadForecastData(true); }

int SlotForTimeIn(TDateTime t, TDateTime first, int stepHours, bool forecastMode) {
  double x = (t - first) * 24.0 / stepHours + 0.6;
  // Times are whole seconds at best: settle the last bits of the day-count arithmetic first, so
  // that an offset meant as an exact half is rounded as one.
  x = double(Nearest(x * 1e6)) / 1e6;
  // For example, t 12 hours after first with 6-hour steps gives x = 2 + 0.6 = 2.6, so slot 3.
  int n = int(Nearest(x));
  // Only 0 is mapped to slot 1. Times further back still give negative slots.
  if (forecastMode && n == 0) n = 1;
  return n;
}

int SlotForTime(TDateTime t) {
  const DataState& d = Data();
  return SlotForTimeIn(t, d.FirstForecastTime, d.TimeStepHours, App().ForecastMode);
}

double SlotOffsetOfTime(TDateTime t) {
  const DataState& d = Data();
  return (t - d.FirstForecastTime) * 24.0 / d.TimeStepHours;
}

// For example, offset 2.4 rounds to 2, which is slot 3.
int SlotOfOffset(double offset) { return int(Nearest(offset)) + 1; }

TDateTime TimeOfSlotOffset(double offset) {
  const DataState& d = Data();
  return d.FirstForecastTime + offset * d.TimeStepHours / 24.0;
}

std::optional<int> NearestForecastPoint(double lat, double lon, const std::vector<int>& candidates,
                                        const TobsList& list) {
  std::optional<int> best;
  // Starting at the limit means that only points strictly closer than 200 km can win. The strict
  // comparison keeps the first of several equally near points.
  double bestKm = kNearestPointLimitKm;
  for (int index : candidates) {
    if (!list.InRange(index)) continue;
    const double km = PlaneDistanceCourse(lat, lon, list[index].Lat, list[index].Lon).DistanceKm;
    if (km < bestKm) {
      best = index;
      bestKm = km;
    }
  }
  return best;
}
