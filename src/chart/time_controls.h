#pragma once
// The time shown on the map: the first slot shown for the data loaded, the step buttons, and
// the time panel's text.
#include <QString>
#include <vector>

#include "base/datetime.h"

struct TimeState {
  TDateTime ShownTime = 0;
  int RememberedSlot = 0;
  bool AutoRunning = false;
};
TimeState& Times();
void ResetTimeState();

// The slot showing the hour `nowUtc` (editions that open at the present hour).
int StartSlotAt(TDateTime nowUtc);
// The slot to start with for the data just loaded, and the time it shows.
void ChooseStartSlot();
// Whether data of `dataTime` (UTC) are old: their date is a day or more before the user's local
// date `nowLocal`. A time not above 1000 (no data) is never old.
bool DataAreOld(TDateTime dataTime, TDateTime nowLocal);
// Text of the time panel for time t ("Keine Daten" when t is not above `noDataBelow`).
QString TimePanelText(TDateTime t, double noDataBelow = 1000);
enum class SlotStep { First, Previous, Next, Last };
// Moves CurrentSlot; returns whether it changed. ShownTime follows the current list's slot time.
bool StepSlot(SlotStep step);
// Shows slot `slot` (1..SlotCount): CurrentSlot, and ShownTime from the current list's slot time.
void ShowSlot(int slot);

// The time list: every slot in forecast mode, the slots holding data in observation mode, with
// the slot time as "dd/mm hh:nn".
struct TimeListEntry {
  int Slot;
  QString Text;
};
std::vector<TimeListEntry> TimeListEntries();
// Takes a time list text back (the current year assumed): ShownTime, and CurrentSlot = the
// first slot of that time, or the last slot when none has it. Returns the slot.
int ChooseTimeListEntry(const QString& text, int currentYear);
