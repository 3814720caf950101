/*
 * Builds and drives the text products dialog: a tool bar with help, print, back and region
 * buttons, a title panel with an icon and a hover bubble, a tool box whose pages are icon lists, a
 * read-only memo and a status line. The TextBar member bar_ holds the folders, the active folder
 * and the region. Each user action asks bar_ for an optional request, RefreshBar copies bar_'s
 * folders into the list widgets, and Show hands the request to ShowTextProduct. ShowTextProduct
 * turns the folder and item into a file name, title and icon, and LoadTextFile reads that file
 * into the memo. showEvent calls FormActivate only on the first show, and FormActivate returns
 * without reloading once a report preview has run.
 */
#include "views/text_window.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "base/translation_ui.h"
#include "platform/platform.h"
#include "platform/print_bitmap.h"
#include "platform/print_bitmap_ui.h"
#include "views/report.h"
#include "views/report_preview_window.h"

namespace {

// Colour of the bold title text in the panel.
const QColor kMaroon(0x80, 0x00, 0x00);

// Draws one of the bar's pictures: a coloured tile with a sign for the kind of product.
QPixmap DrawIcon(int index, int size, qreal ratio) {
  // The pixmap holds size times ratio device pixels while painting stays in logical units: size 32
  // at ratio 2.0 gives a 64×64 pixmap that paints and reports as 32×32.
  QPixmap pm(QSize(size, size) * ratio);
  pm.setDevicePixelRatio(ratio);
  pm.fill(Qt::transparent);
  // One tile colour per index 0 to 9; the index is clamped before the lookup, so any index below 0
  // takes the first colour and any above 9 the last.
  static const QColor tiles[10] = {QColor(0x1f, 0x5f, 0xa8), QColor(0x2e, 0x8b, 0x57), QColor(0x70, 0x70, 0x70),
                                   QColor(0x8a, 0x5a, 0x2b), QColor(0x3b, 0x6e, 0x9e), QColor(0x3b, 0x6e, 0x9e),
                                   QColor(0x00, 0x80, 0x80), QColor(0x1e, 0x4d, 0x8c), QColor(0x80, 0x00, 0x80),
                                   QColor(0xc0, 0x30, 0x20)};
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  p.setPen(Qt::NoPen);
  p.setBrush(tiles[std::clamp(index, 0, 9)]);
  // The tile keeps a 1-pixel margin and a corner radius of a sixth of the side: size 48 gives a
  // 46×46 tile with radius 8.
  p.drawRoundedRect(QRectF(1, 1, s - 2, s - 2), s / 6, s / 6);
  // The stroke scales with the tile but never drops below 1.5: size 32 gives 2.0, and size 16
  // would give 1.5 rather than 1.0.
  QPen pen(Qt::white, std::max(1.5, s / 16));
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QPointF c(s / 2, s / 2);
  // Index 2 has no case of its own and falls to the default lines of text, as does any index
  // outside 0 to 9 (e.g. 12 draws text lines on the last tile colour); 4 and 5 share one drawing.
  switch (index) {
    case 0:  // isobars round a low
      p.drawEllipse(c, s * 0.12, s * 0.12);
      p.drawEllipse(c, s * 0.25, s * 0.2);
      p.drawEllipse(c, s * 0.36, s * 0.3);
      break;
    case 1:  // a station circle with its wind barb
      p.drawEllipse(c, s * 0.12, s * 0.12);
      p.drawLine(c + QPointF(s * 0.08, -s * 0.08), QPointF(s * 0.82, s * 0.18));
      p.drawLine(QPointF(s * 0.82, s * 0.18), QPointF(s * 0.9, s * 0.38));
      break;
    case 3:  // days of a calendar
      p.drawRect(QRectF(s * 0.2, s * 0.25, s * 0.6, s * 0.55));
      for (int i = 1; i < 3; ++i) p.drawLine(QPointF(s * (0.2 + 0.2 * i), s * 0.25), QPointF(s * (0.2 + 0.2 * i), s * 0.8));
      break;
    case 4:  // east part
    case 5: {  // west part
      // With dir = 1 the arrow points right; -1 mirrors every x offset about the centre so it
      // points left.
      const double dir = index == 4 ? 1 : -1;
      p.drawLine(QPointF(c.x() - dir * s * 0.3, c.y()), QPointF(c.x() + dir * s * 0.3, c.y()));
      p.drawLine(QPointF(c.x() + dir * s * 0.3, c.y()), QPointF(c.x() + dir * s * 0.12, c.y() - s * 0.18));
      p.drawLine(QPointF(c.x() + dir * s * 0.3, c.y()), QPointF(c.x() + dir * s * 0.12, c.y() + s * 0.18));
      break;
    }
    case 6:  // a lighthouse on the coast
      p.drawLine(QPointF(s * 0.15, s * 0.8), QPointF(s * 0.85, s * 0.8));
      p.drawPolygon(QPolygonF({QPointF(s * 0.42, s * 0.78), QPointF(s * 0.46, s * 0.3), QPointF(s * 0.54, s * 0.3),
                               QPointF(s * 0.58, s * 0.78)}));
      p.drawLine(QPointF(s * 0.6, s * 0.3), QPointF(s * 0.85, s * 0.2));
      break;
    case 7: {  // waves
      for (int row = 0; row < 3; ++row) {
        QPainterPath wave;
        const double y = s * (0.32 + 0.18 * row);
        wave.moveTo(s * 0.15, y);
        // Three quadratic segments per row, segment k ending at 0.265 + 0.23k of the side, so each
        // row runs from 0.15 to 0.725 of the width.
        for (int k = 0; k < 3; ++k)
          wave.quadTo(s * (0.2 + 0.23 * k), y - s * 0.08, s * (0.265 + 0.23 * k), y);
        p.drawPath(wave);
      }
      break;
    }
    case 8: {  // a note: "i"
      p.drawLine(QPointF(c.x(), s * 0.42), QPointF(c.x(), s * 0.78));
      // The white brush fills only the dot; the painter is local to this call, so the brush does
      // not carry over to other icons.
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(c.x(), s * 0.26), s * 0.04, s * 0.04);
      break;
    }
    case 9:  // warning triangle
      p.drawPolygon(QPolygonF({QPointF(c.x(), s * 0.18), QPointF(s * 0.85, s * 0.8), QPointF(s * 0.15, s * 0.8)}));
      p.drawLine(QPointF(c.x(), s * 0.38), QPointF(c.x(), s * 0.6));
      p.drawPoint(QPointF(c.x(), s * 0.7));
      break;
    default:  // lines of text
      for (int row = 0; row < 4; ++row) p.drawLine(QPointF(s * 0.22, s * (0.3 + 0.13 * row)), QPointF(s * 0.78, s * (0.3 + 0.13 * row)));
      break;
  }
  return pm;
}

}  // namespace

