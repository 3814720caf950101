/*
 * Builds the main window's text menu of thirteen TMenuLabel entries: five top entries centred in a
 * column, and sub-entries 6 to 13 in a right-hand column shown as two groups. The entered and left
 * signals drive the hover colours and group switching, and Clicked dispatches each entry by its
 * number. The constructor wires the callbacks that the map and the picture sequence call back
 * into, applies the edition's captions and picture, and sizes the window from the screen. It also
 * sets App().ScreenScale and SymbolScale, which LayoutMenu reads to place every label. latched_
 * keeps a group open after a click until the pointer leaves subMenuRect_ or an entry opens
 * something, and Activate refreshes language, layout and data each time the window is shown or
 * becomes active.
 */
#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "access/download_dialog.h"
#include "app/picture_sequence_window.h"
#include "base/app_state.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "app/help_window.h"
#include "app/startup.h"
#include "base/translation.h"
#include "base/translation_ui.h"
#include "app/view_data.h"
#include "chart/map_window.h"
#include "data/geography.h"
#include "data/ports.h"
#include "data/sea_areas.h"
#include "platform/platform.h"
#include "platform/print_bitmap_ui.h"
#include "platform/screen_image.h"
#include "ferries/ferry_form.h"
#include "views/picture_window.h"
#include "views/text_window.h"
#include "app/picture_sequence.h"
#include "app/settings_dialog.h"
#include "views/meteogram.h"
#include "views/meteogram_window.h"
#include "views/route_table_window.h"
#include "views/sun_moon_window.h"

namespace {
// kNavy is the resting colour of the entries and of Label15, and kRed marks the entry under the
// pointer.
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);

// Used in two places, so that the tooltip set in the constructor and the one set again in
// ApplyEditionCaptions stay the same text.
QString TorvenMediumRangeHint() {
  return QString::fromUtf8("Hinweise des Seemeteorologen zur Wetterentwicklung & Wasserstandsvorhersagen");
}
}  // namespace

void TMenuLabel::enterEvent(QEnterEvent* e) {
  QLabel::enterEvent(e);
  Q_EMIT entered();
}
void TMenuLabel::leaveEvent(QEvent* e) {
  QLabel::leaveEvent(e);
  Q_EMIT left();
}
void TMenuLabel::mousePressEvent(QMouseEvent* e) {
  // A press on an entry belongs to the entry: passed on to the window, a right press would open
  // the About box there and the release could never open the entry's popup menu.
  e->accept();
}
// A release counts only inside the label's own rectangle, so pressing on an entry and dragging off
// it opens nothing. A disabled entry emits no signal at all. The right button passes the global
// position so that the receiver can pop a menu up at the pointer.
void TMenuLabel::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  if (!isEnabled() || !rect().contains(e->position().toPoint())) return;
  if (e->button() == Qt::LeftButton) Q_EMIT clicked();
  else if (e->button() == Qt::RightButton) Q_EMIT rightClicked(e->globalPosition().toPoint());
}

