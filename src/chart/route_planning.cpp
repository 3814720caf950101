/*
 * Computes a planned route's speeds, arrival times and weather, draws it and exports it.
 * ShipDataFromSettings feeds SailingSpeed, which ComputeRouteWeather uses to time each leg in
 * forecast slot steps and to fill one TStrecke record per waypoint. The drawing, limit and box
 * functions then read those records, and RouteCsv writes them out. The wrappers share state
 * through the Route(), Plots(), Data(), Config(), App() and Map() accessors.
 * ComputeCurrentRouteWeather must run before DrawPlannedRoute draws legs, because it sets the
 * HasWeather flag that DrawPlannedRoute checks.
 */
#include "chart/route_planning.h"

#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

#include "base/app_state.h"
#include "base/codepage.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_projection.h"
#include "chart/station_plots.h"
#include "chart/weather_symbols.h"
#include "data/data_state.h"
#include "data/forecast_loading.h"
#include "data/geometry.h"
#include "platform/dialogs.h"

namespace {

// User strings of this module are looked up in the "TFKarte" section.
QString MapString(const char* key) { return GetUserString("TFKarte", key); }

// Latitude then longitude, separated by a space, in degree-minute or decimal form as degMin
// chooses.
QString PositionText(double lat, double lon, bool degMin) {
  return degMin ? DegMinPositionText(0, lat) + " " + DegMinPositionText(1, lon)
                : DecimalPositionText(0, lat) + " " + DecimalPositionText(1, lon);
}

// The mean of two winds as vectors: each (speed, direction) to components, the components
// averaged, back to speed and direction.
void MeanWind(double speed1, double dir1, double speed2, double dir2, double& speed, double& dir) {
  // The inputs are copied first, so the outputs may alias speed2/dir2, as ComputeRouteWeather
  // does. PolarToComponents rewrites each pair in place, so after it e/n hold components, not
  // speed and direction.
  double e1 = speed1, n1 = dir1, e2 = speed2, n2 = dir2;
  PolarToComponents(e1, n1);
  PolarToComponents(e2, n2);
  // Averaging components instead of angles keeps the wrap-around right: two equal winds from 350°
  // and 10° give a mean from 0°, not 180°. Two equal, opposite winds cancel to nearly calm.
  speed = (e1 + e2) / 2;
  dir = (n1 + n2) / 2;
  ComponentsToPolar(speed, dir);
}

const QColor kLime(0x00, 0xFF, 0x00);

// A 9x9 square from p-4 to p+4, centred on p.
void WaypointMarker(QPainter& canvas, QPoint p, const QColor& colour) {
  canvas.fillRect(QRect(p.x() - 4, p.y() - 4, 9, 9), colour);
}

}  // namespace

// ---------------------------------------------------------------- ship and speed

ShipData ShipDataFromSettings(const Settings& settings) {
  // The values the settings dialog derives (ship speed, the motor speed of a sailing yacht
  // whose "Motor" is 0), also where the dialog never ran.
  Settings s = settings;
  // Applied to a copy, so the caller's settings stay unchanged.
  ApplyDerivedSettings(s);
  ShipData ship;
  ship.Speed = s.ShipSpeed;
  ship.SailingYacht = s.Schiffstyp;
  ship.Motor = s.Motor;
  ship.MitMotor = s.MitMotor;
  return ship;
}

double SailingSpeed(double w, double d, double crs, double v, bool sailingYacht) {
  if (!sailingYacht) return v;
  // The angle between wind and course, folded into 0..180: wind 350°, course 10° gives |340| =
  // 340, then 360 - 340 = 20, which falls in the 20-39 band (base * 0.89).
  int a = int(Nearest(std::abs(d - crs)));
  if (a > 180) a = 360 - a;
  // Stronger winds add nothing to the polar; calm (or a missing wind) counts as 1 kt.
  if (w > 19) w = 20;
  // With w = 1, log(1) = 0, so base becomes v * -0.0123, which is negative. Calm upwind courses
  // (below 50°) therefore end at the 0.1 floor of the check below.
  if (w <= 0) w = 1;
  const double L = std::log(w);
  // Below 50° each band is a fraction of one base curve; from 50° to 149° each band has its own
  // line in log w, and from 150° each is a power of w.
  const float base = float(v * (26.21 * L - 1.23) * 0.01);
  const double c = v * 0.01;
  double speed;
  if (a < 10) speed = base * 0.68;
  else if (a < 20) speed = base * 0.76;
  else if (a < 40) speed = base * 0.89;
  else if (a < 50) speed = base;
  else if (a < 60) speed = c * (27.67 * L + 1.92);
  else if (a < 70) speed = c * (27.68 * L + 7.01);
  else if (a < 80) speed = c * (28.29 * L + 8.16);
  else if (a < 90) speed = c * (27.47 * L + 14.3);
  else if (a < 100) speed = c * (28.3 * L + 14.02);
  else if (a < 110) speed = c * (29.51 * L + 11.78);
  else if (a < 120) speed = c * (31.67 * L + 6.8);
  else if (a < 130) speed = c * (32.87 * L + 2.79);
  else if (a < 140) speed = c * (33.65 * L - 2.27);
  else if (a < 150) speed = c * (32.2 * L - 3.7);
  else if (a < 160) speed = c * 5.51 * std::pow(w, 1.04);
  else if (a < 170) speed = c * 3.88 * std::pow(w, 1.17);
  else speed = c * 2.87 * std::pow(w, 1.28);
  // Never faster than the boat's own speed. The negation check also catches NaN, so the result is
  // always at least 0.1 kt.
  if (speed > v) speed = v;
  if (!(speed > 0)) speed = 0.1;
  return speed;
}

