/*
 * Converts between day counts and QDateTime and formats day counts with picture strings. All
 * conversion goes through Epoch: ToDayCount measures milliseconds from it and divides by a day,
 * FromDayCount rounds back to whole milliseconds and adds them. FormatDateTime scans the picture
 * left to right, taking each run of one letter as a field and using lastWasHour to tell minutes
 * from months.
 */
#include "base/datetime.h"

#include <QTimeZone>
#include <cmath>

namespace {
// Day 0 of the day counts. A function, so that constants of other files computed at start-up
// never see it unconstructed.
QDateTime Epoch() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

const char* const kShortDayEn[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kLongDayEn[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                  "Friday", "Saturday", "Sunday"};
const char* const kShortDayDe[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
const char* const kLongDayDe[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag",
                                  "Freitag", "Samstag", "Sonntag"};
const char* const kShortMonthEn[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonthEn[] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
const char* const kShortMonthDe[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                     "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const char* const kLongMonthDe[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// Zero-pads to two digits: 7 gives "07"; values of three digits stay whole.
QString Two(int v) { return QString::number(v).rightJustified(2, '0'); }
}  // namespace

TDateTime ToDayCount(const QDateTime& dt) {
  if (!dt.isValid()) return 0;
  // Example: 1900-01-01 12:00 UTC is 2 days and 12 hours after the epoch, giving 2.5.
  const qint64 ms = Epoch().msecsTo(dt.toUTC());
  return double(ms) / 86400000.0;
}

QDateTime FromDayCount(TDateTime days) {
  // Rounding to the nearest millisecond absorbs floating-point error, so a count from ToDayCount
  // maps back to the same instant.
  const qint64 ms = qint64(std::llround(days * 86400000.0));
  return Epoch().addMSecs(ms);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second) {
  return ToDayCount(QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC));
}

TDateTime NowUtc() { return ToDayCount(QDateTime::currentDateTimeUtc()); }

TDateTime NowLocal() {
  const QDateTime local = QDateTime::currentDateTime();
  // The local wall-clock date and time are relabelled as UTC, so the count reads local time with
  // no offset applied.
  return ToDayCount(QDateTime(local.date(), local.time(), Qt::UTC));
}

QString FormatDateTime(const QString& picture, TDateTime t, bool german) {
  const QDateTime dt = FromDayCount(t);
  const QDate d = dt.date();
  const QTime tm = dt.time();
  QString out;
  bool lastWasHour = false;
  qsizetype i = 0;
  const qsizetype n = picture.size();
  // Length of the run of the same letter, case-insensitive, starting at i: in "dddd" it is 4.
  auto run = [&](QChar c) {
    qsizetype k = i;
    while (k < n && picture[k].toLower() == c) ++k;
    return k - i;
  };
  while (i < n) {
    const QChar c = picture[i];
    const QChar lc = c.toLower();
    // Text up to the matching quote is copied without the quotes; an unclosed quote copies the
    // rest of the picture.
    if (c == '"' || c == '\'') {
      const qsizetype end = picture.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? n : end;
      out += picture.mid(i + 1, stop - i - 1);
      i = stop + 1;
      continue;
    }
    if (lc == 'd') {
      const qsizetype len = run('d');
      const int dow = d.dayOfWeek() - 1;
      if (len == 1) out += QString::number(d.day());
      else if (len == 2) out += Two(d.day());
      else if (len == 3) out += QString::fromUtf8(german ? kShortDayDe[dow] : kShortDayEn[dow]);
      else out += QString::fromUtf8(german ? kLongDayDe[dow] : kLongDayEn[dow]);
      i += len;
      lastWasHour = false;
    } else if (lc == 'm') {
      const qsizetype len = run('m');
      // "m" or "mm" right after an hour field means minutes; "mmm" and longer always stay month
      // names.
      if (lastWasHour && len <= 2) {
        out += len == 1 ? QString::number(tm.minute()) : Two(tm.minute());
      } else if (len == 1) out += QString::number(d.month());
      else if (len == 2) out += Two(d.month());
      else if (len == 3) out += QString::fromUtf8(german ? kShortMonthDe[d.month() - 1] : kShortMonthEn[d.month() - 1]);
      else out += QString::fromUtf8(german ? kLongMonthDe[d.month() - 1] : kLongMonthEn[d.month() - 1]);
      i += len;
      lastWasHour = false;
    } else if (lc == 'y') {
      const qsizetype len = run('y');
      // Any run of one or two y's gives the year modulo 100, so 2005 prints "05"; three or more
      // print the full year.
      out += len <= 2 ? Two(d.year() % 100) : QString::number(d.year());
      i += len;
      lastWasHour = false;
    } else if (lc == 'h') {
      const qsizetype len = run('h');
      out += len == 1 ? QString::number(tm.hour()) : Two(tm.hour());
      i += len;
      lastWasHour = true;
    } else if (lc == 'n') {
      const qsizetype len = run('n');
      out += len == 1 ? QString::number(tm.minute()) : Two(tm.minute());
      i += len;
      lastWasHour = false;
    } else if (lc == 's') {
      const qsizetype len = run('s');
      out += len == 1 ? QString::number(tm.second()) : Two(tm.second());
      i += len;
      lastWasHour = false;
    } else {
      out += c;
      ++i;
      // Separators between "hh" and "mm" keep the minute reading ("hh:mm").
      if (!(c == ':' || c == ' ' || c == '.')) lastWasHour = false;
    }
  }
  return out;
}

// The QDateTime from FromDayCount is UTC, so the literal 'Z' is accurate.
QString IsoUtc(TDateTime t) { return FromDayCount(t).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'")); }
