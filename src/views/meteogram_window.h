#pragma once
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

struct TobsRecord;

// The meteogram window: the time series of the station picked on the map, drawn into a picture
// of the window's size each time the window is shown.
class TFMeteogr : public QDialog {
  Q_OBJECT
 public:
  explicit TFMeteogr(QWidget* parent = nullptr);
  ~TFMeteogr() override;

  // The one meteogram window of the program (the last one made).
  static TFMeteogr* Instance();

  // The station to show: an index into the list of the map's mode (forecasts or observations).
  void SetStation(int index);
  int Station() const { return station_; }
  // Shows the window modally for a station of the map.
  int ShowStation(int index);
  // Draws the current station again (what activation does).
  void Activate();
  // The picture shown, at the screen's pixel density.
  const QImage& Picture() const { return picture_; }
  // The printout's title line by edition and mode.
  QString PrintTitle() const;
  // Prints the picture through the program's print dialog.
  void Print();
  // Opens the station's forecast as text.
  void ShowAsText();

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QToolBar* ToolBar2 = nullptr;
  QToolButton *Tbtn3 = nullptr, *TBtn2 = nullptr, *TBtn1 = nullptr, *TBtn4 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const TobsRecord* Record() const;
  int station_ = -1;
  QImage picture_;
};
