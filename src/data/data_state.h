#pragma once
// The weather data in memory and the time-slot state that goes with it.
#include <array>

#include "app/datetime.h"

struct DataArea {
  double South = 0, North = 0, West = 0, East = 0;
};

struct DataState {
  int SlotCount = 12;      // number of time slots in use
  int TimeStepHours = 6;   // hours between slots
  int CurrentSlot = 0;
  std::array<bool, 49> SlotPresent{};  // index 1..48
  int ObsCount = 0;        // loaded observations
  int ForecastCount = 0;   // loaded forecast points
  TDateTime ObsTime = 0;
  TDateTime FirstForecastTime = 0;
  TDateTime ForecastDataTime = 0;
  DataArea Area;
};

DataState& Data();
// Empties the lists and resets the slot state to 12 slots of 6 hours.
void ResetDataState();
