#pragma once
// The settings record, the key table that defines its file form, and the settings file itself.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "base/translation.h"

struct Settings {
  // [Allgemeines]
  bool LoeschAutom = false;
  int LoeschTag = 0;
  QString Language;
  bool Sat_bk = false, Bmp_bk = false, Vh_bk = false, XX_bk = false, Akt_bk = false;
  int Info = 0;
  int DatenExport = 0;
  int Grid = 0;
  int FarbeKueste = 0;
  int BreiteKueste = 0;
  bool GradMin = false;
  int FFUnit = 0;
  // [Region]
  QString Last;
  QString EastWest;   // PartLetter: "w", "e" or empty
  QString Paket;
  QString Paketname;
  double Nord = 0, Sued = 0, West = 0, Ost = 0;  // degrees in memory, tenths on disk
  QString Strecke;
  QString Karte;
  // [Schiffsdaten]
  QString Name;
  int Class = 0;
  double Motor = 0;
  int Limitsea = 0;
  int Limitff = 0;
  bool MitMotor = false;
  bool Schiffstyp = false;
  // [Modem/ISDN]
  QString Device;
  int Devicenr = 0;
  QString DfueEintrag;
  // [Server]
  QString LoginName;
  QString Dfue;
  QString GruppenName;
  QString GruppenPw;   // plain text in memory
  QString FtpName;
  QString FtpPw;       // plain text in memory
  bool FtpAutomatisch = false;
  bool CloseConnection = false;
  bool FtpPassiveMode = false;
  // The login and the data go encrypted (explicit TLS) whenever the server offers it; with
  // FtpTlsOnly a server that offers none is refused. FtpTlsCertificate: a PEM file with the
  // server's certificate to trust instead of the system's certificate store (empty: the store).
  bool FtpTlsOnly = false;
  QString FtpTlsCertificate;
  // [Plotoptions]
  int Dichte = 0;
  bool Wind = false, Plot1 = false, Plot2 = false, NurWindPfeil = false, WindPfeiletc = false;
  bool Temperatur = false, Druck = false, Rain = false;
  int RainStyle = 0;
  bool RasterHorizontal = false, RasterVertikal = false;
  bool Staedte = false, Map = false, Seewege = false, RegionIV = false;
  // [Plotoptios]
  bool Icons = false;
  // [Drucker]
  QString FontName;
  int FontSize = 0;
  bool Color = false;
  // [Abfolge]
  int KartenIntervall = 0, BildIntervall = 0;
  bool Felddarstellung = false, Meteogramme = false, Automatisch = false, Iniwrite = false;
  bool Analyse = false, Std24 = false, Std48 = false, Std72 = false, Satbild = false;
  int Legende = 0;
  // [Proxy/GPS]
  QString Address, User;
  QString Pass;        // plain text in memory
  int Port = 0, Protocol = 0;
  bool Proxy = false;
  int GpsPort = 0;
  bool GpsOn = false;
  QString GpsAddress;  // host:port of a network GPS source ("GPS Port" 16 or 17), empty: this machine

  // Derived values held beside the record.
  int AreaNumber = 0;        // integer of "Paket"
  bool IniwriteAsRead = false;
  double ShipSpeed = 0;      // knots, from "Schiffstyp" and "Class" (settings dialog)
  bool ProxyLogfile = false; // "Logfile" of the settings dialog: the proxy session's log, never stored
};

Settings& Config();
void ResetConfig();

enum class SettingType { Text, Integer, Boolean, Real, Password, WriteOnly };

// The whole numbers the settings dialog offers for a key (both ends included).
struct OfferedRange {
  int low;
  int high;
  bool Contains(long long v) const { return v >= low && v <= high; }
};

// One row of the key table: where a setting lives in the file and how it is typed.
struct SettingKey {
  const char* section;
  const char* key;
  SettingType type;
  QVariant defaultValue;  // invalid = keep the value in memory
  std::function<QVariant(const Settings&)> get;
  std::function<void(Settings&, const QVariant&)> set;
  bool (*inEdition)() = nullptr;  // null: every edition
  // What the dialog offers; a stored number outside it reads as the default, and the
  // command line refuses it. None: any number of the type.
  std::optional<OfferedRange> offered = std::nullopt;
};

// The key table in file order.
const QList<SettingKey>& SettingsKeyTable();
bool KeyInCurrentEdition(const SettingKey& k);
// The row of "section"/"key" (letter case ignored), or null.
const SettingKey* FindSettingKey(const QString& section, const QString& key);
// The range the dialog offers for a key of the table (which must have one).
OfferedRange OfferedRangeOf(const char* section, const char* key);

QString SettingsFileName();
// Reads the settings file. False when there is none, when it cannot be read (not opened, a NUL
// byte: a file saved as UTF-16 or damaged), or when its "Daten Pfad" is empty; the caller then
// sets the start values. An empty data path does not stop the read: every other key is read,
// and the start values fill only the keys the file does not hold, so that nothing the user set
// is written over. A file that cannot be read is noted for the user (StartProblems) and copied
// aside before it is first written over. A directory that cannot be made does not end the read
// either: it is noted, and every value stays as read.
bool LoadSettings();
// Writes the file unless writing is switched off, making its directory (mode 0700) where it is
// missing; keys it does not own are kept from the file it replaces. Returns false (with the
// reason, translated) when the file could not be written (nothing changed then: a value with a
// line break, an unreadable file that could not be copied aside first, a file or directory that
// cannot be written), or when it was written but the passwords could not be protected, so that
// their earlier stored values were kept; callers report it.
bool SaveSettings(QString* error = nullptr);

// A text of the settings store's table ("STR5" ...) in `language` with its arguments.
QString SettingsStoreText(const char* key, Language language, const QStringList& args = {});

// Makes `dir` with its missing parents. One that cannot be made is noted for the user; an empty
// name is no directory (false, nothing noted).
bool MakeDirectoryNoted(const QString& dir);
// What the start could not do and the user should hear of once the windows exist, as texts in
// the active language: directories that cannot be made, stored passwords that cannot be read.
QStringList StartProblems();

// The settings dialog installs these: copying the record into its controls, and handing over
// the two access passwords from its fields before the file is written.
void SetSettingsDialogHooks(std::function<void()> showInDialog,
                            std::function<void(Settings&)> takePasswords);
// Filling the dialog after the record was read: the values the dialog's rules derive (export
// option of the edition, ship speed) are set in the record first, so that they hold also where
// no dialog exists; then the dialog's controls are filled. Lives with those rules
// (settings_rules.cpp), which build on this module and not the other way round.
void ShowSettingsInDialog();
// Only the second half: the installed dialog's controls, nothing when there is no dialog.
void ShowSettingsInDialogHook();

// Start values used when there is no settings file (also step 7's zeros). After a failed read
// only the keys the file did not hold take them.
void ApplyStartValues(Settings& s);
