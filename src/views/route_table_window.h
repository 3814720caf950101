#pragma once
// The stations along the route (TRoutenform): their forecasts side by side as one picture of the
// main window's size, printed through PrintBitmap; the text button opens the point forecast
// text of the same stations. Opened modally from the map while planning a route or choosing
// stations.
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include "views/route_stations.h"

class TRoutenform : public QDialog {
  Q_OBJECT
 public:
  explicit TRoutenform(QWidget* parent = nullptr);
  // Draws the picture for the route and check marks as they are now.
  void FormActivate();
  // The check states of the map's station list (none when the map is not there).
  static std::vector<bool> MapTicks();
  const QImage& Picture() const { return bitmap_; }
  const RouteStationsDrawn& Drawn() const { return drawn_; }
  QString PrintTitle() const;
  void TButton2Click();  // print
  void TButton4Click();  // text

  QLabel* Image1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton *TButton3 = nullptr, *TButton2 = nullptr, *TButton1 = nullptr, *TButton4 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QImage bitmap_;
  RouteStationsDrawn drawn_;
};
