#include "data/station_file.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

#include "app/codepage.h"
#include "app/translation.h"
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

// Day counts of the base blocks' dates. Neighbouring time records share their date, so the last
// one is remembered.
class DayCounts {
 public:
  // Day count of the date plus the hour; 0 (no time) for a date that does not exist.
  TDateTime Of(int year, int month, int day, int hour) {
    if (year != year_ || month != month_ || day != day_) {
      year_ = year;
      month_ = month;
      day_ = day;
      const QDate date(year, month, day);
      valid_ = year >= 1 && year <= 9999 && date.isValid();
      days_ = valid_ ? date.toJulianDay() - kEpochJulianDay : 0;
    }
    if (!valid_) return 0;
    // The same arithmetic as the program's date conversion, so equal times compare equal.
    return double(days_ * kMsPerDay + qint64(hour) * kMsPerHour) / double(kMsPerDay);
  }

 private:
  static constexpr qint64 kEpochJulianDay = 2415019;  // 1899-12-30
  int year_ = -1, month_ = -1, day_ = -1;
  bool valid_ = false;
  qint64 days_ = 0;
};

class Decoder {
 public:
  Decoder(const unsigned char* data, qint64 size) : data_(data), size_(size) {}

  qint64 Position() const { return pos_; }
  bool AtEnd() const { return pos_ >= size_; }
  bool Failed() const { return shortAt_ >= 0; }
  qint64 ShortAt() const { return shortAt_; }

  // Goes back to `position` to read from there again.
  void Rewind(qint64 position) {
    pos_ = position;
    shortAt_ = -1;
  }

  // The next n bytes, or nullptr (and the position remembered) when fewer are left.
  const unsigned char* Take(int n) {
    if (size_ - pos_ < n) {
      shortAt_ = pos_;
      return nullptr;
    }
    const unsigned char* p = data_ + pos_;
    pos_ += n;
    return p;
  }

  // One time record into slot `slot` of `r` (slot 0: read and dropped). False when it fell short;
  // the blocks read before stay in the slot.
  bool TimeRecord(int dataKind, TobsRecord& r, int slot) {
    const unsigned char* b = Take(kBaseBlockSize);
    if (!b) return false;
    r.Time[slot] = days_.Of(Low16At(b), Low16At(b + 4), Low16At(b + 8), Low16At(b + 12));
    r.WindDir[slot] = Real48ToDouble(b + 16);
    r.WindSpeed[slot] = Real48ToDouble(b + 22);
    r.Pressure[slot] = Real48ToDouble(b + 28);
    r.Gust[slot] = Int32At(b + 36);
    r.TendencyCode[slot] = Int32At(b + 40);
    r.TendencyAmount[slot] = Int32At(b + 44);
    if (HasWeatherBlock(dataKind)) {
      const unsigned char* w = Take(kWeatherBlockSize);
      if (!w) return false;
      r.Visibility[slot] = Int32At(w);
      r.PresentWeather[slot] = Int32At(w + 4);
      r.WeatherExtra[slot] = Int32At(w + 8);
      r.CloudTotal[slot] = Int32At(w + 12);
      r.CloudLow[slot] = Int32At(w + 16);
      r.CloudMedium[slot] = Int32At(w + 20);
      r.CloudHigh[slot] = Int32At(w + 24);
      r.AirTemp[slot] = Real48ToDouble(w + 28);
      r.DewPoint[slot] = Real48ToDouble(w + 34);
      r.WaterTemp[slot] = Real48ToDouble(w + 40);
      r.Precipitation[slot] = Int32At(w + 48);
      r.WeatherExtra2[slot] = Int32At(w + 52);
      r.ElementX[slot] = Int32At(w + 56);
    }
    if (HasSeaBlock(dataKind)) {
      const unsigned char* s = Take(kSeaBlockSize);
      if (!s) return false;
      r.TotalWaveHeight[slot] = Int32At(s);
      r.WindSeaHeight[slot] = Int32At(s + 4);
      r.WindSeaDir[slot] = Int32At(s + 8);
      r.WindSeaPeriod[slot] = Int32At(s + 12);
      r.SwellHeight[slot] = Int32At(s + 16);
      r.SwellDir[slot] = Int32At(s + 20);
      r.SwellPeriod[slot] = Int32At(s + 24);
      r.WindSeaExtra[slot] = Int32At(s + 28);
      r.SwellExtra[slot] = Int32At(s + 32);
      r.CurrentSpeed[slot] = Real48ToDouble(s + 36);
      r.CurrentDir[slot] = Real48ToDouble(s + 42);
    }
    return true;
  }

