/*
 * The map window: a bar of four status panels, a tool bar whose buttons and menus choose region,
 * kind of data, plotted element, grid, layers and time step, and a paint box that shows the map.
 * The paint box hands its paint and mouse events to TFKarte. PaintMap draws a cached background
 * image and then the layers, station plots, marked circle, route, GPS and zoom rectangle over it.
 * Shared state lives behind App(), Data(), Plots(), Map(), Times() and Config(). Most actions
 * change that state and then call Replot, which schedules a repaint. Meteogram, route table, sun
 * and moon, and en-route views come in through hook setters, and without a hook their buttons do
 * nothing.
 */
#include "chart/map_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "base/translation.h"
#include "base/translation_ui.h"
#include "chart/map_gps_ui.h"
#include "chart/map_view.h"
#include "chart/route_planning.h"
#include "chart/route_store.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "chart/weather_symbols.h"
#include "data/data_state.h"
#include "data/forecast_loading.h"
#include "data/geography.h"
#include "data/geometry.h"
#include "data/grib_forecast.h"
#include "data/obs_loading.h"
#include "data/sea_areas.h"
#include "platform/platform.h"
#include "platform/screen_image.h"

namespace {
// The window that Instance() returns. The constructor sets it and the destructor clears it, but
// only while it still points at the window being destroyed.
TFKarte* g_instance = nullptr;
// The service's web page and contact address behind the "About" menu.
const char* const kHomepage = "https://osmara.example.org/";
const char* const kMailTo = "MAILTO:service@osmara.example.org";
// Pale fill shared by the hover name label and the information box over the map.
const QColor kInfoColour(0xFF, 0xFF, 0xE1);

// Looks up a user-visible text by key in the "TFKarte" translation table.
QString MapString(const char* key) { return GetUserString("TFKarte", key); }

// Small tool bar pictures drawn with the program's own symbols, drawn anew at the screen's
// scaling so that they stay as sharp as the tool bar's text.
QIcon SymbolIcon(const std::function<void(QPainter&)>& draw) { return platform::PaintedIcon(draw, QSize(24, 24)); }
// Icon made of bold centred text. The colour defaults to black, and callers pass blue or another
// colour for single symbols.
QIcon TextIcon(const QString& text, const QColor& colour = Qt::black) {
  // [=] copies the text and colour into the drawing function, so it does not refer to the caller's
  // arguments.
  return SymbolIcon([=](QPainter& p) {
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    // A single character gets 16 pixels and any longer text 11, so that "N/S", "A/V" or "GPS"
    // still fit the 24-pixel square.
    f.setPixelSize(text.size() > 1 ? 11 : 16);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, text);
  });
}
}  // namespace

// Null before the first window is built and after it is destroyed.
TFKarte* TFKarte::Instance() { return g_instance; }

// ---------------------------------------------------------------- paint box

TMapPaintBox::TMapPaintBox(TFKarte* map) : QWidget(map), map_(map) {
  setObjectName("PaintBox1");
  // Mouse tracking delivers move events with no button pressed. MouseMove needs them for the
  // coordinates panel and the hover names.
  setMouseTracking(true);
  // PaintMap covers the whole widget with the background image first, so Qt need not clear the
  // widget before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 150);
}
void TMapPaintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Every paint of the box goes through the window's PaintMap, which holds all drawing state.
  map_->PaintMap(p);
}
void TMapPaintBox::mousePressEvent(QMouseEvent* e) { map_->MousePress(e); }
void TMapPaintBox::mouseMoveEvent(QMouseEvent* e) { map_->MouseMove(e); }
void TMapPaintBox::mouseReleaseEvent(QMouseEvent* e) { map_->MouseRelease(e); }
void TMapPaintBox::mouseDoubleClickEvent(QMouseEvent* e) { map_->MouseDoubleClick(e); }
// The base handler runs first; MouseLeave then hides the hover name and any waypoint box.
void TMapPaintBox::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  map_->MouseLeave();
}
void TMapPaintBox::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The new size is stored in the map state and the background is flagged for redrawing. PaintMap
  // also compares the cached image's size, so a resize alone already forces a rebuild there.
  Map().Width = width();
  Map().Height = height();
  Map().NeedsBackground = true;
}

// ---------------------------------------------------------------- window

TFKarte::TFKarte(QWidget* parent) : QWidget(parent) {
  // Set first, so that Instance() returns this window for the rest of construction as well.
  g_instance = this;
  setObjectName("TFKarte");
  resize(869, 489);
  QFont f(QStringLiteral("Arial"));
  f.setBold(true);
  setFont(f);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* status = new QWidget(this);
  status->setObjectName("StatusBar1");
  auto* statusLayout = new QHBoxLayout(status);
  statusLayout->setContentsMargins(2, 1, 2, 1);
  // The panels' roles follow from their writers: 0 shows the pointer's latitude and longitude, 1
  // the plotted element, 2 the report count or the marked station, and 3 the shown time.
  for (int i = 0; i < 4; ++i) {
    panels_[i] = new QLabel(status);
    panels_[i]->setObjectName(QString("Panel%1").arg(i));
    panels_[i]->setFixedWidth(i == 3 ? 190 : 150);
    panels_[i]->setAlignment(Qt::AlignCenter);
    panels_[i]->setTextFormat(Qt::PlainText);  // station names come from the data files
    panels_[i]->setFrameShape(QFrame::StyledPanel);
    panels_[i]->setFrameShadow(QFrame::Sunken);
    statusLayout->addWidget(panels_[i]);
  }
  statusLayout->addStretch();
  // The bar keeps its height whatever a panel shows (the marked station's name in red), so
  // that the tool bar and the map below do not move.
  status->setFixedHeight(status->sizeHint().height());
  layout->addWidget(status);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  layout->addWidget(ToolBar1);
  paintBox_ = new TMapPaintBox(this);
  // Stretch 1 gives the paint box all the height the status bar and tool bar leave.
  layout->addWidget(paintBox_, 1);

  // Read-only data box of the marked station, a child of the paint box. ShowDataBox sizes it to
  // its lines and places it beside the station, which is why both scroll bars are off.
  Memwerte = new QPlainTextEdit(paintBox_);
  Memwerte->setObjectName("Memwerte");
  Memwerte->setReadOnly(true);
  Memwerte->setFont(QFont(QStringLiteral("Arial"), 9));
  Memwerte->setStyleSheet("color: red; background: white");
  Memwerte->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memwerte->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memwerte->hide();
  // Hover name of a station or port. Mouse events pass through it, so moves over the label still
  // reach the paint box and the hover keeps following the pointer.
  LBHint = new QLabel(paintBox_);
  LBHint->setObjectName("LBHint");
  LBHint->setTextFormat(Qt::PlainText);
  LBHint->setAutoFillBackground(true);
  QPalette hp = LBHint->palette();
  hp.setColor(QPalette::Window, kInfoColour);
  LBHint->setPalette(hp);
  LBHint->setAttribute(Qt::WA_TransparentForMouseEvents);
  LBHint->hide();
  // Box for sea-area texts, which shares the hover label's pale palette and adds a frame.
  FlexInf = new QLabel(paintBox_);
  FlexInf->setObjectName("FlexInf");
  FlexInf->setTextFormat(Qt::PlainText);
  FlexInf->setAutoFillBackground(true);
  FlexInf->setPalette(hp);
  FlexInf->setFrameShape(QFrame::Box);
  FlexInf->setAttribute(Qt::WA_TransparentForMouseEvents);
  FlexInf->hide();
  LbStation = new QListWidget(this);
  LbStation->setObjectName("LbStation");
  LbStation->hide();

  // Search panel with a line edit and a list. ToggleSearch places it under the tool bar beside the
  // station button.
  OVCSList = new QWidget(this);
  OVCSList->setObjectName("OVCSList");
  OVCSList->setAutoFillBackground(true);
  auto* searchLayout = new QVBoxLayout(OVCSList);
  searchLayout->setContentsMargins(1, 1, 1, 1);
  SearchEdit = new QLineEdit(OVCSList);
  SearchEdit->setMaxLength(12);
  SearchList = new QListWidget(OVCSList);
  searchLayout->addWidget(SearchEdit);
  searchLayout->addWidget(SearchList);
  OVCSList->resize(180, 260);
  OVCSList->hide();
  // textEdited fires only on typing, not on setText, so the click handler below calls
  // SearchChanged itself after copying the item's text.
  connect(SearchEdit, &QLineEdit::textEdited, this, &TFKarte::SearchChanged);
  connect(SearchList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    SearchEdit->setText(item->text());
    SearchChanged(item->text());
  });
  // A double click opens the meteogram for the station that the first click marked through
  // SearchChanged. It works only in forecast mode or TEdition::Torven, outside route planning, and
  // while zoom is not armed.
  connect(SearchList, &QListWidget::itemDoubleClicked, this, [this] {
    if ((App().ForecastMode || App().Edition == TEdition::Torven) && !App().RoutePlanning && !zoomArmed_)
      OpenMeteogram();
  });

  // List of the data's times, filled by ToggleTimeList. A right click on it hides it.
  OvcLtimes = new QListWidget(this);
  OvcLtimes->setObjectName("OvcLtimes");
  OvcLtimes->resize(140, 300);
  OvcLtimes->setContextMenuPolicy(Qt::CustomContextMenu);
  OvcLtimes->hide();
  connect(OvcLtimes, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The entry's text is resolved with the current year.
    ChooseTimeListEntry(item->text(), QDate::currentDate().year());
    if (RoutePlanned()) {
      // A planned route sets off at the time chosen.
      Route().DepartureTime = Times().ShownTime;
      ComputeRoute();
    }
    SetStatusPanel(3, TimePanelText(Times().ShownTime));
    Replot();
  });
  connect(OvcLtimes, &QWidget::customContextMenuRequested, OvcLtimes, &QWidget::hide);

  // The GPS part writes its own texts into the status panels through this callback.
  gps_ = new TMapGps(this, paintBox_, [this](int panel, const QString& text) { SetStatusPanel(panel, text); });
  BuildToolBar();
  BuildRouteControls();
  InstallTranslation(this, "TFKarte");
  // The translation gives the window its designed caption: the headings of the data loaded are
  // made again in the new language and the window keeps the title of what it shows.
  languageListener_ = AddLanguageListener([this] {
    DataState& d = Data();
    const TEdition e = App().Edition;
    if (!d.ObsDisplayTime.isEmpty()) d.ObsHeading = ObservationHeading(e, d.ObsDisplayTime);
    if (!d.ForecastDataTime.isEmpty())
      d.ForecastHeading = d.ForecastModel.isEmpty() ? ForecastHeading(e, App().OutlookMode, d.ForecastDataTime.left(11))
                                                    : GribHeading(d.ForecastModel, d.ForecastDataTime.left(11));
    setWindowTitle(DataTitle());
    // The texts the map writes itself follow a change of language at once, not at the next step.
    LanguageChanged();
  });
  setFocusPolicy(Qt::StrongFocus);
  setAcceptDrops(true);  // GRIB files
}

