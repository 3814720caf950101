#pragma once
// The map's printout: its title line and the picture that is printed. The map window prints
// through these and platform::PrintBitmap; `osmara-tool print-map` prints the same picture
// with the same title into a PDF file.
#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

#include "base/datetime.h"
#include "base/edition.h"

class QPainter;

struct MapPrintTitleParts {
  bool forecastMode = false;
  QString forecastDataTime;  // "dd/mm/yy hh:00:00"; its first 11 characters are printed
  TDateTime shownTime = 0;   // the time the map shows
  TEdition edition = TEdition::Osmara;
  QString panel1;            // status panel 1 (element or route), empty when it shows nothing
  bool german = false;       // day names
  // The map window's user strings STR13 "Forecast of:", STR14 "Present-day observations:",
  // STR15 "For:", STR29 (service and product title).
  QString str13, str14, str15, str29;
};

// The title: STR29, the edition's name, then the forecast's data time and the time shown (or
// the time of the observations), then the text of status panel 1 in brackets.
QString MapPrintTitle(const MapPrintTitleParts& parts);
// The same from the current data, edition and language and the map window's strings.
QString MapPrintTitle(const QString& panel1);

// The whole map of `size` pixels as the window shows it: background, layers, station plots and
// whatever `overlay` adds (the route while planning). The font is the map's (Arial bold).
QImage RenderMapPrintBitmap(QSize size, const std::function<void(QPainter&)>& overlay = {});
