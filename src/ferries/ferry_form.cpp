/*
 * Runs the modal ferry dialog: a toolbox on the left picks the ship list, the notes or one of two
 * editors, and ShowPanel shows exactly one of five panels on the right (timetable, notes, ship
 * editor, route editor, departure planner). Ship and route records live in two tables reached
 * through DModulef; EditTable decides which of them record moves, write protection, WriteField,
 * store and delete act on, and loading_ makes the edit handlers ignore changes while widgets are
 * filled by code. On each show, Activate runs LoadSelection, which calls LoadShipRoute,
 * ComputeLegs and ShowTimetable in that order; the departure typed in EAbfahrt then feeds
 * ComputeCurrentVoyage for the notes, preview and print. The file ends with the route sheet
 * preview, whose extra button opens TFAbfahrten.
 */
#include "ferries/ferry_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "base/translation.h"
#include "base/translation_ui.h"
#include "chart/route_state.h"
#include "data/data_state.h"
#include "ferries/departure_planner_widget.h"
#include "ferries/route_db.h"
#include "ferries/voyage_sheet.h"
#include "platform/busy_cursor.h"
#include "platform/dialogs.h"
#include "platform/print_bitmap_ui.h"
#include "views/preview_window.h"

namespace {

// The object Instance() returns; the constructor sets it, and the destructor clears it only while
// it still points to that object, so a newer dialog stays reachable when an older one is
// destroyed.
TFerries* g_instance = nullptr;

// Looks up the translated text of `key` in the "TFerries" section of the user strings.
QString Str(const char* key) { return GetUserString("TFerries", key); }

// Index 0 is empty so that these arrays take the same day numbers 1..7 as LDow and DBF, with
// Sunday as day 1.
const char* const kDayNamesDe[8] = {"", "Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
const char* const kDayNamesEn[8] = {"", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Creates a text-only button owned by `bar`, adds it to the bar and hands it back for the caller
// to keep and connect.
QToolButton* Button(QToolBar* bar, const char* name, const QString& text) {
  auto* b = new QToolButton(bar);
  b->setObjectName(QLatin1String(name));
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(b);
  return b;
}

// A fixed width keeps the timetable cells and editor fields from stretching with the dialog.
QLineEdit* Edit(QWidget* parent, const QString& name, int width = 120) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setFixedWidth(width);
  return e;
}

}  // namespace

TFerries::TFerries(QWidget* parent) : QDialog(parent) {
  setObjectName("TFerries");
  setModal(true);
  // Set before BuildUi, so Instance() already returns this dialog while its widgets are being
  // built.
  g_instance = this;
  BuildUi();
  // Runs after BuildUi, so every named child widget already exists when the translation is
  // installed.
  InstallTranslation(this, "TFerries");
}

TFerries::~TFerries() {
  if (g_instance == this) g_instance = nullptr;
}

TFerries* TFerries::Instance() { return g_instance; }

// ---------------------------------------------------------------- building

void TFerries::BuildUi() {
  resize(1000, 660);
  auto* top = new QVBoxLayout(this);
  // Two rows of tool bars, so that every button shows on a screen of today's fonts.
  auto* recordBars = new QHBoxLayout;
  top->addLayout(recordBars);
  auto* bars = new QHBoxLayout;
  top->addLayout(bars);

  auto* records = new QToolBar(this);
  records->setObjectName("ToolBar2");
  BtnFirst = Button(records, "BtnFirst", "first");
  BtnPrior = Button(records, "BtnPrior", "back");
  BtnNext = Button(records, "BtnNext", "next");
  BtnLast = Button(records, "BtnLast", "last");
  BtnNew = Button(records, "BtnNew", "new");
  BtnStore = Button(records, "BtnStore", "save");
  BtnCancel = Button(records, "BtnCancel", "restore");
  BtnDelete = Button(records, "BtnDelete", "delete");
  // Starts checked: ApplyWriteProtection reads this box, so the tables stay read-only until the
  // user clears it.
  CBWrite = new QCheckBox("write protection", records);
  CBWrite->setObjectName("CBWrite");
  CBWrite->setChecked(true);
  records->addWidget(CBWrite);
  Label2 = new QLabel(records);
  Label2->setObjectName("Label2");
  records->addWidget(Label2);
  recordBars->addWidget(records);
  recordBars->addStretch();

  auto* actions = new QToolBar(this);
  actions->setObjectName("ToolBar1");
  Returnbtn = Button(actions, "Returnbtn", "ok/return");
  Previewbtn = Button(actions, "Previewbtn", "preview");
  Printbtn = Button(actions, "Printbtn", "print");
  Comparebtn = Button(actions, "Comparebtn", "Compare departures");
  bars->addWidget(actions);
  auto* direction = new QToolBar(this);
  direction->setObjectName("ToolBar3");
  Fahrtrichtungbtn = Button(direction, "Fahrtrichtungbtn", "Direction");
  // Ends timetable editing; it stays disabled until FahrplanClick enables it.
  ToolButton5 = Button(direction, "ToolButton5", "ok/return");
  ToolButton1 = Button(direction, "ToolButton1", " time of arrival ");
  ToolButton5->setEnabled(false);
  bars->addWidget(direction);
  bars->addStretch();

  auto* body = new QHBoxLayout;
  top->addLayout(body, 1);
  auto* left = new QVBoxLayout;
  body->addLayout(left);
  // Page 0 is the ship list, page 1 the notes and page 2 the editors; FolderChange receives this
  // page index.
  LOB1 = new QToolBox(this);
  LOB1->setObjectName("LOB1");
  LOB1->setFixedWidth(200);
  ShipItems = new QListWidget;
  ShipItems->setObjectName("ShipItems");
  NoteItems = new QListWidget;
  NoteItems->setObjectName("NoteItems");
  EditItems = new QListWidget;
  EditItems->setObjectName("EditItems");
  // Mouse tracking lets itemEntered fire on hover without a button pressed, which is what fills
  // HintLabel from the item's tooltip data.
  for (QListWidget* l : {ShipItems, NoteItems, EditItems}) l->setMouseTracking(true);
  LOB1->addItem(ShipItems, "time table");
  LOB1->addItem(NoteItems, "hints");
  LOB1->addItem(EditItems, "edit/change");
  left->addWidget(LOB1, 1);
  HintLabel = new QLabel(this);
  HintLabel->setObjectName("HintLabel");
  HintLabel->setFrameShape(QFrame::Box);
  HintLabel->setWordWrap(true);
  HintLabel->hide();
  left->addWidget(HintLabel);

  auto* right = new QVBoxLayout;
  body->addLayout(right, 1);
  InfoPanel = new QLabel(this);
  InfoPanel->setObjectName("InfoPanel");
  QFont big = InfoPanel->font();
  big.setPointSize(big.pointSize() + 3);
  big.setBold(true);
  InfoPanel->setFont(big);
  right->addWidget(InfoPanel);

  // Panel 1: the timetable.
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* p1 = new QGridLayout(Panel1);
  ALabel = new QLabel("1st harbour", Panel1);
  ALabel->setObjectName("ALabel");
  BLabel = new QLabel("2nd harbour", Panel1);
  BLabel->setObjectName("BLabel");
  auto* fromLabel = new QLabel("from:", Panel1);
  fromLabel->setObjectName("LVon");
  auto* toLabel = new QLabel("to:", Panel1);
  toLabel->setObjectName("LNach");
  p1->addWidget(fromLabel, 0, 0);
  p1->addWidget(ALabel, 0, 1, 1, 2);
  p1->addWidget(toLabel, 0, 3);
  p1->addWidget(BLabel, 0, 4, 1, 2);
  auto* depLabel = new QLabel("Departure (LT)", Panel1);
  depLabel->setObjectName("LAbfahrt");
  EAbfahrt = Edit(Panel1, "EAbfahrt", 110);
  // The mask requires digits as "dd/mm hh:mm"; ReadDepartureField reads it in the year of Today.
  EAbfahrt->setInputMask("99/99 99:99");
  EAnkunftLabel = new QLabel("Arrival (LT)", Panel1);
  EAnkunftLabel->setObjectName("LAnkunft");
  EAnkunft = Edit(Panel1, "EAnkunft", 110);
  EAnkunft->setInputMask("99/99 99:99");
  p1->addWidget(depLabel, 1, 0);
  p1->addWidget(EAbfahrt, 1, 1, 1, 2);
  p1->addWidget(EAnkunftLabel, 1, 3);
  p1->addWidget(EAnkunft, 1, 4, 1, 2);
  // The arrival field shows only in arrival mode, which ArrivalClick switches.
  EAnkunft->hide();
  EAnkunftLabel->hide();
  for (int d = 1; d <= 7; ++d) {
    LDow[d] = new QLabel(Panel1);
    LDow[d]->setObjectName("LDow" + QString::number(d));
    p1->addWidget(LDow[d], 2, d - 1);
    for (int k = 1; k <= 12; ++k) {
      // Cells 7..12 lie exactly over cells 1..6: one direction shows at a time.
      QLineEdit* cell = Edit(Panel1, "DBF" + QString::number(d) + QString::number(k), 70);
      cell->setMaxLength(5);
      // Read-only by default: eventFilter treats a press on a read-only cell as choosing that
      // departure, and only FahrplanClick makes the cells editable.
      cell->setReadOnly(true);
      cell->installEventFilter(this);
      // Example: k = 1 and k = 7 both land in row 3 and k = 6 and k = 12 in row 8, all in column d
      // - 1, so Sunday (d = 1) is column 0.
      p1->addWidget(cell, 3 + (k - 1) % 6, d - 1);
      DBF[d][k] = cell;
      connect(cell, &QLineEdit::textEdited, this, [this, d, k](const QString& text) {
        // Typed times go straight to the ship record's timetable field for day d and slot k;
        // WriteField drops them while loading_ is raised or the table is read-only.
        WriteField(TimetableField(d, k), text);
      });
    }
  }
  // Rows 3..8 hold the cells; the stretch in row 9 keeps them packed at the top.
  p1->setRowStretch(9, 1);
  right->addWidget(Panel1, 1);

  // Panel 2: the notes.
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  auto* p2 = new QVBoxLayout(Panel2);
  ShipNameLabel = new QLabel(Panel2);
  ShipNameLabel->setObjectName("ShipNameLabel");
  memo1 = new QPlainTextEdit(Panel2);
  memo1->setObjectName("memo1");
  memo1->setReadOnly(true);
  // A fixed-pitch font keeps the columns of the notice texts aligned.
  memo1->setFont(QFont("Courier New"));
  memo1->setContentsMargins(10, 0, 0, 0);
  p2->addWidget(ShipNameLabel);
  p2->addWidget(memo1, 1);
  right->addWidget(Panel2, 1);

  // Panel 3: the ship editor.
  panel3 = new QWidget(this);
  panel3->setObjectName("panel3");
  auto* p3 = new QGridLayout(panel3);
  // Puts a new label in column 0 and the given widget in column 1 of row r.
  auto row3 = [&](int r, const QString& label, QWidget* w) {
    p3->addWidget(new QLabel(label, panel3), r, 0);
    p3->addWidget(w, r, 1);
  };
  DBEdit29 = Edit(panel3, "DBEdit29", 200);
  StreckeCB = new QComboBox(panel3);
  StreckeCB->setObjectName("StreckeCB");
  StreckeCB->setEditable(false);
  DBEdit30 = Edit(panel3, "DBEdit30");
  DBEdit31 = Edit(panel3, "DBEdit31");
  Dbspeed = Edit(panel3, "Dbspeed", 60);
  dbwave = Edit(panel3, "dbwave", 60);
  DBEdit34 = Edit(panel3, "DBEdit34", 60);
  Dbwindff = Edit(panel3, "Dbwindff", 60);
  DBEdit36 = Edit(panel3, "DBEdit36", 60);
  Fahrplanbtn = new QToolButton(panel3);
  Fahrplanbtn->setObjectName("Fahrplanbtn");
  Fahrplanbtn->setText("time table");
  row3(0, "Name", DBEdit29);
  row3(1, "Route", StreckeCB);
  row3(2, "Call sign", DBEdit30);
  row3(3, "Fax", DBEdit31);
  row3(4, "Cruise speed [kn]", Dbspeed);
  row3(5, "Waveheight [m]", dbwave);
  row3(6, "Direction", DBEdit34);
  row3(7, "Windspeed [Bft]", Dbwindff);
  row3(8, "Direction", DBEdit36);
  p3->addWidget(Fahrplanbtn, 9, 1);
  p3->setRowStretch(10, 1);
  right->addWidget(panel3, 1);
  // Pairs each ship editor field with its column in the ship table; text typed into a field is
  // written to that column at once.
  const std::pair<QLineEdit*, const char*> shipFields[] = {
      {DBEdit29, "Name"}, {DBEdit30, "Call_sgn"}, {DBEdit31, "FaxNr"}, {Dbspeed, "Speed"},
      {dbwave, "Waves_h"}, {DBEdit34, "Waves_dir"}, {Dbwindff, "Wind_ff"}, {DBEdit36, "Wind_dir"}};
  for (const auto& [edit, field] : shipFields) {
    const QString name = QLatin1String(field);
    connect(edit, &QLineEdit::textEdited, this, [this, name](const QString& text) { WriteField(name, text); });
  }
  // Every change of the name, also one made by ShowRecord, re-enables the timetable button only
  // while write protection is off.
  connect(DBEdit29, &QLineEdit::textChanged, this, [this] { Fahrplanbtn->setEnabled(!CBWrite->isChecked()); });
  // Choosing a route while editing changes the global Config().Strecke as well as the ship
  // record's RouteName; the checks skip this while protected or while the box is being filled.
  connect(StreckeCB, &QComboBox::textActivated, this, [this](const QString& text) {
    if (CBWrite->isChecked() || loading_) return;
    Config().Strecke = text;
    WriteField("RouteName", text);
  });

  // Panel 4: the route editor.
  panel4 = new QWidget(this);
  panel4->setObjectName("panel4");
  auto* p4 = new QGridLayout(panel4);
  DBEdit6 = Edit(panel4, "DBEdit6");
  DBEdit7 = Edit(panel4, "DBEdit7");
  DBEdit8 = Edit(panel4, "DBEdit8");
  p4->addWidget(new QLabel("Route", panel4), 0, 0);
  p4->addWidget(DBEdit6, 0, 1);
  p4->addWidget(new QLabel("FROM", panel4), 1, 0);
  p4->addWidget(DBEdit7, 1, 1);
  p4->addWidget(new QLabel("TO", panel4), 2, 0);
  p4->addWidget(DBEdit8, 2, 1);
  connect(DBEdit6, &QLineEdit::textEdited, this, [this](const QString& t) { WriteField("RouteName", t); });
  connect(DBEdit7, &QLineEdit::textEdited, this, [this](const QString& t) { WriteField("From", t); });
  connect(DBEdit8, &QLineEdit::textEdited, this, [this](const QString& t) { WriteField("To", t); });
  for (int i = 1; i <= 12; ++i) {
    // Row 2 + i puts point 1 in row 3, just below the route name, FROM and TO rows.
    p4->addWidget(new QLabel(QString::number(i), panel4), 2 + i, 0);
    RouteLat[i] = Edit(panel4, "DBLat" + QString::number(i), 90);
    RouteLon[i] = Edit(panel4, "DBLon" + QString::number(i), 90);
    p4->addWidget(RouteLat[i], 2 + i, 1);
    p4->addWidget(RouteLon[i], 2 + i, 2);
    const QString n = QString::number(i);
    connect(RouteLat[i], &QLineEdit::textEdited, this, [this, n](const QString& t) { WriteField("Lat_" + n, t); });
    connect(RouteLon[i], &QLineEdit::textEdited, this, [this, n, i](const QString& t) {
      WriteField("Lon_" + n, t);
      // Typing a longitude of point 3 or later makes it the last point in use.
      if (i >= 3) WriteField("Anzahl", n);
    });
  }
  p4->setRowStretch(15, 1);
  right->addWidget(panel4, 1);

  // Panel 5: the departure planner, for the ship chosen in the direction chosen.
  Panel5 = new TPlannerPanel(
      false,
      [this]() -> std::optional<TPlannerPanel::Source> {
        // Called on each comparison, so it takes the ship record and direction current at that
        // moment; a speed of zero or less falls back to 15 kn, as in ComputeCurrentVoyage.
        FerryShip ship = Ship();
        if (ship.Speed <= 0) ship.Speed = 15;
        TPlannerPanel::Source source;
        const bool forward = ForwardDirection;
        // Ship and direction are captured by value, so a VoyageAt already handed out keeps the
        // ship and direction it was made with.
        source.VoyageAt = [ship, forward](TDateTime departure) {
          return ComputeVoyage(ShipVoyageInputs(ship, departure, forward));
        };
        // The wave limit is taken in metres as stored; the wind limit is stored in Beaufort,
        // rounded by Nearest and converted with BftToKt because the panel compares wind in knots.
        source.WaveLimitM = ship.WavesH;
        source.WindLimitKt = BftToKt(int(Nearest(ship.WindFf)));
        return source;
      },
      this);
  Panel5->setObjectName("Panel5");
  // These pointers only alias the panel's widgets so the rest of the dialog can reach them; Panel5
  // still owns them.
  PlanFrom = Panel5->PlanFrom;
  PlanTo = Panel5->PlanTo;
  PlanEvery = Panel5->PlanEvery;
  PlanTable = Panel5->PlanTable;
  right->addWidget(Panel5, 1);
  // All panels start hidden; ShowPanel later makes exactly one of them visible.
  for (QWidget* panel : {Panel1, Panel2, panel3, panel4, static_cast<QWidget*>(Panel5)}) panel->hide();

  // Wiring.
  connect(BtnFirst, &QToolButton::clicked, this, [this] { MoveRecord(0); });
  // MoveRecord codes: 0 first, 1 prior, 2 next, 3 last record.
  connect(BtnPrior, &QToolButton::clicked, this, [this] { MoveRecord(1); });
  connect(BtnNext, &QToolButton::clicked, this, [this] { MoveRecord(2); });
  connect(BtnLast, &QToolButton::clicked, this, [this] { MoveRecord(3); });
  connect(BtnNew, &QToolButton::clicked, this, &TFerries::NewClick);
  connect(BtnStore, &QToolButton::clicked, this, &TFerries::StoreClick);
  connect(BtnCancel, &QToolButton::clicked, this, &TFerries::CancelClick);
  connect(BtnDelete, &QToolButton::clicked, this, &TFerries::DeleteClick);
  connect(CBWrite, &QCheckBox::clicked, this, &TFerries::CBWriteClick);
  connect(Returnbtn, &QToolButton::clicked, this, &TFerries::ReturnClick);
  connect(Previewbtn, &QToolButton::clicked, this, &TFerries::PreviewClick);
  connect(Printbtn, &QToolButton::clicked, this, &TFerries::PrintClick);
  // ShowPanel(5) fills and compares the range by itself only while the planner's "from" field is
  // empty.
  connect(Comparebtn, &QToolButton::clicked, this, [this] { ShowPanel(5); });
  connect(Fahrtrichtungbtn, &QToolButton::clicked, this, &TFerries::DirectionClick);
  connect(ToolButton1, &QToolButton::clicked, this, &TFerries::ArrivalClick);
  connect(ToolButton5, &QToolButton::clicked, this, &TFerries::ToolButton5Click);
  connect(Fahrplanbtn, &QToolButton::clicked, this, &TFerries::FahrplanClick);
  connect(ShipItems, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ShipClick(item->text()); });
  connect(NoteItems, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { NoteClick(NoteItems->row(item)); });
  connect(EditItems, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { EditClick(EditItems->row(item)); });
  for (QListWidget* l : {ShipItems, NoteItems, EditItems})
    connect(l, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) {
      // The hint is the hovered item's tooltip data; its width is the text width plus 10 px but
      // never wider than the toolbox, and an empty hint hides the label.
      const QString text = item->data(Qt::ToolTipRole).toString();
      HintLabel->setText(text);
      HintLabel->setFixedWidth(std::min(LOB1->width(), HintLabel->fontMetrics().horizontalAdvance(text) + 10));
      HintLabel->setVisible(!text.isEmpty());
    });
  // FolderChange returns early while loading_ is raised, so Activate can switch pages without
  // triggering it.
  connect(LOB1, &QToolBox::currentChanged, this, &TFerries::FolderChange);
}

