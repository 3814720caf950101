#pragma once
// Pictures made off screen and then shown on a screen. A screen at 150 or 200 % scaling has more
// device pixels than logical ones; a picture made at the logical size is enlarged by Qt, every
// pixel doubled, and its lines come out blocky beside the sharp text of the widgets. These helpers
// make such pictures at the screen's device pixel ratio instead. The painter on them is scaled, so
// drawing code keeps working in logical pixels; at ratio 1 they are the plain pictures they were.
// Picture files, printouts and the tool's pictures are no screen pictures and keep their sizes.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

namespace platform {

// An image covering `logicalSize` logical pixels at `ratio` device pixels per logical pixel
// (size x ratio, rounded up, with that device pixel ratio set). A ratio that is not positive
// counts as 1. Pass the ratio of the widget the image is shown on (QWidget::devicePixelRatio).
QImage ScreenImage(QSize logicalSize, qreal ratio, QImage::Format format = QImage::Format_RGB32);
// The size in device pixels of that image (to tell whether a cached one still fits).
QSize ScreenImageSize(QSize logicalSize, qreal ratio);

// A picture file shown on a screen at `ratio`: above ratio 1 the file's double-size version beside
// it ("name@2x.ext", any case) when there is one, else the file smoothly enlarged, so that it shows
// without stair steps at its usual logical size. At ratio 1 the file as it is; null when unreadable.
QPixmap ScreenPixmapFromFile(const QString& path, qreal ratio);

// An icon drawn by `draw` on a canvas of `logicalSize` logical pixels. It is drawn anew for every
// size and device pixel ratio asked for, so it stays sharp at any scaling; the disabled and
// other modes are derived from the drawing as for any icon.
QIcon PaintedIcon(std::function<void(QPainter&)> draw, QSize logicalSize = QSize(24, 24));

// A padlock of 16 x 16 logical pixels, closed or open: locked settings fields, and whether a
// connection is encrypted.
QIcon PadlockIcon(bool open);

}  // namespace platform
