// osmara-tool dump: one station data file as the reader sees it.
#include <QJsonArray>
#include <QJsonObject>

#include "base/datetime.h"
#include "base/formatting.h"
#include "command.h"
#include "data/data_state.h"
#include "data/obs_record.h"
#include "data/station_file.h"
#include "platform/dialogs.h"

namespace {

// A slot that was read: it has a time or a value. A time record with an impossible date is
// still read (its time is 0, its values are there), so the time alone does not tell.
bool SlotRead(const TobsRecord& r, int s) {
  if (r.Time[s] != 0) return true;
  for (const ObsValueField& f : ObsValueFields())
    if (f.Value(r, s) != MissingValue) return true;
  return false;
}

QJsonObject StationJson(const TobsRecord& r) {
  QJsonArray slots;
  for (int s = 1; s <= kMaxSlots; ++s) {
    if (!SlotRead(r, s)) continue;
    const QJsonValue time = r.Time[s] == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(IsoUtc(r.Time[s]));
    QJsonObject slot{{"slot", s}, {"Time", time}};
    for (const ObsValueField& f : ObsValueFields()) slot.insert(QLatin1String(f.name), f.Value(r, s));
    slots.append(slot);
  }
  return QJsonObject{{"Id", r.Id.toString()},
                     {"Name", r.Name.toString()},
                     {"Lat", r.Lat},
                     {"Lon", r.Lon},
                     {"slots", slots}};
}

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const bool observation = args.Flag("--observation");
  const QStringList rest = args.Rest();
  if (rest.size() != 1 || rest[0].startsWith("--")) return UsageError("dump");

  platform::RecordingDialogs dialogs;
  platform::ScopedDialogs scoped(&dialogs);
  ResetDataState();
  TobsList list;
  int count = 0;
  ReadObsFile(list, rest[0], count, kMaxSlots, !observation);

  QJsonArray stations;
  for (int i = 0; i < list.Count(); ++i) stations.append(StationJson(list[i]));
  PrintJson(QJsonDocument(QJsonObject{
      {"count", count},
      {"TimeStepHours", Data().TimeStepHours},
      {"SlotCount", Data().SlotCount},
      {"messages", QJsonArray::fromStringList(dialogs.texts())},
      {"stations", stations},
  }));
  return 0;
}

ToolCommandRegistrar reg({"dump", "FILE [--observation]", Run});

}  // namespace
