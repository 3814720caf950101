#pragma once
// The lines of a text file held in memory, as the geography and forecast texts are read.
#include <QByteArray>
#include <QList>

// Splits at line feeds and takes a carriage return off each line's end. A final line feed
// ends the last line: no empty line comes after it.
inline QList<QByteArray> TextLines(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QByteArray& line : lines)
    while (line.endsWith('\r')) line.chop(1);
  return lines;
}
