#include "data/obs_record.h"

#include <algorithm>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/formatting.h"

namespace {
template <typename T>
void Fill(SlotArray<T>& a, T v) {
  std::fill(a.begin(), a.end(), v);
}
}  // namespace

namespace {
TobsRecord MakeMissingRecord() {
  TobsRecord r;
  constexpr double md = MissingValue;
  constexpr int32_t mi = MissingValue;
  Fill(r.Time, 0.0);
  for (SlotArray<double>* a : {&r.WindDir, &r.WindSpeed, &r.Pressure, &r.AirTemp, &r.DewPoint,
                               &r.WaterTemp, &r.CurrentSpeed, &r.CurrentDir})
    Fill(*a, md);
  for (SlotArray<int32_t>* a :
       {&r.Visibility, &r.PresentWeather, &r.WeatherExtra, &r.CloudTotal, &r.CloudLow, &r.CloudMedium,
        &r.CloudHigh, &r.TendencyCode, &r.TendencyAmount, &r.Precipitation, &r.WeatherExtra2, &r.Gust,
        &r.ElementX, &r.TotalWaveHeight, &r.WindSeaHeight, &r.WindSeaDir, &r.WindSeaPeriod,
        &r.SwellHeight, &r.SwellDir, &r.SwellPeriod, &r.WindSeaExtra, &r.SwellExtra})
    Fill(*a, mi);
  return r;
}
}  // namespace

void ResetObsRecord(TobsRecord& r) {
  // One block copy of a prepared record: the reader resets every record it makes.
  static const TobsRecord missing = MakeMissingRecord();
  const ShortString<6> id = r.Id;
  const ShortString<12> name = r.Name;
  const double lat = r.Lat, lon = r.Lon;
  r = missing;
  r.Id = id;
  r.Name = name;
  r.Lat = lat;
  r.Lon = lon;
}

bool IsSeaStation(const TobsRecord& record) {
  if (record.Id.isEmpty()) return false;
  const char16_t c = record.Id.chars[0];
  return c == u'D' || c == u'E' || c == u'S' || c == u'W';
}

TobsRecord& TobsList::Add(std::unique_ptr<TobsRecord> record) {
  items_.push_back(record.get());
  added_.push_back(std::move(record));
  return *items_.back();
}

namespace {
// 16 records (126 KiB) to a block: few allocations for a file of thousands of points, and each
// block below the size that the C library would map from the system afresh every time.
constexpr int kBlockRecords = 16;
constexpr std::align_val_t kBlockAlignment{64};

// Copies a record into memory that was not read before. On x86 the copy goes past the caches:
// a file's thousands of new records are not read into the cache only to be overwritten, which
// halves the memory traffic of reading a large file. Such copies are ordered with other writes
// only by a store fence (FinishAppending); the thread that made them sees them at once.
void CopyIntoFresh(TobsRecord& to, const TobsRecord& from) {
  auto* d = reinterpret_cast<unsigned char*>(&to);
  const auto* s = reinterpret_cast<const unsigned char*>(&from);
  size_t n = sizeof(TobsRecord);
#if defined(__SSE2__)
  const size_t head = (16 - reinterpret_cast<uintptr_t>(d) % 16) % 16;
  std::memcpy(d, s, head);
  d += head;
  s += head;
  n -= head;
  for (; n >= 16; n -= 16, d += 16, s += 16)
    _mm_stream_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
#endif
  std::memcpy(d, s, n);
}
}  // namespace

void TobsList::BlockDeleter::operator()(TobsRecord* block) const { ::operator delete(block, kBlockAlignment); }

TobsRecord& TobsList::Append(const TobsRecord& record) {
  if (blockFree_ == 0) {
    // Raw memory: a record comes to life as the copy of one (it is trivially copyable).
    auto* block = static_cast<TobsRecord*>(::operator new(kBlockRecords * sizeof(TobsRecord), kBlockAlignment));
    blocks_.emplace_back(block);
    blockFree_ = kBlockRecords;
  }
  TobsRecord* place = blocks_.back().get() + (kBlockRecords - blockFree_);
  --blockFree_;
  CopyIntoFresh(*place, record);
  items_.push_back(place);
  return *place;
}

void TobsList::FinishAppending() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

void TobsList::Clear() {
  items_.clear();
  added_.clear();
  blocks_.clear();
  blockFree_ = 0;
}

TobsRecord& TobsList::AddNew() {
  std::unique_ptr<TobsRecord> r(new TobsRecord);
  ResetObsRecord(*r);
  return Add(std::move(r));
}

const std::array<ObsValueField, kObsValueFieldCount>& ObsValueFields() {
  using R = TobsRecord;
  using enum ObsBlock;
  static const std::array<ObsValueField, kObsValueFieldCount> fields = {{
      {"WindDir", Base, &R::WindDir, nullptr},
      {"WindSpeed", Base, &R::WindSpeed, nullptr},
      {"Pressure", Base, &R::Pressure, nullptr},
      {"Gust", Base, nullptr, &R::Gust},
      {"TendencyCode", Base, nullptr, &R::TendencyCode},
      {"TendencyAmount", Base, nullptr, &R::TendencyAmount},
      {"Visibility", Weather, nullptr, &R::Visibility},
      {"PresentWeather", Weather, nullptr, &R::PresentWeather},
      {"WeatherExtra", Weather, nullptr, &R::WeatherExtra},
      {"CloudTotal", Weather, nullptr, &R::CloudTotal},
      {"CloudLow", Weather, nullptr, &R::CloudLow},
      {"CloudMedium", Weather, nullptr, &R::CloudMedium},
      {"CloudHigh", Weather, nullptr, &R::CloudHigh},
      {"AirTemp", Weather, &R::AirTemp, nullptr},
      {"DewPoint", Weather, &R::DewPoint, nullptr},
      {"WaterTemp", Weather, &R::WaterTemp, nullptr},
      {"Precipitation", Weather, nullptr, &R::Precipitation},
      {"WeatherExtra2", Weather, nullptr, &R::WeatherExtra2},
      {"ElementX", Weather, nullptr, &R::ElementX},
      {"TotalWaveHeight", Sea, nullptr, &R::TotalWaveHeight},
      {"WindSeaHeight", Sea, nullptr, &R::WindSeaHeight},
      {"WindSeaDir", Sea, nullptr, &R::WindSeaDir},
      {"WindSeaPeriod", Sea, nullptr, &R::WindSeaPeriod},
      {"SwellHeight", Sea, nullptr, &R::SwellHeight},
      {"SwellDir", Sea, nullptr, &R::SwellDir},
      {"SwellPeriod", Sea, nullptr, &R::SwellPeriod},
      {"WindSeaExtra", Sea, nullptr, &R::WindSeaExtra},
      {"SwellExtra", Sea, nullptr, &R::SwellExtra},
      {"CurrentSpeed", Sea, &R::CurrentSpeed, nullptr},
      {"CurrentDir", Sea, &R::CurrentDir, nullptr},
  }};
  return fields;
}
