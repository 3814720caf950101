/*
 * Runs one area choice as a modal dialog that mirrors an AreaSelection. The selection holds all
 * state; the widgets only pass input into it. TAreaPicture draws the map and hands left clicks and
 * double clicks to callbacks that the chooser sets. Each click, double click or tick goes to the
 * selection first, then Refresh copies the selection back into the list ticks, the current row,
 * the red highlight and the caption. done writes the package number into the settings.
 */
#include "app/area_chooser_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

#include "base/app_state.h"
#include "base/settings.h"
#include "base/translation.h"
#include "base/translation_ui.h"

// The map picture: hand cursor and the area's name as hint over a spot, the highlight painted
// over the picture on every repaint. The picture is drawn at the device pixel ratio of the
// screen the window is on (again when the window moves to a screen of another ratio).
class TAreaPicture : public QWidget {
 public:
  TAreaPicture(const AreaWindowInfo& info, QString programDir, QWidget* parent)
      : QWidget(parent), info_(info), programDir_(std::move(programDir)) {
    setObjectName("HotImage1");
    setFixedSize(info_.pictureSize);
    setMouseTracking(true);
  }
  std::function<QString(int)> nameOf;
  std::function<void(QPointF)> clicked, doubleClicked;
  int highlighted = -1;
  const AreaSelection* selection = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    const qreal ratio = devicePixelRatioF();
    // The picture is built on first paint, and again whenever the screen's ratio differs from the
    // ratio it was built at. Moving the window from a 1.0 screen to a 2.0 screen, for example,
    // redraws it at twice the device pixels per logical pixel.
    if (picture_.isNull() || picture_.devicePixelRatio() != ratio) picture_ = DrawAreaPicture(info_, programDir_, ratio);
    QPainter p(this);
    p.drawImage(QPointF(0, 0), picture_);
    PaintAreaHighlight(p, info_, highlighted);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // `selection` stays null until the chooser's constructor sets it; until then no spot is found
    // and the arrow cursor shows.
    const int spot = selection ? selection->SpotAt(e->position()) : -1;
    setCursor(spot >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(spot >= 0 && nameOf ? nameOf(spot) : QString());
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && clicked) clicked(e->position());
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && doubleClicked) doubleClicked(e->position());
  }

 private:
  const AreaWindowInfo& info_;
  QString programDir_;
  QImage picture_;
};