TFKarte::~TFKarte() {
  RemoveLanguageListener(languageListener_);
  // Another window may have registered since this one, and it keeps the pointer.
  if (g_instance == this) g_instance = nullptr;
}

// During forecast route planning the caption is a fixed text chosen per edition. Otherwise it is
// the heading of the shown data, or the designed caption while that heading is empty.
QString TFKarte::DataTitle() const {
  const AppState& app = App();
  const TEdition e = app.Edition;
  if (app.ForecastMode && app.RoutePlanning)
    return MapString(e == TEdition::Solwin   ? "STR30"
                     : e == TEdition::Vantis ? "STR40"
                     : e == TEdition::Delmar ? "Str31"
                     : e == TEdition::Parvol ? "Str2"
                                             : "STR10");
  const QString heading = app.ForecastMode ? Data().ForecastHeading : Data().ObsHeading;
  // Nothing loaded yet: the designed caption.
  return heading.isEmpty() ? TranslationTable::ForWindow("TFKarte").Text("[Form.Caption]", ActiveLanguage()) : heading;
}

void TFKarte::LanguageChanged() {
  // A hidden window has nothing to update; Activate rewrites the panels when the window is shown.
  if (!isVisible()) return;
  // Only panels that already hold text are rewritten, so empty panels stay empty.
  if (!StatusPanel(3).isEmpty()) SetStatusPanel(3, TimePanelText(Times().ShownTime));
  if (!StatusPanel(1).isEmpty()) SetStatusPanel(1, ElementPanelText(Plots().Code));
  // Panel 2 holds the marked station's name or the GPS text in those cases, so the report count is
  // rewritten only when neither applies.
  if (Plots().Marked < 0 && !gps_->PortOpen() && !StatusPanel(2).isEmpty()) SetStatusPanel(2, ReportCountText());
  // The waypoints' times carry month names: a planned route is worked out again in the new
  // language, so that its box, its sheet and its GPX file speak one language.
  if (RoutePlanned()) ComputeRoute();
}

QWidget* TFKarte::PaintBox() const { return paintBox_; }

// Adds a tool button in bar order. With a menu, a press opens the menu at once instead of clicking
// the button.
QToolButton* TFKarte::AddButton(const QString& name, const QIcon& icon, QMenu* menu) {
  auto* b = new QToolButton(ToolBar1);
  b->setObjectName(name);
  b->setIcon(icon);
  b->setAutoRaise(true);
  // The arrow keys and Enter belong to the map: a button holding the focus would take the
  // arrows for moving the focus along the bar, and Enter would press it.
  b->setFocusPolicy(Qt::NoFocus);
  if (menu) {
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
  }
  ToolBar1->addWidget(b);
  return b;
}