 private:
  const unsigned char* data_;
  qint64 size_;
  qint64 pos_ = 0;
  qint64 shortAt_ = -1;
  DayCounts days_;
};

// Time records that no slot can hold are read into this scratch record and dropped.
TobsRecord& Scratch() {
  thread_local TobsRecord r;
  return r;
}

// Slot 0 of the work record is never written, so it stays missing from this first reset on.
TobsRecord& WorkRecord() {
  thread_local TobsRecord r = [] {
    TobsRecord m;
    ResetObsRecord(m);
    return m;
  }();
  return r;
}

void Warn(const QString& text) {
  ShowTranslatedMessage(text, platform::MsgType::Warning, platform::mbOK);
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
  // 3. The file is read whole and decoded from memory.
  count = 0;
  const qint64 fileSize = file.size();
  QByteArray bytes(qsizetype(std::max<qint64>(fileSize, 0)), Qt::Uninitialized);
  qint64 got = fileSize > 0 ? file.read(bytes.data(), fileSize) : 0;
  file.close();
  if (got < 0) got = 0;

  const bool newRecords = forecastMode || slot == kMaxSlots;
  if (newRecords && !list.isEmpty()) list.Clear();
  // A slot number no record has cannot be filled; such records are read past.
  const bool slotValid = slot >= 1 && slot <= kMaxSlots;

  DataState& data = Data();
  Decoder in(reinterpret_cast<const unsigned char*>(bytes.constData()), got);
  // 4. At least one header is tried, even in an empty file.
  do {
    const unsigned char* h = in.Take(kHeaderSize);
    if (!h) break;
    const int dataKind = Int32At(h);
    data.TimeStepHours = Low16At(h + 4);
    const int slotCount = Low16At(h + 8);
    data.SlotCount = std::min(slotCount, kMaxSlots);

    if (newRecords) {
      // The station is decoded into a work record that stays in the processor's cache and is
      // then copied whole into the list: writing the scattered slot arrays straight into fresh
      // memory costs several times as much.
      TobsRecord& work = WorkRecord();
      DecodeShortString(h + kIdOffset, work.Id);
      DecodeShortString(h + kNameOffset, work.Name);
      work.Lat = Real48ToDouble(h + kLatOffset);
      work.Lon = Real48ToDouble(h + kLonOffset);
      const auto readTimeRecords = [&] {
        for (int n = 1; n <= slotCount; ++n) {
          const int target = forecastMode ? n : slot;
          const bool fits = forecastMode ? n <= kMaxSlots : slotValid;
          if (!in.TimeRecord(dataKind, fits ? work : Scratch(), fits ? target : 0)) return false;
        }
        return true;
      };
      // A forecast point with every block in at least 48 time records overwrites every element of
      // slots 1..48, so the values of the station before need no reset. Should its time records
      // fall short, it is read again over missing values.
      const bool writesEverySlot =
          forecastMode && HasWeatherBlock(dataKind) && HasSeaBlock(dataKind) && slotCount >= kMaxSlots;
      const qint64 start = in.Position();
      if (!writesEverySlot) ResetObsRecord(work);
      if (!readTimeRecords() && writesEverySlot) {
        ResetObsRecord(work);
        in.Rewind(start);
        readTimeRecords();
      }
      auto record = std::make_unique<TobsRecord>(work);
      list.Add(std::move(record));
      ++count;
    } else {
      // An older observation file updates the records of the newest one by position.
      if (!list.InRange(count)) break;
      TobsRecord& record = list[count];
      in.TimeRecord(dataKind, slotValid ? record : Scratch(), slotValid ? slot : 0);
      ++count;
    }
  } while (!in.Failed() && in.Position() < fileSize);

  // 5.
  if (in.Failed()) {
    Warn(ReadErrorText(fileName, in.ShortAt(), fileSize));
    return ObsFileStatus::ReadError;
  }
  return ObsFileStatus::Read;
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
