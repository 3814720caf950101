#pragma once
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <functional>

#include "chart/route_state.h"
#include "chart/time_controls.h"

class TFKarte;
class TMapGps;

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
  void leaveEvent(QEvent* e) override;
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

  // Route planning (route_planning_window.cpp).
  QLineEdit* ATDEdit = nullptr;     // departure time at the first waypoint
  QWidget* Updown = nullptr;        // one hour earlier or later
  QListWidget* LBStrecke = nullptr; // stored routes
  QDialog* RouteChooser = nullptr;  // the chooser that holds LBStrecke
  QPlainTextEdit* Memo2 = nullptr;  // the planning tip
  QLabel* LInfo = nullptr;
  QMenu* PopStrecke() const { return popStrecke_; }
  // TBStrecke: planning on or off.
  void ToggleRoutePlanning();
  // The route menu's entries.
  void NewRoute();
  void ShowRouteList(bool deleting);
  void HideRouteList();
  void ChooseStoredRoute(const QString& name);  // a double click in LBStrecke
  void SaveRoute();
  void ExportRoute();
  void ExportGpx(const QString& path);
  void ImportGpx(const QString& path);
  // Enabling of the route menu by the planning state and edition.
  void UpdateRouteMenu();
  // Updown: the departure moved by whole hours.
  void StepDepartureBy(int hours);
  void ShowRouteTip();
  // DruckButton: the whole map, with the route while planning, and its title on the printer
  // after the print dialog (map_print_window.cpp).
  void PrintMap();
  // The picture PrintMap prints.
  QImage MapPrintBitmap();

  // The one map window of the program.
  static TFKarte* Instance();

  // The meteogram lies above the map: the program fills in this hook, which gets the station
  // (an index into the list the map shows) and shows the window modally.
  static void SetMeteogramHook(std::function<void(int station)> hook);
  // The meteogram of the marked station (picture button, double click); afterwards the picture
  // button is off and the cursor normal.
  void OpenMeteogram();
  // The stations along the route (picture button and "Stationen " while planning or choosing
  // stations) and the sun and moon (TBSun) lie above the map too: the program fills in these.
  static void SetRouteTableHook(std::function<void()> hook);
  static void SetSunMoonHook(std::function<void()> hook);
  // Bildbutton: the stations along the route while planning or choosing stations (the route is
  // drawn again afterwards), else the meteogram of the marked station.
  void BildbuttonClick();
  void OpenRouteTable();
  void OpenSunMoon();
  // The GPS input (menu PopGPS under TBGPS).
  TMapGps* GpsInput() const { return gps_; }

  // The route weather view lies above the map too: the program fills in this hook, which shows
  // the sheet preview of the planned route (or, in Delmar, the ferry form) modally.
  static void SetEnrouteHook(std::function<void(QWidget* map)> hook);
  // "Enroute" / TBEnroute: the route weather view, then the route drawn and computed again.
  void EnrouteClick();

  // "GRIB öffnen" in the data menu, and GRIB files dropped on the map (map_grib_ui.cpp): the
  // files (one run, one file or one per step) become the forecast the map shows. False, with
  // the translated reason in `error` and the map as it was, when they cannot be taken.
  bool OpenGrib(const QStringList& paths, QString* error);
  void ChooseGribFile();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  friend class TMapPaintBox;
  void BuildToolBar();
  QToolButton* AddButton(const QString& name, const QIcon& icon, QMenu* menu = nullptr);
  void PaintMap(QPainter& p);
  void MousePress(QMouseEvent* e);
  void MouseMove(QMouseEvent* e);
  void MouseRelease(QMouseEvent* e);
  void MouseDoubleClick(QMouseEvent* e);
  void MouseLeave();
  // Activation; `checkDataAge` false for the data choice "Vorhersagen", which does not warn.
  void Activate(bool checkDataAge = true);
  void CheckDataAge();
  void PrepareControls();
  // The title of the data shown (or of route planning), in the language in use.
  QString DataTitle() const;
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
  // The language changed: the status panels and a planned route's texts are written again.
  void LanguageChanged();
  void BuildRouteControls();
  bool RouteMousePress(QMouseEvent* e);
  bool RouteMouseMove(QPoint pos);
  bool RouteMouseRelease(QMouseEvent* e);
  void AddDrawnWaypoint(QPoint pos);
  void FinishDrawnRoute(QPoint pos);
  // The waypoints from the first 12 waypoint pixels, then as RouteFromCoordinates.
  void RouteFromPixels();
  // Pixels from the waypoints in the current view, the stations along every leg, the weather.
  void RouteFromCoordinates();
  // After zoom: the planned route on the new view.
  void RecomputeRouteOnView();
  void ComputeRoute();
  void PlaceDepartureControls();
  void HideDepartureControls();
  void DepartureTextChanged();
  void ShowWaypointBox(int k, QPoint pos);
  void PaintRoute(QPainter& p);
  void PrepareRouteControls();
  void SetButtonEnabled(const char* name, bool enabled);
  void SetRouteMenuOnButton(bool on);
  void ClearRouteOnMap();
  bool RoutePlanned() const;

  TMapPaintBox* paintBox_ = nullptr;
  TMapGps* gps_ = nullptr;
  QLabel* panels_[4] = {};
  int languageListener_ = -1;
  QImage background_;
  bool zoomArmed_ = false;
  bool dragging_ = false;
  QPoint dragStart_, dragEnd_;
  QMenu *popWind_ = nullptr, *popWetter_ = nullptr, *popSee_ = nullptr, *popGitter_ = nullptr;
  QMenu *popStationen_ = nullptr, *popRegion_ = nullptr, *popDaten_ = nullptr, *popRegion4_ = nullptr;
  QMenu* popAbout_ = nullptr;
  QAction *portsAction_ = nullptr, *lanesAction_ = nullptr, *outlookAction_ = nullptr, *actualAction_ = nullptr;
  QList<QAction*> gridStepActions_;
  QMenu* popStrecke_ = nullptr;
  QList<QAction*> routeActions_;  // neu, Laden, Sichern, Löschen, Enroute, Stationen, Export, GPX x2
  QPoint routeMouse_;              // the mouse while a leg or waypoint is drawn
  bool ctrlPress_ = false;         // a left press with Ctrl ends the route like the right button
  TRouteState stateBeforeDelete_ = TRouteState::Idle;  // back to it when the deleting is cancelled
  QString shownDeparture_;         // the text ATDEdit showed last
  QAction *marksAction_ = nullptr, *linesAction_ = nullptr;
};
