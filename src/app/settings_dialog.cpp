/*
 * Builds the six-page settings dialog, fills it from the shared settings record (Config()) and
 * application state (App()), and writes the controls back into them. The constructor builds every
 * page once, then applies the edition's layout and the texts of the active language; each showing
 * runs Activate to fill the controls again. Many controls write into the record as soon as they
 * are clicked or edited, while the rest are taken over only by ReadDialog. ReadDialog runs when a
 * page is left and when the dialog closes, and it can refuse a data directory or a proxy port,
 * which keeps the user on the page or keeps the dialog open. Both leaving a page and OK write the
 * settings file. The dialog registers itself in g_instance and through the settings-dialog hooks,
 * and the file also holds a radio group, a minutes:seconds spin box and the style button pictures.
 */
#include "app/settings_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "access/transfer_dialog.h"
#include "base/app_state.h"
#include "base/codepage.h"
#include "base/numbers.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "base/settings_rules.h"
#include "base/translation.h"
#include "base/translation_ui.h"
#include "chart/gps_position.h"
#include "platform/dial_up.h"
#include "platform/file_dialog.h"
#include "platform/platform.h"
#include "platform/screen_image.h"
#include "platform/gps_source.h"
#include "platform/serial_ports.h"

namespace {
// A QPointer, so Instance() returns null once the dialog has been destroyed instead of a dangling
// pointer.
QPointer<TFEinstel> g_instance;
// The table that holds this dialog's user strings; InstallTranslation is given the same name.
constexpr const char* kTable = "TFEinstel";
constexpr int kHelpPlots = 4451;
constexpr int kHelpPassive = 543;

// Looks up a user string of this dialog's table by key, for example "STR1" for the general page's
// tab caption.
QString Str(const char* key) { return GetUserString(QString::fromLatin1(kTable), QString::fromLatin1(key)); }

// Items of a list control, "|"-separated in one user string of the table.
QStringList Items(const char* key) { return Str(key).split('|'); }

// Renames the existing items only: the number of items stays the same, texts beyond the box's
// count are dropped, and items with no text keep theirs. The selection is put back afterwards.
void SetItems(QComboBox* box, const QStringList& items) {
  const int index = box->currentIndex();
  for (int i = 0; i < items.size() && i < box->count(); ++i) box->setItemText(i, items[i]);
  box->setCurrentIndex(index);
}

// The caption is German text in UTF-8. The object name lets the control be found by name.
QCheckBox* Check(QWidget* parent, const char* name, const char* german) {
  auto* b = new QCheckBox(QString::fromUtf8(german), parent);
  b->setObjectName(name);
  return b;
}
// A line edit with no text, named so it can be found by name.
QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}
// A label with its German caption in UTF-8, named like the other controls.
QLabel* Label(QWidget* parent, const char* name, const char* german) {
  auto* l = new QLabel(QString::fromUtf8(german), parent);
  l->setObjectName(name);
  return l;
}

// Pictures of the style buttons: the four ways of drawing wind and the four precipitation fills,
// drawn anew for the screen's scaling.
QIcon WindStyleIcon(int style) {
  // The painter draws into a 40 by 28 picture, filled white before the strokes are drawn.
  return platform::PaintedIcon(
      [style](QPainter& p) {
        p.fillRect(QRectF(0, 0, 40, 28), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1.5));
        // Styles 0 and 1 share the arrow strokes and style 1 adds the circle; every other value,
        // negative ones included, falls to the default two-picture drawing.
        switch (style) {
          case 0:  // arrow only
          case 1:  // arrow on a station circle
            p.drawLine(6, 22, 30, 8);
            p.drawLine(30, 8, 24, 8);
            p.drawLine(30, 8, 27, 13);
            if (style == 1) p.drawEllipse(QPointF(6, 22), 4, 4);
            break;
          case 2: {  // direction and speed as lines in one picture
            // Two curves: the first in black, the second in blue, drawn over each other in the
            // same picture.
            QPainterPath a, b;
            a.moveTo(2, 20);
            a.cubicTo(12, 4, 24, 26, 38, 8);
            b.moveTo(2, 10);
            b.cubicTo(14, 22, 26, 4, 38, 18);
            p.drawPath(a);
            p.setPen(QPen(Qt::blue, 1.5));
            p.drawPath(b);
            break;
          }
          default: {  // two pictures
            // Two stacked frames, each with its own line: black in the upper one and blue in the
            // lower one.
            p.drawRect(1, 1, 38, 12);
            p.drawRect(1, 15, 38, 12);
            p.drawLine(3, 10, 36, 4);
            p.setPen(QPen(Qt::blue, 1.5));
            p.drawLine(3, 18, 36, 25);
            break;
          }
        }
      },
      QSize(40, 28));
}

QIcon RainStyleIcon(int style) {
  return platform::PaintedIcon(
      [style](QPainter& p) {
        p.fillRect(QRectF(0, 0, 28, 28), Qt::white);
        // The brush index follows RainStyle: solid, diagonal, crossed, no fill.
        const Qt::BrushStyle brushes[] = {Qt::SolidPattern, Qt::BDiagPattern, Qt::DiagCrossPattern, Qt::NoBrush};
        p.setPen(QPen(Qt::blue, 1));
        // Clamped so that any style stays inside the four brushes, for example 7 draws the empty
        // frame and -1 the solid one.
        p.setBrush(QBrush(Qt::blue, brushes[std::clamp(style, 0, 3)]));
        p.drawRect(6, 6, 16, 20);
      },
      QSize(28, 28));
}

// Auto-exclusive checkable buttons exclude each other among siblings, so the four wind buttons
// (children of GBWindStyle) and the four rain buttons (children of the rain box) form two separate
// groups.
QToolButton* StyleButton(QWidget* parent, const char* name, const QIcon& icon, QSize size) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setIcon(icon);
  b->setIconSize(size);
  b->setCheckable(true);
  b->setAutoExclusive(true);
  return b;
}

// The system's words when a field holds no whole number.
void ShowConversionError(const QString& text) {
  // The message is passed in English and translated by ShowTranslatedMessage before it is shown.
  ShowTranslatedMessage(QStringLiteral("'%1' is not a valid integer value").arg(text), platform::MsgType::Error,
                        platform::mbOK);
}
}  // namespace

// ---------------------------------------------------------------------------------------------

TRadioGroup::TRadioGroup(const QString& name, const QStringList& items, QWidget* parent, int columns)
    : QGroupBox(parent), group_(new QButtonGroup(this)) {
  // The buttons fill the grid column by column. For example, 4 items in 2 columns give rows = (4 +
  // 1) / 2 = 2, so items 0 and 1 stand in column 0 and items 2 and 3 in column 1.
  setObjectName(name);
  auto* grid = new QGridLayout(this);
  const int rows = (int(items.size()) + columns - 1) / columns;
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    // Each button is named after the group and its index, for example "RGSprache_1".
    b->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
    // The button's id is its index, so checkedId() is the item index, or -1 while no button is
    // checked.
    group_->addButton(b, i);
    grid->addWidget(b, i % rows, i / rows);
    buttons_ << b;
  }
  // idClicked comes only from clicks, not from setChecked, so SetItemIndex never sends Clicked.
  connect(group_, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
}

// -1 when no item is checked.
int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

// An index outside the items, such as -1 or a stored value that is too large, leaves every button
// unchecked.
void TRadioGroup::SetItemIndex(int index) {
  if (index >= 0 && index < buttons_.size()) {
    buttons_[index]->setChecked(true);
    return;
  }
  // No item: an exclusive group keeps one checked unless it is released for a moment.
  group_->setExclusive(false);
  for (QRadioButton* b : buttons_) b->setChecked(false);
  group_->setExclusive(true);
}

// Seconds shown as two-digit minutes and seconds, for example 95 as "01:35" and 181 as "03:01".
QString TMinSecSpinBox::textFromValue(int value) const {
  return QStringLiteral("%1:%2").arg(value / 60, 2, 10, QChar('0')).arg(value % 60, 2, 10, QChar('0'));
}

// The spin box handles the key first, so the typed text is interpreted before the key is accepted.
void TMinSecSpinBox::keyPressEvent(QKeyEvent* e) {
  QSpinBox::keyPressEvent(e);
  // Return confirms the minutes and seconds typed; it does not press the dialog's OK button.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) e->accept();
}

// "2:30" gives 2 * 60 + 30 = 150. Text without a colon counts as seconds, and a part that is no
// number counts as 0 through toInt.
int TMinSecSpinBox::valueFromText(const QString& text) const {
  const QStringList parts = text.split(':');
  if (parts.size() == 2) return parts[0].trimmed().toInt() * 60 + parts[1].trimmed().toInt();
  return text.trimmed().toInt();
}

// Up to two digits on each side of one colon. "1:5" is acceptable, "12" only intermediate because
// it still needs its colon, and "123" or "1:2:3" are invalid.
QValidator::State TMinSecSpinBox::validate(QString& input, int&) const {
  static const QRegularExpression form(QStringLiteral("^\\d{0,2}(:\\d{0,2})?$"));
  if (!form.match(input).hasMatch()) return QValidator::Invalid;
  return input.contains(':') ? QValidator::Acceptable : QValidator::Intermediate;
}

// ---------------------------------------------------------------------------------------------