// ---------------------------------------------------------------- tables

TDbTable* TFerries::Ships() const { return DModulef() ? DModulef()->TblShip : nullptr; }
// Like Ships(), null when DModulef() is null.
TDbTable* TFerries::Routes() const { return DModulef() ? DModulef()->TblStrecke : nullptr; }
// Every record operation goes through this, so switching EditTable switches the table that
// navigation, write protection and storing act on.
TDbTable* TFerries::Table() const { return EditTable == TEditTable::Ships ? Ships() : Routes(); }

FerryShip TFerries::Ship() const {
  TDbTable* ships = Ships();
  // Reads the current ship record only from an open, non-empty table.
  if (ships && ships->Active() && !ships->IsEmpty()) return ReadShip(*ships);
  // Otherwise a default ship that carries only the current name; its speed is replaced by 15 kn
  // wherever it is zero or less.
  FerryShip s;
  s.Name = CurrentShip;
  return s;
}

void TFerries::FillShipList() {
  ShipItems->clear();
  TDbTable* ships = Ships();
  // A closed table is opened first; if that fails the list stays empty.
  if (!ships || (!ships->Active() && !ships->Open())) return;
  // The bookmark restores the current record afterwards, since the editors and ShowTimetable read
  // from that record.
  const TBookmark mark = ships->Bookmark();
  ships->First();
  for (int i = 0; i < ships->RecordCount(); ++i, ships->Next()) {
    auto* item = new QListWidgetItem(ships->AsText("Name"), ShipItems);
    // The tooltip, "<name> in <route>", becomes the hover hint through itemEntered.
    item->setData(Qt::ToolTipRole, ships->AsText("Name") + " in " + ships->AsText("RouteName"));
  }
  ships->GotoBookmark(mark);
}

