#pragma once
// The voyage forecast sheet: one landscape page in hundredths of a millimetre with the route
// sketch, the table of waypoints (arrival, wind, wind waves, swell, current), the head lines,
// the warnings for the ship, the daily trend and the first nautical notices.
//
// DrawVoyageSheet (Delmar, local time) and DrawRouteSheet (the other editions, UTC) draw on any
// painter: sign -1 on the sheet preview, whose y axis points up, +1 on paper. The preview, the
// printer, `osmara-tool voyage` and the pictures in docs/ all come from these two functions.
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

#include "base/edition.h"
#include "ferries/notices.h"
#include "ferries/voyage.h"

class QPainter;

// What the page shows beside the voyage itself.
struct SheetPage {
  TEdition Edition = TEdition::Delmar;
  QString Ship;               // Delmar: the ship; others: the setting "Name" of "Schiffsdaten"
  QString FromPort, ToPort;   // in the direction travelled
  TDateTime FirstForecastTime = 0;
  TDateTime CompiledUtc = 0;  // when the sheet was made
  int TimeStepHours = 3;
  int FontSize = 8;           // setting "Font Size"
  bool DegMin = false;        // setting "Grad Min"
  QStringList NavText;        // lines of "navtex.txt"
  std::optional<QString> NavMin;  // first line of "navmin.txt", when it could be read
  QImage Sketch;              // the route sketch (stretched into its box)
};

void DrawVoyageSheet(QPainter& canvas, int sign, const Voyage& voyage, const SheetPage& page);
void DrawRouteSheet(QPainter& canvas, int sign, const Voyage& voyage, const SheetPage& page);

// The route sketch: the coastline of the current map region with the route, each point marked
// and numbered from the first point travelled, the ends labelled with the port names; two
// colours, `size` pixels square. Uses and restores the map's projection.
QImage DrawRouteSketch(const std::vector<double>& lat, const std::vector<double>& lon, bool forward,
                       const QString& fromPort, const QString& toPort, int size);
// Writes the sketches of the route named `routeName` into `dir`: name characters 2 to 8 +
// "1.bmp" (stored direction) and, in Delmar, + "2.bmp" (opposite direction); returns the
// picture of the direction asked for. Names that would leave `dir` are made safe.
QImage WriteRouteSketches(const QString& dir, const QString& routeName, const std::vector<double>& lat,
                          const std::vector<double>& lon, const QString& firstPort, const QString& lastPort,
                          bool forward, bool bothDirections, int size);
