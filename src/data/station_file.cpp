#include "data/station_file.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <array>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

#include "base/codepage.h"
#include "base/formatting.h"
#include "base/translation.h"
#include "data/data_state.h"
#include "data/real48.h"
#include "platform/platform.h"

using namespace station_file;

const char* const kNoForecastsFoundText = "No forecasts found/keine Vorhersagedaten gefunden";
const char* const kNoActualsFoundText = "No actuals found/Keine Aktuellen Daten gefunden";
const char* const kFileDefectText = "Error with file /Datei defekt";

QString ReadErrorText(const QString& fileName, qint64 position, qint64 fileSize) {
  return QStringLiteral("Error reading ") + fileName + QStringLiteral(" at position: ") +
         QString::number(position) + QStringLiteral(" of  ") + QString::number(fileSize);
}

namespace {

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kMsPerHour = 3600000;

inline int32_t Int32At(const unsigned char* p) { return qFromLittleEndian<qint32>(p); }
// Counts and hours use the low 16 bits of their int32, unsigned.
inline int Low16At(const unsigned char* p) { return int(uint32_t(Int32At(p)) & 0xFFFFu); }

template <int N>
void DecodeShortString(const unsigned char* p, ShortString<N>& s) {
  // A length byte beyond the capacity would run into the next field: keep to the field.
  s.length = uint8_t(std::min<int>(p[0], N));
  for (int i = 0; i < N; ++i) s.chars[i] = i < s.length ? Cp1252ToChar(p[1 + i]) : 0;
}

// Day counts of the base blocks' dates. The points of a forecast file run through the same dates
// one after the other, so the dates seen are remembered.
class DayCounts {
 public:
  // Day count of the date plus the hour; 0 (no time) for a date that does not exist.
  TDateTime Of(int year, int month, int day, int hour) {
    // Each part is the low 16 bits of its field.
    const uint64_t key = uint64_t(uint32_t(year)) << 32 | uint64_t(uint32_t(month)) << 16 | uint32_t(day);
    Entry& e = entries_[(uint32_t(day) + 31 * uint32_t(month)) % kEntries];
    if (e.key != key) {
      e.key = key;
      const QDate date(year, month, day);
      e.valid = year >= 1 && year <= 9999 && date.isValid();
      e.days = e.valid ? date.toJulianDay() - kEpochJulianDay : 0;
    }
    if (!e.valid) return 0;
    // The same arithmetic as the program's date conversion, so equal times compare equal.
    return double(e.days * kMsPerDay + qint64(hour) * kMsPerHour) / double(kMsPerDay);
  }

 private:
  static constexpr qint64 kEpochJulianDay = 2415019;  // 1899-12-30
  static constexpr int kEntries = 64;
  struct Entry {
    uint64_t key = ~uint64_t(0);  // matches no date
    bool valid = false;
    qint64 days = 0;
  };
  std::array<Entry, kEntries> entries_{};
};

// The times of the slots of a forecast file: every point of the file runs through the same times,
// so slot n of a point mostly has the date and hour of slot n of the point before.
class SlotTimes {
 public:
  // Time of the base block at b, read into slot n.
  TDateTime Of(int n, const unsigned char* b, DayCounts& days) {
    const uint64_t key = uint64_t(Low16At(b)) << 48 | uint64_t(Low16At(b + 4)) << 32 |
                         uint64_t(Low16At(b + 8)) << 16 | uint64_t(Low16At(b + 12));
    Slot& s = slots_[size_t(n)];
    if (s.key != key) {
      s.key = key;
      s.time = days.Of(Low16At(b), Low16At(b + 4), Low16At(b + 8), Low16At(b + 12));
    }
    return s.time;
  }