// ---------------------------------------------------------------- drawing by mouse

bool AddsWaypoint(QPoint last, QPoint release) {
  // Strictly more than 16: a release 16 px away in both x and y adds nothing, and 17 px in either
  // adds a waypoint.
  return std::abs(release.x() - last.x()) > 16 || std::abs(release.y() - last.y()) > 16;
}

// Inclusive 4 px box, scanned in index order, so overlapping waypoints resolve to the lowest
// index.
int WaypointNear(const QVector<QPoint>& waypoints, QPoint p) {
  for (int i = 0; i < waypoints.size(); ++i)
    if (std::abs(waypoints[i].x() - p.x()) <= 4 && std::abs(waypoints[i].y() - p.y()) <= 4) return i;
  return -1;
}

// ---------------------------------------------------------------- stations and names

std::vector<int> StationsAlongLeg(QPoint a, QPoint b, const TobsList& list, TEdition edition, int zoomFactor) {
  // L, the leg's length in pixels rounded, is both the distance tolerance and the half-size of the
  // square around b. Outside the four listed editions it grows with the zoom factor (at least 1).
  int L = int(Nearest(std::hypot(double(b.x() - a.x()), double(b.y() - a.y()))));
  if (!(edition == TEdition::Solwin || edition == TEdition::Delmar || edition == TEdition::Parvol ||
        edition == TEdition::Vantis))
    L *= std::max(1, zoomFactor);
  // Both passes stop once 150 candidates exist, so stations late in the list may never be
  // considered.
  constexpr size_t kMaxCandidates = 150;
  struct Candidate {
    double key;
    int index;
  };
  std::vector<Candidate> candidates;
  // Marks first-pass stations so the square pass does not add them twice.
  std::vector<bool> taken(size_t(list.Count()), false);
  std::vector<QPoint> pixels(size_t(list.Count()));
  // Each station is projected once and reused by both passes.
  for (int i = 0; i < list.Count(); ++i) pixels[size_t(i)] = QPoint(LonToX(list[i].Lon), LatToY(list[i].Lat));
  for (int i = 0; i < list.Count() && candidates.size() < kMaxCandidates; ++i) {
    int gap = 0;
    // The gap that PointNearSegment reports becomes this candidate's sort key.
    if (PointNearSegment(pixels[size_t(i)], b, a, L, &gap)) {
      candidates.push_back({double(gap), i});
      taken[size_t(i)] = true;
    }
  }
  for (int i = 0; i < list.Count() && candidates.size() < kMaxCandidates; ++i) {
    // Second pass: stations in the square around b, keyed by their straight-line pixel distance to
    // b.
    if (taken[size_t(i)] || !PointInSquare(b, L, pixels[size_t(i)])) continue;
    const QPoint d = pixels[size_t(i)] - b;
    candidates.push_back({std::hypot(double(d.x()), double(d.y())), i});
  }
  // Gaps and distances are compared on one pixel scale. The stable sort keeps equal keys in
  // insertion order: first pass before second, and lower index first.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& x, const Candidate& y) { return x.key < y.key; });
  std::vector<int> out;
  for (size_t i = 0; i < candidates.size() && out.size() < 4; ++i) out.push_back(candidates[i].index);
  return out;
}

