#include "data/grib_forecast.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "data/forecast_loading.h"
#include "data/geography.h"
#include "data/land_mask.h"
#include "data/obs_loading.h"

namespace {

constexpr double kKnotsPerMs = 3600.0 / 1852.0;
constexpr int kCells = 9;          // the map's division of its view
constexpr int kPerCell = 20;       // the places a cell has on the map
constexpr int kFinePerCell = 4;    // irregular grids: 4 x 4 divisions of a cell keep a point each

// A value to convert: present, and of a size no weather field has beyond (a damaged or odd file
// must not overflow the record's whole numbers).
bool Present(double v) { return std::isfinite(v) && std::fabs(v) < 1e7; }

double Value(const GribValues* f, size_t i) { return f ? f->Values[i] : std::nan(""); }

// Compass degrees in (0, 360] of a vector (east, north): a direction of exactly 0 would count as
// missing in the record, north is 360.
double Compass(double east, double north) {
  double d = std::atan2(east, north) * 180.0 / M_PI;
  while (d <= 0) d += 360.0;
  while (d > 360) d -= 360.0;
  return d;
}

int32_t WholeDegrees(double d) {
  int32_t v = int32_t(Nearest(std::fmod(d, 360.0)));
  if (v <= 0) v += 360;
  return v;
}

bool OnWater(double lat, double lon, double landSea) {
  const LandMaskRaster& mask = EuropeLandMask();
  if (mask.Covers(lat, lon)) return mask.At(lat, lon) != SurfaceClass::Land;
  if (Present(landSea)) return landSea < 0.5;
  return true;
}

bool InArea(double lat, double lon, const std::optional<DataArea>& area) {
  if (!area) return true;
  return lat >= area->South && lat <= area->North && lon >= area->West && lon <= area->East;
}

struct Box {
  double south = 90, north = -90, west = 180, east = -180;
  void Add(double lat, double lon) {
    south = std::min(south, lat);
    north = std::max(north, lat);
    west = std::min(west, lon);
    east = std::max(east, lon);
  }
  int Cell(double lat, double lon, int divisions) const {
    const double h = std::max(north - south, 1e-9), w = std::max(east - west, 1e-9);
    const int c = std::clamp(int((lon - west) / w * divisions), 0, divisions - 1);
    const int r = std::clamp(int((north - lat) / h * divisions), 0, divisions - 1);
    return r * divisions + c;
  }
};

// Thins the candidate points (grid indices) as the file header describes.
std::vector<size_t> Thin(const GribGrid& g, const std::vector<size_t>& candidates) {
  Box box;
  for (size_t i : candidates) box.Add(g.Lats[i], g.Lons[i]);
  if (g.Ni > 0 && g.Nj > 0) {
    // No stride below the one that brings the count to the map's room; then up in steps of a
    // quarter, which stays near the smallest stride that fits without trying every one.
    long stride = std::max<long>(1, long(std::sqrt(double(candidates.size()) / (kCells * kCells * kPerCell))));
    for (;; stride += std::max<long>(1, stride / 4)) {
      std::vector<size_t> kept;
      std::vector<int> perCell(kCells * kCells, 0);
      int most = 0;
      for (size_t i : candidates) {
        if ((long(i) % g.Ni) % stride != 0 || (long(i) / g.Ni) % stride != 0) continue;
        kept.push_back(i);
        most = std::max(most, ++perCell[size_t(box.Cell(g.Lats[i], g.Lons[i], kCells))]);
      }
      if (most <= kPerCell) return kept;
    }
  }
  const int divisions = kCells * kFinePerCell;
  std::vector<std::pair<double, size_t>> best(size_t(divisions * divisions), {1e300, SIZE_MAX});
  const double h = std::max(box.north - box.south, 1e-9) / divisions;
  const double w = std::max(box.east - box.west, 1e-9) / divisions;
  for (size_t i : candidates) {
    const int cell = box.Cell(g.Lats[i], g.Lons[i], divisions);
    const double centreLat = box.north - (cell / divisions + 0.5) * h;
    const double centreLon = box.west + (cell % divisions + 0.5) * w;
    const double d = std::hypot(g.Lats[i] - centreLat, g.Lons[i] - centreLon);
    if (d < best[size_t(cell)].first) best[size_t(cell)] = {d, i};
  }
  std::vector<size_t> kept;
  for (const auto& b : best)
    if (b.second != SIZE_MAX) kept.push_back(b.second);
  std::sort(kept.begin(), kept.end());
  return kept;
}

QString Degrees(double v, char positive, char negative) {
  QString text = QString::number(std::fabs(v), 'f', 2);
  while (text.endsWith('0')) text.chop(1);
  if (text.endsWith('.')) text.chop(1);
  return text + QChar(v < 0 ? negative : positive);
}

// "54.5N 7.25E"; one decimal when two would not fit the 12 characters of a name.
QString PointName(double lat, double lon) {
  QString name = Degrees(lat, 'N', 'S') + ' ' + Degrees(lon, 'E', 'W');
  if (name.size() > 12)
    name = QString::number(std::fabs(lat), 'f', 1) + (lat < 0 ? 'S' : 'N') + ' ' +
           QString::number(std::fabs(lon), 'f', 1) + (lon < 0 ? 'W' : 'E');
  return name;
}

// Precipitation in mm over the slot that ends at `step` and begins at `previous`.
double SlotPrecipitation(const GribContents& grib, long step, long previous, size_t i, double* hours) {
  *hours = double(step - previous);
  if (const GribValues* tp = grib.Find(step, gribfield::kPrecipitation)) {
    const double amount = tp->Values[i];
    if (!Present(amount)) return amount;
    if (tp->StartStep >= previous) {
      // A period the slot holds whole (GFS's buckets, or the first slot).
      *hours = double(step - tp->StartStep);
      return amount;
    }
    const GribValues* before = grib.Find(previous, gribfield::kPrecipitation);
    // Totals from the start of the run (ECMWF, ICON): the slot's share is the difference.
    if (before && before->StartStep == tp->StartStep && Present(before->Values[i]))
      return std::max(0.0, amount - before->Values[i]);
    // A longer period than the slot: its even share.
    return amount * double(step - previous) / double(step - tp->StartStep);
  }
  if (const GribValues* rate = grib.Find(step, gribfield::kPrecipitationRate))
    return rate->Values[i] * 3600.0 * double(step - previous);
  return std::nan("");
}

void FillSlot(TobsRecord& r, int slot, const GribContents& grib, long step, long previous, size_t i) {
  const size_t s = size_t(slot);
  const double u = Value(grib.Find(step, gribfield::kWindU), i);
  const double v = Value(grib.Find(step, gribfield::kWindV), i);
  if (Present(u) && Present(v)) {
    // Meteorological direction: where the wind comes from.
    r.WindDir[s] = Compass(-u, -v);
    r.WindSpeed[s] = std::hypot(u, v) * kKnotsPerMs;
  }
  const double gust = Value(grib.Find(step, gribfield::kGust), i);
  if (Present(gust)) r.Gust[s] = int32_t(Nearest(gust * kKnotsPerMs));
  const double pressure = Value(grib.Find(step, gribfield::kPressure), i);
  if (Present(pressure)) r.Pressure[s] = pressure / 100.0;
  const double temp = Value(grib.Find(step, gribfield::kTemperature), i);
  if (Present(temp)) r.AirTemp[s] = temp - 273.15;
  const double cloud = Value(grib.Find(step, gribfield::kCloud), i);
  if (Present(cloud)) r.CloudTotal[s] = int32_t(std::clamp<int64_t>(Nearest(cloud * 8.0 / 100.0), 0, 8));
  double hours = 0;
  const double mm = SlotPrecipitation(grib, step, previous, i, &hours);
  if (Present(mm)) {
    r.Precipitation[s] = int32_t(Nearest(std::max(0.0, mm) * 10.0));
    if (hours > 0)
      r.PresentWeather[s] = GribPresentWeather(std::max(0.0, mm) / hours, r.CloudTotal[s],
                                               Present(temp) ? r.AirTemp[s] : std::nan(""));
  }

  auto decimetres = [](double m) { return int32_t(Nearest(m * 10.0)); };
  const double total = Value(grib.Find(step, gribfield::kWaveHeight), i);
  const double windSea = Value(grib.Find(step, gribfield::kWindSeaHeight), i);
  const double swell = Value(grib.Find(step, gribfield::kSwellHeight), i);
  if (Present(total)) r.TotalWaveHeight[s] = decimetres(total);
  else if (Present(windSea) || Present(swell))
    // The significant heights of independent wave systems add as energies.
    r.TotalWaveHeight[s] = decimetres(std::hypot(Present(windSea) ? windSea : 0.0, Present(swell) ? swell : 0.0));
  if (Present(windSea)) r.WindSeaHeight[s] = decimetres(windSea);
  if (Present(swell)) r.SwellHeight[s] = decimetres(swell);
  const double windSeaDir = Value(grib.Find(step, gribfield::kWindSeaDir), i);
  if (Present(windSeaDir)) r.WindSeaDir[s] = WholeDegrees(windSeaDir);
  const double swellDir = Value(grib.Find(step, gribfield::kSwellDir), i);
  if (Present(swellDir)) r.SwellDir[s] = WholeDegrees(swellDir);
  const double windSeaPeriod = Value(grib.Find(step, gribfield::kWindSeaPeriod), i);
  if (Present(windSeaPeriod)) r.WindSeaPeriod[s] = int32_t(Nearest(windSeaPeriod));
  const double swellPeriod = Value(grib.Find(step, gribfield::kSwellPeriod), i);
  if (Present(swellPeriod)) r.SwellPeriod[s] = int32_t(Nearest(swellPeriod));

  const double cu = Value(grib.Find(step, gribfield::kCurrentU), i);
  const double cv = Value(grib.Find(step, gribfield::kCurrentV), i);
  if (Present(cu) && Present(cv)) {
    // Tenths of a knot, and the direction the water flows to (as the service's files carry it).
    r.CurrentSpeed[s] = std::hypot(cu, cv) * kKnotsPerMs * 10.0;
    r.CurrentDir[s] = Compass(cu, cv);
  }
}

}  // namespace