 private:
  struct Slot {
    uint64_t key = ~uint64_t(0);  // a date that does not exist (year 65535): its time is 0 anyway
    TDateTime time = 0;
  };
  std::array<Slot, kMaxSlots + 1> slots_{};
};

// The blocks of one time record, each into slot `slot` of `r`. The six-byte reals are read with
// 8-byte loads: the buffer always has bytes to spare after the last block.
inline void DecodeBase(const unsigned char* b, TobsRecord& r, int slot, DayCounts& days) {
  r.Time[slot] = days.Of(Low16At(b), Low16At(b + 4), Low16At(b + 8), Low16At(b + 12));
  r.WindDir[slot] = Real48ToDoublePadded(b + 16);
  r.WindSpeed[slot] = Real48ToDoublePadded(b + 22);
  r.Pressure[slot] = Real48ToDoublePadded(b + 28);
  r.Gust[slot] = Int32At(b + 36);
  r.TendencyCode[slot] = Int32At(b + 40);
  r.TendencyAmount[slot] = Int32At(b + 44);
}

inline void DecodeWeather(const unsigned char* w, TobsRecord& r, int slot) {
  r.Visibility[slot] = Int32At(w);
  r.PresentWeather[slot] = Int32At(w + 4);
  r.WeatherExtra[slot] = Int32At(w + 8);
  r.CloudTotal[slot] = Int32At(w + 12);
  r.CloudLow[slot] = Int32At(w + 16);
  r.CloudMedium[slot] = Int32At(w + 20);
  r.CloudHigh[slot] = Int32At(w + 24);
  r.AirTemp[slot] = Real48ToDoublePadded(w + 28);
  r.DewPoint[slot] = Real48ToDoublePadded(w + 34);
  r.WaterTemp[slot] = Real48ToDoublePadded(w + 40);
  r.Precipitation[slot] = Int32At(w + 48);
  r.WeatherExtra2[slot] = Int32At(w + 52);
  r.ElementX[slot] = Int32At(w + 56);
}

inline void DecodeSea(const unsigned char* s, TobsRecord& r, int slot) {
  r.TotalWaveHeight[slot] = Int32At(s);
  r.WindSeaHeight[slot] = Int32At(s + 4);
  r.WindSeaDir[slot] = Int32At(s + 8);
  r.WindSeaPeriod[slot] = Int32At(s + 12);
  r.SwellHeight[slot] = Int32At(s + 16);
  r.SwellDir[slot] = Int32At(s + 20);
  r.SwellPeriod[slot] = Int32At(s + 24);
  r.WindSeaExtra[slot] = Int32At(s + 28);
  r.SwellExtra[slot] = Int32At(s + 32);
  r.CurrentSpeed[slot] = Real48ToDoublePadded(s + 36);
  r.CurrentDir[slot] = Real48ToDoublePadded(s + 42);
}

// One element over the time records of a forecast point that lie one after the other in the
// buffer: the values at the same offset of every record go to the slots 1..count of the element.
// Each read may take up to 4 bytes past the last record (the buffer has them to spare).
struct Columns {
  const unsigned char* p;  // the first time record
  int size;                // bytes of a time record
  int count;               // time records

  // Four int32 elements that follow each other from `offset` on (a group of elements shorter
  // than four overlaps the group before it, or names a place for the fourth that is no element).
  void Ints(int offset, SlotArray<int32_t>& a, SlotArray<int32_t>& b, SlotArray<int32_t>& c,
            SlotArray<int32_t>& d) const {
    const unsigned char* q = p + offset;
    int n = 1;
#if defined(__SSE2__)
    // Four records at a time: their four values each, turned from records into elements.
    for (; n + 3 <= count; n += 4, q += 4 * size) {
      const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
      const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + size));
      const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 2 * size));
      const __m128i r3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 3 * size));
      const __m128i lo01 = _mm_unpacklo_epi32(r0, r1), lo23 = _mm_unpacklo_epi32(r2, r3);
      const __m128i hi01 = _mm_unpackhi_epi32(r0, r1), hi23 = _mm_unpackhi_epi32(r2, r3);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&a[size_t(n)]), _mm_unpacklo_epi64(lo01, lo23));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&b[size_t(n)]), _mm_unpackhi_epi64(lo01, lo23));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&c[size_t(n)]), _mm_unpacklo_epi64(hi01, hi23));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&d[size_t(n)]), _mm_unpackhi_epi64(hi01, hi23));
    }
