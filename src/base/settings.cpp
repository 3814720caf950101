#include "base/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <limits>
#include <sys/stat.h>

#include "base/app_state.h"
#include "base/numbers.h"
#include "base/rounding.h"
#include "base/ini_file.h"
#include "base/password.h"
#include "base/translation.h"
#include "platform/platform.h"

namespace {
Settings g_settings;
std::function<void()> g_showInDialog;
std::function<void(Settings&)> g_takePasswords;

// Texts of the table "SettingsStore" for what the user is told.
constexpr const char* kTable = "SettingsStore";
constexpr const char* kDirectoryNotMade = "STR1";
constexpr const char* kPasswordsUnreadable = "STR2";
constexpr const char* kPasswordsNotProtected = "STR3";
constexpr const char* kSettingsDirectoryNotMade = "STR4";

struct Problem {
  const char* text;
  QString argument;
  bool operator==(const Problem& o) const { return QLatin1String(text) == QLatin1String(o.text) && argument == o.argument; }
};
QList<Problem> g_problems;
void Note(const char* text, const QString& argument) {
  const Problem p{text, argument};
  if (!g_problems.contains(p)) g_problems.append(p);
}
QString ProblemText(const char* text, const QString& argument) {
  return GetUserString(QString::fromLatin1(kTable), QString::fromLatin1(text)).arg(argument);
}

// A stored password that could not be read (its key is missing or damaged): written back as it
// was found as long as the user has not typed a new one, so that it is never lost.
QHash<QString, QString> g_unreadablePasswords;  // key -> stored value

bool OnlyKamberParvol() { return InEdition(TEdition::Kamber) || InEdition(TEdition::Parvol); }
bool OnlyParvol() { return InEdition(TEdition::Parvol); }

#define TEXT(member) \
  [](const Settings& s) { return QVariant(s.member); }, [](Settings& s, const QVariant& v) { s.member = v.toString(); }
#define INT(member) \
  [](const Settings& s) { return QVariant(s.member); }, [](Settings& s, const QVariant& v) { s.member = v.toInt(); }
#define BOOL(member) \
  [](const Settings& s) { return QVariant(s.member); }, [](Settings& s, const QVariant& v) { s.member = v.toBool(); }
#define REAL(member) \
  [](const Settings& s) { return QVariant(s.member); }, [](Settings& s, const QVariant& v) { s.member = v.toDouble(); }

QList<SettingKey> BuildTable() {
  using T = SettingType;
  const QVariant keep;  // "the value in memory"
  return {
      {"Allgemeines", "Backup Pfad", T::WriteOnly, keep,
       [](const Settings&) { return QVariant(App().BackupDir); }, [](Settings&, const QVariant&) {}},
      {"Allgemeines", "Update Pfad", T::WriteOnly, keep,
       [](const Settings&) { return QVariant(App().UpdateDir); }, [](Settings&, const QVariant&) {}},
      {"Allgemeines", "Programm Pfad", T::Text, QString(),
       [](const Settings&) { return QVariant(App().ProgramDir); },
       [](Settings&, const QVariant& v) {
         // An empty program path is the program's own directory, never the root.
         const QString dir = v.toString().trimmed();
         App().ProgramDir = platform::WithSlash(dir.isEmpty() ? QFileInfo(App().ExePath).absolutePath() : dir);
       }},
      {"Allgemeines", "Daten Pfad", T::Text, QString(),
       [](const Settings&) { return QVariant(App().DataDir); },
       [](Settings&, const QVariant& v) { App().DataDir = platform::WithSlash(v.toString()); }},
      {"Allgemeines", "LoeschAutom", T::Boolean, true, BOOL(LoeschAutom)},
      {"Allgemeines", "LoeschTag", T::Integer, 4, INT(LoeschTag)},
      {"Allgemeines", "Language", T::Text, QString("49"), TEXT(Language)},
      {"Allgemeines", "Sat_bk", T::Boolean, false, BOOL(Sat_bk)},
      {"Allgemeines", "Bmp_bk", T::Boolean, false, BOOL(Bmp_bk)},
      {"Allgemeines", "Vh_bk", T::Boolean, false, BOOL(Vh_bk)},
      {"Allgemeines", "XX_bk", T::Boolean, false, BOOL(XX_bk)},
      {"Allgemeines", "Akt_bk", T::Boolean, false, BOOL(Akt_bk)},
      {"Allgemeines", "Info", T::Integer, 0, INT(Info)},
      {"Allgemeines", "Daten Export", T::Integer, 0, INT(DatenExport)},
      {"Allgemeines", "Grid", T::Integer, keep, INT(Grid)},
      {"Allgemeines", "Farbe Kueste", T::Integer, 0, INT(FarbeKueste)},
      {"Allgemeines", "Breite Kueste", T::Integer, 1, INT(BreiteKueste)},
      {"Allgemeines", "Grad Min", T::Boolean, false, BOOL(GradMin)},
      {"Allgemeines", "FF Unit", T::Integer, 0, INT(FFUnit)},
      {"Region", "Last", T::Text, QString(), TEXT(Last)},
      {"Region", "EastWest", T::Text, QString(), TEXT(EastWest)},
      {"Region", "Paket", T::Text, QString("0"), TEXT(Paket)},
      {"Region", "Paketname", T::Text, QString(), TEXT(Paketname)},
      {"Region", "Nord", T::Integer, 650, REAL(Nord)},
      {"Region", "Sued", T::Integer, 475, REAL(Sued)},
      {"Region", "West", T::Integer, -150, REAL(West)},
      {"Region", "Ost", T::Integer, 305, REAL(Ost)},
      {"Region", "Strecke", T::Text, QString(), TEXT(Strecke)},
      {"Region", "Karte", T::Text, QString(" "), TEXT(Karte), &OnlyKamberParvol},
      {"Schiffsdaten", "Name", T::Text, QString(), TEXT(Name)},
      {"Schiffsdaten", "Class", T::Integer, 2, INT(Class)},
      {"Schiffsdaten", "Motor", T::Real, 3.0, REAL(Motor)},
      {"Schiffsdaten", "Limitsea", T::Integer, 5, INT(Limitsea)},
      {"Schiffsdaten", "Limitff", T::Integer, 34, INT(Limitff)},
      {"Schiffsdaten", "mit Motor", T::Boolean, true, BOOL(MitMotor)},
      {"Schiffsdaten", "Schiffstyp", T::Boolean, keep, BOOL(Schiffstyp)},
      {"Modem/ISDN", "Device", T::Text, QString(), TEXT(Device)},
      {"Modem/ISDN", "Devicenr", T::Integer, 0, INT(Devicenr)},
      {"Modem/ISDN", "DFÜ Eintrag", T::Text, QString(), TEXT(DfueEintrag)},
      {"Server", "LoginName", T::Text, QString(), TEXT(LoginName)},
      {"Server", "DFÜ", T::Text, QString(), TEXT(Dfue)},
      {"Server", "Gruppen Name", T::Text, QString(), TEXT(GruppenName)},
      {"Server", "Gruppen Pw", T::Password, QString(), TEXT(GruppenPw)},
      {"Server", "FTP Name", T::Text, QString(), TEXT(FtpName)},
      {"Server", "FTP Pw", T::Password, QString(), TEXT(FtpPw)},
      {"Server", "FTP Automatisch", T::Boolean, true, BOOL(FtpAutomatisch)},
      {"Server", "Close Connection", T::Boolean, true, BOOL(CloseConnection)},
      {"Server", "FTP Passive Mode", T::Boolean, true, BOOL(FtpPassiveMode)},
      {"Plotoptions", "Dichte", T::Integer, 10, INT(Dichte)},
      {"Plotoptions", "Wind", T::Boolean, true, BOOL(Wind)},
      {"Plotoptions", "1_Plot", T::Boolean, true, BOOL(Plot1)},
      {"Plotoptions", "2_Plot", T::Boolean, false, BOOL(Plot2)},
      {"Plotoptions", "NurWindPfeil", T::Boolean, false, BOOL(NurWindPfeil)},
      {"Plotoptions", "WindPfeiletc", T::Boolean, true, BOOL(WindPfeiletc)},
      {"Plotoptions", "Temperatur", T::Boolean, true, BOOL(Temperatur)},
      {"Plotoptions", "Druck", T::Boolean, true, BOOL(Druck)},
      {"Plotoptions", "Rain", T::Boolean, true, BOOL(Rain)},
      {"Plotoptions", "Rain style", T::Integer, 0, INT(RainStyle)},
      {"Plotoptions", "Raster horizontal", T::Boolean, false, BOOL(RasterHorizontal)},
      {"Plotoptions", "Raster vertikal", T::Boolean, false, BOOL(RasterVertikal)},
      {"Plotoptions", "Staedte", T::Boolean, false, BOOL(Staedte)},
      {"Plotoptions", "Map", T::Boolean, false, BOOL(Map)},
      {"Plotoptions", "Seewege", T::Boolean, false, BOOL(Seewege), &OnlyParvol},
      {"Plotoptions", "RegionIV", T::Boolean, false, BOOL(RegionIV), &OnlyParvol},
      {"Plotoptios", "Icons", T::Boolean, false, BOOL(Icons)},
      {"Drucker", "Font Name", T::Text, QString("Courier New"), TEXT(FontName)},
      {"Drucker", "Font Size", T::Integer, 10, INT(FontSize)},
      {"Drucker", "Color", T::Boolean, true, BOOL(Color)},
      {"Abfolge", "Karten Intervall", T::Integer, 10, INT(KartenIntervall)},
      {"Abfolge", "Bild Intervall", T::Integer, 10, INT(BildIntervall)},
      {"Abfolge", "Felddarstellung", T::Boolean, false, BOOL(Felddarstellung)},
      {"Abfolge", "Meteogramme", T::Boolean, false, BOOL(Meteogramme)},
      {"Abfolge", "Automatisch", T::Boolean, false, BOOL(Automatisch)},
      {"Abfolge", "Iniwrite", T::Boolean, false, BOOL(Iniwrite)},
      {"Abfolge", "Analyse", T::Boolean, false, BOOL(Analyse)},
      {"Abfolge", "24 Std", T::Boolean, false, BOOL(Std24)},
      {"Abfolge", "48 Std", T::Boolean, false, BOOL(Std48)},
      {"Abfolge", "72 Std", T::Boolean, false, BOOL(Std72)},
      {"Abfolge", "Satbild", T::Boolean, false, BOOL(Satbild)},
      {"Abfolge", "Legende", T::Integer, 0, INT(Legende)},
      {"Proxy/GPS", "Address", T::Text, QString(), TEXT(Address)},
      {"Proxy/GPS", "User", T::Text, QString(), TEXT(User)},
      {"Proxy/GPS", "Pass", T::Password, QString(), TEXT(Pass)},
      {"Proxy/GPS", "Port", T::Integer, 0, INT(Port)},
      {"Proxy/GPS", "Protocol", T::Integer, 0, INT(Protocol)},
      {"Proxy/GPS", "Proxy", T::Boolean, false, BOOL(Proxy)},
      {"Proxy/GPS", "GPS Port", T::Integer, 1, INT(GpsPort)},
      {"Proxy/GPS", "GPS On", T::Boolean, false, BOOL(GpsOn)},
      {"Proxy/GPS", "GPS Address", T::Text, QString(), TEXT(GpsAddress)},
  };
}
#undef TEXT
#undef INT
#undef BOOL
#undef REAL

bool IsBound(const SettingKey& k) {
  const QString key = QString::fromUtf8(k.key);
  return key == "Nord" || key == "Sued" || key == "West" || key == "Ost";
}

// Parses the stored text of one key into its typed value; nothing when it does not parse.
std::optional<QVariant> ParseStored(const SettingKey& k, const QString& text) {
  switch (k.type) {
    case SettingType::Integer: {
      // A number the field cannot hold takes the default; cut to 32 bits it would be another
      // number ("LoeschTag=4294967297" would delete everything older than a day).
      const auto v = ParseInteger(text);
      if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
      if (IsBound(k)) return QVariant(double(*v) / 10.0);
      return QVariant(int(*v));
    }
    case SettingType::Boolean: {
      const auto v = ParseInteger(text);
      if (!v) return std::nullopt;
      return QVariant(*v != 0);
    }
    case SettingType::Real: {
      const auto v = ParseFloat(text);
      if (!v) return std::nullopt;
      return QVariant(*v);
    }
    default:
      return QVariant(text);
  }
}

QVariant DefaultFor(const SettingKey& k) {
  if (IsBound(k) && k.defaultValue.isValid()) return QVariant(k.defaultValue.toDouble() / 10.0);
  return k.defaultValue;
}

// The directory of the settings file; Vantis and Solwin keep it in a directory that a fresh
// account may not have yet. Made private to the user, as it holds the stored passwords.
bool MakeSettingsDirectory(const QString& file, QString* error) {
  const QString dir = QFileInfo(file).absolutePath();
  if (QFileInfo(dir).isDir()) return true;
  if (QDir().mkpath(dir)) {
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    return true;
  }
  if (error) *error = ProblemText(kSettingsDirectoryNotMade, dir);
  return false;
}

}  // namespace

