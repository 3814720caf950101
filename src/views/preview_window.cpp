#include "views/preview_window.h"

#include <QPainter>
#include <QPrinter>
#include <QShowEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "base/translation_ui.h"
#include "platform/print_bitmap_ui.h"

namespace {

// The page area: white paper with the sheet drawn at every repaint, so that a window moved over
// it or a change of size never leaves it blank.
class SheetPageArea : public QWidget {
 public:
  explicit SheetPageArea(Tpreview* preview) : QWidget(preview), preview_(preview) {
    setObjectName(QStringLiteral("PageArea"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    preview_->PaintPage(p);
  }

 private:
  Tpreview* preview_;
};

}  // namespace

Tpreview::Tpreview(SheetDrawing draw, std::function<void()> print, QWidget* mainWindow, QPrinter* printer)
    : QDialog(mainWindow),
      draw_(std::move(draw)),
      print_(std::move(print)),
      mainWindow_(mainWindow),
      printer_(printer ? printer : &platform::ProgramPrinter()) {
  setObjectName(QStringLiteral("Tpreview"));
  setWindowTitle(QStringLiteral("Preview"));
  setModal(true);
  // The background of an inactive window caption.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xBF, 0xCD, 0xDB));
  setPalette(pal);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setOrientation(Qt::Vertical);
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: silver; border: none; }"));
  ToolButton1 = AddButton("ToolButton1", QString::fromUtf8("zurück"), QStyle::SP_ArrowBack);
  ToolButton2 = AddButton("ToolButton2", QStringLiteral("drucken"), QStyle::SP_FileIcon);
  connect(ToolButton1, &QToolButton::clicked, this, &QDialog::accept);
  connect(ToolButton2, &QToolButton::clicked, this, [this] {
    accept();
    if (print_) print_();
  });
  page_ = new SheetPageArea(this);
  InstallTranslation(this, QStringLiteral("Tpreview"));
}

QToolButton* Tpreview::AddButton(const char* name, const QString& text, QStyle::StandardPixmap icon) {
  auto* b = new QToolButton(ToolBar1);
  b->setObjectName(QLatin1String(name));
  b->setText(text);
  b->setIcon(style()->standardIcon(icon));
  b->setAutoRaise(true);
  b->setMinimumWidth(30);
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolBar1->addWidget(b);
  return b;
}

void Tpreview::Activate() {
  if (mainWindow_) {
    const QWidget* top = mainWindow_->window();
    resize(top->size());
  }
  move(1, 1);
  printer_->setPageOrientation(QPageLayout::Landscape);
  sheet_ = SheetExtent(printer_->pageRect(QPrinter::DevicePixel).size().toSize(), printer_->resolution(),
                       printer_->resolution());
  FitPage();
}

void Tpreview::FitPage() {
  const int bar = ToolBar1->sizeHint().width();
  ToolBar1->setGeometry(0, 0, bar, height());
  // The page is fitted into the client area to the right of the tool bar's 20 reserved pixels;
  // a tool bar wider than those (its captions in today's fonts) moves the page right of it, so
  // that no button lies under the page.
  const int extra = std::max(0, bar - 20);
  const QRect r = FitPreviewPage(QSize(width() - extra, height()), sheet_).translated(extra, 0);
  page_->setGeometry(r);
}

void Tpreview::PaintPage(QPainter& canvas) {
  if (sheet_.isEmpty()) return;
  canvas.setTransform(PreviewMapping(sheet_, page_->size()));
  ClearPreviewSheet(canvas, sheet_);
  if (draw_) {
    canvas.save();
    draw_(canvas, -1);
    canvas.restore();
  }
}

void Tpreview::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!e->spontaneous()) Activate();
}

void Tpreview::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (!sheet_.isEmpty()) FitPage();
}
