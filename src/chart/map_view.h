#pragma once
// The map's picture: the background (grid, coastline, layers) and the composition of a whole
// frame with the station plots, on any painter. The map window, printing and
// `osmara-tool render-map` all draw through these functions.
#include "chart/map_projection.h"

class QPainter;

enum class PrepareResult { Ok, CoastlineMissing };
// After observations or forecasts were loaded: region letter, coastline file and extent, the
// full picture and the view. CoastlineMissing after the user was told: the program ends then.
PrepareResult PrepareMap();

// Geographic grid: code 5/10/20/50 tenths of a degree between labels and marks; +100 lines.
void DrawGrid(int code, QPainter& canvas);
// The background: white, grid and coastline of the current view (fits the view first).
void DrawMapBackground(QPainter& canvas);
// The layers over it: ports, sea-area boundaries and shipping lanes, as switched on.
void DrawMapLayers(QPainter& canvas);
// Background, layers and the station plots: everything the map shows.
void DrawMapFrame(QPainter& canvas);