Settings& Config() { return g_settings; }
void ResetConfig() {
  g_settings = Settings();
  g_problems.clear();
  g_unreadablePasswords.clear();
}

bool MakeDirectoryNoted(const QString& dir) {
  if (dir.isEmpty()) return false;
  if (QDir().mkpath(dir)) return true;
  Note(kDirectoryNotMade, dir);
  return false;
}

QStringList StartProblems() {
  QStringList out;
  for (const Problem& p : g_problems) out << ProblemText(p.text, p.argument);
  return out;
}

const QList<SettingKey>& SettingsKeyTable() {
  static const QList<SettingKey> table = BuildTable();
  return table;
}

bool KeyInCurrentEdition(const SettingKey& k) { return !k.inEdition || k.inEdition(); }

QString SettingsFileName() {
  const AppState& app = App();
  const bool windowsDir = (app.Edition == TEdition::Vantis || app.Edition == TEdition::Solwin) &&
                          !app.StartedWithParameters;
  const QString dir = windowsDir ? platform::WindowsDirectory()
                                 : platform::WithSlash(QFileInfo(app.ExePath).absolutePath());
  const QString exe = ExeNameWithExtension(app.ExeName);
  const int cut = (app.Edition == TEdition::Vantis || app.Edition == TEdition::Solwin) ? 8 : 4;
  return dir + exe.left(std::max<qsizetype>(0, exe.size() - cut)) + ".ini";
}

