// Nautical notices ("navtex.txt", "navmin.txt"): any bytes give at most the lines asked for,
// each without line ends and at most 255 characters long.
#include "ferries/notices.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  const QByteArray bytes = fuzz::Bytes(data, size);
  for (int maxLines : {1, 3, 2000}) {
    const QStringList lines = NoticeLines(bytes, maxLines);
    FUZZ_CHECK(lines.size() <= maxLines);
    FUZZ_CHECK(lines.size() <= bytes.count('\n') + bytes.count('\r') + 1);
    for (const QString& line : lines) {
      FUZZ_CHECK(line.size() <= 255);
      FUZZ_CHECK(!line.contains(QChar(u'\n')) && !line.contains(QChar(u'\r')));
    }
  }
  return 0;
}
