#pragma once
// GRIB 1 and 2 forecast files, read through ecCodes (the WMO reference decoder; we never take a
// GRIB message apart ourselves). A file is a sequence of messages, one field at one time step
// each; several files of one model run (one per step, as GFS comes) read together as one.
//
// What is taken: the fields of the table in grib_reader.cpp (10 m wind, gusts, mean sea-level
// pressure, 2 m temperature, total cloud cover, precipitation, the wave heights, directions and
// periods, surface currents, the land-sea mask), converted to SI units as the table says. Every
// other message is passed over. The grid is the one of the first 10 m wind message: a field on
// any other grid is left out (counted in OtherGridMessages). ecCodes gives the position of
// every point, so any grid it knows works (regular and rotated lat/lon, Gaussian, reduced,
// Mercator, Lambert).
//
// Damage. A message ecCodes cannot read (a file cut short in a download, garbage in the middle)
// refuses the whole file set: half a forecast run is not offered as a forecast. A set without
// a single 10 m wind field is refused too ("no wind in this file"): the map, the route and the
// meteogram are built on the wind.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <map>
#include <vector>

#include "base/datetime.h"

// The fields we take, by our own names (grib-info lists these names).
namespace gribfield {
inline constexpr const char* kWindU = "wind_u";          // m/s, towards east
inline constexpr const char* kWindV = "wind_v";          // m/s, towards north
inline constexpr const char* kGust = "gust";             // m/s
inline constexpr const char* kPressure = "pressure";     // Pa at mean sea level
inline constexpr const char* kTemperature = "temperature_2m";  // K
inline constexpr const char* kCloud = "cloud_total";     // percent
inline constexpr const char* kPrecipitation = "precipitation";  // kg/m2 (mm) over the field's period
inline constexpr const char* kPrecipitationRate = "precipitation_rate";  // kg/m2/s
inline constexpr const char* kWaveHeight = "wave_height";  // significant height of all waves, m
inline constexpr const char* kWindSeaHeight = "wind_sea_height";  // m
inline constexpr const char* kWindSeaDir = "wind_sea_direction";  // degrees, coming from
inline constexpr const char* kWindSeaPeriod = "wind_sea_period";  // s
inline constexpr const char* kSwellHeight = "swell_height";  // m
inline constexpr const char* kSwellDir = "swell_direction";  // degrees, coming from
inline constexpr const char* kSwellPeriod = "swell_period";  // s
inline constexpr const char* kCurrentU = "current_u";    // m/s, towards east
inline constexpr const char* kCurrentV = "current_v";    // m/s, towards north
inline constexpr const char* kLandSea = "land_sea_mask";  // 1 land, 0 sea
}  // namespace gribfield

struct GribGrid {
  QString Type;  // ecCodes' gridType ("regular_ll", "reduced_gg", ...)
  long Ni = 0, Nj = 0;  // points along a row and rows, 0 where the grid has no such shape
  // First and last grid point and the increments as the file states them (NaN when it has none).
  double Lat1 = 0, Lon1 = 0, Lat2 = 0, Lon2 = 0, DLat = 0, DLon = 0;
  std::vector<double> Lats, Lons;  // every point, in the file's order
};

// One field at one step: the value of every grid point (NaN where the file has none).
struct GribValues {
  std::vector<double> Values;
  long StartStep = 0;  // hours; the start of an accumulation (precipitation), else the step
};

struct GribContents {
  QString Centre;          // ecCodes' centre abbreviation ("kwbc", "ecmf", "edzw" ...)
  QString Model;           // the model name shown ("GFS", "ECMWF", "ICON" ...)
  TDateTime Run = 0;       // the model run (base time), UTC
  GribGrid Grid;
  // step (hours after the run) -> field name -> values
  std::map<long, std::map<QString, GribValues>> Steps;
  int Messages = 0;           // messages in the files
  int OtherGridMessages = 0;  // fields left out for lying on another grid
  int OtherRunMessages = 0;   // fields left out for belonging to another run

  std::vector<long> StepHours() const;
  // The names of the fields held at any step, in the order of the table.
  QStringList FieldNames() const;
  bool Has(long step, const char* field) const;
  const GribValues* Find(long step, const char* field) const;
};

enum class GribStatus {
  Read,        // at least one 10 m wind field read
  Unreadable,  // no GRIB at all, a damaged or cut-short message, or a file that cannot be opened
  NoWind,      // good GRIB, but without 10 m wind
};

// Reads the files into `out` (emptied first). On failure `error` gets the translated message.
GribStatus ReadGribFiles(const QStringList& paths, GribContents& out, QString* error);
// The same for the bytes of one file in memory; `name` names it in messages.
GribStatus ReadGribBytes(const QByteArray& bytes, const QString& name, GribContents& out, QString* error);

// The model shown for a centre (and ecCodes' generating process number).
QString GribModelName(const QString& centre, long process);

// The translated texts of the GRIB import (table "GribImport").
QString GribText(const char* key);
