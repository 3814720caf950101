/*
 * Connects a GPS source to the map and draws the position marker. The two checkable menu actions
 * share one handler, which opens or drops a platform::GpsSource. Bytes the source receives pass
 * through the sentence splitter to HandleSentence. Only RMC sentences clear the waiting state,
 * re-arm the single-shot watchdog, get logged and are parsed into the current fix before
 * UpdateGpsPosition runs with this object as its surface. A watchdog timeout or a lost network
 * source sets the fix status to "O" and updates again. DrawMarker either draws into the painter
 * that Paint lends for the duration of a paint, or sets markerOnly_ and requests a repaint.
 */
#include "chart/map_gps_ui.h"

#include <QMenu>
#include <QWidget>
#include <QPainter>

#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_projection.h"
#include "chart/route_planning.h"
#include "data/data_state.h"

namespace {
// 546 ticks of 55 ms, as receivers have always been given.
constexpr int kWatchdogMs = 546 * 55;
}  // namespace

TMapGps::TMapGps(QWidget* map, QWidget* paintBox, std::function<void(int, const QString&)> status)
    : QObject(map), paintBox_(paintBox), status_(std::move(status)) {
  popGPS_ = new QMenu(map);
  popGPS_->setObjectName("PopGPS");
  GPSstart1 = popGPS_->addAction("GPS Start");
  GPSstart1->setObjectName("GPSstart1");
  GPSstop1 = popGPS_->addAction("GPS Stop");
  GPSstop1->setObjectName("GPSstop1");
  for (QAction* a : {GPSstart1, GPSstop1}) {
    a->setCheckable(true);
    // Both actions go to one handler, and it tells start from stop only by comparing the sender
    // with GPSstop1.
    connect(a, &QAction::triggered, this, [this, a] { GPSstart1Click(a); });
  }
  GPSstop1->setChecked(true);
  // Each RMC sentence restarts the timer, so it fires once, 30030 ms after the last one.
  watchdog_.setSingleShot(true);
  watchdog_.setInterval(kWatchdogMs);
  connect(&watchdog_, &QTimer::timeout, this, &TMapGps::GPSPortTriggerTimer);
}

TMapGps::~TMapGps() = default;

