// Text products in the DOS code page: every byte sequence gives memo lines, one per line end.
#include "fuzz_support.h"
#include "views/text_products.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  const QByteArray bytes = fuzz::Bytes(data, size);
  const QStringList lines = ReadTextProduct(bytes);
  FUZZ_CHECK(!lines.isEmpty());
  if (bytes.isEmpty()) {
    FUZZ_CHECK(lines.size() == 1);
    return 0;
  }
  // One line per line feed, and one more for text after the last.
  const qsizetype feeds = bytes.count('\n');
  FUZZ_CHECK(lines.size() == feeds + (bytes.endsWith('\n') ? 0 : 1));
  qsizetype chars = 0;
  for (const QString& line : lines) {
    FUZZ_CHECK(!line.contains(QChar(u'\n')) && !line.contains(QChar(u'\0')));
    chars += line.size();
  }
  // Every byte is one character at most (line ends are dropped).
  FUZZ_CHECK(chars <= bytes.size() - feeds);
  return 0;
}
