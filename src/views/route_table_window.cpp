/*
 * A dialog that shows the route-stations picture as an image at the main window's size. The
 * picture is redrawn on each showing from the current route, the data and the map's check list.
 * Its buttons print the picture, open the point text of its first station and show help. The
 * picture is kept in bitmap_ and the drawn rows in drawn_, and the print and point-text buttons
 * read them.
 */
#include "views/route_table_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "base/app_state.h"
#include "base/translation.h"
#include "base/translation_ui.h"
#include "chart/map_window.h"
#include "chart/station_plots.h"
#include "data/data_state.h"
#include "platform/platform.h"
#include "platform/print_bitmap_ui.h"
#include "platform/tool_button_ui.h"
#include "views/meteogram.h"
#include "views/point_text_window.h"

namespace {
QString Str(const char* key) { return GetUserString("TRoutenform", key); }
const char* const kHelpTopic = "streckenplanung#stationen";

// The main window's size, which this window and its picture take.
QSize MainWindowSize() {
  // The first top-level widget named TMainform gives the size; without one the size is 1024 by
  // 768.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "TMainform") return w->size();
  return QSize(1024, 768);
}
}  // namespace

TRoutenform::TRoutenform(QWidget* parent) : QDialog(parent) {
  setObjectName("TRoutenform");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  TButton3 = AddToolButton(ToolBar1, "TButton3", QStyle::SP_DialogHelpButton);
  TButton2 = AddToolButton(ToolBar1, "TButton2", QStyle::SP_FileDialogContentsView);
  TButton1 = AddToolButton(ToolBar1, "TButton1", QStyle::SP_ArrowBack);
  TButton4 = AddToolButton(ToolBar1, "TButton4", QStyle::SP_FileDialogDetailedView);
  layout->addWidget(ToolBar1);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // An ignored size policy keeps the label's pixmap from dictating the window's size.
  Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  Image1->setStyleSheet("background: white");
  layout->addWidget(Image1, 1);
  connect(TButton1, &QToolButton::clicked, this, &QDialog::accept);
  connect(TButton2, &QToolButton::clicked, this, &TRoutenform::TButton2Click);
  connect(TButton4, &QToolButton::clicked, this, &TRoutenform::TButton4Click);
  connect(TButton3, &QToolButton::clicked, this, [] { platform::ShowHelp(App().ProgramDir + App().HelpFile, kHelpTopic); });
  // The filter lets a right click on the help button open help as well.
  TButton3->installEventFilter(this);
  resize(MainWindowSize());
  InstallTranslation(this, "TRoutenform");
}

std::vector<bool> TRoutenform::MapTicks() {
  // The check list shows the selection; an entry that offers no check box (or a selection the
  // list does not show, as while a route is drawn) cannot have been unticked, so it counts.
  std::vector<bool> ticked(Plots().SelectionNames.size(), true);
  // Example: 3 selection names and a list of 5 items with item 1 unticked give true, false, true,
  // true, true.
  if (TFKarte* map = TFKarte::Instance()) {
    ticked.resize(std::max<size_t>(ticked.size(), size_t(map->LbStation->count())), true);
    for (int i = 0; i < map->LbStation->count(); ++i) {
      const QVariant state = map->LbStation->item(i)->data(Qt::CheckStateRole);
      if (state.isValid()) ticked[size_t(i)] = state.toInt() == Qt::Checked;
    }
  }
  return ticked;
}

void TRoutenform::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Redrawn on every showing, so the picture follows changes to the route, the data and the ticks
  // made while the window was hidden.
  FormActivate();
}

void TRoutenform::FormActivate() {
  setWindowTitle(Str("STR1"));
  TButton1->setToolTip(Str("STR4"));
  TButton2->setToolTip(Str("STR3"));
  TButton3->setToolTip(Str("STR2"));
  TButton4->setToolTip(Str("STR5"));
  const QSize size = MainWindowSize();
  bitmap_ = QImage(size, QImage::Format_RGB32);
  bitmap_.fill(Qt::white);
  {
    // The painter lives only in this block, so it has finished with the image before the image is
    // copied into the label.
    QPainter p(&bitmap_);
    p.setFont(MeteogramFont());
    drawn_ = DrawRouteStations(p, RouteStationsLayout::For(size), CurrentRouteStationsInput(MapTicks()));
  }
  Image1->setPixmap(QPixmap::fromImage(bitmap_));
  // The title shows string 1 while drawing and string 8 once the picture is in place.
  setWindowTitle(Str("STR8"));
}

QString TRoutenform::PrintTitle() const {
  // Takes the first 11 characters of the forecast time followed by UTC; the edition decides which
  // system name comes first.
  const QString title = Str("Str6") + " " + Data().ForecastDataTime.left(11) + "UTC: ";
  const QString system = Str("Str7");
  switch (App().Edition) {
    case TEdition::Torven: return system + " TORVEN: " + title;
    case TEdition::Delmar: return system + " Delmar: " + title;
    case TEdition::Solwin: return system + " SOLWIN: " + title;
    default: return system + " OSMARA: " + title;
  }
}

void TRoutenform::TButton2Click() {
  // Nothing is printed until a picture has been drawn, or when the print dialog is declined. The
  // window is disabled under a wait cursor while the bitmap prints.
  if (!bitmap_.isNull() && platform::ConfirmPrintDialog(platform::kPrintRouteStations)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    platform::PrintBitmap(bitmap_, PrintTitle(), this);
    setEnabled(true);
    QApplication::restoreOverrideCursor();
  }
  // The plot colours go back to the defaults whether or not anything was printed.
  App().PlotColors = App().DefaultPlotColors;
}

void TRoutenform::TButton4Click() {
  Tfrmpkttxt text(this);
  // Uses the first drawn row's station, or the marked station when no row was drawn.
  text.SetStation(drawn_.Rows.empty() ? Plots().Marked : drawn_.Rows.front());
  text.exec();
}

bool TRoutenform::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TButton3 && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    platform::ShowHelp(App().ProgramDir + App().HelpFile, kHelpTopic);
    // Returning true consumes the press, so the button itself never sees the right click.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
