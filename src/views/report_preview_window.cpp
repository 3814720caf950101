/*
 * Shows a memo report in a modal dialog one page at a time. The first showing runs the layout pass
 * once; its callbacks drive the progress bar, the window title and the page controls, and the
 * finished ReportDocument is kept for painting and printing. A child widget inside the scroll area
 * is sized to the sheet at the current zoom and asks the dialog to paint the current page onto it.
 * Every change of page or state goes through UpdatePageControls, which keeps page_ between 1 and
 * the page count. Printing runs the layout pass first if the window has not been shown yet.
 */
#include "views/report_preview_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "base/translation.h"
#include "base/translation_ui.h"
#include "platform/dialogs.h"
#include "platform/print_bitmap_ui.h"

// The page on screen: white paper with the current page drawn at the zoom.
class ReportPageWidget : public QWidget {
 public:
  // Made without a parent; QScrollArea::setWidget in the dialog's constructor later takes
  // ownership of it.
  explicit ReportPageWidget(TFrmTxtPrev* preview) : QWidget(nullptr), preview_(preview) {
    setObjectName(QStringLiteral("ReportPage"));
  }

 protected:
  // All drawing is left to the dialog, so each repaint reads the current zoom and page.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    preview_->PaintPage(p);
  }

 private:
  TFrmTxtPrev* preview_;
};

namespace {
// The preview's own words (state, pages), in the language of the rest of the program.
QString Word(int n) { return GetUserString(QStringLiteral("TFrmTxtPrev"), QStringLiteral("STR%1").arg(n)); }
// A report whose title is empty gets the preview's own string 4 as its caption.
QString Title(const TfrmNeedData& report) { return report.ReportTitle().isEmpty() ? Word(4) : report.ReportTitle(); }
}  // namespace

TFrmTxtPrev::TFrmTxtPrev(TfrmNeedData& report, QWidget* parent, QPrinter* printer)
    : QDialog(parent), report_(report), printer_(printer ? printer : &platform::ProgramPrinter()) {
  setObjectName(QStringLiteral("TFrmTxtPrev"));
  setWindowTitle(Title(report));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  // Makes one toolbar button with its caption under the icon and connects its click to a member of
  // this dialog. The close button is built by hand below, since QDialog::close does not fit this
  // slot type.
  auto button = [this](const char* name, QStyle::StandardPixmap icon, void (TFrmTxtPrev::*slot)()) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QLatin1String(name));
    b->setIcon(style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(56);  // wider where the caption needs it ("schliessen")
    b->setAutoRaise(true);
    ToolBar1->addWidget(b);
    connect(b, &QToolButton::clicked, this, slot);
    return b;
  };
  TBtnprint = button("TBtnprint", QStyle::SP_FileIcon, &TFrmTxtPrev::TBtnprintClick);
  TBtnprevpage = button("TBtnprevpage", QStyle::SP_ArrowBack, &TFrmTxtPrev::TBtnprevpageClick);
  TBtnnextpage = button("TBtnnextpage", QStyle::SP_ArrowForward, &TFrmTxtPrev::TBtnnextpageClick);
  TBtnzoomin = button("TBtnzoomin", QStyle::SP_ArrowUp, &TFrmTxtPrev::TBtnzoominClick);
  TBtnzoomout = button("TBtnzoomout", QStyle::SP_ArrowDown, &TFrmTxtPrev::TBtnzoomoutClick);
  TBtnclose = new QToolButton(ToolBar1);
  TBtnclose->setObjectName(QStringLiteral("TBtnclose"));
  TBtnclose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  TBtnclose->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  TBtnclose->setMinimumWidth(56);
  TBtnclose->setAutoRaise(true);
  ToolBar1->addWidget(TBtnclose);
  connect(TBtnclose, &QToolButton::clicked, this, &QDialog::close);
  layout->addWidget(ToolBar1);

  QRPreview1 = new QScrollArea(this);
  QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
  QRPreview1->setAlignment(Qt::AlignCenter);
  QRPreview1->setBackgroundRole(QPalette::Dark);
  pageWidget_ = new ReportPageWidget(this);
  QRPreview1->setWidget(pageWidget_);
  QRPreview1->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(QRPreview1, 1);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  // Two fixed-width panels: 0 holds the state word and 1 the page position, and Panel() reads both
  // back.
  for (int i = 0; i < 2; ++i) {
    panels_[i] = new QLabel(StatusBar);
    panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
    panels_[i]->setFixedWidth(100);
    StatusBar->addWidget(panels_[i]);
  }
  ProgressBar = new QProgressBar(StatusBar);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setFixedWidth(50);
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);
  StatusBar->addWidget(ProgressBar);
  layout->addWidget(StatusBar);

  // The window's normal placement is the screen's work area.
  if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  InstallTranslation(this, QStringLiteral("TFrmTxtPrev"));
  // With no document yet the page count is 0, so page_ stays 1, both page buttons are disabled and
  // the sheet is drawn blank at 100 percent.
  SetZoom(100);
  UpdatePageControls();
}

