/*
 * Builds the frameless, fixed-size sun and moon window from labels at fixed pixel positions, fills
 * the value labels from ComputeSunMoon and paints bevelled lines between the columns. showEvent
 * first lays out the sun column, then centres the window on its screen and fills it; FormActivate
 * takes the input given by SetInput, else the map's. A left click on the window or the close
 * button accepts the dialog, while a click on the red UTC label computes again. The sun column's
 * separator position is shared between LayOutSunColumn and paintEvent.
 */
#include "views/sun_moon_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include "base/translation.h"
#include "base/translation_ui.h"

namespace {
const QColor kNavy(0x00, 0x00, 0x80);

// A child label at (x, y) in 8-point Arial, its text colour set through the palette; the parent
// widget owns it.
QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, const QString& text, const QColor& colour,
                  bool bold) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  QFont f(QStringLiteral("Arial"));
  f.setPointSize(8);
  f.setBold(bold);
  l->setFont(f);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colour);
  l->setPalette(p);
  l->move(x, y);
  return l;
}
}  // namespace

TFSrSSMoon::TFSrSSMoon(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
  setObjectName("TFSrSSMoon");
  setFixedSize(451, 234);
  setFont(QFont(QStringLiteral("MS Sans Serif")));
  // With the event filter installed, presses on this label are turned into a refresh instead of
  // reaching the dialog.
  Label11 = MakeLabel(this, "Label11", 144, 5, "Alle Zeiten in UTC", Qt::red, true);
  Label11->setCursor(Qt::PointingHandCursor);
  Label11->installEventFilter(this);
  LbDatPos = MakeLabel(this, "LbDatPos", 35, 32, QString(), kNavy, true);
  LbMPhase = MakeLabel(this, "LbMPhase", 264, 32, QString(), kNavy, false);
  struct Row {
    const char* caption;
    const char* text;
    int x, y;
  };
  const Row captions[] = {{"LSRise", "Sonnenaufgang", 35, 56},       {"LSSet", "Sonnenuntergang", 35, 80},
                          {"LAmount", "Tageslänge", 35, 104},        {"LTStart", "Dämmerung (bürgerliche)", 35, 128},
                          {"LTEnde", "Ende der Dämmerung", 35, 152}, {"LMRise", "Mondaufgang", 264, 56},
                          {"LMSet", "Monduntergang", 264, 80},       {"LFull", "Vollmond", 264, 104},
                          {"LFullnext", "nächster", 280, 128},       {"LNew", "Neumond", 264, 152},
                          {"LNewnext", "nächster", 280, 176}};
  for (const Row& r : captions) MakeLabel(this, r.caption, r.x, r.y, QString::fromUtf8(r.text), kNavy, false);
  LBSRise = MakeLabel(this, "LBSRise", 168, 56, QString(), Qt::black, true);
  LBSSet = MakeLabel(this, "LBSSet", 168, 80, QString(), Qt::black, true);
  LBAmount = MakeLabel(this, "LBAmount", 168, 104, QString(), Qt::black, true);
  LBTStart = MakeLabel(this, "LBTStart", 168, 128, QString(), Qt::black, true);
  LBTEnde = MakeLabel(this, "LBTEnde", 168, 152, QString(), Qt::black, true);
  LBMRise = MakeLabel(this, "LBMRise", 360, 56, QString(), Qt::black, true);
  LBMSet = MakeLabel(this, "LBMSet", 360, 80, QString(), Qt::black, true);
  LBFull = MakeLabel(this, "LBFull", 360, 104, QString(), Qt::black, true);
  LbFullnext = MakeLabel(this, "LbFullnext", 360, 128, QString(), Qt::black, true);
  LBNew = MakeLabel(this, "LBNew", 360, 152, QString(), Qt::black, true);
  LbNewNext = MakeLabel(this, "LbNewNext", 360, 176, QString(), Qt::black, true);
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setAutoRaise(true);
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  SpeedButton1->setGeometry(2, 3, 24, 22);
  connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::accept);
  // Translation runs after every label has been created and named; the adjustSize pass after it
  // fits each label to the text it ended with.
  InstallTranslation(this, "TFSrSSMoon");
  for (QLabel* l : findChildren<QLabel*>()) l->adjustSize();
}