void TFerries::FillRouteBox() {
  // Raised while the box is refilled, so handlers that check loading_ ignore these changes.
  loading_ = true;
  StreckeCB->clear();
  if (DModulef())
    if (const auto names = DModulef()->RouteNames()) StreckeCB->addItems(*names);
  loading_ = false;
}

// ---------------------------------------------------------------- activation

bool TFerries::eventFilter(QObject* watched, QEvent* event) {
  // A click on a timetable cell outside the timetable editor chooses that departure.
  if (event->type() == QEvent::MouseButtonPress)
    for (int d = 1; d <= 7; ++d)
      for (int k = 1; k <= 12; ++k)
        if (watched == DBF[d][k] && DBF[d][k]->isReadOnly()) CellClick(d, k);
  // The press is still handed on, so a chosen cell also gets its normal handling such as focus.
  return QDialog::eventFilter(watched, event);
}

void TFerries::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show requested by the program resets the dialog; a spontaneous one from the window
  // system, such as restoring a minimised window, leaves its state as it is.
  if (!e->spontaneous()) Activate();
}

// Blocks until the dialog is closed and returns the exec result.
int TFerries::ShowModal() { return exec(); }

void TFerries::Activate() {
  // Today drives the weekday column, its colour, the default departure and the year in which
  // "dd/mm" fields are read.
  Today = NowLocal();
  LOB1->setItemText(0, Str("STR1"));
  LOB1->setItemText(1, Str("STR2"));
  LOB1->setItemText(2, Str("STR3"));
  NoteItems->clear();
  // The third note's hint is the first line of navmin.txt cut to 255 characters; a missing or
  // empty file gives the text STR12 instead.
  const std::optional<QStringList> navmin = ReadNoticeLines(App().DataDir, "navmin.txt", 1);
  const std::pair<const char*, QString> notes[] = {
      {"STR4", Str("STR10")},
      {"STR5", Str("STR11")},
      {"STR6", navmin && !navmin->isEmpty() ? navmin->first().left(255) : Str("STR12")}};
  for (const auto& [key, hint] : notes) {
    auto* item = new QListWidgetItem(Str(key), NoteItems);
    item->setData(Qt::ToolTipRole, hint);
  }
  EditItems->clear();
  // Order matters: STR8 becomes row 0, which EditClick opens as the route editor, and STR7 row 1,
  // the ship editor.
  for (const auto& [key, hint] : {std::pair{"STR8", "STR14"}, std::pair{"STR7", "STR13"}}) {
    auto* item = new QListWidgetItem(Str(key), EditItems);
    item->setData(Qt::ToolTipRole, Str(hint));
  }
  WarningTexts.clear();
  TrendTexts.clear();
  Panel5->PlanFrom->clear();  // the planner starts afresh from the departure chosen
  // A missing navtex.txt leaves the third note without lines, so NoteClick shows the "no
  // information" text.
  NavTextLines = ReadNoticeLines(App().DataDir, "navtex.txt").value_or(QStringList());
  Previewbtn->setEnabled(false);
  Printbtn->setEnabled(false);
  Weekday = WeekdayOf(Today);
  const bool german = ActiveLanguage() == Language::German;
  for (int d = 1; d <= 7; ++d) LDow[d]->setText(QString::fromUtf8((german ? kDayNamesDe : kDayNamesEn)[d]));
  SetButtonState(0);
  if (DModulef()) DModulef()->AddDefaultShip();
  if (Ships() && !Ships()->Active()) Ships()->Open();
  FillShipList();
  FillRouteBox();
  // Raised around the page change so FolderChange does not run ShowPanel before the selection is
  // loaded.
  loading_ = true;
  LOB1->setCurrentIndex(0);
  folder_ = 0;
  loading_ = false;
  ArrivalMode = false;
  EAnkunft->hide();
  EAnkunftLabel->hide();
  LoadSelection();
}