int CollectStationsAlongLeg(QPoint a, QPoint b) {
  PlotState& plots = Plots();
  // The route total is recorded before any station is added.
  plots.LastRouteDistance = Route().RouteTotal;
  int added = 0;
  for (int i : StationsAlongLeg(a, b, Data().ForecastList, App().Edition, Map().ZoomFactor)) {
    // Stops once the selection holds kMaxSelection stations; only calls to ToggleSelection that
    // return true are counted.
    if (int(plots.Selection.size()) >= kMaxSelection) break;
    if (ToggleSelection(i, false)) ++added;
  }
  return added;
}

RouteNames NamesForRoute(QPoint first, QPoint last, const TobsList& list, TEdition edition, int zoomFactor) {
  // best starts above the limit, so the first station within zoomFactor + 8 px wins; the strict <
  // keeps the earlier index on ties. With zoom 2 the limit is 10 px.
  auto nearestName = [&](QPoint p, const QString& fallback) {
    const double limit = zoomFactor + 8;
    double best = limit + 1;
    QString name = fallback;
    for (int i = 0; i < list.Count(); ++i) {
      const double d = std::hypot(double(LonToX(list[i].Lon) - p.x()), double(LatToY(list[i].Lat) - p.y()));
      if (d <= limit && d < best) {
        best = d;
        name = SimplifiedName(list[i].Name.toString());
      }
    }
    return name;
  };
  RouteNames n;
  n.From = nearestName(first, QStringLiteral("Start"));
  n.To = nearestName(last, QStringLiteral("Ende"));
  const bool middle = edition == TEdition::Delmar || edition == TEdition::Solwin;
  // For the names "Kiel" and "Rostock", left(4) gives "KielRost"; mid(2,4) gives "el" + "stoc" =
  // "elstoc".
  n.Name = middle ? n.From.mid(2, 4) + n.To.mid(2, 4) : n.From.left(4) + n.To.left(4);
  return n;
}

bool NameRoute() {
  // The selection is checked before the existing name, so with an empty selection this warns even
  // for a named route.
  if (Plots().Selection.empty()) {
    ShowTranslatedMessage(MapString("Str38"), platform::MsgType::Warning, platform::mbOK);
    return false;
  }
  RouteData& route = Route();
  if (!RouteData::RouteName().isEmpty()) return true;
  // Waypoint pixels from drawing are preferred; otherwise the stored coordinates are projected in
  // the current view.
  QVector<QPoint> pixels = route.WaypointPixels;
  if (pixels.isEmpty()) pixels = RoutePixels();
  if (pixels.isEmpty()) return false;
  const RouteNames n = NamesForRoute(pixels.first(), pixels.last(), Data().ForecastList, App().Edition,
                                     Map().ZoomFactor);
  route.RouteFrom = n.From;
  route.RouteTo = n.To;
  RouteData::RouteName() = n.Name;
  return true;
}

// ---------------------------------------------------------------- weather along the route

