#pragma once
// Numbers read from and written to text: the settings file, the user's entries, the tables.
// The one place that parses numbers, so that every reader accepts the same notations.
#include <QString>
#include <optional>

// Parses a real with the locale's decimal separator; failing that, with "." and "," swapped.
// Group separators ("1.500" in a German locale) are refused, never read as thousands.
// No value when neither notation parses, or for "inf" and "nan".
std::optional<double> ParseFloat(const QString& text);
// A real as the settings file writes it: the locale's decimal separator, no grouping.
QString LocaleFloatText(double x);
// A whole number in plain decimal notation (blanks around it allowed); no value when the text
// is not one or the number does not fit.
std::optional<long long> ParseInteger(const QString& text);
// 7 -> "07"; numbers of two or more digits as they are.
QString TwoDigits(int n);
