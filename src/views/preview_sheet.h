#pragma once
// The sheet preview's page: how a landscape sheet in hundredths of a millimetre is fitted into
// the preview window and mapped with its y axis pointing up. The preview window
// (preview_window.h) and its tests use these; the sheets themselves draw through a function
// handed to the window.
#include <QRect>
#include <QSize>
#include <QTransform>
#include <functional>

class QPainter;

// Draws a sheet on `canvas` in hundredths of a millimetre; sign -1 on the preview (y up, every
// y negated by the drawing), +1 on paper.
using SheetDrawing = std::function<void(QPainter& canvas, int sign)>;

// The page in hundredths of a millimetre for a printer page of `pagePixels` (printable area) at
// rx x ry pixels per inch: Wp = (width - 1) x 2540 / rx, Hp = (height - 1) x 2540 / ry.
QSize SheetExtent(QSize pagePixels, int rx, int ry);

// The page area inside a client area of `client` pixels for a page of aspect Wp / Hp: the
// largest rectangle of that shape with a 2 % border, placed 20 pixels to the right to clear the
// tool bar.
QRect FitPreviewPage(QSize client, QSize sheet);

// The preview mapping: window (Wp, -Hp) onto the page area's (width, height) pixels,
// anisotropic, origin at the page area's corner.
QTransform PreviewMapping(QSize sheet, QSize pageArea);

// Fills the sheet white on a canvas with the preview mapping and leaves the brush clear and
// the pen black.
void ClearPreviewSheet(QPainter& canvas, QSize sheet);

// A sheet for trying out the preview and the printer: the frame of the printable area, a 1 cm
// grid along the edges and a line of text, all in hundredths of a millimetre.
void DrawTestSheet(QPainter& canvas, int sign, QSize sheet);