void TFKarte::BuildToolBar() {
  QStyle* st = style();
  auto* help = AddButton("HilfeButton", st->standardIcon(QStyle::SP_DialogHelpButton));
  connect(help, &QToolButton::clicked, this, [] { platform::ShowHelp(App().ProgramDir + App().HelpFile); });
  auto* print = AddButton("DruckButton", TextIcon("P"));
  connect(print, &QToolButton::clicked, this, &TFKarte::PrintMap);
  auto* back = AddButton("Returnbutton", st->standardIcon(QStyle::SP_ArrowBack));
  // Closing the window runs ClosingTasks through closeEvent.
  connect(back, &QToolButton::clicked, this, &QWidget::close);
  auto* zoomIn = AddButton("ZoomAnButton", TextIcon(QString::fromUtf8("⊕")));
  // The button stays checked while zoom is armed. MouseRelease unchecks it after one rectangle,
  // which runs this handler again and restores the arrow cursor.
  zoomIn->setCheckable(true);
  connect(zoomIn, &QToolButton::toggled, this, [this](bool on) {
    zoomArmed_ = on;
    paintBox_->setCursor(on ? Qt::CrossCursor : Qt::ArrowCursor);
    Map().NeedsBackground = true;
  });
  auto* zoomOut = AddButton("zoomausButton", TextIcon(QString::fromUtf8("⊖")));
  connect(zoomOut, &QToolButton::clicked, this, &TFKarte::ZoomOutToFull);
  auto* plus = AddButton("PlusButton", TextIcon("+"));
  auto* minus = AddButton("MinusButton", TextIcon("-"));
  plus->installEventFilter(this);
  // A left click changes the density with false and a right click, through the context menu
  // signal, with true. Either way the marking is dropped and the map repainted.
  connect(plus, &QToolButton::clicked, this, [this] { DensityPlus(false); Unmark(); Replot(); });
  connect(minus, &QToolButton::clicked, this, [this] { DensityMinus(false); Unmark(); Replot(); });
  plus->setContextMenuPolicy(Qt::CustomContextMenu);
  minus->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(plus, &QWidget::customContextMenuRequested, this, [this] { DensityPlus(true); Unmark(); Replot(); });
  connect(minus, &QWidget::customContextMenuRequested, this, [this] { DensityMinus(true); Unmark(); Replot(); });
  ToolBar1->addSeparator();

  popRegion_ = new QMenu(this);
  // Each region action passes its letter, "n" or "s", to ChooseRegion.
  auto* north = popRegion_->addAction(QString::fromUtf8("Nordeuropa"));
  north->setObjectName("Nordeuropa1");
  auto* south = popRegion_->addAction(QString::fromUtf8("Südeuropa"));
  south->setObjectName("Suedeuropa1");
  connect(north, &QAction::triggered, this, [this] { ChooseRegion("n"); });
  connect(south, &QAction::triggered, this, [this] { ChooseRegion("s"); });
  AddButton("TBKarte", TextIcon("N/S"), popRegion_);

  popDaten_ = new QMenu(this);
  actualAction_ = popDaten_->addAction("Aktuell");
  actualAction_->setObjectName("Aktuell1");
  auto* fc = popDaten_->addAction("Vorhersagen");
  fc->setObjectName("Vorhersagen1");
  outlookAction_ = popDaten_->addAction("Ausblick");
  outlookAction_->setObjectName("Ausblick1");
  // The kinds are 0 for current observations, 1 for forecasts and 2 for the outlook, as ChooseData
  // reads them.
  connect(actualAction_, &QAction::triggered, this, [this] { ChooseData(0); });
  connect(fc, &QAction::triggered, this, [this] { ChooseData(1); });
  connect(outlookAction_, &QAction::triggered, this, [this] { ChooseData(2); });
  auto* grib = popDaten_->addAction(QString::fromUtf8("GRIB öffnen"));
  grib->setObjectName("GribOeffnen1");
  connect(grib, &QAction::triggered, this, &TFKarte::ChooseGribFile);
  // A picture of its own: the style's grey list picture looks the same when the button is off
  // (as it is during route planning).
  AddButton("TBAktVhs", TextIcon("A/V"), popDaten_);

  popRegion4_ = new QMenu(this);
  const char* const areaItems[] = {"NichtAnzeigen1", "NordseeMitternacht1", "NordseeMittag1", "OstseeMitternacht1",
                                   "OstseeMittag1"};
  const char* const areaTexts[] = {"nicht anzeigen", "Nordsee, Vorhersage bis Mitternacht", "Nordsee, bis morgen Mittag",
                                   "Ostsee, Vorhersage bis Mitternacht", "Ostsee, bis morgen Mittag"};
  // Tag 0 hides the layer, 1 and 2 are the North Sea, and 3 and 4 the Baltic. The even tags are
  // the noon texts, which SeaAreaHover tells apart by parity.
  for (int tag = 0; tag < 5; ++tag) {
    QAction* a = popRegion4_->addAction(QString::fromUtf8(areaTexts[tag]));
    a->setObjectName(areaItems[tag]);
    connect(a, &QAction::triggered, this, [this, tag] { ChooseSeaAreaLayer(tag); });
  }
  AddButton("TBRegion4", TextIcon("IV"), popRegion4_);

  auto* bild = AddButton("Bildbutton", st->standardIcon(QStyle::SP_FileDialogInfoView));
  // Disabled until MarkStation enables it for a marked station.
  bild->setEnabled(false);
  connect(bild, &QToolButton::clicked, this, &TFKarte::BildbuttonClick);
  // The third character tells "TBStrecke", which gets "R", from "TBEnroute", which gets "RW". Both
  // start disabled.
  for (const char* name : {"TBStrecke", "TBEnroute"}) AddButton(name, TextIcon(name[2] == 'S' ? "R" : "RW"))->setEnabled(false);
  // The loop discards AddButton's result, so the en-route button is found again by its name.
  connect(ToolBar1->findChild<QToolButton*>("TBEnroute"), &QToolButton::clicked, this, &TFKarte::EnrouteClick);
  // Named so that UpdateButtonsForEdition can find and hide this separator together with the block
  // that follows it.
  ToolBar1->addSeparator()->setObjectName("TBBlock2");
  auto* termin = AddButton("TBTermin", TextIcon("T"));
  connect(termin, &QToolButton::clicked, this, &TFKarte::ToggleTimeList);
  auto* film = AddButton("TBFilm", st->standardIcon(QStyle::SP_MediaPlay));
  connect(film, &QToolButton::clicked, this, &TFKarte::AutoRun);
  const std::pair<const char*, QStyle::StandardPixmap> steps[] = {{"Firstbtn", QStyle::SP_MediaSkipBackward},
                                                                  {"Bckbtn", QStyle::SP_MediaSeekBackward},
                                                                  {"FwdBtn", QStyle::SP_MediaSeekForward},
                                                                  {"Lastbtn", QStyle::SP_MediaSkipForward}};
  // StepTime casts the button's position i to SlotStep, so this array order decides which step
  // each button makes.
  for (int i = 0; i < 4; ++i) {
    auto* b = AddButton(steps[i].first, st->standardIcon(steps[i].second));
    connect(b, &QToolButton::clicked, this, [this, i] { StepTime(i); });
  }
  ToolBar1->addSeparator();

  popStationen_ = new QMenu(this);
  auto* search = popStationen_->addAction("Suchen");
  search->setObjectName("Suchen1");
  auto* names = popStationen_->addAction("Stationsnamen");
  names->setObjectName("Stationsnamen1");
  portsAction_ = popStationen_->addAction(QString::fromUtf8("Häfen"));
  portsAction_->setObjectName("Haefen1");
  portsAction_->setCheckable(true);
  lanesAction_ = popStationen_->addAction("Seewege");
  lanesAction_->setObjectName("Seewege1");
  lanesAction_->setCheckable(true);
  connect(search, &QAction::triggered, this, &TFKarte::ToggleSearch);
  connect(names, &QAction::triggered, this, &TFKarte::ShowStationNames);
  // Both switches are kept in Config and take effect at the next paint.
  connect(portsAction_, &QAction::toggled, this, [this](bool on) { Config().Staedte = on; Replot(); });
  connect(lanesAction_, &QAction::toggled, this, [this](bool on) { Config().Seewege = on; Replot(); });
  AddButton("TBStation", TextIcon("St"), popStationen_);

  // Builds one group's menu from PlotElements. k counts positions over the whole list, so
  // objectNames is indexed by an element's place in all groups, not within its group.
  auto elementMenu = [this](ElementGroup group) {
    auto* menu = new QMenu(this);
    static const char* const objectNames[] = {"Windpfeil1", "Windgeschwindigkeit1", "Windrichtung1", "Boeen1",
                                              "DruckTempWind1", "Bedeckung1", "Sichtweite1", "Drucktendenz1",
                                              "Wassertemperatur1", "WetterErscheinung1", "Lufttemperatur1",
                                              "Windsee1", "Duenung1", "Gesamthoehe1"};
    int k = 0;
    for (const PlotElement& e : PlotElements()) {
      const int n = k++;
      if (e.group != group) continue;
      QAction* a = menu->addAction(QString::fromUtf8(e.german));
      a->setObjectName(objectNames[n]);
      const int index = e.index;
      // The action stores the group and the element's index and resolves the code through
      // ChooseElement when triggered.
      connect(a, &QAction::triggered, this, [this, group, index] { ChooseElementCode(ChooseElement(group, index)); });
    }
    return menu;
  };
  popWind_ = elementMenu(ElementGroup::Wind);
  popSee_ = elementMenu(ElementGroup::See);
  popWetter_ = elementMenu(ElementGroup::Met);
  AddButton("TBWind", SymbolIcon([](QPainter& p) { DrawWindBarb(12, 20, p, 315, 25, false, true, 1); }), popWind_);
  AddButton("TBSee", SymbolIcon([](QPainter& p) {
              p.setPen(QPen(Qt::blue, 2));
              p.drawLine(4, 20, 19, 5);
              p.drawLine(19, 5, 12, 6);
              p.drawLine(19, 5, 18, 12);
            }),
            popSee_);
  auto* current = AddButton("TBStrom", TextIcon(QString::fromUtf8("≈"), Qt::blue));
  connect(current, &QToolButton::clicked, this, [this] { ChooseElementCode("s"); });
  AddButton("TBWetter", SymbolIcon([](QPainter& p) { DrawCloudCover(6, 12, 12, p); }), popWetter_);

  popGitter_ = new QMenu(this);
  // The action groups make marks and lines one choice, and the four steps another.
  auto* kinds = new QActionGroup(popGitter_);
  marksAction_ = popGitter_->addAction("Kreuze");
  marksAction_->setObjectName("Kreuze1");
  linesAction_ = popGitter_->addAction("Linien");
  linesAction_->setObjectName("Linien1");
  for (QAction* a : {marksAction_, linesAction_}) {
    a->setCheckable(true);
    kinds->addAction(a);
  }
  popGitter_->addSeparator();
  auto* steps2 = new QActionGroup(popGitter_);
  // Codes are in tenths of a degree, so 50 means 5° and 5 means 0.5°.
  const std::pair<const char*, int> gridSteps[] = {{"5°", 50}, {"2°", 20}, {"1°", 10}, {"0.5°", 5}};
  for (const auto& [text, code] : gridSteps) {
    QAction* a = popGitter_->addAction(QString::fromUtf8(text));
    a->setCheckable(true);
    a->setData(code);
    steps2->addAction(a);
    gridStepActions_ << a;
  }
  // The code is the checked step, 50 if none is checked, plus 100 for lines. For example, lines at
  // 2° give 120. SetGrid then sets the menu's checks from that code again.
  auto gridClicked = [this] {
    int code = 50;
    for (QAction* a : gridStepActions_)
      if (a->isChecked()) code = a->data().toInt();
    SetGrid(code + (linesAction_->isChecked() ? 100 : 0));
  };
  // Every action of the grid menu, kind or step, recomputes the whole code.
  for (QAction* a : popGitter_->actions()) connect(a, &QAction::triggered, this, gridClicked);
  AddButton("Koordlbtn", TextIcon("#"), popGitter_);

  AddButton("TBGPS", TextIcon("GPS"), gps_->PopGPS());
  popAbout_ = new QMenu(this);
  auto* about = popAbout_->addAction(QString::fromUtf8("Über"));
  about->setObjectName("Ueber1");
  auto* home = popAbout_->addAction("homepage");
  auto* mail = popAbout_->addAction("mail to");
  connect(about, &QAction::triggered, this, [] {
    // The About dialog belongs to the top-level window named "TMainform", and its ShowAbout slot
    // is called by name. Without that window nothing happens.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "TMainform") QMetaObject::invokeMethod(w, "ShowAbout");
  });
  connect(home, &QAction::triggered, this, [] { QDesktopServices::openUrl(QUrl(kHomepage)); });
  connect(mail, &QAction::triggered, this, [] { QDesktopServices::openUrl(QUrl(kMailTo)); });
  AddButton("TBInfo", st->standardIcon(QStyle::SP_MessageBoxInformation), popAbout_);
  auto* sun = AddButton("TBSun", TextIcon(QString::fromUtf8("☀"), QColor(0xC0, 0x80, 0)));
  connect(sun, &QToolButton::clicked, this, &TFKarte::OpenSunMoon);
  AddButton("TipButton", TextIcon("?"))->setEnabled(false);
}

