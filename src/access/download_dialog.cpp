/*
 * Runs the download dialog, in which the user picks either one of the service's packages (a region
 * star and package-kind buttons) or a GRIB source, then starts the work. The selection lives in
 * the global App() and Config() state: showEvent calls FormActivate to read it, and every click
 * (kind button, star arrow, chart half, settings) writes it back and then rebuilds the package
 * file name, the request list and the status bar through BuildPackageName and ShowSelectionStatus.
 * StartBtnClick then restores a backup, only unpacks, or backs up, transfers and unpacks. done
 * writes the settings to disk. Outside code can replace the area choice, the transfer, the
 * settings dialog and opening a GRIB file through the hooks.
 */
#include "access/download_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "access/backup.h"
#include "access/grib_fetch.h"
#include "access/grib_source_widget.h"
#include "access/proxy_session.h"
#include "access/transfer_dialog.h"
#include "base/app_state.h"
#include "base/codepage.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "base/translation.h"
#include "base/translation_ui.h"
#include "platform/platform.h"

namespace {

// The name of both the translation table and the window.
const char* const kTable = "TFmailer";
// The designed widths of the status panels.
constexpr int kPanelWidths[3] = {115, 244, 115};

// Empty until SetDownloadDialogHooks replaces them. The optional members are tested before each
// call.
DownloadDialogHooks& Hooks() {
  static DownloadDialogHooks hooks;
  return hooks;
}

// These two editions choose an area number through the star rather than a package kind.
bool AreaEdition() { return InEdition(TEdition::Solwin) || InEdition(TEdition::Vantis); }

QString Str(const QString& key) { return GetUserString(kTable, key); }

void Colour(QLabel* label, const QColor& colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

// The description of a package kind in the memo.
const char* MemoKey(int tag) {
  // Returns null for the multi-request button and for unknown tags, and then the memo keeps its
  // text.
  switch (tag) {
    case kRBMain:
      return InEdition(TEdition::Delmar) || InEdition(TEdition::Kamber) ? "STR45"
             : InEdition(TEdition::Vantis)                             ? "STR49"
             : InEdition(TEdition::Solwin)                             ? "STR30"
                                                                       : "STR17";
    case kRBHaupt: return "STR18";
    case kRBSmall: return "STR19";
    case kRBVhs: return "STR20";
    case kRBMap: return InEdition(TEdition::Solwin) ? "STR27" : "STR21";
    case kRBSatFi: return "STR22";
    case kRBUpdate: return "STR23";
    default: return nullptr;
  }
}

// An arrow or the centre of the region star: large enough to hit.
constexpr int kStarButtonSize = 26;

// Indexed by tag. Index 0 is unused, and PackageButton accepts only tags 1 to 8.
const char* const kButtonNames[9] = {nullptr, "RBMain", "RBHaupt", "RBSmall", "RBVhs",
                                     "RBMap", "RBSatFi", "RBUpdate", "RBMultirequest"};

}  // namespace

void SetDownloadDialogHooks(DownloadDialogHooks hooks) { Hooks() = std::move(hooks); }
DownloadDialogHooks& DownloadHooks() { return Hooks(); }

TFmailer::TFmailer(QWidget* parent) : QDialog(parent) {
  setObjectName("TFmailer");
  auto* layout = new QVBoxLayout(this);

  // Where the data come from: the service's packages, or GRIB from an open-data service.
  auto* sourceRow = new QHBoxLayout;
  rbPakete_ = new QRadioButton(this);
  rbPakete_->setObjectName("RBPakete");
  rbPakete_->setChecked(true);
  rbGrib_ = new QRadioButton(this);
  rbGrib_->setObjectName("RBGrib");
  sourceRow->addWidget(rbPakete_);
  sourceRow->addWidget(rbGrib_);
  sourceRow->addStretch(1);
  layout->addLayout(sourceRow);
  // toggled also fires when the GRIB button is unchecked, so choosing packages again calls
  // ChooseSource(false).
  connect(rbGrib_, &QRadioButton::toggled, this, &TFmailer::ChooseSource);

  // Region star and its labels.
  auto* regionBox = new QGroupBox(this);
  auto* grid = new QGridLayout(regionBox);
  lbNord_ = new QLabel(regionBox);
  lbNord_->setObjectName("LBNord");
  lbSued_ = new QLabel(regionBox);
  lbSued_->setObjectName("LbSued");
  lbWest_ = new QLabel(regionBox);
  lbWest_->setObjectName("LbWest");
  lbOst_ = new QLabel(regionBox);
  lbOst_->setObjectName("LbOst");
  auto* star = new QWidget(regionBox);
  star->setObjectName("OvcSpinner");
  auto* starGrid = new QGridLayout(star);
  starGrid->setSpacing(0);
  // Positions in the star's 3 × 3 grid. The centre has no standard arrow, so it shows a dot as
  // text instead of an icon.
  const struct {
    SpinnerButton button;
    QStyle::StandardPixmap arrow;
    int row, column;
  } arrows[] = {{SpinUp, QStyle::SP_ArrowUp, 0, 1},     {SpinDown, QStyle::SP_ArrowDown, 2, 1},
                {SpinLeft, QStyle::SP_ArrowLeft, 1, 0}, {SpinRight, QStyle::SP_ArrowRight, 1, 2},
                {SpinCentre, QStyle::SP_CustomBase, 1, 1}};
  for (const auto& a : arrows) {
    auto* b = new QToolButton(star);
    if (a.button == SpinCentre) b->setText(QStringLiteral("●"));
    else b->setIcon(style()->standardIcon(a.arrow));
    b->setAutoRaise(true);
    b->setFixedSize(kStarButtonSize, kStarButtonSize);
    b->setIconSize(QSize(kStarButtonSize - 8, kStarButtonSize - 8));
    spinner_[a.button] = b;
    starGrid->addWidget(b, a.row, a.column);
    connect(b, &QToolButton::clicked, this, [this, button = a.button] { OvcSpinnerClick(button); });
  }
  grid->addWidget(lbNord_, 0, 1, Qt::AlignCenter);
  grid->addWidget(lbWest_, 1, 0, Qt::AlignRight);
  grid->addWidget(star, 1, 1, Qt::AlignCenter);
  grid->addWidget(lbOst_, 1, 2, Qt::AlignLeft);
  grid->addWidget(lbSued_, 2, 1, Qt::AlignCenter);

  // Package buttons in two columns.
  auto* kindBox = new QGroupBox(this);
  auto* kindGrid = new QGridLayout(kindBox);
  kinds_ = new QButtonGroup(this);
  // Tags 1 to 4 fill the first column and 5 to 8 the second: tag 6, for example, goes to row (6 −
  // 1) % 4 = 1, column (6 − 1) / 4 = 1.
  for (int tag = kRBMain; tag <= kRBMultirequest; ++tag) {
    auto* b = new QRadioButton(kindBox);
    b->setObjectName(kButtonNames[tag]);
    buttons_[tag] = b;
    kinds_->addButton(b, tag);
    kindGrid->addWidget(b, (tag - 1) % 4, (tag - 1) / 4);
  }
  // The visibility loop further down sets this button again for each edition.
  buttons_[kRBMultirequest]->hide();
  connect(kinds_, &QButtonGroup::idClicked, this, &TFmailer::RBClick);
  popSelectKarten_ = new QMenu(this);
  popSelectKarten_->setObjectName("PopSelectKarten");
  QAction* north = popSelectKarten_->addAction(QString());
  north->setObjectName("N3Tage1");
  QAction* south = popSelectKarten_->addAction(QString());
  south->setObjectName("N4Tage1");
  connect(north, &QAction::triggered, this, [this] { ChooseMapHalf(false); });
  connect(south, &QAction::triggered, this, [this] { ChooseMapHalf(true); });
  // Solwin: releasing the mouse over the chosen chart button asks which half of the charts. The
  // button is chosen by that same release, so the question comes with the first click.
  connect(buttons_[kRBMap], &QRadioButton::clicked, this, [this] {
    if (!InEdition(TEdition::Solwin) || !buttons_[kRBMap]->isChecked()) return;
    const QRect onScreen(buttons_[kRBMap]->mapToGlobal(QPoint(0, 0)), buttons_[kRBMap]->size());
    // A release over the button opens the menu at the mouse. A click from the keyboard, with the
    // mouse elsewhere, opens it below the button.
    popSelectKarten_->popup(onScreen.contains(QCursor::pos()) ? QCursor::pos() : onScreen.bottomLeft());
  });

  auto* top = new QHBoxLayout;
  top->addWidget(regionBox);
  top->addWidget(kindBox, 1);
  layout->addLayout(top);
  gribSource_ = new GribSourceWidget(this);
  gribSource_->hide();
  layout->addWidget(gribSource_);
  // These widgets are hidden together while GRIB is the chosen source.
  packageWidgets_[0] = regionBox;
  packageWidgets_[1] = kindBox;

  memo1_ = new QPlainTextEdit(this);
  memo1_->setObjectName("Memo1");
  memo1_->setReadOnly(true);
  memo1_->setMaximumHeight(60);
  layout->addWidget(memo1_);

  auto* checks = new QHBoxLayout;
  checkBox2_ = new QCheckBox(this);
  checkBox2_->setObjectName("CheckBox2");
  checkBox1_ = new QCheckBox(this);
  checkBox1_->setObjectName("CheckBox1");
  checks->addWidget(checkBox2_);
  checks->addWidget(checkBox1_);
  checks->addStretch(1);
  layout->addLayout(checks);
  packageWidgets_[2] = memo1_;

  label3_ = new QLabel(this);
  label3_->setObjectName("Label3");
  gauge1_ = new QProgressBar(this);
  gauge1_->setObjectName("Gauge1");
  gauge1_->setRange(0, 100);
  label3_->hide();
  gauge1_->hide();
  layout->addWidget(label3_);
  layout->addWidget(gauge1_);
  // What the last fetch or unpacking put into the data directory.
  lUnpacked_ = new QLabel(this);
  lUnpacked_->setObjectName("LUnpacked");
  lUnpacked_->setWordWrap(true);
  lUnpacked_->hide();
  layout->addWidget(lUnpacked_);

  auto* buttonRow = new QHBoxLayout;
  startBtn_ = new QPushButton(this);
  startBtn_->setObjectName("StartBtn");
  auto* abbruch = new QPushButton(this);
  abbruch->setObjectName("Abbruchbtn");
  auto* closeBtn = new QPushButton(this);
  closeBtn->setObjectName("Closebtn");
  auto* info = new QPushButton(this);
  info->setObjectName("InfotBtn");
  auto* help = new QPushButton(this);
  help->setObjectName("HelpBtn");
  auto* konf = new QPushButton(this);
  konf->setObjectName("KonfBtn");
  for (QPushButton* b : {startBtn_, abbruch, closeBtn, info, help, konf}) {
    b->setAutoDefault(false);
    buttonRow->addWidget(b);
  }
  layout->addLayout(buttonRow);
  connect(startBtn_, &QPushButton::clicked, this, &TFmailer::StartBtnClick);
  connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
  connect(closeBtn, &QPushButton::clicked, this, [this] {
    startBtn_->setEnabled(true);
    accept();
  });
  connect(info, &QPushButton::clicked, this, &TFmailer::InfotBtnClick);
  connect(help, &QPushButton::clicked, this, [] { platform::ShowHelp(App().ProgramDir + App().HelpFile); });
  connect(konf, &QPushButton::clicked, this, &TFmailer::KonfBtnClick);

  statusBar_ = new QStatusBar(this);
  statusBar_->setObjectName("StatusBar1");
  statusBar_->setSizeGripEnabled(false);
  for (int i = 0; i < 3; ++i) {
    panels_[i] = new QLabel(statusBar_);
    panels_[i]->setTextFormat(Qt::PlainText);  // the package and device names of the settings
    panels_[i]->setMinimumWidth(kPanelWidths[i]);
    statusBar_->addWidget(panels_[i], i == 1 ? 1 : 0);
  }
  padlock_ = new QLabel(statusBar_);
  padlock_->setObjectName("TlsPadlock");
  padlock_->hide();
  statusBar_->addPermanentWidget(padlock_);
  layout->addWidget(statusBar_);

  InstallTranslation(this, "TFmailer");
  // Placeholders until ShowSelectionStatus, which FormActivate calls on every opening, puts the
  // real texts in.
  panels_[0]->setText(QStringLiteral("Region"));
  panels_[1]->setText(QStringLiteral("Device"));
  panels_[2]->setText(QStringLiteral("DFÜ"));

  // Which package buttons the edition offers.
  for (int tag = kRBMain; tag <= kRBMultirequest; ++tag) buttons_[tag]->setVisible(PackageButtonShown(App().Edition, tag));
  // The parent of an arrow button is the whole star, so Torven disables every arrow, just as
  // Kamber does.
  if (InEdition(TEdition::Torven)) spinner_[SpinLeft]->parentWidget()->setEnabled(false);
  if (InEdition(TEdition::Kamber)) star->setEnabled(false);
  // 0 means no area is chosen yet, and StartBtnClick refuses any area number of 0 or less.
  if (AreaEdition()) areaNumber_ = 0;
  ApplyEditionTexts();
  // The region labels answer a click as the arrow beside them does.
  for (QLabel* l : {lbNord_, lbSued_, lbWest_, lbOst_}) {
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
  }
  // Another language: the texts the code puts together follow the translated captions (the
  // translation's own listener, added above, has run by then).
  languageListener_ = AddLanguageListener([this] {
    ApplyEditionTexts();
    if (!isVisible()) return;  // opening puts them together anew
    if (const char* key = MemoKey(packageKind_)) memo1_->setPlainText(Str(key));
    ShowSelectionStatus();
    gribSource_->Refresh();
  });
}

TFmailer::~TFmailer() { RemoveLanguageListener(languageListener_); }

// Can be called again and again: the chart captions keep only their first word and then get the
// half added, so a caption "A Nord" becomes "A Süd" rather than "A Nord Süd".
void TFmailer::ApplyEditionTexts() {
  if (InEdition(TEdition::Torven)) buttons_[kRBSmall]->setText(QStringLiteral("Letzte 24 Obse"));
  // The chart half chosen in Solwin stays in the caption, which names the package.
  if (!mapHalf_.isEmpty())
    for (int tag : {kRBMap, kRBMultirequest}) {
      const QString first = buttons_[tag]->text().section(' ', 0, 0, QString::SectionSkipEmpty);
      buttons_[tag]->setText(first + ' ' + mapHalf_);
    }
  if (AreaEdition()) {
    lbWest_->setToolTip(lbWest_->text());
    lbOst_->setToolTip(lbOst_->text());
  }
}

// A left-button release on a region label acts as its arrow, but only while that arrow is enabled;
// a disabled star also disables its buttons. The event is then consumed, and all other events go
// on to QDialog.
bool TFmailer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    const SpinnerButton button = watched == lbNord_  ? SpinUp
                                 : watched == lbSued_ ? SpinDown
                                 : watched == lbWest_ ? SpinLeft
                                 : watched == lbOst_  ? SpinRight
                                                      : SpinCentre;
    if (button != SpinCentre && spinner_[button]->isEnabled()) {
      OvcSpinnerClick(button);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

QString TFmailer::PartLetter() const { return Config().EastWest; }
QString TFmailer::StatusPanel(int index) const { return panels_[index]->text(); }
QRadioButton* TFmailer::PackageButton(int tag) const { return tag >= 1 && tag <= 8 ? buttons_[tag] : nullptr; }
QString TFmailer::MemoText() const { return memo1_->toPlainText(); }

// Every opening reads the selection from the settings again.
void TFmailer::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

PackageSelection TFmailer::Selection() const {
  PackageSelection s;
  s.regionLetter = App().RegionLetter;
  s.partLetter = Config().EastWest;
  s.kind = packageKind_;
  s.areaNumber = areaNumber_;
  s.chosenAreaName = chosenAreaName_;
  s.mapCaption = buttons_[kRBMap]->text();
  return s;
}

void TFmailer::SelectButton(int tag) {
  if (QRadioButton* b = PackageButton(tag)) b->setChecked(true);
  // The description is the chosen package's, however it came to be chosen.
  if (const char* key = MemoKey(tag)) memo1_->setPlainText(Str(key));
}

void TFmailer::FormActivate() {
  // Cleared so that a selection giving no valid name leaves no request from before.
  requestList_.clear();
  if (App().RegionLetter.isEmpty()) App().RegionLetter = QStringLiteral("n");
  Config().EastWest = Config().EastWest.toLower();
  if (AreaEdition()) {
    spinner_[SpinCentre]->parentWidget()->setToolTip(QString());
    areaNumber_ = Config().AreaNumber;
    packageKind_ = kRBMain;
  } else {
    PackageSelection s = Selection();
    // Outside the area editions, the setting AreaNumber holds the package kind.
    // OpenPackageSelection may change that kind before it is taken.
    s.kind = Config().AreaNumber;  // "Paket" holds the kind in these editions
    OpenPackageSelection(App().Edition, s);
    packageKind_ = s.kind;
  }
  SelectButton(packageKind_);
  // Any region letter other than "n" shows south as chosen.
  MarkRegionLabels(App().RegionLetter != QLatin1String("n") ? QStringLiteral("s") : QStringLiteral("n"));
  MarkPartLabels(Config().EastWest);
  if (AreaEdition() && !Config().Paketname.isEmpty()) chosenAreaName_ = Config().Paketname;
  BuildPackageName();
  ShowSelectionStatus();
  gribSource_->Refresh();
  // The first hint waits until the dialog stands on the screen with its controls: asked while
  // the window was still being shown, the window came up empty behind it.
  if (AreaEdition() && Config().Paketname.isEmpty())
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) ShowTranslatedMessage(Str("STR42"), platform::MsgType::Information, platform::mbOK);
    });
}

