/*
 * Runs the picture sequence as a modal dialog. On first show, TFAbfolge renders the frames behind
 * the TFWarten notice, then loops through rounds built by SequenceRound. Each step loads two
 * images into TFadeView and cross-fades them in FadeFrames stages of 40 ms. The loop runs inside
 * the dialog while Wait pumps events, so a click, a double click, reject and close can all clear
 * running_, which every wait and step checks. App().SequenceRunning follows running_ and is
 * cleared on stop, close and destruction.
 */
#include "app/picture_sequence_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "app/picture_sequence.h"
#include "app/settings_dialog.h"
#include "app/view_data.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "chart/picture_series.h"
#include "platform/dialogs.h"

namespace {
void CentreOnScreen(QWidget* w) {
  if (QScreen* s = QGuiApplication::primaryScreen())
    w->move(s->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
}
// The stations chosen for the sequence: the list on the settings dialog's last page.
int ChosenStationCount() {
  const TFEinstel* settings = TFEinstel::Instance();
  // Without a settings dialog, no stations count as chosen.
  return settings ? settings->OvcLB->count() : 0;
}
}  // namespace

TFWarten::TFWarten(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("TFWarten");
  setWindowTitle("Laden der Daten");
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xF0, 0xCA, 0xA6));
  setPalette(p);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel("Bitte warten Bilder werden geladen", this);
  text->setObjectName("Label1");
  QFont f(QStringLiteral("Arial"));
  f.setBold(true);
  f.setPixelSize(27);
  text->setFont(f);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  layout->addWidget(text);
  resize(360, 160);
  CentreOnScreen(this);
}

TFadeView::TFadeView(QWidget* parent) : QWidget(parent) {
  setObjectName("FadeView");
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));  // silver, what the fade starts from
  setPalette(p);
}

void TFadeView::SetPictures(const QImage& from, const QImage& to) {
  from_ = from;
  to_ = to;
  t_ = 0;
  update();
}

void TFadeView::SetProgress(double t) {
  t_ = std::clamp(t, 0.0, 1.0);
  update();
}

void TFadeView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);  // charts are fitted to the window, mostly enlarged
  auto draw = [&](const QImage& img, double opacity) {
    if (img.isNull() || opacity <= 0) return;
    p.setOpacity(opacity);
    // The image keeps its aspect ratio and is centred in the view. For example, an 800 x 600
    // picture in a 1024 x 700 view becomes 933 x 700 starting at x = 45.
    const QSize s = img.size().scaled(size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), img);
  };
  // The two images' opacities always add up to 1. At t = 0.25 the old image is drawn at 0.75 and
  // the new one at 0.25.
  draw(from_, 1.0 - t_);
  draw(to_, t_);
}

void TFadeView::mousePressEvent(QMouseEvent*) { Q_EMIT clicked(); }

// ---------------------------------------------------------------------------------------------

TFAbfolge::TFAbfolge(QWidget* parent) : QDialog(parent) {
  setObjectName("TFAbfolge");
  setWindowTitle("Abfolge");
  QFont f = font();
  f.setBold(true);
  f.setPixelSize(24);
  setFont(f);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  fade_ = new TFadeView(this);
  layout->addWidget(fade_);
  connect(fade_, &TFadeView::clicked, this, &TFAbfolge::Stop);
  // 1. Sized like the main window, centred on the screen.
  resize(parent ? parent->window()->size() : QSize(1024, 768));
  CentreOnScreen(this);
  FrameDir = QDir::currentPath();

  // Waits without blocking: events are processed in slices of at most 20 ms with 5 ms sleeps
  // between them, and the wait returns early once running_ is cleared.
  Wait = [this](int ms) {
    QElapsedTimer clock;
    clock.start();
    while (running_ && clock.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
  };
  // Returns false without touching the counts when the view data do not load. Otherwise old frames
  // are deleted, and the meteograms are numbered on from the maps, so 4 maps (0 to 3) and 2
  // meteograms (4 and 5) give totalFrames 6.
  RenderFrames = [this](int& mapFrames, int& totalFrames) {
    if (LoadViewData() != ViewLoad::Loaded) return false;
    DeleteSequenceFrames(FrameDir);
    const Settings& s = Config();
    mapFrames = s.Felddarstellung ? RenderPictureSeries(size(), FrameDir) : 0;
    totalFrames = mapFrames + (s.Meteogramme ? WriteMeteogramFrames(mapFrames, FrameDir) : 0);
    return true;
  };
}

TFAbfolge::~TFAbfolge() { App().SequenceRunning = false; }

void TFAbfolge::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // 2. Forecasts; the chart list; only the first activation starts the loop.
  App().ForecastMode = true;
  // started_ makes sure the loop starts only once per dialog.
  if (!firstActivation_ || started_) return;
  started_ = true;
  const Settings& s = Config();
  // With no charts, no chosen stations and no field display, running_ is false. Run then skips the
  // loop and goes straight to the end message.
  running_ = !SequenceCharts(s, App().DataDir).isEmpty() || ChosenStationCount() > 0 || s.Felddarstellung;
  App().SequenceRunning = running_;
  // The loop runs from the event loop of the shown window, so that exec() is already waiting.
  QTimer::singleShot(0, this, [this] {
    Render();
    Run();
  });
}