// ---------------------------------------------------------------- drawing

void TFKarte::PaintMap(QPainter& p) {
  MapView& map = Map();
  map.Width = paintBox_->width();
  map.Height = paintBox_->height();
  // The background is cached at the screen's device pixels (twice the logical size at 200 %), so
  // that coastline and grid are drawn at the screen's resolution rather than doubled when shown;
  // its painter works in logical pixels like the widget's own. A window moved to a screen of
  // another scaling makes it anew.
  const qreal ratio = paintBox_->devicePixelRatio();
  // The cached image is rebuilt when it is flagged, when the scaling has changed, or when its
  // pixel size no longer matches the box.
  if (map.NeedsBackground || background_.devicePixelRatio() != ratio ||
      background_.size() != platform::ScreenImageSize(paintBox_->size(), ratio)) {
    background_ = platform::ScreenImage(paintBox_->size(), ratio);
    QPainter bp(&background_);
    bp.setFont(font());
    DrawMapBackground(bp);
  } else {
    // DrawMapBackground fits the view before drawing. When the cached image is reused, the view is
    // fitted here, so the projections below use the same view.
    FitCurrentView();
  }
  p.drawImage(0, 0, background_);
  p.setFont(font());
  DrawMapLayers(p);
  p.save();
  // save and restore keep the plots' pens, brushes and fonts out of the marking, route and GPS
  // drawing that follow.
  PlotStationElements(p, true);
  p.restore();
  const PlotState& plots = Plots();
  // The red circle has a radius of 16 and is drawn only when its centre lies more than 17 pixels
  // from the top and left edges, so the circle is not cut off there.
  if (plots.Marked >= 0 && plots.MarkedPos.x() > 17 && plots.MarkedPos.y() > 17) {
    p.setPen(QPen(QColor(PlotColor(pcRed)), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(plots.MarkedPos, 16, 16);
  }
  // Route and GPS are drawn over the station plots, and the rubber rectangle comes last, over
  // everything.
  PaintRoute(p);
  gps_->Paint(p);
  if (dragging_) {
    // The rubber rectangle is drawn over the cached background; moving redraws it.
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(dragStart_, dragEnd_).normalized());
  }
}

void TFKarte::Replot() {
  // update() only schedules a paint, so several calls in one step cost one repaint.
  paintBox_->update();
  // The report count goes into panel 2 only when no station is marked and the GPS port is closed,
  // because those use the panel themselves.
  if (Plots().Marked < 0 && !gps_->PortOpen()) SetStatusPanel(2, ReportCountText());
}

void TFKarte::SetStatusPanel(int panel, const QString& text) {
  if (panel < 0 || panel > 3) return;
  QLabel* label = panels_[panel];
  // Resetting palette and indent removes the red, indented style MarkStation gives panel 2.
  label->setPalette(QPalette());
  label->setIndent(-1);
  // A panel is as wide as its text needs ("Druck, Temp. und  Wind[hpa][°C][kt]"), at least its
  // width of 150 pixels (the time panel 190).
  const int base = panel == 3 ? 190 : 150;
  // A text 200 pixels wide makes the panel 212 wide. A text 100 pixels wide leaves it at its base
  // width of 150.
  label->setFixedWidth(std::max(base, label->fontMetrics().horizontalAdvance(text) + 12));
  label->setAlignment(Qt::AlignCenter);
  label->setText(text);
}

// Indices outside 0 to 3 give an empty text, as SetStatusPanel ignores them.
QString TFKarte::StatusPanel(int panel) const { return panel >= 0 && panel < 4 ? panels_[panel]->text() : QString(); }

// ---------------------------------------------------------------- showing

void TFKarte::ShowMap() {
  // Activate prepares controls and data before the window is shown, so the first paint already
  // uses them.
  Activate();
  show();
  raise();
  activateWindow();
  // The keys go to the map from the start: the first arrow steps the time.
  setFocus(Qt::ActiveWindowFocusReason);
}

void TFKarte::showEvent(QShowEvent* e) { QWidget::showEvent(e); }

// Widgets on a QToolBar are shown and hidden through the action that holds them, so each button is
// looked up by name and its action is switched.
void TFKarte::UpdateButtonsForEdition() {
  const TEdition e = App().Edition;
  auto set = [this](const char* name, bool visible) {
    if (auto* b = ToolBar1->findChild<QToolButton*>(name))
      for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == b) a->setVisible(visible);
  };
  set("TBStrom", e == TEdition::Delmar || e == TEdition::Parvol || e == TEdition::Torven || e == TEdition::Solwin);
  set("TBRegion4", e == TEdition::Parvol);
  set("TBGPS", e != TEdition::Torven);
  set("TBKarte", e == TEdition::Osmara || e == TEdition::Delmar || e == TEdition::Parvol);
  set("TBEnroute", (e == TEdition::Delmar || e == TEdition::Parvol) && !App().OutlookMode);
  // The separator and the block after it are hidden for TEdition::Solwin and TEdition::Vantis.
  for (QAction* a : ToolBar1->actions())
    if (a->objectName() == "TBBlock2") a->setVisible(!(e == TEdition::Solwin || e == TEdition::Vantis));
  const bool visibility = !(e == TEdition::Delmar || e == TEdition::Parvol || e == TEdition::Solwin || e == TEdition::Vantis);
  for (QAction* a : popWetter_->actions())
    if (a->objectName() == "Sichtweite1") a->setEnabled(visibility);
  outlookAction_->setVisible(e != TEdition::Osmara);
  lanesAction_->setVisible(e == TEdition::Parvol);
  // Lanes can be switched only after their file was read, and the sea-area button only after the
  // area lines were read.
  lanesAction_->setEnabled(Geography().ShippingLanesRead);
  if (auto* r4 = ToolBar1->findChild<QToolButton*>("TBRegion4")) r4->setEnabled(Geography().SeaAreaLinesRead);
}