void TFmailer::BuildPackageName() {
  const PackageName name = ::BuildPackageName(App().Edition, Selection(), Config().LoginName, Config().Paketname);
  // When the name is not valid, the previous file name, the setting and the request list all stay
  // as they were.
  if (!name.valid) return;
  packageFileName_ = name.fileName;
  Config().Paketname = name.paketname;
  startBtn_->setFocus();
  requestList_ = {packageFileName_};
}

void TFmailer::ShowSelectionStatus() {
  const Settings& s = Config();
  const QString device = s.Device.isEmpty() ? QStringLiteral(" ? ") : s.Device;
  const int kind = s.Devicenr;
  // Devicenr 0 shows WWW, 1 shows the text STR40, and any other value shows LAN/DSL.
  panels_[2]->setText(kind == 0 ? QStringLiteral("WWW") : kind == 1 ? Str("STR40") : QStringLiteral("LAN/DSL"));
  const TranslationTable& einstel = TranslationTable::ForWindow("TFEinstel");
  const QString mode = einstel.Text(s.FtpAutomatisch ? "[RBvoll.Caption]" : "[RBManu.Caption]", ActiveLanguage());
  panels_[1]->setText(device + " " + mode);
  QString region = App().RegionLetter == QLatin1String("n") ? Str("STR24") : Str("STR25");
  if (AreaEdition()) region = s.Paketname;
  else if (s.EastWest == QLatin1String("w")) region += "/" + Str("STR46");
  else if (s.EastWest == QLatin1String("e")) region += "/" + Str("STR48");
  else region += "/" + Str("STR47");
  panels_[0]->setText(region);
  // The designed caption in the language in use, then what is chosen.
  const QString base = TranslationTable::ForWindow(kTable).Text("[Form.Caption]", ActiveLanguage());
  // A package kind of 0 or less shows STR39 in place of the region.
  setWindowTitle(base + " " + (packageKind_ > 0 ? region : Str("STR39")));
  // A panel is never narrower than its designed width, nor than its text.
  for (int i = 0; i < 3; ++i) panels_[i]->setMinimumWidth(std::max(kPanelWidths[i], panels_[i]->sizeHint().width()));
}