#endif
    for (; n <= count; ++n, q += size) {
      a[size_t(n)] = Int32At(q);
      b[size_t(n)] = Int32At(q + 4);
      c[size_t(n)] = Int32At(q + 8);
      d[size_t(n)] = Int32At(q + 12);
    }
  }

  // A six-byte real element at `offset`.
  void Reals(int offset, SlotArray<double>& to) const {
    const unsigned char* q = p + offset;
    int n = 1;
#if defined(__SSE2__)
    // Two at a time, bit by bit as Real48ToDoublePadded assembles them.
    const __m128i exponentByte = _mm_set1_epi64x(0xFF), bias = _mm_set1_epi64x(1023 - 129);
    const __m128i signBit = _mm_set1_epi64x(std::numeric_limits<int64_t>::min());
    const __m128i fraction = _mm_set1_epi64x((int64_t(1) << 39) - 1);
    for (; n + 1 <= count; n += 2, q += 2 * size) {
      const __m128i x = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(q)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(q + size)));
      const __m128i e = _mm_and_si128(x, exponentByte);
      __m128i bits = _mm_or_si128(_mm_and_si128(_mm_slli_epi64(x, 16), signBit),
                                  _mm_slli_epi64(_mm_add_epi64(e, bias), 52));
      bits = _mm_or_si128(bits, _mm_slli_epi64(_mm_and_si128(_mm_srli_epi64(x, 8), fraction), 13));
      // Exponent byte 0 is the value 0: the low half of each lane compared, spread over the lane.
      const __m128i zero = _mm_shuffle_epi32(_mm_cmpeq_epi32(e, _mm_setzero_si128()), _MM_SHUFFLE(2, 2, 0, 0));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(&to[size_t(n)]), _mm_andnot_si128(zero, bits));
    }
#endif
    for (; n <= count; ++n, q += size) to[size_t(n)] = Real48ToDoublePadded(q);
  }
};

// Reads the file through a buffer small enough to stay in the processor's cache, and decodes the
// bytes while they are still there: copying the whole file into memory first and decoding it
// from there takes markedly longer.
class Decoder {
 public:
  static constexpr qsizetype kDefaultBufferSize = 128 * 1024;

  // A buffer of at least one time record (the most any Take asks for).
  Decoder(QIODevice& in, qsizetype bufferSize)
      : in_(in),
        bufferSize_(std::max<qsizetype>(bufferSize, TimeRecordSize(2))),
        buffer_(size_t(bufferSize_ + kSpare)) {}

  qint64 Position() const { return pos_; }
  bool Failed() const { return shortAt_ >= 0; }
  qint64 ShortAt() const { return shortAt_; }

  // The next n bytes (n at most a time record), or nullptr (and the position remembered) when
  // the file holds fewer.
  const unsigned char* Take(int n) {
    if (end_ - cur_ < n && !Fill(n)) {
      shortAt_ = pos_;
      return nullptr;
    }
    const unsigned char* p = buffer_.data() + cur_;
    cur_ += n;
    pos_ += n;
    return p;
  }

  // Makes the next n bytes readable in the buffer without taking them; false when the buffer
  // cannot hold n bytes or the file ends before.
  bool Ensure(qsizetype n) { return end_ - cur_ >= n || (n <= bufferSize_ && Fill(n)); }