void TFKarte::Activate(bool checkDataAge) {
  AppState& app = App();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "TMainform") resize(w->size());
  // Wind first: preparing the controls then puts the station markers of route planning over
  // it when the map opens for planning.
  ChooseElementCode("F");
  Map().SeaAreaLayer = 0;
  PrepareControls();
  if (checkDataAge) CheckDataAge();
  // Ports can be chosen only when Haefen.txt is found, with any letter case, and the station list
  // is not empty. Otherwise the setting is turned off in Config, so the ports stay off.
  const bool portsThere = !platform::FindFileNoCase(ProgramFileDir("Haefen.txt"), "Haefen.txt").isEmpty() && !StationList().empty();
  portsAction_->setEnabled(portsThere);
  if (!portsThere) Config().Staedte = false;
  portsAction_->setChecked(Config().Staedte);
  lanesAction_->setChecked(Config().Seewege);
  ComputeZoomFactor();
  UpdateGridMenu();
  gps_->Activate();
  if (app.Edition == TEdition::Solwin || app.Edition == TEdition::Vantis)
    actualAction_->setEnabled(!platform::ListMatching(app.DataDir, "????????.ao" + app.RegionLetter).isEmpty());
  UpdateButtonsForEdition();
  // The ferry editions show their stored route on the map outside planning.
  if ((app.Edition == TEdition::Delmar || app.Edition == TEdition::Parvol) && !app.RoutePlanning &&
      !RouteData::RouteName().isEmpty() && RouteStore())
    RouteStore()->LoadRoute();
  // Everything about the view may have changed, so the background is always redrawn.
  Map().NeedsBackground = true;
  Replot();
}

void TFKarte::CheckDataAge() {
  // Data of a day before the user's own date are worth a warning.
  const TDateTime shown = App().ForecastMode ? DataFileTime(Data().ForecastFile).value_or(0) : Data().ObsTime;
  if (DataAreOld(shown, NowLocal()))
    ShowTranslatedMessage(MapString("STR46"), platform::MsgType::Warning, platform::mbOK);
}

void TFKarte::PrepareControls() {
  AppState& app = App();
  Memwerte->hide();
  FlexInf->hide();
  ChooseStartSlot();
  SetStatusPanel(3, TimePanelText(Times().ShownTime));
  setWindowTitle(DataTitle());
  // The time step buttons, the time list and the automatic run work only for forecasts or
  // TEdition::Torven.
  for (const char* name : {"Firstbtn", "Bckbtn", "FwdBtn", "Lastbtn", "TBTermin", "TBFilm"})
    if (auto* b = ToolBar1->findChild<QToolButton*>(name))
      b->setEnabled(app.ForecastMode || app.Edition == TEdition::Torven);
  OvcLtimes->hide();
  PrepareRouteControls();
  // A route being planned keeps the stations collected along it.
  const bool routeStations = app.RoutePlanning && !Plots().Selection.empty() && !Plots().SelectionMode &&
                             app.Edition != TEdition::Delmar;
  if (!routeStations) PrepareStationSelection();
  Unmark();
  SearchList->clear();
  const TobsList& list = CurrentList();
  // The search list offers the current list's station names in list order.
  for (int i = 0; i < list.Count(); ++i) SearchList->addItem(list[i].Name.toString());
}

// ---------------------------------------------------------------- elements, marking

void TFKarte::ChooseElementCode(const QString& code) {
  PlotState& plots = Plots();
  // Choosing "NFTPw" drops the marked station first.
  if (code == "NFTPw") Unmark();
  plots.Code = code;
  // The names overlay belongs to ShowStationNames, so any element choice clears it.
  plots.NamesList.clear();
  SetStatusPanel(1, ElementPanelText(code));
  // Stations are selected only when none are chosen yet; otherwise the current choice is kept.
  if (plots.PlotList.empty()) SelectStations();
  Replot();
}

void TFKarte::MarkStation(int index) {
  // Unmark resets panel 2 before it gets the red, left-aligned style below.
  Unmark();
  const TobsList& list = CurrentList();
  // An index outside the current list leaves the map unmarked.
  if (!list.InRange(index)) return;
  PlotState& plots = Plots();
  plots.Marked = index;
  plots.Found = index;
  plots.MarkedPos = QPoint(LonToX(list[index].Lon), LatToY(list[index].Lat));
  // The marked station's name in red, 30 pixels from the panel's left edge.
  SetStatusPanel(2, list[index].Name.toString());
  QPalette red = panels_[2]->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  panels_[2]->setPalette(red);
  panels_[2]->setIndent(30);
  panels_[2]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The extra 42 pixels are the 30-pixel indent plus the usual 12 of margin, so an indented name
  // is not cut.
  panels_[2]->setFixedWidth(std::max(panels_[2]->width(), panels_[2]->fontMetrics().horizontalAdvance(panels_[2]->text()) + 42));
  // The picture button opens a meteogram, so it is enabled only for forecasts or TEdition::Torven.
  if (auto* b = ToolBar1->findChild<QToolButton*>("Bildbutton"))
    b->setEnabled(App().ForecastMode || App().Edition == TEdition::Torven);
  ShowDataBox();
  paintBox_->update();
}

void TFKarte::Unmark() {
  PlotState& plots = Plots();
  plots.Marked = -1;
  Memwerte->hide();
  FlexInf->hide();
  if (!gps_->PortOpen()) SetStatusPanel(2, ReportCountText());
  paintBox_->update();
}

void TFKarte::ShowDataBox() {
  const PlotState& plots = Plots();
  const TobsList& list = CurrentList();
  if (!list.InRange(plots.Marked)) return;
  // The current slot is clamped to the range 1 to kMaxSlots before the lines are built.
  const QStringList lines = DataBoxLines(list[plots.Marked], std::clamp(Data().CurrentSlot, 1, kMaxSlots));
  Memwerte->setPlainText(lines.join('\n'));
  const QFontMetrics fm(Memwerte->font());
  int longest = 0;
  for (const QString& l : lines) longest = std::max(longest, fm.horizontalAdvance(l));
  // A single line is counted as two, so the box is never flatter than two lines. With 4 lines and
  // a font height of 14 the height is 14 × 4 × 1.5 = 84.
  const int count = lines.size() == 1 ? 2 : int(lines.size());
  const int height = int(Nearest(std::abs(fm.height()) * count * 1.5));
  const int width = longest + 16;
  // The box starts half its height below the station. If that reaches past the bottom of the box
  // it is centred on the station instead. For example, with y = 400, height 84 and a box 450 high,
  // top 442 is too low, so it becomes 358. It is never placed above 0, and it sits 12 pixels right
  // of the station.
  int top = plots.MarkedPos.y() + height / 2;
  if (top + height > paintBox_->height()) top = plots.MarkedPos.y() - height / 2;
  Memwerte->setGeometry(plots.MarkedPos.x() + 12, std::max(0, top), width, height);
  Memwerte->show();
}