void TFerries::LoadSelection() {
  TDbTable* routes = Routes();
  // Without any route names only the port labels are set and the timetable panel is shown without
  // loading a ship.
  const bool noRoutes = !DModulef() || !DModulef()->RouteNames() || DModulef()->RouteNames()->isEmpty();
  if (noRoutes) {
    ComputeLegs();
    ShowPanel(1);
    return;
  }
  EditTable = TEditTable::Ships;
  TDbTable* ships = Ships();
  QString& strecke = Config().Strecke;
  // The ship whose RouteName matches the saved route is preferred; Locate also makes it the
  // current record.
  if (!strecke.isEmpty() && ships && ships->Locate("RouteName", strecke)) {
    CurrentShip = ships->AsText("Name");
  } else if (ShipItems->count() > 0 && ships) {
    CurrentShip = ShipItems->item(0)->text();
    ships->Locate("Name", CurrentShip);
    strecke = ships->AsText("RouteName");
  }
  (void)routes;
  LoadShipRoute();
  // The start port is the route's own start, so ComputeLegs keeps ForwardDirection true.
  ForwardDirection = true;
  FromPort = routeFrom_;
  ToPort = routeTo_;
  ComputeLegs();
  ShowTimetable();
  ShowPanel(1);
}

// The ship's route into memory and the stations along it, as the map collects them.
void TFerries::LoadShipRoute() {
  LoadRoute();
  const RouteData& route = Route();
  // routeFrom_ and routeTo_ keep the route's own ends; ComputeLegs and DirectionClick compare the
  // chosen start port with routeFrom_ to find the direction.
  routeFrom_ = route.RouteFrom;
  routeTo_ = route.RouteTo;
  CollectRouteStations();
}