std::function<QStringList()>& TFEinstel::DialUpEntries() {
  // The static function is returned by reference, so other code can assign a different source of
  // entries. By default it asks the platform's dial-up factory for the phonebook entries.
  static std::function<QStringList()> f = [] {
    QStringList entries;
    platform::DialUpFactory()()->ListEntries(entries);
    return entries;
  };
  return f;
}

std::function<bool(QWidget*)>& TFEinstel::ChooseDialUpEntry() {
  // The transfer dialog in entry-choice mode: choose, create, edit and delete phonebook entries;
  // the entry chosen is "DFÜ Eintrag" when it closes.
  static std::function<bool(QWidget*)> f = [](QWidget* parent) {
    // The transfer dialog is given no files and no target, only the transfer options built from
    // the settings.
    TIFtpDfue dialog(QStringList(), QString(), TransferOptionsFromSettings(), parent);
    dialog.SetEntryChoiceMode(true);
    dialog.exec();
    // Entry-choice mode is switched off again before the dialog goes out of scope. ChooseDialUp
    // reads the chosen entry from the record afterwards.
    dialog.SetEntryChoiceMode(false);
    return true;
  };
  return f;
}

std::function<bool(QWidget*, QFont&)>& TFEinstel::ChooseFont() {
  // The font is replaced only when the user confirms, and the return value says whether they did.
  // Like the functions above, it can be replaced through the returned reference.
  static std::function<bool(QWidget*, QFont&)> f = [](QWidget* parent, QFont& font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    if (ok) font = chosen;
    return ok;
  };
  return f;
}

// Null while no dialog exists or after it has been destroyed.
TFEinstel* TFEinstel::Instance() { return g_instance; }

