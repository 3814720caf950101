/*
 * Converts between Windows-1252 bytes and UTF-16, one character per byte, through a table covering
 * only 0x80 to 0x9F; every other byte equals its code point.
 */
#include "base/codepage.h"

namespace {
// 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes (kept as C1 controls).
const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

char16_t Cp1252ToChar(unsigned char b) {
  // Bytes outside 0x80..0x9F, and the unassigned ones inside it, pass through as the same number.
  if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80]) return kHigh[b - 0x80];
  return b;
}

QString Cp1252ToString(const char* data, qsizetype size) {
  QString out;
  out.resize(size);
  for (qsizetype i = 0; i < size; ++i) out[i] = QChar(Cp1252ToChar(static_cast<unsigned char>(data[i])));
  return out;
}

QString Cp1252ToString(const QByteArray& bytes) { return Cp1252ToString(bytes.constData(), bytes.size()); }

QByteArray StringToCp1252(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar ch : text) {
    const char16_t c = ch.unicode();
    // ASCII and 0xA0..0xFF are identical in both encodings and are copied directly.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.append(char(c));
      continue;
    }
    char mapped = '?';
    for (int i = 0; i < 32; ++i)
      if (kHigh[i] == c && c != 0) mapped = char(0x80 + i);
    // A C1 code point whose table slot is zero is written back as that byte, so text read by
    // Cp1252ToChar converts back unchanged.
    if (c >= 0x80 && c < 0xA0) {
      bool assigned = kHigh[c - 0x80] != 0;
      if (!assigned) mapped = char(c);  // unassigned C1 bytes round-trip
    }
    out.append(mapped);
  }
  return out;
}
