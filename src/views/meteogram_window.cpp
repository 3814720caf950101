/*
 * Runs the modal meteogram window: a toolbar with help, print, return and text buttons over a
 * label that holds a picture of one station's meteogram. ShowStation stores the index and runs the
 * dialog. Each show, and each resize while visible, calls Activate, which looks the record up in
 * the list of the current mode, sets the title and renders a picture sized to the space under the
 * toolbar. Print and PrintTitle work from that last picture, which is dropped when the dialog
 * returns. A file-scope pointer remembers the most recently built window for Instance.
 */
#include "views/meteogram_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "base/translation_ui.h"
#include "data/data_state.h"
#include "platform/platform.h"
#include "platform/print_bitmap_ui.h"
#include "platform/tool_button_ui.h"
#include "views/meteogram.h"
#include "views/point_text_window.h"

namespace {
// The most recently constructed window; the destructor clears it only while it still points at
// that window, so a later window's registration survives an earlier one's destruction.
TFMeteogr* g_instance = nullptr;
}

TFMeteogr::TFMeteogr(QWidget* parent) : QDialog(parent) {
  setObjectName("TFMeteogr");
  g_instance = this;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar2 = new QToolBar(this);
  ToolBar2->setObjectName("ToolBar2");
  Tbtn3 = AddToolButton(ToolBar2, "Tbtn3", QStyle::SP_DialogHelpButton);
  TBtn2 = AddToolButton(ToolBar2, "TBtn2", QStyle::SP_FileDialogContentsView);
  TBtn1 = AddToolButton(ToolBar2, "TBtn1", QStyle::SP_ArrowBack);
  TBtn4 = AddToolButton(ToolBar2, "TBtn4", QStyle::SP_FileDialogDetailedView);
  Label1 = new QLabel(ToolBar2);
  Label1->setObjectName("Label1");
  Label1->setTextFormat(Qt::PlainText);  // the station's name from the data file
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  ToolBar2->addWidget(Label1);
  layout->addWidget(ToolBar2);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setAlignment(Qt::AlignCenter);
  // With the Ignored policy the pixmap's size never pushes the window larger; the label takes
  // whatever space the layout gives it.
  Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  Image1->setStyleSheet("background: white");
  layout->addWidget(Image1, 1);

  connect(TBtn1, &QToolButton::clicked, this, &QDialog::accept);
  connect(TBtn2, &QToolButton::clicked, this, &TFMeteogr::Print);
  connect(TBtn4, &QToolButton::clicked, this, &TFMeteogr::ShowAsText);
  // The help button: a right click asks for the page too (the program shows one page per window).
  connect(Tbtn3, &QToolButton::clicked, this, [] { platform::ShowHelp(App().ProgramDir + App().HelpFile, "meteogramm"); });
  // The clicked signal does not report right presses, so they are caught in eventFilter.
  Tbtn3->installEventFilter(this);

  // As large as the main window.
  if (parent) resize(parent->size());
  else resize(1024, 768);
  InstallTranslation(this, "TFMeteogr");
}

TFMeteogr::~TFMeteogr() {
  if (g_instance == this) g_instance = nullptr;
}

TFMeteogr* TFMeteogr::Instance() { return g_instance; }

void TFMeteogr::SetStation(int index) { station_ = index; }

int TFMeteogr::ShowStation(int index) {
  SetStation(index);
  const int result = exec();
  picture_ = QImage();  // nothing is kept between openings
  Image1->clear();
  return result;
}

const TobsRecord* TFMeteogr::Record() const {
  const DataState& d = Data();
  const TobsList& list = App().ForecastMode ? d.ForecastList : d.ObservationList;
  // Null when InRange rejects the index, for the list of whichever mode is active now; Activate
  // and PrintTitle both cope with null.
  return list.InRange(station_) ? &list[station_] : nullptr;
}

void TFMeteogr::Activate() {
  const TobsRecord* r = Record();
  if (!r) return;  // an error leaves the previous picture
  QFont titleFont = MeteogramFont();
  titleFont.setBold(true);
  Label1->setFont(titleFont);
  Label1->setText(MeteogramTitle(*r));
  // Each side is at least 100 pixels. For example, a 1024×768 dialog with a 30-pixel toolbar hint
  // gives 1024×728. The layout is then asked for a window of the frame's width by picture height +
  // kMeteogramChromeHeight, the same outer size a stand-alone picture assumes.
  const QSize picture(std::max(100, width()), std::max(100, height() - ToolBar2->sizeHint().height() - 10));
  const MeteogramContext context =
      MeteogramContext::Current(frameGeometry().width(), picture.height() + kMeteogramChromeHeight);
  picture_ = RenderMeteogram(*r, context, picture, devicePixelRatioF());
  Image1->setPixmap(QPixmap::fromImage(picture_));
}

void TFMeteogr::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Activate();
}

void TFMeteogr::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  // Resize events also arrive before the first show; rendering then waits for showEvent.
  if (isVisible()) Activate();
}

bool TFMeteogr::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Tbtn3 && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    platform::ShowHelp(App().ProgramDir + App().HelpFile, "meteogramm");
    // The press is consumed, so the button does not react to it as well.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

QString TFMeteogr::PrintTitle() const {
  const TobsRecord* r = Record();
  const QString name = r ? r->Name.toString() : QString();
  // STR19, the first 11 characters of the forecast data time, "UTC: " and the station name, which
  // is empty without a record.
  const QString title = GetUserString("TFMeteogr", "STR19") + " " + Data().ForecastDataTime.left(11) + "UTC: " + name;
  const QString system = GetUserString("TFMeteogr", "Str20");
  switch (App().Edition) {
    // Only Torven in observation mode uses the current-reports wording; every other case appends
    // the forecast title.
    case TEdition::Torven:
      if (!App().ForecastMode) return system + " TORVEN: " + " Aktuelle Meldungen : " + name;
      return system + " TORVEN: " + title;
    case TEdition::Delmar: return system + " Delmar: " + title;
    case TEdition::Solwin: return system + " SOLWIN: " + title;
    default: return system + " OSMARA: " + title;
  }
}

void TFMeteogr::Print() {
  // There is nothing to print before the first successful Activate or after the dialog has
  // returned.
  if (picture_.isNull()) return;
  if (!platform::ConfirmPrintDialog(platform::kPrintMeteogram)) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The dialog is disabled under a wait cursor while PrintBitmap runs, and both are undone
  // afterwards in reverse order.
  setEnabled(false);
  // The printout gets the picture at one pixel per layout pixel, as drawn for the window.
  QImage bitmap = picture_;
  bitmap.setDevicePixelRatio(1.0);
  platform::PrintBitmap(bitmap, PrintTitle(), this);
  setEnabled(true);
  QApplication::restoreOverrideCursor();
  // The print button is released by hand after the modal print run.
  TBtn2->setDown(false);
}

void TFMeteogr::ShowAsText() {
  Tfrmpkttxt text(this);
  text.SetStation(station_);
  text.exec();
}
