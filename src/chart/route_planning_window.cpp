// Route planning on the map window: the mouse rules of drawing and moving waypoints, the
// departure controls, the route menu, the tip and the waypoint box. The computations are in
// route_planning.cpp; this file only wires them to the window.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QToolButton>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "base/translation.h"
#include "chart/map_projection.h"
#include "chart/map_view.h"
#include "chart/map_window.h"
#include "chart/route_gpx.h"
#include "chart/route_planning.h"
#include "chart/route_store.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "chart/weather_symbols.h"
#include "data/data_state.h"
#include "data/forecast_loading.h"
#include "data/geometry.h"
#include "platform/dialogs.h"

namespace {

QString MapString(const char* key) { return GetUserString("TFKarte", key); }

enum RouteAction { raNew, raLoad, raSave, raDelete, raEnroute, raStations, raExport, raGpxExport, raGpxImport };

double LegNm(QPoint a, QPoint b) {
  return PlaneDistanceCourse(YToLat(a.y()), XToLon(a.x()), YToLat(b.y()), XToLon(b.x())).DistanceKm * kKmToNm;
}
double LegCourse(QPoint a, QPoint b) {
  return PlaneDistanceCourse(YToLat(a.y()), XToLon(a.x()), YToLat(b.y()), XToLon(b.x())).Course;
}

// Where the departure box goes beside the first waypoint: right of it, else left, below or
// above, the first place that keeps clear of the first leg and the label written along it (and
// stays on the map); right of it when none does.
QPoint DepartureBoxPosition(const QVector<QPoint>& pixels, QSize size, const QRect& map) {
  const QPoint p = pixels[0];
  const int h = size.height(), w = size.width();
  const QPoint candidates[] = {{p.x() + 8, p.y() - h / 2}, {p.x() - 8 - w, p.y() - h / 2},
                               {p.x() - w / 2, p.y() + 8}, {p.x() - w / 2, p.y() - 8 - h}};
  QPainterPath leg;
  if (pixels.size() > 1) {
    // The label never reaches the waypoint itself: the band starts a little way along the leg.
    const QLineF along(p, pixels[1]);
    QPainterPath line(along.length() > 12 ? along.pointAt(12 / along.length()) : QPointF(p));
    line.lineTo(pixels[1]);
    QPainterPathStroker band;
    band.setWidth(2 * 16);  // the label's bold 12-pixel text on either side of the line
    band.setCapStyle(Qt::FlatCap);
    leg = band.createStroke(line);
  }
  for (const QPoint& c : candidates) {
    const QRect box(c, size);
    if (map.contains(box) && !leg.intersects(QRectF(box))) return c;
  }
  return candidates[0];
}

// A new or redrawn route collects its stations afresh.
void EmptySelection() {
  PlotState& plots = Plots();
  plots.Selection.clear();
  plots.SelectionDistance.clear();
  plots.SelectionNames.clear();
}

QString TotalText(double totalNm, int legs) {
  return QString::number(Nearest(totalNm)) + " nm (" + QString::number(legs + 1) + ")";
}

// The length of each leg written along it, as while the route is drawn.
void DrawLegLengths(QPainter& p, const QVector<QPoint>& px) {
  for (int k = 1; k < px.size(); ++k)
    LineLabel(px[k - 1], px[k], 1.0, QColor(PlotColor(pcRed)), QString::number(Nearest(LegNm(px[k - 1], px[k]))), p);
}

}  // namespace

// ---------------------------------------------------------------- controls

