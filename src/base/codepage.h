#pragma once
// Text in the program's files is Windows-1252 (settings, station files, exports); text products
// come in the DOS code page. These convert at the file boundary; inside, everything is QString.
#include <QByteArray>
#include <QString>

QString Cp1252ToString(const QByteArray& bytes);
// One Windows-1252 byte as a UTF-16 character (the five unassigned bytes stay C1 controls).
char16_t Cp1252ToChar(unsigned char byte);
QString Cp1252ToString(const char* data, qsizetype size);
// Characters that Windows-1252 cannot hold become '?'.
QByteArray StringToCp1252(const QString& text);
