#pragma once
// The station data file of observations and point forecasts: a plain sequence of station records
// to the end of the file, no file header, little-endian. A station record is a 44-byte header
// followed by time records; a time record is a 48-byte base block, then a 60-byte weather block
// when DataKind is 1 or 2, then a 48-byte sea block when DataKind is 2 or 3. Numbers are int32 or
// six-byte reals; strings are a length byte and Windows-1252 characters padded to their capacity.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "data/obs_record.h"

namespace station_file {
constexpr int kHeaderSize = 44;
constexpr int kBaseBlockSize = 48;
constexpr int kWeatherBlockSize = 60;
constexpr int kSeaBlockSize = 48;
constexpr int kIdCapacity = 6;
constexpr int kNameCapacity = 12;
// Offsets inside the header.
constexpr int kIdOffset = 12;
constexpr int kNameOffset = 19;
constexpr int kLatOffset = 32;
constexpr int kLonOffset = 38;

inline bool HasWeatherBlock(int dataKind) { return dataKind == 1 || dataKind == 2; }
inline bool HasSeaBlock(int dataKind) { return dataKind == 2 || dataKind == 3; }
inline int TimeRecordSize(int dataKind) {
  return kBaseBlockSize + (HasWeatherBlock(dataKind) ? kWeatherBlockSize : 0) +
         (HasSeaBlock(dataKind) ? kSeaBlockSize : 0);
}
}  // namespace station_file

// The reader's fixed message texts (shown as warnings with an OK button).
extern const char* const kNoForecastsFoundText;  // "No forecasts found/keine Vorhersagedaten gefunden"
extern const char* const kNoActualsFoundText;    // "No actuals found/Keine Aktuellen Daten gefunden"
extern const char* const kFileDefectText;        // "Error with file /Datei defekt"
// "Error reading " + file + " at position: " + position + " of  " + size
QString ReadErrorText(const QString& fileName, qint64 position, qint64 fileSize);

enum class ObsFileStatus {
  Read,        // read to its end
  Missing,     // no such file (message shown, list unchanged)
  CannotOpen,  // exists but cannot be opened (message shown, list unchanged)
  ReadError,   // a block fell short (message shown, what was read so far stays)
};

// Reads a station data file into `list`.
// Forecast mode (`forecastMode`), or observation mode with `slot` 48, makes new records: the list
// is cleared and one record per station header is appended; in forecast mode the n-th time record
// goes to slot n, in observation mode every time record goes to `slot`. Observation mode with any
// other slot reads an older observation file: the k-th station of the file updates slot `slot` of
// the k-th record of the list (one time record per station, reading stops silently at the end of
// the list). `count` is set to 0 once the file is open and counts the station headers read.
// Every header sets Data().TimeStepHours and Data().SlotCount. Failures are shown as messages
// through the translated message box; the result tells the caller what happened.
// Time records beyond slot 48 cannot be held by a record: they are skipped, and SlotCount is
// capped at 48.
ObsFileStatus ReadObsFile(TobsList& list, const QString& fileName, int& count, int slot, bool forecastMode);

// ---- Writing the format (tests, demo data, benchmarks) ----

struct StationHeader {
  int32_t DataKind = 2;
  int32_t TimeStepHours = 6;
  int32_t SlotCount = 0;
  QString Id;    // at most 6 characters are written
  QString Name;  // at most 12 characters are written
  double Lat = 0;
  double Lon = 0;
};

// The 44 bytes of a station header.
QByteArray EncodeStationHeader(const StationHeader& header);
// One time record of slot `slot` of `record`: the base block and the blocks `dataKind` calls for.
// The base block carries the date and hour of Time[slot].
QByteArray EncodeTimeRecord(int dataKind, const TobsRecord& record, int slot);

// Builds a station data file in memory. Typical use for N stations of S slots:
//   StationFileWriter w(2, 6);
//   for (const TobsRecord& r : records) w.AddStation(r, S);
//   w.Save(path);
class StationFileWriter {
 public:
  explicit StationFileWriter(int dataKind = 2, int timeStepHours = 6)
      : dataKind_(dataKind), timeStepHours_(timeStepHours) {}

  int DataKind() const { return dataKind_; }
  int TimeStepHours() const { return timeStepHours_; }

  // One station record: a header with SlotCount `slotCount`, then the time records of the slots
  // firstSlot .. firstSlot + slotCount - 1 of `record`. An observation file of the newest kind
  // holds one time record per station: AddStation(record, 1, 48).
  void AddStation(const TobsRecord& record, int slotCount, int firstSlot = 1);
  // Every record of `list` that way.
  void AddList(const TobsList& list, int slotCount, int firstSlot = 1);
  // The pieces, for files whose headers do not agree with what follows.
  void AddHeader(const StationHeader& header);
  void AddTimeRecord(const TobsRecord& record, int slot);
  void AddBytes(const QByteArray& bytes) { out_.append(bytes); }

  const QByteArray& Bytes() const { return out_; }
  QByteArray& Bytes() { return out_; }
  qsizetype Size() const { return out_.size(); }
  void Clear() { out_.clear(); }
  // Writes the bytes to `path`, replacing the file atomically.
  bool Save(const QString& path, QString* error = nullptr) const;

 private:
  int dataKind_;
  int timeStepHours_;
  QByteArray out_;
};
