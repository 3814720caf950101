/*
 * Runs the point forecast text dialog: a side bar of stations, the shown station's forecast table
 * in a read-only memo, and printing of one or several stations. Each show calls Activate, which
 * clears the print marks, rebuilds the side bar from PointTextStations for the picked station and
 * fills the memo for the first entry. Clicks on the side bar move current_ and refill the memo,
 * and an Alt-click toggles one of six marks. Row i of LOB, marks_[i] and Images[i] all refer to
 * stations_[i], an index into the mode's list. Printing always works from the memo's text, and
 * Print shares one print job across the marked stations through the jobOpen flag.
 */
#include "views/point_text_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "base/app_state.h"
#include "base/edition.h"
#include "base/settings.h"
#include "base/translation.h"
#include "base/translation_ui.h"
#include "chart/station_plots.h"
#include "data/data_state.h"
#include "platform/platform.h"
#include "platform/print_bitmap_ui.h"
#include "platform/tool_button_ui.h"
#include "views/point_text.h"

namespace {
// The list of the current mode. current_, station_ and stations_ index into it, so a change of
// ForecastMode between calls makes them point into the other list; each user therefore checks
// InRange.
const TobsList& ModeList() { return App().ForecastMode ? Data().ForecastList : Data().ObservationList; }

// The picture of side-bar position `index`: a station circle on a navy tile with the position's
// number, so that the stations of a route are told apart at a glance.
QPixmap StationBarPixmap(int index, int size, qreal ratio) {
  // The pixmap is made in device pixels (size times ratio) and tagged with the ratio, so it keeps
  // a logical size of `size`; e.g. size 16 at ratio 2.0 is 32 x 32 pixels.
  QPixmap pm(QSize(size, size) * ratio);
  pm.setDevicePixelRatio(ratio);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1e, 0x4d, 0x8c));
  p.drawRoundedRect(QRectF(1, 1, s - 2, s - 2), s / 6, s / 6);
  p.setPen(QPen(Qt::white, std::max(1.5, s / 16)));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(s * 0.3, s * 0.3), s * 0.14, s * 0.14);
  QFont f(QStringLiteral("Arial"));
  f.setBold(true);
  f.setPixelSize(int(s * 0.5));
  p.setFont(f);
  // The number is 1-based and placed in the lower right of the tile, beside the circle at the
  // upper left.
  p.drawText(QRectF(s * 0.3, s * 0.35, s * 0.65, s * 0.6), Qt::AlignCenter, QString::number(index + 1));
  return pm;
}

// Four pixmaps (16 and 32 at ratios 1 and 2) let QIcon pick the nearest one for the list's
// 32-pixel icons and for the title.
QIcon StationBarIcon(int index) {
  QIcon icon;
  for (int size : {16, 32})
    for (qreal ratio : {1.0, 2.0}) icon.addPixmap(StationBarPixmap(index, size, ratio));
  return icon;
}
}  // namespace

