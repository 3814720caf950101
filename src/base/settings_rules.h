#pragma once
// The rules by which edited settings take effect: the ship data (length classes, hull speeds,
// the motor speed), the sequence intervals that wrap round, the edition's export option and
// the coastline colours. The settings dialog and `osmara-tool settings --set` both go through
// these, so a value typed in either place ends up the same in the record.
#include <QString>
#include <QStringList>

#include "base/settings.h"

// Hull speed in knots of a sailing yacht of length class 0 ("bis 24" ft) to 7 ("ab 69" ft).
// A class outside 0..7 counts as class 0.
double HullSpeed(int lengthClass);
constexpr int kLengthClassCount = 8;

// Choosing a length class (or filling the list from "Class"): a class outside 0..7 becomes 0;
// the ship speed is its hull speed; "Motor" becomes 0.4 x hull speed when the user chose the
// class, or when "Motor" is 0.
void ApplyLengthClass(Settings& s, int lengthClass, bool chosenByUser);
// The motor-yacht speed field: ship speed and "Class" := the whole number typed; text that is
// no whole number gives ship speed 10.0 and leaves "Class".
void ApplyMotorYachtSpeed(Settings& s, const QString& text);
// The motor-speed field of a sailing yacht: "Motor" := the whole number typed; other text
// gives 0.4 x the hull speed of the current class.
void ApplyMotorSpeed(Settings& s, const QString& text);
// The ship-type rule on the record: the ferry editions (Kamber, Parvol) know only a speed
// ("Class" below 1 becomes 10, motor yacht); a sailing yacht takes the speed of its length
// class; a motor yacht its "Class" in knots (5.0 when below 1).
void ApplyShipType(Settings& s);
// Whether the edition offers a sailing yacht's length classes (all but Kamber and Parvol).
bool EditionHasLengthClasses();

// The chart interval of the picture sequence in seconds: above 180 wraps to 2, below 2 to 180.
int WrapChartInterval(int seconds);
// The frame interval in tenths of a second: above 1200 wraps to 1, 0 or less to 1200.
int WrapFrameInterval(int tenths);
// A field of a key with an offered range (the warning thresholds): its whole number, or
// `fallback` when the text is none or the number lies outside the range.
int OfferedNumberOr(const QString& text, OfferedRange range, int fallback);

// The most diagrams a meteogram page holds ("Str5" of the dialog).
constexpr int kMaxDiagrams = 4;
// The diagrams the record asks for: the ticked elements, and one more when direction and speed
// are drawn apart ("2_Plot" is the wind style in force: of the four style keys the last one set
// wins, as the dialog's buttons exclude each other in that order).
int DiagramCount(const Settings& s);

// Why `dataDir` cannot be the data directory, in `language`; empty when it can. It must be
// given, and it must not be the program's directory, its backup or its update directory, nor
// lie above one of them: a data package unpacked there would replace the program and its
// settings.
QString DataDirectoryRefusal(const QString& dataDir, const QString& programDir, const QString& backupDir,
                             const QString& updateDir, Language language);

// Editions that offer the export of forecast data (Vantis, Solwin, Torven).
bool EditionOffersExport();

// Coastline colours in the order of the dialog's list (black, green, blue, brown, red) as
// Windows colour integers; the index of a stored value, -1 for any other value.
int CoastColourValue(int index);
int CoastColourIndex(int value);

// What filling the dialog derives in the record: "Daten Export" := 0 in editions without the
// export, and the ship speed from "Schiffstyp" and "Class" (with the motor speed of a sailing
// yacht when "Motor" is 0). Runs also where no dialog exists (the command-line tool).
void ApplyDerivedSettings(Settings& s);

// Sets one setting, named "Section.Key" as in the settings file, from text, through the same
// rules as the dialog's controls (ship class and type, motor speed, interval wrap, thresholds,
// wind styles that exclude each other). False with a reason naming the key when the key is
// unknown, written only, not in this edition, a password (never from a command line), when
// the text is no value of its type, holds a line break, or is a value the dialog does not offer
// (outside its range, a ship type the edition lacks, more diagrams than a page holds, a data
// directory the dialog refuses); the record is then unchanged.
bool SetSettingFromText(Settings& s, const QString& sectionDotKey, const QString& text, QString* error);