void TFerries::ComputeLegs() {
  ALabel->setText(FromPort);
  BLabel->setText(ToPort);
  // Example: a start port "port a" on a route from "Port A" counts as forward, because the
  // comparison ignores case; any other start port means the return direction.
  ForwardDirection = FromPort.compare(routeFrom_, Qt::CaseInsensitive) == 0;
  // Earlier warnings belong to another direction or route, so they are dropped until NoteClick
  // computes them again.
  warningsComputed_ = false;
  WarningTexts.clear();
}

void TFerries::ShowTimetable() {
  TDbTable* ships = Ships();
  // The cells are refilled with loading_ raised; without a ship table every cell is blank.
  loading_ = true;
  for (int d = 1; d <= 7; ++d)
    for (int k = 1; k <= 12; ++k) DBF[d][k]->setText(ships ? ships->AsText(TimetableField(d, k)) : QString());
  loading_ = false;
  ShowDayColours();
  ShowCells();
  // Runs after the cells are filled, because it reads today's cells for the next departure.
  SetNextDeparture();
  InfoPanel->setText(CurrentShip);
}

void TFerries::ShowDayColours() {
  for (int d = 1; d <= 7; ++d) {
    // Today's column and its cells are red, all other day labels blue.
    const QString colour = d == Weekday ? "red" : "blue";
    LDow[d]->setStyleSheet("color: " + colour);
    for (int k = 1; k <= 12; ++k) DBF[d][k]->setStyleSheet(d == Weekday ? "color: red" : QString());
  }
}

void TFerries::ShowCells() {
  for (int d = 1; d <= 7; ++d)
    for (int k = 1; k <= 12; ++k) DBF[d][k]->setVisible((k <= 6) == ForwardDirection);
}

void TFerries::SetNextDeparture() {
  QStringList cells;
  // Example: on day 3 going back, cells DBF[3][7..12] are passed to NextDepartureText together
  // with Today.
  for (int k = 1; k <= 6; ++k) cells << DBF[Weekday][ForwardDirection ? k : k + 6]->text();
  EAbfahrt->setText(NextDepartureText(cells, Today));
}

// ---------------------------------------------------------------- panels and folders

void TFerries::ShowPanel(int n) {
  // Index i shows for n = i + 1; any n other than 1..4 reaches the planner branch below.
  QWidget* panels[] = {Panel1, Panel2, panel3, panel4, Panel5};
  for (int i = 0; i < 5; ++i) panels[i]->setVisible(i + 1 == n);
  // Preview and print on the timetable panel also need at least two route points, whereas
  // FolderChange checks only the route name.
  const bool routeSet = !Config().Strecke.isEmpty() && Route().RoutePointCount >= 2;
  switch (n) {
    case 1:
      SetButtonState(3);
      Previewbtn->setEnabled(routeSet);
      Printbtn->setEnabled(routeSet);
      Label2->hide();
      break;
    case 2:
      SetButtonState(3);
      Label2->hide();
      break;
    case 3:
      FillRouteBox();
      StreckeCB->setCurrentText(Config().Strecke);
      // Only a starting value for the counter; ShowRecord sets RecordNo from the table's RecNo.
      RecordNo = 1;
      Label2->show();
      UpdateCounter();
      break;
    case 4:
      RecordNo = 1;
      Label2->show();
      UpdateCounter();
      SetButtonState(0);
      break;
    default:
      // The planner starts with the departure chosen and runs to the end of the forecast.
      Label2->hide();
      if (Panel5->RangeEmpty()) {
        const DataState& data = Data();
        // Example: with 41 slots every 3 hours the end lies 40 * 3 / 24 = 5 days after the first
        // forecast time, shifted to the dialog's local clock by subtracting UtcBiasAt(Today).
        const TDateTime end = data.FirstForecastTime - UtcBiasAt(Today) + (data.SlotCount - 1) * data.TimeStepHours / 24.0;
        const int year = FromDayCount(Today).date().year();
        // An unreadable departure field starts the range at Today.
        const TDateTime from = ReadDepartureField(EAbfahrt->text(), year).value_or(Today);
        // Every 3 hours; Activate clears the "from" field, so this runs the first time the planner
        // opens after each activation.
        Panel5->SetRange(from, end, 3, Today);
        Panel5->CompareClick();
      }
      break;
  }
}

void TFerries::FolderChange(int folder) {
  // Skipped while Activate changes the page itself.
  if (loading_) return;
  folder_ = folder;
  HintLabel->hide();
  const bool routeSet = !Config().Strecke.isEmpty();
  Previewbtn->setEnabled(folder == 0 && routeSet);
  Printbtn->setEnabled(folder == 0 && routeSet);
  Returnbtn->setEnabled(true);
  ShowPanel(1);
}

void TFerries::ShipClick(const QString& name) {
  InfoPanel->setText(name);
  SetButtonState(3);
  CurrentShip = name;
  TDbTable* ships = Ships();
  // For an unknown name only the caption and CurrentShip change.
  if (!ships || !ships->Locate("Name", name)) return;
  Config().Strecke = ships->AsText("RouteName");
  // A ship with a route resets the legs to the route's forward direction.
  if (!Config().Strecke.isEmpty()) {
    LoadShipRoute();
    FromPort = routeFrom_;
    ToPort = routeTo_;
    ComputeLegs();
  }
  ShowTimetable();
  ShowPanel(1);
}

void TFerries::NoteClick(int item) {
  noteItem_ = item;
  // An index outside the list gives an empty caption.
  InfoPanel->setText(item >= 0 && item < NoteItems->count() ? NoteItems->item(item)->text() : QString());
  // The warnings of the departure chosen, when it lies in the forecast.
  if (const std::optional<Voyage> v = ComputeCurrentVoyage(false)) {
    WarningTexts = v->Warnings;
    TrendTexts = v->Trend;
    warningsComputed_ = true;
  }
  ShowPanel(2);
  // Only the third note, the navtex lines, can be printed; PrintClick prints the notes text while
  // this panel shows.
  Printbtn->setEnabled(item == 2);
  const QStringList& lines = item == 0 ? WarningTexts : item == 1 ? TrendTexts : NavTextLines;
  // True also for an empty list, so a note without lines shows the placeholder text.
  const bool empty = std::all_of(lines.begin(), lines.end(), [](const QString& l) { return l.trimmed().isEmpty(); });
  memo1->setPlainText(empty ? QStringLiteral("no information available") : lines.join('\n'));
  ShipNameLabel->setText(CurrentShip);
}

