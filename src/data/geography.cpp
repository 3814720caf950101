/*
 * Holds the single process-wide GeographyState behind Geography(), and the three fixed reporting
 * points.
 */
#include "data/geography.h"

namespace {
GeographyState g_geography;
}

GeographyState& Geography() { return g_geography; }

void ResetGeography() { g_geography = GeographyState(); }

const std::array<GeoPoint, 3>& ReportingPoints() {
  static const std::array<GeoPoint, 3> points = {{{54.0, 8.096}, {52.546, 3.738}, {53.786, 6.358}}};
  return points;
}