TFrmTxtPrev::~TFrmTxtPrev() = default;

int TFrmTxtPrev::Preview(TfrmNeedData& report, QWidget* parent) {
  TFrmTxtPrev window(report, parent);
  window.setWindowState(window.windowState() | Qt::WindowMaximized);
  return window.exec();
}

// Any index other than 0 or 1 gives an empty string instead of reading past the array.
QString TFrmTxtPrev::Panel(int index) const { return index >= 0 && index < 2 ? panels_[index]->text() : QString(); }

void TFrmTxtPrev::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Prepare sets prepared_ itself, so the layout pass runs on the first showing only; a later
  // showing keeps the document and the zoom.
  if (!prepared_) {
    fitPending_ = true;
    Prepare();
  }
}

void TFrmTxtPrev::Prepare() {
  prepared_ = true;
  status_ = 2;
  UpdatePageControls();
  // doc_ receives the document only when the pass returns; the two callbacks run during the pass,
  // once per record and once per finished page.
  doc_ = LayoutReport(report_, [this](int percent) { SetProgress(percent); },
                      [this](int pages) { PageAvailable(pages); });
  status_ = 3;
  UpdatePageControls();
}

void TFrmTxtPrev::PageAvailable(int pages) {
  // The zoom is fitted once, when the first page arrives after the first showing. If the print
  // button calls Prepare first, fitPending_ stays false and the zoom stays as it was.
  if (fitPending_) {
    fitPending_ = false;
    ZoomToFit();
  }
  // One page adds string 5 after the title; more pages add string 6 with the count filled in.
  setWindowTitle(Title(report_) + (pages == 1 ? Word(5) : Word(6).arg(pages)));
  // The layout pass fills the document page by page; the controls count what has arrived. No
  // events are processed meanwhile: the pass runs while the window is being shown, before its
  // modal loop, and a text of thousands of pages is laid out in well under a second.
  UpdatePageControls();
}

QString TFrmTxtPrev::StatusText() const { return Word(status_); }

// Both 0 and 100 percent leave the bar empty, so it fills only while the pass is between them; 37
// shows 37.
void TFrmTxtPrev::SetProgress(int percent) { ProgressBar->setValue(percent <= 0 || percent >= 100 ? 0 : percent); }

// Converts millimetres to inches to device pixels at the zoom, truncated: at 96 dpi and 100
// percent an A4 sheet is 793 by 1122 pixels.
QSize TFrmTxtPrev::PageSizeAt(int zoom) const {
  const double dpiX = logicalDpiX(), dpiY = logicalDpiY();
  return QSize(int(ReportGeometry::PageWidth / 25.4 * dpiX * zoom / 100.0),
               int(ReportGeometry::PageHeight / 25.4 * dpiY * zoom / 100.0));
}

void TFrmTxtPrev::SetZoom(int zoom) {
  zoom_ = zoom;
  pageWidget_->resize(PageSizeAt(zoom_));
  pageWidget_->update();
}

void TFrmTxtPrev::ZoomToFit() {
  const QSize full = PageSizeAt(100);
  const QSize room = QRPreview1->maximumViewportSize();
  // Before the window has a size, either side may be empty; the zoom is then left unchanged.
  if (full.isEmpty() || room.isEmpty()) return;
  // The smaller ratio keeps the whole sheet visible, and 5 percent is left as margin. For example,
  // room of 800 by 600 for a sheet of 793 by 1122 gives 0.535, so the zoom becomes 50, never less
  // than 1.
  const double scale = std::min(double(room.width()) / full.width(), double(room.height()) / full.height());
  SetZoom(std::max(1, int(scale * 100 * 0.95)));
}