void TFerries::EditClick(int item) {
  InfoPanel->setText(item >= 0 && item < EditItems->count() ? EditItems->item(item)->text() : QString());
  // Row 0 is the route editor, which opens even when no route is chosen.
  if (item == 0) {
    EditTable = TEditTable::Routes;
    if (Routes() && (Routes()->Active() || Routes()->Open())) Routes()->First();
    ApplyWriteProtection();
    ShowRecord();
    ShowPanel(4);
    return;
  }
  // The ship editor needs a chosen route and stops with the message STR20 otherwise.
  if (Config().Strecke.isEmpty()) {
    ShowTranslatedMessage(Str("STR20"), platform::MsgType::Warning, platform::mbOK);
    return;
  }
  EditTable = TEditTable::Ships;
  if (Ships()) Ships()->First();
  ApplyWriteProtection();
  ShowRecord();
  ShowPanel(3);
}

// ---------------------------------------------------------------- records

void TFerries::SetButtonState(int state) {
  buttonState_ = state;
  const bool nav = state != 3;
  for (QWidget* w : {static_cast<QWidget*>(BtnFirst), static_cast<QWidget*>(BtnPrior),
                     static_cast<QWidget*>(BtnNext), static_cast<QWidget*>(BtnLast), static_cast<QWidget*>(CBWrite)})
    w->setEnabled(nav);
  BtnNew->setEnabled(state == 1);
  BtnStore->setEnabled(state == 2);
  BtnCancel->setEnabled(state == 2);
  BtnDelete->setEnabled(state == 1);
}

void TFerries::UpdateCounter() {
  TDbTable* t = Table();
  Label2->setText("Record: " + QString::number(RecordNo) + " / " + QString::number(t ? t->RecordCount() : 0));
}

void TFerries::ShowRecord() {
  TDbTable* t = Table();
  if (!t) return;
  // loading_ keeps the textChanged and textEdited handlers from writing the shown values back.
  loading_ = true;
  if (EditTable == TEditTable::Ships) {
    DBEdit29->setText(t->AsText("Name"));
    DBEdit30->setText(t->AsText("Call_sgn"));
    DBEdit31->setText(t->AsText("FaxNr"));
    Dbspeed->setText(t->AsText("Speed"));
    dbwave->setText(t->AsText("Waves_h"));
    DBEdit34->setText(t->AsText("Waves_dir"));
    Dbwindff->setText(t->AsText("Wind_ff"));
    DBEdit36->setText(t->AsText("Wind_dir"));
    StreckeCB->setCurrentText(t->AsText("RouteName"));
    for (int d = 1; d <= 7; ++d)
      for (int k = 1; k <= 12; ++k) DBF[d][k]->setText(t->AsText(TimetableField(d, k)));
  } else {
    DBEdit6->setText(t->AsText("RouteName"));
    DBEdit7->setText(t->AsText("From"));
    DBEdit8->setText(t->AsText("To"));
    for (int i = 1; i <= 12; ++i) {
      RouteLat[i]->setText(t->AsText("Lat_" + QString::number(i)));
      RouteLon[i]->setText(t->AsText("Lon_" + QString::number(i)));
    }
  }
  loading_ = false;
  // The counter follows the table's own record number after the display.
  RecordNo = t->RecNo();
  UpdateCounter();
}

void TFerries::MoveRecord(int how) {
  TDbTable* t = Table();
  if (!t || (!t->Active() && !t->Open())) return;
  switch (how) {
    case 0: t->First(); break;
    // A failed Prior or Next falls back to First or Last, so a move past either end stays on that
    // end.
    case 1: if (!t->Prior()) t->First(); break;
    case 2: if (!t->Next()) t->Last(); break;
    default: t->Last(); break;
  }
  ShowRecord();
  // On an empty table both tests can hold at once, which disables all four buttons.
  const bool atFirst = t->RecNo() <= 1, atLast = t->RecNo() >= t->RecordCount();
  BtnFirst->setEnabled(!atFirst);
  BtnPrior->setEnabled(!atFirst);
  BtnNext->setEnabled(!atLast);
  BtnLast->setEnabled(!atLast);
  // Moving through ships makes the record the current ship and its route the global route; the
  // route and legs are reloaded only while the timetable panel is visible.
  if (EditTable == TEditTable::Ships) {
    CurrentShip = t->AsText("Name");
    Config().Strecke = t->AsText("RouteName");
    loading_ = true;
    StreckeCB->setCurrentText(Config().Strecke);
    loading_ = false;
    if (Panel1->isVisible()) {
      LoadShipRoute();
      ComputeLegs();
    }
  }
}

void TFerries::ApplyWriteProtection() {
  TDbTable* t = Table();
  if (!t) return;
  // The table is closed, switched and reopened; the bookmark brings back the record that was
  // current.
  const TBookmark mark = t->Bookmark();
  const bool readOnly = CBWrite->isChecked();
  t->Close();
  t->SetReadOnly(readOnly);
  t->Open();
  t->GotoBookmark(mark);
  StreckeCB->setEnabled(!readOnly);
  Fahrplanbtn->setEnabled(!readOnly);
  // The editor fields of both tables switch together whichever table is active; the timetable
  // cells are handled by FahrplanClick and ToolButton5Click.
  for (QLineEdit* e : {DBEdit29, DBEdit30, DBEdit31, Dbspeed, dbwave, DBEdit34, Dbwindff, DBEdit36, DBEdit6, DBEdit7,
                       DBEdit8})
    e->setReadOnly(readOnly);
  for (int i = 1; i <= 12; ++i) {
    RouteLat[i]->setReadOnly(readOnly);
    RouteLon[i]->setReadOnly(readOnly);
  }
  // Read-only leaves only navigation (state 0); writable also allows New and Delete (state 1).
  SetButtonState(readOnly ? 0 : 1);
}

void TFerries::CBWriteClick() { ApplyWriteProtection(); }

void TFerries::WriteField(const QString& field, const QString& text) {
  // Example: typing "16" into Dbspeed of a writable ship in browse state puts the record into
  // edit, sets Speed and enables Store and Cancel; while loading_ is raised or the table is
  // read-only nothing is written.
  if (loading_) return;
  TDbTable* t = Table();
  if (!t || t->ReadOnly()) return;
  if (t->State() == TDbTable::TState::Browse && !t->Edit()) return;
  if (t->SetText(field, text)) SetButtonState(2);
}

void TFerries::NewClick() {
  TDbTable* t = Table();
  // A read-only table or a failed Append leaves the state as it was.
  if (!t || t->ReadOnly() || !t->Append()) return;
  ShowRecord();
  SetButtonState(2);
}

void TFerries::CancelClick() {
  // Unposted changes are discarded, the stored record shown again and New and Delete enabled.
  if (TDbTable* t = Table()) t->Cancel();
  ShowRecord();
  SetButtonState(1);
}

