#pragma once
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <vector>

// The point forecast text window: the series of the station picked on the map (or, in route
// planning, of the stations along the route in the side bar) as a fixed-column table, printed
// one station per printout; Alt+click in the side bar marks up to six stations for printing.
class Tfrmpkttxt : public QDialog {
  Q_OBJECT
 public:
  explicit Tfrmpkttxt(QWidget* parent = nullptr);
  ~Tfrmpkttxt() override;

  // The station picked on the map: an index into the list of the map's mode.
  void SetStation(int index);
  int Station() const { return station_; }
  // Activation: caption, status text, marks cleared, side bar and text filled.
  void Activate();
  // The stations of the side bar (indices into the list of the mode).
  const std::vector<int>& Stations() const { return stations_; }
  // A click on side-bar entry `index`; with exactly Alt held it toggles the entry's print mark.
  void ItemClicked(int index, Qt::KeyboardModifiers modifiers);
  bool PrintMark(int position) const { return position >= 0 && position < 6 && marks_[size_t(position)]; }
  bool SinglePrint() const { return singlePrint_; }
  // Fills the memo with the current station's table.
  void FillForecastText();
  // The print button: after the print dialog, this station, or in route planning every marked
  // one, each starting on a new page of the one printout.
  void Print();
  // One printout of the memo (nothing for 10 lines or fewer); the number of pages printed.
  int PrintForecastText();

  QToolBar* ToolBar1 = nullptr;
  QToolButton *ToolButton1 = nullptr, *ToolButton2 = nullptr, *ToolButton3 = nullptr, *ToolButton4 = nullptr;
  QWidget* Panel1 = nullptr;
  QLabel* ImgTitle = nullptr;  // the icon of the side-bar item shown
  QLabel* PanelCaption = nullptr;
  std::array<QLabel*, 6> Images{};  // Image1..Image6
  QListWidget* LOB = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void FillStationBar();
  // Prints the memo into the open print job, opening one first when `jobOpen` is false (and
  // setting it); the number of pages printed.
  int PrintMemo(bool& jobOpen);
  void ShowMark(int position, bool on);
  void ShowTitleIcon(int position);

  int station_ = -1;    // the station picked on the map
  int current_ = -1;    // the station shown
  std::vector<int> stations_;
  std::array<bool, 6> marks_{};
  bool singlePrint_ = true;
};