void TFrmTxtPrev::UpdatePageControls() {
  const int count = PageCount();
  // Clamps to 1..count, or to 1 when there are no pages, so the current page stays valid after the
  // document changes.
  page_ = std::clamp(page_, 1, std::max(1, count));
  panels_[0]->setText(StatusText());
  panels_[1]->setText(Word(7).arg(page_).arg(count));
  TBtnprevpage->setEnabled(page_ > 1);
  TBtnnextpage->setEnabled(page_ < count);
  pageWidget_->update();
}

void TFrmTxtPrev::PaintPage(QPainter& p) {
  p.fillRect(pageWidget_->rect(), Qt::white);
  // Without pages, as before the layout pass, only the white paper is shown.
  if (page_ > PageCount()) return;
  // The horizontal dpi gives the scale in both directions, the same factor PageSizeAt uses for the
  // width.
  DrawReportPage(p, doc_, page_, logicalDpiX() / 25.4 * zoom_ / 100.0);
}

void TFrmTxtPrev::GoToPage(int page) {
  // Pages out of range are ignored, so End on an empty document does nothing.
  if (page < 1 || page > PageCount()) return;
  page_ = page;
  UpdatePageControls();
}

void TFrmTxtPrev::TBtnprevpageClick() {
  if (page_ > 1) GoToPage(page_ - 1);
}

void TFrmTxtPrev::TBtnnextpageClick() {
  if (page_ < PageCount()) GoToPage(page_ + 1);
}

// Zooming in has no upper bound. Zooming out stops once the zoom is 10 or less, so it stays above
// 0.
void TFrmTxtPrev::TBtnzoominClick() { SetZoom(zoom_ + 10); }

void TFrmTxtPrev::TBtnzoomoutClick() {
  if (zoom_ > 10) SetZoom(zoom_ - 10);
}

void TFrmTxtPrev::TBtnprintClick() {
  if (!prepared_) Prepare();
  if (!platform::ConfirmPrintDialog(*printer_, platform::kPrintText, PageCount())) return;
  // Any range other than a page range becomes 0, 0, which PrintReport treats as all pages.
  int from = printer_->fromPage(), to = printer_->toPage();
  if (printer_->printRange() != QPrinter::PageRange) from = to = 0;
  const int copies = std::max(1, printer_->copyCount());
  // Copies the printer cannot make itself are printed one after the other.
  const bool printerCopies = printer_->supportsMultipleCopies();
  // When the printer makes copies itself, one pass is printed and its copy count does the rest;
  // otherwise the report is printed once per copy.
  for (int c = 0; c < (printerCopies ? 1 : copies); ++c) {
    // Each pass is wrapped in a PdfFileJob. Commit runs only after PrintReport succeeds, because
    // || stops at a negative result. Either failure shows the not-installed message and skips the
    // remaining copies.
    platform::PdfFileJob file(*printer_);
    if (PrintReport(doc_, *printer_, from, to) < 0 || !file.Commit()) {
      platform::ShowPlainMessage(QString::fromLatin1(platform::kPrinterNotInstalled));
      return;
    }
  }
}

void TFrmTxtPrev::keyPressEvent(QKeyEvent* e) {
  const bool alt = e->modifiers() & Qt::AltModifier;
  // Moves a scroll bar by a tenth of its range, at least one step: a range of 0..1000 moves by
  // 100.
  auto scroll = [](QScrollBar* bar, int direction) {
    const int step = std::max(1, (bar->maximum() - bar->minimum()) / 10);
    bar->setValue(bar->value() + direction * step);
  };
  switch (e->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_PageUp: TBtnprevpageClick(); return;
    case Qt::Key_PageDown: TBtnnextpageClick(); return;
    case Qt::Key_Home: GoToPage(1); return;
    case Qt::Key_End: GoToPage(PageCount()); return;
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (alt) {
        scroll(QRPreview1->horizontalScrollBar(), e->key() == Qt::Key_Left ? -1 : 1);
        return;
      }
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (alt) {
        scroll(QRPreview1->verticalScrollBar(), e->key() == Qt::Key_Up ? -1 : 1);
        return;
      }
      break;
    default: break;
  }
  // Arrows without Alt and all other keys keep the dialog's usual handling.
  QDialog::keyPressEvent(e);
}