// For each waypoint: its forecast point among the candidates; the first waypoint takes the
// values of the departure's slot. Every later one gets its leg's distance and course, a speed
// from the mean of the wind at the previous waypoint and the wind here (both in the slot the
// leg starts in), the motor when that speed is below "Motor", and an arrival offset in slot
// steps; its values come from the slot of that arrival.
// Every leg takes its time, so that later arrivals and the route's totals stay right: a
// waypoint without a forecast point within 200 km gets no weather, but its leg is sailed with
// the wind carried over from the last waypoint with weather; an arrival beyond the last slot
// gets no weather either, and it and every later leg are marked as beyond the forecast, sailed
// with the winds of the last slot.
RouteWeatherResult ComputeRouteWeather(const RouteWeatherInputs& in) {
  RouteWeatherResult out;
  // Without a forecast or with a step of 0 hours, the default result comes back: empty records and
  // no stations.
  if (!in.Forecast || in.TimeStepHours <= 0) return out;
  const TobsList& list = *in.Forecast;
  const int count = std::min<int>({int(in.Lat.size()), int(in.Lon.size()), kMaxRoutePoints});
  const int slotCount = std::clamp(in.SlotCount, 1, kMaxSlots);
  const double v = in.Ship.Speed;
  // Offset counts slot steps since the first forecast time, in days * 24 / hours: a departure 1.5
  // days later with 3 h steps gives 12.
  double offset = (in.Departure - in.FirstForecastTime) * 24 / in.TimeStepHours;
  // s is the slot the current leg starts in; it advances with each arrival.
  int s = std::clamp(in.CurrentSlot, 1, kMaxSlots);
  bool haveWind = false, beyond = false;
  double windSpeed = 0, windDir = 0;  // remembered at the previous waypoint with weather
  // -1 means no leg has a speed yet.
  float previousSpeed = -1;
  for (int k = 0; k < count; ++k) {
    TStrecke& r = out.Records[size_t(k)];
    // The station is stored even for waypoints that later turn out to be beyond the forecast.
    const std::optional<int> point = NearestForecastPoint(in.Lat[size_t(k)], in.Lon[size_t(k)], in.Candidates, list);
    if (point) out.WaypointStations[size_t(k)] = *point;
    const TobsRecord* rec = point ? &list[*point] : nullptr;
    // Waypoint 0 reads its values from s, the departure's slot.
    int slot = s;
    const QString position = PositionText(in.Lat[size_t(k)], in.Lon[size_t(k)], in.DegMin);
    if (k == 0) {
      // A departure without a forecast point keeps its default record; its empty Text means no
      // barb and no box.
      if (!rec) continue;
      r.Text = FormatDateTime("d/mm hh:mm", in.Departure, in.German) + "  " + position;
    } else {
      const PlaneSailing leg = PlaneDistanceCourse(in.Lat[size_t(k - 1)], in.Lon[size_t(k - 1)],
                                                   in.Lat[size_t(k)], in.Lon[size_t(k)]);
      r.Distance = float(leg.DistanceKm * kKmToNm);
      r.Course = float(leg.Course);
      // The returned arrival is the previous offset plus the leg's time in steps: 30 nm at 6 kt is
      // 5 h, which at 3 h steps adds 1.667.
      auto legSpeed = [&](int windSlot) {
        double ws = rec ? rec->WindSpeed[windSlot] : MissingValue;
        double wd = rec ? rec->WindDir[windSlot] : MissingValue;
        // A negative wind here counts as unknown. MeanWind writes the mean back into ws/wd, which
        // are then the leg's wind.
        if (haveWind && ws >= 0) MeanWind(windSpeed, windDir, ws, wd, ws, wd);
        else if (haveWind) ws = windSpeed, wd = windDir;
        float speed;
        // A motor yacht makes its speed whatever the wind, also where no wind is known.
        if (ws > 0 || !in.Ship.SailingYacht) speed = float(SailingSpeed(ws, wd, r.Course, v, in.Ship.SailingYacht));
        else speed = previousSpeed > 0 ? previousSpeed : float(v / 2);
        r.Motoring = false;
        // When the speed stays below "Motor" and the boat has a motor, the leg runs at 0.75 v and
        // is flagged as motoring.
        if (speed < in.Ship.Motor && in.Ship.MitMotor) {
          speed = float(v * 0.75);
          r.Motoring = true;
        }
        r.Speed = speed;
        return offset + r.Distance / r.Speed / in.TimeStepHours;
      };
      double arrival;
      if (beyond) {
        // Once beyond, every leg uses the winds of the last slot.
        arrival = legSpeed(slotCount);
      } else {
        arrival = legSpeed(s);
        // Beyond the last slot: try the winds of the following slots while there are any.
        int moves = 0;
        // Each retry recomputes the leg with the next slot's winds. It ends when the arrival's
        // slot fits or s reaches the last slot or kMaxSlots.
        while (SlotOfOffset(arrival) > slotCount && s + 1 < kMaxSlots && s + 1 < slotCount) {
          ++s;
          ++moves;
          arrival = legSpeed(s);
        }
        // With no retries, an arrival offset of 4.4 rounds to 4, giving slot 5.
        slot = int(Nearest(arrival)) + 1 + moves;
        // Nothing later clears beyond, so every following leg stays beyond the forecast.
        beyond = slot > slotCount || slot < 1;
      }
      // Arrivals accumulate: the next leg starts from this waypoint's arrival.
      offset = arrival;
      previousSpeed = r.Speed;
      r.ArrivalText = FormatDateTime("d/mmm hh:mm", in.FirstForecastTime + arrival * in.TimeStepHours / 24, in.German) +
                      "  " + position;
      r.BeyondForecast = beyond;
      // A record beyond the forecast keeps an empty Text and no weather values.
      if (beyond) continue;
      if (!rec) {
        // No weather here; the next leg starts in the slot of this arrival.
        s = slot;
        continue;
      }
      // A non-empty Text is what the drawing, box and limit code test for "has weather".
      r.Text = r.ArrivalText;
    }
    const TobsRecord& f = *rec;
    r.WindDir = float(f.WindDir[slot]);
    r.WindSpeed = float(f.WindSpeed[slot]);
    r.AirTemp = float(f.AirTemp[slot]);
    r.WaterTemp = float(f.WaterTemp[slot]);
    r.WaveHeight = float(f.WindSeaHeight[slot]);
    r.WaveDir = float(f.WindSeaDir[slot]);
    r.WavePeriod = f.WindSeaPeriod[slot];
    r.WaveExtra = f.WindSeaExtra[slot];
    r.SwellHeight = float(f.SwellHeight[slot]);
    r.SwellDir = float(f.SwellDir[slot]);
    r.SwellPeriod = f.SwellPeriod[slot];
    r.CurrentSpeed = float(f.CurrentSpeed[slot]);
    r.CurrentDir = float(f.CurrentDir[slot]);
    // Only a known wind (0 or more) is remembered for meaning with the next waypoint's wind.
    if (f.WindSpeed[slot] >= 0) {
      haveWind = true;
      windSpeed = f.WindSpeed[slot];
      windDir = f.WindDir[slot];
    }
    s = slot;
  }
  return out;
}