  // `count` whole time records of a forecast point into the slots 1..count of `r`, which must be
  // readable (Ensure). The values are written element by element over the slots rather than
  // slot by slot over the elements: each element's slots lie side by side in the record, so the
  // record is written front to back while the point's bytes, a few kilobytes, stay in the cache.
  void TimeRecords(int dataKind, int count, TobsRecord& r) {
    const int size = TimeRecordSize(dataKind);
    const unsigned char* p = buffer_.data() + cur_;
    cur_ += qsizetype(count) * size;
    pos_ += qint64(count) * size;
    const Columns c{p, size, count};
    {
      const unsigned char* b = p;
      for (int n = 1; n <= count; ++n, b += size) r.Time[n] = slotTimes_.Of(n, b, days_);
    }
    c.Reals(16, r.WindDir);
    c.Reals(22, r.WindSpeed);
    c.Reals(28, r.Pressure);
    c.Ints(36, r.Gust, r.TendencyCode, r.TendencyAmount, unused_);
    int offset = kBaseBlockSize;
    if (HasWeatherBlock(dataKind)) {
      c.Ints(offset, r.Visibility, r.PresentWeather, r.WeatherExtra, r.CloudTotal);
      c.Ints(offset + 12, r.CloudTotal, r.CloudLow, r.CloudMedium, r.CloudHigh);
      c.Reals(offset + 28, r.AirTemp);
      c.Reals(offset + 34, r.DewPoint);
      c.Reals(offset + 40, r.WaterTemp);
      c.Ints(offset + 48, r.Precipitation, r.WeatherExtra2, r.ElementX, unused_);
      offset += kWeatherBlockSize;
    }
    if (HasSeaBlock(dataKind)) {
      c.Ints(offset, r.TotalWaveHeight, r.WindSeaHeight, r.WindSeaDir, r.WindSeaPeriod);
      c.Ints(offset + 16, r.SwellHeight, r.SwellDir, r.SwellPeriod, r.WindSeaExtra);
      c.Ints(offset + 20, r.SwellDir, r.SwellPeriod, r.WindSeaExtra, r.SwellExtra);
      c.Reals(offset + 36, r.CurrentSpeed);
      c.Reals(offset + 42, r.CurrentDir);
    }
  }

  // One time record into slot `slot` of `r` (slot 0: read and dropped). When it falls short,
  // returns false; the blocks before the one that could not be read stay in the slot.
  bool TimeRecord(int dataKind, TobsRecord& r, int slot) {
    const bool weather = HasWeatherBlock(dataKind), sea = HasSeaBlock(dataKind);
    const int size = TimeRecordSize(dataKind);
    if (end_ - cur_ >= size || Fill(size)) {
      const unsigned char* p = Take(size);
      DecodeBase(p, r, slot, days_);
      if (weather) DecodeWeather(p + kBaseBlockSize, r, slot);
      if (sea) DecodeSea(p + kBaseBlockSize + (weather ? kWeatherBlockSize : 0), r, slot);
      return true;
    }
    // Fewer bytes than a whole time record: block by block, to tell where it broke off.
    const unsigned char* b = Take(kBaseBlockSize);
    if (!b) return false;
    DecodeBase(b, r, slot, days_);
    if (weather) {
      const unsigned char* w = Take(kWeatherBlockSize);
      if (!w) return false;
      DecodeWeather(w, r, slot);
    }
    if (sea) {
      const unsigned char* x = Take(kSeaBlockSize);
      if (!x) return false;
      DecodeSea(x, r, slot);
    }
    return true;
  }

 private:
  static constexpr qsizetype kSpare = 8;  // for the 8-byte loads of the last real

  // Moves what is left to the front and reads on; true when n bytes are there then.
  bool Fill(int n) {
    const qsizetype left = end_ - cur_;
    if (left > 0 && cur_ > 0) std::memmove(buffer_.data(), buffer_.data() + cur_, size_t(left));
    cur_ = 0;
    end_ = left;
    while (end_ < n) {
      const qint64 got = in_.read(reinterpret_cast<char*>(buffer_.data()) + end_, bufferSize_ - end_);
      if (got <= 0) return false;
      end_ += got;
    }
    return true;
  }