int GribSlotStepHours(const std::vector<long>& steps) {
  long g = 0;
  for (size_t k = 1; k < steps.size(); ++k) g = std::gcd(g, steps[k] - steps[k - 1]);
  return g > 0 ? int(std::min<long>(g, 0xFFFF)) : 6;
}

// The rule for present weather, for files (all models we know) that carry no weather code:
//   - less than 0.1 mm per hour is no precipitation: ww 0 when the cloud cover is known (no
//     weather to report), missing otherwise;
//   - precipitation falls as snow at 2 m temperatures of 0.5 °C and below, else as rain;
//   - from a sky of 7 or 8 eighths (or an unknown cover) it is steady precipitation, from a sky
//     with gaps a shower;
//   - the intensity classes are those of the usual rain-rate scale: rain below 2.5 mm/h slight,
//     below 7.6 mm/h moderate, heavier heavy (snow: water equivalent below 1 and 4 mm/h); steady
//     rain below 0.25 mm/h is drizzle.
// Steady: drizzle 51, rain 61/63/65, snow 71/73/75. Showers: rain 80/81/82, snow 85/86.
int GribPresentWeather(double mmPerHour, int cloudEighths, double airTemp) {
  if (!Present(mmPerHour) || mmPerHour < 0.1) return cloudEighths >= 0 ? 0 : MissingValue;
  const bool snow = Present(airTemp) && airTemp <= 0.5;
  const bool steady = cloudEighths < 0 || cloudEighths >= 7;
  if (snow) {
    if (!steady) return mmPerHour < 1.0 ? 85 : 86;
    return mmPerHour < 1.0 ? 71 : mmPerHour < 4.0 ? 73 : 75;
  }
  if (!steady) return mmPerHour < 2.5 ? 80 : mmPerHour < 7.6 ? 81 : 82;
  if (mmPerHour < 0.25) return 51;
  return mmPerHour < 2.5 ? 61 : mmPerHour < 7.6 ? 63 : 65;
}

