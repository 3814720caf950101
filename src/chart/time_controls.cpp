#include "chart/time_controls.h"

#include <QDateTime>

#include "app/app_state.h"
#include "app/formatting.h"
#include "app/translation.h"
#include "chart/station_plots.h"
#include "data/data_state.h"

namespace {
TimeState g_times;

TDateTime SlotTime(int slot) {
  const TobsList& list = CurrentList();
  return list.isEmpty() || slot < 1 || slot > kMaxSlots ? 0 : list[0].Time[slot];
}
}  // namespace

TimeState& Times() { return g_times; }
void ResetTimeState() { g_times = TimeState(); }

void ChooseStartSlot() {
  DataState& data = Data();
  const AppState& app = App();
  if (app.ForecastMode) {
    int slot = g_times.RememberedSlot > 0 ? g_times.RememberedSlot : 1;
    const TEdition e = app.Edition;
    if ((e == TEdition::Delmar || e == TEdition::Parvol || e == TEdition::Torven) && !app.OutlookMode) {
      // The slot of the present hour: the run hour plus the hours since 00 UTC today.
      const int runHour = data.ForecastDataTime.mid(9, 2).toInt();
      const QTime now = QTime::currentTime();
      const double dayFraction = (now.msecsSinceStartOfDay() / 86400000.0);
      slot = runHour + int(Nearest((UtcBias() + dayFraction) * 24)) + 1;
    }
    // A slot outside the data (a run older than a day, or the clock before the run) would show
    // nothing: start at the nearest slot that exists.
    data.CurrentSlot = std::clamp(slot, 1, std::max(1, data.SlotCount));
    g_times.ShownTime = data.FirstForecastTime + (data.CurrentSlot - 1) * data.TimeStepHours / 24.0;
    if (app.OutlookMode) g_times.ShownTime = SlotTime(data.CurrentSlot);
  } else {
    data.CurrentSlot = kMaxSlots;
    g_times.ShownTime = data.ObsTime;
  }
}

QString TimePanelText(TDateTime t, double noDataBelow) {
  if (t <= noDataBelow) return QStringLiteral("Keine Daten");
  const QString text = FormatDateTime("ddd dd/mmm hh", t, ActiveLanguage() == Language::German);
  const AppState& app = App();
  if (!app.ForecastMode) return "Akt: " + text + " UTC";
  if (app.OutlookMode) return GetUserString("TFKarte", "STR47") + ": " + text + " UTC";
  return "Vhs: " + text + " UTC";
}

bool StepSlot(SlotStep step) {
  DataState& data = Data();
  const int before = data.CurrentSlot;
  switch (step) {
    case SlotStep::First: data.CurrentSlot = 1; break;
    case SlotStep::Previous: if (data.CurrentSlot >= 2) --data.CurrentSlot; break;
    case SlotStep::Next: if (data.CurrentSlot < data.SlotCount) ++data.CurrentSlot; break;
    case SlotStep::Last: data.CurrentSlot = data.SlotCount; break;
  }
  g_times.ShownTime = SlotTime(data.CurrentSlot);
  return data.CurrentSlot != before;
}
