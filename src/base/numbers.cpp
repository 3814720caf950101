/*
 * Parses and formats numbers with the default QLocale, and for reals falls back to swapping '.'
 * and ','.
 */
#include "base/numbers.h"

#include <QLocale>
#include <cmath>

namespace {

std::optional<double> ParseInLocale(const QLocale& locale, const QString& text) {
  bool ok = false;
  const double v = locale.toDouble(text, &ok);
  // "inf" and "nan" parse, but are no value a setting or a table can hold.
  return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

std::optional<double> ParseFloat(const QString& text) {
  QLocale locale;
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  const QString trimmed = text.trimmed();
  // In a German locale "3.5" fails here; swapped to "3,5" it then gives 3.5.
  if (const auto v = ParseInLocale(locale, trimmed)) return v;
  QString swapped = trimmed;
  for (QChar& c : swapped) {
    if (c == '.') c = ',';
    else if (c == ',') c = '.';
  }
  return ParseInLocale(locale, swapped);
}

QString LocaleFloatText(double x) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // With 15 significant digits 0.1 is written as "0.1" ("0,1" in a German locale), without binary
  // tail digits.
  return locale.toString(x, 'g', 15);
}

std::optional<long long> ParseInteger(const QString& text) {
  bool ok = false;
  const long long v = text.trimmed().toLongLong(&ok);
  return ok ? std::optional<long long>(v) : std::nullopt;
}

QString TwoDigits(int n) {
  const QString s = QString::number(n);
  // -5 already has two characters and stays "-5".
  return s.size() == 1 ? "0" + s : s;
}
