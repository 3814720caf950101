#include "base/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <limits>
#include <sys/stat.h>

#include "base/app_state.h"
#include "base/numbers.h"
#include "base/rounding.h"
#include "base/ini_file.h"
#include "base/password.h"
#include "base/translation.h"
#include "platform/platform.h"
#include "platform/serial_ports.h"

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
constexpr const char* kSettingsUnreadable = "STR7";
constexpr const char* kSettingsNotWritten = "STR8";
constexpr const char* kValueWithLineBreak = "STR9";
constexpr const char* kUnreadableNotKept = "STR10";

struct Problem {
  const char* text;
  QStringList arguments;
  bool operator==(const Problem& o) const { return QLatin1String(text) == QLatin1String(o.text) && arguments == o.arguments; }
};
QList<Problem> g_problems;
void Note(const char* text, const QStringList& arguments) {
  const Problem p{text, arguments};
  if (!g_problems.contains(p)) g_problems.append(p);
}
QString ProblemText(const char* text, const QStringList& arguments) {
  return SettingsStoreText(text, ActiveLanguage(), arguments);
}

// What the last read left for the next write.
struct ReadState {
  // Keys the file held with a value that could be read ("section\nkey", case-folded): after a
  // failed read the start values leave them as read.
  QSet<QString> keysRead;
  // A file that could not be read at all: copied to `keepAs` before it is first written over.
  QString unreadable;
  QString keepAs;
};
ReadState g_read;
QString KeyId(const QString& section, const QString& key) { return (section + '\n' + key).toCaseFolded(); }