void TFKarte::BuildRouteControls() {
  ATDEdit = new QLineEdit(paintBox_);
  ATDEdit->setObjectName("ATDEdit");
  ATDEdit->setReadOnly(true);
  ATDEdit->setFixedWidth(110);
  ATDEdit->installEventFilter(this);
  ATDEdit->hide();
  connect(ATDEdit, &QLineEdit::textChanged, this, &TFKarte::DepartureTextChanged);

  Updown = new QWidget(paintBox_);
  Updown->setObjectName("Updown");
  auto* updownLayout = new QVBoxLayout(Updown);
  updownLayout->setContentsMargins(0, 0, 0, 0);
  updownLayout->setSpacing(0);
  for (int sign : {1, -1}) {
    auto* b = new QToolButton(Updown);
    b->setObjectName(sign > 0 ? "UpdownUp" : "UpdownDown");
    b->setArrowType(sign > 0 ? Qt::UpArrow : Qt::DownArrow);
    b->setFixedSize(16, 11);
    b->setAutoRepeat(true);
    connect(b, &QToolButton::clicked, this, [this, sign] { StepDepartureBy(sign); });
    updownLayout->addWidget(b);
  }
  Updown->hide();

  // The stored routes in a small chooser of their own: a click picks, OK or Enter (or a double
  // click) takes the route, Cancel leaves everything as it was.
  RouteChooser = new QDialog(this);
  RouteChooser->setObjectName("RouteChooser");
  auto* chooserLayout = new QVBoxLayout(RouteChooser);
  LBStrecke = new QListWidget(RouteChooser);
  LBStrecke->setObjectName("LBStrecke");
  chooserLayout->addWidget(LBStrecke);
  auto* chooserButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, RouteChooser);
  chooserButtons->setObjectName("RouteChooserButtons");
  chooserLayout->addWidget(chooserButtons);
  RouteChooser->resize(240, 280);
  connect(chooserButtons, &QDialogButtonBox::accepted, RouteChooser, &QDialog::accept);
  connect(chooserButtons, &QDialogButtonBox::rejected, RouteChooser, &QDialog::reject);
  connect(LBStrecke, &QListWidget::itemDoubleClicked, RouteChooser, &QDialog::accept);
  connect(RouteChooser, &QDialog::accepted, this, [this] {
    if (QListWidgetItem* item = LBStrecke->currentItem()) ChooseStoredRoute(item->text());
    else HideRouteList();
  });
  connect(RouteChooser, &QDialog::rejected, this, [this] {
    // Nothing chosen: a route about to be deleted stays, and so does the state before.
    if (Route().RouteState == TRouteState::Delete) Route().RouteState = stateBeforeDelete_;
    HideRouteList();
  });

  Memo2 = new QPlainTextEdit(paintBox_);
  Memo2->setObjectName("Memo2");
  Memo2->setReadOnly(true);
  Memo2->resize(290, 90);
  Memo2->hide();
  LInfo = new QLabel(QStringLiteral("ausserhalb  Vorhersagezeitraum"), paintBox_);
  LInfo->setObjectName("LInfo");
  LInfo->hide();

  popStrecke_ = new QMenu(this);
  // The click that closes the menu is not passed on to the map, where it would set the first
  // point of a new route.
  popStrecke_->setAttribute(Qt::WA_NoMouseReplay);
  const std::pair<const char*, const char*> items[] = {
      {"Neu1", "neu"},         {"Laden1", "Laden"},       {"Sichern1", "Sichern"},
      {"Loeschen1", "Löschen"}, {"Enroute1", "Enroute"},   {"Stationen1", "Stationen "},
      {"Export1", "Export"},   {"GpxExport1", "GPX Export"}, {"GpxImport1", "GPX Import"}};
  for (const auto& [name, text] : items) {
    QAction* a = popStrecke_->addAction(QString::fromUtf8(text));
    a->setObjectName(name);
    routeActions_ << a;
  }
  connect(popStrecke_, &QMenu::aboutToShow, this, &TFKarte::UpdateRouteMenu);
  connect(routeActions_[raNew], &QAction::triggered, this, &TFKarte::NewRoute);
  connect(routeActions_[raLoad], &QAction::triggered, this, [this] { ShowRouteList(false); });
  connect(routeActions_[raDelete], &QAction::triggered, this, [this] { ShowRouteList(true); });
  connect(routeActions_[raSave], &QAction::triggered, this, &TFKarte::SaveRoute);
  connect(routeActions_[raExport], &QAction::triggered, this, &TFKarte::ExportRoute);
  connect(routeActions_[raEnroute], &QAction::triggered, this, &TFKarte::EnrouteClick);
  connect(routeActions_[raStations], &QAction::triggered, this, [this] { if (RoutePlanned()) OpenRouteTable(); });
  connect(routeActions_[raGpxExport], &QAction::triggered, this, [this] {
    const QString suggested = App().DataDir + SafeFileName(RouteData::RouteName()) + ".gpx";
    const QString path = QFileDialog::getSaveFileName(this, "GPX Export", suggested, "GPX (*.gpx)");
    if (!path.isEmpty()) ExportGpx(path);
  });
  connect(routeActions_[raGpxImport], &QAction::triggered, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, "GPX Import", App().DataDir, "GPX (*.gpx);;* (*)");
    if (!path.isEmpty()) ImportGpx(path);
  });

  if (auto* strecke = ToolBar1->findChild<QToolButton*>("TBStrecke"))
    connect(strecke, &QToolButton::clicked, this, &TFKarte::ToggleRoutePlanning);
  if (auto* tip = ToolBar1->findChild<QToolButton*>("TipButton"))
    connect(tip, &QToolButton::clicked, this, &TFKarte::ShowRouteTip);
}

