#pragma once
// One station or forecast point with its 48 time slots, and the owning list of such records.
// The record is a fixed-size structure: the map walks hundreds of them at every repaint and
// addresses the slots directly by number.
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "base/datetime.h"

constexpr int kMaxSlots = 48;

// Values over the slots 1..48. Index 0 exists only so that slot numbers index directly; it is
// kept missing like an unused slot.
template <typename T>
using SlotArray = std::array<T, kMaxSlots + 1>;

// A short text of at most N characters held inside the record (no heap storage).
template <int N>
struct ShortString {
  uint8_t length = 0;
  std::array<char16_t, N> chars{};

  QString toString() const { return QString(reinterpret_cast<const QChar*>(chars.data()), length); }
  operator QString() const { return toString(); }
  // Keeps the first N characters.
  void assign(const QString& text) {
    length = uint8_t(std::min<qsizetype>(text.size(), N));
    for (int i = 0; i < length; ++i) chars[i] = text[i].unicode();
    for (int i = length; i < N; ++i) chars[i] = 0;
  }
  ShortString& operator=(const QString& text) { assign(text); return *this; }
  bool isEmpty() const { return length == 0; }
  int size() const { return length; }
  QChar operator[](int i) const { return QChar(chars[i]); }
};

// Plain data: records are copied and reset as blocks of memory.
struct TobsRecord {
  ShortString<6> Id;
  SlotArray<TDateTime> Time;  // 0 = no time record in this slot
  double Lat = 0;             // degrees, north positive
  double Lon = 0;             // degrees, east positive
  SlotArray<double> WindDir;  // degrees the wind comes from
  SlotArray<double> WindSpeed;  // knots
  SlotArray<int32_t> Visibility;  // km
  SlotArray<int32_t> PresentWeather;  // ww
  SlotArray<int32_t> WeatherExtra;
  SlotArray<int32_t> CloudTotal;   // eighths, 9 = sky obscured
  SlotArray<int32_t> CloudLow;
  SlotArray<int32_t> CloudMedium;
  SlotArray<int32_t> CloudHigh;
  SlotArray<double> Pressure;  // hPa
  SlotArray<int32_t> TendencyCode;    // code a
  SlotArray<int32_t> TendencyAmount;  // tenths of hPa
  SlotArray<double> AirTemp;    // °C
  SlotArray<double> DewPoint;   // °C
  SlotArray<double> WaterTemp;  // °C
  SlotArray<int32_t> Precipitation;  // tenths of a millimetre
  SlotArray<int32_t> WeatherExtra2;
  SlotArray<int32_t> Gust;  // knots
  SlotArray<int32_t> ElementX;
  ShortString<12> Name;
  SlotArray<int32_t> TotalWaveHeight;  // decimetres
  SlotArray<int32_t> WindSeaHeight;    // decimetres
  SlotArray<int32_t> WindSeaDir;       // degrees
  SlotArray<int32_t> WindSeaPeriod;    // seconds
  SlotArray<int32_t> SwellHeight;      // decimetres
  SlotArray<int32_t> SwellDir;         // degrees
  SlotArray<int32_t> SwellPeriod;      // seconds
  SlotArray<int32_t> WindSeaExtra;
  SlotArray<int32_t> SwellExtra;
  SlotArray<double> CurrentSpeed;  // tenths of a knot
  SlotArray<double> CurrentDir;    // degrees
};
static_assert(std::is_trivially_copyable_v<TobsRecord>);

// The value elements of a record in file order (base, weather and sea blocks), by name, for
// code that handles all of them alike (machine-readable output, comparisons).
enum class ObsBlock { Base, Weather, Sea };  // the block of the file an element comes from
struct ObsValueField {
  const char* name;
  ObsBlock block;
  SlotArray<double> TobsRecord::*real;      // set for six-byte real elements
  SlotArray<int32_t> TobsRecord::*integer;  // set for int32 elements
  double Value(const TobsRecord& r, int slot) const {
    return real ? (r.*real)[slot] : double((r.*integer)[slot]);
  }
};
constexpr int kObsValueFieldCount = 30;
const std::array<ObsValueField, kObsValueFieldCount>& ObsValueFields();

// Every element of every slot to the missing value (-99), every Time to 0 (identifier, name and
// position stay).
void ResetObsRecord(TobsRecord& record);

// Sea stations (identifier beginning with D, E, S or W) also show water temperature and sea state.
bool IsSeaStation(const TobsRecord& record);

// The owning list of records, index 0 first, in file order. Records do not move while they
// are in the list, so references and indices stay valid until the list is cleared.
class TobsList {
 public:
  TobsList() = default;
  TobsList(TobsList&&) = default;
  TobsList& operator=(TobsList&&) = default;
  TobsList(const TobsList&) = delete;
  TobsList& operator=(const TobsList&) = delete;

  int Count() const { return int(items_.size()); }
  int size() const { return Count(); }
  bool isEmpty() const { return items_.empty(); }
  bool InRange(int index) const { return index >= 0 && index < Count(); }
  TobsRecord& Get(int index) { return *items_.at(size_t(index)); }
  const TobsRecord& Get(int index) const { return *items_.at(size_t(index)); }
  TobsRecord& operator[](int index) { return *items_[size_t(index)]; }
  const TobsRecord& operator[](int index) const { return *items_[size_t(index)]; }
  // Takes ownership and appends; returns the record in the list.
  TobsRecord& Add(std::unique_ptr<TobsRecord> record);
  // Appends a copy of `record` (the readers' way: records are kept in blocks of several). After
  // the last one, FinishAppending makes the copies safe to hand to another thread.
  TobsRecord& Append(const TobsRecord& record);
  void FinishAppending();
  // Appends a fresh record with every value missing.
  TobsRecord& AddNew();
  void Clear();
  void Reserve(int n) { items_.reserve(size_t(n)); }

 private:
  struct BlockDeleter {
    void operator()(TobsRecord* block) const;
  };
  std::vector<TobsRecord*> items_;
  std::vector<std::unique_ptr<TobsRecord>> added_;                 // the records of Add
  std::vector<std::unique_ptr<TobsRecord, BlockDeleter>> blocks_;  // the records of Append
  int blockFree_ = 0;  // records not yet used in the last block
};
