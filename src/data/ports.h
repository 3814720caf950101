#pragma once
// The port list drawn on the map ("Haefen.txt"): one port per line, latitude and longitude in
// DD.MM notation, then the name. Names written in capitals are labelled on the map.
#include <QByteArray>
#include <QString>
#include <vector>

struct TStadt {
  QString Name;      // as read, leading blanks included
  double Lat = 0;    // decimal degrees
  double Lon = 0;
  bool Capital = false;  // the name holds none of the letters a-z
};

// Ports in file order.
using TStadtList = std::vector<TStadt>;

// Fills `list` from `fileName`. Returns true when the file is missing (list unchanged) or a
// line cannot be read (the ports before it stay); false when the whole file was read.
bool ReadPorts(TStadtList& list, const QString& fileName);
// The same on the file's bytes: clears `list` and reads the lines into it; true when a line
// cannot be read.
bool ReadPortsBytes(TStadtList& list, const QByteArray& bytes);

// "Haefen.txt" in the program directory, whatever the letter case of the name on disk.
QString PortFileName();