bool TFKarte::eventFilter(QObject* watched, QEvent* event) {
  // A click on the departure puts the controls away, out of the route's way.
  if (watched == ATDEdit && event->type() == QEvent::MouseButtonPress) {
    HideDepartureControls();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TFKarte::SetButtonEnabled(const char* name, bool enabled) {
  if (auto* b = ToolBar1->findChild<QToolButton*>(name)) b->setEnabled(enabled);
}

void TFKarte::SetRouteMenuOnButton(bool on) {
  auto* b = ToolBar1->findChild<QToolButton*>("TBStrecke");
  if (!b) return;
  b->setMenu(on ? popStrecke_ : nullptr);
  b->setPopupMode(on ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
}

bool TFKarte::RoutePlanned() const {
  const RouteData& route = Route();
  return App().RoutePlanning && route.RouteState == TRouteState::Complete && route.RoutePointCount > 0;
}

void TFKarte::UpdateRouteMenu() {
  const TRouteState state = Route().RouteState;
  const bool delmar = App().Edition == TEdition::Delmar;
  if (state == TRouteState::Idle || state == TRouteState::New) {
    for (QAction* a : routeActions_) a->setEnabled(false);
    routeActions_[raNew]->setEnabled(true);
    routeActions_[raLoad]->setEnabled(true);
    routeActions_[raGpxImport]->setEnabled(true);
  } else if (state == TRouteState::Complete) {
    for (QAction* a : routeActions_) a->setEnabled(true);
  }
  if (delmar)
    for (int i : {raStations, raExport, raEnroute}) routeActions_[i]->setEnabled(false);
}

void TFKarte::ShowRouteTip() {
  Memo2->setPlainText(MapString("STR48"));
  Memo2->move(10, 10);
  Memo2->setVisible(!Memo2->isVisible());
  Memo2->raise();
}

// ---------------------------------------------------------------- planning on and off

void TFKarte::ToggleRoutePlanning() {
  AppState& app = App();
  app.RoutePlanning = !app.RoutePlanning;
  PlotState& plots = Plots();
  if (app.StartedWithParameters) {
    // Started for a station list: planning doubles as the selection of its stations.
    if (app.RoutePlanning) {
      plots.SelectionMode = true;
      if (LoadSelection()) {
        LbStation->clear();
        LbStation->addItems(plots.SelectionNames);
        LbStation->show();
        SetButtonEnabled("Bildbutton", true);
      }
      RouteData& route = Route();
      for (size_t i = 0; i < plots.Selection.size() && i < route.WaypointStations.size(); ++i)
        route.WaypointStations[i] = plots.Selection[i];
    } else {
      SaveSelection();
      LbStation->hide();
    }
  } else if (app.OutlookMode) {
    app.OutlookMode = false;
    if (LoadForecastData(false)) PrepareMap();
  }
  SetRouteMenuOnButton(app.RoutePlanning);
  if (!app.RoutePlanning) {
    HideDepartureControls();
    LInfo->hide();
  }
  Map().NeedsBackground = true;
  PrepareControls();
  // Preparing greys the button; the stations just loaded are there to be shown.
  if (plots.SelectionMode && !plots.Selection.empty()) SetButtonEnabled("Bildbutton", true);
  if (app.RoutePlanning) {
    // A route of earlier planning is not kept across planning off and on: its name goes.
    if (Route().RouteState == TRouteState::Idle) RouteData::RouteName().clear();
    else if (!RouteData::RouteName().isEmpty()) ChooseStoredRoute(RouteData::RouteName());
  } else {
    static const char* const kWind[] = {"Wind [kt]", "Wind [m/s]", "Wind [bft]"};
    SetStatusPanel(1, kWind[std::clamp(Config().FFUnit, 0, 2)]);
  }
  Replot();
}

void TFKarte::PrepareRouteControls() {
  // Called by PrepareControls: the planning half of its button rules.
  AppState& app = App();
  const TEdition e = app.Edition;
  Memo2->hide();
  SetButtonEnabled("TipButton", false);
  SetButtonEnabled("Bildbutton", false);
  SetButtonEnabled("TBStrecke", app.ForecastMode && e != TEdition::Torven);
  PlotState& plots = Plots();
  const bool planning = app.ForecastMode && app.RoutePlanning;
  // The ferry form chooses its own route; elsewhere the view needs a route being planned.
  SetButtonEnabled("TBEnroute", app.ForecastMode && !app.OutlookMode && (e == TEdition::Delmar || planning));
  if (planning) {
    setWindowTitle(DataTitle());
    for (const char* name : {"TBWetter", "TBWind", "TBSee", "TBAktVhs", "TBStrom", "TBFilm", "PlusButton", "MinusButton"})
      SetButtonEnabled(name, false);
    for (const char* name : {"Firstbtn", "Bckbtn", "FwdBtn", "Lastbtn"}) SetButtonEnabled(name, true);
    plots.Code = "S";
    SetStatusPanel(1, ElementPanelText("S"));
    if (!app.StartedWithParameters) {
      EmptySelection();
      SetButtonEnabled("TipButton", true);
      SetRouteMenuOnButton(true);
    }
  } else {
    for (const char* name : {"TBWetter", "TBWind", "TBSee", "TBAktVhs", "TBStrom", "PlusButton", "MinusButton"})
      SetButtonEnabled(name, true);
    if (!plots.SelectionMode) {
      LbStation->hide();
      LbStation->clear();
    }
    if (app.ForecastMode) plots.Code = "F";
    SetRouteMenuOnButton(false);
  }
  if (plots.Selection.empty() && !plots.SelectionMode) Route().WaypointStations = RouteData::EmptyStations();
  Route().RouteState = TRouteState::Idle;
}

void TFKarte::ClearRouteOnMap() {
  const TDateTime departure = Route().DepartureTime;
  ResetRoute();
  Route().DepartureTime = departure;
  HideDepartureControls();
  FlexInf->hide();
}

// ---------------------------------------------------------------- menu entries

void TFKarte::NewRoute() {
  AppState& app = App();
  if (!app.RoutePlanning) ToggleRoutePlanning();
  ClearRouteOnMap();
  // A new route gets a name of its own when it is finished; the old one's name goes from the
  // status bar (its totals go with the replot).
  RouteData::RouteName().clear();
  SetStatusPanel(1, QString());
  Route().RouteState = TRouteState::New;
  EmptySelection();
  HideRouteList();
  Replot();
}

void TFKarte::ShowRouteList(bool deleting) {
  TRouteStore* store = RouteStore();
  const std::optional<QStringList> names = store ? store->RouteNames() : std::nullopt;
  // A table that cannot be opened: nothing happens.
  if (!names || names->isEmpty()) return;
  LBStrecke->clear();
  LBStrecke->addItems(*names);
  LBStrecke->setCurrentRow(0);
  LBStrecke->setFocus();
  RouteChooser->setWindowTitle(MapString(deleting ? "STR63" : "STR62"));
  if (deleting) {
    if (Route().RouteState != TRouteState::Delete) stateBeforeDelete_ = Route().RouteState;
    Route().RouteState = TRouteState::Delete;
  }
  RouteChooser->open();
}

void TFKarte::HideRouteList() { RouteChooser->hide(); }

void TFKarte::ChooseStoredRoute(const QString& name) {
  RouteData& route = Route();
  RouteData::RouteName() = name;
  TRouteStore* store = RouteStore();
  if (route.RouteState == TRouteState::Delete) {
    if (ShowTranslatedMessage(name + MapString("STR37"), platform::MsgType::Confirmation,
                              platform::mbYes | platform::mbNo) == platform::mbYes &&
        store)
      store->DeleteRoute(name);
    HideRouteList();
    route.RouteState = TRouteState::Complete;
    Replot();
    return;
  }
  DataState& data = Data();
  data.CurrentSlot = 1;
  Times().ShownTime = data.FirstForecastTime;
  PrepareControls();
  route.RouteState = TRouteState::Complete;
  route.DepartureTime = data.FirstForecastTime;
  HideRouteList();
  if (!store || !store->LoadRoute()) return;
  if (route.RoutePointCount > 0) RouteFromCoordinates();
  Replot();
}

void TFKarte::SaveRoute() {
  if (!SaveRouteAsked()) {
    Replot();
    return;
  }
  SetStatusPanel(1, RouteData::RouteName());
  if (App().Edition != TEdition::Delmar) ComputeRoute();
  Replot();
}

void TFKarte::ExportRoute() {
  const RouteData& route = Route();
  if (RouteData::RouteName().isEmpty()) return;
  const RouteWeatherInputs in = CurrentRouteInputs();
  const auto path = ExportRouteCsv(App().DataDir, RouteData::RouteName(), in.Lat, in.Lon, route.Strecke);
  if (!path) {
    ShowTranslatedMessage(MapString("STR52") + App().DataDir + SafeFileName(RouteData::RouteName()) + ".csv",
                          platform::MsgType::Error, platform::mbOK);
    return;
  }
  ShowTranslatedMessage(MapString("Str39") + *path, platform::MsgType::Information, platform::mbOK);
}

void TFKarte::ExportGpx(const QString& path) {
  if (!SaveGpxRoute(path, GpxOfRoute(Route(), RouteData::RouteName()))) {
    ShowTranslatedMessage(MapString("STR52") + path, platform::MsgType::Error, platform::mbOK);
    return;
  }
  ShowTranslatedMessage(MapString("STR49") + path, platform::MsgType::Information, platform::mbOK);
}

void TFKarte::ImportGpx(const QString& path) {
  QFile f(path);
  // GPX files of chart plotters are small; anything beyond a few megabytes is no route file.
  constexpr qint64 kMaxGpxBytes = 16 << 20;
  GpxReadResult read;
  if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxGpxBytes) read.Error = GpxReadError::NotXml;
  else read = ReadGpxRoute(f.readAll());
  if (read.Error != GpxReadError::None || read.Route.Points.size() < 2) {
    ShowTranslatedMessage(MapString("STR50") + path, platform::MsgType::Warning, platform::mbOK);
    return;
  }
  if (!App().RoutePlanning) ToggleRoutePlanning();
  ClearRouteOnMap();
  RouteData& route = Route();
  route.DepartureTime = Data().FirstForecastTime;
  const QVector<GpxPoint>& points = read.Route.Points;
  route.RoutePointCount = int(points.size());
  route.RouteLegCount = route.RoutePointCount - 1;
  for (int i = 0; i < route.RoutePointCount; ++i) {
    route.RouteLat[size_t(i)] = points[i].Lat;
    route.RouteLon[size_t(i)] = points[i].Lon;
  }
  route.RouteFrom = points.first().Name;
  route.RouteTo = points.last().Name;
  RouteData::RouteName() = read.Route.Name.left(kStoredRouteNameLength);
  route.RouteState = TRouteState::Complete;
  if (read.PointsInFile > kMaxRoutePoints)
    ShowTranslatedMessage(MapString("STR51") + path, platform::MsgType::Information, platform::mbOK);
  RouteFromCoordinates();
  if (Plots().Selection.empty()) NameRoute();  // outside the data area: says so
  else if (RouteData::RouteName().isEmpty()) NameRoute();
  // Far legs (across the date line, say) can pass stations on the map while no waypoint comes
  // near one: outside the data area all the same.
  if (!Plots().Selection.empty() && route.HasWeather && RouteOutsideData(route.WaypointStations, route.RoutePointCount))
    ShowTranslatedMessage(MapString("Str38"), platform::MsgType::Warning, platform::mbOK);
  Replot();
}

// ---------------------------------------------------------------- departure

void TFKarte::PlaceDepartureControls() {
  const RouteData& route = Route();
  const QVector<QPoint> pixels = RoutePixels();
  if (pixels.isEmpty()) return;
  const QString text = FormatDateTime("ddd dd/mm hh", route.DepartureTime, ActiveLanguage() == Language::German);
  ATDEdit->setText(text);
  DepartureTextChanged();  // the slot follows the departure also when its text stays the same
  const TEdition e = App().Edition;
  const bool spinner = e != TEdition::Solwin && e != TEdition::Parvol;
  const QSize size(ATDEdit->width() + (spinner ? Updown->sizeHint().width() + 1 : 0), ATDEdit->height());
  const QPoint at = DepartureBoxPosition(pixels, size, paintBox_->rect());
  ATDEdit->move(at);
  ATDEdit->show();
  ATDEdit->raise();
  if (spinner) {
    Updown->move(ATDEdit->geometry().right() + 1, ATDEdit->y());
    Updown->show();
    Updown->raise();
  }
}

void TFKarte::HideDepartureControls() {
  ATDEdit->hide();
  Updown->hide();
}

void TFKarte::DepartureTextChanged() {
  DataState& data = Data();
  const TDateTime departure = Route().DepartureTime;
  data.CurrentSlot = std::clamp(SlotForTime(departure), 1, std::max(1, data.SlotCount));
  Times().ShownTime = data.FirstForecastTime + (data.CurrentSlot - 1) * data.TimeStepHours / 24.0;
  SetStatusPanel(3, TimePanelText(Times().ShownTime));
}

void TFKarte::StepDepartureBy(int hours) {
  RouteData& route = Route();
  const DataState& data = Data();
  route.DepartureTime = ::StepDeparture(route.DepartureTime, hours, data.ForecastList, data.SlotCount);
  ATDEdit->setText(FormatDateTime("ddd dd/mm hh", route.DepartureTime, ActiveLanguage() == Language::German));
  DepartureTextChanged();
  if (RoutePlanned()) ComputeRoute();
}

// ---------------------------------------------------------------- computing and drawing

void TFKarte::ComputeRoute() {
  // The box of the waypoint shown last belongs to the route as it was.
  Route().ShownWaypoint = -1;
  FlexInf->hide();
  paintBox_->update();
  if (App().Edition == TEdition::Delmar) return;
  PlaceDepartureControls();
  ComputeCurrentRouteWeather();
}

void TFKarte::RouteFromPixels() {
  RouteData& route = Route();
  route.RoutePointCount = std::min<int>(int(route.WaypointPixels.size()), kMaxRoutePoints);
  for (int i = 0; i < route.RoutePointCount; ++i) {
    route.RouteLat[size_t(i)] = YToLat(route.WaypointPixels[i].y());
    route.RouteLon[size_t(i)] = XToLon(route.WaypointPixels[i].x());
  }
  RouteFromCoordinates();
}

void TFKarte::RouteFromCoordinates() {
  RouteData& route = Route();
  // The waypoints stay exactly as they are: only the pixels follow the view.
  route.WaypointPixels = RoutePixels();
  EmptySelection();
  route.RouteTotal = 0;
  const QVector<QPoint>& px = route.WaypointPixels;
  for (int k = 1; k < px.size(); ++k) {
    route.RouteTotal += PlaneDistanceCourse(route.RouteLat[size_t(k - 1)], route.RouteLon[size_t(k - 1)],
                                            route.RouteLat[size_t(k)], route.RouteLon[size_t(k)])
                            .DistanceKm * kKmToNm;
    CollectStationsAlongLeg(px[k - 1], px[k]);
  }
  route.RouteLegCount = std::max(0, int(px.size()) - 1);
  ComputeRoute();
}

void TFKarte::RecomputeRouteOnView() {
  if (!RoutePlanned()) return;
  Route().RouteState = TRouteState::Recompute;
  FitCurrentView();
  RouteFromCoordinates();
  Route().RouteState = TRouteState::Complete;
}

void TFKarte::PaintRoute(QPainter& p) {
  const AppState& app = App();
  RouteData& route = Route();
  const PlotState& plots = Plots();
  if (plots.SelectionMode)
    for (int i : plots.Selection)
      if (Data().ForecastList.InRange(i)) {
        const TobsRecord& r = Data().ForecastList[i];
        DrawMarker(p, LonToX(r.Lon), LatToY(r.Lat), 3, QColor(PlotColor(pcRed)));
      }
  if (!app.RoutePlanning) {
    // The stored route of the ferry editions, drawn over the map outside planning.
    if (app.Edition == TEdition::Delmar || app.Edition == TEdition::Parvol) DrawStoredRoute(p, route);
    return;
  }
  const QVector<QPoint>& px = route.WaypointPixels;
  if (route.RouteState == TRouteState::Drawing) {
    DrawRouteLine(p, px);
    DrawLegLengths(p, px);
    if (!px.isEmpty() && !routeMouse_.isNull()) {
      p.save();
      p.setPen(QPen(Qt::black, 1, Qt::DashLine));
      p.drawLine(px.last(), routeMouse_);
      p.restore();
    }
    return;
  }
  if (route.RouteState == TRouteState::Moving && route.MovingWaypoint >= 0) {
    DrawRouteLine(p, px, route.MovingWaypoint);
    return;
  }
  if (route.RoutePointCount == 0) return;
  if (!route.HasWeather) {
    // Delmar's map computes no weather along the route: it stays as drawn, with the length of
    // every leg and the total.
    const QVector<QPoint> pixels = RoutePixels();
    DrawRouteLine(p, pixels);
    DrawLegLengths(p, pixels);
    SetStatusPanel(2, TotalText(route.RouteTotal, route.RouteLegCount));
    return;
  }
  const RouteLegTexts texts = DrawPlannedRoute(p);
  SetStatusPanel(1, texts.Panel1);
  SetStatusPanel(2, texts.Panel2);
}

void TFKarte::ShowWaypointBox(int k, QPoint pos) {
  const WaypointLimits limits = WaypointOverLimits(k);
  const QString text = WaypointBoxText(Route().Strecke[size_t(k)], Config().FFUnit, limits);
  if (text.isEmpty()) {
    FlexInf->hide();
    return;
  }
  // A waypoint whose gusts or waves reach the warning limits stands out.
  FlexInf->setStyleSheet(limits.Gust || limits.Wave ? QStringLiteral("QLabel { background: #FFD0D0; color: black; }")
                                                    : QString());
  FlexInf->setText(text.chopped(1));
  FlexInf->adjustSize();
  FlexInf->move(std::max(0, pos.x() - FlexInf->width() / 4), pos.y() + 12);
  FlexInf->show();
  FlexInf->raise();
}

// ---------------------------------------------------------------- mouse rules

bool TFKarte::RouteMousePress(QMouseEvent* e) {
  const AppState& app = App();
  RouteData& route = Route();
  const QPoint pos = e->position().toPoint();
  const TRouteState state = route.RouteState;
  if (e->button() == Qt::RightButton) {
    // Until its first point is set a new route can still be left for another entry of the menu.
    const bool menuState = state == TRouteState::Idle || state == TRouteState::New ||
                           state == TRouteState::Complete || state == TRouteState::Delete;
    if (!menuState || !(app.RoutePlanning || Plots().SelectionMode)) return app.RoutePlanning;
    if (!app.StartedWithParameters) {
      UpdateRouteMenu();
      popStrecke_->popup(paintBox_->mapToGlobal(pos));
      return true;
    }
    const int i = StationAt(pos.x(), pos.y());
    if (i >= 0 && app.ForecastMode && ToggleSelection(i, true)) {
      LbStation->clear();
      LbStation->addItems(Plots().SelectionNames);
      LbStation->show();
      SetButtonEnabled("Bildbutton", true);
      paintBox_->update();
    }
    return true;
  }
  if (!app.RoutePlanning || e->button() != Qt::LeftButton) return false;
  ctrlPress_ = e->modifiers() & Qt::ControlModifier;
  if (ctrlPress_) return true;  // counts as the right button when released
  if (route.HasWeather && state == TRouteState::Complete) {
    ComputeRoute();
    route.ShownWaypoint = -1;
  }
  if (state == TRouteState::New) {
    route.DepartureTime = Times().ShownTime;
    ClearRoutePoints();
    EmptySelection();
    route.WaypointPixels = {pos};
    route.RouteState = TRouteState::Drawing;
    routeMouse_ = pos;
    paintBox_->setCursor(Qt::CrossCursor);
    paintBox_->update();
  } else if (state == TRouteState::Complete) {
    const int k = WaypointNear(route.WaypointPixels.mid(0, route.RoutePointCount), pos);
    if (k >= 0) {
      route.MovingWaypoint = k;
      route.RouteState = TRouteState::Moving;
      FlexInf->hide();
      paintBox_->update();
    }
  }
  return true;
}

bool TFKarte::RouteMouseMove(QPoint pos) {
  if (!App().RoutePlanning) return false;
  RouteData& route = Route();
  switch (route.RouteState) {
    case TRouteState::Drawing: {
      routeMouse_ = pos;
      const QPoint last = route.WaypointPixels.last();
      SetStatusPanel(1, QString::number(Nearest(LegNm(last, pos))) + " nm Dir: " +
                            QString::number(Nearest(LegCourse(last, pos))));
      SetStatusPanel(2, TotalText(route.RouteTotal, route.RouteLegCount));
      paintBox_->update();
      return true;
    }
    case TRouteState::Moving:
      route.WaypointPixels[route.MovingWaypoint] = pos;
      paintBox_->update();
      return true;
    case TRouteState::Complete: {
      const int k = WaypointNear(route.WaypointPixels.mid(0, route.RoutePointCount), pos);
      if (k < 0) {
        // Away from every waypoint its box goes, also when the route was computed since it
        // was shown.
        FlexInf->hide();
        route.ShownWaypoint = -1;
        return false;
      }
      if (k != route.ShownWaypoint && route.HasWeather) {
        route.ShownWaypoint = k;
        ShowWaypointBox(k, pos);
      }
      return true;
    }
    default:
      return false;
  }
}

bool TFKarte::RouteMouseRelease(QMouseEvent* e) {
  if (!App().RoutePlanning) return false;
  RouteData& route = Route();
  const QPoint pos = e->position().toPoint();
  const bool ending = e->button() == Qt::RightButton || (e->button() == Qt::LeftButton && ctrlPress_);
  ctrlPress_ = false;
  if (route.RouteState == TRouteState::Drawing) {
    if (ending) FinishDrawnRoute(pos);
    else if (e->button() == Qt::LeftButton) AddDrawnWaypoint(pos);
    return true;
  }
  if (route.RouteState == TRouteState::Moving && e->button() == Qt::LeftButton) {
    const int k = route.MovingWaypoint;
    route.MovingWaypoint = -1;
    route.RouteState = TRouteState::Complete;
    // Only the waypoint moved takes its position from the pixel: the others stay exactly where
    // they were (a pixel is wider than the positions stored).
    if (k >= 0 && k < std::min(route.RoutePointCount, kMaxRoutePoints)) {
      route.RouteLat[size_t(k)] = YToLat(pos.y());
      route.RouteLon[size_t(k)] = XToLon(pos.x());
    }
    RouteFromCoordinates();
    return true;
  }
  return false;
}

void TFKarte::AddDrawnWaypoint(QPoint pos) {
  RouteData& route = Route();
  const QPoint last = route.WaypointPixels.last();
  if (!AddsWaypoint(last, pos) || route.WaypointPixels.size() >= kMaxWaypointPixels) return;
  route.RouteTotal += LegNm(last, pos);
  route.WaypointPixels << pos;
  CollectStationsAlongLeg(last, pos);
  ++route.RouteLegCount;
  SetStatusPanel(2, TotalText(route.RouteTotal, route.RouteLegCount));
  paintBox_->update();
}

void TFKarte::FinishDrawnRoute(QPoint pos) {
  RouteData& route = Route();
  SetButtonEnabled("Bildbutton", true);
  const QPoint last = route.WaypointPixels.last();
  if (AddsWaypoint(last, pos) && route.WaypointPixels.size() < kMaxWaypointPixels) {
    route.RouteTotal += LegNm(last, pos);
    route.WaypointPixels << pos;
    ++route.RouteLegCount;
    CollectStationsAlongLeg(last, pos);
  }
  routeMouse_ = QPoint();
  paintBox_->setCursor(Qt::ArrowCursor);
  route.RouteState = TRouteState::Complete;
  SetStatusPanel(2, TotalText(route.RouteTotal, route.RouteLegCount));
  paintBox_->update();
  if (Plots().Selection.empty() || route.WaypointPixels.size() < 2) {
    // Outside the data area: the drawn route keeps no waypoints and gets no weather.
    route.RoutePointCount = 0;
    paintBox_->update();
    return;
  }
  RouteFromPixels();
  NameRoute();
  SetStatusPanel(1, RouteData::RouteName());
}
