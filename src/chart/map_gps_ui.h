#pragma once
// The map window's GPS input: the menu "GPS Start" / "GPS Stop" under TBGPS, the source of the
// sentences (serial line, gpsd or NMEA over TCP), the sentence buffer, the 30-second watchdog
// that only RMC sentences re-arm, the log "GPSLog.txt", and the marker over the map. The map
// owns one and calls it when it is activated, painted and closed.
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "chart/gps_position.h"
#include "data/nmea.h"
#include "platform/gps_source.h"

class QAction;
class QMenu;
class QPainter;
class QWidget;

class TMapGps : public QObject, public GpsMapSurface {
  Q_OBJECT
 public:
  // `paintBox` is the map's drawing area; `status` writes a panel of the map's status bar.
  TMapGps(QWidget* map, QWidget* paintBox, std::function<void(int panel, const QString& text)> status);
  ~TMapGps() override;

  QMenu* PopGPS() const { return popGPS_; }
  QAction* GPSstart1 = nullptr;
  QAction* GPSstop1 = nullptr;
  // Starts reception for GPSstart1, stops it for GPSstop1.
  void GPSstart1Click(QAction* sender);
  // The map is shown: the menu from "GPS On", and reception started when it was on.
  void Activate();
  // The map closes: panels cleared, reception stopped, "GPS On" from the menu.
  void Closing();
  bool PortOpen() const { return source_ && source_->IsOpen(); }
  // Over a fresh picture of the map: the marker for the current fix (the map's plot runs this).
  void Paint(QPainter& p);
  // Characters as the port delivers them (GPSPortTriggerAvail and, at each line end,
  // GPSPortTriggerData).
  void Receive(const QByteArray& bytes);
  // One complete sentence.
  void HandleSentence(const QString& sentence);
  // The time-out: no RMC sentence for about 30 seconds.
  void GPSPortTriggerTimer();
  QTimer& Watchdog() { return watchdog_; }
  const QString& SentenceBuffer() const { return splitter_.Buffer(); }
  platform::GpsSource* Source() const { return source_.get(); }
  // Milliseconds a network source waits before it connects again (tests shorten it).
  void SetRetryInterval(int ms) { retryMs_ = ms; }

  // GpsMapSurface
  void SetGpsStatus(int panel, const QString& text) override;
  void PlotStations() override;
  void ComputeRouteWeather() override;
  void DrawMarker(const GpsMarker& marker) override;

 private:
  void LogSentence(const QString& sentence);
  QWidget* paintBox_;
  std::function<void(int, const QString&)> status_;
  QMenu* popGPS_ = nullptr;
  std::unique_ptr<platform::GpsSource> source_;
  NmeaSentenceSplitter splitter_;
  QTimer watchdog_;
  QPainter* painter_ = nullptr;  // set while the map paints
  bool markerOnly_ = false;      // the next paint only draws the marker again
  // Started (or connected again) and no RMC sentence nor time-out since: the status reads
  // "waiting for GPS signal" and repaints draw no marker from an earlier reception.
  bool waiting_ = false;
  int retryMs_ = 5000;
};