QIcon TextProductIcon(int index) {
  QIcon icon;
  // Four pixmaps, sizes 32 and 48 at ratios 1 and 2, so the icon can serve the 48-pixel list
  // entries and the 32-pixel title label on normal and high-density screens.
  for (int size : {32, 48})
    for (qreal ratio : {1.0, 2.0}) icon.addPixmap(DrawIcon(index, size, ratio));
  return icon;
}

// bar_ is built from the application's edition before the body runs. The widgets are stacked top
// to bottom, then bar_.Create must run before the loop below, because the number of folder lists
// is taken from bar_.Folders().
TFtexte::TFtexte(QWidget* parent, bool onCurrentReports) : QDialog(parent), bar_(App().Edition) {
  setObjectName("TFtexte");
  setWindowTitle(QString::fromUtf8("Informationen als Text"));
  // Opens as large as its parent, or at 1024×768 when there is none.
  resize(parent ? parent->size() : QSize(1024, 768));
  bar_.SetOpenedOnCurrentReports(onCurrentReports);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setIconSize(QSize(24, 24));
  // Adds an auto-raised tool button with a standard style icon; the buttons appear in the order of
  // the calls below.
  auto tool = [this](const char* name, QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(name);
    b->setIcon(style()->standardIcon(icon));
    b->setAutoRaise(true);
    ToolBar1->addWidget(b);
    return b;
  };
  ToolButton1 = tool("ToolButton1", QStyle::SP_DialogHelpButton);
  ToolButton2 = tool("ToolButton2", QStyle::SP_FileDialogDetailedView);
  ToolButton3 = tool("ToolButton3", QStyle::SP_ArrowBack);
  ToolButton4 = tool("ToolButton4", QStyle::SP_DirHomeIcon);
  PopDruck = new QMenu(this);
  PopDruck->setObjectName("PopDruck");
  AlleSeiten1 = PopDruck->addAction(QString::fromUtf8("Alle Seiten"));
  AlleSeiten1->setObjectName("AlleSeiten1");
  EinzelneSeiten1 = PopDruck->addAction(QString::fromUtf8("Einzelne Seiten"));
  EinzelneSeiten1->setObjectName("EinzelneSeiten1");
  // With InstantPopup any click on the button opens the print menu, so the button has no click
  // handler of its own.
  ToolButton2->setMenu(PopDruck);
  ToolButton2->setPopupMode(QToolButton::InstantPopup);
  PopRegion = new QMenu(this);
  PopRegion->setObjectName("PopRegion");
  Nordeuropa1 = PopRegion->addAction(QString::fromUtf8("Nordeuropa"));
  Nordeuropa1->setObjectName("Nordeuropa1");
  Sdeuropa1 = PopRegion->addAction(QString::fromUtf8("Südeuropa"));
  Sdeuropa1->setObjectName("Sdeuropa1");
  // The region button works the same way: every click opens the region menu.
  ToolButton4->setMenu(PopRegion);
  ToolButton4->setPopupMode(QToolButton::InstantPopup);
  layout->addWidget(ToolBar1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setMouseTracking(true);
  // The dialog filters the panel's events so that a mouse move over it hides the bubble; mouse
  // tracking makes moves arrive without a pressed button.
  Panel1->installEventFilter(this);
  auto* panelLayout = new QHBoxLayout(Panel1);
  panelLayout->setContentsMargins(8, 4, 8, 4);
  ImgTitle = new QLabel(Panel1);
  ImgTitle->setObjectName("ImgTitle");
  ImgTitle->setFixedSize(32, 32);
  TitleText = new QLabel(Panel1);
  TitleText->setObjectName("TitleText");
  QFont titleFont(QStringLiteral("Arial"));
  titleFont.setBold(true);
  titleFont.setPixelSize(20);
  TitleText->setFont(titleFont);
  QPalette tp = TitleText->palette();
  tp.setColor(QPalette::WindowText, kMaroon);
  TitleText->setPalette(tp);
  panelLayout->addWidget(ImgTitle);
  panelLayout->addWidget(TitleText, 1);
  Shape1 = new QFrame(Panel1);
  Shape1->setObjectName("Shape1");
  Shape1->setFrameShape(QFrame::Box);
  // Shape1 is the hover bubble: hidden at first, and sized by ShowBubble around Label1, which sits
  // at (5,3) inside it.
  Shape1->setStyleSheet("QFrame#Shape1 { background: #ffffe1; border: 1px solid #808080; border-radius: 6px; }");
  Label1 = new QLabel(Shape1);
  Label1->setObjectName("Label1");
  Label1->move(5, 3);
  panelLayout->addWidget(Shape1);
  Shape1->hide();
  layout->addWidget(Panel1);

  auto* body = new QHBoxLayout;
  body->setSpacing(0);
  LOB1 = new QToolBox(this);
  LOB1->setObjectName("LOB1");
  // A fixed 190 pixels, wide enough for the folder lists' 170-pixel grid.
  LOB1->setFixedWidth(190);
  body->addWidget(LOB1);
  Memo1 = new TTextMemo(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont memoFont(QStringLiteral("Courier New"));
  memoFont.setStyleHint(QFont::TypeWriter);
  memoFont.setPixelSize(12);
  Memo1->setFont(memoFont);
  // The inset beside the text is part of the page, not of the frame.
  QPalette memoPalette = Memo1->palette();
  // With Window set to the Base colour and auto-fill on, the viewport margins from
  // SetHorizontalInset are painted like the text area.
  memoPalette.setColor(QPalette::Window, memoPalette.color(QPalette::Base));
  Memo1->setPalette(memoPalette);
  Memo1->setAutoFillBackground(true);
  body->addWidget(Memo1, 1);
  layout->addLayout(body, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  layout->addWidget(StatusBar1);

  InstallTranslation(this, kTextWindowClass);
  // An empty region letter in the application state falls back to n, the same default FormActivate
  // uses.
  bar_.Create(App().RegionLetter.isEmpty() ? QStringLiteral("n") : App().RegionLetter);

  // One icon-mode list per folder, made only here; RefreshBar refills them and skips any folder
  // beyond the pages made now.
  for (int f = 0; f < bar_.Folders().size(); ++f) {
    auto* list = new QListWidget(LOB1);
    list->setObjectName(QStringLiteral("LOB1Folder%1").arg(f));
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(false);
    list->setMovement(QListView::Static);
    list->setIconSize(QSize(48, 48));
    // A 170×84 grid in one top-to-bottom column without wrapping puts each caption under its icon;
    // RefreshBar sizes each entry 8×4 smaller than this grid.
    list->setGridSize(QSize(170, 84));
    list->setWordWrap(true);
    list->setMouseTracking(true);
    LOB1->addItem(list, bar_.Folders()[f].caption);
    // f and list are captured by value, so each click reports the folder it came from, and the
    // clicked item's row is used as the item index.
    connect(list, &QListWidget::itemClicked, this, [this, f, list](QListWidgetItem* item) {
      LOB1ItemClick(f, list->row(item));
    });
    connect(list, &QListWidget::itemEntered, this, [this, f, list](QListWidgetItem* item) {
      const int row = list->row(item);
      // Only a row that bar_'s folder has shows its description in the bubble.
      if (row >= 0 && row < bar_.Folders()[f].items.size()) ShowBubble(bar_.Folders()[f].items[row].description);
    });
  }
  connect(LOB1, &QToolBox::currentChanged, this, [this](int folder) {
    // RefreshBar sets updatingBar_ while it changes the current page, so its own page changes do
    // not call LOB1FolderChanged and start another refresh.
    if (!updatingBar_) LOB1FolderChanged(folder);
  });
  // The help path is the program directory followed by the help file name.
  connect(ToolButton1, &QToolButton::clicked, this, [] { platform::ShowHelp(App().ProgramDir + App().HelpFile); });
  // The back button closes the dialog by accepting it.
  connect(ToolButton3, &QToolButton::clicked, this, &QDialog::accept);
  connect(AlleSeiten1, &QAction::triggered, this, &TFtexte::AlleSeiten1Click);
  connect(EinzelneSeiten1, &QAction::triggered, this, &TFtexte::EinzelneSeiten1Click);
  connect(Nordeuropa1, &QAction::triggered, this, &TFtexte::Nordeuropa1Click);
  connect(Sdeuropa1, &QAction::triggered, this, &TFtexte::Sdeuropa1Click);
  // Fills the lists once now, before the first show event.
  RefreshBar();
}

QListWidget* TFtexte::FolderList(int folder) const {
  // Null when the index has no page or the page is not a list; the constructor adds only lists, so
  // every index below LOB1->count() yields one.
  return qobject_cast<QListWidget*>(LOB1->widget(folder));
}

void TFtexte::RefreshBar() {
  // While this is true, currentChanged from the tool box is not passed on to LOB1FolderChanged.
  updatingBar_ = true;
  const QList<TextBarFolder>& folders = bar_.Folders();
  // Stops at whichever is shorter, bar_'s folders or the tool box's pages.
  for (int f = 0; f < folders.size() && f < LOB1->count(); ++f) {
    LOB1->setItemText(f, folders[f].caption);
    LOB1->setItemEnabled(f, folders[f].enabled);
    QListWidget* list = FolderList(f);
    // Items are rebuilt from scratch on each refresh, so list rows match the indices of
    // folders[f].items, which the click and hover handlers depend on.
    list->clear();
    for (const TextBarItem& item : folders[f].items) {
      auto* entry = new QListWidgetItem(TextProductIcon(item.icon), item.caption, list);
      entry->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
      // As wide as the bar, so that the pictures stand in one column whatever the captions.
      entry->setSizeHint(list->gridSize() - QSize(8, 4));
    }
    // No item is selected after the bar was set up.
    list->clearSelection();
    // Also resets currentRow() to -1, the value FormActivate's loop tests.
    list->setCurrentRow(-1);
  }
  // The active folder is applied only when it names an existing page; a negative value leaves the
  // current page as it is.
  if (bar_.ActiveFolder() >= 0 && bar_.ActiveFolder() < LOB1->count()) LOB1->setCurrentIndex(bar_.ActiveFolder());
  updatingBar_ = false;
}

void TFtexte::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The window is set up once per opening; after the report preview it stays as it was.
  if (!activated_) FormActivate();
}

void TFtexte::FormActivate() {
  activated_ = true;
  // activated_ is set before this early return, so even a return after a preview counts as the one
  // activation.
  if (previewRan_) return;
  // The region button is enabled only when the application's edition equals the one compared here.
  ToolButton4->setEnabled(App().Edition == TEdition::Osmara);
  // With savedInset_ at 0, every text loaded from here on gets a 20-pixel inset on each side (see
  // LoadTextFile).
  savedInset_ = 0;
  const QString region = App().RegionLetter.isEmpty() ? QStringLiteral("n") : App().RegionLetter;
  // bar_.Activate picks the product to show for the region; an empty request leaves the memo and
  // title as they were.
  Show(bar_.Activate(region));
  RefreshBar();
  // The bar comes up with no item selected, so there is nothing more to show.
  for (int f = 0; f < LOB1->count(); ++f) {
    QListWidget* list = FolderList(f);
    if (f == LOB1->currentIndex() && list->currentRow() >= 0) LOB1ItemClick(f, list->currentRow());
  }
}

void TFtexte::Show(const std::optional<TextProductRequest>& request) {
  // An empty optional does nothing; otherwise the request's folder, item, caption and icon go to
  // ShowTextProduct.
  if (request) ShowTextProduct(request->folder, request->item, request->caption, request->icon);
}

void TFtexte::LOB1ItemClick(int folder, int item) {
  // The bubble is hidden on every click, even one rejected just below.
  HideBubble();
  // A folder or item index outside bar_'s current folders and items is ignored.
  if (folder < 0 || folder >= bar_.Folders().size() || item < 0 || item >= bar_.Folders()[folder].items.size()) return;
  const TextBarItem& entry = bar_.Folders()[folder].items[item];
  ShowTextProduct(folder, item, entry.caption, entry.icon);
}

void TFtexte::LOB1FolderChanged(int folder) {
  HideBubble();
  // The request is taken before RefreshBar rebuilds the lists from bar_'s new state, and it is
  // shown last so that title and text follow the refreshed bar.
  const auto request = bar_.FolderChanged(folder);
  RefreshBar();
  Show(request);
}

void TFtexte::Nordeuropa1Click() {
  // Switches bar_ to region n, then refreshes and shows in the same order as a folder change.
  const auto request = bar_.SwitchRegion(QStringLiteral("n"));
  RefreshBar();
  Show(request);
}

void TFtexte::Sdeuropa1Click() {
  // As Nordeuropa1Click, with region s.
  const auto request = bar_.SwitchRegion(QStringLiteral("s"));
  RefreshBar();
  Show(request);
}

void TFtexte::ShowTextProduct(int folder, int item, const QString& caption, int icon) {
  // The naming depends on bar_'s region, so the same folder and item can lead to a different file
  // in each region.
  const TextNaming naming = CurrentTextNaming(bar_.RegionLetter());
  const QString base = TextProductBaseName(naming, folder, item);
  if (base.isEmpty()) return;  // an item without a product in this edition
  // Only reached with a base name: title, text and icon change together, so an empty name above
  // leaves all three as they were.
  TitleText->setText(TextTitle(naming, caption));
  LoadTextFile(base);
  titleIcon_ = icon;
  // The 32×32 pixmap is taken at the window's device pixel ratio, so at ratio 2 the 64-pixel image
  // made by TextProductIcon is used.
  ImgTitle->setPixmap(TextProductIcon(icon).pixmap(QSize(32, 32), devicePixelRatioF()));
}

void TFtexte::LoadTextFile(const QString& name) {
  const TextNaming naming = CurrentTextNaming(bar_.RegionLetter());
  // The resolved name is kept in shownFile_ and also shown in the status bar.
  shownFile_ = ResolveTextFileName(naming, App().DataDir, name);
  bool found = false;
  const QStringList lines = ReadTextProductFile(App().DataDir, shownFile_, &found);
  // Lines are joined with a newline; MemoLines splits on the same character and gives the lines
  // back for printing and preview.
  Memo1->setPlainText(lines.join(u'\n'));
  Memo1->moveCursor(QTextCursor::Start);
  // Both side margins become savedInset_ + 20, e.g. 20 pixels after FormActivate set savedInset_
  // to 0.
  Memo1->SetHorizontalInset(savedInset_ + 20);
  StatusBar1->showMessage(shownFile_);
}

// An empty memo gives one empty line, since splitting an empty string yields a one-element list.
QStringList TFtexte::MemoLines() const { return Memo1->toPlainText().split(u'\n'); }

QString TFtexte::Title() const { return TitleText->text(); }

bool TFtexte::PrintAllPages(QPrinter& printer) {
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setDocName(TextPrintHeading(Title()));
  QPainter painter;
  // False when painting on the printer cannot begin; nothing is drawn in that case.
  if (!painter.begin(&printer)) return false;
  TextPrintPage page;
  // DrawTextPages works from the printable size in millimetres and device units per millimetre: a
  // 600 dpi printer gives 600 / 25.4, about 23.6 units per mm.
  page.printableMm = printer.pageLayout().paintRect(QPageLayout::Millimeter).size();
  page.unitsPerMm = printer.resolution() / 25.4;
  page.fontName = Config().FontName;
  // DrawTextPages calls this each time it needs the printer to start a new page.
  DrawTextPages(painter, page, Title(), MemoLines(), [&printer] { printer.newPage(); });
  // The result is whether the painter ended, which on a printer also finishes the job.
  return painter.end();
}

void TFtexte::AlleSeiten1Click() {
  QPrinter& printer = platform::ProgramPrinter();
  // Printed at once, without the dialog; a PDF file printed before is replaced only on request.
  if (!platform::PrepareProductOutput(printer, platform::kPrintText)) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // The PDF job is set up before printing and committed only after PrintAllPages succeeds; the &&
  // skips Commit when printing failed.
  platform::PdfFileJob file(printer);
  const bool ok = PrintAllPages(printer) && file.Commit();
  QGuiApplication::restoreOverrideCursor();
  // The cursor is already restored here; one message covers both a print that could not start and
  // a commit that failed.
  if (!ok) platform::ShowPlainMessage(QString::fromLatin1(platform::kPrinterNotInstalled));
}

void TFtexte::EinzelneSeiten1Click() {
  // The preview report is built from the memo's current lines, headed with the print heading of
  // the title.
  TfrmNeedData report(MemoLines());
  report.SetHeading(TextPrintHeading(Title()));
  // previewRan_ is set once Preview returns; FormActivate returns at once from then on.
  TFrmTxtPrev::Preview(report, this);
  // From now on the bar and the text stay as they are until the window closes.
  previewRan_ = true;
}

void TFtexte::HideBubble() { Shape1->hide(); }

void TFtexte::ShowBubble(const QString& text) {
  Label1->setText(text);
  Label1->adjustSize();
  // The bubble is the label plus 10×6 pixels, which with the label at (5,3) leaves equal margins
  // on each side.
  Shape1->setFixedSize(Label1->width() + 10, Label1->height() + 6);
  Shape1->show();
}

bool TFtexte::eventFilter(QObject* watched, QEvent* e) {
  // Any mouse move over the title panel hides the bubble; the event is still passed on, never
  // consumed here.
  if (watched == Panel1 && e->type() == QEvent::MouseMove) HideBubble();
  return QDialog::eventFilter(watched, e);
}