void TFKarte::ToggleSearch() {
  if (OVCSList->isVisible()) {
    OVCSList->hide();
    return;
  }
  SearchEdit->clear();
  QWidget* anchor = ToolBar1->findChild<QToolButton*>("TBStation");
  const QPoint below = anchor ? anchor->mapTo(this, QPoint(0, anchor->height())) : QPoint(0, 0);
  // The panel's right edge meets the station button's left edge, just under the tool bar, and it
  // is never placed left of the window.
  OVCSList->move(std::max(0, below.x() - OVCSList->width()), ToolBar1->geometry().bottom() + 1);
  OVCSList->show();
  OVCSList->raise();
  SearchEdit->setFocus();
}

void TFKarte::SearchChanged(const QString& text) {
  // A search without a match leaves the marking as it is.
  const int i = SearchStation(text);
  if (i < 0) return;
  const TobsRecord& r = CurrentList()[i];
  // A station is marked only when it projects to positive x and y on the map.
  if (LonToX(r.Lon) > 0 && LatToY(r.Lat) > 0) MarkStation(i);
}

void TFKarte::ShowStationNames() {
  Unmark();
  Plots().Code = "S";
  // A selection made with Dichte 1 is kept as the names list. Then the stored density is restored
  // and the normal selection made again, so the plotted stations are unchanged.
  const int density = Config().Dichte;
  Config().Dichte = 1;
  SelectStations();
  std::vector<int> names = Plots().PlotList;
  Config().Dichte = density;
  SelectStations();
  Plots().NamesList = std::move(names);
  SetStatusPanel(1, ElementPanelText("S"));
  paintBox_->update();
}

// ---------------------------------------------------------------- menus

void TFKarte::SetGrid(int code) {
  Config().Grid = code;
  Map().NeedsBackground = true;
  UpdateGridMenu();
  Replot();
}

void TFKarte::UpdateGridMenu() {
  const int grid = Config().Grid;
  // Codes above 100 mean lines. For example, 120 checks "Linien" and 2°. A step other than 5, 10
  // or 20 checks 5°, as does the code 100 itself, which counts as marks.
  const int step = grid > 100 ? grid - 100 : grid;
  linesAction_->setChecked(grid > 100);
  marksAction_->setChecked(grid <= 100);
  const int checked = step == 5 ? 5 : step == 10 ? 10 : step == 20 ? 20 : 50;
  for (QAction* a : gridStepActions_) a->setChecked(a->data().toInt() == checked);
}

void TFKarte::ChooseRegion(const QString& letter) {
  AppState& app = App();
  // The route belongs to the old region and is cleared before the change.
  ClearRouteOnMap();
  app.RegionLetter = letter;
  // The stored area is reset before the new region's data are loaded.
  Data().Area.North = 0;
  const bool ok = app.ForecastMode ? LoadForecastData(app.OutlookMode) : LoadObservations();
  if (!ok) {
    // When loading fails, the letter is set back to the other of the two and the map is left
    // unchanged.
    app.RegionLetter = letter == "n" ? "s" : "n";
    return;
  }
  // The user has been told already; the application then ends with exit code 1.
  if (PrepareMap() == PrepareResult::CoastlineMissing) {
    QCoreApplication::exit(1);
    return;
  }
  PrepareControls();
  Map().NeedsBackground = true;
  Replot();
}

void TFKarte::ChooseData(int kind) {
  AppState& app = App();
  const TEdition e = app.Edition;
  // Each branch sets the mode flags before loading and sets them back when loading fails, so the
  // flags keep matching the data shown.
  bool ok = false;
  if (kind == 0) {
    app.ForecastMode = false;
    if (e == TEdition::Torven || e == TEdition::Parvol || e == TEdition::Solwin || e == TEdition::Vantis ||
        e == TEdition::Kamber)
      app.OutlookMode = false;
    ok = LoadObservations();
    if (!ok) app.ForecastMode = true;
  } else if (kind == 1) {
    app.ForecastMode = true;
    if (e != TEdition::Osmara) app.OutlookMode = false;
    ok = LoadForecastData(false);
    if (!ok) app.ForecastMode = false;
  } else {
    app.OutlookMode = true;
    app.ForecastMode = true;
    // The outlook starts with no collected stations and no collected names.
    Plots().Selection.clear();
    Plots().SelectionNames.clear();
    ok = LoadForecastData(true);
    if (!ok) app.OutlookMode = false;
  }
  if (!ok) return;
  if (PrepareMap() == PrepareResult::CoastlineMissing) {
    QCoreApplication::exit(1);
    return;
  }
  // "Aktuell" and "Ausblick" say when their data are old; "Vorhersagen" does not.
  Activate(kind != 1);
}

void TFKarte::StepTime(int step) {
  Unmark();
  // Stepping forward hides the departure controls.
  if (step == int(SlotStep::Next)) HideDepartureControls();
  // When no step is possible, only the time panel is rewritten.
  if (!StepSlot(SlotStep(step))) {
    SetStatusPanel(3, TimePanelText(Times().ShownTime));
    return;
  }
  // With a planned route the route is computed anew and no Replot happens here, so the names list
  // stays too.
  if (RoutePlanned()) {
    // The route sets off at the time chosen: its first waypoint shows that slot.
    Route().DepartureTime = Times().ShownTime;
    ComputeRoute();
    SetStatusPanel(3, TimePanelText(Times().ShownTime));
    return;
  }
  Plots().NamesList.clear();
  Replot();
  SetStatusPanel(3, TimePanelText(Times().ShownTime));
}

void TFKarte::StepTimeByKey(SlotStep step) {
  // The keys follow the forward button's enabled state, which PrepareControls and AutoRun set for
  // all step buttons together.
  const auto* next = ToolBar1->findChild<QToolButton*>("FwdBtn");
  if (next && next->isEnabled()) StepTime(int(step));
}

void TFKarte::ToggleTimeList() {
  Unmark();
  // The list is filled anew each time it opens, so it shows the times of the data loaded now.
  if (OvcLtimes->isVisible()) {
    OvcLtimes->hide();
    return;
  }
  OvcLtimes->clear();
  for (const TimeListEntry& e : TimeListEntries()) OvcLtimes->addItem(e.Text);
  QWidget* anchor = ToolBar1->findChild<QToolButton*>("TBTermin");
  const QPoint at = anchor ? anchor->mapTo(this, QPoint(0, 0)) : QPoint(0, 0);
  // The list's right edge meets the time button's left edge, just under the tool bar.
  OvcLtimes->move(std::max(0, at.x() - OvcLtimes->width()), ToolBar1->geometry().bottom() + 1);
  OvcLtimes->show();
  OvcLtimes->raise();
}

void TFKarte::AutoRun() {
  TimeState& times = Times();
  // A second click sets the flag to false. The running loop sees that after its current wait and
  // stops.
  times.AutoRunning = !times.AutoRunning;
  Memwerte->hide();
  FlexInf->hide();
  OvcLtimes->hide();
  if (!times.AutoRunning) return;  // a second click ends the run after its current wait
  DataState& data = Data();
  data.CurrentSlot = 1;
  // With station names shown ("S") there is nothing to run, and the flag is reset at once.
  if (Plots().Code == "S") {
    times.AutoRunning = false;
    return;
  }
  const int density = Config().Dichte;
  // The run plots with Dichte 10 and the step buttons disabled. Both are restored when the run
  // ends.
  Config().Dichte = 10;
  SelectStations();
  QList<QToolButton*> steps;
  for (const char* name : {"Firstbtn", "Bckbtn", "FwdBtn", "Lastbtn"})
    if (auto* b = ToolBar1->findChild<QToolButton*>(name)) steps << b;
  for (QToolButton* b : steps) b->setEnabled(false);
  // self becomes null if the window is deleted during a wait. The loop then stops and none of the
  // window's members are touched again.
  QPointer<TFKarte> self(this);
  while (self && times.AutoRunning) {
    // From slot 1 each pass steps once and waits 500 ms. With 5 slots that makes 4 steps, and the
    // loop ends after the fourth wait.
    if (data.CurrentSlot < data.SlotCount) {
      StepSlot(SlotStep::Next);
      SetStatusPanel(3, TimePanelText(times.ShownTime, 100));
      // repaint() paints at once, so each slot is shown before the wait begins.
      paintBox_->repaint();
    }
    WaitMs(500);
    if (data.CurrentSlot >= data.SlotCount) break;
  }
  if (!self) return;
  for (QToolButton* b : steps) b->setEnabled(true);
  if (auto* b = ToolBar1->findChild<QToolButton*>("TBTermin")) b->setEnabled(true);
  Config().Dichte = density;
  SelectStations();
  times.AutoRunning = false;
}