bool GribToForecast(const GribContents& grib, const std::optional<DataArea>& area, GribForecast& out,
                    QString* error) {
  out = GribForecast{};
  out.Model = grib.Model;
  out.Run = grib.Run;
  std::vector<long> steps;
  for (long step : grib.StepHours())
    if (grib.Has(step, gribfield::kWindU) && grib.Has(step, gribfield::kWindV)) steps.push_back(step);
  if (steps.empty()) {
    if (error) *error = GribText("STR4");
    return false;
  }
  out.TimeStepHours = GribSlotStepHours(steps);
  const long first = steps.front();
  out.SlotCount = int(std::min<long>((steps.back() - first) / out.TimeStepHours + 1, kMaxSlots));
  for (long step : steps)
    if ((step - first) / out.TimeStepHours >= kMaxSlots) ++out.StepsLeftOut;

  // The land-sea mask of the file, from whichever step has it.
  const GribValues* landSea = nullptr;
  for (long step : grib.StepHours())
    if ((landSea = grib.Find(step, gribfield::kLandSea))) break;
  const GribGrid& g = grib.Grid;
  const GribValues* u0 = grib.Find(first, gribfield::kWindU);
  const GribValues* v0 = grib.Find(first, gribfield::kWindV);
  std::vector<size_t> candidates;
  for (size_t i = 0; i < g.Lats.size(); ++i) {
    if (!(std::fabs(g.Lats[i]) <= 90) || !(std::fabs(g.Lons[i]) <= 180)) continue;
    if (!InArea(g.Lats[i], g.Lons[i], area)) continue;
    if (!Present(u0->Values[i]) || !Present(v0->Values[i])) continue;
    if (!OnWater(g.Lats[i], g.Lons[i], Value(landSea, i))) continue;
    candidates.push_back(i);
  }
  if (candidates.empty()) {
    if (error) *error = GribText("STR5");
    return false;
  }
  const std::vector<size_t> points = Thin(g, candidates);
  out.List.Reserve(int(points.size()));
  int number = 0;
  for (size_t i : points) {
    TobsRecord& r = out.List.AddNew();
    // "W": a sea point, which shows the sea state and the water temperature.
    r.Id = QStringLiteral("W%1").arg(++number, 5, 10, QChar('0'));
    r.Name = PointName(g.Lats[i], g.Lons[i]);
    r.Lat = g.Lats[i];
    r.Lon = g.Lons[i];
    for (int slot = 1; slot <= out.SlotCount; ++slot) {
      const long step = first + long(slot - 1) * out.TimeStepHours;
      // Whole hours: the station file keeps the hour of each time.
      r.Time[size_t(slot)] = grib.Run + double(step) / 24.0;
      if (!grib.Has(step, gribfield::kWindU)) continue;
      FillSlot(r, slot, grib, step, step - out.TimeStepHours, i);
    }
  }
  return true;
}

