#include "base/settings_rules.h"

#include "base/app_state.h"
#include <limits>

#include "base/numbers.h"

namespace {
constexpr double kHullSpeeds[kLengthClassCount] = {5.7, 6.9, 7.7, 8.5, 9.2, 9.6, 10.5, 11.8};
constexpr int kCoastColours[] = {0, 32768, 16711680, 128, 255};

bool IsFerryEdition() { return InEdition(TEdition::Kamber) || InEdition(TEdition::Parvol); }

std::optional<int> WholeNumber(const QString& text) {
  const auto v = ParseInteger(text);
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
  return int(*v);
}
}  // namespace

double HullSpeed(int lengthClass) {
  if (lengthClass < 0 || lengthClass >= kLengthClassCount) lengthClass = 0;
  return kHullSpeeds[lengthClass];
}

bool EditionHasLengthClasses() { return !IsFerryEdition(); }

void ApplyLengthClass(Settings& s, int lengthClass, bool chosenByUser) {
  if (lengthClass < 0 || lengthClass >= kLengthClassCount) lengthClass = 0;
  const double hull = HullSpeed(lengthClass);
  s.ShipSpeed = hull;
  s.Class = lengthClass;
  if (chosenByUser || s.Motor == 0) s.Motor = 0.4 * hull;
}

void ApplyMotorYachtSpeed(Settings& s, const QString& text) {
  if (const auto v = WholeNumber(text)) {
    s.Class = *v;
    s.ShipSpeed = *v;
  } else {
    s.ShipSpeed = 10.0;
  }
}

void ApplyMotorSpeed(Settings& s, const QString& text) {
  if (const auto v = WholeNumber(text)) s.Motor = *v;
  else s.Motor = 0.4 * HullSpeed(s.Class);
}

void ApplyShipType(Settings& s) {
  if (IsFerryEdition()) {
    if (s.Class < 1) s.Class = 10;
    s.ShipSpeed = s.Class;
    s.Schiffstyp = false;
  } else if (s.Schiffstyp) {
    ApplyLengthClass(s, s.Class, false);
  } else {
    s.ShipSpeed = s.Class < 1 ? 5.0 : s.Class;
  }
}

int WrapChartInterval(int seconds) {
  if (seconds > 180) return 2;
  if (seconds < 2) return 180;
  return seconds;
}

int WrapFrameInterval(int tenths) {
  if (tenths > 1200) return 1;
  if (tenths <= 0) return 1200;
  return tenths;
}

int WholeNumberOr(const QString& text, int fallback) { return WholeNumber(text).value_or(fallback); }

bool EditionOffersExport() {
  return InEdition(TEdition::Vantis) || InEdition(TEdition::Solwin) || InEdition(TEdition::Torven);
}

int CoastColourValue(int index) {
  if (index < 0 || index >= int(std::size(kCoastColours))) return kCoastColours[0];
  return kCoastColours[index];
}

int CoastColourIndex(int value) {
  for (int i = 0; i < int(std::size(kCoastColours)); ++i)
    if (kCoastColours[i] == value) return i;
  return -1;
}

void ApplyDerivedSettings(Settings& s) {
  if (!EditionOffersExport()) s.DatenExport = 0;
  // Solwin sails; its dialog offers no motor yacht.
  if (InEdition(TEdition::Solwin)) s.Schiffstyp = true;
  ApplyShipType(s);
}

void ShowSettingsInDialog() {
  ApplyDerivedSettings(Config());
  ShowSettingsInDialogHook();
}

bool SetSettingFromText(Settings& s, const QString& sectionDotKey, const QString& text, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  const qsizetype dot = sectionDotKey.indexOf('.');
  if (dot <= 0) return fail("not SECTION.KEY: " + sectionDotKey);
  const QString section = sectionDotKey.left(dot), key = sectionDotKey.mid(dot + 1);
  const SettingKey* found = nullptr;
  for (const SettingKey& k : SettingsKeyTable())
    if (section.compare(QString::fromUtf8(k.section), Qt::CaseInsensitive) == 0 &&
        key.compare(QString::fromUtf8(k.key), Qt::CaseInsensitive) == 0)
      found = &k;
  if (!found) return fail("no such setting: " + sectionDotKey);
  if (found->type == SettingType::WriteOnly) return fail("written only, never read: " + sectionDotKey);
  if (!KeyInCurrentEdition(*found)) return fail("not a setting of this edition: " + sectionDotKey);
  // A password in a command line can be read by every user of the machine (ps, /proc).
  if (found->type == SettingType::Password)
    return fail("a password is not taken from the command line, where other users can read it: " + sectionDotKey);
  const QString name = QString::fromUtf8(found->key);

  // The controls whose rules do more than store a value.
  if (name == "Class") {
    const auto v = WholeNumber(text);
    if (!v) return fail("not a whole number: " + text);
    if (IsFerryEdition()) {
      s.Class = *v;
      ApplyShipType(s);
    } else if (s.Schiffstyp) {
      ApplyLengthClass(s, *v, true);
    } else {
      ApplyMotorYachtSpeed(s, text);
    }
    return true;
  }
  if (name == "Motor") {
    ApplyMotorSpeed(s, text);
    return true;
  }
  if (name == "Limitff") {
    s.Limitff = WholeNumberOr(text, 34);
    return true;
  }
  if (name == "Limitsea") {
    s.Limitsea = WholeNumberOr(text, 5);
    return true;
  }

  QVariant value;
  switch (found->type) {
    case SettingType::Integer: {
      const auto v = WholeNumber(text);
      if (!v) return fail("not a whole number: " + text);
      value = *v;
      if (name == "Nord" || name == "Sued" || name == "West" || name == "Ost") value = *v / 10.0;
      if (name == "Karten Intervall") value = WrapChartInterval(*v);
      if (name == "Bild Intervall") value = WrapFrameInterval(*v);
      if (name == "Devicenr" && (*v < 0 || *v > 2)) return fail("connection kind must be 0, 1 or 2: " + text);
      break;
    }
    case SettingType::Boolean: {
      const auto v = ParseInteger(text);
      if (!v) return fail("not 0 or 1: " + text);
      value = *v != 0;
      break;
    }
    case SettingType::Real: {
      const auto v = ParseFloat(text);
      if (!v) return fail("not a number: " + text);
      value = *v;
      break;
    }
    default: value = text; break;
  }
  found->set(s, value);
  if (name == "Schiffstyp") ApplyShipType(s);
  if (name == "Paket") s.AreaNumber = int(ParseInteger(s.Paket).value_or(0));
  if (name == "EastWest") s.EastWest = s.EastWest.left(1);
  if (name == "Daten Export" && !EditionOffersExport()) s.DatenExport = 0;
  return true;
}
