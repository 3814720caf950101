/*
 * Finds the newest observation file of the running edition in the data directory and reads it into
 * the shared observation list. For one edition it also adds the earlier files of the same series.
 * File names start with yymmddhh, and the helpers turn them into a rank for choosing the newest, a
 * date and time, and heading text. LoadObservations needs App() and Data() in place. It marks in
 * SlotPresent which time slots got a file, with the newest in slot kMaxSlots.
 */
#include "data/obs_loading.h"

#include <QDir>
#include <QFileInfo>

#include "base/app_state.h"
#include "base/digits.h"
#include "base/settings.h"
#include "base/translation.h"
#include "data/data_state.h"
#include "data/station_file.h"
#include "platform/platform.h"

std::optional<qint64> DataFileRank(const QString& name) {
  // Names are yymmddhh plus a four-character extension. A leading 0 gets a 1 in front, so
  // "01010100.aok" ranks 101010100 and beats "99123118.aok" at 99123118.
  const QString key = name.startsWith(u'0') ? QStringLiteral("1") + name : name;
  const QString number = key.left(key.size() - 4);
  // More than 18 digits would not fit the rank; no data file name is that long.
  if (!IsAllDigits(number) || number.size() > 18) return std::nullopt;
  return number.toLongLong();
}

QString FindNewestDataFile(const QString& mask) {
  const QFileInfo fi(mask);
  const QString dir = fi.path();
  const QString nameMask = fi.fileName();
  // Plain files only: directories, hidden and special files are no data files. Directory order
  // ignores letter case, as the file systems the data come from list them.
  const QStringList entries =
      QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  QString best;
  qint64 bestRank = 0;
  for (const QString& name : entries) {
    if (!platform::MatchMask(name, nameMask)) continue;
    const std::optional<qint64> rank = DataFileRank(name);
    if (!rank) continue;
    // A tie keeps the first name in directory order. The result is the bare file name, empty when
    // nothing matches or ranks.
    if (best.isEmpty() || *rank > bestRank) {
      best = name;
      bestRank = *rank;
    }
  }
  return best;
}

std::optional<TDateTime> DataFileTime(const QString& name) {
  const QString stamp = name.left(8);
  if (stamp.size() < 8 || !IsAllDigits(stamp)) return std::nullopt;
  // Years are always 20yy, and the minutes are zero.
  return EncodeDateTime(2000 + stamp.mid(0, 2).toInt(), stamp.mid(2, 2).toInt(), stamp.mid(4, 2).toInt(),
                        stamp.mid(6, 2).toInt());
}

QString DataFileDisplayTime(const QString& name) {
  // Gives "dd/mm/yy hh".
  return name.mid(4, 2) + u'/' + name.mid(2, 2) + u'/' + name.mid(0, 2) + u' ' + name.mid(6, 2);
}

QString ObservationMask(TEdition edition, const QString& loginName, const QString& regionLetter) {
  switch (edition) {
    case TEdition::Torven: return QStringLiteral("????????.aok");
    case TEdition::Kamber: {
      // The second-last letter of the login name picks the extension, and a shorter name gets the
      // last one.
      const QChar c = loginName.size() >= 2 ? loginName[loginName.size() - 2] : QChar();
      if (c == u's') return QStringLiteral("????????.aos");
      if (c == u'm') return QStringLiteral("????????.aon");
      return QStringLiteral("????????.aop");
    }
    default: return QStringLiteral("????????.ao") + regionLetter;
  }
}

QString ObservationHeadingKey(TEdition edition) {
  switch (edition) {
    case TEdition::Kamber: return QStringLiteral("STR5");
    case TEdition::Torven: return QStringLiteral("STR6");
    case TEdition::Parvol: return QStringLiteral("STR20");
    default: return QStringLiteral("STR4");
  }
}

QString ObservationHeading(TEdition edition, const QString& displayTime) {
  return GetUserString(QStringLiteral("TMainform"), ObservationHeadingKey(edition)) + u' ' +
         displayTime.left(13) + QStringLiteral(" UTC");
}

bool LoadObservations() {
  AppState& app = App();
  DataState& d = Data();
  d.SlotPresent.fill(false);
  const QString mask = ObservationMask(app.Edition, Config().LoginName, app.RegionLetter);
  const QString name = FindNewestDataFile(app.DataDir + mask);
  if (name.isEmpty()) {
    ShowTranslatedMessage(GetUserString(QStringLiteral("TMainform"), QStringLiteral("STR9")),
                          platform::MsgType::Warning, platform::mbOK);
    return false;
  }
  // The newest file goes to slot kMaxSlots, and its record count to ObsCount.
  const ObsFileStatus status = ReadObsFile(d.ObservationList, app.DataDir + name, d.ObsCount, kMaxSlots, false);
  // The reader has said why; a file that could not be read at all leaves nothing to show.
  if (!ObsFileLoaded(status)) return false;
  d.ObsFile = name;
  d.ObsTime = DataFileTime(name).value_or(0);
  d.ObsDisplayTime = DataFileDisplayTime(name);
  d.SlotPresent[kMaxSlots] = true;

  if (app.Edition == TEdition::Torven) {
    // The earlier observation files fill the slots before the newest, one time step each.
    app.RegionLetter = QStringLiteral("k");
    for (int i = 1; i < kMaxSlots; ++i) {
      // The step is turned into days, so with a three-hour step, slot kMaxSlots-2 looks for the
      // file six hours before the newest.
      const TDateTime t = d.ObsTime - double(i) * d.TimeStepHours / 24.0;
      const QString older = FormatDateTime(QStringLiteral("yymmddhh"), t) + QStringLiteral(".aok");
      const QString path = platform::FindFileNoCase(app.DataDir, older);
      // A missing older file leaves its slot absent, and the remaining slots are still tried.
      if (path.isEmpty()) continue;
      int counter = 0;
      // The record counts of older files are not kept.
      if (ObsFileLoaded(ReadObsFile(d.ObservationList, path, counter, kMaxSlots - i, false)))
        d.SlotPresent[kMaxSlots - i] = true;
    }
  }
  d.SlotCount = kMaxSlots;
  d.ObsHeading = ObservationHeading(app.Edition, d.ObsDisplayTime);
  return true;
}