// With pointCount 0 the loop never runs and the result is true.
bool RouteOutsideData(const std::array<int, kWaypointStationCount>& waypointStations, int pointCount) {
  for (int k = 0; k < std::min(pointCount, kMaxRoutePoints); ++k)
    if (waypointStations[size_t(k)] >= 0) return false;
  return true;
}

RouteWeatherInputs CurrentRouteInputs() {
  const RouteData& route = Route();
  const DataState& data = Data();
  RouteWeatherInputs in;
  for (int i = 0; i < std::min(route.RoutePointCount, kMaxRoutePoints); ++i) {
    in.Lat.push_back(route.RouteLat[size_t(i)]);
    in.Lon.push_back(route.RouteLon[size_t(i)]);
  }
  in.Candidates = Plots().Selection;
  in.Forecast = &data.ForecastList;
  in.FirstForecastTime = data.FirstForecastTime;
  in.TimeStepHours = data.TimeStepHours;
  in.SlotCount = data.SlotCount;
  in.Departure = route.DepartureTime;
  // The slot is at least 1, the lowest slot ComputeRouteWeather accepts.
  in.CurrentSlot = std::max(1, data.CurrentSlot);
  in.Ship = ShipDataFromSettings(Config());
  in.DegMin = Config().GradMin;
  in.German = ActiveLanguage() == Language::German;
  return in;
}

void ComputeCurrentRouteWeather() {
  // In Delmar, Route() is left untouched.
  if (App().Edition == TEdition::Delmar) return;
  RouteData& route = Route();
  const RouteWeatherResult r = ComputeRouteWeather(CurrentRouteInputs());
  route.Strecke = r.Records;
  route.WaypointStations = r.WaypointStations;
  // This flag is what makes DrawPlannedRoute draw barbs and labels.
  route.HasWeather = true;
}

TDateTime StepDeparture(TDateTime departure, int hours, const TobsList& list, int slotCount) {
  // Without a forecast the step is plain: hours / 24 days added.
  if (list.isEmpty()) return departure + hours / 24.0;
  const TobsRecord& r = list[list.Count() - 1];
  const TDateTime first = r.Time[1];
  // The range comes from the last record's times: slot 1 to slot slotCount - 1, clamped.
  const TDateTime last = r.Time[std::clamp(slotCount - 1, 1, kMaxSlots)];
  const TDateTime t = departure + hours / 24.0;
  constexpr double kSecond = 1.0 / 86400;
  // The one-second tolerance absorbs rounding in day fractions. A step past either end wraps to
  // the first slot.
  return t < first - kSecond || t > last + kSecond ? first : t;
}

// ---------------------------------------------------------------- drawing

QVector<QPoint> RoutePixels() {
  const RouteData& route = Route();
  QVector<QPoint> pixels;
  // Projected with the current view, so pixels must be recomputed after the view changes.
  for (int i = 0; i < std::min(route.RoutePointCount, kMaxRoutePoints); ++i)
    pixels << QPoint(LonToX(route.RouteLon[size_t(i)]), LatToY(route.RouteLat[size_t(i)]));
  return pixels;
}

void DrawRouteLine(QPainter& canvas, const QVector<QPoint>& pixels, int movingWaypoint) {
  canvas.save();
  canvas.setPen(QPen(QColor(PlotColor(pcNavy)), 2));
  canvas.setBrush(Qt::NoBrush);
  if (pixels.size() > 1) canvas.drawPolyline(pixels.data(), int(pixels.size()));
  for (int i = 0; i < pixels.size(); ++i) WaypointMarker(canvas, pixels[i], i == movingWaypoint ? Qt::red : kLime);
  canvas.restore();
}