  QIODevice& in_;
  qsizetype bufferSize_;
  std::vector<unsigned char> buffer_;
  qsizetype cur_ = 0, end_ = 0;
  qint64 pos_ = 0;
  qint64 shortAt_ = -1;
  DayCounts days_;
  SlotTimes slotTimes_;
  SlotArray<int32_t> unused_;  // where a group of four elements puts a fourth that is not one
};

// Sets the elements of `slot` that come from block `from` and the blocks after it to missing
// (from the base block on: the time too).
void ResetBlocks(TobsRecord& r, int slot, ObsBlock from) {
  if (from == ObsBlock::Base) r.Time[slot] = 0;
  for (const ObsValueField& f : ObsValueFields()) {
    if (f.block < from) continue;
    if (f.real) (r.*f.real)[slot] = MissingValue;
    else (r.*f.integer)[slot] = MissingValue;
  }
}

// Time records that no slot can hold are read into this scratch record and dropped.
TobsRecord& Scratch() {
  thread_local TobsRecord r;
  return r;
}

void Warn(const QString& text) {
  ShowTranslatedMessage(text, platform::MsgType::Warning, platform::mbOK);
}

}  // namespace

namespace {

// Steps 3 to 5 of reading, on the opened file or on bytes in memory.
ObsFileStatus ReadObsDevice(TobsList& list, QIODevice& device, qint64 fileSize, const QString& fileName, int& count,
                            int slot, bool forecastMode, qsizetype bufferSize) {
  // 3.
  const int countBefore = count;
  count = 0;
  const bool newRecords = forecastMode || slot == kMaxSlots;
  // New records go into a list of their own and replace the old ones at the end, so that a
  // damaged file leaves the list as it was.
  TobsList fresh;
  TobsList& into = newRecords ? fresh : list;
  // A slot number no record has cannot be filled; such records are read past.
  const bool slotValid = slot >= 1 && slot <= kMaxSlots;

  DataState& data = Data();
  int timeStepHours = data.TimeStepHours, slotCountUsed = data.SlotCount;
  bool damaged = false;
  Decoder in(device, bufferSize);
  // The record being made (slot 0 and everything else missing to begin with).
  std::unique_ptr<TobsRecord> made(newRecords ? new TobsRecord : nullptr);
  if (made) ResetObsRecord(*made);
  TobsRecord& work = newRecords ? *made : Scratch();
  // 4. At least one header is tried, even in an empty file.
  do {
    const unsigned char* h = in.Take(kHeaderSize);
    if (!h) break;
    const int dataKind = Int32At(h);
    const int stepHours = Low16At(h + 4);
    const int slotCount = Low16At(h + 8);
    if (stepHours == 0 || (newRecords && slotCount == 0)) {
      damaged = true;
      break;
    }
    timeStepHours = stepHours;
    slotCountUsed = std::min(slotCount, kMaxSlots);

    if (newRecords) {
      // The record is made in the reader's own, and copied to its place in the list when done.
      TobsRecord& r = work;
      DecodeShortString(h + kIdOffset, r.Id);
      DecodeShortString(h + kNameOffset, r.Name);
      r.Lat = Real48ToDouble(h + kLatOffset);
      r.Lon = Real48ToDouble(h + kLonOffset);
      // The time records of a forecast point that are all there are decoded in one go. When they
      // fill every element of every slot, nothing of the point before is left to reset (slot 0
      // stays missing: nothing writes it).
      const int held = std::min(slotCount, kMaxSlots);
      const bool together = forecastMode && in.Ensure(qsizetype(held) * TimeRecordSize(dataKind));
      if (!(together && held == kMaxSlots && HasWeatherBlock(dataKind) && HasSeaBlock(dataKind))) ResetObsRecord(r);
      int n = 1;
      if (together) {
        in.TimeRecords(dataKind, held, r);
        n = held + 1;
      }
      for (; n <= slotCount; ++n) {
        const int target = forecastMode ? n : slot;
        const bool fits = forecastMode ? n <= kMaxSlots : slotValid;
        if (!in.TimeRecord(dataKind, fits ? r : Scratch(), fits ? target : 0)) break;
      }
      into.Append(r);
      ++count;
    } else {
      // An older observation file updates the records of the newest one by position.
      if (!into.InRange(count)) break;
      TobsRecord& record = into[count];
      in.TimeRecord(dataKind, slotValid ? record : Scratch(), slotValid ? slot : 0);
      ++count;
    }
  } while (!in.Failed() && in.Position() < fileSize);

  // 5.
  into.FinishAppending();
  if (damaged) {
    // Nothing of the file stays: an older file's slot is as if the file had not been there.
    if (!newRecords && slotValid)
      for (int i = 0; i < count; ++i) ResetBlocks(into[i], slot, ObsBlock::Base);
    count = countBefore;
    Warn(QString::fromLatin1(kFileDefectText));
    return ObsFileStatus::Damaged;
  }
  if (newRecords) list = std::move(fresh);
  data.TimeStepHours = timeStepHours;
  data.SlotCount = slotCountUsed;
  if (in.Failed()) {
    Warn(ReadErrorText(fileName, in.ShortAt(), fileSize));
    return ObsFileStatus::ReadError;
  }
  return ObsFileStatus::Read;
}

}  // namespace

