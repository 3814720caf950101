#pragma once
// TFrmTxtPrev: the preview of a memo report (report.h). It lays the report out, shows one page
// at a time at a zoom in percent, steps through the pages and prints them after the print
// dialog (pages, copies).
#include <QDialog>

#include "views/report.h"

class QLabel;
class QPrinter;
class QProgressBar;
class QScrollArea;
class QStatusBar;
class QToolBar;
class QToolButton;

class TFrmTxtPrev : public QDialog {
  Q_OBJECT
 public:
  // `printer` (default: the program's printer) receives the printout.
  explicit TFrmTxtPrev(TfrmNeedData& report, QWidget* parent = nullptr, QPrinter* printer = nullptr);
  ~TFrmTxtPrev() override;

  // Shows the report's preview modally, maximised; returns when the window is closed.
  static int Preview(TfrmNeedData& report, QWidget* parent = nullptr);

  // The layout pass: the pages arrive one by one (done on the first showing).
  void Prepare();

  int Zoom() const { return zoom_; }
  int CurrentPage() const { return page_; }
  int PageCount() const { return doc_.PageCount(); }
  const ReportDocument& Document() const { return doc_; }
  QString StatusText() const;
  QString Panel(int index) const;

  void TBtnprintClick();
  void TBtnprevpageClick();
  void TBtnnextpageClick();
  void TBtnzoominClick();
  void TBtnzoomoutClick();
  void GoToPage(int page);

  QToolBar* ToolBar1 = nullptr;
  QToolButton* TBtnprint = nullptr;
  QToolButton* TBtnprevpage = nullptr;
  QToolButton* TBtnnextpage = nullptr;
  QToolButton* TBtnzoomin = nullptr;
  QToolButton* TBtnzoomout = nullptr;
  QToolButton* TBtnclose = nullptr;
  QScrollArea* QRPreview1 = nullptr;
  QStatusBar* StatusBar = nullptr;
  QProgressBar* ProgressBar = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void PageAvailable(int pages);
  void SetProgress(int percent);
  void SetZoom(int zoom);
  void ZoomToFit();
  void UpdatePageControls();
  void PaintPage(QPainter& p);
  QSize PageSizeAt(int zoom) const;
  friend class ReportPageWidget;

  TfrmNeedData& report_;
  QPrinter* printer_;
  ReportDocument doc_;
  QWidget* pageWidget_ = nullptr;
  QLabel* panels_[2] = {};
  int status_ = 1;  // user string: 1 "Ready", 2 "Busy", 3 "Finished"
  int zoom_ = 100;
  int page_ = 1;
  bool prepared_ = false;
  bool fitPending_ = false;
};
