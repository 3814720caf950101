#pragma once
// Choosing the newest data file of a kind and loading the observations into ObservationList.
#include <QString>
#include <optional>

#include "base/datetime.h"
#include "base/edition.h"

// Rank of a data file name for FindNewestDataFile: the number formed by the name without its last
// four characters, a name beginning with "0" counting as if "1" stood before it (so the years
// 2000-2009 rank above all others). None when that part is not a number: such a file is not a
// data file of ours and is never chosen.
std::optional<qint64> DataFileRank(const QString& name);

// Name (without directory) of the newest file matching `mask`, a full path whose file-name part
// may hold '?' and '*' (matched ignoring letter case); empty when none matches. Of equal ranks the
// first name in directory order wins.
QString FindNewestDataFile(const QString& mask);

// Base time of a data file from the yymmddhh its name begins with (20yy-mm-dd hh:00 UTC).
// None when the first eight characters are not digits.
std::optional<TDateTime> DataFileTime(const QString& name);
// "dd/mm/yy hh" from a name beginning with yymmddhh.
QString DataFileDisplayTime(const QString& name);

// Mask (file name part) of the observation files of an edition: Torven "????????.aok"; Kamber by
// the second-last character of the login name ("s" .aos, "m" .aon, else .aop); every other edition
// "????????.ao" + the region letter.
QString ObservationMask(TEdition edition, const QString& loginName, const QString& regionLetter);

// Key of the main window's user string that heads the observation map of an edition.
QString ObservationHeadingKey(TEdition edition);
// That string + " " + the first 13 characters of the display time + " UTC".
QString ObservationHeading(TEdition edition, const QString& displayTime);

// Loads the newest observation file of the current edition from the data directory into
// ObservationList (slot 48), and in edition Torven the files of the 47 earlier time steps into
// the slots before it. Sets ObsTime, ObsCount, SlotPresent, SlotCount (48), the file name and
// the heading. Returns false after showing the message when no file is found or the newest file
// cannot be read at all (unopenable or damaged); messages of the reader are shown as they come.
// An earlier file that cannot be read leaves its slot absent.
bool LoadObservations();