RouteTotals TotalsOfRoute(const RouteWeather& records, int pointCount) {
  RouteTotals t;
  // Record 0 is the departure and has no leg. Legs without a positive distance and speed add
  // nothing.
  for (int k = 1; k < std::min(pointCount, kMaxRoutePoints); ++k) {
    const TStrecke& r = records[size_t(k)];
    if (r.Distance <= 0 || r.Speed <= 0) continue;
    t.Nm += r.Distance;
    t.Hours += r.Distance / r.Speed;
  }
  return t;
}

RouteLegTexts DrawRouteLegs(QPainter& canvas, const QVector<QPoint>& pixels, const RouteWeather& records,
                            int pointCount, bool mitMotor, const QString& routeName) {
  RouteLegTexts out;
  // Bounded by the pixels as well, so a shorter pixel list does not index past its end.
  const int count = std::min<int>({pointCount, kMaxRoutePoints, int(pixels.size())});
  for (int k = 0; k < count; ++k) {
    const TStrecke& r = records[size_t(k)];
    const QPoint p = pixels[k];
    if (k > 0 && r.Distance > 0 && r.Speed > 0) {
      QString label = QString::number(Nearest(r.Distance)) + " / " + QString::number(Nearest(r.Speed));
      // Blue needs both a motoring leg and the "mit Motor" setting.
      QColor colour(PlotColor(r.Motoring && mitMotor ? pcBlue : pcRed));
      if (r.BeyondForecast) {
        label += "  " + MapString("STR61");
        colour = Qt::darkGray;
      }
      LineLabel(pixels[k - 1], p, 1.0, colour, label, canvas);
    }
    // The first waypoint without weather gets no grey marker; DrawRouteLine has already marked it.
    if (!r.Text.isEmpty()) DrawWindBarbBold(p.x(), p.y(), canvas, r.WindDir, r.WindSpeed, true, true, 1);
    else if (k > 0) WaypointMarker(canvas, p, Qt::gray);
  }
  const RouteTotals totals = TotalsOfRoute(records, count);
  out.TotalNm = totals.Nm;
  out.Hours = totals.Hours;
  // 123.4 nm over 20.6 h reads "123 nm (21h)"; with no points Panel2 stays empty.
  if (count > 0)
    out.Panel2 = QString::number(Nearest(out.TotalNm)) + " nm (" + QString::number(Nearest(out.Hours)) + "h)";
  out.Panel1 = routeName;
  return out;
}

void DrawStoredRoute(QPainter& canvas, const RouteData& route) {
  const int count = std::min(route.RoutePointCount, kMaxRoutePoints);
  // One point makes no line, so nothing is drawn.
  if (count < 2) return;
  QVector<QPoint> pixels;
  for (int i = 0; i < count; ++i) pixels << QPoint(LonToX(route.RouteLon[size_t(i)]), LatToY(route.RouteLat[size_t(i)]));
  canvas.save();
  canvas.setPen(QPen(QColor(PlotColor(pcRed)), 1));
  canvas.setBrush(Qt::NoBrush);
  canvas.drawPolyline(pixels.data(), int(pixels.size()));
  for (const QPoint& p : pixels) {
    canvas.drawEllipse(p, 5, 5);
    canvas.drawLine(p.x() - 5, p.y(), p.x() + 5, p.y());
    canvas.drawLine(p.x(), p.y() - 5, p.x(), p.y() + 5);
  }
  canvas.restore();
}

RouteLegTexts DrawPlannedRoute(QPainter& canvas) {
  const RouteData& route = Route();
  const QVector<QPoint> pixels = RoutePixels();
  DrawRouteLine(canvas, pixels, route.MovingWaypoint);
  // Without computed weather only the line and markers appear, and the texts are empty.
  if (!route.HasWeather) return {};
  return DrawRouteLegs(canvas, pixels, route.Strecke, route.RoutePointCount, Config().MitMotor,
                       RouteData::RouteName());
}

