#pragma once
// The layers of edition Parvol: the boundaries of the sea areas of the area forecast
// ("RegionIV.txt"), the main shipping lanes ("SeewegN.txt") and the area forecast texts
// ("lagee.xxn").
#include <QByteArray>
#include <QString>
#include <vector>

#include "data/geography.h"
#include "data/region4.h"

// Reads a point file (one "lat lon" per line, decimal degrees, the rest of the line ignored).
// A line that does not start with two numbers ends the list. Blank lines are skipped.
std::vector<GeoPoint> ReadGeoPoints(const QString& fileName);
// The same on the file's bytes.
std::vector<GeoPoint> ReadGeoPointsBytes(const QByteArray& bytes);

// Builds the 25 boundary polylines from the numbered points (numbers from 1); numbers beyond
// the points given are left out of their line.
std::vector<GeoPolyline> BuildSeaAreaLines(const std::vector<GeoPoint>& points);
// Builds the 19 lanes with their arrow positions.
std::vector<ShippingLane> BuildShippingLanes(const std::vector<GeoPoint>& points);

// "RegionIV.txt" of the program directory into Geography().SeaAreaLines; false when missing.
bool ReadSeaAreaLines();
// "SeewegN.txt" of the program directory into Geography().ShippingLanes; false when missing.
bool ReadShippingLanes();

// Appends the texts of the area forecast `fileName` to `areas` (texts accumulate over reads)
// and sets its issue date. Nothing happens when the file is missing.
void ReadAreaForecastFile(TRegion4& areas, const QString& fileName);
// The same on the file's bytes.
void ReadAreaForecastBytes(TRegion4& areas, const QByteArray& bytes);
// "lagee.xxn" of the data directory into Data().ParvolAreas.
void ReadAreaForecast();

// Fills `areas` with the 22 sea areas of edition Parvol.
void BuildParvolAreas(TRegion4& areas);
