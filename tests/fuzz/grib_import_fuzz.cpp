// The GRIB import: the bytes of a GRIB file through ecCodes (read from memory) and on into
// forecast records, once for the whole grid and once for an area the first byte chooses.
#include "data/grib_forecast.h"
#include "data/grib_reader.h"
#include "base/formatting.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  if (size < 1) return 0;
  const int corner = data[0];
  const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
  GribContents grib;
  QString error;
  const GribStatus status = ReadGribBytes(bytes, QStringLiteral("fuzz"), grib, &error);
  if (status != GribStatus::Read) {
    FUZZ_CHECK(grib.Steps.empty() && grib.Grid.Lats.empty());
    return 0;
  }
  FUZZ_CHECK(grib.Grid.Lats.size() == grib.Grid.Lons.size());
  for (const auto& [step, fields] : grib.Steps)
    for (const auto& [name, values] : fields) FUZZ_CHECK(values.Values.size() == grib.Grid.Lats.size());
  const std::optional<DataArea> areas[] = {std::nullopt,
                                           DataArea{double(corner % 90) - 45, 60, double(corner) - 180, 40}};
  for (const std::optional<DataArea>& area : areas) {
    GribForecast forecast;
    if (!GribToForecast(grib, area, forecast, &error)) continue;
    FUZZ_CHECK(forecast.SlotCount >= 1 && forecast.SlotCount <= kMaxSlots);
    FUZZ_CHECK(forecast.TimeStepHours >= 1);
    // The map's 9 x 9 cells with 20 places each.
    FUZZ_CHECK(forecast.List.Count() >= 1 && forecast.List.Count() <= 9 * 9 * 20);
    for (int i = 0; i < forecast.List.Count(); ++i) {
      const TobsRecord& r = forecast.List[i];
      for (int s = 1; s <= forecast.SlotCount; ++s)
        FUZZ_CHECK(r.WindSpeed[s] == MissingValue || (r.WindSpeed[s] >= 0 && r.WindDir[s] > 0 && r.WindDir[s] <= 360));
    }
  }
  return 0;
}