void TFKarte::ChooseSeaAreaLayer(int tag) {
  MapView& map = Map();
  map.SeaAreaLayer = tag;
  // The box of the area under the mouse belonged to the previous choice (or to no layer now).
  FlexInf->hide();
  // The North Sea tags and the Baltic tags each set a fixed view. Tag 0 leaves the view as it is.
  if (tag == 1 || tag == 2) {
    ViewWest() = -6.0; ViewEast() = 11.0; ViewSouth() = 48.0; ViewNorth() = 62.0;
  } else if (tag == 3 || tag == 4) {
    ViewWest() = 7.0; ViewEast() = 23.56; ViewSouth() = 53.0; ViewNorth() = 62.0;
  }
  // The area forecast texts are read once, on the first choice of any layer.
  if (tag > 0 && !map.SeaAreaTextsRead) {
    ReadAreaForecast();
    map.SeaAreaTextsRead = true;
  }
  map.NeedsBackground = true;
  ComputeZoomFactor();
  FitCurrentView();
  SelectStations();
  Replot();
}

void TFKarte::SeaAreaHover(QPoint pos) {
  const TRegion4& areas = Data().ParvolAreas;
  // Even tags (2, 4) show the texts until noon, and odd tags (1, 3) those until midnight.
  const bool noon = Map().SeaAreaLayer % 2 == 0;
  for (int i = 0; i < areas.Count; ++i) {
    // The stored coordinates are divided by 100 before projection.
    const QPoint corner(LonToX(areas.CornerLon[i] / 100), LatToY(areas.CornerLat[i] / 100));
    const QPoint centre(LonToX(areas.CentreLon[i] / 100), LatToY(areas.CentreLat[i] / 100));
    // Each area is an ellipse around its centre, with radii reaching to its corner. For example,
    // centre x 300 and corner x 260 give rx 40, and a pointer at x 330 gives dx 0.75. An ellipse
    // under one pixel is skipped.
    const double rx = std::abs(centre.x() - corner.x()), ry = std::abs(centre.y() - corner.y());
    if (rx < 1 || ry < 1) continue;
    const double dx = (pos.x() - centre.x()) / rx, dy = (pos.y() - centre.y()) / ry;
    if (dx * dx + dy * dy > 1) continue;
    const QString text = noon ? areas.TextToNoon[i] : areas.TextToMidnight[i];
    // The first hit without text ends the search and the box is hidden.
    if (text.isEmpty()) break;
    QString box = areas.AreaName[i].toUpper() + ": til " +
                  FormatDateTime("dd/mm/yyyy", areas.Date + (noon ? 1 : 0)) + (noon ? " 12" : " 00");
    for (const QString& piece : text.split(','))
      if (piece.trimmed().size() >= 2) box += '\n' + piece.trimmed();
    FlexInf->setText(box);
    FlexInf->adjustSize();
    FlexInf->move(corner);
    FlexInf->show();
    return;
  }
  FlexInf->hide();
}

// ---------------------------------------------------------------- mouse and keys

void TFKarte::ZoomRect(QPoint a, QPoint b) {
  // The stations are selected anew and the marking dropped only when ZoomToRect reports success.
  // The zoom factor and the background are refreshed in any case.
  if (ZoomToRect(a, b)) {
    SelectStations();
    Unmark();
  }
  ComputeZoomFactor();
  Map().NeedsBackground = true;
  RecomputeRouteOnView();
  Replot();
}

void TFKarte::ZoomOutToFull() {
  ZoomOut();
  SelectStations();
  Unmark();
  RecomputeRouteOnView();
  Replot();
}

void TFKarte::MousePress(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  // Route planning gets the press first unless zoom is armed, and a press it takes goes no
  // further.
  if (!zoomArmed_ && RouteMousePress(e)) return;
  if (e->button() == Qt::LeftButton && zoomArmed_) {
    QPoint start = pos;
    // The rectangle never starts above the north edge or left of the west edge of the view.
    start.setY(std::max(start.y(), LatToY(ViewNorth())));
    start.setX(std::max(start.x(), LonToX(ViewWest())));
    dragStart_ = dragEnd_ = start;
    dragging_ = true;
    // The pointer cannot be caged on every desktop; the grab keeps every move for the map.
    paintBox_->grabMouse(Qt::CrossCursor);
    return;
  }
  // Outside route planning a left click marks the station under the pointer or unmarks. In
  // selection mode a right click toggles a station's selection, but only for forecasts.
  if (e->button() == Qt::LeftButton && !App().RoutePlanning) {
    const int i = StationAt(pos.x(), pos.y());
    if (i >= 0) MarkStation(i);
    else Unmark();
  } else if (e->button() == Qt::RightButton && Plots().SelectionMode) {
    const int i = StationAt(pos.x(), pos.y());
    if (i >= 0 && App().ForecastMode) ToggleSelection(i, true);
  }
}

void TFKarte::MouseMove(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  const double lat = YToLat(pos.y()), lon = XToLon(pos.x());
  const bool degMin = Config().GradMin;
  // Each coordinate text is cut to 10 characters.
  const QString latText = (degMin ? DegMinPositionText(0, lat) : DecimalPositionText(0, lat)).left(10);
  const QString lonText = (degMin ? DegMinPositionText(1, lon) : DecimalPositionText(1, lon)).left(10);
  SetStatusPanel(0, latText + "   " + lonText);
  if (dragging_) {
    // Keep the rectangle inside the map.
    dragEnd_ = QPoint(std::clamp(pos.x(), LonToX(ViewWest()), LonToX(ViewEast())),
                      std::clamp(pos.y(), LatToY(ViewNorth()), LatToY(ViewSouth())));
    paintBox_->update();
    return;
  }
  // The name under the pointer goes unless a station or port is found there again below.
  if (RouteMouseMove(pos)) {
    LBHint->hide();
    return;
  }
  // Outside the view's bounds, borders included, no hover is shown.
  const bool inside = lat > ViewSouth() && lat < ViewNorth() && lon > ViewWest() && lon < ViewEast();
  if (!inside) {
    LBHint->hide();
    return;
  }
  if (Plots().Marked < 0 && !App().RoutePlanning && !gps_->PortOpen()) SetStatusPanel(2, ReportCountText());
  // With a sea-area layer shown, the area box replaces the station names.
  if (Map().SeaAreaLayer > 0) {
    SeaAreaHover(pos);
    return;
  }
  const int i = StationAt(pos.x(), pos.y());
  if (i >= 0) {
    LBHint->setStyleSheet("color: black");
    LBHint->setText(CurrentList()[i].Name.toString());
    LBHint->adjustSize();
    LBHint->move(pos + QPoint(8, 8));
    LBHint->show();
    // While zoom is armed the cursor stays a cross, even over a station.
    paintBox_->setCursor(zoomArmed_ ? Qt::CrossCursor : Qt::PointingHandCursor);
    return;
  }
  paintBox_->setCursor(zoomArmed_ ? Qt::CrossCursor : Qt::ArrowCursor);
  LBHint->hide();
  if (Config().Staedte)
    for (const TStadt& port : StationList()) {
      const QPoint p(LonToX(port.Lon), LatToY(port.Lat));
      // A port is found within 4 pixels each way of the pointer, and only below the north edge
      // line.
      if (p.y() > LatToY(ViewNorth()) && std::abs(p.x() - pos.x()) <= 4 && std::abs(p.y() - pos.y()) <= 4) {
        LBHint->setStyleSheet("color: red");
        LBHint->setText(port.Name.trimmed());
        LBHint->adjustSize();
        LBHint->move(pos + QPoint(8, 8));
        LBHint->show();
        return;
      }
    }
}

