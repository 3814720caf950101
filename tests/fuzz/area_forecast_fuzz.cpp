// The area forecast text "lagee.xxn", read into the sea areas of edition Parvol.
#include "data/region4.h"
#include "data/sea_areas.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  static const TRegion4 parvol = [] {
    TRegion4 areas;
    BuildParvolAreas(areas);
    return areas;
  }();
  TRegion4 areas = parvol;
  const QByteArray bytes = fuzz::Bytes(data, size);
  ReadAreaForecastBytes(areas, bytes);
  // Texts are the file's lines: together never longer than the file.
  qsizetype total = 0;
  for (int i = 0; i < TRegion4::kAreas; ++i) {
    FUZZ_CHECK(areas.AreaName[i] == parvol.AreaName[i]);
    total += areas.TextToMidnight[i].size() + areas.TextToNoon[i].size();
  }
  FUZZ_CHECK(total <= bytes.size());
  return 0;
}