void TFerries::StoreClick() {
  TDbTable* t = Table();
  if (!t) return;
  if (EditTable == TEditTable::Ships) {
    if (t->State() == TDbTable::TState::Browse) t->Edit();
    // An empty speed field is stored as 15 kn.
    if (Dbspeed->text().trimmed().isEmpty()) t->SetText("Speed", "15");
    const QString name = t->AsText("Name");
    // A ship name not yet in the list is new: it gets the current route and a list entry with its
    // hint.
    if (ShipItems->findItems(name, Qt::MatchExactly).isEmpty()) {
      t->SetText("RouteName", Config().Strecke);
      auto* item = new QListWidgetItem(name, ShipItems);
      item->setData(Qt::ToolTipRole, name + " in " + Config().Strecke);
    }
  }
  // A failed Post shows the table's error and returns before anything else is reset, so the edits
  // stay open.
  if (t->State() != TDbTable::TState::Browse && !t->Post()) {
    ShowTranslatedMessage(t->LastError(), platform::MsgType::Error, platform::mbOK);
    return;
  }
  RecordNo = t->RecordCount();
  if (EditTable == TEditTable::Routes) {
    // After storing a route it becomes the current route with its own ports.
    Config().Strecke = t->AsText("RouteName");
    FromPort = t->AsText("From");
    ToPort = t->AsText("To");
  }
  LoadShipRoute();
  ComputeLegs();
  SetButtonState(1);
  t->Refresh();
  FillRouteBox();
  // After every successful store write protection is switched back on.
  CBWrite->setChecked(true);
  ApplyWriteProtection();
}

void TFerries::DeleteClick() {
  TDbTable* t = Table();
  if (!t || t->IsEmpty()) return;
  // Any answer but Yes cancels and switches write protection back on.
  if (ShowTranslatedMessage(Str("STR18"), platform::MsgType::Warning, platform::mbYes | platform::mbNo) !=
      platform::mbYes) {
    CBWrite->setChecked(true);
    ApplyWriteProtection();
    return;
  }
  if (EditTable == TEditTable::Ships) {
    // Every list entry with exactly this name is removed.
    for (QListWidgetItem* item : ShipItems->findItems(t->AsText("Name"), Qt::MatchExactly)) delete item;
  } else {
    // A route that a ship sails stays.
    const QString route = t->AsText("RouteName");
    // ShipOfRoute checks whether a ship in the table sails the route.
    if (Ships() && ShipOfRoute(*Ships(), route)) {
      ShowTranslatedMessage(Str("STR19"), platform::MsgType::Warning, platform::mbOK);
      CBWrite->setChecked(true);
      ApplyWriteProtection();
      return;
    }
  }
  t->Delete();
  // The counter drops by one but never below 0.
  RecordNo = std::max(0, RecordNo - 1);
  if (EditTable == TEditTable::Routes) {
    Config().Strecke = t->AsText("RouteName");
    FillRouteBox();
  }
  ShowRecord();
  SetButtonState(0);
  CBWrite->setChecked(true);
  ApplyWriteProtection();
}

void TFerries::FahrplanClick() {
  // Timetable editing needs write protection off and stops with STR21 otherwise.
  if (CBWrite->isChecked()) {
    ShowTranslatedMessage(Str("STR21"), platform::MsgType::Warning, platform::mbOK);
    return;
  }
  // Return stays disabled until ToolButton5Click ends the editing.
  Returnbtn->setEnabled(false);
  ShowPanel(1);
  ToolButton5->setEnabled(true);
  SetButtonState(3);
  // Editable cells no longer choose a departure in eventFilter, which acts only on read-only
  // cells.
  for (int d = 1; d <= 7; ++d)
    for (int k = 1; k <= 12; ++k) DBF[d][k]->setReadOnly(false);
}

void TFerries::ToolButton5Click() {
  for (int d = 1; d <= 7; ++d)
    for (int k = 1; k <= 12; ++k) DBF[d][k]->setReadOnly(true);
  Panel1->hide();
  ToolButton5->setEnabled(false);
  Returnbtn->setEnabled(true);
  SetButtonState(2);
  EditTable = TEditTable::Ships;
  if (Ships() && Ships()->State() == TDbTable::TState::Browse) Ships()->Edit();
  StoreClick();
  ShowPanel(3);
}

// ---------------------------------------------------------------- departure and direction

void TFerries::CellClick(int day, int slot) {
  // The departure text comes from the clicked cell's time together with its day, today's weekday
  // and Today.
  EAbfahrt->setText(CellDepartureText(DBF[day][slot]->text(), day, Weekday, Today));
}

void TFerries::DirectionClick() {
  const QString a = ALabel->text();
  ALabel->setText(BLabel->text());
  BLabel->setText(a);
  // The ports are taken from the swapped labels.
  ToPort = BLabel->text();
  FromPort = ALabel->text();
  // Without a loaded route the current ship is loaded first; ShipClick resets both ports to the
  // route's own ends, so the direction is then forward.
  if (routeFrom_.isEmpty() && !CurrentShip.isEmpty()) ShipClick(CurrentShip);
  ForwardDirection = FromPort.compare(routeFrom_, Qt::CaseInsensitive) == 0;
  // A new direction makes the stored warnings stale.
  warningsComputed_ = false;
  ShowCells();
  SetNextDeparture();
}

void TFerries::ArrivalClick() {
  ArrivalMode = !ArrivalMode;
  EAnkunft->setVisible(ArrivalMode);
  EAnkunftLabel->setVisible(ArrivalMode);
  // Example: an empty masked field reads " /  :  "; with slashes, blanks and colons removed
  // nothing is left, so the departure time is copied in.
  if (ArrivalMode && EAnkunft->text().remove(QRegularExpression("[/ :]")).isEmpty()) EAnkunft->setText(EAbfahrt->text());
}

// ---------------------------------------------------------------- the voyage

std::optional<Voyage> TFerries::ComputeCurrentVoyage(bool tell) {
  // "dd/mm" fields are read in the year of Today.
  const int year = FromDayCount(Today).date().year();
  const std::optional<TDateTime> departure = ReadDepartureField(EAbfahrt->text(), year);
  // With `tell` false (as from NoteClick) failures return without a message.
  if (!departure) {
    if (tell) ShowTranslatedMessage(Str("STR17"), platform::MsgType::Warning, platform::mbOK);
    return std::nullopt;
  }
  std::optional<TDateTime> arrival;
  if (ArrivalMode) {
    arrival = ReadDepartureField(EAnkunft->text(), year);
    if (!arrival) {
      if (tell) ShowTranslatedMessage(Str("STR17"), platform::MsgType::Warning, platform::mbOK);
      return std::nullopt;
    }
  }
  FerryShip ship = Ship();
  if (ship.Speed <= 0) ship.Speed = 15;
  const Voyage v = ComputeVoyage(ShipVoyageInputs(ship, *departure, ForwardDirection, std::nullopt, arrival));
  // Too few route points returns without a message even when `tell` is set.
  if (v.Status == VoyageStatus::TooFewPoints) return std::nullopt;
  if (v.Status == VoyageStatus::ArrivalNotAfterDeparture) {
    if (tell) ShowTranslatedMessage(Str("STR24"), platform::MsgType::Warning, platform::mbCancel);
    return std::nullopt;
  }
  // Messages are shown before the status test, so a voyage that is not Ok still explains why.
  if (tell)
    for (const QString& message : VoyageMessages(v))
      ShowTranslatedMessage(message, platform::MsgType::Warning, platform::mbOK);
  if (v.Status != VoyageStatus::Ok) return std::nullopt;
  // When the computation moved the departure, the field shows the moved time.
  if (v.DepartureMoved) EAbfahrt->setText(FormatDateTime("dd/mm hh:nn", v.Departure));
  return v;
}