void TFmailer::MarkRegionLabels(const QString& letter) {
  const QColor red(Qt::red), navy(0, 0, 128), grey(Qt::gray);
  // The letters "f" and "k" are shown as north too.
  if (letter == "n" || letter == "f" || letter == "k") {
    Colour(lbNord_, red);
    Colour(lbSued_, navy);
  } else if (letter == "s") {
    Colour(lbNord_, navy);
    Colour(lbSued_, red);
  } else {
    Colour(lbNord_, grey);
    Colour(lbSued_, grey);
  }
}

void TFmailer::MarkPartLabels(const QString& letter) {
  const QColor red(Qt::red), navy(0, 0, 128);
  // With no part letter outside the area editions, both labels are red. In the area editions, or
  // with a letter other than "w" or "e", the labels keep their colours.
  if (!letter.isEmpty() || AreaEdition()) {
    if (letter == "w") {
      lbWest_->show();
      lbOst_->show();
      Colour(lbWest_, red);
      Colour(lbOst_, navy);
    } else if (letter == "e") {
      lbWest_->show();
      lbOst_->show();
      Colour(lbWest_, navy);
      Colour(lbOst_, red);
    }
    return;
  }
  Colour(lbWest_, red);
  Colour(lbOst_, red);
}

void TFmailer::RBClick(int tag) {
  packageKind_ = tag;
  if (!AreaEdition()) Config().AreaNumber = tag;  // kept as "Paket"
  if (const char* key = MemoKey(tag)) memo1_->setPlainText(Str(key));
  PackageSelection s = Selection();
  // The edition's rule may change the part letter, and then the setting and the labels follow it.
  ClickPackageButton(App().Edition, s, tag);
  if (s.partLetter != Config().EastWest) {
    Config().EastWest = s.partLetter;
    MarkPartLabels(s.partLetter);
  }
  BuildPackageName();
  ShowSelectionStatus();
}

