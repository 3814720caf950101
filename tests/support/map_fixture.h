#pragma once
// A small program directory for map tests: an island coastline in the North Sea written with
// the program's own coastline writer, and observation and forecast files of an edition written
// with the station-file writer.
#include <QString>

#include "base/datetime.h"
#include "support/test_env.h"

struct MapFixture {
  TempDir dir;
  TDateTime base = 0;     // base time of the files (the newest 00/12 UTC run)
  QString observationFile, forecastFile;

  // Writes "seemap"/"mapono" with an island 54-56 N, 3-6 E, a 5 x 5 grid of observation stations
  // and forecast points over 52-58 N, 0-9 E with 48 slots of 3 hours, for edition Osmara.
  explicit MapFixture(bool withCoastline = true);
  QString exe() const { return dir.file("osmara"); }
};