bool LoadSettings() {
  const QString path = SettingsFileName();
  if (!QFileInfo(path).isFile()) return false;
  IniFile ini;
  if (!ini.Load(path)) return false;
  Settings& s = g_settings;
  AppState& app = App();

  QString currentSection;
  for (const SettingKey& k : SettingsKeyTable()) {
    const QString section = QString::fromUtf8(k.section);
    if (currentSection == "Allgemeines" && section != currentSection) {
      // The section "Allgemeines" is complete: derive and create the directories.
      app.BackupDir = app.ProgramDir + "bak/";
      app.UpdateDir = app.ProgramDir + "update/";
      MakeDirectoryNoted(app.BackupDir);
      MakeDirectoryNoted(app.UpdateDir);
      // Only an empty data path fails the read. One that cannot be made now (a stick not
      // plugged in, a share not mounted) is reported and kept: the values after it are the
      // user's, and a failed read would have "Ende" write start values over all of them.
      if (app.DataDir.isEmpty()) return false;
      MakeDirectoryNoted(app.DataDir);
    }
    currentSection = section;
    if (k.type == SettingType::WriteOnly || !KeyInCurrentEdition(k)) continue;
    const QString key = QString::fromUtf8(k.key);
    const std::optional<QString> stored = ini.Value(section, key);

    if (key == "Devicenr") {
      const auto v = stored ? ParseInteger(*stored) : std::optional<long long>(0);
      if (v && *v >= 0 && *v <= 2) s.Devicenr = int(*v);
      continue;
    }
    if (!stored) {
      const QVariant def = DefaultFor(k);
      if (def.isValid()) k.set(s, def);
      continue;
    }
    if (k.type == SettingType::Password) {
      const std::optional<QString> plain = stored->isEmpty() ? QString() : ReadStoredPassword(*stored, key);
      if (!plain) {
        g_unreadablePasswords.insert(key, *stored);
        Note(kPasswordsUnreadable, PasswordKeyFile());
      }
      k.set(s, plain.value_or(QString()));
      continue;
    }
    const std::optional<QVariant> value = ParseStored(k, *stored);
    if (value) k.set(s, *value);
    else if (DefaultFor(k).isValid()) k.set(s, DefaultFor(k));
  }
  s.EastWest = s.EastWest.left(1);
  s.IniwriteAsRead = s.Iniwrite;
  s.AreaNumber = int(ParseInteger(s.Paket).value_or(0));
  return true;
}