TFEinstel::TFEinstel(QWidget* parent) : QDialog(parent) {
  setObjectName("TFEinstel");
  setWindowTitle(QString::fromUtf8("Einstellungen"));
  setModal(true);
  auto* outer = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setUsesScrollButtons(false);  // every page's tab in sight
  outer->addWidget(PageControl1);
  // The six pages are created in the order of their captions, and the Build methods below find
  // them by the same indexes: 0 server, 1 general, 2 plot, 3 proxy/GPS, 4 ship, 5 sequence.
  const char* const pageNames[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5", "TabSheet6"};
  const char* const captions[] = {"&Server", "Allgemeines", "Plot/Druck Optionen", "&Proxy/ GPS          ",
                                  "Schiffs info", "&Erweitert              "};
  for (int i = 0; i < 6; ++i) {
    auto* page = new QWidget(PageControl1);
    page->setObjectName(pageNames[i]);
    PageControl1->addTab(page, QString::fromUtf8(captions[i]));
  }
  // Every control must exist before ApplyEditionLayout, ApplyTexts and FillGpsPorts run further
  // down, because those use them.
  BuildServerPage(PageControl1->widget(0));
  BuildGeneralPage(PageControl1->widget(1));
  BuildPlotPage(PageControl1->widget(2));
  BuildProxyPage(PageControl1->widget(3));
  BuildShipPage(PageControl1->widget(4));
  BuildSequencePage(PageControl1->widget(5));

  auto* bottom = new QHBoxLayout;
  BBOK = new QPushButton("&OK", this);
  BBOK->setObjectName("BBOK");
  // As the default button, OK is pressed by Return anywhere in the dialog; TMinSecSpinBox accepts
  // that key so typing a time does not close the dialog.
  BBOK->setDefault(true);
  BBAbbruch = new QPushButton("&Abbruch", this);
  BBAbbruch->setObjectName("BBAbbruch");
  BBHilfe = new QPushButton("&Hilfe", this);
  BBHilfe->setObjectName("BBHilfe");
  bottom->addStretch();
  bottom->addWidget(BBOK);
  bottom->addWidget(BBAbbruch);
  bottom->addWidget(BBHilfe);
  outer->addLayout(bottom);
  StatusBar1 = new QLabel(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setTextFormat(Qt::PlainText);  // the dial-up entry's name
  StatusBar1->setFrameShape(QFrame::StyledPanel);
  outer->addWidget(StatusBar1);
  // accept and reject both end in done(), which this class overrides to read the controls, and to
  // save them on OK.
  connect(BBOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BBAbbruch, &QPushButton::clicked, this, &QDialog::reject);
  // Opens the help file at the settings topic.
  connect(BBHilfe, &QPushButton::clicked, this, [] { platform::ShowHelp(App().ProgramDir + App().HelpFile, "einstellungen"); });
  connect(PageControl1, &QTabWidget::currentChanged, this, &TFEinstel::PageChanged);

  // The table's captions come first, so that ApplyTexts can then overwrite the captions chosen by
  // the code.
  InstallTranslation(this, kTable);
  // After the table's captions: the texts the code chooses (page captions, lists, edition words).
  languageListener_ = AddLanguageListener([this] { ApplyTexts(); });
  // Runs only at creation, because it hides controls and moves some of them in the ship page's
  // grid.
  ApplyEditionLayout();
  ApplyTexts();
  FillGpsPorts();

  // While the dialog exists, other code can make it show the record again, or copy the group and
  // FTP passwords from the fields into a record it passes in.
  SetSettingsDialogHooks([this] { ShowSettings(); },
                         [this](Settings& s) {
                           s.GruppenPw = EGruppenpw->text();
                           s.FtpPw = EFTPPW->text();
                         });
  // The record of the first Activate has not been shown yet: ApplyTexts leaves the status line
  // alone and PassiveModeClicked ignores clicks until then.
  g_instance = this;
  activated_ = false;
}

// The listener is removed first, so a later language change cannot call ApplyTexts on a destroyed
// dialog.
TFEinstel::~TFEinstel() {
  RemoveLanguageListener(languageListener_);
  // The hooks are cleared only while this dialog is the registered one, so those of a newer dialog
  // stay in place.
  if (g_instance == this) SetSettingsDialogHooks({}, {});
}

void TFEinstel::BuildServerPage(QWidget* page) {
  auto* grid = new QGridLayout(page);
  EGruppenname = Edit(page, "EGruppenname");
  EGruppenpw = Edit(page, "EGruppenpw");
  EGruppenpw->setEchoMode(QLineEdit::Password);
  EFTPName = Edit(page, "EFTPName");
  EFTPPW = Edit(page, "EFTPPW");
  EFTPPW->setEchoMode(QLineEdit::Password);
  ELoginNameFTP = Edit(page, "ELoginNameFTP");
  ETelefon = Edit(page, "ETelefon");
  // A padlock, open while the button is pressed.
  auto unlock = [page](const char* name) {
    auto* b = new QToolButton(page);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setIcon(platform::PadlockIcon(false));
    QObject::connect(b, &QToolButton::toggled, b, [b](bool on) { b->setIcon(platform::PadlockIcon(on)); });
    return b;
  };
  SpeedButton4 = unlock("SpeedButton4");
  SpeedButton5 = unlock("SpeedButton5");
  SpeedButton3 = unlock("SpeedButton3");
  // The group name and password stay locked until their padlocks are pressed; the toggled
  // connections below enable and disable them.
  EGruppenname->setEnabled(false);
  EGruppenpw->setEnabled(false);
  int row = 0;
  grid->addWidget(Label(page, "LGruppenname", "Gruppenname"), row, 0);
  grid->addWidget(EGruppenname, row, 1);
  grid->addWidget(SpeedButton4, row++, 2);
  grid->addWidget(Label(page, "LGruppenpw", "Gruppenpasswort"), row, 0);
  grid->addWidget(EGruppenpw, row, 1);
  grid->addWidget(SpeedButton5, row++, 2);
  grid->addWidget(Label(page, "LFTPName", "Benutzerkennung"), row, 0);
  grid->addWidget(EFTPName, row++, 1);
  grid->addWidget(Label(page, "LFTPPW", "Passwort"), row, 0);
  grid->addWidget(EFTPPW, row++, 1);
  grid->addWidget(Label(page, "LLoginName", "Kundenname"), row, 0);
  grid->addWidget(ELoginNameFTP, row++, 1);
  auto* mode = new QGroupBox(page);
  mode->setObjectName("GBDownload");
  auto* modeLayout = new QHBoxLayout(mode);
  RBvoll = new QRadioButton("automatisch", mode);
  RBvoll->setObjectName("RBvoll");
  RBManu = new QRadioButton("manuell download", mode);
  RBManu->setObjectName("RBManu");
  CBCloseAuto = Check(mode, "CBCloseAuto", "automatisch beenden");
  modeLayout->addWidget(RBvoll);
  modeLayout->addWidget(RBManu);
  modeLayout->addWidget(CBCloseAuto);
  grid->addWidget(mode, row++, 0, 1, 3);
  // Items in order: 0 provider over dial-up, 1 LAN/DSL, 2 dial-up, 3 choosing a dial-up entry.
  // ConnectionClicked maps them to Devicenr 0, 2, 1 and to the entry choice.
  RGVerbindung = new TRadioGroup("RGVerbindung",
                                 {QString::fromUtf8("Provider/ WWW(DFÜ)"), "Provider/WWW(LAN/DSL)",
                                  QString::fromUtf8("DFÜ"), QString::fromUtf8("Wahl der DFÜ")},
                                 page, 2);
  RGVerbindung->setTitle(" Art der Verbindung ");
  grid->addWidget(RGVerbindung, row++, 0, 1, 3);
  grid->addWidget(Label(page, "LTelefon", "Telefonnummer zum Server des Marvek"), row, 0);
  grid->addWidget(ETelefon, row++, 1);
  // Disabled until SpeedButton3 is pressed; PassiveModeClicked locks it again after each click.
  CBFTPMode = Check(page, "CBFTPMode", "Passive Mode  (FTP)");
  CBFTPMode->setEnabled(false);
  grid->addWidget(CBFTPMode, row, 0, 1, 2);
  grid->addWidget(SpeedButton3, row++, 2);
  // The login encrypted (TLS) where the server offers it; a pinned certificate instead of the
  // system's certificate store.
  CBTlsOnly = Check(page, "CBTlsOnly", "Nur verschlüsselt");
  grid->addWidget(CBTlsOnly, row++, 0, 1, 2);
  ETlsZertifikat = Edit(page, "ETlsZertifikat");
  SBTlsZertifikat = new QToolButton(page);
  SBTlsZertifikat->setObjectName("SBTlsZertifikat");
  SBTlsZertifikat->setText(QStringLiteral("…"));
  grid->addWidget(Label(page, "LTlsZertifikat", "TLS Zertifikat"), row, 0);
  grid->addWidget(ETlsZertifikat, row, 1);
  grid->addWidget(SBTlsZertifikat, row++, 2);
  grid->setRowStretch(row, 1);
  // The chooser starts in the program directory with the current text as its path; the field
  // changes only when a file was chosen.
  connect(SBTlsZertifikat, &QToolButton::clicked, this, [this] {
    QString path = ETlsZertifikat->text();
    if (platform::ChooseOpenFile(Str("TLS_CERT_CHOOSER"), App().ProgramDir,
                                 QStringLiteral("PEM (*.pem *.crt *.cer);;* (*)"), path))
      ETlsZertifikat->setText(path);
  });

  // Each padlock enables its field only while pressed.
  connect(SpeedButton3, &QToolButton::toggled, CBFTPMode, &QWidget::setEnabled);
  connect(SpeedButton4, &QToolButton::toggled, EGruppenname, &QWidget::setEnabled);
  connect(SpeedButton5, &QToolButton::toggled, EGruppenpw, &QWidget::setEnabled);
  connect(CBFTPMode, &QCheckBox::clicked, this, &TFEinstel::PassiveModeClicked);
  connect(RGVerbindung, &TRadioGroup::Clicked, this, &TFEinstel::ConnectionClicked);
  // The phone number goes into the record while it is typed, but only once a connection device has
  // been chosen; ReadDialog keeps the same condition.
  connect(ETelefon, &QLineEdit::textEdited, this, [](const QString& text) {
    if (!Config().Device.isEmpty()) Config().Dfue = text;
  });
}

void TFEinstel::BuildGeneralPage(QWidget* page) {
  auto* grid = new QGridLayout(page);
  prgpath = Edit(page, "prgpath");
  bakpath = Edit(page, "bakpath");
  inpath = Edit(page, "inpath");
  auto* dirs = new QGroupBox(page);
  dirs->setObjectName("GBPfade");
  auto* form = new QFormLayout(dirs);
  form->addRow(Label(dirs, "LPrgPath", "Programm"), prgpath);
  form->addRow(Label(dirs, "LBakPath", "Backup"), bakpath);
  form->addRow(Label(dirs, "LInPath", "Daten"), inpath);
  grid->addWidget(dirs, 0, 0, 1, 2);

  auto* deletion = new QGroupBox(page);
  deletion->setObjectName("GBLoeschen");
  auto* delRow = new QHBoxLayout(deletion);
  CBFileLoeschen = Check(deletion, "CBFileLoeschen", "automatisch");
  SEFileLoeschen = new QSpinBox(deletion);
  SEFileLoeschen->setObjectName("SEFileLoeschen");
  // The bounds of the deletion days come from the settings rules, so the spin box offers only what
  // the rules accept.
  const OfferedRange days = OfferedRangeOf("Allgemeines", "LoeschTag");
  SEFileLoeschen->setRange(days.low, days.high);
  delRow->addWidget(CBFileLoeschen);
  delRow->addWidget(Label(deletion, "LNach", "nach"));
  delRow->addWidget(SEFileLoeschen);
  delRow->addWidget(Label(deletion, "LTagen", "Tagen"));
  delRow->addStretch();
  grid->addWidget(deletion, 1, 0, 1, 2);

  // Item 0 stands for "49" and German, item 1 for "44" and English, as LanguageClicked and
  // ReadDialog store them.
  RGSprache = new TRadioGroup("RGSprache", {"deutsch", "englisch"}, page);
  grid->addWidget(RGSprache, 2, 0);
  auto* backup = new QGroupBox(page);
  backup->setObjectName("GBBackup");
  auto* bl = new QVBoxLayout(backup);
  CBjpg = Check(backup, "CBjpg", "Satellitenbild");
  CBbmp = Check(backup, "CBbmp", "Karten");
  Cbvh = Check(backup, "Cbvh", "Vorhersagen");
  Cbxx = Check(backup, "Cbxx", "Berichte");
  Cbao = Check(backup, "Cbao", "Meldungen");
  for (QCheckBox* b : {CBjpg, CBbmp, Cbvh, Cbxx, Cbao}) bl->addWidget(b);
  grid->addWidget(backup, 2, 1, 2, 1);
  RGPosition = new TRadioGroup("RGPosition", {"Zehntel Grad", "Grad Minuten"}, page);
  grid->addWidget(RGPosition, 3, 0);
  RGUnits = new TRadioGroup("RGUnits", {"Knoten", "m/s", "Bft"}, page);
  grid->addWidget(RGUnits, 4, 0);
  CBExport = Check(page, "CBExport", "Daten für digitale Seekarte bereitstellen");
  grid->addWidget(CBExport, 5, 0, 1, 2);
  grid->setRowStretch(6, 1);

  connect(RGSprache, &TRadioGroup::Clicked, this, &TFEinstel::LanguageClicked);
  // These three write into the record at once; ReadDialog does not read them again.
  connect(RGPosition, &TRadioGroup::Clicked, this, [](int i) { Config().GradMin = i == 1; });
  connect(RGUnits, &TRadioGroup::Clicked, this, [](int i) { Config().FFUnit = i; });
  // The record keeps 2 for on and 1 for off; Activate treats any value below 2 as off.
  connect(CBExport, &QCheckBox::clicked, this, [](bool on) { Config().DatenExport = on ? 2 : 1; });
}

void TFEinstel::BuildPlotPage(QWidget* page) {
  auto* grid = new QGridLayout(page);
  auto* elements = new QGroupBox(page);
  elements->setObjectName("GBElemente");
  auto* el = new QVBoxLayout(elements);
  CBDDFF = Check(elements, "CBDDFF", "Wind");
  CBTT = Check(elements, "CBTT", "Temperatur");
  CBPP = Check(elements, "CBPP", "Luftdruck");
  CBRain = Check(elements, "CBRain", "Niederschl./Seeg.");
  // Each box passes itself to ElementClicked, so the box just ticked is the one unticked again
  // when too many diagrams are chosen.
  for (QCheckBox* b : {CBDDFF, CBTT, CBPP, CBRain}) {
    el->addWidget(b);
    connect(b, &QCheckBox::clicked, this, [this, b] { ElementClicked(b); });
  }
  grid->addWidget(elements, 0, 0);

  GBWindStyle = new QGroupBox(page);
  GBWindStyle->setObjectName("GBWindStyle");
  auto* wl = new QGridLayout(GBWindStyle);
  SBWindPfeil = StyleButton(GBWindStyle, "SBWindPfeil", WindStyleIcon(0), QSize(40, 28));
  SBWindpfeilN = StyleButton(GBWindStyle, "SBWindpfeilN", WindStyleIcon(1), QSize(40, 28));
  SBWind1Pic = StyleButton(GBWindStyle, "SBWind1Pic", WindStyleIcon(2), QSize(40, 28));
  SBWind2Pics = StyleButton(GBWindStyle, "SBWind2Pics", WindStyleIcon(3), QSize(40, 28));
  LBWindPfeil = Label(GBWindStyle, "LBWindPfeil", "Pfeil ohne ...");
  LBWindpfeilN = Label(GBWindStyle, "LBWindpfeilN", "... mit Stationskreis");
  LBWind1Pic = Label(GBWindStyle, "LBWind1Pic", "Linien, ein Bild");
  LBWind2Pics = Label(GBWindStyle, "LBWind2Pics", "... DD,FF getrennt");
  // The order of these pairs is the order of the rows, and ShowWindStyleLabels uses the same
  // pairs.
  const std::pair<QToolButton*, QLabel*> styles[] = {
      {SBWindPfeil, LBWindPfeil}, {SBWindpfeilN, LBWindpfeilN}, {SBWind1Pic, LBWind1Pic}, {SBWind2Pics, LBWind2Pics}};
  int r = 0;
  for (const auto& [button, label] : styles) {
    // With its background filled, the label shows the palette's Window colour, which
    // ShowWindStyleLabels sets to white or grey.
    label->setAutoFillBackground(true);
    wl->addWidget(button, r, 0);
    wl->addWidget(label, r++, 1);
    // The button is captured by value, because the loop variable does not outlive the loop.
    connect(button, &QToolButton::clicked, this, [this, b = button] { WindStyleClicked(b); });
  }
  grid->addWidget(GBWindStyle, 0, 1);

  auto* raster = new QGroupBox(page);
  raster->setObjectName("GBRaster");
  auto* rl = new QHBoxLayout(raster);
  CBRaster_H = Check(raster, "CBRaster_H", "horizontal");
  CBRaster_v = Check(raster, "CBRaster_v", "vertikal");
  rl->addWidget(CBRaster_H);
  rl->addWidget(CBRaster_v);
  grid->addWidget(raster, 1, 0);

  auto* rain = new QGroupBox(page);
  rain->setObjectName("GBRainStyle");
  auto* pl = new QHBoxLayout(rain);
  // The order of these buttons is RainStyle 0 to 3, as used by Activate and ReadDialog.
  SBSolid = StyleButton(rain, "SBSolid", RainStyleIcon(0), QSize(28, 28));
  SBdiagonal = StyleButton(rain, "SBdiagonal", RainStyleIcon(1), QSize(28, 28));
  SBcrossed = StyleButton(rain, "SBcrossed", RainStyleIcon(2), QSize(28, 28));
  sbclear = StyleButton(rain, "sbclear", RainStyleIcon(3), QSize(28, 28));
  for (QToolButton* b : {SBSolid, SBdiagonal, SBcrossed, sbclear}) pl->addWidget(b);
  grid->addWidget(rain, 1, 1);

  auto* font = new QGroupBox(page);
  font->setObjectName("GBDrucker");
  auto* fl = new QHBoxLayout(font);
  EFontName = Edit(font, "EFontName");
  Efontsize = Edit(font, "Efontsize");
  Efontsize->setMaximumWidth(50);
  BBFontSelect = new QPushButton("...", font);
  BBFontSelect->setObjectName("BBFontSelect");
  fl->addWidget(EFontName);
  fl->addWidget(Efontsize);
  fl->addWidget(BBFontSelect);
  grid->addWidget(font, 2, 0);
  connect(BBFontSelect, &QPushButton::clicked, this, &TFEinstel::SelectFont);

  auto* coast = new QGroupBox(page);
  coast->setObjectName("GBKueste");
  auto* cl = new QHBoxLayout(coast);
  CBPencolor = new QComboBox(coast);
  CBPencolor->setObjectName("CBPencolor");
  // These German names are the defaults; ApplyTexts renames them from "ITEMS_COLOURS" and keeps
  // the order that CoastColourValue and CoastColourIndex rely on.
  CBPencolor->addItems({"schwarz", QString::fromUtf8("grün"), "blau", "braun", "rot"});
  CBPenwidth = new QComboBox(coast);
  CBPenwidth->setObjectName("CBPenwidth");
  CBPenwidth->addItems({"1", "2", "3"});
  cl->addWidget(CBPencolor);
  cl->addWidget(CBPenwidth);
  grid->addWidget(coast, 2, 1);
  connect(CBPencolor, &QComboBox::activated, this, [](int i) { Config().FarbeKueste = CoastColourValue(i); });
  // The stored width is the index plus one: item "1" at index 0 stores 1.
  connect(CBPenwidth, &QComboBox::activated, this, [](int i) { Config().BreiteKueste = i + 1; });

  CBmap = Check(page, "CBmap", "hoch aufgelöst");
  CBBigIcon = Check(page, "CBBigIcon", "Große Icons");
  grid->addWidget(CBmap, 3, 0);
  grid->addWidget(CBBigIcon, 3, 1);
  LKartenName = Label(page, "LKartenName", "Name der Extrakarte");
  EKartenName = Edit(page, "EKartenName");
  // The extra map name is shown only in the Kamber and Parvol editions, by ApplyEditionLayout.
  LKartenName->hide();
  EKartenName->hide();
  grid->addWidget(LKartenName, 4, 0);
  grid->addWidget(EKartenName, 4, 1);
  grid->setRowStretch(5, 1);
  connect(EKartenName, &QLineEdit::textEdited, this, [](const QString& t) { Config().Karte = t; });
}

void TFEinstel::BuildProxyPage(QWidget* page) {
  auto* grid = new QGridLayout(page);
  CBProxy = Check(page, "CBProxy", "Proxy");
  grid->addWidget(CBProxy, 0, 0);
  auto* fields = new QGroupBox(page);
  fields->setObjectName("GBProxy");
  auto* form = new QFormLayout(fields);
  edtproxyserver = Edit(fields, "edtproxyserver");
  edtproxyport = Edit(fields, "edtproxyport");
  edtproxyuser = Edit(fields, "edtproxyuser");
  edtproxypass = Edit(fields, "edtproxypass");
  edtproxypass->setEchoMode(QLineEdit::Password);
  LProxyUser = Label(fields, "LProxyUser", "User");
  LProxyPass = Label(fields, "LProxyPass", "Password");
  form->addRow(Label(fields, "LProxyServer", "Server"), edtproxyserver);
  form->addRow(Label(fields, "LProxyPort", "Port"), edtproxyport);
  form->addRow(LProxyUser, edtproxyuser);
  form->addRow(LProxyPass, edtproxypass);
  grid->addWidget(fields, 1, 0);
  // Item i is stored as Protocol i + 1, so only the first item (Protocol 1) needs no proxy user
  // and password.
  RGProxy = new TRadioGroup("RGProxy",
                            {"USER RemoteUser@RemoteServer ", "USER ProxyUser@RemoteServer",
                             "USER RemoteUser@RemoteServer ProxyUser", "USER ProxyUser@RemoteUser@RemoteServer",
                             "USER RemoteUser@ProxyUser@RemoteServer", "User After Login "},
                            page);
  RGProxy->setTitle("Proxy Protokol");
  grid->addWidget(RGProxy, 1, 1);
  CBTestLog = Check(page, "CBTestLog", "Logfile");
  // Shown only while the proxy box is ticked, by proxyEnabled.
  CBTestLog->hide();
  grid->addWidget(CBTestLog, 2, 0);
  auto* gps = new QHBoxLayout;
  LGPS = Label(page, "LGPS", "GPS Port");
  CBGPS = new QComboBox(page);
  CBGPS->setObjectName("CBGPS");
  CBGPSLog = Check(page, "CBGPSLog", "GPSLOG");
  // The network sources of the list (gpsd, NMEA over TCP) take a host:port; empty is the usual
  // port on this machine.
  EdGPSAddress = new QLineEdit(page);
  EdGPSAddress->setObjectName("EdGPSAddress");
  EdGPSAddress->setPlaceholderText("localhost");
  gps->addWidget(LGPS);
  gps->addWidget(CBGPS, 1);
  gps->addWidget(EdGPSAddress, 1);
  gps->addWidget(CBGPSLog);
  grid->addLayout(gps, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);

  // The proxy fields, the protocol and the log box follow the proxy box.
  auto proxyEnabled = [this](bool on) {
    RGProxy->setEnabled(on);
    for (QLineEdit* e : {edtproxyserver, edtproxyport, edtproxyuser, edtproxypass}) e->setEnabled(on);
    CBTestLog->setVisible(on);
  };
  connect(CBProxy, &QCheckBox::toggled, this, proxyEnabled);
  connect(CBTestLog, &QCheckBox::toggled, this, [](bool on) { Config().ProxyLogfile = on; });
  // Run once here, because toggled fires only when the state changes: a record with no proxy
  // leaves the box unticked and would never disable the fields.
  proxyEnabled(false);
  connect(RGProxy, &TRadioGroup::Clicked, this, [this](int i) {
    Config().Protocol = i + 1;
    ProxyProtocolVisibility();
  });
  // The GPS port is the item index plus one. The address field is enabled only for the network
  // entries after the serial places, for example the gpsd item at index kSerialGpsPorts gives port
  // kSerialGpsPorts + 1.
  connect(CBGPS, &QComboBox::activated, this, [this](int i) {
    Config().GpsPort = i + 1;
    EdGPSAddress->setEnabled(i + 1 > platform::kSerialGpsPorts);
  });
  // "GPSLOG" is read by the map's GPS input as it receives.
  connect(CBGPSLog, &QCheckBox::toggled, this, [](bool on) { Gps().Logging = on; });
  // The address is stored without surrounding spaces.
  connect(EdGPSAddress, &QLineEdit::textEdited, this, [](const QString& t) { Config().GpsAddress = t.trimmed(); });
}

void TFEinstel::BuildShipPage(QWidget* page) {
  auto* outer = new QVBoxLayout(page);
  GBSchiff = new QGroupBox(page);
  GBSchiff->setObjectName("GBSchiff");
  auto* grid = new QGridLayout(GBSchiff);
  RBsegel = new QRadioButton("Segeljacht", GBSchiff);
  RBsegel->setObjectName("RBsegel");
  RBMotor = new QRadioButton("Motorjacht", GBSchiff);
  RBMotor->setObjectName("RBMotor");
  grid->addWidget(RBsegel, 0, 0);
  grid->addWidget(RBMotor, 0, 1);
  LName = Label(GBSchiff, "LName", "Name");
  Eshipname = Edit(GBSchiff, "Eshipname");
  grid->addWidget(LName, 1, 0);
  grid->addWidget(Eshipname, 1, 1, 1, 3);
  LLaenge = Label(GBSchiff, "LLaenge", "Länge (ft)");
  // The item index is the length class stored as Class; ApplyTexts renames the items from
  // "ITEMS_LENGTHS".
  ComboBox1 = new QComboBox(GBSchiff);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->addItems({"bis 24", "25 bis 29", "30 bis 33", "34 bis 40", "41 bis 45", "46 bis 53", "54 bis 68", "ab 69"});
  LSpeed = Label(GBSchiff, "LSpeed", "speed [kt]");
  Evmot = Edit(GBSchiff, "Evmot");
  grid->addWidget(LLaenge, 2, 0);
  grid->addWidget(ComboBox1, 2, 1);
  grid->addWidget(Evmot, 2, 2);
  grid->addWidget(LSpeed, 2, 3);
  CbmitMotor = Check(GBSchiff, "CbmitMotor", "mit Motor ab");
  Evmokr = Edit(GBSchiff, "Evmokr");
  Evmokr->setMaximumWidth(60);
  Lkt = Label(GBSchiff, "Lkt", "kt");
  grid->addWidget(CbmitMotor, 3, 0);
  grid->addWidget(Evmokr, 3, 1);
  grid->addWidget(Lkt, 3, 2);
  outer->addWidget(GBSchiff);

  auto* warn = new QGroupBox(page);
  warn->setObjectName("GBWarnung");
  auto* wl = new QGridLayout(warn);
  edFFwarn = Edit(warn, "edFFwarn");
  edwavewarn = Edit(warn, "edwavewarn");
  wl->addWidget(Label(warn, "LFFwarn", "Wind:"), 0, 0);
  wl->addWidget(edFFwarn, 0, 1);
  wl->addWidget(Label(warn, "LFFwarn2", "kt in Böen"), 0, 2);
  wl->addWidget(Label(warn, "Lwavewarn", "Wellen:"), 1, 0);
  wl->addWidget(edwavewarn, 1, 1);
  wl->addWidget(Label(warn, "Lwavewarn2", "m Höhe"), 1, 2);
  outer->addWidget(warn);
  outer->addStretch();

  // Both ship types run the same rule, which reads the sailing button to tell which one was
  // chosen.
  connect(RBsegel, &QRadioButton::clicked, this, &TFEinstel::ApplyShipTypeRule);
  connect(RBMotor, &QRadioButton::clicked, this, &TFEinstel::ApplyShipTypeRule);
  // activated fires only on a user's choice, so setCurrentIndex from the filling code never
  // applies a length class.
  connect(ComboBox1, &QComboBox::activated, this, &TFEinstel::LengthClassChosen);
  connect(CbmitMotor, &QCheckBox::clicked, this, [this](bool on) {
    Config().MitMotor = on;
    Evmokr->setEnabled(on);
  });
  // The motor speeds go through the ship rules of the settings code rather than straight into the
  // record.
  connect(Evmokr, &QLineEdit::textEdited, this, [](const QString& t) { ApplyMotorSpeed(Config(), t); });
  connect(Evmot, &QLineEdit::textEdited, this, [](const QString& t) { ApplyMotorYachtSpeed(Config(), t); });
  connect(Eshipname, &QLineEdit::textEdited, this, [](const QString& t) { Config().Name = t; });
  // A threshold that is no whole number, or a negative one, is the default.
  connect(edFFwarn, &QLineEdit::textEdited, this, [](const QString& t) {
    Config().Limitff = OfferedNumberOr(t, OfferedRangeOf("Schiffsdaten", "Limitff"), 34);
  });
  connect(edwavewarn, &QLineEdit::textEdited, this, [](const QString& t) {
    Config().Limitsea = OfferedNumberOr(t, OfferedRangeOf("Schiffsdaten", "Limitsea"), 5);
  });
}

void TFEinstel::BuildSequencePage(QWidget* page) {
  auto* grid = new QGridLayout(page);
  auto* stations = new QGroupBox(page);
  stations->setObjectName("GBStationen");
  stations->setTitle(QString::fromUtf8("Gewählte Stationen"));
  auto* sl = new QVBoxLayout(stations);
  OvcLB = new QListWidget(stations);
  OvcLB->setObjectName("OvcLB");
  sl->addWidget(OvcLB);
  grid->addWidget(stations, 0, 0, 3, 1);
  // A double click takes a station out of this run's list; the file stays as it is.
  connect(OvcLB, &QListWidget::itemDoubleClicked, this, [](QListWidgetItem* item) { delete item; });

  auto* what = new QGroupBox(page);
  what->setObjectName("GBAbfolge");
  auto* wl = new QVBoxLayout(what);
  CBFeld = Check(what, "CBFeld", "Felddarstellung");
  CBMeteo = Check(what, "CBMeteo", "Meteogramme");
  CBanalyse = Check(what, "CBanalyse", "Analyse");
  CB24std = Check(what, "CB24std", "24 Std Vorhersage");
  CB48Std = Check(what, "CB48Std", "48 Std Vorhersage");
  CB72Std = Check(what, "CB72Std", "72 Std Vorhersage");
  CBSat = Check(what, "CBSat", "Satellitenbild");
  // The satellite picture choice is disabled, but it is still filled from the record and read
  // back.
  CBSat->setEnabled(false);
  for (QCheckBox* b : {CBFeld, CBMeteo, CBanalyse, CB24std, CB48Std, CB72Std, CBSat}) wl->addWidget(b);
  grid->addWidget(what, 0, 1);
  RGLegende = new TRadioGroup("RGLegende", {"Oben rechts", "oben links", "unten rechts", "unten links"}, page, 2);
  RGLegende->setTitle("Position Datum");
  grid->addWidget(RGLegende, 1, 1);

  auto* times = new QGroupBox(page);
  times->setObjectName("GBZeiten");
  auto* form = new QFormLayout(times);
  OvcPictureField1 = new TMinSecSpinBox(times);
  OvcPictureField1->setObjectName("OvcPictureField1");
  OvcPictureField1->setRange(1, 181);  // one step beyond 2..180 on either side: the rule wraps it
  // Without keyboard tracking, valueChanged comes only when typing is confirmed or focus leaves,
  // so the wrap rule does not jump in while digits are typed.
  OvcPictureField1->setKeyboardTracking(false);
  OvcPictureField2 = new QSpinBox(times);
  OvcPictureField2->setObjectName("OvcPictureField2");
  OvcPictureField2->setRange(0, 1201);
  OvcPictureField2->setKeyboardTracking(false);
  form->addRow(Label(times, "LKarten", "Karten min:sek"), OvcPictureField1);
  form->addRow(Label(times, "LBilder", "Bilder 1/10 Sek"), OvcPictureField2);
  grid->addWidget(times, 2, 1);
  CBAuto = Check(page, "CBAuto", "Filmstart automatisch");
  CBNetz = Check(page, "CBNetz", "Inifile nicht schreiben");
  CBNetz->setToolTip(QString::fromUtf8("wg. möglicher Konflikte bei LAN"));
  grid->addWidget(CBAuto, 3, 0);
  grid->addWidget(CBNetz, 3, 1);
  // Both handlers store the wrapped value and correct the spin box when it differs.
  connect(OvcPictureField1, &QSpinBox::valueChanged, this, &TFEinstel::ChartIntervalChanged);
  connect(OvcPictureField2, &QSpinBox::valueChanged, this, &TFEinstel::FrameIntervalChanged);
}

void TFEinstel::FillGpsPorts() {
  // "GPS Port" n is the n-th serial device; the places without a device keep their number so
  // that a stored port means the same device as long as the machine has it.
  const QStringList devices = platform::SerialDevices();
  CBGPS->clear();
  // The items run from 1 to kSerialGpsPorts, then gpsd and NMEA over TCP, so a combo index is
  // always the stored port minus one.
  for (int n = 1; n <= platform::kSerialGpsPorts; ++n) {
    // value() gives an empty string past the end of the list, so a place without a device shows
    // only its number, for example "3".
    const QString device = devices.value(n - 1);
    CBGPS->addItem(device.isEmpty() ? QString::number(n) : QStringLiteral("%1  %2").arg(n).arg(device));
  }
  CBGPS->addItem(platform::GpsdEntryText());
  CBGPS->addItem(platform::NmeaTcpEntryText());
}

// Creation steps that depend on the edition.
void TFEinstel::ApplyEditionLayout() {
  const TEdition e = App().Edition;
  // Torven hides the whole ship group, the GPS controls and the ship tab.
  if (e == TEdition::Torven) {
    GBSchiff->hide();
    CBGPS->hide();
    LGPS->hide();
    EdGPSAddress->hide();
    PageControl1->setTabVisible(PageShip, false);
  }
  if (e == TEdition::Delmar) PageControl1->setTabVisible(PageShip, false);
  if (e == TEdition::Solwin) {
    Config().Schiffstyp = true;
    RBsegel->hide();
    RBMotor->hide();
  }
  // Kamber and Parvol use the motor speed field alone, and they show the extra map name.
  if (e == TEdition::Kamber || e == TEdition::Parvol) {
    RBsegel->setChecked(false);
    // The list is typed as QWidget* because it mixes labels, buttons, a combo box and line edits.
    for (QWidget* w : std::initializer_list<QWidget*>{RBsegel, RBMotor, ComboBox1, CbmitMotor, Evmokr, LLaenge, Lkt})
      w->hide();
    // The speed field takes the place of the length list.
    auto* grid = static_cast<QGridLayout*>(GBSchiff->layout());
    grid->addWidget(Evmot, 2, 1);
    grid->addWidget(LSpeed, 2, 2);
    LKartenName->show();
    EKartenName->show();
  }
  // The sequence page is offered only when the program was started with parameters; ShowModal
  // refuses a hidden page.
  PageControl1->setTabVisible(PageSequence, App().StartedWithParameters);
}

// The texts the code chooses, in the active language.
void TFEinstel::ApplyTexts() {
  // Run again after every language change through the listener, so only texts the code chooses
  // belong here.
  PageControl1->setTabText(PageGeneral, Str("STR1"));
  PageControl1->setTabText(PagePlot, Str("STR2"));
  PageControl1->setTabText(PageShip, Str("STR8"));
  if (InEdition(TEdition::Torven)) {
    PageControl1->setTabText(PageProxyGps, QStringLiteral("Proxy Server"));
    CBExport->setText(QStringLiteral("Export der VHS-Daten als *.csv Datei"));
  }
  // SetItems keeps the selected index, so a language change does not change the chosen colour or
  // length.
  SetItems(CBPencolor, Items("ITEMS_COLOURS"));
  SetItems(ComboBox1, Items("ITEMS_LENGTHS"));
  // The status line shows record values, which are only meaningful once Activate has filled the
  // dialog.
  if (activated_) UpdateStatusLine();
}

// ---------------------------------------------------------------------------------------------

int TFEinstel::ShowModal(int page) {
  // A page that does not exist or is hidden is ignored, and the dialog opens on its current page.
  if (page >= 0 && page < PageControl1->count() && PageControl1->isTabVisible(page)) {
    // Blocked so that PageChanged does not read and save the dialog before it has been filled. The
    // page's own arrival work waits in pendingArrival_ until showEvent has run Activate.
    const QSignalBlocker block(PageControl1);
    PageControl1->setCurrentIndex(page);
    pendingArrival_ = page;
  }
  return exec();
}

// Activate fills the controls first. Only then are page changes tracked, from the page that is
// shown.
void TFEinstel::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Activate();
  currentPage_ = PageControl1->currentIndex();
  trackPages_ = true;
  // The page chosen by ShowModal is reached now, after filling, and only once.
  if (pendingArrival_ >= 0) {
    const int page = pendingArrival_;
    pendingArrival_ = -1;
    ArriveOnPage(page);
  }
}

// Fills every page from the record in a fixed order. The numbered steps depend on each other: the
// ship rule needs the motor box, and the wind style rule needs the wind buttons.
void TFEinstel::Activate() {
  Settings& s = Config();
  // 1.
  CBmap->setChecked(s.Map);
  // Ticking is left to ShowSettings, which ticks the box for a stored 2 in editions that offer
  // export.
  if (s.DatenExport < 2) CBExport->setChecked(false);
  CBExport->setVisible(EditionOffersExport());
  // 2. The motor rule inside reads the motor box: it shows the record's value first, in case
  // the record changed since the dialog was last filled. Solwin knows only sailing yachts.
  CbmitMotor->setChecked(s.MitMotor);
  // Exactly one of the two ship buttons is checked before the rule reads the sailing button.
  if (s.Schiffstyp || InEdition(TEdition::Solwin)) RBsegel->setChecked(true);
  else RBMotor->setChecked(true);
  ApplyShipTypeRule();
  // 3.
  ShowSettingsInDialog();
  // 4.
  CBDDFF->setChecked(s.Wind);
  CBTT->setChecked(s.Temperatur);
  CBPP->setChecked(s.Druck);
  CBRain->setChecked(s.Rain);
  CBMeteo->setChecked(s.Meteogramme);
  CBFeld->setChecked(s.Felddarstellung);
  CBanalyse->setChecked(s.Analyse);
  CB24std->setChecked(s.Std24);
  CB48Std->setChecked(s.Std48);
  CB72Std->setChecked(s.Std72);
  CBSat->setChecked(s.Satbild);
  // 5.
  languageAtActivation_ = s.Language;
  ApplyTexts();
  // 6. The buttons exclude each other: the last true setting wins.
  extraDiagrams_ = 0;
  // Plot1, Plot2, NurWindPfeil and WindPfeiletc are applied in that order, and auto-exclusion
  // keeps only the last true one pressed.
  if (s.Plot1) SBWind1Pic->setChecked(true);
  if (s.Plot2) {
    SBWind2Pics->setChecked(true);
    extraDiagrams_ = 1;
  }
  if (s.NurWindPfeil) SBWindPfeil->setChecked(true);
  if (s.WindPfeiletc) SBWindpfeilN->setChecked(true);
  // 7.
  QToolButton* const rain[] = {SBSolid, SBdiagonal, SBcrossed, sbclear};
  rain[std::clamp(s.RainStyle, 0, 3)]->setChecked(true);
  // The wind style group is shown only while wind is ticked.
  GBWindStyle->setVisible(CBDDFF->isChecked());
  // For example, with Plot2 and WindPfeiletc both true, SBWindpfeilN ends up pressed while
  // extraDiagrams_ is still 1; the rule sets it back to 0.
  ApplyWindStyleRule();
  UpdateStatusLine();
  // From here on the status line follows language changes and the passive mode box reacts to
  // clicks.
  activated_ = true;
  // 8.
  CBGPS->setCurrentIndex(std::clamp(s.GpsPort - 1, 0, CBGPS->count() - 1));
  EdGPSAddress->setText(s.GpsAddress);
  EdGPSAddress->setEnabled(CBGPS->currentIndex() + 1 > platform::kSerialGpsPorts);
  // A stored legend position outside 0 to 3 leaves no button checked.
  RGLegende->SetItemIndex(s.Legende);
  RGPosition->SetItemIndex(s.GradMin ? 1 : 0);
  RGUnits->SetItemIndex(s.FFUnit);
  ProxyProtocolVisibility();
  // Blocked so that the wrapped value is only shown: the record keeps its interval until the user
  // changes the field or the sequence page is reached.
  OvcPictureField1->blockSignals(true);
  OvcPictureField1->setValue(WrapChartInterval(s.KartenIntervall));
  OvcPictureField1->blockSignals(false);
  OvcPictureField2->blockSignals(true);
  OvcPictureField2->setValue(WrapFrameInterval(s.BildIntervall));
  OvcPictureField2->blockSignals(false);
}

// Shows the record and the directories in the server, general, proxy, plot and ship controls. It
// is also the hook other code calls to refresh the dialog.
void TFEinstel::ShowSettings() {
  const Settings& s = Config();
  const AppState& app = App();
  if (InEdition(TEdition::Kamber) || InEdition(TEdition::Parvol)) EKartenName->setText(s.Karte);
  // Only "49" selects German; every other value shows English.
  RGSprache->SetItemIndex(s.Language == QLatin1String("49") ? 0 : 1);
  prgpath->setText(app.ProgramDir);
  bakpath->setText(app.BackupDir);
  inpath->setText(app.DataDir);
  SEFileLoeschen->setValue(s.LoeschTag);
  CBFileLoeschen->setChecked(s.LoeschAutom);
  ELoginNameFTP->setText(s.LoginName);
  ETelefon->setText(s.Dfue);
  EGruppenname->setText(s.GruppenName);
  EGruppenpw->setText(s.GruppenPw);
  EFTPName->setText(s.FtpName);
  EFTPPW->setText(s.FtpPw);
  RBvoll->setChecked(s.FtpAutomatisch);
  RBManu->setChecked(!s.FtpAutomatisch);
  CBCloseAuto->setChecked(s.CloseConnection);
  CBFTPMode->setChecked(s.FtpPassiveMode);
  CBTlsOnly->setChecked(s.FtpTlsOnly);
  ETlsZertifikat->setText(s.FtpTlsCertificate);
  // Without a connection device, the status line stays as it was.
  if (!s.Device.isEmpty()) UpdateStatusLine();
  EFontName->setText(s.FontName);
  Efontsize->setText(QString::number(s.FontSize));
  edtproxyserver->setText(s.Address);
  edtproxyuser->setText(s.User);
  edtproxypass->setText(s.Pass);
  edtproxyport->setText(QString::number(s.Port));
  CBProxy->setChecked(s.Proxy);
  RGProxy->SetItemIndex(s.Protocol - 1);
  CBRaster_v->setChecked(s.RasterVertikal);
  CBRaster_H->setChecked(s.RasterHorizontal);
  CBBigIcon->setChecked(s.Icons);
  CBjpg->setChecked(s.Sat_bk);
  CBbmp->setChecked(s.Bmp_bk);
  Cbxx->setChecked(s.XX_bk);
  Cbao->setChecked(s.Akt_bk);
  Cbvh->setChecked(s.Vh_bk);
  CBAuto->setChecked(s.Automatisch);
  CBNetz->setChecked(s.Iniwrite);
  // Devicenr 0 shows item 0 and 1 shows item 2 (dial-up); any other value, for example 2 for
  // LAN/DSL, shows item 1.
  RGVerbindung->SetItemIndex(s.Devicenr == 0 ? 0 : s.Devicenr == 1 ? 2 : 1);
  Eshipname->setText(s.Name);
  edwavewarn->setText(QString::number(s.Limitsea));
  edFFwarn->setText(QString::number(s.Limitff));
  CbmitMotor->setChecked(s.MitMotor);
  // The store has run the ship rules on the record; the controls show their result.
  if (!EditionHasLengthClasses() || !s.Schiffstyp) {
    // The stored speed is shown as a whole number.
    Evmot->setText(QString::number(Nearest(s.ShipSpeed)));
  } else {
    ComboBox1->setCurrentIndex(s.Class);
    ShowMotorSpeed();
  }
  // Stored widths 1 to 3 map to the three items; a width of 5 shows "3" and 0 shows "1".
  CBPenwidth->setCurrentIndex(std::clamp(s.BreiteKueste - 1, 0, 2));
  // A colour not in the list leaves the current selection.
  if (const int colour = CoastColourIndex(s.FarbeKueste); colour >= 0) CBPencolor->setCurrentIndex(colour);
  if (EditionOffersExport()) {
    CBExport->show();
    CBExport->setChecked(s.DatenExport == 2);
  }
}

// Takes the controls over into the record and App in numbered steps; false means a value was
// refused. Steps before the refusal have already been written into the record, and those after it
// have not.
bool TFEinstel::ReadDialog() {
  Settings& s = Config();
  AppState& app = App();
  // 1. A new customer chooses the region again.
  if (InEdition(TEdition::Delmar) && ELoginNameFTP->text() != s.LoginName) s.Last.clear();
  // 2.
  s.GruppenName = EGruppenname->text();
  s.GruppenPw = EGruppenpw->text();
  s.LoginName = ELoginNameFTP->text();
  s.FtpName = EFTPName->text();
  s.FtpPw = EFTPPW->text();
  s.FtpAutomatisch = RBvoll->isChecked();
  s.CloseConnection = CBCloseAuto->isChecked();
  if (!s.Device.isEmpty()) s.Dfue = ETelefon->text();
  s.FtpTlsOnly = CBTlsOnly->isChecked();
  s.FtpTlsCertificate = ETlsZertifikat->text().trimmed();
  // 3. A data directory that is missing, or that holds the program (a data package unpacked
  // there would replace it), is refused here, on the page the user is on.
  const QString programDir = platform::WithSlash(prgpath->text()), backupDir = platform::WithSlash(bakpath->text());
  // An empty text means the directory was accepted; otherwise the text is shown as the warning.
  const QString refusal = DataDirectoryRefusal(inpath->text(), programDir, backupDir, app.UpdateDir, ActiveLanguage());
  if (!refusal.isEmpty()) {
    ShowTranslatedMessage(refusal, platform::MsgType::Warning, platform::mbOK);
    return false;
  }
  s.LoeschTag = SEFileLoeschen->value();
  s.LoeschAutom = CBFileLoeschen->isChecked();
  app.ProgramDir = programDir;
  app.DataDir = platform::WithSlash(inpath->text());
  app.BackupDir = backupDir;
  s.Sat_bk = CBjpg->isChecked();
  s.Bmp_bk = CBbmp->isChecked();
  s.Vh_bk = Cbvh->isChecked();
  s.XX_bk = Cbxx->isChecked();
  s.Akt_bk = Cbao->isChecked();
  // 4.
  s.Language = RGSprache->ItemIndex() == 1 ? QStringLiteral("44") : QStringLiteral("49");
  if (InEdition(TEdition::Torven)) RGSprache->setEnabled(false);
  // 5.
  s.Wind = CBDDFF->isChecked();
  s.Temperatur = CBTT->isChecked();
  s.Druck = CBPP->isChecked();
  s.Rain = CBRain->isChecked();
  s.Plot1 = SBWind1Pic->isChecked();
  s.Plot2 = SBWind2Pics->isChecked();
  s.NurWindPfeil = SBWindPfeil->isChecked();
  s.WindPfeiletc = SBWindpfeilN->isChecked();
  // 6.
  s.RasterHorizontal = CBRaster_H->isChecked();
  s.RasterVertikal = CBRaster_v->isChecked();
  const QToolButton* const rain[] = {SBSolid, SBdiagonal, SBcrossed, sbclear};
  // Only the pressed button sets the style; with none pressed, the record keeps its style.
  for (int i = 0; i < 4; ++i)
    if (rain[i]->isChecked()) s.RainStyle = i;
  s.Map = CBmap->isChecked();
  s.Icons = CBBigIcon->isChecked();
  // 7. A port that is no whole number stops here, on the page the user is on.
  s.Address = edtproxyserver->text();
  const auto port = ParseInteger(edtproxyport->text());
  // Both a text that is no integer and a number outside the rule's port range show the conversion
  // error.
  if (!port || !OfferedRangeOf("Proxy/GPS", "Port").Contains(*port)) {
    ShowConversionError(edtproxyport->text());
    return false;
  }
  s.Port = int(*port);
  s.Proxy = CBProxy->isChecked();
  s.User = edtproxyuser->text();
  s.Pass = edtproxypass->text();
  // 8.
  s.Analyse = CBanalyse->isChecked();
  s.Std24 = CB24std->isChecked();
  s.Std48 = CB48Std->isChecked();
  s.Std72 = CB72Std->isChecked();
  s.Satbild = CBSat->isChecked();
  s.Felddarstellung = CBFeld->isChecked();
  s.Meteogramme = CBMeteo->isChecked();
  s.Automatisch = CBAuto->isChecked();
  s.Iniwrite = CBNetz->isChecked();
  // With no position chosen, the record keeps its legend position.
  if (RGLegende->ItemIndex() >= 0) s.Legende = RGLegende->ItemIndex();
  return true;
}

// The ticked elements plus one for the two-picture wind style; wind, temperature and pressure
// ticked with "... DD,FF getrennt" pressed count 4.
int TFEinstel::DiagramCount() const {
  int n = extraDiagrams_;
  for (const QCheckBox* b : {CBDDFF, CBTT, CBPP, CBRain}) n += b->isChecked() ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------------------------

void TFEinstel::PageChanged(int index) {
  // Not tracked before the first showing and after done(), and a change to the same page is
  // ignored.
  if (!trackPages_ || index == currentPage_) return;
  // Leaving a page takes it over and writes the file, so that what was typed (a new customer
  // login above all) is kept even when the dialog is then cancelled.
  if (!ReadDialog()) {
    // Blocked so that going back to the old page does not call this method again.
    const QSignalBlocker block(PageControl1);
    PageControl1->setCurrentIndex(currentPage_);
    return;
  }
  QString error;
  // A file that cannot be written is reported, but the page change still goes ahead.
  if (!SaveSettings(&error)) ShowTranslatedMessage(error, platform::MsgType::Error, platform::mbOK);
  // The controls show the record again after saving.
  ShowSettingsInDialog();
  currentPage_ = index;
  ArriveOnPage(index);
}

void TFEinstel::ArriveOnPage(int index) {
  Settings& s = Config();
  // The record gets the defaults of 2 seconds and 5 tenths when it holds smaller values, and the
  // fields show them without running the wrap handlers.
  if (index == PageSequence) {
    if (s.KartenIntervall < 2) s.KartenIntervall = 2;
    if (s.BildIntervall <= 0) s.BildIntervall = 5;
    const QSignalBlocker b1(OvcPictureField1), b2(OvcPictureField2);
    OvcPictureField1->setValue(s.KartenIntervall);
    OvcPictureField2->setValue(s.BildIntervall);
    // The station file is found in the program directory whatever the case of its name; if there
    // is none, or it cannot be opened, the list keeps what it showed.
    const QString file = platform::FindFileNoCase(App().ProgramDir, QStringLiteral("Aktselect.txt"));
    if (!file.isEmpty()) {
      QFile f(file);
      if (f.open(QIODevice::ReadOnly)) {
        OvcLB->clear();
        // Read as Windows-1252 and split at line feeds. The carriage returns of CRLF lines are
        // removed, and blank lines are skipped.
        for (const QString& line : Cp1252ToString(f.readAll()).split('\n')) {
          const QString station = QString(line).remove('\r');
          if (!station.trimmed().isEmpty()) OvcLB->addItem(station);
        }
      }
    }
  } else if (index == PageProxyGps) {
    // Arriving on the proxy page warns at once when the chosen protocol lacks a login.
    CheckProxyLogin();
  }
}

bool TFEinstel::CheckProxyLogin() {
  // Only protocols above 1 need a proxy user and password, and both fields must hold text.
  if (Config().Protocol > 1 && (edtproxyuser->text().isEmpty() || edtproxypass->text().isEmpty())) {
    ShowTranslatedMessage(Str("STR9"), platform::MsgType::Warning, platform::mbOK, kHelpPlots);
    return false;
  }
  return true;
}

// Runs for OK and for Cancel alike: a refused value keeps the dialog open either way, and a Cancel
// keeps what ReadDialog has already written into the record.
void TFEinstel::done(int result) {
  CheckProxyLogin();  // a warning only: the values stay as typed
  if (!ReadDialog()) return;
  Settings& s = Config();
  // Tells the rest of the program whether the language differs from the one of the last Activate.
  App().LanguageChanged = s.Language != languageAtActivation_;
  languageAtActivation_ = s.Language;
  if (result == QDialog::Accepted) {
    // OK means written: when the file cannot be written the dialog stays open, so that the
    // user can try again or cancel.
    QString error;
    if (!SaveSettings(&error)) {
      ShowTranslatedMessage(error, platform::MsgType::Error, platform::mbOK);
      return;
    }
  }
  // Page changes made while the dialog closes are no longer taken over.
  trackPages_ = false;
  QDialog::done(result);
}

// ---------------------------------------------------------------------------------------------

void TFEinstel::LanguageClicked(int index) {
  // The record and the active language change at once, before OK; done() later compares the result
  // with the language of the last Activate.
  Config().Language = index == 0 ? QStringLiteral("49") : QStringLiteral("44");
  SetActiveLanguage(index == 0 ? Language::German : Language::English);
}

void TFEinstel::UpdateStatusLine() {
  Settings& s = Config();
  if (s.Device.isEmpty()) s.Device = QStringLiteral(" ? ");
  if (s.Devicenr == 1) {
    ETelefon->setEnabled(true);
    StatusBar1->setText(Str("STR4") + (s.DfueEintrag.isEmpty() ? QStringLiteral("????") : s.DfueEintrag));
  } else {
    ETelefon->setEnabled(false);
    StatusBar1->setText(Str("STR4") + s.Device);
  }
}

// Maps the connection items to the record: 0 to Devicenr 0 "Provider", 1 to Devicenr 2 "LAN/DSL",
// 2 to dial-up, and 3 to choosing an entry.
void TFEinstel::ConnectionClicked(int index) {
  Settings& s = Config();
  auto noEntries = [] {
    ShowTranslatedMessage(Str("Str6"), platform::MsgType::Warning, platform::mbCancel, 0);
  };
  switch (index) {
    case 0:
      s.Devicenr = 0;
      s.Device = QStringLiteral("Provider");
      break;
    case 1:
      s.Devicenr = 2;
      s.Device = QStringLiteral("LAN/DSL");
      break;
    case 2:
      // Dial-up is recorded first; without phonebook entries only the warning follows, and without
      // a stored entry the choice dialog opens.
      s.Devicenr = 1;
      if (DialUpEntries()().isEmpty()) return noEntries();
      if (s.DfueEintrag.isEmpty()) return ChooseDialUp();
      s.Device = s.DfueEintrag;
      break;
    default:
      // Item 3 opens the entry choice whenever there are phonebook entries, even when one is
      // already stored.
      if (DialUpEntries()().isEmpty()) return noEntries();
      return ChooseDialUp();
  }
  UpdateStatusLine();
}

// After the choice, the chosen entry becomes the device and the radio group shows item 2, dial-up,
// instead of item 3.
void TFEinstel::ChooseDialUp() {
  Settings& s = Config();
  s.Devicenr = 1;
  ChooseDialUpEntry()(this);
  s.Device = s.DfueEintrag;
  RGVerbindung->SetItemIndex(2);
  UpdateStatusLine();
}

// Ignored until Activate has filled the dialog. Switching passive mode on needs a Yes in the
// confirmation, and switching it off does not.
void TFEinstel::PassiveModeClicked(bool checked) {
  if (!activated_) return;
  if (checked && ShowTranslatedMessage(Str("Str7"), platform::MsgType::Confirmation, platform::mbYes | platform::mbNo,
                                       kHelpPassive) != platform::mbYes)
    CBFTPMode->setChecked(false);
  Config().FtpPassiveMode = CBFTPMode->isChecked();
  // Releasing the padlock also disables the box through its toggled connection, so passive mode is
  // locked again after each change.
  CBFTPMode->setEnabled(false);
  SpeedButton3->setChecked(false);
}

// The box just ticked is unticked again when the count passes kMaxDiagrams; the wind style group
// then follows the wind box once more.
void TFEinstel::ElementClicked(QCheckBox* box) {
  GBWindStyle->setVisible(CBDDFF->isChecked());
  if (DiagramCount() > kMaxDiagrams) {
    ShowTranslatedMessage(Str("Str5"), platform::MsgType::Warning, platform::mbOK, kHelpPlots);
    box->setChecked(false);
    GBWindStyle->setVisible(CBDDFF->isChecked());
  }
}

void TFEinstel::WindStyleClicked(QToolButton* button) {
  // The button stays pressed even when it was clicked while already pressed.
  button->setChecked(true);
  if (button == SBWind2Pics) {
    int ticked = 0;
    for (const QCheckBox* b : {CBDDFF, CBTT, CBPP, CBRain}) ticked += b->isChecked() ? 1 : 0;
    // The two-picture style adds one diagram, so it is allowed only while the ticked elements stay
    // below kMaxDiagrams; otherwise the one-picture style is pressed instead and no extra diagram
    // is counted.
    if (ticked < kMaxDiagrams) {
      extraDiagrams_ = 1;
    } else {
      ShowTranslatedMessage(Str("Str5"), platform::MsgType::Warning, platform::mbOK, kHelpPlots);
      SBWind1Pic->setChecked(true);
      extraDiagrams_ = 0;
    }
  } else {
    extraDiagrams_ = 0;
  }
  ShowWindStyleLabels();
}

// The rule for the pressed style, as if it had been clicked: filling may have counted the extra
// diagram of "... DD,FF getrennt" although a later style setting pressed another button.
void TFEinstel::ApplyWindStyleRule() {
  for (QToolButton* b : {SBWindPfeil, SBWindpfeilN, SBWind1Pic, SBWind2Pics})
    if (b->isChecked()) return WindStyleClicked(b);
  extraDiagrams_ = 0;
  ShowWindStyleLabels();
}

// The label of the pressed style turns white and the others grey.
void TFEinstel::ShowWindStyleLabels() {
  const std::pair<QToolButton*, QLabel*> styles[] = {
      {SBWindPfeil, LBWindPfeil}, {SBWindpfeilN, LBWindpfeilN}, {SBWind1Pic, LBWind1Pic}, {SBWind2Pics, LBWind2Pics}};
  for (const auto& [button, label] : styles) {
    QPalette p = label->palette();
    p.setColor(QPalette::Window, button->isChecked() ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
    label->setPalette(p);
  }
}

void TFEinstel::SelectFont() {
  const auto size = ParseInteger(Efontsize->text());
  // The size must be a whole number from 1 to 1000; otherwise the conversion error is shown and no
  // font dialog opens.
  if (!size || *size < 1 || *size > 1000) return ShowConversionError(Efontsize->text());
  QFont font(EFontName->text(), int(*size));
  if (ChooseFont()(this, font)) {
    EFontName->setText(font.family());
    Efontsize->setText(QString::number(font.pointSize()));
  }
  // The record takes the family and point size of the font, whether it was chosen in the dialog or
  // built from the fields.
  Config().FontName = font.family();
  Config().FontSize = font.pointSize();
}

void TFEinstel::ProxyProtocolVisibility() {
  // The user and password fields, with their labels, are shown only for protocols above 1.
  const bool login = Config().Protocol > 1;
  for (QWidget* w : std::initializer_list<QWidget*>{edtproxyuser, edtproxypass, LProxyUser, LProxyPass})
    w->setVisible(login);
}

void TFEinstel::ApplyShipTypeRule() {
  Settings& s = Config();
  // Editions without length classes only run the ship-type rule on the record; no control is shown
  // or hidden.
  if (!EditionHasLengthClasses()) {
    ApplyShipType(s);
    Evmot->setText(QString::number(s.Class));
    return;
  }
  const bool sailing = RBsegel->isChecked();
  // Sailing yachts show the length list and the motor controls, and motor yachts the speed field.
  for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, CbmitMotor, Evmokr, LName, LLaenge, Lkt})
    w->setVisible(sailing);
  Evmot->setVisible(!sailing);
  LSpeed->setVisible(!sailing);
  // The record's ship type is set before ApplyShipType, because the rule works from the record.
  s.Schiffstyp = sailing;
  ApplyShipType(s);
  if (sailing) {
    ComboBox1->setCurrentIndex(s.Class);
    ShowMotorSpeed();
  } else {
    Evmot->setText(QString::number(Nearest(s.ShipSpeed)));
  }
}

void TFEinstel::LengthClassChosen(int index) {
  // The length class goes into the record through the settings rules, which set the motor speed
  // that ShowMotorSpeed then shows.
  ApplyLengthClass(Config(), index, true);
  ShowMotorSpeed();
}

// The motor speed as a whole number, and the motor rule.
void TFEinstel::ShowMotorSpeed() {
  // Also writes the motor box's state into the record and enables the motor speed field only while
  // the box is ticked.
  Evmokr->setText(QString::number(Nearest(Config().Motor)));
  Config().MitMotor = CbmitMotor->isChecked();
  Evmokr->setEnabled(CbmitMotor->isChecked());
}

void TFEinstel::ChartIntervalChanged(int seconds) {
  // The record always gets the wrapped value. When it differs from the typed one, the field is
  // corrected with its signals blocked, so this handler does not run again.
  const int wrapped = WrapChartInterval(seconds);
  Config().KartenIntervall = wrapped;
  if (wrapped != seconds) {
    const QSignalBlocker block(OvcPictureField1);
    OvcPictureField1->setValue(wrapped);
  }
}

void TFEinstel::FrameIntervalChanged(int tenths) {
  // Handled the same way as the chart interval: the record gets the wrapped tenths, and the field
  // is corrected without calling this handler again.
  const int wrapped = WrapFrameInterval(tenths);
  Config().BildIntervall = wrapped;
  if (wrapped != tenths) {
    const QSignalBlocker block(OvcPictureField2);
    OvcPictureField2->setValue(wrapped);
  }
}