ObsFileStatus ReadObsFile(TobsList& list, const QString& fileName, int& count, int slot, bool forecastMode) {
  // 1. The file must exist (its name is looked up without regard to letter case).
  QString path = fileName;
  if (!QFileInfo::exists(path)) {
    const QFileInfo fi(fileName);
    path = platform::FindFileNoCase(fi.path(), fi.fileName());
    if (path.isEmpty()) {
      Warn(QString::fromLatin1(forecastMode ? kNoForecastsFoundText : kNoActualsFoundText));
      return ObsFileStatus::Missing;
    }
  }
  // 2.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Warn(QString::fromLatin1(kFileDefectText));
    return ObsFileStatus::CannotOpen;
  }
  return ReadObsDevice(list, file, file.size(), fileName, count, slot, forecastMode, Decoder::kDefaultBufferSize);
}

ObsFileStatus ReadObsBytes(TobsList& list, const QByteArray& bytes, const QString& fileName, int& count, int slot,
                           bool forecastMode, int bufferSize) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadObsDevice(list, buffer, bytes.size(), fileName, count, slot, forecastMode,
                       bufferSize > 0 ? bufferSize : Decoder::kDefaultBufferSize);
}

// ---- Writer ----

namespace {

void PutInt32(char* p, int32_t v) { qToLittleEndian<qint32>(v, p); }

void PutReal(char* p, double v) { DoubleToReal48(v, reinterpret_cast<unsigned char*>(p)); }

void PutString(char* p, const QString& text, int capacity) {
  const QByteArray b = StringToCp1252(text.left(capacity));
  p[0] = char(b.size());
  std::memcpy(p + 1, b.constData(), size_t(b.size()));
}

}  // namespace

QByteArray EncodeStationHeader(const StationHeader& h) {
  QByteArray out(kHeaderSize, '\0');
  char* p = out.data();
  PutInt32(p, h.DataKind);
  PutInt32(p + 4, h.TimeStepHours);
  PutInt32(p + 8, h.SlotCount);
  PutString(p + kIdOffset, h.Id, kIdCapacity);
  PutString(p + kNameOffset, h.Name, kNameCapacity);
  PutReal(p + kLatOffset, h.Lat);
  PutReal(p + kLonOffset, h.Lon);
  return out;
}