bool SaveSettings(QString* error) {
  Settings& s = g_settings;
  if (s.Iniwrite && s.IniwriteAsRead) return true;
  AppState& app = App();
  // An empty directory stays empty: "/" would make the root the program's directory.
  for (QString* dir : {&app.BackupDir, &app.UpdateDir, &app.ProgramDir, &app.DataDir}) *dir = platform::WithSlash(*dir);
  s.Paket = TwoDigits(s.AreaNumber);
  if (g_takePasswords) g_takePasswords(s);

  const QString path = SettingsFileName();
  if (!MakeSettingsDirectory(path, error)) return false;
  IniFile previous;
  previous.Load(path);  // keys this edition does not own are kept as they were
  bool passwordsKept = false;

  IniFile out;
  for (const SettingKey& k : SettingsKeyTable()) {
    if (!KeyInCurrentEdition(k)) continue;
    const QString section = QString::fromUtf8(k.section);
    const QString key = QString::fromUtf8(k.key);
    const QVariant v = k.get(s);
    QString text;
    switch (k.type) {
      case SettingType::Boolean: text = v.toBool() ? "1" : "0"; break;
      case SettingType::Real: text = LocaleFloatText(v.toDouble()); break;
      case SettingType::Password: {
        const QString plain = v.toString();
        if (plain.isEmpty() && g_unreadablePasswords.contains(key)) {
          text = g_unreadablePasswords.value(key);  // not read, not changed: as it was stored
        } else if (!plain.isEmpty()) {
          const std::optional<QString> stored = ProtectPassword(plain);
          if (stored) {
            text = *stored;
          } else {
            // Never the password in clear, never an empty one in place of a stored one.
            text = previous.Value(section, key).value_or(g_unreadablePasswords.value(key));
            passwordsKept = true;
          }
        }
        break;
      }
      case SettingType::Integer:
        if (IsBound(k)) text = QString::number(Nearest(v.toDouble() * 10));
        else if (key == "Devicenr") text = QString::number(v.toInt() == 0 || v.toInt() == 1 ? v.toInt() : 2);
        else text = QString::number(v.toInt());
        break;
      default: text = v.toString(); break;
    }
    if (key == "EastWest") text = text.left(1);
    out.SetValue(section, key, text);
  }
  for (const IniFile::Section& sec : previous.Sections())
    for (const IniFile::Entry& e : sec.entries)
      if (!out.Value(sec.name, e.key)) out.SetValue(sec.name, e.key, e.value);
  if (!out.Save(path, error)) return false;
  if (passwordsKept) {
    if (error) *error = ProblemText(kPasswordsNotProtected, PasswordKeyFile());
    return false;
  }
  return true;
}