void TFmailer::ChooseMapHalf(bool south) {
  mapHalf_ = south ? QStringLiteral("Süd") : QStringLiteral("Nord");
  ApplyEditionTexts();
  BuildPackageName();
}

void TFmailer::OvcSpinnerClick(SpinnerButton button) {
  const QString oldPart = Config().EastWest;
  AppState& app = App();
  switch (button) {
    case SpinUp:
      panels_[0]->setText(Str("STR24"));
      app.RegionLetter = QStringLiteral("n");
      if (app.PointsSouth < 46) app.PointsNorth = 0;
      break;
    case SpinDown:
      panels_[0]->setText(Str("STR25"));
      app.RegionLetter = QStringLiteral("s");
      if (app.PointsNorth > 46) app.PointsNorth = 0;
      break;
    case SpinLeft:
    case SpinRight: {
      const bool left = button == SpinLeft;
      // Delmar asks first, and Cancel leaves the selection just as it was.
      if (InEdition(TEdition::Delmar) &&
          ShowTranslatedMessage(Str(left ? "STR28" : "STR29"), platform::MsgType::Warning,
                                platform::mbOK | platform::mbCancel) == platform::mbCancel)
        return;
      Config().EastWest = left ? QStringLiteral("w") : QStringLiteral("e");
      if (AreaEdition()) ChooseArea();
      break;
    }
    case SpinCentre:
      if (!AreaEdition()) Config().EastWest.clear();
      break;
  }
  ShowSelectionStatus();
  MarkPartLabels(Config().EastWest);
  MarkRegionLabels(app.RegionLetter);
  // In Osmara, choosing a part also switches to the Vhs package.
  if (InEdition(TEdition::Osmara) && !Config().EastWest.isEmpty()) {
    SelectButton(kRBVhs);
    packageKind_ = kRBVhs;
    Config().AreaNumber = kRBVhs;
  }
  chosenAreaName_ = Config().Paketname;
  BuildPackageName();
  ShowSelectionStatus();
  // Changing the part clears the setting Last.
  if (Config().EastWest != oldPart) Config().Last.clear();
}

