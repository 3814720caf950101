#include <QLocale>
#include <gtest/gtest.h>

#include "base/numbers.h"

namespace {
// Sets the program's locale for one test and puts the previous one back.
struct ScopedLocale {
  QLocale saved;
  explicit ScopedLocale(const QLocale& l) { QLocale::setDefault(l); }
  ~ScopedLocale() { QLocale::setDefault(saved); }
};
}  // namespace

// Both notations are read in both locales; a group separator is never read as thousands
// ("1.500" is one and a half, not fifteen hundred), and what is no plain number gives nothing.
TEST(Numbers, ParseFloatInGermanAndEnglishLocales) {
  struct Case { const char* text; std::optional<double> want; };
  const Case cases[] = {
      {"0.125", 0.125}, {"1.500", 1.5},    {"3,5", 3.5},           {"3.5", 3.5},
      {"1,234.5", {}},  {"1.234,5", {}},   {"", {}},               {"abc", {}},
      {" 2 ", 2.0},     {"-0,5", -0.5},    {"1.234.567", {}},      {"3.5x", {}},
      {"inf", {}},      {"nan", {}},       {"1e400", {}},          {"-350", -350.0},
  };
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedKingdom)}) {
    ScopedLocale scoped(locale);
    for (const Case& c : cases) EXPECT_EQ(ParseFloat(c.text), c.want) << locale.name().toStdString() << " \"" << c.text << '"';
  }
}

TEST(Numbers, SettingsRealsReadBackInTheirLocale) {
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    ScopedLocale scoped(locale);
    for (double x : {3.0, 4.5, 1234.5, -0.125, 1500.0}) {
      const QString text = LocaleFloatText(x);
      EXPECT_EQ(ParseFloat(text), x) << locale.name().toStdString() << ' ' << text.toStdString();
    }
  }
}

TEST(Numbers, ParseIntegerOnlyWholeNumbers) {
  struct Case { const char* text; std::optional<long long> want; };
  const Case cases[] = {{"7", 7},     {" -15 ", -15}, {"4294967297", 4294967297LL}, {"99999999999999999999", {}},
                        {"1.5", {}},  {"", {}},       {"x", {}},                    {"0x10", {}}};
  for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.want) << '"' << c.text << '"';
}