QString RunStamp(TDateTime t) { return FormatDateTime(QStringLiteral("yymmddhh"), t); }

QString GribHeading(const QString& model, const QString& displayTime) {
  return GribText("STR6") + ' ' + model + ' ' + displayTime + QStringLiteral(" UTC");
}

bool OpenGribFiles(const QStringList& paths, QString* error) {
  GribContents grib;
  if (ReadGribFiles(paths, grib, error) != GribStatus::Read) return false;
  std::optional<DataArea> area;
  const MapFileExtent& extent = Geography().MapExtent;
  if (extent.North > extent.South && extent.East > extent.West)
    area = DataArea{extent.South, extent.North, extent.West, extent.East};
  GribForecast forecast;
  // A file of another sea than the map shows: its own area (the map follows the data's area).
  if (!GribToForecast(grib, area, forecast, error) && !(area && GribToForecast(grib, std::nullopt, forecast, error)))
    return false;

  DataState& d = Data();
  d.ForecastList = std::move(forecast.List);
  d.ForecastCount = d.ForecastList.Count();
  d.ObsCount = d.ForecastCount;
  d.SlotCount = forecast.SlotCount;
  d.TimeStepHours = forecast.TimeStepHours;
  d.Area = ForecastDataArea(d.ForecastList);
  const QString stamp = RunStamp(forecast.Run);
  d.ForecastDataTime = DataFileDisplayTime(stamp) + QStringLiteral(":00:00");
  d.ForecastHeading = GribHeading(forecast.Model, DataFileDisplayTime(stamp));
  d.ForecastModel = forecast.Model;
  d.FirstForecastTime = d.ForecastList[d.ForecastList.Count() - 1].Time[1];
  // The name begins with the run's stamp, as the names of data files do (the point text and the
  // age check read the run from it).
  d.ForecastFile = stamp + '_' + QFileInfo(paths.value(0)).fileName();
  App().ForecastMode = true;
  App().OutlookMode = false;
  return true;
}

bool OpenGribFile(const QString& path, QString* error) { return OpenGribFiles({path}, error); }

bool IsGribFileName(const QString& name) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  return suffix == "grb" || suffix == "grib" || suffix == "grb2" || suffix == "grib2";
}
