#pragma once
// Clips a painter on an image to the image itself while many thin lines are drawn.
//
// The raster engine writes the pixels of one-pixel lines straight into the image only while the
// painter clips to a rectangle. Without a clip every few pixels of a line go through the general
// span blending: the coastline of a full map takes three times as long, the wind barbs twice.
// Clipping to the whole device changes no pixel. Painters that clip already, are transformed,
// smooth their edges or draw elsewhere (printer, PDF) are left as they are.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

class DeviceClip {
 public:
  explicit DeviceClip(QPainter& canvas) : canvas_(canvas) {
    const QPaintEngine* engine = canvas.paintEngine();
    clipped_ = engine && engine->type() == QPaintEngine::Raster && !canvas.hasClipping() &&
               canvas.deviceTransform().isIdentity() && !canvas.testRenderHint(QPainter::Antialiasing);
    if (clipped_) canvas.setClipRect(QRect(0, 0, canvas.device()->width(), canvas.device()->height()));
  }
  ~DeviceClip() {
    if (clipped_) canvas_.setClipping(false);
  }
  DeviceClip(const DeviceClip&) = delete;
  DeviceClip& operator=(const DeviceClip&) = delete;

 private:
  QPainter& canvas_;
  bool clipped_ = false;
};
