/*
 * Sizes images and pixmaps for screens with a device pixel ratio, and builds icons drawn in code
 * at whatever pixel size Qt asks for. ScreenImageSize holds the rounding that ScreenImage and the
 * scaled fallback of ScreenPixmapFromFile share. PaintedIconEngine reruns its drawing function for
 * each size requested, and PadlockIcon is one such drawing on a 16 x 16 grid.
 */
#include "platform/screen_image.h"

#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "platform/platform.h"

namespace platform {

QSize ScreenImageSize(QSize logicalSize, qreal ratio) {
  // A zero, negative or NaN ratio is treated as 1.
  if (!(ratio > 0)) ratio = 1;
  // Rounded up: the picture must cover the last logical pixel also at fractional ratios (the
  // small allowance keeps 100 x 1.1 at 110, not 111).
  auto device = [ratio](int n) { return n <= 0 ? 0 : int(std::ceil(n * ratio - 1e-6)); };
  // For 33 logical pixels at ratio 1.5, 49.5 rounds up to 50; a size of 0 or less gives 0.
  return QSize(device(logicalSize.width()), device(logicalSize.height()));
}

QImage ScreenImage(QSize logicalSize, qreal ratio, QImage::Format format) {
  QImage image(ScreenImageSize(logicalSize, ratio), format);
  image.setDevicePixelRatio(ratio > 0 ? ratio : 1);
  return image;
}

QPixmap ScreenPixmapFromFile(const QString& path, qreal ratio) {
  QPixmap plain(path);
  // At ratio 1 or below, or when the file cannot be read, the plain picture is returned unchanged.
  if (!(ratio > 1) || plain.isNull()) return plain;
  const QFileInfo info(path);
  const QString doubleName = info.completeBaseName() + "@2x" + (info.suffix().isEmpty() ? "" : "." + info.suffix());
  const QString doubled = FindFileNoCase(WithSlash(info.absolutePath()), doubleName);
  QPixmap big;
  if (!doubled.isEmpty() && big.load(doubled) && !big.isNull()) {
    // A doubled picture is marked ratio 2 whatever the screen's ratio is.
    big.setDevicePixelRatio(2);
    return big;
  }
  // Without a doubled file the plain picture is smoothly enlarged, so 16 x 16 at ratio 1.5 becomes
  // 24 x 24.
  big = plain.scaled(ScreenImageSize(plain.size(), ratio), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  big.setDevicePixelRatio(ratio);
  return big;
}

namespace {

class PaintedIconEngine : public QIconEngine {
 public:
  PaintedIconEngine(std::function<void(QPainter&)> draw, QSize logical) : draw_(std::move(draw)), logical_(logical) {}

  QIconEngine* clone() const override { return new PaintedIconEngine(draw_, logical_); }

  // `size` is in device pixels: QIcon asks for size x ratio and sets the ratio on the result.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // An empty request or an empty logical size gives a null pixmap.
    if (size.isEmpty() || logical_.isEmpty()) return QPixmap();
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    {
      QPainter p(&pm);
      if (size != logical_) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The drawing works in logical units, so 16 logical pixels asked for at 32 are drawn at
        // scale 2.
        p.scale(qreal(size.width()) / logical_.width(), qreal(size.height()) / logical_.height());
      }
      draw_(p);
    }
    if (mode == QIcon::Normal) return pm;
    // The greyed and other looks come from the application's own style, as for any picture icon.
    return QIcon(pm).pixmap(size, 1.0, mode, state);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // Without a paint device the ratio is 1.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // Rounded up, so a 16-wide rect at ratio 1.25 gets a 20-pixel-wide picture.
    QPixmap pm = pixmap(QSize(int(std::ceil(rect.width() * ratio)), int(std::ceil(rect.height() * ratio))), mode, state);
    pm.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, pm);
  }

  // Any requested size is served exactly, since the drawing is redone for it.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  QString key() const override { return QStringLiteral("OsmaraPaintedIcon"); }

 private:
  std::function<void(QPainter&)> draw_;
  QSize logical_;
};

}  // namespace

QIcon PaintedIcon(std::function<void(QPainter&)> draw, QSize logicalSize) {
  return QIcon(new PaintedIconEngine(std::move(draw), logicalSize));
}

QIcon PadlockIcon(bool open) {
  return PaintedIcon(
      [open](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.6));
        p.setBrush(Qt::NoBrush);
        // The open shackle sits 2 units higher with a shorter left leg and no right leg, so it
        // reads as unlatched.
        p.drawArc(QRectF(4.5, open ? 0.5 : 2.5, 7, 9), 0, 180 * 16);
        p.drawLine(QPointF(4.5, open ? 5 : 7), QPointF(4.5, 8));
        if (!open) p.drawLine(QPointF(11.5, 7), QPointF(11.5, 8));
        p.setBrush(QColor(0xC8, 0x9B, 0x2A));
        // The body covers the lower end of the shackle legs.
        p.drawRoundedRect(QRectF(2.5, 8, 11, 7), 1.5, 1.5);
      },
      QSize(16, 16));
}

}  // namespace platform