// The first name beside `file` under which an unreadable settings file can be kept.
QString FreeCopyName(const QString& file) {
  QString name = file + ".unreadable";
  for (int n = 2; QFileInfo::exists(name); ++n) name = file + ".unreadable-" + QString::number(n);
  return name;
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

// A warning threshold has no upper end in the dialog.
constexpr int kNoLimit = std::numeric_limits<int>::max();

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
         // An empty program path is the program's own directory (an installed program's is the
         // user's), never the root.
         const QString dir = v.toString().trimmed();
         const QString own = App().Installed ? platform::UserProgramDirectory() : QFileInfo(App().ExePath).absolutePath();
         App().ProgramDir = platform::WithSlash(dir.isEmpty() ? own : dir);
       }},
      {"Allgemeines", "Daten Pfad", T::Text, QString(),
       [](const Settings&) { return QVariant(App().DataDir); },
       [](Settings&, const QVariant& v) { App().DataDir = platform::WithSlash(v.toString()); }},
      {"Allgemeines", "LoeschAutom", T::Boolean, true, BOOL(LoeschAutom)},
      {"Allgemeines", "LoeschTag", T::Integer, 4, INT(LoeschTag), nullptr, OfferedRange{2, 30}},
      {"Allgemeines", "Language", T::Text, QString("49"), TEXT(Language)},
      {"Allgemeines", "Sat_bk", T::Boolean, false, BOOL(Sat_bk)},
      {"Allgemeines", "Bmp_bk", T::Boolean, false, BOOL(Bmp_bk)},
      {"Allgemeines", "Vh_bk", T::Boolean, false, BOOL(Vh_bk)},
      {"Allgemeines", "XX_bk", T::Boolean, false, BOOL(XX_bk)},
      {"Allgemeines", "Akt_bk", T::Boolean, false, BOOL(Akt_bk)},
      {"Allgemeines", "Info", T::Integer, 0, INT(Info)},
      {"Allgemeines", "Daten Export", T::Integer, 0, INT(DatenExport), nullptr, OfferedRange{0, 2}},
      {"Allgemeines", "Grid", T::Integer, keep, INT(Grid)},
      {"Allgemeines", "Farbe Kueste", T::Integer, 0, INT(FarbeKueste)},
      {"Allgemeines", "Breite Kueste", T::Integer, 1, INT(BreiteKueste), nullptr, OfferedRange{1, 3}},
      {"Allgemeines", "Grad Min", T::Boolean, false, BOOL(GradMin)},
      {"Allgemeines", "FF Unit", T::Integer, 0, INT(FFUnit), nullptr, OfferedRange{0, 2}},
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
      {"Schiffsdaten", "Limitsea", T::Integer, 5, INT(Limitsea), nullptr, OfferedRange{0, kNoLimit}},
      {"Schiffsdaten", "Limitff", T::Integer, 34, INT(Limitff), nullptr, OfferedRange{0, kNoLimit}},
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
      {"Server", "Nur verschlüsselt", T::Boolean, false, BOOL(FtpTlsOnly)},
      {"Server", "TLS Zertifikat", T::Text, QString(), TEXT(FtpTlsCertificate)},
      {"Plotoptions", "Dichte", T::Integer, 10, INT(Dichte)},
      {"Plotoptions", "Wind", T::Boolean, true, BOOL(Wind)},
      {"Plotoptions", "1_Plot", T::Boolean, true, BOOL(Plot1)},
      {"Plotoptions", "2_Plot", T::Boolean, false, BOOL(Plot2)},
      {"Plotoptions", "NurWindPfeil", T::Boolean, false, BOOL(NurWindPfeil)},
      {"Plotoptions", "WindPfeiletc", T::Boolean, true, BOOL(WindPfeiletc)},
      {"Plotoptions", "Temperatur", T::Boolean, true, BOOL(Temperatur)},
      {"Plotoptions", "Druck", T::Boolean, true, BOOL(Druck)},
      {"Plotoptions", "Rain", T::Boolean, true, BOOL(Rain)},
      {"Plotoptions", "Rain style", T::Integer, 0, INT(RainStyle), nullptr, OfferedRange{0, 3}},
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
      {"Abfolge", "Karten Intervall", T::Integer, 10, INT(KartenIntervall), nullptr, OfferedRange{2, 180}},
      {"Abfolge", "Bild Intervall", T::Integer, 10, INT(BildIntervall), nullptr, OfferedRange{1, 1200}},
      {"Abfolge", "Felddarstellung", T::Boolean, false, BOOL(Felddarstellung)},
      {"Abfolge", "Meteogramme", T::Boolean, false, BOOL(Meteogramme)},
      {"Abfolge", "Automatisch", T::Boolean, false, BOOL(Automatisch)},
      {"Abfolge", "Iniwrite", T::Boolean, false, BOOL(Iniwrite)},
      {"Abfolge", "Analyse", T::Boolean, false, BOOL(Analyse)},
      {"Abfolge", "24 Std", T::Boolean, false, BOOL(Std24)},
      {"Abfolge", "48 Std", T::Boolean, false, BOOL(Std48)},
      {"Abfolge", "72 Std", T::Boolean, false, BOOL(Std72)},
      {"Abfolge", "Satbild", T::Boolean, false, BOOL(Satbild)},
      {"Abfolge", "Legende", T::Integer, 0, INT(Legende), nullptr, OfferedRange{0, 3}},
      {"Proxy/GPS", "Address", T::Text, QString(), TEXT(Address)},
      {"Proxy/GPS", "User", T::Text, QString(), TEXT(User)},
      {"Proxy/GPS", "Pass", T::Password, QString(), TEXT(Pass)},
      {"Proxy/GPS", "Port", T::Integer, 0, INT(Port), nullptr, OfferedRange{0, 65535}},
      // 0: no protocol chosen yet; the dialog's six choices are 1 to 6.
      {"Proxy/GPS", "Protocol", T::Integer, 0, INT(Protocol), nullptr, OfferedRange{0, 6}},
      {"Proxy/GPS", "Proxy", T::Boolean, false, BOOL(Proxy)},
      // The serial devices, then the gpsd daemon.
      {"Proxy/GPS", "GPS Port", T::Integer, 1, INT(GpsPort), nullptr, OfferedRange{1, platform::kNmeaTcpPort}},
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
      // A value the dialog does not offer (a hand edit: "LoeschTag=-1" would delete today's
      // data) takes the default as well.
      if (k.offered && !k.offered->Contains(*v)) return std::nullopt;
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
  if (error) *error = ProblemText(kSettingsDirectoryNotMade, {dir});
  return false;
}

}  // namespace

Settings& Config() { return g_settings; }
void ResetConfig() {
  g_settings = Settings();
  g_problems.clear();
  g_unreadablePasswords.clear();
  g_read = ReadState();
}

QString SettingsStoreText(const char* key, Language language, const QStringList& args) {
  QString text = TranslationTable::ForWindow(QString::fromLatin1(kTable))
                     .Text('%' + QString::fromLatin1(key) + '%', language)
                     .replace(QLatin1String("%%"), QLatin1String("\n"));
  // All at once, so that a "%2" inside a path given for %1 stays as it is.
  switch (args.size()) {
    case 0: return text;
    case 1: return text.arg(args[0]);
    default: return text.arg(args[0], args[1]);
  }
}

