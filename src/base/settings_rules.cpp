/*
 * Applies the settings dialog's rules to a Settings record where no dialog exists. Ship speed
 * comes from a length class or a typed speed, the two intervals wrap at their ends, coast colours
 * map between a position and a stored value, and some values are forced by the edition.
 * ApplyDerivedSettings sets the edition's values before running the ship-type rule, and
 * ShowSettingsInDialog calls it before filling the dialog. SetSettingFromText takes one
 * SECTION.KEY value, finds its row in the key table and refuses what the dialog would not allow.
 * Path keys also change App()'s directories and restore them on refusal.
 */
#include "base/settings_rules.h"

#include <limits>

#include "base/app_state.h"
#include "base/numbers.h"
#include "platform/platform.h"

namespace {
// Indexed by length class; HullSpeed reads any class outside 0 to kLengthClassCount-1 as class 0,
// so class 9 gives 5.7.
constexpr double kHullSpeeds[kLengthClassCount] = {5.7, 6.9, 7.7, 8.5, 9.2, 9.6, 10.5, 11.8};
// The stored values in the order of their positions; CoastColourValue and CoastColourIndex map
// between the two.
constexpr int kCoastColours[] = {0, 32768, 16711680, 128, 255};

bool IsFerryEdition() { return InEdition(TEdition::Kamber) || InEdition(TEdition::Parvol); }

// Refuses text ParseInteger rejects and numbers outside int, so callers narrow without overflow:
// "3000000000" gives nullopt.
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

// Example: class 3 gives ShipSpeed 8.5, and Motor 0.4 * 8.5 = 3.4 when the user chose the class or
// Motor was 0.
void ApplyLengthClass(Settings& s, int lengthClass, bool chosenByUser) {
  if (lengthClass < 0 || lengthClass >= kLengthClassCount) lengthClass = 0;
  const double hull = HullSpeed(lengthClass);
  s.ShipSpeed = hull;
  s.Class = lengthClass;
  // When reading (chosenByUser false), a stored non-zero Motor is kept.
  if (chosenByUser || s.Motor == 0) s.Motor = 0.4 * hull;
}

// For a motor yacht, Class holds the typed speed: "12" sets Class and ShipSpeed to 12. Text that
// is no whole number leaves Class as it was and sets the speed to 10.
void ApplyMotorYachtSpeed(Settings& s, const QString& text) {
  if (const auto v = WholeNumber(text)) {
    s.Class = *v;
    s.ShipSpeed = *v;
  } else {
    s.ShipSpeed = 10.0;
  }
}

// Text that is no whole number gives 40% of the class's hull speed. A Class outside the length
// classes reads as class 0: 0.4 * 5.7 = 2.28.
void ApplyMotorSpeed(Settings& s, const QString& text) {
  if (const auto v = WholeNumber(text)) s.Motor = *v;
  else s.Motor = 0.4 * HullSpeed(s.Class);
}

// Ferry editions take Class as the speed (10 when below 1) and clear Schiffstyp. A sailing yacht
// derives its speed from its length class and keeps a stored Motor. A motor yacht uses Class as
// the speed, or 5 when below 1.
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

// Runs over its ends: 181 gives 2, and 1 gives 180.
int WrapChartInterval(int seconds) {
  if (seconds > 180) return 2;
  if (seconds < 2) return 180;
  return seconds;
}

// 1201 gives 1, and 0 or less gives 1200.
int WrapFrameInterval(int tenths) {
  if (tenths > 1200) return 1;
  if (tenths <= 0) return 1200;
  return tenths;
}

// The fallback is returned both for text that is no whole number and for a number outside the
// range.
int OfferedNumberOr(const QString& text, OfferedRange range, int fallback) {
  const auto v = WholeNumber(text);
  return v && range.Contains(*v) ? *v : fallback;
}

bool EditionOffersExport() {
  return InEdition(TEdition::Vantis) || InEdition(TEdition::Solwin) || InEdition(TEdition::Torven);
}

// An index outside the list gives the first value.
int CoastColourValue(int index) {
  if (index < 0 || index >= int(std::size(kCoastColours))) return kCoastColours[0];
  return kCoastColours[index];
}

// -1 when the value matches no entry.
int CoastColourIndex(int value) {
  for (int i = 0; i < int(std::size(kCoastColours)); ++i)
    if (kCoastColours[i] == value) return i;
  return -1;
}

// Schiffstyp is forced before ApplyShipType, so that Solwin's speed comes from its length class.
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

// One diagram each for Wind, Temperatur, Druck and Rain, plus one when the last set flag among
// Plot1, Plot2, NurWindPfeil and WindPfeiletc is Plot2. Example: Wind, Druck and Plot2 give 3.
int DiagramCount(const Settings& s) {
  bool apart = false;
  for (const auto& [set, twoPictures] : {std::pair{s.Plot1, false}, std::pair{s.Plot2, true},
                                         std::pair{s.NurWindPfeil, false}, std::pair{s.WindPfeiletc, false}})
    if (set) apart = twoPictures;
  return int(s.Wind) + int(s.Temperatur) + int(s.Druck) + int(s.Rain) + (apart ? 1 : 0);
}

// Blank data path gives STR5. A data path equal to or above the program, backup or update
// directory gives STR6 with the path. Otherwise the result is empty, meaning accepted.
QString DataDirectoryRefusal(const QString& dataDir, const QString& programDir, const QString& backupDir,
                             const QString& updateDir, Language language) {
  if (dataDir.trimmed().isEmpty()) return SettingsStoreText("STR5", language);
  for (const QString& dir : {programDir, backupDir, updateDir})
    if (platform::IsSameOrAbove(dataDir, dir)) return SettingsStoreText("STR6", language, {dataDir});
  return {};
}

// On refusal it returns false, and error (when given) reads "SECTION.KEY: reason".
bool SetSettingFromText(Settings& s, const QString& sectionDotKey, const QString& text, QString* error) {
  auto fail = [error, &sectionDotKey](const QString& why) {
    if (error) *error = sectionDotKey + ": " + why;
    return false;
  };
  // The key starts after the first dot: "Region.Nord" gives section Region and key Nord. A leading
  // dot or no dot is refused.
  const qsizetype dot = sectionDotKey.indexOf('.');
  if (dot <= 0) return fail("not SECTION.KEY");
  const SettingKey* found = FindSettingKey(sectionDotKey.left(dot), sectionDotKey.mid(dot + 1));
  if (!found) return fail("no such setting");
  if (found->type == SettingType::WriteOnly) return fail("written only, never read");
  if (!KeyInCurrentEdition(*found)) return fail("not a setting of this edition");
  // A password in a command line can be read by every user of the machine (ps, /proc).
  if (found->type == SettingType::Password)
    return fail("a password is not taken from the command line, where other users can read it");
  if (text.contains(u'\n') || text.contains(u'\r')) return fail("a value cannot hold a line break");
  const QString name = QString::fromUtf8(found->key);
  auto outside = [&](long long v) {
    return fail(QStringLiteral("%1 is not offered by the settings dialog (%2 to %3)")
                    .arg(v)
                    .arg(found->offered->low)
                    .arg(found->offered->high));
  };

  // The controls whose rules do more than store a value.
  if (name == "Class") {
    // The meaning of Class depends on the ship type. A sailing yacht's class is checked against
    // its range, and Motor is reset because the class counts as chosen by the user.
    const auto v = WholeNumber(text);
    if (!v) return fail("not a whole number: " + text);
    if (IsFerryEdition()) {
      s.Class = *v;
      ApplyShipType(s);
    } else if (s.Schiffstyp) {
      if (*v < 0 || *v >= kLengthClassCount)
        return fail(QStringLiteral("a sailing yacht's length class is 0 to %1: %2").arg(kLengthClassCount - 1).arg(*v));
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
  if (name == "Limitff" || name == "Limitsea") {
    // The field's rule: text that is no whole number gives the default.
    const auto v = WholeNumber(text);
    // Both rows carry an offered range; a number outside it is refused rather than replaced by the
    // default.
    if (v && !found->offered->Contains(*v)) return outside(*v);
    found->set(s, v.value_or(found->defaultValue.toInt()));
    return true;
  }
  if (name == "Schiffstyp") {
    const auto v = ParseInteger(text);
    if (!v) return fail("not 0 or 1: " + text);
    if (*v != 0 && IsFerryEdition()) return fail("this edition knows only a motor yacht's speed");
    if (*v == 0 && InEdition(TEdition::Solwin)) return fail("this edition offers only a sailing yacht");
    s.Schiffstyp = *v != 0;
    ApplyShipType(s);
    return true;
  }
  if (name == "Daten Pfad" || name == "Programm Pfad") {
    // Taken over as the file's reader takes it, then checked as the dialog checks it.
    AppState& app = App();
    // The whole AppState is copied, so a refusal also restores the BackupDir and UpdateDir moved
    // below.
    const AppState before = app;
    found->set(s, text);
    if (name == "Programm Pfad" && app.ProgramDir != before.ProgramDir) {
      app.BackupDir = app.ProgramDir + "bak/";  // they go with it
      app.UpdateDir = app.ProgramDir + "update/";
    }
    // For "Programm Pfad", the current DataDir is checked against the new directories.
    const QString refusal =
        DataDirectoryRefusal(name == "Daten Pfad" ? text : app.DataDir, app.ProgramDir, app.BackupDir, app.UpdateDir,
                             Language::English);
    if (!refusal.isEmpty()) {
      app = before;
      return fail(refusal);
    }
    return true;
  }

  QVariant value;
  switch (found->type) {
    case SettingType::Integer: {
      auto v = WholeNumber(text);
      if (!v) return fail("not a whole number: " + text);
      // The intervals wrap before the range check, so 200 becomes 2 rather than being refused.
      if (name == "Karten Intervall") v = WrapChartInterval(*v);
      if (name == "Bild Intervall") v = WrapFrameInterval(*v);
      if (name == "Devicenr" && (*v < 0 || *v > 2)) return fail("connection kind must be 0, 1 or 2: " + text);
      if (found->offered && !found->offered->Contains(*v)) return outside(*v);
      value = *v;
      // The command line gives tenths as the file does: "455" stores 45.5 degrees.
      if (name == "Nord" || name == "Sued" || name == "West" || name == "Ost") value = *v / 10.0;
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
  // Works on a copy, so the diagram limit can compare old and new, and a refusal leaves s as it
  // was.
  Settings changed = s;
  found->set(changed, value);
  // The wind styles are buttons that exclude each other: setting one sets the other three off.
  static const QStringList windStyles = {"1_Plot", "2_Plot", "NurWindPfeil", "WindPfeiletc"};
  if (windStyles.contains(name) && value.toBool()) {
    changed.Plot1 = name == "1_Plot";
    changed.Plot2 = name == "2_Plot";
    changed.NurWindPfeil = name == "NurWindPfeil";
    changed.WindPfeiletc = name == "WindPfeiletc";
  }
  static const QStringList diagrams = windStyles + QStringList{"Wind", "Temperatur", "Druck", "Rain"};
  // Refuses only when the count is over the limit and grows, so a record already over it can still
  // turn diagrams off.
  if (diagrams.contains(name) && DiagramCount(changed) > kMaxDiagrams && DiagramCount(changed) > DiagramCount(s))
    return fail(QStringLiteral("a meteogram page holds at most %1 diagrams").arg(kMaxDiagrams));
  s = changed;
  // AreaNumber follows Paket, or is 0 when Paket is no whole number.
  if (name == "Paket") s.AreaNumber = int(ParseInteger(s.Paket).value_or(0));
  // Only the first character is kept: "west" gives "w".
  if (name == "EastWest") s.EastWest = s.EastWest.left(1);
  if (name == "Daten Export" && !EditionOffersExport()) s.DatenExport = 0;
  return true;
}