WaypointLimits WaypointLimitsAt(const RouteWeather& records, const std::array<int, kWaypointStationCount>& stations,
                                int k, TDateTime departure, const TobsList& list, TDateTime firstForecastTime,
                                int timeStepHours, int slotCount, double limitFfKt, double limitSeaM) {
  WaypointLimits out;
  // Out-of-range k, a record without weather, an invalid station or a step of 0 hours returns the
  // defaults: no limit and values of -1.
  if (k < 0 || k >= kMaxRoutePoints || records[size_t(k)].Text.isEmpty() || !list.InRange(stations[size_t(k)]) ||
      timeStepHours <= 0)
    return out;
  // The arrival offset is replayed from the departure and the stored leg distances and speeds, as
  // ComputeRouteWeather summed them.
  double offset = (departure - firstForecastTime) * 24 / timeStepHours;
  for (int i = 1; i <= k; ++i) {
    const TStrecke& r = records[size_t(i)];
    if (r.Speed > 0 && r.Distance > 0) offset += r.Distance / r.Speed / timeStepHours;
  }
  const int slot = std::clamp(SlotOfOffset(offset), 1, std::min(slotCount, kMaxSlots));
  const TobsRecord& rec = list[stations[size_t(k)]];
  out.GustKt = rec.Gust[size_t(slot)];
  // The wave height is read only where a wind sea runs, and the stored total is divided by 10.
  if (rec.WindSeaHeight[size_t(slot)] > 0) out.WaveM = rec.TotalWaveHeight[size_t(slot)] / 10.0;
  // A limit of 0 or less disables the check; a value equal to the limit counts as reached.
  out.Gust = limitFfKt > 0 && out.GustKt >= limitFfKt;
  out.Wave = limitSeaM > 0 && out.WaveM >= limitSeaM;
  return out;
}

WaypointLimits WaypointOverLimits(int k) {
  const RouteData& route = Route();
  const DataState& data = Data();
  return WaypointLimitsAt(route.Strecke, route.WaypointStations, k, route.DepartureTime, data.ForecastList,
                          data.FirstForecastTime, data.TimeStepHours, data.SlotCount, Config().Limitff,
                          Config().Limitsea);
}

QString WaypointBoxText(const TStrecke& r, int ffUnit, const WaypointLimits& limits) {
  // Beyond the forecast: the arrival line and the mark line; any other record without Text gives
  // an empty box.
  if (r.Text.isEmpty()) return r.BeyondForecast ? r.ArrivalText + '\n' + MapString("STR61") + '\n' : QString();
  // Directions are zero-padded to three digits: 5° reads "005".
  auto dir3 = [](double d) { return QString::number(Nearest(d)).rightJustified(3, '0'); };
  QString box = r.Text + '\n';
  if (r.WindSpeed > 0) {
    QString speed;
    switch (ffUnit) {
      // 20 kt reads 10 m/s (20 * 0.515 = 10.3); unit 2 gives the Beaufort class, and any other
      // unit knots.
      case 1: speed = QString::number(Nearest(r.WindSpeed * 0.515)) + " m/s"; break;
      case 2: speed = WindClassText(r.WindSpeed).rightJustified(5) + " Bft"; break;
      default: speed = QString::number(Nearest(r.WindSpeed)) + " kt"; break;
    }
    box += "Wind: " + dir3(r.WindDir) + QString::fromUtf8("°  ") + speed + '\n';
  }
  box += MapString("STR3") + " " + QString::number(Nearest(r.AirTemp)) + QString::fromUtf8(" °C   ") +
         MapString("STR4") + " " + QString::number(Nearest(r.WaterTemp)) + QString::fromUtf8(" °C") + '\n';
  if (r.WaveHeight > 0)
    box += MapString("STR6") + " " + dir3(r.WaveDir) + QString::fromUtf8("°  ") + WaveHeightText(int(r.WaveHeight)) +
           " m\n";
  if (r.SwellHeight > 0)
    box += MapString("STR43") + " " + dir3(r.SwellDir) + QString::fromUtf8("°  ") +
           WaveHeightText(int(r.SwellHeight)) + " m\n";
  // Current speeds are scaled by 0.1 and shown with one decimal.
  if (r.CurrentSpeed > 0)
    box += MapString("STR44") + " " + dir3(r.CurrentDir) + QString::fromUtf8("°  ") +
           FloatStr(r.CurrentSpeed * 0.1, 3, 1) + " kt\n";
  if (limits.Gust)
    box += MapString("LimitGust") + " " + WindClassText(limits.GustKt) + " Bft (" +
           QString::number(Nearest(limits.GustKt * KtToMsFactor)) + " m/s)\n";
  if (limits.Wave) box += MapString("LimitWave") + " " + FloatStr(limits.WaveM, 3, 1) + " m\n";
  return box;
}

// ---------------------------------------------------------------- export

QString HashFloatText(double x) {
  // Rounded as the decimal number it was typed as: 15 significant digits first, so that 55.005
  // (stored a hair below) still goes up to 55.01; halves go away from zero.
  const double scaled = QString::number(x * 100, 'g', 15).toDouble();
  // Examples: 2.10 becomes "2.1", 3.00 becomes "3", 0.25 becomes ".25", -0.5 becomes "-.5".
  const double rounded = std::round(scaled) / 100;
  // Anything that rounds to 0, such as 0.004, gives an empty string.
  if (rounded == 0) return QString();
  QString text = QString::number(std::abs(rounded), 'f', 2);
  while (text.endsWith('0')) text.chop(1);
  if (text.endsWith('.')) text.chop(1);
  if (text.startsWith("0.")) text.remove(0, 1);
  return rounded < 0 ? "-" + text : text;
}