bool MakeDirectoryNoted(const QString& dir) {
  if (dir.isEmpty()) return false;
  if (QDir().mkpath(dir)) return true;
  Note(kDirectoryNotMade, {dir});
  return false;
}

QStringList StartProblems() {
  QStringList out;
  for (const Problem& p : g_problems) out << ProblemText(p.text, p.arguments);
  return out;
}

const QList<SettingKey>& SettingsKeyTable() {
  static const QList<SettingKey> table = BuildTable();
  return table;
}

const SettingKey* FindSettingKey(const QString& section, const QString& key) {
  for (const SettingKey& k : SettingsKeyTable())
    if (section.compare(QString::fromUtf8(k.section), Qt::CaseInsensitive) == 0 &&
        key.compare(QString::fromUtf8(k.key), Qt::CaseInsensitive) == 0)
      return &k;
  return nullptr;
}

OfferedRange OfferedRangeOf(const char* section, const char* key) {
  const SettingKey* k = FindSettingKey(QString::fromUtf8(section), QString::fromUtf8(key));
  Q_ASSERT(k && k->offered);
  return k && k->offered ? *k->offered : OfferedRange{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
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
  if (!ini.Load(path)) {
    // Not a settings text we can read (saved as UTF-16, damaged, not readable): the start
    // values apply, and the file is kept aside before the first write replaces it.
    g_read.unreadable = path;
    g_read.keepAs = FreeCopyName(path);
    Note(kSettingsUnreadable, {path, g_read.keepAs});
    return false;
  }
  Settings& s = g_settings;
  AppState& app = App();
  bool dataPathGiven = true;

  QString currentSection;
  for (const SettingKey& k : SettingsKeyTable()) {
    const QString section = QString::fromUtf8(k.section);
    if (currentSection == "Allgemeines" && section != currentSection) {
      // The section "Allgemeines" is complete: derive and create the directories.
      app.BackupDir = app.ProgramDir + "bak/";
      app.UpdateDir = app.ProgramDir + "update/";
      MakeDirectoryNoted(app.BackupDir);
      MakeDirectoryNoted(app.UpdateDir);
      // Only an empty data path fails the read, and even then every other key is read: they
      // are the user's, and the start values must not be written over them. A data path that
      // cannot be made now (a stick not plugged in, a share not mounted) is reported and kept.
      dataPathGiven = !app.DataDir.trimmed().isEmpty();
      if (dataPathGiven) MakeDirectoryNoted(app.DataDir);
    }
    currentSection = section;
    if (k.type == SettingType::WriteOnly || !KeyInCurrentEdition(k)) continue;
    const QString key = QString::fromUtf8(k.key);
    const std::optional<QString> stored = ini.Value(section, key);

    if (key == "Devicenr") {
      const auto v = stored ? ParseInteger(*stored) : std::optional<long long>(0);
      if (v && *v >= 0 && *v <= 2) s.Devicenr = int(*v);
      if (stored && v && *v >= 0 && *v <= 2) g_read.keysRead.insert(KeyId(section, key));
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
        Note(kPasswordsUnreadable, {PasswordKeyFile()});
      }
      k.set(s, plain.value_or(QString()));
      g_read.keysRead.insert(KeyId(section, key));
      continue;
    }
    const std::optional<QVariant> value = ParseStored(k, *stored);
    if (value) {
      k.set(s, *value);
      g_read.keysRead.insert(KeyId(section, key));
    } else if (DefaultFor(k).isValid()) {
      k.set(s, DefaultFor(k));
    }
  }
  s.EastWest = s.EastWest.left(1);
  s.IniwriteAsRead = s.Iniwrite;
  s.AreaNumber = int(ParseInteger(s.Paket).value_or(0));
  return dataPathGiven;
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
  // A line break in a value would start a line of its own in the file: a route name read as
  // "R\n[Server]\nX=1" would write a second [Server] section whose keys win.
  if (const auto broken = out.FirstLineBreak()) {
    if (error) *error = ProblemText(kValueWithLineBreak, {"[" + broken->first + "] " + broken->second});
    return false;
  }
  // A file that could not be read is kept beside it before it is first written over.
  if (!g_read.unreadable.isEmpty() && g_read.unreadable == path && QFileInfo::exists(path)) {
    if (QFileInfo::exists(g_read.keepAs)) g_read.keepAs = FreeCopyName(path);
    if (!QFile::copy(path, g_read.keepAs)) {
      if (error) *error = ProblemText(kUnreadableNotKept, {path, g_read.keepAs});
      return false;
    }
    g_read.unreadable.clear();
  }
  if (!out.Save(path)) {
    if (error) *error = ProblemText(kSettingsNotWritten, {path});
    return false;
  }
  if (passwordsKept) {
    if (error) *error = ProblemText(kPasswordsNotProtected, {PasswordKeyFile()});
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
  // Only the keys named here are set; everything else keeps what a failed read left (zero,
  // false or empty on a first start). A key the file held with a readable value keeps it.
  auto start = [](const char* section, const char* key, auto apply) {
    if (!g_read.keysRead.contains(KeyId(QString::fromUtf8(section), QString::fromUtf8(key)))) apply();
  };
  start("Allgemeines", "LoeschAutom", [&] { s.LoeschAutom = true; });
  start("Allgemeines", "LoeschTag", [&] { s.LoeschTag = 4; });
  start("Allgemeines", "Language", [&] { s.Language.clear(); });
  start("Allgemeines", "Daten Export", [&] {
    s.DatenExport = (App().Edition == TEdition::Vantis || App().Edition == TEdition::Solwin) ? 1 : 0;
  });
  start("Allgemeines", "Grid", [&] { s.Grid = 50; });
  start("Region", "Paket", [&] {
    s.AreaNumber = 1;
    s.Paket = "00";
  });
  start("Server", "LoginName", [&] { s.LoginName.clear(); });
  start("Server", "FTP Name", [&] { s.FtpName.clear(); });
  start("Server", "FTP Pw", [&] { s.FtpPw.clear(); });
  start("Server", "Gruppen Name", [&] { s.GruppenName = "osmara"; });
  start("Server", "Gruppen Pw", [&] { s.GruppenPw.clear(); });  // shipped default group password: none
  start("Server", "FTP Automatisch", [&] { s.FtpAutomatisch = true; });
  start("Server", "Close Connection", [&] { s.CloseConnection = true; });
  start("Server", "FTP Passive Mode", [&] { s.FtpPassiveMode = false; });
  start("Modem/ISDN", "Devicenr", [&] { s.Devicenr = 0; });
  start("Modem/ISDN", "Device", [&] { s.Device = "Provider"; });
  start("Plotoptions", "Dichte", [&] { s.Dichte = 10; });
  start("Plotoptions", "Wind", [&] { s.Wind = true; });
  start("Plotoptions", "1_Plot", [&] { s.Plot1 = true; });
  start("Plotoptions", "WindPfeiletc", [&] { s.WindPfeiletc = true; });
  start("Plotoptions", "Temperatur", [&] { s.Temperatur = true; });
  start("Plotoptions", "Druck", [&] { s.Druck = true; });
  start("Plotoptions", "Rain", [&] { s.Rain = true; });
  start("Plotoptions", "2_Plot", [&] { s.Plot2 = false; });
  start("Plotoptions", "NurWindPfeil", [&] { s.NurWindPfeil = false; });
  start("Plotoptions", "Raster horizontal", [&] { s.RasterHorizontal = false; });
  start("Plotoptions", "Raster vertikal", [&] { s.RasterVertikal = false; });
  start("Plotoptions", "Map", [&] { s.Map = false; });
  start("Plotoptios", "Icons", [&] { s.Icons = false; });
  start("Plotoptions", "Rain style", [&] { s.RainStyle = 0; });
  start("Allgemeines", "Sat_bk", [&] { s.Sat_bk = false; });
  start("Allgemeines", "Bmp_bk", [&] { s.Bmp_bk = false; });
  start("Allgemeines", "Vh_bk", [&] { s.Vh_bk = false; });
  start("Allgemeines", "XX_bk", [&] { s.XX_bk = false; });
  start("Allgemeines", "Akt_bk", [&] { s.Akt_bk = false; });
  start("Region", "Karte", [&] { s.Karte.clear(); });
  start("Drucker", "Font Name", [&] { s.FontName = "Courier New"; });
  start("Drucker", "Font Size", [&] { s.FontSize = 10; });
  start("Drucker", "Color", [&] { s.Color = false; });
  start("Schiffsdaten", "Schiffstyp", [&] { s.Schiffstyp = true; });
  start("Server", "DFÜ", [&] { s.Dfue.clear(); });  // dial-up number of the access provider: entered by the user
}
