/*
 * Lets the user pick a departure window and a spacing in hours, then asks the route model for the
 * voyage at each departure and shows the results as a colored table. CompareClick checks the
 * inputs, takes a Source from the callback given at construction, and keeps PlanDepartures' result
 * in plan_. FillTable draws that result. DefaultPlannerRange derives a starting window from the
 * loaded forecast. TFAbfahrten hosts one panel in UTC, feeds it the route sheet and configured
 * limits, and runs a comparison each time the program opens it.
 */
#include "ferries/departure_planner_widget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/app_state.h"
#include "base/datetime.h"
#include "base/formatting.h"
#include "base/rounding.h"
#include "base/settings.h"
#include "base/translation.h"
#include "base/translation_ui.h"
#include "chart/route_state.h"
#include "data/data_state.h"
#include "ferries/voyage_context.h"
#include "platform/busy_cursor.h"
#include "platform/dialogs.h"

namespace {

// Every caption is looked up under the TPlannerPanel section of the user strings.
QString Str(const char* key) { return GetUserString("TPlannerPanel", key); }

const QColor kOverLimit(0xFF, 0xB0, 0xB0);
const QColor kCalm(0xC8, 0xF0, 0xC8);
const QColor kBeyond(0xDC, 0xDC, 0xDC);
const QColor kBeyondText(0x60, 0x60, 0x60);

// A limit of 0 or less shows as "-"; 1.5 with one decimal shows as "1.5".
QString LimitText(double limit, int decimals) { return limit > 0 ? QString::number(limit, 'f', decimals) : "-"; }

}  // namespace

// `source` is called anew for each comparison, so it always supplies current limits. `utc` chooses
// which clock the labels name.
TPlannerPanel::TPlannerPanel(bool utc, std::function<std::optional<Source>()> source, QWidget* parent)
    : QWidget(parent), utc_(utc), source_(std::move(source)) {
  setObjectName("TPlannerPanel");
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  auto* range = new QHBoxLayout;
  auto edit = [this](const char* name, int width) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setFixedWidth(width);
    return e;
  };
  auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    return l;
  };
  LPlanFrom = label("LPlanFrom");
  PlanFrom = edit("PlanFrom", 110);
  // The mask keeps its separators in the text even when no digits are entered; RangeEmpty relies
  // on that.
  PlanFrom->setInputMask("99/99 99:99");
  LPlanTo = label("LPlanTo");
  PlanTo = edit("PlanTo", 110);
  PlanTo->setInputMask("99/99 99:99");
  LPlanEvery = label("LPlanEvery");
  PlanEvery = edit("PlanEvery", 40);
  PlanEvery->setText("3");
  PlanGo = new QToolButton(this);
  PlanGo->setObjectName("PlanGo");
  for (QWidget* w : std::initializer_list<QWidget*>{LPlanFrom, PlanFrom, LPlanTo, PlanTo, LPlanEvery, PlanEvery, PlanGo})
    range->addWidget(w);
  range->addStretch();
  top->addLayout(range);
  PlanLegend = label("PlanLegend");
  PlanLegend->setWordWrap(true);
  top->addWidget(PlanLegend);
  PlanTable = new QTableWidget(this);
  PlanTable->setObjectName("PlanTable");
  PlanTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  PlanTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  PlanTable->verticalHeader()->hide();
  top->addWidget(PlanTable, 1);
  connect(PlanGo, &QToolButton::clicked, this, &TPlannerPanel::CompareClick);
  connect(PlanEvery, &QLineEdit::returnPressed, this, &TPlannerPanel::CompareClick);
  // Retranslate also sets the table's column count and headers.
  Retranslate();
}

void TPlannerPanel::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Retranslate();
}

void TPlannerPanel::Retranslate() {
  // The clock suffix is added to the two time fields and the first two column heads, the departure
  // and arrival times.
  const QString clock = utc_ ? QStringLiteral(" (UTC)") : QStringLiteral(" (LT)");
  LPlanFrom->setText(Str("PLAN9") + clock);
  LPlanTo->setText(Str("PLAN10") + clock);
  LPlanEvery->setText(Str("PLAN11"));
  PlanGo->setText(Str("PLAN13"));
  QStringList heads;
  for (const char* key : {"PLAN1", "PLAN2", "PLAN3", "PLAN4", "PLAN5", "PLAN6", "PLAN7"}) heads << Str(key);
  heads[0] += clock;
  heads[1] += clock;
  PlanTable->setColumnCount(int(heads.size()));
  PlanTable->setHorizontalHeaderLabels(heads);
}