void TFmailer::ChooseArea() {
  // 0 becomes −1 before the hook is asked. Without a hook the number stays at −1, and starting is
  // refused.
  if (areaNumber_ == 0) areaNumber_ = -1;
  const int old = areaNumber_;
  if (Hooks().chooseArea) areaNumber_ = Hooks().chooseArea(Config().EastWest, App().RegionLetter, old);
  ShowSelectionStatus();
  if (areaNumber_ != old) {
    chosenAreaName_ = Config().Paketname;
    Config().Last.clear();
  }
  if (InEdition(TEdition::Solwin)) {
    SelectButton(kRBMain);
    packageKind_ = kRBMain;
  }
}

// A file counts as aged when its last change is more than LoeschTag days old: with 3, anything
// older than 259,200 s is removed.
void TFmailer::DeleteAgedImages(const QString& baseName) {
  if (!Config().LoeschAutom) return;
  const QDateTime now = QDateTime::currentDateTime();
  for (const char* ext : {".bmp", ".jpg", ".pdf", ".png"}) {
    const QString path = platform::FindFileNoCase(App().DataDir, baseName + ext);
    if (path.isEmpty()) continue;  // a missing file counts as very old: nothing to delete
    const QDateTime changed = QFileInfo(path).lastModified();
    if (changed.secsTo(now) > qint64(Config().LoeschTag) * 86400)
      QFile::remove(path);
  }
}

