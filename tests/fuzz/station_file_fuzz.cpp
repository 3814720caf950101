// The station data file reader. Input: one byte choosing the mode (forecast file, newest
// observation file, newest then the same bytes again as an older observation file), one byte
// choosing the read buffer (small buffers are refilled many times even by short inputs), then
// the file's bytes.
#include "data/data_state.h"
#include "data/forecast_loading.h"
#include "data/station_file.h"
#include "fuzz_support.h"

namespace {
constexpr qsizetype kMinStationBytes = station_file::kHeaderSize + station_file::kBaseBlockSize;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  if (size < 2) return 0;
  const int mode = data[0] % 3;
  const int buffer = data[1] == 0 ? 0 : 100 + data[1];
  const QByteArray bytes = fuzz::Bytes(data + 2, size - 2);
  ResetDataState();

  TobsList list;
  int count = -1;
  const ObsFileStatus status = ReadObsBytes(list, bytes, QStringLiteral("fuzz"), count, kMaxSlots, mode == 0, buffer);
  const DataState& d = Data();
  FUZZ_CHECK(d.SlotCount >= 0 && d.SlotCount <= kMaxSlots);
  FUZZ_CHECK(d.TimeStepHours >= 1);
  if (ObsFileLoaded(status)) {
    FUZZ_CHECK(count == list.Count());
    FUZZ_CHECK(list.Count() <= bytes.size() / kMinStationBytes + 1);
  } else {
    FUZZ_CHECK(status == ObsFileStatus::Damaged && list.isEmpty() && count == -1);
  }

  if (mode == 2 && !list.isEmpty()) {
    int older = -1;
    const ObsFileStatus again = ReadObsBytes(list, bytes, QStringLiteral("fuzz"), older, kMaxSlots - 1, false, buffer);
    FUZZ_CHECK(list.Count() == count);
    if (ObsFileLoaded(again)) FUZZ_CHECK(older >= 0 && older <= list.Count());
  }

  // What the displays compute from every load.
  ForecastDataArea(list);
  for (int i = 0; i < list.Count(); ++i) {
    const TobsRecord& r = list[i];
    for (int s = 1; s <= kMaxSlots; ++s)
      if (r.Time[s] != 0) SlotForTimeIn(r.Time[s], r.Time[1], d.TimeStepHours, true);
  }
  return 0;
}