void SetSettingsDialogHooks(std::function<void()> showInDialog, std::function<void(Settings&)> takePasswords) {
  g_showInDialog = std::move(showInDialog);
  g_takePasswords = std::move(takePasswords);
}

void ShowSettingsInDialogHook() {
  if (g_showInDialog) g_showInDialog();
}

void ApplyStartValues(Settings& s) {
  // Only the keys named here are set; everything else keeps what a failed read left
  // (zero, false or empty on a first start).
  s.LoeschAutom = true;
  s.LoeschTag = 4;
  s.Language.clear();
  s.DatenExport = (App().Edition == TEdition::Vantis || App().Edition == TEdition::Solwin) ? 1 : 0;
  s.Grid = 50;
  s.AreaNumber = 1;
  s.Paket = "00";
  s.LoginName.clear();
  s.FtpName.clear();
  s.FtpPw.clear();
  s.GruppenName = "osmara";
  s.GruppenPw.clear();  // shipped default group password: none
  s.FtpAutomatisch = true;
  s.CloseConnection = true;
  s.FtpPassiveMode = false;
  s.Devicenr = 0;
  s.Device = "Provider";
  s.Dichte = 10;
  s.Wind = s.Plot1 = s.WindPfeiletc = s.Temperatur = s.Druck = s.Rain = true;
  s.Plot2 = s.NurWindPfeil = s.RasterHorizontal = s.RasterVertikal = s.Map = s.Icons = false;
  s.RainStyle = 0;
  s.Sat_bk = s.Bmp_bk = s.Vh_bk = s.XX_bk = s.Akt_bk = false;
  s.Karte.clear();
  s.FontName = "Courier New";
  s.FontSize = 10;
  s.Color = false;
  s.Schiffstyp = true;
  s.Dfue.clear();  // dial-up number of the access provider: entered by the user
}