ProgressDisplay TFmailer::Progress() {
  ProgressDisplay p;
  p.show = [this](const QString& text) {
    label3_->setText(text);
    label3_->show();
    gauge1_->setValue(0);
    gauge1_->show();
  };
  // processEvents keeps the dialog painted during synchronous work, which is also why clicks get
  // through while it runs.
  p.position = [this](int percent) {
    gauge1_->setValue(percent);
    QCoreApplication::processEvents();
  };
  p.hide = [this] {
    label3_->hide();
    gauge1_->hide();
    adjustSize();  // the room the gauge took goes again
  };
  return p;
}

void TFmailer::StartBtnClick() {
  if (rbGrib_->isChecked()) {
    StartGribFetch();
    return;
  }
  // Aged pictures are removed before the checks below, even when the start is then refused.
  if (AreaEdition()) {
    DeleteAgedImages("nk08");
    DeleteAgedImages("nk12");
  } else if (InEdition(TEdition::Kamber)) {
    DeleteAgedImages("icechart");
    DeleteAgedImages("hurrikan");
  }
  if (AreaEdition() && areaNumber_ <= 0) {
    ShowTranslatedMessage(Str("STR39"), platform::MsgType::Warning, platform::mbOK);
    return;
  }
  // Not again while this one runs: the progress display lets clicks through, and a second
  // unpacking would take the first one's package and staging folder away.
  startBtn_->setEnabled(false);
  // The previous package of this name waits in the backup directory; unpacking finds it there
  // when the transfer brings nothing.
  const QString previous = platform::FindFileNoCase(App().DataDir, packageFileName_);
  if (!previous.isEmpty()) MoveFileOver(previous, App().BackupDir + QFileInfo(previous).fileName());

  lUnpacked_->hide();
  auto finish = [this] {
    QApplication::restoreOverrideCursor();
    checkBox1_->setChecked(false);
    checkBox2_->setChecked(false);
    startBtn_->setEnabled(true);
    setResult(0);
  };
  UnpackHooks unpackHooks = Hooks().unpack;
  unpackHooks.progress = Progress();
  // The "restore" check box only brings the backup back, and the other check box only unpacks.
  // Both check boxes are cleared by finish.
  if (checkBox2_->isChecked()) {
    RestoreBackup(unpackHooks.progress);
    finish();
    return;
  }
  // The forecast export after unpacking sets the package kind the dialog goes on with.
  auto unpack = [&] {
    const UnpackOutcome out = UnpackRequest(requestList_, unpackHooks);
    ShowUnpacked(out);
    if (out.packageKind) TakePackageKind(*out.packageKind);
  };
  if (checkBox1_->isChecked()) {
    unpack();
    finish();
    return;
  }
  const Settings& s = Config();
  // The backup is made before the transfer can overwrite the files.
  if (s.Bmp_bk || s.Sat_bk || s.XX_bk || s.Vh_bk || s.Akt_bk) BackupData(unpackHooks.progress);
  startBtn_->setEnabled(false);
  if (s.GruppenName.isEmpty() || s.GruppenPw.isEmpty() || s.FtpName.isEmpty() || s.FtpPw.isEmpty()) {
    ShowTranslatedMessage(Str("STR3") + " " + Str("STR44"), platform::MsgType::Error, platform::mbOK);
    startBtn_->setEnabled(true);
    return;
  }
  // Only a transfer result of 1 leads to unpacking.
  int result = 2;
  padlock_->hide();
  if (Hooks().runTransfer) {
    result = Hooks().runTransfer(*this, requestList_, packageFileName_);
  } else {
    // Without a hook, the transfer window runs modally with options taken from the settings.
    TIFtpDfue transfer(requestList_, packageFileName_, TransferOptionsFromSettings(), this);
    transfer.exec();
    result = transfer.TransferResult();
    // The padlock stays after the transfer window has gone: the user sees how the data came.
    if (transfer.Session().EncryptionKnown()) ShowEncryption(padlock_, transfer.Session().Encrypted());
  }
  if (result == 1) unpack();
  if (s.Devicenr == 1 && !s.CloseConnection)
    ShowTranslatedMessage(Str("STR50"), platform::MsgType::Information, platform::mbOK);
  finish();
}

