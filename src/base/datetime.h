#pragma once
// Date-times are carried as day counts (days since 1899-12-30 00:00, fractions for the time of
// day), UTC unless a caller says local time. This module is the one converter between those
// counts and QDateTime, and the one formatter for the picture strings the program displays.
#include <QDateTime>
#include <QString>
#include <cmath>

using TDateTime = double;

// Day count of a QDateTime (taken as UTC; an invalid one gives 0).
TDateTime ToDayCount(const QDateTime& dt);
// QDateTime in UTC for a day count (to the nearest millisecond).
QDateTime FromDayCount(TDateTime days);
// Day count of a calendar date and time of day.
TDateTime EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// The current time as a day count in UTC.
TDateTime NowUtc();
// The current local time as a day count.
TDateTime NowLocal();
// Whole days part (the date at 00:00).
inline double DatePart(TDateTime t) { return t < 0 ? -std::floor(-t) : std::floor(t); }

// Formats a day count with a picture string. Picture letters:
//   d dd ddd dddd   day, two-digit day, short day name, long day name
//   m mm mmm mmmm   month, two-digit month, short month name, long month name
//                   ("m"/"mm" directly after an "h"/"hh" mean minutes)
//   yy yyyy         year
//   h hh            hour;  n nn  minutes;  s ss  seconds
//   "..." or '...'  literal text; any other character is copied.
// Names are English, or German when `german` is true.
QString FormatDateTime(const QString& picture, TDateTime t, bool german = false);

// ISO text of a day count, "YYYY-MM-DDTHH:MM:SSZ" (for machine-readable output).
QString IsoUtc(TDateTime t);