QByteArray EncodeTimeRecord(int dataKind, const TobsRecord& r, int s) {
  QByteArray out(TimeRecordSize(dataKind), '\0');
  char* b = out.data();
  const QDateTime t = FromDayCount(r.Time[s]);
  PutInt32(b, t.date().year());
  PutInt32(b + 4, t.date().month());
  PutInt32(b + 8, t.date().day());
  PutInt32(b + 12, t.time().hour());
  PutReal(b + 16, r.WindDir[s]);
  PutReal(b + 22, r.WindSpeed[s]);
  PutReal(b + 28, r.Pressure[s]);
  PutInt32(b + 36, r.Gust[s]);
  PutInt32(b + 40, r.TendencyCode[s]);
  PutInt32(b + 44, r.TendencyAmount[s]);
  char* next = b + kBaseBlockSize;
  if (HasWeatherBlock(dataKind)) {
    char* w = next;
    PutInt32(w, r.Visibility[s]);
    PutInt32(w + 4, r.PresentWeather[s]);
    PutInt32(w + 8, r.WeatherExtra[s]);
    PutInt32(w + 12, r.CloudTotal[s]);
    PutInt32(w + 16, r.CloudLow[s]);
    PutInt32(w + 20, r.CloudMedium[s]);
    PutInt32(w + 24, r.CloudHigh[s]);
    PutReal(w + 28, r.AirTemp[s]);
    PutReal(w + 34, r.DewPoint[s]);
    PutReal(w + 40, r.WaterTemp[s]);
    PutInt32(w + 48, r.Precipitation[s]);
    PutInt32(w + 52, r.WeatherExtra2[s]);
    PutInt32(w + 56, r.ElementX[s]);
    next += kWeatherBlockSize;
  }
  if (HasSeaBlock(dataKind)) {
    char* x = next;
    PutInt32(x, r.TotalWaveHeight[s]);
    PutInt32(x + 4, r.WindSeaHeight[s]);
    PutInt32(x + 8, r.WindSeaDir[s]);
    PutInt32(x + 12, r.WindSeaPeriod[s]);
    PutInt32(x + 16, r.SwellHeight[s]);
    PutInt32(x + 20, r.SwellDir[s]);
    PutInt32(x + 24, r.SwellPeriod[s]);
    PutInt32(x + 28, r.WindSeaExtra[s]);
    PutInt32(x + 32, r.SwellExtra[s]);
    PutReal(x + 36, r.CurrentSpeed[s]);
    PutReal(x + 42, r.CurrentDir[s]);
  }
  return out;
}

void StationFileWriter::AddHeader(const StationHeader& header) { out_.append(EncodeStationHeader(header)); }

void StationFileWriter::AddTimeRecord(const TobsRecord& record, int slot) {
  if (slot >= 1 && slot <= kMaxSlots) {
    out_.append(EncodeTimeRecord(dataKind_, record, slot));
    return;
  }
  // A slot beyond the record: every value missing, no time.
  static const TobsRecord missing = [] {
    TobsRecord r;
    ResetObsRecord(r);
    return r;
  }();
  out_.append(EncodeTimeRecord(dataKind_, missing, 1));
}

void StationFileWriter::AddStation(const TobsRecord& record, int slotCount, int firstSlot) {
  StationHeader h;
  h.DataKind = dataKind_;
  h.TimeStepHours = timeStepHours_;
  h.SlotCount = slotCount;
  h.Id = record.Id;
  h.Name = record.Name;
  h.Lat = record.Lat;
  h.Lon = record.Lon;
  AddHeader(h);
  for (int i = 0; i < slotCount; ++i) AddTimeRecord(record, firstSlot + i);
}

void StationFileWriter::AddList(const TobsList& list, int slotCount, int firstSlot) {
  out_.reserve(out_.size() +
               qsizetype(list.Count()) * (kHeaderSize + qsizetype(slotCount) * TimeRecordSize(dataKind_)));
  for (int i = 0; i < list.Count(); ++i) AddStation(list[i], slotCount, firstSlot);
}

bool StationFileWriter::Save(const QString& path, QString* error) const {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(out_) != out_.size() || !f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}