// `today` fixes the year used to read the masked dd/mm fields.
void TPlannerPanel::SetRange(TDateTime from, TDateTime to, double everyHours, TDateTime today) {
  today_ = today;
  PlanFrom->setText(FormatDateTime("dd/mm hh:nn", from));
  PlanTo->setText(FormatDateTime("dd/mm hh:nn", to));
  PlanEvery->setText(QString::number(everyHours));
}

// Once the mask separators are stripped, a field with no digits entered leaves nothing.
bool TPlannerPanel::RangeEmpty() const { return PlanFrom->text().remove(QRegularExpression("[/ :]")).isEmpty(); }

bool TPlannerPanel::CompareClick() {
  // Without a set today_, the current UTC or local time gives the year, according to utc_.
  const int year = FromDayCount(today_ > 0 ? today_ : (utc_ ? NowUtc() : NowLocal())).date().year();
  const auto from = ReadDepartureField(PlanFrom->text(), year);
  const auto to = ReadDepartureField(PlanTo->text(), year);
  bool ok = false;
  const double every = PlanEvery->text().toDouble(&ok);
  // Written as !(every >= 0.25) so a NaN spacing is rejected too; accepted spacings run from a
  // quarter hour to 240 hours.
  if (!from || !to || !ok || !(every >= 0.25) || every > 240) {
    ShowTranslatedMessage(GetUserString("TFerries", "STR17"), platform::MsgType::Warning, platform::mbOK);
    return false;
  }
  const std::optional<Source> source = source_ ? source_() : std::nullopt;
  // A missing source or voyage function ends the comparison without a message.
  if (!source || !source->VoyageAt) return false;
  platform::BusyCursor busy;
  plan_ = PlanDepartures(source->VoyageAt, *from, *to, every, source->WaveLimitM, source->WindLimitKt);
  FillTable(*source);
  return true;
}

// clearContents keeps the headers, and Retranslate rewrites them. Every row is then rebuilt from
// plan_.
void TPlannerPanel::FillTable(const Source& source) {
  PlanLegend->setText(Str("PLAN12")
                          .arg(LimitText(source.WindLimitKt, 0), LimitText(source.WaveLimitM, 1)));
  PlanTable->clearContents();
  Retranslate();
  PlanTable->setRowCount(int(plan_.size()));
  double worst = 0;
  // Rows at the worst severity are set in bold below, and only when that severity is above zero.
  for (const PlannedDeparture& p : plan_) worst = std::max(worst, p.Severity);
  for (int r = 0; r < int(plan_.size()); ++r) {
    const PlannedDeparture& p = plan_[size_t(r)];
    const Voyage& v = p.Result;
    // Values are divided by 10 before formatting, so 25 becomes 2.5; a negative value leaves the
    // cell empty.
    auto metres = [](double dm) { return dm >= 0 ? FloatStr(dm / 10, 3, 1) : QString(); };
    QStringList warnings = v.Warnings;
    // A lone " " counts as no warning, both here and in hasWarnings.
    warnings.removeAll(QStringLiteral(" "));
    if (p.BeyondForecast) warnings.prepend(Str("PLAN8"));
    const QStringList cells = {FormatDateTime("dd/mm hh:nn", v.Departure),
                               FormatDateTime("dd/mm hh:nn", v.Departure + v.VoyageHours / 24),
                               v.MaxWind >= 0 ? QString::number(Nearest(v.MaxWind)) : QString(),
                               v.MaxGust >= 0 ? WindClassText(v.MaxGust) : QString(),
                               metres(v.MaxWave),
                               metres(v.MaxSwell),
                               warnings.join("; ")};
    const bool hasWarnings = !v.Warnings.isEmpty() && v.Warnings != QStringList{" "};
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // Columns 3, 4 and 6 hold gust, wave and warnings. An exceeded limit colors only its own
      // column. Otherwise forecast rows within both limits are green, and forecast rows over a
      // limit stay uncolored.
      const bool over = (c == 3 && p.OverWind) || (c == 4 && p.OverWave) || (c == 6 && hasWarnings);
      if (over) {
        item->setBackground(kOverLimit);
      } else if (p.BeyondForecast) {
        // What lies past the forecast is unknown: neither calm nor rough.
        item->setBackground(kBeyond);
        item->setForeground(kBeyondText);
      } else if (!p.OverWind && !p.OverWave) {
        item->setBackground(kCalm);
      }
      if (worst > 0 && p.Severity >= worst) {
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
      }
      if (c == 6) item->setToolTip(cells[c]);
      else if (p.BeyondForecast) item->setToolTip(Str("PLAN8"));
      PlanTable->setItem(r, c, item);
    }
  }
  // The numbers as wide as they need; the warnings take the rest of the width (each in full as
  // its tool tip), so that the table needs no sideways scrolling.
  for (int c = 0; c + 1 < PlanTable->columnCount(); ++c) PlanTable->resizeColumnToContents(c);
  // The warnings column, the last one, is stretched to fill the rest of the width.
  PlanTable->horizontalHeader()->setSectionResizeMode(PlanTable->columnCount() - 1, QHeaderView::Stretch);
}