TFAreaChooser::TFAreaChooser(AreaWindowKind kind, QWidget* parent) : QDialog(parent), info_(AreaWindow(kind)) {
  const QString className = QString::fromLatin1(info_.className);
  setObjectName(className);
  auto* outer = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  bar->setObjectName("ToolBar1");
  Schliessen = new QToolButton(bar);
  Schliessen->setObjectName("Schliessen");
  Schliessen->setText("Schliessen");
  Schliessen->setToolTip(QString::fromUtf8("Übernimmt und beendet Auswahl"));
  bar->addWidget(Schliessen);
  outer->addWidget(bar);
  auto* row = new QHBoxLayout;
  // The directory given here is where DrawAreaPicture looks for the coastline file; without that
  // file the picture is sea only.
  picture_ = new TAreaPicture(info_, ProgramFileDir(QStringLiteral("seemap.blk")), this);
  row->addWidget(picture_);
  LBGebiete = new QListWidget(this);
  LBGebiete->setObjectName("LBGebiete");
  row->addWidget(LBGebiete);
  outer->addLayout(row);
  LHinweis = new QLabel(QString::fromUtf8("Die tatsächliche Lage und Größe der Gebiete kann von den hier gezeigten abweichen!"), this);
  LHinweis->setObjectName("LHinweis");
  LHinweis->setAlignment(Qt::AlignCenter);
  LHinweis->setWordWrap(true);
  outer->addWidget(LHinweis);
  InstallTranslation(this, className);

  // The entries in the active language: the window's table has the English names.
  const TranslationTable& table = TranslationTable::ForWindow(className);
  QStringList entries;
  for (int i = 0; i < info_.entries.size(); ++i) {
    // Keys count from one, so entry 0 looks up "%ENTRY1%". An empty translation keeps the German
    // name from the info.
    const QString translated = table.Text(QStringLiteral("%ENTRY%1%").arg(i + 1), ActiveLanguage());
    entries << (translated.isEmpty() ? info_.entries[i] : translated);
  }
  for (const QString& e : entries) {
    auto* item = new QListWidgetItem(e, LBGebiete);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  // Kept so that done can restore the name when the window closes without a choice.
  packageNameAtOpening_ = Config().Paketname;
  selection_ = std::make_unique<AreaSelection>(info_, entries, Config().AreaNumber, GetUserString(table, "STR1"));
  // When the window opens with a ticked entry, that package's name is written to the settings at
  // once.
  if (selection_->Checked() >= 0) Config().Paketname = selection_->PackageName();
  picture_->selection = selection_.get();
  // The list is captured by copy, so the hints still work after the constructor's local list is
  // gone.
  picture_->nameOf = [entries](int i) { return entries.value(i); };
  picture_->clicked = [this](QPointF pos) {
    selection_->ClickPicture(pos);
    Refresh();
  };
  picture_->doubleClicked = [this](QPointF pos) {
    selection_->DoubleClickPicture(pos);
    Config().Paketname = selection_->PackageName();
    Refresh();
  };
  connect(LBGebiete, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // Refresh sets check states and the current row, and those changes emit the list's signals.
    // Without this guard, each Refresh would feed its own mirrored state back into the selection.
    if (updating_) return;
    selection_->ClickEntry(LBGebiete->row(item));
    Refresh();
  });
  connect(LBGebiete, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (updating_) return;
    // List rows match entry indices because the list was filled in entry order.
    selection_->SetTicked(LBGebiete->row(item), item->checkState() == Qt::Checked);
    Config().Paketname = selection_->PackageName();
    Refresh();
  });
  // Any close path, whether accept here or reject, passes through done, so the settings are
  // written either way.
  connect(Schliessen, &QToolButton::clicked, this, &QDialog::accept);
  Refresh();
}

TFAreaChooser::~TFAreaChooser() = default;

QWidget* TFAreaChooser::HotImage1() const { return picture_; }

void TFAreaChooser::Refresh() {
  updating_ = true;
  // Checked is a single index, so at most one row ends up ticked.
  for (int i = 0; i < LBGebiete->count(); ++i)
    LBGebiete->item(i)->setCheckState(i == selection_->Checked() ? Qt::Checked : Qt::Unchecked);
  // When the selection has no current entry, the list keeps its current row.
  if (selection_->Current() >= 0) LBGebiete->setCurrentRow(selection_->Current());
  updating_ = false;
  picture_->highlighted = selection_->Highlighted();
  picture_->update();
  setWindowTitle(selection_->Caption());
}

void TFAreaChooser::done(int result) {
  Settings& s = Config();
  const int before = s.AreaNumber;
  // Gives base + 1 + selection; for example, base 20 with selection 2 gives package 23. With no
  // selection the number stays as it was.
  s.AreaNumber = selection_->AreaNumberOnClose(s.AreaNumber);
  // Leaving without a choice keeps the package, and with it its name.
  if (s.AreaNumber == before && selection_->Checked() < 0) s.Paketname = packageNameAtOpening_;
  QDialog::done(result);
}

bool TFAreaChooser::ChooseArea(const QString& partLetter, const QString& regionLetter, QWidget* parent) {
  const auto kind = AreaWindowFor(partLetter, regionLetter);
  if (!kind) return false;
  TFAreaChooser window(*kind, parent);
  window.exec();
  // Returns true whether the user accepted or dismissed the window; only a missing window gives
  // false.
  return true;
}
