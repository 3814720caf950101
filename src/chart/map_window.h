#pragma once
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "chart/time_controls.h"

class TFKarte;

// The map's drawing area: paints the cached background and the plots, and passes the mouse on.
class TMapPaintBox : public QWidget {
  Q_OBJECT
 public:
  explicit TMapPaintBox(TFKarte* map);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  TFKarte* map_;
};

// The map window: a Mercator map of the sea region with coastline, grid, layers and the station
// plots of observations or forecasts.
class TFKarte : public QWidget {
  Q_OBJECT
 public:
  explicit TFKarte(QWidget* parent = nullptr);
  ~TFKarte() override;

  // Shows the window for the data just loaded (activation).
  void ShowMap();
  // Redraws background (when needed) and plots.
  void Replot();
  void SetStatusPanel(int panel, const QString& text);
  QString StatusPanel(int panel) const;
  void ChooseElementCode(const QString& code);
  void MarkStation(int index);
  void Unmark();
  // Zoom by rectangle between two paint-box points (what a drag does).
  void ZoomRect(QPoint a, QPoint b);
  void ZoomOutToFull();
  QImage Background() const { return background_; }
  QWidget* PaintBox() const;
  QPlainTextEdit* Memwerte = nullptr;
  QLabel* LBHint = nullptr;
  QLabel* FlexInf = nullptr;
  QListWidget* LbStation = nullptr;
  QWidget* OVCSList = nullptr;
  QLineEdit* SearchEdit = nullptr;
  QListWidget* SearchList = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QListWidget* OvcLtimes = nullptr;
  // The time list under its button; the automatic run through the slots (a second call ends it).
  void ToggleTimeList();
  void AutoRun();
  // "Stationsnamen": the names of the thinnest choice, while the density's choice stays selected.
  void ShowStationNames();

  // The one map window of the program.
  static TFKarte* Instance();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  friend class TMapPaintBox;
  void BuildToolBar();
  QToolButton* AddButton(const QString& name, const QIcon& icon, QMenu* menu = nullptr);
  void PaintMap(QPainter& p);
  void MousePress(QMouseEvent* e);
  void MouseMove(QMouseEvent* e);
  void MouseRelease(QMouseEvent* e);
  void MouseDoubleClick(QMouseEvent* e);
  void Activate();
  void PrepareControls();
  void UpdateButtonsForEdition();
  void ShowDataBox();
  void ChooseRegion(const QString& letter);
  void ChooseData(int kind);
  void StepTime(int step);
  void StepTimeByKey(SlotStep step);
  void SetGrid(int code);
  void UpdateGridMenu();
  void ToggleSearch();
  void SearchChanged(const QString& text);
  void SeaAreaHover(QPoint pos);
  void ChooseSeaAreaLayer(int tag);
  void ClosingTasks();

  TMapPaintBox* paintBox_ = nullptr;
  QLabel* panels_[4] = {};
  QImage background_;
  bool zoomArmed_ = false;
  bool dragging_ = false;
  QPoint dragStart_, dragEnd_;
  QMenu *popWind_ = nullptr, *popWetter_ = nullptr, *popSee_ = nullptr, *popGitter_ = nullptr;
  QMenu *popStationen_ = nullptr, *popRegion_ = nullptr, *popDaten_ = nullptr, *popRegion4_ = nullptr;
  QMenu* popAbout_ = nullptr;
  QAction *portsAction_ = nullptr, *lanesAction_ = nullptr, *outlookAction_ = nullptr, *actualAction_ = nullptr;
  QList<QAction*> gridStepActions_;
  QAction *marksAction_ = nullptr, *linesAction_ = nullptr;
};
