#pragma once
// TFerries: the working window of the edition Delmar. It lists the ships with their weekly
// timetables, chooses a departure and the direction, shows the warnings, trend and nautical
// notices, previews and prints the voyage forecast sheet, compares departures, and edits the
// ship and route tables behind a write-protection box.
#include <QDialog>
#include <QStringList>
#include <memory>
#include <optional>

#include "ferries/voyage_context.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTableWidget;
class QToolBox;
class QToolButton;
class QWidget;
class TDbTable;
class TPlannerPanel;
class Tpreview;

class TFerries : public QDialog {
  Q_OBJECT
 public:
  explicit TFerries(QWidget* parent = nullptr);
  ~TFerries() override;
  // The form of the program, while it lives.
  static TFerries* Instance();

  // Form state.
  QString CurrentShip, FromPort, ToPort;
  int Weekday = 1;  // 1 = Sunday .. 7 = Saturday
  bool ForwardDirection = true;
  TDateTime Today = 0;  // local
  bool ArrivalMode = false;
  enum class TEditTable { Ships, Routes } EditTable = TEditTable::Ships;
  int RecordNo = 0;
  QStringList WarningTexts, TrendTexts, NavTextLines;

  // Controls by their names.
  QToolBox* LOB1 = nullptr;
  QListWidget* ShipItems = nullptr;   // folder 0
  QListWidget* NoteItems = nullptr;   // folder 1
  QListWidget* EditItems = nullptr;   // folder 2
  QLabel* HintLabel = nullptr;
  QLabel* InfoPanel = nullptr;
  QToolButton *BtnFirst = nullptr, *BtnNext = nullptr, *BtnPrior = nullptr, *BtnLast = nullptr;
  QToolButton *BtnNew = nullptr, *BtnStore = nullptr, *BtnCancel = nullptr, *BtnDelete = nullptr;
  QCheckBox* CBWrite = nullptr;
  QLabel* Label2 = nullptr;
  QToolButton *Returnbtn = nullptr, *Previewbtn = nullptr, *Printbtn = nullptr, *Comparebtn = nullptr;
  QToolButton *Fahrtrichtungbtn = nullptr, *ToolButton5 = nullptr, *ToolButton1 = nullptr;
  QWidget *Panel1 = nullptr, *Panel2 = nullptr, *panel3 = nullptr, *panel4 = nullptr;
  TPlannerPanel* Panel5 = nullptr;  // the departure planner
  QLabel *ALabel = nullptr, *BLabel = nullptr;
  QLineEdit *EAbfahrt = nullptr, *EAnkunft = nullptr;
  QLabel* EAnkunftLabel = nullptr;
  QLabel* LDow[8] = {};          // 1..7
  QLineEdit* DBF[8][13] = {};    // [day 1..7][slot 1..12]
  QPlainTextEdit* memo1 = nullptr;
  QLabel* ShipNameLabel = nullptr;
  QLineEdit *DBEdit29 = nullptr, *DBEdit30 = nullptr, *DBEdit31 = nullptr, *Dbspeed = nullptr, *dbwave = nullptr;
  QLineEdit *DBEdit34 = nullptr, *Dbwindff = nullptr, *DBEdit36 = nullptr;
  QComboBox* StreckeCB = nullptr;
  QToolButton* Fahrplanbtn = nullptr;
  QLineEdit *DBEdit6 = nullptr, *DBEdit7 = nullptr, *DBEdit8 = nullptr;
  QLineEdit* RouteLat[13] = {};  // 1..12
  QLineEdit* RouteLon[13] = {};
  // The departure planner's fields and table (Panel5's).
  QLineEdit *PlanFrom = nullptr, *PlanTo = nullptr, *PlanEvery = nullptr;
  QTableWidget* PlanTable = nullptr;

  // What the form does when it is shown.
  void Activate();
  int ShowModal();
  // Outlook bar: folder 0 a ship, folder 1 a note (0 warnings, 1 trend, 2 notices), folder 2
  // the route editor (0) or the ship editor (1).
  void ShipClick(const QString& name);
  void NoteClick(int item);
  void EditClick(int item);
  void FolderChange(int folder);
  // Panels 1 .. 5 (5: the departure planner).
  void ShowPanel(int n);
  // Record buttons.
  void SetButtonState(int state);
  int ButtonState() const { return buttonState_; }
  void MoveRecord(int how);  // 0 first, 1 prior, 2 next, 3 last
  void CBWriteClick();
  void NewClick();
  void StoreClick();
  void CancelClick();
  void DeleteClick();
  void FahrplanClick();
  void ToolButton5Click();
  // Choosing a departure and the direction.
  void CellClick(int day, int slot);
  void DirectionClick();
  void ArrivalClick();
  // The voyage of the form's choice; nullopt after the message when it cannot be computed
  // (STR17, STR24, STR22), with STR25 and STR23 shown on the way.
  std::optional<Voyage> ComputeCurrentVoyage(bool tell = true);
  // Preview and print of the sheet (or of the notices in the notes folder).
  void PreviewClick();
  void PrintClick();
  // "Abfahrten vergleichen": the planner's table for the range in its fields.
  void CompareClick();
  void ReturnClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildUi();
  TDbTable* Ships() const;
  TDbTable* Routes() const;
  TDbTable* Table() const;
  void FillShipList();
  void FillRouteBox();
  void LoadSelection();
  void LoadShipRoute();
  void ComputeLegs();
  void ShowTimetable();
  void ShowDayColours();
  void ShowCells();
  void SetNextDeparture();
  void ApplyWriteProtection();
  void ShowRecord();
  void UpdateCounter();
  void WriteField(const QString& field, const QString& text);
  void PrintNotices();
  FerryShip Ship() const;
  SheetPage Page() const;

  int buttonState_ = 0;
  bool loading_ = false;  // fields filled from the table, not typed
  int folder_ = 0;
  int noteItem_ = -1;
  bool warningsComputed_ = false;
  QString routeFrom_, routeTo_;  // "From"/"To" of the current route record
};

// The route weather view of the other editions, made and not yet shown (nullptr after the
// message when the route's departure lies outside the forecast).
std::unique_ptr<Tpreview> MakeRouteSheetPreview(QWidget* mainWindow);
// The route weather view of the other editions: the route sheet of the planned route (UTC) in
// the sheet preview, printed from there.
void ShowRouteSheetPreview(QWidget* mainWindow);
