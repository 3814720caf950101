#pragma once
// The station plots over the map: element codes and their menus, the density rule that thins
// the stations, the drawing of the chosen elements, the marked station with its data box, the
// station search and the selection of stations for the meteogram and the route table.
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <random>
#include <vector>

#include "data/obs_record.h"

class QPainter;

enum class ElementGroup { Wind = 0, Met = 1, See = 2 };

struct PlotElement {
  const char* code;
  ElementGroup group;
  int index;            // position in its menu
  const char* german;   // menu caption
  const char* english;
};
// The elements of the three menus, in menu order.
const QList<PlotElement>& PlotElements();
const PlotElement* ElementOf(const QString& code);

constexpr int kMaxSelection = 39;

struct PlotState {
  QString Code = "F";
  ElementGroup Group = ElementGroup::Wind;
  int LastIndex[3] = {0, 0, 0};   // remembered element index per group
  std::vector<int> PlotList;      // list indices of the stations plotted
  // "Stationsnamen" shows the names of a thinner choice than the density's; they stay drawn
  // until the next plot, while PlotList already holds the density's choice again.
  std::vector<int> NamesList;
  int Marked = -1;                // index of the marked station, -1 none
  QPoint MarkedPos;
  int Found = -1;                 // station found last by marking or search
  std::vector<int> Selection;     // list indices in ForecastList
  std::vector<int> SelectionDistance;  // route distance (nm) at which each was picked
  QStringList SelectionNames;
  bool SelectionMode = false;
  double LastRouteDistance = 0;
};

PlotState& Plots();
void ResetPlotState();

// The list the map plots: observations, or forecasts in forecast mode, and how many of it count.
const TobsList& CurrentList();
int CurrentListCount();

// The selection the map starts a plot with: the edition's density when none is set, then the
// stations chosen by it (and no names subset left over).
void PrepareStationSelection();

// Chooses an element by group and index (an index below 0 wraps to the group's last, one past
// the last to 0); returns the code set.
QString ChooseElement(ElementGroup group, int index);
// Status panel 1 text for an element code in the active language.
QString ElementPanelText(const QString& code);

// The density rule over `count` records of `list` for the current view and "Dichte".
std::vector<int> SelectStationsFrom(const TobsList& list, int count, int density, std::mt19937& random);
// Rebuilds Plots().PlotList for the current list (random generator seeded from the clock).
void SelectStations();
// "  " + number plotted + " " + STR1.
QString ReportCountText();
// Density buttons: plus (left click +1, right click 10) and minus (left -1 until fewer stations
// show, right click 1). Both reselect.
void DensityPlus(bool rightClick);
void DensityMinus(bool rightClick);

// Draws the elements of `code` for one record at pixel (x, y) and slot.
void DrawStationElements(QPainter& canvas, const TobsRecord& r, int slot, const QString& code, int x, int y);
// Elements of every plotted station (all = true) or only of the station found last.
void PlotStationElements(QPainter& canvas, bool all);

// The plotted station nearest to (x, y) within ZoomFactor + 8 pixels; -1 when none.
int StationAt(int x, int y);
// Data box lines of a record at a slot (empty lines left out).
QStringList DataBoxLines(const TobsRecord& r, int slot);
QString CloudWord(int n);
QString WeatherWord(int ww);

// Index of the first record of the current list whose name contains `text` (longer than 3
// characters); -1 otherwise.
int SearchStation(const QString& text);

// Selection (list indices of ForecastList).
bool ToggleSelection(int index, bool allowRemove);
QString SelectionFileName();
// Reads the selection file; returns whether a station was found.
bool LoadSelection();
// Writes (or deletes) the selection file, empties the selection and ends the selection mode.
bool SaveSelection();
