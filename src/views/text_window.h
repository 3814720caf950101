#pragma once
// The text products window: a side bar of folders and items, the title panel and a read-only
// memo with the product's text; printing of all pages or of chosen pages through the report
// preview. The main menu opens it modally on the current reports or on the forecasts.
#include <QDialog>
#include <QIcon>
#include <QPlainTextEdit>
#include <QStringList>

#include "views/text_products.h"

class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPrinter;
class QStatusBar;
class QToolBar;
class QToolBox;
class QToolButton;

// The memo: its text rectangle can be inset on the left and right.
class TTextMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  using QPlainTextEdit::QPlainTextEdit;
  void SetHorizontalInset(int pixels) { setViewportMargins(pixels, 0, pixels, 0); }
  int HorizontalInset() const { return viewportMargins().left(); }
};

// The pictures of the side bar and the title panel, by number.
QIcon TextProductIcon(int index);

class TFtexte : public QDialog {
  Q_OBJECT
 public:
  // `onCurrentReports`: opened from "Berichte/Meldungen" (else from "Mittelfrist/Küste").
  explicit TFtexte(QWidget* parent = nullptr, bool onCurrentReports = true);

  // Handlers, public so that tests drive the window as the user does.
  void FormActivate();
  void LOB1ItemClick(int folder, int item);
  void LOB1FolderChanged(int folder);
  void Nordeuropa1Click();
  void Sdeuropa1Click();
  void AlleSeiten1Click();
  void EinzelneSeiten1Click();
  void ShowTextProduct(int folder, int item, const QString& caption, int icon);
  void LoadTextFile(const QString& name);
  // Prints every line on `printer` (set up by the caller); false when the job cannot start.
  bool PrintAllPages(QPrinter& printer);

  const TextBar& Bar() const { return bar_; }
  QString ShownFile() const { return shownFile_; }
  QStringList MemoLines() const;
  QString Title() const;
  int TitleIcon() const { return titleIcon_; }
  bool PreviewRan() const { return previewRan_; }

  QWidget* Panel1 = nullptr;
  QLabel* ImgTitle = nullptr;
  QLabel* TitleText = nullptr;
  QFrame* Shape1 = nullptr;
  QLabel* Label1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QToolButton* ToolButton1 = nullptr;
  QToolButton* ToolButton2 = nullptr;
  QToolButton* ToolButton3 = nullptr;
  QToolButton* ToolButton4 = nullptr;
  QMenu* PopDruck = nullptr;
  QMenu* PopRegion = nullptr;
  QAction* AlleSeiten1 = nullptr;
  QAction* EinzelneSeiten1 = nullptr;
  QAction* Nordeuropa1 = nullptr;
  QAction* Sdeuropa1 = nullptr;
  QToolBox* LOB1 = nullptr;
  TTextMemo* Memo1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Show(const std::optional<TextProductRequest>& request);
  void RefreshBar();
  void HideBubble();
  void ShowBubble(const QString& text);
  QListWidget* FolderList(int folder) const;

  TextBar bar_;
  QString shownFile_;
  int titleIcon_ = 0;
  int savedInset_ = 0;
  bool activated_ = false;
  bool previewRan_ = false;
  bool updatingBar_ = false;
};
