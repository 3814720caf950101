#pragma once
// The unattended picture sequence: chosen charts, animated forecast maps and meteograms
// cross-faded one after the other until a click stops it; and the waiting window it shows
// while it renders the frames.
#include <QDialog>
#include <QImage>
#include <QWidget>
#include <functional>

#include "app/picture_sequence.h"

// "Laden der Daten": stays on top while the frames are rendered.
class TFWarten : public QWidget {
  Q_OBJECT
 public:
  explicit TFWarten(QWidget* parent = nullptr);
};

// The picture that fades from one image to the next; a click on it stops the sequence.
class TFadeView : public QWidget {
  Q_OBJECT
 public:
  explicit TFadeView(QWidget* parent = nullptr);
  void SetPictures(const QImage& from, const QImage& to);
  // 0 shows the first picture, 1 the second.
  void SetProgress(double t);
  const QImage& From() const { return from_; }
  const QImage& To() const { return to_; }
  double Progress() const { return t_; }
 Q_SIGNALS:
  void clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;

 private:
  QImage from_, to_;
  double t_ = 0;
};

class TFAbfolge : public QDialog {
  Q_OBJECT
 public:
  explicit TFAbfolge(QWidget* parent = nullptr);
  ~TFAbfolge() override;

  // The directory of the frames and of the marker "aFTPok" (the current directory).
  QString FrameDir;
  // Renders the frames: loads the newest forecasts and writes the map frames, then the
  // meteogram frames. Returns false when no data could be loaded. Replaceable by tests.
  std::function<bool(int& mapFrames, int& totalFrames)> RenderFrames;
  // Waits `ms` milliseconds while the window keeps processing messages; returns early when the
  // sequence is stopped. Replaceable by tests.
  std::function<void(int ms)> Wait;
  // Steps of the cross-fade (at 40 ms each).
  int FadeFrames = 25;

  bool Running() const { return running_; }
  TFadeView* FadeView() const { return fade_; }
  // Stops the sequence as a click does.
  void Stop();
  // Renders the frames (with the waiting window); what the marker file asks for as well.
  void Render();

 Q_SIGNALS:
  // Stopped by a click: the main window offers its start button again.
  void Stopped();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  // Escape: stops the sequence as a click does (the dialog would only hide itself).
  void reject() override;

 private:
  void Run();
  // Ends the loop and tells the main window; the window is closed by the caller.
  void StopRunning();
  // One fade; false when a picture was missing and the step skipped.
  bool Step(const FadeStep& step);

  TFadeView* fade_ = nullptr;
  bool stopped_ = false;  // stopped by the user: told once
  bool running_ = false;
  bool firstActivation_ = true;
  bool started_ = false;
  int mapFrames_ = 0;
  int totalFrames_ = 0;
};