double StoredCoordinate(double x) {
  const QString text = HashFloatText(x);
  // The text parsed back, so the stored value is the rounded one; an empty text means 0.
  return text.isEmpty() ? 0 : text.toDouble();
}

QByteArray RouteCsv(const std::vector<double>& lat, const std::vector<double>& lon, const RouteWeather& records) {
  auto quoted = [](QString field) {
    // Truncated before quotes are doubled, so a field with quotes can end up longer than 1022
    // characters.
    field = field.left(1022);
    return '"' + field.replace('"', "\"\"") + '"';
  };
  static const char* const kHeader[] = {
      "lat", "lon", "ETA waypoint", "speed[kt]", "distance[nm]", "course", "wind dir", "wind spd[kt]",
      "waves dir", "waves hght[m]", "swell dir", "swell hght[m]", "current dir", "current[kt]",
      "air temp.[°C]", "water temp.[°C]"};
  QStringList header;
  for (const char* h : kHeader) header << quoted(QString::fromUtf8(h));
  QString text = header.join(',') + "\r\n";
  // A waypoint on the prime meridian or the equator has a position all the same.
  auto coordinate = [](double x) {
    const QString text = HashFloatText(x);
    return text.isEmpty() ? QStringLiteral("0") : text;
  };
  // Negative values mark missing data and are written as empty fields.
  auto nearestIf = [](double v, bool write) { return write ? QString::number(Nearest(v)) : QString(); };
  const int count = std::min<int>({int(lat.size()), int(lon.size()), kMaxRoutePoints});
  for (int k = 0; k < count; ++k) {
    const TStrecke& r = records[size_t(k)];
    // Field order matches kHeader; the ETA column takes the first 12 characters of Text.
    const QStringList fields = {
        coordinate(lat[size_t(k)]),
        coordinate(lon[size_t(k)]),
        r.Text.left(12),
        nearestIf(r.Speed, r.Speed >= 0),
        nearestIf(r.Distance, r.Distance > 0),
        nearestIf(r.Course, r.Course >= 0),
        nearestIf(r.WindDir, r.WindDir >= 0),
        nearestIf(r.WindSpeed, r.WindSpeed >= 0),
        nearestIf(r.WaveDir, r.WaveDir >= 0),
        r.WaveHeight >= 0 ? WaveHeightText(int(r.WaveHeight)) : QString(),
        nearestIf(r.SwellDir, r.SwellDir >= 0),
        r.SwellHeight >= 0 ? WaveHeightText(int(r.SwellHeight)) : QString(),
        nearestIf(r.CurrentDir, r.CurrentDir >= 0),
        r.CurrentSpeed >= 0 ? FloatStr(r.CurrentSpeed * 0.1, 3, 1) : QString(),
        QString::number(Nearest(r.AirTemp)),
        nearestIf(r.WaterTemp, r.WaterTemp >= 0),
    };
    // Each field ends with a comma, the last one too, so every line ends in ",\r\n".
    for (const QString& f : fields) text += quoted(f) + ',';
    text += "\r\n";
  }
  return StringToCp1252(text);
}

QString SafeFileName(const QString& name) {
  QString out = name;
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    // Slashes, backslashes, C0 controls, DEL and C1 controls each become "_".
    if (u == '/' || u == '\\' || u < 0x20 || (u >= 0x7F && u < 0xA0)) c = QLatin1Char('_');
  }
  // "." and ".." alone would name directories once ".csv" is cut off by anyone.
  if (out.isEmpty() || out == "." || out == "..") out = QStringLiteral("_");
  return out;
}

std::optional<QString> ExportRouteCsv(const QString& dataDir, const QString& routeName, const std::vector<double>& lat,
                                      const std::vector<double>& lon, const RouteWeather& records) {
  // dataDir is joined as is, so it must end in a separator.
  const QString path = dataDir + SafeFileName(routeName) + ".csv";
  QSaveFile f(path);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
  // leaves any earlier file as it was.
  if (!f.open(QIODevice::WriteOnly)) return std::nullopt;
  f.write(RouteCsv(lat, lon, records));
  // A failed write makes commit fail, so write errors also end in nullopt.
  if (!f.commit()) return std::nullopt;
  return path;
}