void TMapGps::GPSstart1Click(QAction* sender) {
  const QString logName = App().ProgramDir + "GPSLog.txt";
  ForgetDrawnFix();
  // Any sender but GPSstop1 starts reception, and a new source replaces an open one, because
  // reassigning source_ destroys the old one.
  const bool start = sender != GPSstop1;
  if (!start) {
    watchdog_.stop();
    source_.reset();
  } else {
    const int port = Config().GpsPort;
    const std::optional<platform::GpsEndpoint> endpoint = platform::GpsEndpointFor(port, Config().GpsAddress);
    QString error;
    if (endpoint) {
      source_ = std::make_unique<platform::GpsSource>(*endpoint);
      source_->SetRetryInterval(retryMs_);
    }
    // The short-circuit keeps Open from being called when there is no endpoint. Either failure
    // drops the source, warns with the port number and sets the menu back to Stop.
    if (!endpoint || !source_->Open(&error)) {
      source_.reset();
      ShowTranslatedMessage(GetUserString("TFKarte", "STR45") + " ( Com " + QString::number(port) + " )",
                            platform::MsgType::Warning, platform::mbOK);
      GPSstart1->setChecked(false);
      GPSstop1->setChecked(true);
      return;
    }
    // These connections go to this object and end when source_ is destroyed, so a later start does
    // not receive twice.
    connect(source_.get(), &platform::GpsSource::Received, this, &TMapGps::Receive);
    // A network source that went away: lost at once (not 30 seconds later), and waiting again
    // once it is back.
    connect(source_.get(), &platform::GpsSource::Lost, this, [this] {
      splitter_.Clear();
      GPSPortTriggerTimer();
    });
    connect(source_.get(), &platform::GpsSource::Reconnected, this, [this] {
      // A reconnection brings back "waiting" only when the fix had already been marked lost.
      if (Gps().CurrentFix.Status != QLatin1String("O")) return;
      waiting_ = true;
      SetGpsStatus(2, kGpsWaiting);
    });
    // Started here, so a source that never sends RMC still reaches the "O" status after the
    // timeout.
    watchdog_.start();
    if (Gps().Logging) {
      // Each start truncates the log, and LogSentence then appends one line per RMC sentence.
      QFile log(logName);
      (void)log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
  }
  waiting_ = start;
  Map().NeedsBackground = true;
  // Plotted now (the marker of the last reception goes).
  if (paintBox_->isVisible()) paintBox_->repaint();
  if (start) SetGpsStatus(2, kGpsWaiting);
  splitter_.Clear();
  // The menu and GpsOn follow PortOpen, not the action that was clicked, so a failed or stopped
  // source reads as off.
  GPSstart1->setChecked(PortOpen());
  GPSstop1->setChecked(!PortOpen());
  Config().GpsOn = PortOpen();
}

void TMapGps::Activate() {
  GPSstart1->setChecked(Config().GpsOn);
  GPSstop1->setChecked(!Config().GpsOn);
  // Reception is reopened only when the setting is on and nothing is open, so repeated activation
  // does not restart it.
  if (Config().GpsOn && !PortOpen()) GPSstart1Click(GPSstart1);
}

void TMapGps::Closing() {
  for (int i = 0; i <= 2; ++i) status_(i, " ");
  // The watchdog is stopped before the source goes, so no timeout arrives for a closed port.
  watchdog_.stop();
  source_.reset();
  splitter_.Clear();
  Config().GpsOn = GPSstart1->isChecked();
}

void TMapGps::Receive(const QByteArray& bytes) {
  // The splitter keeps an unfinished line between calls, and each complete sentence is handled in
  // order.
  for (const QString& sentence : splitter_.Feed(bytes)) HandleSentence(sentence);
}

void TMapGps::HandleSentence(const QString& sentence) {
  // Other sentences are ignored completely: they do not re-arm the watchdog and are not logged.
  if (!IsRmcSentence(sentence)) return;
  waiting_ = false;
  watchdog_.start();
  if (Gps().Logging) LogSentence(sentence);
  ParseRMC(sentence, Gps().CurrentFix);
  Gps().FromGpsEvent = true;
  UpdateGpsPosition(*this);
}

void TMapGps::LogSentence(const QString& sentence) {
  QFile log(App().ProgramDir + "GPSLog.txt");
  // The log is appended to, or created if append fails; if both fail, the sentence is silently not
  // logged.
  if (!log.open(QIODevice::Append) && !log.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  log.write(GpsLogLine(sentence));
}

void TMapGps::GPSPortTriggerTimer() {
  waiting_ = false;
  Gps().CurrentFix.Status = "O";
  Gps().FromGpsEvent = true;
  UpdateGpsPosition(*this);
}

void TMapGps::Paint(QPainter& p) {
  // Nothing is drawn while closed or waiting, so no marker from an earlier reception appears.
  if (!PortOpen() || waiting_) return;
  if (markerOnly_) {
    markerOnly_ = false;
    DrawGpsMarker(p, Gps().Marker);
    return;
  }
  // A fresh picture of the map: the marker goes on it again.
  Gps().FromGpsEvent = false;
  const int slot = Data().CurrentSlot;
  // painter_ is set only while UpdateGpsPosition runs, so its DrawMarker call draws into this
  // paint; afterwards, DrawMarker schedules a repaint instead.
  painter_ = &p;
  UpdateGpsPosition(*this);
  painter_ = nullptr;
  // The map's time followed the GPS clock: the plots of that slot come with the next paint.
  if (Data().CurrentSlot != slot) paintBox_->update();
}

void TMapGps::SetGpsStatus(int panel, const QString& text) { status_(panel, text); }

void TMapGps::PlotStations() {
  Map().NeedsBackground = true;
  markerOnly_ = false;
  paintBox_->update();
}

void TMapGps::ComputeRouteWeather() { ComputeCurrentRouteWeather(); }

void TMapGps::DrawMarker(const GpsMarker& marker) {
  if (painter_) {
    DrawGpsMarker(*painter_, marker);
    return;
  }
  // Reception between two plots: only the marker changes, over the picture as it is.
  markerOnly_ = !Map().NeedsBackground;
  paintBox_->update();
}
