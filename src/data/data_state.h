#pragma once
// The weather data in memory and the time-slot state that goes with it.
#include <QString>
#include <array>

#include "base/datetime.h"
#include "data/obs_record.h"
#include "data/region4.h"

struct DataArea {
  double South = 0, North = 0, West = 0, East = 0;
};

struct DataState {
  int SlotCount = 12;      // number of time slots in use (from the last station header read)
  int TimeStepHours = 6;   // hours between slots (from the last station header read)
  int CurrentSlot = 0;
  std::array<bool, 49> SlotPresent{};  // index 1..48: observation slots that hold data
  int ObsCount = 0;        // loaded observations (a forecast load copies ForecastCount here)
  int ForecastCount = 0;   // loaded forecast points
  TDateTime ObsTime = 0;   // time of the newest observation file, from its name
  TDateTime FirstForecastTime = 0;  // Time[1] of the last forecast record
  QString ObsDisplayTime;    // "dd/mm/yy hh" of the observation file's name
  QString ForecastDataTime;  // "dd/mm/yy hh:00:00" of the forecast file's name
  DataArea Area;           // the forecast points' area, widened; all 0 until a forecast load
  QString ObsFile;         // name (no directory) of the observation file loaded last
  QString ForecastFile;    // name of the forecast or outlook file loaded last
  QString ObsHeading;      // map heading of the observations, e.g. "... observations: 14/02/10 18 UTC"
  QString ForecastHeading; // map heading of the forecast or outlook
  QString ForecastModel;   // the model of a forecast read from GRIB files; empty for the service's files

  TobsList ObservationList;  // stations of the newest observation file (Torven: with history)
  TobsList ForecastList;     // forecast points of the forecast or outlook file

  TRegion4 ParvolAreas;      // the sea areas of edition Parvol with their forecast texts
};

DataState& Data();
// Empties both lists and the sea areas, and resets the slot state to 12 slots of 6 hours.
void ResetDataState();
