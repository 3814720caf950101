/*
 * Cuts a byte stream into NMEA sentences and reads the fields of an RMC sentence into a fix. The
 * splitter keeps the unfinished sentence across calls to Feed, and remembers whether the last
 * character was a carriage return. That way a CR LF pair split between two reads still ends only
 * one sentence. ParseRMC works on one finished sentence at a time and fills the fix field by
 * field.
 */
#include "data/nmea.h"

#include <QDate>

#include "base/digits.h"
#include "base/numbers.h"
#include "data/geometry.h"

QStringList NmeaSentenceSplitter::Feed(const QByteArray& bytes) {
  QStringList out;
  for (const char c : bytes) {
    // A line feed right after a carriage return ends nothing, while two line feeds in a row yield
    // an empty sentence.
    if (c == '\r' || (c == '\n' && !lastWasCr_)) {
      out << TrimSentence(buffer_);
      buffer_.clear();
    } else if (c != '\n') {
      // At kMaxNmeaBuffer characters without a line end the text so far is dropped, and collecting
      // starts again with this character.
      if (buffer_.size() >= kMaxNmeaBuffer) buffer_.clear();
      buffer_ += QChar::fromLatin1(c);
    }
    lastWasCr_ = c == '\r';
  }
  return out;
}

QString NmeaSentenceSplitter::Flush() {
  const QString rest = TrimSentence(buffer_);
  Clear();
  return rest;
}

void NmeaSentenceSplitter::Clear() {
  buffer_.clear();
  lastWasCr_ = false;
}

QString TrimSentence(const QString& text) {
  // Code points up to space, and DEL, count as blank.
  auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7F; };
  qsizetype from = 0, to = text.size();
  while (from < to && blank(text[from])) ++from;
  while (to > from && blank(text[to - 1])) --to;
  return text.mid(from, to - from);
}

bool IsRmcSentence(const QString& sentence) { return sentence.contains(QLatin1String("RMC")); }

namespace {

// Characters from..to (1-based, inclusive) of a field; fewer when the field is shorter.
QString Chars(const QString& field, int from, int to) { return field.mid(from - 1, to - from + 1); }

// Two digits at characters from..from+1, or -1.
int TwoDigitNumber(const QString& field, int from) {
  const QString s = Chars(field, from, from + 1);
  return s.size() == 2 && IsAllDigits(s) ? s.toInt() : -1;
}

// "ddmm.mmmm" (degreeDigits 2) or "dddmm.mmmm" (3) to decimal degrees: the degrees, a point,
// the whole minutes and up to four minute decimals read as DD.MMmmmm.
std::optional<double> DegreesMinutes(const QString& field, int degreeDigits) {
  const QString degrees = Chars(field, 1, degreeDigits);
  const QString minutes = Chars(field, degreeDigits + 1, degreeDigits + 2);
  // For "4807.038" with two degree digits this gives degrees "48", minutes "07" and decimals "038"
  // (character 4 is skipped), read as 48.07038.
  const QString decimals = Chars(field, degreeDigits + 4, degreeDigits + 7);
  if (degrees.size() != degreeDigits || minutes.size() != 2 || !IsAllDigits(degrees) || !IsAllDigits(minutes) ||
      (!decimals.isEmpty() && !IsAllDigits(decimals)))
    return std::nullopt;
  const std::optional<double> v = ParseFloat(degrees + "." + minutes + decimals);
  if (!v) return std::nullopt;
  return DegMinToDegrees(*v);
}

}  // namespace

void ParseRMC(const QString& sentence, TGPRMC& fix) {
  const QString body = sentence.section('*', 0, 0);
  const QStringList parts = body.split(',');
  // Field n is part n-1, since field 1 is the sentence name. Missing or empty fields become one
  // blank, which fails every number check below.
  auto field = [&](int n) {
    const QString f = n - 1 < parts.size() ? parts[n - 1] : QString();
    return f.isEmpty() ? QStringLiteral(" ") : f;
  };
  fix.Status = field(3);
  if (fix.Status == QLatin1String("V")) return;

  const QString date = field(10), time = field(2);
  const int day = TwoDigitNumber(date, 1), month = TwoDigitNumber(date, 3), year = TwoDigitNumber(date, 5);
  const int hour = TwoDigitNumber(time, 1), minute = TwoDigitNumber(time, 3), second = TwoDigitNumber(time, 5);
  if (day < 0 || month < 0 || year < 0 || hour < 0 || minute < 0 || second < 0) return;
  if (!QDate::isValid(2000 + year, month, day) || hour > 23 || minute > 59 || second > 59) return;
  fix.Time = EncodeDateTime(2000 + year, month, day, hour, minute, second);

  const std::optional<double> lat = DegreesMinutes(field(4), 2);
  if (!lat) return;
  // Any hemisphere letter but S means north, and any but W means east.
  fix.Lat = field(5) == QLatin1String("S") ? -*lat : *lat;
  const std::optional<double> lon = DegreesMinutes(field(6), 3);
  if (!lon) return;
  fix.Lon = field(7) == QLatin1String("W") ? -*lon : *lon;

  const std::optional<double> speed = ParseFloat(field(8));
  if (!speed) return;
  fix.Speed = *speed;
  const std::optional<double> course = ParseFloat(field(9));
  if (!course) return;
  fix.Course = *course;
}