void TFKarte::MouseLeave() {
  // Off the map nothing is under the pointer: neither a name nor a waypoint's box stays.
  LBHint->hide();
  // A waypoint's box is closed and forgotten only while planning.
  if (App().RoutePlanning && Route().ShownWaypoint >= 0) {
    FlexInf->hide();
    Route().ShownWaypoint = -1;
  }
}

void TFKarte::MouseRelease(QMouseEvent* e) {
  // Without a zoom drag, the release belongs to route planning.
  if (!dragging_) {
    RouteMouseRelease(e);
    return;
  }
  dragging_ = false;
  paintBox_->releaseMouse();
  dragEnd_ = QPoint(std::clamp(e->position().toPoint().x(), LonToX(ViewWest()), LonToX(ViewEast())),
                    std::clamp(e->position().toPoint().y(), LatToY(ViewNorth()), LatToY(ViewSouth())));
  // Unchecking runs the button's toggled handler, which disarms zoom and resets the cursor before
  // the view changes.
  if (auto* b = ToolBar1->findChild<QToolButton*>("ZoomAnButton")) b->setChecked(false);
  ZoomRect(dragStart_, dragEnd_);
}

namespace {
// Views set from outside through the Set…Hook functions. Each stays empty until set, and a click
// then does nothing.
std::function<void(int)> g_meteogramHook;
std::function<void()> g_routeTableHook, g_sunMoonHook;
std::function<void(QWidget*)> g_enrouteHook;
}  // namespace

void TFKarte::SetEnrouteHook(std::function<void(QWidget* map)> hook) { g_enrouteHook = std::move(hook); }

void TFKarte::EnrouteClick() {
  const bool delmar = App().Edition == TEdition::Delmar;
  // Outside Delmar the view shows the planned route's weather; without one there is nothing.
  if (!delmar && !RoutePlanned()) return;
  if (!delmar) ComputeRoute();
  // The ferry form works over the map: the map's return and print buttons wait until it closes.
  const char* const waiting[] = {"Returnbutton", "DruckButton"};
  // The two buttons are enabled again as soon as the hook returns.
  if (delmar)
    for (const char* name : waiting) SetButtonEnabled(name, false);
  if (g_enrouteHook) g_enrouteHook(this);
  if (delmar) {
    for (const char* name : waiting) SetButtonEnabled(name, true);
    // The ferry form may have chosen another ship and route: the map shows that one now.
    Plots().Selection.clear();
    Plots().SelectionDistance.clear();
    Plots().SelectionNames.clear();
    PrepareControls();
    if (RouteStore()) RouteStore()->LoadRoute();
    Map().NeedsBackground = true;
    Replot();
    return;
  }
  Replot();
  ComputeRoute();
}

void TFKarte::SetMeteogramHook(std::function<void(int station)> hook) { g_meteogramHook = std::move(hook); }
void TFKarte::SetRouteTableHook(std::function<void()> hook) { g_routeTableHook = std::move(hook); }
void TFKarte::SetSunMoonHook(std::function<void()> hook) { g_sunMoonHook = std::move(hook); }

void TFKarte::BildbuttonClick() {
  // During route planning or selection the button opens the route table, otherwise the meteogram.
  if (App().RoutePlanning || Plots().SelectionMode) OpenRouteTable();
  else OpenMeteogram();
}

void TFKarte::OpenRouteTable() {
  if (!g_routeTableHook) return;
  g_routeTableHook();
  paintBox_->update();  // the route is drawn again
}

void TFKarte::OpenSunMoon() {
  if (g_sunMoonHook) g_sunMoonHook();
}

void TFKarte::OpenMeteogram() {
  const int station = Plots().Marked;
  // A meteogram needs a marked station and a hook.
  if (station < 0 || !g_meteogramHook) return;
  g_meteogramHook(station);
  // The picture button stays disabled until the next station is marked.
  SetButtonEnabled("Bildbutton", false);
  paintBox_->setCursor(Qt::ArrowCursor);
  paintBox_->update();  // a route being planned is drawn again
}

void TFKarte::MouseDoubleClick(QMouseEvent* e) {
  // Only a left double click counts, outside route planning and while zoom is not armed. The data
  // must be forecasts, unless the edition is TEdition::Torven.
  if (e->button() != Qt::LeftButton || App().RoutePlanning || zoomArmed_) return;
  if (!App().ForecastMode && App().Edition != TEdition::Torven) return;
  // The press before it has usually marked the station under the mouse already; a double click
  // that arrives on its own (or after the press was taken elsewhere) marks it here.
  const QPoint pos = e->position().toPoint();
  const int i = StationAt(pos.x(), pos.y());
  if (i < 0) return;
  if (Plots().Marked != i) MarkStation(i);
  OpenMeteogram();
}

void TFKarte::keyPressEvent(QKeyEvent* e) {
  PlotState& plots = Plots();
  const int group = int(plots.Group);
  switch (e->key()) {
    case Qt::Key_Escape:
      close();
      return;
    case Qt::Key_PageUp: {
      // Page keys cycle through the three element groups. (group + 2) % 3 steps back one, so group
      // 0 goes to 2. Each group resumes at its last chosen element.
      const auto next = ElementGroup((group + 1) % 3);
      ChooseElementCode(ChooseElement(next, plots.LastIndex[int(next)]));
      return;
    }
    case Qt::Key_PageDown: {
      const auto prev = ElementGroup((group + 2) % 3);
      ChooseElementCode(ChooseElement(prev, plots.LastIndex[int(prev)]));
      return;
    }
    case Qt::Key_Up:
      // Up and Down move by one element within the current group, starting from its last index.
      ChooseElementCode(ChooseElement(plots.Group, plots.LastIndex[group] + 1));
      return;
    case Qt::Key_Down:
      ChooseElementCode(ChooseElement(plots.Group, plots.LastIndex[group] - 1));
      return;
    // The keys do what the step buttons do, and nothing while those are disabled (observations
    // outside Torven, the automatic run).
    case Qt::Key_Home: StepTimeByKey(SlotStep::First); return;
    case Qt::Key_End: StepTimeByKey(SlotStep::Last); return;
    case Qt::Key_Left: StepTimeByKey(SlotStep::Previous); return;
    case Qt::Key_Right: StepTimeByKey(SlotStep::Next); return;
    default:
      QWidget::keyPressEvent(e);
  }
}

void TFKarte::ClosingTasks() {
  AppState& app = App();
  // The current slot is remembered only for forecasts; observations remember slot 1.
  Times().RememberedSlot = app.ForecastMode ? Data().CurrentSlot : 1;
  if (Plots().SelectionMode) SaveSelection();
  // All four panels are emptied.
  for (int i = 0; i < 4; ++i) SetStatusPanel(i, QString());
  gps_->Closing();
  Map().SeaAreaLayer = 0;
  Times().AutoRunning = false;
  FlexInf->hide();
  LBHint->hide();
  OVCSList->hide();
  OvcLtimes->hide();
  HideRouteList();
  HideDepartureControls();
  // The planned route stays on the map for TEdition::Delmar and TEdition::Torven, and for the
  // others it is cleared.
  if (app.RoutePlanning && app.Edition != TEdition::Delmar && app.Edition != TEdition::Torven) ClearRouteOnMap();
  app.RoutePlanning = false;
  SetRouteMenuOnButton(false);
}

void TFKarte::closeEvent(QCloseEvent* e) {
  // Every close, from the return button, Escape or the window frame, runs the closing tasks and is
  // accepted.
  ClosingTasks();
  e->accept();
}