Tfrmpkttxt::Tfrmpkttxt(QWidget* parent) : QDialog(parent) {
  setObjectName("Tfrmpkttxt");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolButton1 = AddToolButton(ToolBar1, "ToolButton1", QStyle::SP_DialogHelpButton);
  ToolButton2 = AddToolButton(ToolBar1, "ToolButton2", QStyle::SP_FileDialogContentsView);
  ToolButton3 = AddToolButton(ToolBar1, "ToolButton3", QStyle::SP_ArrowBack);
  ToolButton4 = AddToolButton(ToolBar1, "ToolButton4", QStyle::SP_FileDialogInfoView);
  layout->addWidget(ToolBar1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* panelLayout = new QHBoxLayout(Panel1);
  ImgTitle = new QLabel(Panel1);
  ImgTitle->setObjectName("ImgTitle");
  ImgTitle->setFixedSize(32, 32);
  panelLayout->addWidget(ImgTitle);
  PanelCaption = new QLabel(Panel1);
  PanelCaption->setObjectName("Panel1Caption");
  PanelCaption->setTextFormat(Qt::PlainText);  // the station's name from the data file
  QFont bold(QStringLiteral("Arial"));
  bold.setBold(true);
  bold.setPointSize(12);
  PanelCaption->setFont(bold);
  PanelCaption->setStyleSheet("color: navy");
  panelLayout->addWidget(PanelCaption);
  // Six mark labels, one per entry of marks_; only the first six side-bar positions can be marked.
  for (int i = 0; i < 6; ++i) {
    // The print marks: a printer sign per marked side-bar position.
    auto* image = new QLabel(Panel1);
    image->setObjectName(QStringLiteral("Image%1").arg(i + 1));
    image->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16));
    image->setToolTip(QString::number(i + 1));
    image->hide();
    panelLayout->addWidget(image);
    Images[size_t(i)] = image;
  }
  panelLayout->addStretch(1);
  layout->addWidget(Panel1);

  auto* body = new QHBoxLayout;
  LOB = new QListWidget(this);
  LOB->setObjectName("LOB");
  LOB->setMaximumWidth(180);
  LOB->setIconSize(QSize(32, 32));
  body->addWidget(LOB);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont courier(QStringLiteral("Courier New"));
  courier.setStyleHint(QFont::Monospace);
  courier.setPointSize(10);
  Memo1->setFont(courier);
  // The text keeps 20 pixels from the memo's edges on the left and right.
  Memo1->setStyleSheet("QPlainTextEdit { padding-left: 20px; padding-right: 20px; }");
  body->addWidget(Memo1, 1);
  layout->addLayout(body, 1);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  layout->addWidget(StatusBar1);

  // The row, not the station index, is passed on, and ItemClicked maps it through stations_; the
  // modifiers are read when the click arrives.
  connect(LOB, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ItemClicked(LOB->row(item), QApplication::keyboardModifiers()); });
  connect(ToolButton1, &QToolButton::clicked, this, [] { platform::ShowHelp(App().ProgramDir + App().HelpFile); });
  connect(ToolButton2, &QToolButton::clicked, this, &Tfrmpkttxt::Print);
  // The back button and the info button both just close the dialog.
  connect(ToolButton3, &QToolButton::clicked, this, &QDialog::accept);
  connect(ToolButton4, &QToolButton::clicked, this, &QDialog::accept);

  // The dialog takes the size of the outermost window above the parent, climbing through the
  // parent windows; without a parent it falls back to 1024 x 768.
  QWidget* main = parent ? parent->window() : nullptr;
  while (main && main->parentWidget()) main = main->parentWidget()->window();
  if (main) resize(main->size());
  else resize(1024, 768);
  InstallTranslation(this, "Tfrmpkttxt");
}

Tfrmpkttxt::~Tfrmpkttxt() = default;

// Only stores the index; the side bar picks it up at the next Activate.
void Tfrmpkttxt::SetStation(int index) { station_ = index; }

void Tfrmpkttxt::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Activate();
}

void Tfrmpkttxt::closeEvent(QCloseEvent* e) {
  // Clearing the side bar on close means that the next show rebuilds it from scratch through
  // Activate.
  LOB->clear();
  QDialog::closeEvent(e);
}

void Tfrmpkttxt::Activate() {
  setWindowTitle(PointTextCaption(App().ForecastMode));
  StatusBar1->showMessage(GetUserString("Tfrmpkttxt", "Str8"));
  // A new activation forgets earlier marks and returns to single printing until an Alt-click sets
  // a mark again.
  marks_.fill(false);
  singlePrint_ = true;
  for (QLabel* image : Images) image->hide();
  FillStationBar();
}

void Tfrmpkttxt::FillStationBar() {
  LOB->clear();
  stations_.clear();
  const TobsList& list = ModeList();
  // Torven's display of the stations along the route lists them as route planning does.
  const bool alongRoute = App().RoutePlanning || (InEdition(TEdition::Torven) && Plots().SelectionMode);
  // Icons are numbered by LOB->count(), the side-bar position, so the numbers stay consecutive
  // when entries that are out of range are skipped.
  for (int index : PointTextStations(station_, alongRoute)) {
    if (!list.InRange(index)) continue;  // an entry that does not resolve is left out
    stations_.push_back(index);
    auto* item = new QListWidgetItem(StationBarIcon(LOB->count()), list[index].Name.toString(), LOB);
    item->setData(Qt::UserRole, index);
  }
  // With no stations, current_ becomes -1, InRange fails in FillForecastText and the memo stays
  // empty.
  current_ = stations_.empty() ? -1 : stations_.front();
  FillForecastText();
  PanelCaption->setText(LOB->count() > 0 ? LOB->item(0)->text() : QString());
  ShowTitleIcon(LOB->count() > 0 ? 0 : -1);
}

void Tfrmpkttxt::ShowTitleIcon(int position) {
  // Position -1 clears the title icon; any other position shows the same numbered icon as side-bar
  // row `position`.
  if (position < 0) ImgTitle->clear();
  else ImgTitle->setPixmap(StationBarIcon(position).pixmap(QSize(32, 32), devicePixelRatioF()));
}

