#pragma once
#include <QString>

// True when `s` is not empty and holds only the digits 0-9 (no sign, blank or point): the test
// for the digit fields of file names, time stamps and NMEA sentences.
inline bool IsAllDigits(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}
