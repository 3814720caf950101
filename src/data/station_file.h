#pragma once
// The station data file of observations and point forecasts: a plain sequence of station records
// to the end of the file, no file header, little-endian. A station record is a 44-byte header
// followed by time records; a time record is a 48-byte base block, then a 60-byte weather block
// when DataKind is 1 or 2, then a 48-byte sea block when DataKind is 2 or 3. Numbers are int32 or
// six-byte reals; strings are a length byte and Windows-1252 characters padded to their capacity.
//
// Damage. A file cut short keeps what was read before the cut (the producer's upload or our
// download broke off; the rest of the file is good). A header with a time step of 0 hours, or
// one that makes a new record with no time record at all, is no station: that is what a file
// of zero bytes (an unpacking or a power cut that did not finish) or other garbage looks like.
// Such a file is refused whole with the file-defect message: its records would show nothing,
// the slot arithmetic divides by the time step, and each 44-byte header of zeros would cost a
// whole record in memory (180 times the file's size). With every header announcing at least one
// time record, the records made stay below one per 92 bytes of the file.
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
  Damaged,     // a header no station has (file-defect message shown, nothing of the file loaded)
};
// Whether the reader loaded the file (whole, or as far as it went).
inline bool ObsFileLoaded(ObsFileStatus status) {
  return status == ObsFileStatus::Read || status == ObsFileStatus::ReadError;
}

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
// A damaged file (see above) loads nothing: new records leave the list as it was, an older
// observation file leaves its slot missing in every record, and `count`, the time step and the
// slot count stay as they were.
ObsFileStatus ReadObsFile(TobsList& list, const QString& fileName, int& count, int slot, bool forecastMode);

// The same reader on a file's bytes in memory; `fileName` names the file in messages. The
// reader takes the bytes through a buffer of `bufferSize` bytes (0: the one files are read
// with, at least one time record): a small one lets tests and the fuzzer reach its refills
// with small inputs.
ObsFileStatus ReadObsBytes(TobsList& list, const QByteArray& bytes, const QString& fileName, int& count, int slot,
                           bool forecastMode, int bufferSize = 0);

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