void Tfrmpkttxt::FillForecastText() {
  // Clearing first means a station that is out of range leaves the memo empty instead of showing
  // the previous table.
  Memo1->clear();
  const TobsList& list = ModeList();
  if (!list.InRange(current_)) return;
  Memo1->setPlainText(PointForecastLines(list[current_], PointTextContext::Current()).join('\n'));
}

void Tfrmpkttxt::ItemClicked(int index, Qt::KeyboardModifiers modifiers) {
  // Rows outside stations_ and stations no longer valid in the mode's list are ignored, and
  // nothing changes then.
  if (index < 0 || index >= int(stations_.size())) return;
  const TobsList& list = ModeList();
  if (!list.InRange(stations_[size_t(index)])) return;
  current_ = stations_[size_t(index)];
  PanelCaption->setText(LOB->item(index)->text());
  ShowTitleIcon(index);
  FillForecastText();
  // The keypad modifier is masked out so that Alt must be the only modifier; Alt+Shift or Alt+Ctrl
  // do not toggle. Any toggle, even one clearing the last mark, switches to printing the marked
  // stations.
  if ((modifiers & ~Qt::KeypadModifier) == Qt::AltModifier && index < 6) {
    singlePrint_ = false;
    marks_[size_t(index)] = !marks_[size_t(index)];
    ShowMark(index, marks_[size_t(index)]);
  }
}

void Tfrmpkttxt::ShowMark(int position, bool on) { Images[size_t(position)]->setVisible(on); }

int Tfrmpkttxt::PrintForecastText() {
  // Opens and closes a job of its own for one printout; jobOpen stays false when no job could be
  // started, and then nothing is ended.
  bool jobOpen = false;
  const int pages = PrintMemo(jobOpen);
  if (jobOpen) platform::EndMetricPrintJob();
  return pages;
}

int Tfrmpkttxt::PrintMemo(bool& jobOpen) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const Settings& cfg = Config();
  // An empty font name or a size of zero or less falls back to Courier New at 10.
  const QString fontName = cfg.FontName.isEmpty() ? QStringLiteral("Courier New") : cfg.FontName;
  const int fontSize = cfg.FontSize > 0 ? cfg.FontSize : 10;
  // The printout is built from the memo's text, so the memo must already hold the station's table.
  const QStringList lines = Memo1->toPlainText().split('\n');
  // One job, a page per sheet: a printer that writes a file keeps every page of it, and the
  // stations marked for printing follow each other in it.
  const int pages = PrintPointText(
      lines, QString::fromLatin1(InfoOf(App().Edition).title), fontName, fontSize,
      [&jobOpen](int) -> QPainter* {
        // The first page request opens the job. Every later one, whether within this printout or
        // for a further station sharing jobOpen, begins a new sheet, and a failed newPage returns
        // null, which ends the printout early.
        if (!jobOpen) {
          QPainter* canvas = platform::BeginMetricPrintJob(QStringLiteral("Punktvorhersagen"), QPageLayout::Portrait);
          jobOpen = canvas != nullptr;
          return canvas;
        }
        return platform::ProgramPrinter().newPage() ? platform::MetricPrintCanvas() : nullptr;
      },
      [] {});
  QApplication::restoreOverrideCursor();
  return pages;
}

void Tfrmpkttxt::Print() {
  // A cancelled dialog prints nothing. Outside route planning, or when no mark was ever toggled,
  // only the shown station is printed.
  if (!platform::ConfirmPrintDialog(platform::kPrintText)) return;
  if (!App().RoutePlanning || singlePrint_) {
    PrintForecastText();
    return;
  }
  bool jobOpen = false;
  // The stations the side bar holds, wherever they stand in the forecast list (a name looked up
  // among the first points only would leave most of a route's stations unprinted).
  const TobsList& list = ModeList();
  // Marks beyond the side bar's length are never visited.
  for (int k = 0; k < 6 && k < int(stations_.size()); ++k) {
    if (!marks_[size_t(k)]) continue;
    if (list.InRange(stations_[size_t(k)])) {
      // Each marked station is made current and the memo refilled before printing, so after the
      // loop the memo holds the last printed station.
      current_ = stations_[size_t(k)];
      FillForecastText();
      PrintMemo(jobOpen);
    }
    // Each visited mark is cleared whether or not its station resolved, while singlePrint_ stays
    // false.
    marks_[size_t(k)] = false;
    ShowMark(k, false);
  }
  // The job is ended only if some station opened one.
  if (jobOpen) platform::EndMetricPrintJob();
}
