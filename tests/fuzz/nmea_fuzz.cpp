// NMEA sentences from a GPS receiver or a network source: the stream cut into sentences and each
// RMC sentence read into a fix.
#include <cmath>

#include "data/nmea.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  const QByteArray bytes = fuzz::Bytes(data, size);
  // The same bytes received at once and in two pieces give the same sentences.
  NmeaSentenceSplitter whole, pieces;
  const QStringList all = whole.Feed(bytes);
  const qsizetype cut = size ? qsizetype(data[0]) % qsizetype(size + 1) : 0;
  QStringList split = pieces.Feed(bytes.left(cut));
  split += pieces.Feed(bytes.mid(cut));
  FUZZ_CHECK(all == split);
  FUZZ_CHECK(whole.Buffer() == pieces.Buffer());
  FUZZ_CHECK(whole.Buffer().size() <= kMaxNmeaBuffer);
  for (const QString& sentence : all) FUZZ_CHECK(!sentence.contains('\r') && !sentence.contains('\n'));
  // Every sentence, and the whole input as one, into the same fix.
  TGPRMC fix;
  for (const QString& sentence : all + QStringList{QString::fromLatin1(bytes)}) {
    ParseRMC(sentence, fix);
    FUZZ_CHECK(std::isfinite(fix.Lat) && std::isfinite(fix.Lon) && std::isfinite(fix.Speed) &&
               std::isfinite(fix.Course) && std::isfinite(fix.Time));
    // Two digits of degrees (three of longitude) and of minutes: never beyond 100.65 and 1000.65.
    FUZZ_CHECK(std::fabs(fix.Lat) < 101 && std::fabs(fix.Lon) < 1001);
    FUZZ_CHECK(fix.Time == 0 || (fix.Time >= 36526 && fix.Time < 73051));  // 2000..2099
  }
  return 0;
}