SheetPage TFerries::Page() const { return CurrentSheetPage(CurrentShip, FromPort, ToPort, ForwardDirection); }

void TFerries::PreviewClick() {
  const std::optional<Voyage> v = ComputeCurrentVoyage();
  if (!v) return;
  // Kept so the notes panel shows the warnings of the previewed voyage.
  WarningTexts = v->Warnings;
  TrendTexts = v->Trend;
  SheetPage page;
  {
    // The busy cursor lasts only while the page is built.
    platform::BusyCursor busy;
    page = Page();
  }
  // Voyage and page are copied into the painter, which draws with the sign it is given; the print
  // action runs PrintClick, which computes the voyage again.
  Tpreview preview([voyage = *v, page](QPainter& canvas, int sign) {
                     platform::BusyCursor drawing;
                     DrawVoyageSheet(canvas, sign, voyage, page);
                   },
                   [this] { PrintClick(); }, parentWidget() ? parentWidget() : this);
  preview.exec();
}

void TFerries::PrintClick() {
  // While the notes panel shows, its text is printed instead of the voyage sheet.
  if (Panel2->isVisible()) {
    PrintNotices();
    return;
  }
  const std::optional<Voyage> v = ComputeCurrentVoyage();
  if (!v) return;
  SheetPage page;
  {
    platform::BusyCursor busy;
    page = Page();
  }
  QPainter* canvas = platform::BeginMetricPrintJob(QStringLiteral("Voyage Forecast"), QPageLayout::Landscape);
  // A null canvas means no print job was started; nothing else happens.
  if (!canvas) return;
  {
    platform::BusyCursor busy;
    QFont font(QStringLiteral("ARIAL"));
    canvas->setFont(font);
    platform::SetMetricFontSize(8, *canvas);
    DrawVoyageSheet(*canvas, +1, *v, page);
    platform::EndMetricPrintJob();
  }
  // After printing the sheet the dialog closes.
  ReturnClick();
}

void TFerries::PrintNotices() {
  QPainter* canvas = platform::BeginMetricPrintJob(QStringLiteral("NavText"), QPageLayout::Portrait);
  if (!canvas) return;
  const QStringList lines = memo1->toPlainText().split('\n');
  canvas->setFont(QFont(QStringLiteral("Courier New")));
  // The configured font size when positive, else 10.
  platform::SetMetricFontSize(Config().FontSize > 0 ? Config().FontSize : 10, *canvas);
  auto* printer = &platform::ProgramPrinter();
  // Millimetres times 100, the units y counts in; example: a 280 mm page gives 28000, so with the
  // header at 1000 and lines from 2000 in steps of 500 a page takes 51 lines before the 1000
  // margin is reached.
  const int pageHeight = int(printer->pageRect(QPrinter::Millimeter).height() * 100);
  int y = 1000;
  bool first = true;
  auto header = [&] {
    platform::MetricTextOut(*canvas, QPointF(2000, y),
                            first ? QStringLiteral("Marvek Nautabt Delmar / NavText")
                                  : QStringLiteral("Marvek Nautabt Delmar / Navtext"));
    y += 1000;
  };
  header();
  for (const QString& line : lines) {
    // Starts a new page with its header before y passes the bottom margin.
    if (y > pageHeight - 1000) {
      printer->newPage();
      y = 1000;
      first = false;
      header();
    }
    platform::MetricTextOut(*canvas, QPointF(2000, y), line);
    y += 500;
  }
  platform::EndMetricPrintJob();
}

void TFerries::CompareClick() { Panel5->CompareClick(); }

void TFerries::ReturnClick() {
  // Clears the arrival mode and the note texts before the dialog is accepted.
  ArrivalMode = false;
  EAnkunft->hide();
  EAnkunftLabel->hide();
  WarningTexts.clear();
  TrendTexts.clear();
  NavTextLines.clear();
  accept();
}

std::unique_ptr<Tpreview> MakeRouteSheetPreview(QWidget* mainWindow) {
  Voyage v;
  {
    platform::BusyCursor busy;
    v = CurrentRouteSheetVoyage();
  }
  // Messages are shown first; a voyage that is not Ok then gives no preview at all.
  for (const QString& message : VoyageMessages(v))
    ShowTranslatedMessage(message, platform::MsgType::Warning, platform::mbOK);
  if (v.Status != VoyageStatus::Ok) return nullptr;
  const RouteData& route = Route();
  SheetPage page;
  {
    platform::BusyCursor busy;
    // The route sheet page has no ship name and always runs in the route's forward direction.
    page = CurrentSheetPage(QString(), route.RouteFrom, route.RouteTo, true);
  }
  // Prints the same voyage and page that the preview shows.
  auto print = [v, page] {
    QPainter* canvas = platform::BeginMetricPrintJob(QStringLiteral("Voyage Forecast"), QPageLayout::Landscape);
    if (!canvas) return;
    platform::BusyCursor drawing;
    canvas->setFont(QFont(QStringLiteral("ARIAL")));
    platform::SetMetricFontSize(8, *canvas);
    DrawRouteSheet(*canvas, +1, v, page);
    platform::EndMetricPrintJob();
  };
  auto preview = std::make_unique<Tpreview>(
      [v, page](QPainter& canvas, int sign) {
        platform::BusyCursor drawing;
        DrawRouteSheet(canvas, sign, v, page);
      },
      print, mainWindow);
  // Beside the sheet: the same voyage for other departures.
  QString caption = GetUserString("TFAbfahrten", "STR1");
  // The first blank after the first character becomes a line break, so a caption "A B" shows as
  // "A" over "B"; a caption starting with a blank is left as it is.
  if (const int blank = caption.indexOf(' '); blank > 0) caption[blank] = '\n';
  QToolButton* compare = preview->AddButton("Comparebtn", caption, QStyle::SP_FileDialogDetailedView);
  Tpreview* owner = preview.get();
  // The preview is both parent and connection context, so the planner opens modally over it and
  // the connection ends with it.
  QObject::connect(compare, &QToolButton::clicked, owner, [owner] {
    TFAbfahrten planner(owner);
    planner.exec();
  });
  // The caller owns the preview; ShowRouteSheetPreview runs it and frees it when exec returns.
  return preview;
}

void ShowRouteSheetPreview(QWidget* mainWindow) {
  // When no preview could be made, nothing is shown.
  if (std::unique_ptr<Tpreview> preview = MakeRouteSheetPreview(mainWindow)) preview->exec();
}