// ---------------------------------------------------------------- other editions

PlannerRange DefaultPlannerRange(TDateTime nowUtc, TDateTime firstForecastTime, int timeStepHours, int slotCount) {
  // Times are counted in days. Example: step 3 and 41 slots give To = first + 40 * 3 / 24 = first
  // + 5.
  PlannerRange r;
  const int step = std::max(1, timeStepHours);
  // The last forecast time; a departure there still reads its slot.
  r.To = firstForecastTime + (std::max(1, slotCount) - 1) * step / 24.0;
  const double hour = 1.0 / 24;
  // Now is rounded up to the full hour: 10:20 becomes 11:00. The 1e-6 margin keeps an exact hour
  // from moving on.
  TDateTime from = std::ceil(nowUtc / hour - 1e-6) * hour;
  // Data of another day: the whole forecast.
  if (from < firstForecastTime || from > r.To) from = firstForecastTime;
  r.From = from;
  return r;
}

// The dialog is sized to 90% of the parent window, or 900 by 600 without a parent.
TFAbfahrten::TFAbfahrten(QWidget* parent) : QDialog(parent) {
  setObjectName("TFAbfahrten");
  setModal(true);
  resize(parent ? parent->window()->size() * 0.9 : QSize(900, 600));
  auto* top = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  bar->setObjectName("ToolBar1");
  Returnbtn = new QToolButton(bar);
  Returnbtn->setObjectName("Returnbtn");
  Returnbtn->setText(QString::fromUtf8("zurück"));
  bar->addWidget(Returnbtn);
  RouteLabel = new QLabel(bar);
  RouteLabel->setObjectName("RouteLabel");
  RouteLabel->setContentsMargins(12, 0, 0, 0);
  bar->addWidget(RouteLabel);
  top->addWidget(bar);
  Planner = new TPlannerPanel(
      true,
      []() -> std::optional<TPlannerPanel::Source> {
        TPlannerPanel::Source s;
        s.VoyageAt = [](TDateTime departure) { return RouteSheetVoyageAt(departure); };
        s.WaveLimitM = Config().Limitsea;
        s.WindLimitKt = Config().Limitff;
        return s;
      },
      this);
  top->addWidget(Planner, 1);
  connect(Returnbtn, &QToolButton::clicked, this, &QDialog::accept);
  InstallTranslation(this, "TFAbfahrten");
}

void TFAbfahrten::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Shows raised by the window system, rather than the program, keep the current table and range.
  if (e->spontaneous()) return;
  // Every opening starts from now over the forecast loaded, for the route planned now.
  const RouteData& route = Route();
  RouteLabel->setText(RouteData::RouteName() + ":  " + route.RouteFrom + " - " + route.RouteTo);
  const DataState& data = Data();
  const PlannerRange range = DefaultPlannerRange(NowUtc(), data.FirstForecastTime, data.TimeStepHours, data.SlotCount);
  // The spacing is reset to 3 hours, and the year comes from the start of the range.
  Planner->SetRange(range.From, range.To, 3, range.From);
  Planner->CompareClick();
}
