#pragma once
// GRIB forecasts as the program's point forecasts: the grid points over water become forecast
// points, the file's steps become slots, the fields become the record's elements in the
// record's units. Every view (map, time steps, route weather, meteogram, point text, the voyage
// sheet) then works on a GRIB file as on the service's own forecast file.
//
// Points. A grid point is taken when it lies in the area asked for, its 10 m wind is present at
// the first step, and it lies on water: the land/sea raster of the coastlines decides where it
// covers the point, elsewhere the file's own land-sea mask, and without either every point
// counts. The points are then thinned as the map thins stations: over a 9 x 9 division of their
// area no cell keeps more than 20 (the room a cell has on the map). A grid of rows and columns is
// thinned by a common stride, so that the points stay a regular lattice; any other grid keeps,
// of a 36 x 36 division, the point nearest each division's centre.
//
// Slots. The slot step (`TimeStepHours`) is the greatest common divisor of the differences
// between the file's steps (6 hours for a file of one step); slot 1 is the first step. A step
// that is not a whole number of slot steps from the first cannot occur; slots for which the
// file has no step stay missing; steps beyond slot 48 are left out.
#include <QString>
#include <QStringList>
#include <optional>

#include "data/data_state.h"
#include "data/grib_reader.h"

struct GribForecast {
  TobsList List;
  int TimeStepHours = 6;
  int SlotCount = 0;
  QString Model;
  TDateTime Run = 0;
  int StepsLeftOut = 0;  // steps beyond slot 48
};

// Converts what was read into forecast records. False (with the translated reason in `error`)
// when no point remains.
bool GribToForecast(const GribContents& grib, const std::optional<DataArea>& area, GribForecast& out,
                    QString* error);

// The slot step and first step of a set of steps (hours after the run).
int GribSlotStepHours(const std::vector<long>& steps);

// Present weather (WMO ww) from the precipitation of a slot in mm per hour, the total cloud cover
// in eighths (negative when not known) and the 2 m temperature in °C (NaN when not known).
int GribPresentWeather(double mmPerHour, int cloudEighths, double airTemp);

// "yymmddhh" of a time (the stamp data file names begin with).
QString RunStamp(TDateTime t);
// The map heading of a GRIB forecast from the model and the run's "dd/mm/yy hh":
// "GRIB forecast GFS 08/10/11 00 UTC".
QString GribHeading(const QString& model, const QString& displayTime);

// Reads the GRIB files of one run (one file, or one per step) and makes them the current
// forecast: ForecastList, the slot state, the data area, the heading and the forecast mode.
// The points are those in the extent of the coastline file the map shows; all of them when
// none is read, or when none of them lies there. On failure nothing changes and `error` holds the translated reason.
bool OpenGribFiles(const QStringList& paths, QString* error);
bool OpenGribFile(const QString& path, QString* error);

// Whether a file name looks like GRIB (.grb, .grib, .grb2, .grib2, any case).
bool IsGribFileName(const QString& name);