TMainform::TMainform(QWidget* parent) : QWidget(parent) {
  setObjectName("TMainform");
  // The map opens the meteogram of a station through this; the window is made at start.
  TFKarte::SetMeteogramHook([](int station) {
    // When the meteogram window does not exist yet, Instance gives null and the request is
    // dropped.
    if (TFMeteogr* meteogram = TFMeteogr::Instance()) meteogram->ShowStation(station);
  });
  // The stations along the route and the sun and moon are made for each opening.
  TFKarte::SetRouteTableHook([] {
    // Made on the stack with the map as parent and run modally, so each opening gets a fresh form
    // that is destroyed when exec returns.
    TRoutenform form(TFKarte::Instance());
    form.exec();
  });
  TFKarte::SetSunMoonHook([] {
    TFSrSSMoon form(TFKarte::Instance());
    form.exec();
  });
  // The map's "Enroute": the ferry form in Delmar, the route sheet's preview elsewhere.
  TFKarte::SetEnrouteHook([this](QWidget* map) {
    if (App().Edition == TEdition::Delmar) {
      if (TFerries* ferries = TFerries::Instance()) ferries->ShowModal();
      return;
    }
    // When the map passes no widget, the preview is parented to this window instead.
    ShowRouteSheetPreview(map ? map : this);
  });
  // The picture sequence's meteograms, laid out for a window of this window's size.
  SetMeteogramFrameWriter([this](int firstNumber, const QString& dir) {
    // The writer must return a count, so the first frame number is subtracted from what
    // ExportMeteograms returns. For example, with firstNumber 5 and a return of 8, the sequence
    // counts 3 meteogram frames. The size used is frameGeometry, which includes the window frame.
    return ExportMeteograms(firstNumber, frameGeometry().size(), dir) - firstNumber;
  });
  // The meteogram's panel count is the one the settings dialog derived when last confirmed (none
  // before that). The dialog is made after this window, so the link is made once events run.
  QTimer::singleShot(0, this, [] {
    // The zero-delay timer runs this only once the event loop runs. If the settings dialog still
    // does not exist then, the panel count is never linked.
    TFEinstel* settings = TFEinstel::Instance();
    if (!settings) return;
    QObject::connect(settings, &QDialog::accepted, settings,
                     [settings] { SetMeteogramPanelCount(settings->DiagramCount()); });
  });
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  pal.setColor(QPalette::WindowText, Qt::black);
  pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  setPalette(pal);
  setMouseTracking(true);

  EinBild = new QLabel(this);
  EinBild->setObjectName("EinBild");
  Label15 = new QLabel(this);
  Label15->setObjectName("Label15");
  // Entry n is stored at index n - 1, which is what MenuLabelAt(n) reads back. Entries 1 to 5 are
  // the top entries with their own hover handlers; entries 6 to 13 are italic sub-entries.
  for (int n = 1; n <= 13; ++n) {
    auto* l = new TMenuLabel(this);
    l->setObjectName(QString("MMlabel%1").arg(n));
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setItalic(n >= 6);
    l->setFont(f);
    l->setCursor(Qt::PointingHandCursor);
    l->setMouseTracking(true);
    menuLabels_ << l;
    if (n <= 5) {
      connect(l, &TMenuLabel::entered, this, [this, n] { TopEntered(n); });
      connect(l, &TMenuLabel::left, this, [this, n] { TopLeft(n); });
    } else {
      connect(l, &TMenuLabel::entered, this, [this, n] { SubEntered(n); });
      connect(l, &TMenuLabel::left, this, [this, n] { SubLeft(n); });
    }
    connect(l, &TMenuLabel::clicked, this, [this, n] { Clicked(n); });
  }
  // Index 8 is entry 9. ShowGroup skips entry 9 when it sets visibility, so this hide is never
  // undone.
  menuLabels_[8]->hide();  // "Info vom Sysop" is never shown
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
  SpeedButton1->resize(32, 32);
  Aversion = new QLabel(this);
  Aversion->setObjectName("Aversion");
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  QAction* about = PopupMenu1->addAction("About");
  about->setObjectName("About1");
  QAction* help = PopupMenu1->addAction("Hilfe");
  help->setObjectName("Hilfe1");
  connect(about, &QAction::triggered, this, &TMainform::ShowAbout);
  connect(help, &QAction::triggered, this, [] { platform::ShowHelp(App().ProgramDir + App().HelpFile, "inhalt"); });
  // Index 4 is entry 5, the help entry. Its right click offers the About and Hilfe popup, while
  // its left click opens the help through Clicked.
  connect(menuLabels_[4], &TMenuLabel::rightClicked, this, [this](const QPoint& p) { PopupMenu1->popup(p); });

  // 1. Version label.
  versionShort_ = VersionText(QString::fromLatin1(OSMARA_VERSION));
  Aversion->setText(versionShort_);
  // Index 11 is entry 12, which OpenMap treats as route planning.
  if (App().StartedWithParameters) menuLabels_[11]->setEnabled(false);
  // 2. Edition table: help files, application title, picture, caption.
  PrepareHelpFile();
  const TEdition edition = App().Edition;
  const EditionInfo& info = InfoOf(edition);
  QApplication::setApplicationName(QString::fromUtf8(info.title));
  const QString pictureName = QString::fromLatin1(info.picture);
  // When no file matches in any letter case, the result is empty and EinBild keeps no pixmap,
  // which LayoutMenu then leaves unplaced.
  const QString picture = platform::FindFileNoCase(ProgramFileDir(pictureName), pictureName);
  // At the screen's scaling: its double-size file when there is one, else smoothly enlarged.
  if (!picture.isEmpty()) EinBild->setPixmap(platform::ScreenPixmapFromFile(picture, devicePixelRatio()));
  setWindowTitle(MainCaption(edition, versionShort_));
  if (edition == TEdition::Torven) {
    menuLabels_[11]->setEnabled(false);
    // For Torven this caption is overwritten by ApplyEditionCaptions further down, since every
    // edition other than Osmara gets the STR18 text there.
    menuLabels_[12]->setText(QString::fromUtf8("Entwicklung/Wasserstand"));
    menuLabels_[12]->setToolTip(TorvenMediumRangeHint());
  }
  // 3. Window size: the screen, at most 1024 x 768.
  QSize size(1024, 768);
  // boundedTo takes the smaller value in each dimension, so a 1366 x 700 available area gives 1024
  // x 700.
  if (QScreen* s = QGuiApplication::primaryScreen()) size = size.boundedTo(s->availableGeometry().size());
  // 4. Language, for Qt's own dialogs as well.
  FollowLanguageWithQtTranslations();
  InstallTranslation(this, "TMainform");
  SetActiveLanguage(LanguageOfSetting(Config().Language));
  // Printing into a file that exists asks first, in the user's language.
  platform::SetReplaceFileQuestion([](const QString& path) {
    const QString text = GetUserString("TMainform", "STR29").arg(QDir::toNativeSeparators(path));
    return ShowTranslatedMessage(text, platform::MsgType::Confirmation, platform::mbYes | platform::mbNo) ==
           platform::mbYes;
  });
  // 5. Scales.
  App().ScreenScale = size.width() / 640.0;
  App().SymbolScale = 0.55 * App().ScreenScale;
  // 6. and 9. Edition captions.
  ApplyEditionCaptions();
  // 7.
  resize(size);
  if (QScreen* s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
  LayoutMenu();
  // A language switch gives the labels new texts (the translation's listener, added earlier,
  // runs first): laid out again for them.
  languageListener_ = AddLanguageListener([this] { LayoutMenu(); });
  // 8.
  App().RegionLetter = InitialRegionLetter();
  // 10.
  SpeedButton1->setEnabled(!Config().Automatisch);
  // Started with parameters and "Filmstart automatisch": the picture sequence starts by itself.
  if (App().StartedWithParameters && Config().Automatisch) Timer1->start(1000);
  // Starts with every sub-entry hidden.
  ShowGroup(MenuGroup::None);

  // 11. Help requests (the help buttons, F1) go to the program's help viewer.
  help_ = std::make_unique<HelpViewer>();
  // The picture sequence, from the button or once from the timer.
  auto openSequence = [this] {
    // Run modally on the stack. When it stops, SpeedButton1 is enabled again, even if it started
    // disabled because Config().Automatisch is set.
    TFAbfolge sequence(this);
    connect(&sequence, &TFAbfolge::Stopped, SpeedButton1, [this] { SpeedButton1->setEnabled(true); });
    sequence.exec();
  };
  connect(SpeedButton1, &QToolButton::clicked, this, openSequence);
  connect(Timer1, &QTimer::timeout, this, [this, openSequence] {
    Timer1->stop();
    openSequence();
  });
}

// Without this removal, a later language switch would call LayoutMenu on a destroyed window.
TMainform::~TMainform() { RemoveLanguageListener(languageListener_); }

void TMainform::ApplyEditionCaptions() {
  const TEdition e = App().Edition;
  auto str = [](const char* key) { return GetUserString("TMainform", key); };
  // Index 5 is entry 6 and index 6 is entry 7. Editions not named here keep the entry's caption as
  // it is.
  if (e == TEdition::Torven || e == TEdition::Solwin || e == TEdition::Vantis) menuLabels_[5]->setText(str("STR19"));
  else if (e == TEdition::Delmar || e == TEdition::Parvol) menuLabels_[5]->setText(str("STR16"));
  else if (e == TEdition::Kamber) menuLabels_[5]->setText(str("STR22"));
  if (e != TEdition::Osmara) menuLabels_[12]->setText(str("STR18"));
  // Torven's hint stays its own: only the caption gives way to "Mittelfrist".
  if (e == TEdition::Torven) menuLabels_[12]->setToolTip(TorvenMediumRangeHint());
  if (e == TEdition::Delmar) {
    menuLabels_[6]->setText(str("STR23"));
    // Entry 13 is also disabled here for Delmar, and ShowGroup hides it for this edition on every
    // call.
    menuLabels_[12]->setEnabled(false);
  }
}

void TMainform::LayoutMenu() {
  const int H = height(), W = width();
  const double s = App().ScreenScale;
  // The point size is kept at least 1, so a very small window still gets valid fonts. adjustSize
  // then makes each label fit its new text before it is centred or right-aligned.
  auto place = [](QLabel* l, int pointSize) {
    QFont f = l->font();
    f.setPointSize(std::max(1, int(Nearest(pointSize))));
    l->setFont(f);
    l->adjustSize();
  };
  // Entry 5 is moved first because the loop below keeps its own y. With H = 768, entry 5 sits at
  // 384 - 76 = 308, and entries 1 to 4 sit at 384, 460, 536 and 612.
  MenuLabelAt(5)->move(MenuLabelAt(5)->x(), H / 2 - H / 10);
  for (int n = 1; n <= 5; ++n) {
    TMenuLabel* l = MenuLabelAt(n);
    place(l, int(Nearest(15 * s)));
    const int top = n <= 4 ? H / 2 + (H / 10) * (n - 1) : l->y();
    l->move(W / 2 - l->width() / 2, top);
  }
  place(Label15, int(Nearest(15 * s)));
  QPalette p = Label15->palette();
  p.setColor(QPalette::WindowText, kNavy);
  Label15->setPalette(p);
  // Label15 sits two of its heights above entry 5, clamped so that it never goes above the window
  // top.
  Label15->move(W / 2 - Label15->width() / 2, std::max(0, H / 2 - H / 10 - 2 * Label15->height()));
  // The forecast entries stand above the level of "Neue Daten/Konfig", from where "Mittelfrist"
  // starts the column upwards.
  MenuLabelAt(13)->move(MenuLabelAt(13)->x(), MenuLabelAt(3)->y());
  // The column is built from the bottom up. Entry 13 is placed first, then entries 12, 11 and 10,
  // each one step of Nearest(24 * s) above the one below it. All of them are right-aligned W / 10
  // from the right edge.
  for (int n = 13; n >= 10; --n) {
    TMenuLabel* l = MenuLabelAt(n);
    place(l, int(Nearest(8 * s)));
    const int top = n < 13 ? MenuLabelAt(n + 1)->y() - int(Nearest(24 * s)) : l->y();
    l->move(W - l->width() - W / 10, top);
  }
  MenuLabelAt(9)->move(MenuLabelAt(9)->x(), MenuLabelAt(1)->y());
  // Entry 9 takes entry 1's y. Entries 8, 7 and 6 are then each placed one step above the one
  // below them, so this group ends level with entry 1 while the other group ends level with entry
  // 3.
  for (int n = 9; n >= 6; --n) {
    TMenuLabel* l = MenuLabelAt(n);
    place(l, int(Nearest(8 * s)));
    const int top = MenuLabelAt(n + 1)->y() - int(Nearest(24 * s));
    l->move(W - l->width() - W / 10, n == 9 ? MenuLabelAt(1)->y() : top);
  }
  TMenuLabel* l11 = MenuLabelAt(11);
  TMenuLabel* l13 = MenuLabelAt(13);
  // This rectangle runs from entry 11's left edge and 30 pixels above entry 10 to entry 13's right
  // edge and top. mouseMoveEvent clears the latch when the pointer leaves it.
  subMenuRect_ = QRect(QPoint(l11->x(), MenuLabelAt(10)->y() - 30), QPoint(l13->x() + l13->width(), l13->y()));
  SpeedButton1->move(int(Nearest(0.5 * SpeedButton1->width())), H - 3 * SpeedButton1->height());
  // EinBild is only sized and placed when a picture was loaded.
  if (!EinBild->pixmap().isNull()) {
    EinBild->adjustSize();
    EinBild->move(W / 10, H / 10);
  }
  Aversion->adjustSize();
  Aversion->move(W - Aversion->width() - 10, H - Aversion->height() - 10);
}

// Akt shows entries 6 to 8 and Vhs shows entries 10 to 13, while None hides every sub-entry. Entry
// 9's visibility is never touched here.
void TMainform::ShowGroup(MenuGroup group) {
  group_ = group;
  for (int n = 6; n <= 13; ++n) {
    if (n == 9) continue;
    const bool akt = n >= 6 && n <= 8;
    const bool visible = group == MenuGroup::Akt ? akt : group == MenuGroup::Vhs ? (n >= 10) : false;
    MenuLabelAt(n)->setVisible(visible);
  }
  // These edition rules run again on every call, so switching groups cannot re-enable entry 12 for
  // Torven or show entry 13 for Delmar.
  if (App().Edition == TEdition::Torven) MenuLabelAt(12)->setEnabled(false);
  if (App().Edition == TEdition::Delmar) MenuLabelAt(13)->hide();
}

namespace {
// Active and inactive text colour; a disabled entry keeps the greyed text of its style.
void Colour(QLabel* l, const QColor& c) {
  QPalette p = l->palette();
  p.setColor(QPalette::Active, QPalette::WindowText, c);
  p.setColor(QPalette::Inactive, QPalette::WindowText, c);
  l->setPalette(p);
}
}  // namespace

void TMainform::ColourAll(const QColor& c) {
  for (TMenuLabel* l : menuLabels_) Colour(l, c);
}

void TMainform::TopEntered(int n) {
  // While a group is latched, hovering over the top entries changes neither colours nor group. A
  // disabled entry 1 is ignored entirely.
  if (latched_ || (n == 1 && !MenuLabelAt(1)->isEnabled())) return;
  ColourAll(kNavy);
  Colour(MenuLabelAt(n), kRed);
  // Entry 4 only turns red; it leaves the current group showing.
  if (n == 1) ShowGroup(MenuGroup::Akt);
  else if (n == 2) ShowGroup(MenuGroup::Vhs);
  else if (n == 3 || n == 5) ShowGroup(MenuGroup::None);
}

void TMainform::TopLeft(int n) {
  if (latched_ || (n == 1 && !MenuLabelAt(1)->isEnabled())) return;
  Colour(MenuLabelAt(n), kNavy);
}

void TMainform::SubEntered(int n) {
  Colour(MenuLabelAt(n), kRed);
  // Marks the pointer as inside the sub-menu, which mouseMoveEvent needs before it can clear the
  // latch.
  inSubMenu_ = true;
}

void TMainform::SubLeft(int n) {
  // Leaving entry 10 keeps the latch, and keeps the entry red while latched. Leaving any other
  // sub-entry clears the latch.
  if (n == 10) {
    if (!latched_) Colour(MenuLabelAt(n), kNavy);
    return;
  }
  Colour(MenuLabelAt(n), kNavy);
  latched_ = false;
}

void TMainform::mouseMoveEvent(QMouseEvent* e) {
  // The window only receives moves over its own background, because the labels track the mouse
  // themselves. Leaving the rectangle resets both flags but keeps the group and colours as they
  // are.
  if (inSubMenu_ && !subMenuRect_.contains(e->position().toPoint())) {
    latched_ = false;
    inSubMenu_ = false;
  }
  QWidget::mouseMoveEvent(e);
}

void TMainform::mousePressEvent(QMouseEvent* e) {
  // The labels accept their own presses, so only a right press on the window background reaches
  // this and opens About.
  if (e->button() == Qt::RightButton) ShowAbout();
  QWidget::mousePressEvent(e);
}

void TMainform::Clicked(int n) {
  AppState& app = App();
  switch (n) {
    case 1:
      // A click latches the group. A second click while latched does nothing, until the latch is
      // cleared by hovering off the sub-entries or by an entry that opens something.
      if (!latched_) { ShowGroup(MenuGroup::Akt); latched_ = true; }
      break;
    case 2:
      if (!latched_) { ShowGroup(MenuGroup::Vhs); latched_ = true; }
      break;
    case 3:
      // The download dialog is made once at start, as a child of this window.
      if (auto* mailer = findChild<TFmailer*>(QString(), Qt::FindDirectChildrenOnly)) mailer->exec();
      latched_ = false;
      break;
    case 4:
      Exit();
      break;
    case 5:
      platform::ShowHelp(app.ProgramDir + App().HelpFile);
      latched_ = false;
      break;
    case 6:
    case 10:
      // Entry 6 opens the analysis charts and entry 10 the forecast charts.
      OpenPictures(n == 6);
      latched_ = false;
      break;
    case 7:
    case 13:
      OpenTexts(n == 7);
      latched_ = false;
      break;
    case 8:
    case 11:
    case 12:
      OpenMap(n);
      // After route planning, entry 12, the group stays latched.
      if (n != 12) latched_ = false;
      break;
    default:
      latched_ = false;
      break;
  }
}

void TMainform::OpenMap(int entry) {
  AppState& app = App();
  if (entry == 8) {
    // Vantis needs the forecast area for the observation map.
    if (app.Edition == TEdition::Vantis) {
      app.ForecastMode = true;
      // exit(1) sets the event loop's return code. This function still returns normally, and the
      // program ends once control is back in the loop.
      if (LoadViewData() == ViewLoad::CoastlineMissing) return QCoreApplication::exit(1);
    }
    app.ForecastMode = false;
  } else {
    app.ForecastMode = true;
    app.OutlookMode = false;
    // Entry 11 clears RoutePlanning, and only entry 12 sets it.
    app.RoutePlanning = entry == 12;
  }
  switch (LoadViewData()) {
    case ViewLoad::Loaded:
      if (TFKarte* map = TFKarte::Instance()) map->ShowMap();
      break;
    case ViewLoad::CoastlineMissing:
      QCoreApplication::exit(1);
      break;
    case ViewLoad::NotFound:
      // When no data are found, nothing is shown and the program keeps running.
      break;
  }
}

void TMainform::OpenPictures(bool analysis) {
  App().PictureMode = analysis;
  TFPics pictures(this);
  pictures.exec();
}

void TMainform::OpenTexts(bool currentReports) {
  App().TextMode = currentReports;
  TFtexte texts(this, currentReports);
  texts.exec();
}

void TMainform::Exit() {
  QString error;
  // A failed save is reported, but the program quits regardless.
  if (!SaveSettings(&error)) ShowTranslatedMessage(error, platform::MsgType::Error, platform::mbOK);
  // Old data files are removed from DataDir only when automatic deletion is enabled, using the
  // LoeschTag setting.
  if (Config().LoeschAutom) DeleteOldDataFiles(App().DataDir, Config().LoeschTag);
  QApplication::quit();
}

void TMainform::ShowAbout() {
  // Aversion shows the long version text only while the box is open; the short text is restored
  // after exec returns.
  Aversion->setText("Version " + QString::fromLatin1(OSMARA_VERSION));
  QDialog box(this);
  box.setObjectName("TAboutBox");
  box.setWindowTitle("About");
  auto* layout = new QVBoxLayout(&box);
  auto* icon = new QLabel(&box);
  icon->setPixmap(windowIcon().pixmap(32, 32));
  layout->addWidget(icon);
  auto* label1 = new QLabel(QApplication::applicationName(), &box);
  label1->setObjectName("Label1");
  QFont f(QStringLiteral("Arial"));
  f.setBold(true);
  f.setPixelSize(16);
  label1->setFont(f);
  label1->setStyleSheet("color: navy");
  layout->addWidget(label1);
  auto* label7 = new QLabel("Osmarasystem", &box);
  label7->setObjectName("Label7");
  layout->addWidget(label7);
  const TDateTime exeDate = FileDate(App().ExePath);
  auto* label6 = new QLabel(Aversion->text() + " / " + FormatDateTime("dd mmm yyyy", exeDate), &box);
  label6->setObjectName("Label6");
  layout->addWidget(label6);
  QLocale thousands(QLocale::English);
  // English grouping puts commas in the kilobyte count, so 8 GiB shows as 8,388,608 KB.
  layout->addWidget(new QLabel(thousands.toString(platform::PhysicalMemoryBytes() / 1024) + " KB", &box));
  layout->addWidget(new QLabel(QString("%1 %").arg(platform::MemoryLoadPercent()), &box));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
  connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  layout->addWidget(buttons);
  box.exec();
  Aversion->setText(versionShort_);
}

void TMainform::Activate() {
  // The play button is visible only when the program was started with parameters.
  SpeedButton1->setVisible(App().StartedWithParameters);
  if (App().LanguageChanged) {
    // The flag is consumed here, so a language change is applied once, on the next activation.
    App().LanguageChanged = false;
    SetActiveLanguage(LanguageOfSetting(Config().Language));
  }
  LayoutMenu();
  // In Solwin and Vantis, entry 8 is enabled only when DataDir holds a file named by eight
  // characters, then .ao and the region letter. Every other edition always has entry 8 enabled.
  if (App().Edition == TEdition::Solwin || App().Edition == TEdition::Vantis)
    MenuLabelAt(8)->setEnabled(!platform::ListMatching(App().DataDir, "????????.ao" + App().RegionLetter).isEmpty());
  else
    MenuLabelAt(8)->setEnabled(true);
  // 5. The port list; without it the map offers no ports.
  if (ReadPorts(StationList(), PortFileName())) Config().Staedte = false;
  // 6. Parvol's sea areas and lanes.
  if (App().Edition == TEdition::Parvol) {
    ReadSeaAreaLines();
    ReadShippingLanes();
  }
}

void TMainform::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Same formula as in the constructor, so that LayoutMenu's sizes follow the new width.
  App().ScreenScale = width() / 640.0;
  App().SymbolScale = 0.55 * App().ScreenScale;
  LayoutMenu();
}

void TMainform::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Together with showEvent, this can run Activate twice when the window is first shown and
  // activated.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
}

void TMainform::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Activate();
}

void TMainform::closeEvent(QCloseEvent* e) {
  // The help window is closed first, so that it does not stay open after the main window goes.
  if (help_) help_->CloseWindow();
  e->accept();
  QApplication::quit();
}
