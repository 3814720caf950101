#pragma once
// The meteogram: the time series of one station as a stack of panels over one shared time axis
// (present-weather row, wind as curves or barbs, temperature, pressure, precipitation or sea
// state). One routine draws it on any painter: the window's off-screen picture, the picture
// files of the timed sequence, the printout and osmara-tool meteogram.
//
// Layout, in pixels of the target picture (u = SymbolScale x 1.25):
//   L0 = 10 (left edge), R = W - W div 15 (right edge, W the window's outer width),
//   first = 2 for hourly forecasts (their slot 1 is the analysis and never drawn), else 1,
//   dx = R / (n - first + 2) (slot width), x0 = Nearest(1.33 dx), x(i) = Nearest((i - first) dx) + x0,
//   panels of equal height from the window's outer height, divided by the panel count (4 when
//   the settings dialog never gave one), m = Nearest(20 u) between them.
// Values of -98 or less are missing. In forecast mode a curve carries on at its last height
// after a gap; in observation mode a slot next to a missing one is a dot, not a line.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "data/obs_record.h"

class QFont;
class QPainter;

// The window's outer height less its picture's: the title bar and the ten pixels the window
// leaves under the picture. Pictures drawn without a window are laid out as if in one.
constexpr int kMeteogramChromeHeight = 40;

// What the drawing reads besides the record and the settings: the data's mode and slots, and
// the size of the window the picture is laid out for.
struct MeteogramContext {
  bool forecastMode = true;
  int slotCount = 12;     // n, 1..48
  int timeStepHours = 6;
  std::array<bool, kMaxSlots + 1> slotPresent{};  // observation mode: slots whose file was read
  int formWidth = 800;    // the window's outer width and height
  int formHeight = 600;

  // The program's current data state (mode, slot count, step, loaded observation slots).
  static MeteogramContext Current(int formWidth, int formHeight);
};

enum class MeteogramPanel { Weather, WindCurves, WindSpeed, WindDirection, WindBarbs, Temperature, Pressure,
                            Precipitation, SeaState };

// What was drawn, for the window's title and for checks: each panel with its frame.
struct MeteogramLayout {
  struct Panel {
    MeteogramPanel kind;
    int top = 0;     // frame top (T + 4; the weather row: its y)
    int bottom = 0;  // frame bottom (T + P)
  };
  int panelCount = 0;  // e as used (4 when none was set)
  int left = 0, right = 0, first = 1;
  double dx = 0;
  int x0 = 0;
  std::vector<Panel> panels;
  bool timeLabels = false;  // hour and day labels were written on some axis
};

// The panel count the settings dialog derives when confirmed (ticked panels among wind,
// temperature, pressure and rain, plus one when wind is shown as two panels); 0 until then.
int MeteogramPanelCount();
void SetMeteogramPanelCount(int count);

// The time axis under a row of slots first..last at x(i) = Nearest((i - first) dx) + x0: a tick
// at each slot (10 pixels at midnight, 5 otherwise; with "Raster vertikal" a dashed line from
// the axis up to `rasterTop` at midnight), with labels the hour Nearest(15 u) below each tick
// and the day under each midnight. Hourly data are labelled every second hour.
struct TimeAxis {
  int first = 1, last = 12;
  int x0 = 0;
  double dx = 1;
  int y = 0;
  int rasterTop = 0;
  double u = 0.6875;
  int fontHeight = 11;
  bool labels = true;
  bool hourly = false;
};
void DrawTimeAxis(QPainter& canvas, const TobsRecord& record, const TimeAxis& axis);

// x of slot i for a layout.
int MeteogramSlotX(const MeteogramLayout& layout, int slot);

// The canvas font of the window: "Arial" at Nearest(768 / screen pixels per inch) points.
QFont MeteogramFont();

// The window's title line: the station name with " (" (cut to 14 characters), the latitude,
// three blanks, the longitude and ")", after 20 blanks (15 for names longer than 10).
QString MeteogramTitle(const TobsRecord& record);

// Draws the meteogram of `record` with the canvas's font, by the plot settings.
MeteogramLayout DrawMeteogram(QPainter& canvas, const TobsRecord& record, const MeteogramContext& context);

// The window's picture for a window of `form` outer size: client height - 10 by client width,
// white, the meteogram drawn in the window's font. `devicePixelRatio` makes a sharp picture for
// high-density screens (the layout stays in logical pixels).
QImage RenderMeteogram(const TobsRecord& record, const MeteogramContext& context, QSize picture,
                       double devicePixelRatio = 1.0);

// Heading of a picture file: the name in upper case, or the position for points whose first
// three characters hold "SF" or "RE" (positions, not places).
QString MeteogramPictureHeading(const TobsRecord& record);

// One station's picture for the timed sequence: its meteogram laid out for a window of
// `formSize` (the picture is that size less the window's chrome), white, in Arial 8, with the
// heading at 16 points centred at the top; saved as a BMP file. False when it cannot be saved.
bool SaveMeteogramPicture(const TobsRecord& record, const MeteogramContext& context, QSize formSize,
                          const QString& file);

// The meteogram pictures of the timed sequence: one per station named in "Aktselect.txt" of the
// program directory (the working directory when none is set; the first forecast point whose name
// contains the line), drawn for a window of `formSize` and saved in `pictureDir` (that same
// directory when empty) as
// "Pic<counter>.bmp". Returns the next free picture number; a picture that cannot be saved does
// not take a number. Nothing when the file is missing.
int ExportMeteograms(int counter, QSize formSize, const QString& pictureDir = QString());
