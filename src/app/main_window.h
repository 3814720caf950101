#pragma once
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QRect>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <memory>

class HelpViewer;

// A label of the text menu: reports the pointer entering and leaving it and clicks on it.
class TMenuLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 Q_SIGNALS:
  void entered();
  void left();
  void clicked();
  void rightClicked(const QPoint& globalPos);

 protected:
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
};

enum class MenuGroup { None, Akt, Vhs };

// The main window: a white page with the edition picture and a menu of large labels that turn
// red under the mouse. "Aktuelle Information" and "Vorhersagen" open groups of sub-entries.
class TMainform : public QWidget {
  Q_OBJECT
 public:
  explicit TMainform(QWidget* parent = nullptr);
  ~TMainform() override;

  TMenuLabel* MenuLabelAt(int n) const { return menuLabels_.value(n - 1); }
  TMenuLabel* MenuLabel(int n) const { return MenuLabelAt(n); }

  // Lays the labels out for the current window size (also after a language change).
  void LayoutMenu();
  void ShowGroup(MenuGroup group);
  MenuGroup Group() const { return group_; }
  bool Latched() const { return latched_; }
  bool InSubMenu() const { return inSubMenu_; }
  QRect SubMenuRect() const { return subMenuRect_; }
  // Runs what becoming the active window runs (also called by tests).
  void Activate();
  Q_INVOKABLE void ShowAbout();
  // The program's help, installed with the window and removed with it.
  HelpViewer* Help() const { return help_.get(); }

  // Loads the data of a map entry (8 observations, 11 forecasts, 12 route planning) and shows
  // the map window; the program ends with code 1 when the coastline is missing.
  void OpenMap(int entry);
  // The picture viewer on the analysis or on the forecast charts, and the text products on the
  // current reports or on the medium range; both modal.
  void OpenPictures(bool analysis);
  void OpenTexts(bool currentReports);

  QLabel* Aversion = nullptr;
  QLabel* Label15 = nullptr;
  QLabel* EinBild = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  int languageListener_ = -1;
  void TopEntered(int n);
  void TopLeft(int n);
  void SubEntered(int n);
  void SubLeft(int n);
  void Clicked(int n);
  void ColourAll(const QColor& c);
  void ApplyEditionCaptions();
  void Exit();

  QList<TMenuLabel*> menuLabels_;
  MenuGroup group_ = MenuGroup::None;
  bool latched_ = false;
  bool inSubMenu_ = false;
  QRect subMenuRect_;
  QString versionShort_;
  std::unique_ptr<HelpViewer> help_;
};
