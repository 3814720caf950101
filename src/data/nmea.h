#pragma once
// NMEA 0183 sentences from a GPS receiver: the stream cut into sentences and the RMC sentence
// (recommended minimum data) read into a fix.
//
// Stream. A sentence ends at a carriage return. Logs written on Linux and many network sources
// end their lines with a line feed alone, so a line feed ends one too; CR LF ends one sentence,
// not two. A sentence is handed on with leading and trailing blanks and control characters
// removed. A receiver that sends no line end at all cannot fill memory: text beyond
// kMaxNmeaBuffer characters without a line end is dropped.
//
// RMC. "$GPRMC,hhmmss.ss,A,ddmm.mmmm,N,dddmm.mmmm,E,speed,course,ddmmyy,variation,E*hh": any
// talker ("$GNRMC", "$GPRMC", ...). Fields are numbered from 1 (the sentence name); an empty
// field counts as a field holding one blank, and so does a field the sentence does not reach.
// The checksum after "*" is neither read nor verified. The fields are taken in the order
// status, date and time, latitude, longitude, speed, course; the first field that does not
// convert ends the parse, leaving what was set before it and the earlier values of the rest.
// A status "V" (receiver warning) sets only the status. Years are always 20yy; fractions of a
// second and minute decimals beyond the fourth are dropped.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "base/datetime.h"

// One GPS fix.
struct TGPRMC {
  TDateTime Time = 0;  // UTC date and time of the fix; 0 until a sentence set it
  QString Status;      // "A" valid, "V" receiver warning, "O" no RMC sentence for about 30 s
  double Lat = 0;      // decimal degrees, north positive
  double Lon = 0;      // decimal degrees, east positive
  double Speed = 0;    // knots over ground
  double Course = 0;   // degrees true over ground
};

constexpr int kMaxNmeaBuffer = 1024;

// Cuts a stream of characters into sentences.
class NmeaSentenceSplitter {
 public:
  // Appends `bytes` and returns the sentences they completed, in order (empty ones included).
  QStringList Feed(const QByteArray& bytes);
  // What was received since the last complete sentence.
  const QString& Buffer() const { return buffer_; }
  // The text still in the buffer as a last sentence (the end of a log without a line end),
  // emptying the buffer.
  QString Flush();
  void Clear();

 private:
  QString buffer_;
  bool lastWasCr_ = false;
};

// A sentence with leading and trailing blanks and control characters removed.
QString TrimSentence(const QString& text);
// Sentences that count as RMC: "RMC" anywhere in them.
bool IsRmcSentence(const QString& sentence);
// Fills `fix` from one RMC sentence as far as its fields convert.
void ParseRMC(const QString& sentence, TGPRMC& fix);