void TFAbfolge::Render() {
  const Settings& s = Config();
  // Nothing to render when neither field maps nor meteograms are chosen.
  if (!s.Felddarstellung && !s.Meteogramme) return;
  setWindowTitle(" Bitte Moment warten, Bilder werden geladen!");
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TFWarten waiting(this);
  waiting.show();
  QCoreApplication::processEvents();
  int m = 0, t = 0;
  // When rendering fails, the old counts and the marker file both stay, so if a marker is present
  // the next round tries again.
  if (RenderFrames(m, t)) {
    mapFrames_ = m;
    totalFrames_ = t;
    firstActivation_ = false;
    QFile::remove(SequenceMarkerFile(FrameDir));
  }
  waiting.close();
  QApplication::restoreOverrideCursor();
}

void TFAbfolge::Run() {
  while (running_) {
    const Settings& s = Config();
    // New data have arrived: the next round shows them.
    if (QFile::exists(SequenceMarkerFile(FrameDir))) Render();
    const QList<SequenceChart> charts = SequenceCharts(s, App().DataDir);
    const QList<FadeStep> round = SequenceRound(charts, s, mapFrames_, totalFrames_, FrameDir);
    setWindowTitle(running_ ? QStringLiteral("W e t t e r a b l a u f ") : SequenceEndText());
    int shown = 0;
    for (const FadeStep& step : round) {
      if (!running_) break;
      if (Step(step)) ++shown;
    }
    // A round with nothing to show (no pictures found) still waits, so that the loop never spins.
    if (shown == 0 && running_) Wait(std::max(1, s.KartenIntervall) * 1000);
  }
  platform::MessageRequest r;
  r.type = platform::MsgType::Information;
  r.text = SequenceEndText();
  r.buttons = {{platform::mbOK, QStringLiteral("OK")}};
  // The end message appears once the loop stops, however it was stopped.
  platform::GetDialogs().Message(r);
  // After reject or close the dialog is already hidden, so this only ends it when the loop stopped
  // in some other way.
  if (isVisible()) done(QDialog::Accepted);
}

bool TFAbfolge::Step(const FadeStep& step) {
  // Both pictures are read from disk again on every step, so frames re-rendered between rounds
  // show up.
  const QImage from(step.fromFile), to(step.toFile);
  if (from.isNull() || to.isNull()) return false;  // a missing picture skips the step
  fade_->SetPictures(from, to);
  setWindowTitle(step.fromTitle);
  Wait(step.delayMs);
  // Stopping mid-fade ends the stages early, and the view still jumps to the new picture.
  for (int i = 1; i <= FadeFrames && running_; ++i) {
    fade_->SetProgress(double(i) / FadeFrames);
    Wait(40);
  }
  fade_->SetProgress(1.0);
  setWindowTitle(step.toTitle);
  return true;
}

void TFAbfolge::StopRunning() {
  running_ = false;
  // stopped_ makes sure Stopped is emitted at most once, even when a click's close and the
  // rejection both arrive here.
  if (stopped_) return;  // closing after a click rejects the dialog as well
  stopped_ = true;
  firstActivation_ = false;
  App().SequenceRunning = false;
  Q_EMIT Stopped();
}

void TFAbfolge::Stop() {
  StopRunning();
  // Reached from a click on the fade view or a double click on the dialog.
  close();
}

void TFAbfolge::reject() {
  // Hidden but still running, the loop would go on inside the main window's event loop and keep
  // the program from ending.
  StopRunning();
  QDialog::reject();
}

void TFAbfolge::mouseDoubleClickEvent(QMouseEvent* e) {
  QDialog::mouseDoubleClickEvent(e);
  Stop();
}

void TFAbfolge::closeEvent(QCloseEvent* e) {
  // A plain close only stops the loop; it does not emit Stopped.
  running_ = false;
  App().SequenceRunning = false;
  QDialog::closeEvent(e);
}