void TFmailer::ShowUnpacked(const UnpackOutcome& outcome) {
  if (!outcome.ok) return;
  // The package and the files it brought, as many as the line holds; all of them in the hint.
  QString text = Str("STR67").arg(packageFileName_.toLower()).arg(outcome.files.size());
  if (!outcome.files.isEmpty()) {
    const QFontMetrics fm(lUnpacked_->font());
    // Twice the dialog's width less 40 px, and at least 400 px.
    const int room = std::max(200, width() - 40) * 2;  // two lines
    QString names;
    for (const QString& f : outcome.files) {
      const QString next = names.isEmpty() ? f : names + ", " + f;
      // The name that would overflow is replaced by an ellipsis, and the names after it are left
      // out.
      if (fm.horizontalAdvance(text + ": " + next) > room) {
        names += QStringLiteral(", …");
        break;
      }
      names = next;
    }
    text += ": " + names;
  }
  lUnpacked_->setText(text);
  lUnpacked_->setToolTip(outcome.files.join('\n'));
  lUnpacked_->show();
}

void TFmailer::TakePackageKind(int kind) {
  packageKind_ = kind;
  // As with RBClick, outside the area editions the kind is kept in AreaNumber.
  if (!AreaEdition()) Config().AreaNumber = kind;  // kept as "Paket"
  // The selection shows the kind; 0 (Torven) selects nothing, and the caption says so (STR39).
  SelectButton(kind);
  BuildPackageName();
  ShowSelectionStatus();
}

void TFmailer::InfotBtnClick() {
  QFile f(InfoFileName());
  QString text;
  // The file is read as Windows-1252. When it cannot be opened, the text STR26 is shown instead.
  if (f.open(QIODevice::ReadOnly)) text = Cp1252ToString(f.readAll());
  else text = Str("STR26");
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QDialog infos(this);
  infos.setObjectName("infos");
  infos.setWindowTitle(TranslationTable::ForWindow(kTable).Text("[infos.Caption]", ActiveLanguage()));
  // The operator's lines keep their own breaks, in a font of even width; the box is as wide as
  // the longest line (within the screen), never smaller than its designed 400 x 250.
  auto* memo = new QPlainTextEdit(&infos);
  memo->setObjectName("InfoMemo");
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memo->setPlainText(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &infos);
  buttons->button(QDialogButtonBox::Ok)->setText(MessageWord("&OK&"));
  connect(buttons, &QDialogButtonBox::accepted, &infos, &QDialog::accept);
  auto* l = new QVBoxLayout(&infos);
  l->addWidget(memo);
  l->addWidget(buttons);
  const QFontMetrics fm(memo->font());
  int longest = 0;
  const QStringList lines = text.split('\n');
  for (const QString& line : lines) longest = std::max(longest, fm.horizontalAdvance(line));
  // With a longest line of 300 px and 5 lines spaced 16 px, the box is 360 × 190. A 90% screen cap
  // could only make that smaller, and it then grows to the minimum of 400 × 250.
  QSize size(longest + 60, int(lines.size()) * fm.lineSpacing() + 110);
  if (QScreen* sc = this->screen()) size = size.boundedTo(sc->availableGeometry().size() * 0.9);
  infos.resize(size.expandedTo(QSize(400, 250)));
  infos.exec();
}

