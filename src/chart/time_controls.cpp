/*
 * Keeps the shown map time and the current slot in step: ChooseStartSlot picks both after data
 * load, StepSlot and ShowSlot move between slots, and the time list turns slot times into text and
 * back. ShownTime lives in this file's TimeState, while CurrentSlot lives in the shared DataState.
 * Slot times are read from the first record of CurrentList.
 */
#include "chart/time_controls.h"

#include <QDateTime>

#include "base/app_state.h"
#include "base/formatting.h"
#include "base/translation.h"
#include "chart/station_plots.h"
#include "data/data_state.h"
#include "data/forecast_loading.h"

namespace {
TimeState g_times;

// Slot times come from the first record only; an empty list or a slot outside 1..kMaxSlots gives
// 0, which the time list skips and TimePanelText shows as no data.
TDateTime SlotTime(int slot) {
  const TobsList& list = CurrentList();
  return list.isEmpty() || slot < 1 || slot > kMaxSlots ? 0 : list[0].Time[slot];
}
}  // namespace

TimeState& Times() { return g_times; }
void ResetTimeState() { g_times = TimeState(); }

int StartSlotAt(TDateTime nowUtc) {
  // The slot of the present hour, counted from the run's first forecast time.
  return SlotForTime(nowUtc);
}

void ChooseStartSlot() {
  DataState& data = Data();
  const AppState& app = App();
  if (app.ForecastMode) {
    // With no remembered slot (0), the forecast starts at slot 1.
    int slot = g_times.RememberedSlot > 0 ? g_times.RememberedSlot : 1;
    const TEdition e = app.Edition;
    if ((e == TEdition::Delmar || e == TEdition::Parvol || e == TEdition::Torven) && !app.OutlookMode)
      slot = StartSlotAt(NowUtc());
    // A slot outside the data (a run older than the forecast range, or a clock before the run)
    // would show nothing: start at the nearest slot that exists.
    data.CurrentSlot = std::clamp(slot, 1, std::max(1, data.SlotCount));
    // The time is computed from the run rather than read from the list. For example, slot 3 with a
    // 3-hour step adds 2 * 3 / 24 = 0.25 day, which is 6 hours after the first forecast time.
    g_times.ShownTime = data.FirstForecastTime + (data.CurrentSlot - 1) * data.TimeStepHours / 24.0;
    if (app.OutlookMode) g_times.ShownTime = SlotTime(data.CurrentSlot);
  } else {
    // Observation mode always shows the last slot with the observation time.
    data.CurrentSlot = kMaxSlots;
    g_times.ShownTime = data.ObsTime;
  }
}

bool DataAreOld(TDateTime dataTime, TDateTime nowLocal) {
  return dataTime > 1000 && DatePart(nowLocal) - DatePart(dataTime) >= 1;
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
  // ShownTime is refreshed from the list even when the step was refused at either end.
  ShowSlot(data.CurrentSlot);
  return data.CurrentSlot != before;
}

void ShowSlot(int slot) {
  Data().CurrentSlot = slot;
  g_times.ShownTime = SlotTime(slot);
}

std::vector<TimeListEntry> TimeListEntries() {
  std::vector<TimeListEntry> entries;
  const DataState& data = Data();
  for (int slot = 1; slot <= std::min(data.SlotCount, kMaxSlots); ++slot) {
    if (!App().ForecastMode && !data.SlotPresent[slot]) continue;
    const TDateTime t = SlotTime(slot);
    if (t <= 0) continue;
    entries.push_back({slot, FormatDateTime("dd/mm hh:nn", t)});
  }
  return entries;
}

int ChooseTimeListEntry(const QString& text, int currentYear) {
  DataState& data = Data();
  // The entry has no year: the current one is taken.
  const QDateTime dt = QDateTime::fromString(QString::number(currentYear) + "/" + text, "yyyy/dd/MM HH:mm");
  // An unparsable text leaves ShownTime at 0. The parsed time is taken as UTC to match the slot
  // times.
  const TDateTime t = dt.isValid() ? ToDayCount(QDateTime(dt.date(), dt.time(), Qt::UTC)) : 0;
  g_times.ShownTime = t;
  data.CurrentSlot = data.SlotCount;
  for (int slot = 1; slot <= std::min(data.SlotCount, kMaxSlots); ++slot)
    if (std::abs(SlotTime(slot) - t) < 1.0 / 86400) {
      data.CurrentSlot = slot;
      break;
    }
  return data.CurrentSlot;
}