void TFSrSSMoon::LayOutSunColumn() {
  // The sun's captions in today's fonts can be wider than the 124 pixels the column gives them
  // ("Dämmerung (bürgerliche)"): the line between captions and values, and the values, move
  // right as far as needed; the moon column beside them has room for it.
  int widest = 0;
  for (const char* name : {"LSRise", "LSSet", "LAmount", "LTStart", "LTEnde"})
    if (auto* l = findChild<QLabel*>(name)) widest = std::max(widest, l->sizeHint().width());
  // The separator sits 4 pixels right of the widest sun caption and never left of 159, and the
  // values go 9 pixels right of it: with the default 159 they stay at 168, where the constructor
  // put them; a widest caption of 140 gives 35 + 140 + 4 = 179 and values at 188.
  sunSeparator_ = std::max(159, 35 + widest + 4);
  for (QLabel* l : {LBSRise, LBSSet, LBAmount, LBTStart, LBTEnde}) l->move(sunSeparator_ + 9, l->y());
}

void TFSrSSMoon::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  LayOutSunColumn();
  // Centring is done here, after the base showEvent, on the available area of the screen the
  // window is on.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  FormActivate();
}

void TFSrSSMoon::FormActivate() {
  // An input set by SetInput is used over the map's; with neither, the labels keep whatever text
  // they had.
  const std::optional<SunMoonInput> in = input_ ? input_ : SunMoonInputFromMap();
  if (!in) return;
  const bool german = ActiveLanguage() == Language::German;
  const SunMoonData d = ComputeSunMoon(*in);
  // The labels are placed by position rather than by a layout, so each is resized to its new text.
  auto set = [](QLabel* l, const QString& text) {
    l->setText(text);
    l->adjustSize();
  };
  set(LbDatPos, DatPosText(*in, german));
  set(LBSRise, SunMoonTimeText(d.SunRise));
  set(LBSSet, SunMoonTimeText(d.SunSet));
  set(LBTStart, SunMoonTimeText(d.Dawn));
  set(LBTEnde, SunMoonTimeText(d.Dusk));
  set(LBAmount, DayLengthText(d.DayLengthHours));
  set(LBMRise, SunMoonTimeText(d.MoonRise));
  set(LBMSet, SunMoonTimeText(d.MoonSet));
  set(LbMPhase, PhaseText(d.Phase));
  set(LBFull, d.FullMoon ? MoonDateText(d.FullMoon, german) : QStringLiteral("--"));
  set(LBNew, d.NewMoon ? MoonDateText(d.NewMoon, german) : QStringLiteral("--"));
  // The next ones are written only when there is a date to write.
  if (d.FullMoonNext) set(LbFullnext, MoonDateText(d.FullMoonNext, german));
  if (d.NewMoonNext) set(LbNewNext, MoonDateText(d.NewMoonNext, german));
}

void TFSrSSMoon::mousePressEvent(QMouseEvent* e) {
  // Only a left press on the dialog's own area closes it; presses other children take do not reach
  // this handler.
  if (e->button() == Qt::LeftButton) accept();
}

bool TFSrSSMoon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Label11 && event->type() == QEvent::MouseButtonPress) {
    FormActivate();
    // Returning true consumes the press so the label's click does not also close the dialog.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TFSrSSMoon::paintEvent(QPaintEvent* e) {
  QDialog::paintEvent(e);
  // The bevels: the frame, the sun and moon columns, the heading row and the sun rows, and the
  // lines between captions and values.
  QPainter p(this);
  auto bevel = [&](int x1, int y1, int x2, int y2) {
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(x1, y1, x2, y2);
    p.setPen(Qt::white);
    // The white line is shifted one pixel across the line, right of a vertical one and below a
    // horizontal one, so with the grey line it forms a sunken groove.
    p.drawLine(x1 + (x1 == x2 ? 1 : 0), y1 + (y1 == y2 ? 1 : 0), x2 + (x1 == x2 ? 1 : 0), y2 + (y1 == y2 ? 1 : 0));
  };
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.setBrush(Qt::NoBrush);
  // The outer frame in grey with no fill, from (24, 25) to (433, 218).
  p.drawRect(QRect(QPoint(24, 25), QPoint(433, 218)));
  bevel(232, 25, 232, 218);
  bevel(24, 47, 433, 47);
  bevel(24, 97, 232, 97);
  // Uses the position LayOutSunColumn computed, so the line stays between the sun captions and
  // their values when the captions widen.
  bevel(sunSeparator_, 47, sunSeparator_, 218);
  bevel(352, 47, 352, 218);
}