void TFmailer::KonfBtnClick() {
  if (Hooks().showSettings) Hooks().showSettings();
  ShowSelectionStatus();
  BuildPackageName();
}

void TFmailer::ChooseSource(bool grib) {
  // Keeps the radio buttons in step when this is called other than from their own toggled signal.
  if (rbGrib_->isChecked() != grib) (grib ? rbGrib_ : rbPakete_)->setChecked(true);
  for (QWidget* w : packageWidgets_) w->setVisible(!grib);
  // Backup, unpacking and the region in the status bar belong to the packages.
  checkBox1_->setVisible(!grib);
  checkBox2_->setVisible(!grib);
  panels_[0]->setVisible(!grib);
  gribSource_->setVisible(grib);
  if (grib) gribSource_->Refresh();
  adjustSize();
}

// For a service named "ABC", this gives DataDir + "abc.grb2".
QString TFmailer::GribFilePath(const QString& service) { return App().DataDir + service.toLower() + ".grb2"; }

void TFmailer::StartGribFetch() {
  // gribFetch_ points at the fetch on this frame only while the nested loop runs, and is reset
  // before the fetch goes out of scope. reject and done use it to cancel.
  if (gribFetch_) return;
  QString problem;
  const std::optional<GribRequest> request = gribSource_->Request(&problem);
  if (!request) {
    if (!problem.isEmpty()) ShowTranslatedMessage(problem, platform::MsgType::Warning, platform::mbOK);
    return;
  }
  startBtn_->setEnabled(false);
  lUnpacked_->hide();
  GribFetchOptions options;
  options.outPath = GribFilePath(request->service.name);
  options.certificateFile = GribCertificateFile();
  GribFetch fetch(*request, options);
  gribFetch_ = &fetch;
  const ProgressDisplay progress = Progress();
  const QString name = request->service.name;
  auto show = [&] {
    // The piece shown is piece + 1, capped at the number of pieces, or at 1 when that is 0. Bytes
    // are rounded up to KiB, so 1 byte shows as 1 and 1,025 bytes as 2.
    label3_->setText(Str("GRIB_PROGRESS")
                         .arg(name, GribRunText(fetch.run))
                         .arg(std::min(fetch.piece + 1, std::max(fetch.pieces, 1)))
                         .arg(fetch.pieces)
                         .arg((fetch.bytes + 1023) / 1024));
    gauge1_->setValue(fetch.percent);
  };
  progress.show(QString());
  connect(&fetch, &GribFetch::changed, this, show);
  QEventLoop loop;
  connect(&fetch, &GribFetch::finished, &loop, &QEventLoop::quit);
  fetch.Start();
  loop.exec();
  gribFetch_ = nullptr;
  progress.hide();
  if (fetch.ok) {
    const qint64 kb = (QFileInfo(options.outPath).size() + 1023) / 1024;
    lUnpacked_->setText(Str("GRIB_DONE").arg(name, GribRunText(fetch.run)).arg(request->steps.size()).arg(kb));
    lUnpacked_->setToolTip(options.outPath);
    lUnpacked_->show();
    QString error;
    if (Hooks().openGrib && !Hooks().openGrib(options.outPath, &error))
      ShowTranslatedMessage(Str("GRIB_OPEN").arg(error), platform::MsgType::Warning, platform::mbOK);
  } else if (!fetch.cancelled) {
    ShowTranslatedMessage(fetch.message + "\n" + Str("GRIB_KEPT"), platform::MsgType::Warning, platform::mbOK);
  }
  startBtn_->setEnabled(true);
}

// While a GRIB fetch runs, Escape or the cancel button cancels the fetch rather than closing the
// dialog. Finishing the fetch ends its loop.
void TFmailer::reject() {
  if (gribFetch_) {
    gribFetch_->Cancel();
    return;
  }
  QDialog::reject();
}

// However the dialog closes, the chosen area goes back into the settings, the settings are saved
// and the proxy log is packed.
void TFmailer::done(int result) {
  if (gribFetch_) gribFetch_->Cancel();  // closing ends a GRIB fetch under way
  if (AreaEdition()) {
    Config().AreaNumber = areaNumber_;
    if (!chosenAreaName_.isEmpty()) Config().Paketname = chosenAreaName_;
  }
  QString error;
  SaveSettings(&error);
  startBtn_->setEnabled(true);
  requestList_.clear();
  PackProxyLog(App().ProgramDir);
  QDialog::done(result);
}
