/*
 * Keeps the fixed table of editions with their name keys, titles, captions, help files and
 * pictures, and answers lookups against it. Executable names, captions, version text and help-file
 * choice are all derived from this one table, whose order decides which key wins when a name holds
 * several.
 */
#include "base/edition.h"

namespace {
const EditionInfo kEditions[] = {
    {TEdition::Delmar, "delma", "Delmar", "Delmar", "Marvekdienst Delmar Informationsystem  ",
     "Delmar49.chm", "Delmar44.chm", "Delmar.bmp"},
    {TEdition::Parvol, "parvo", "Parvol", "PARVOL", "Marvekdienst Parvol Informationsystem  ",
     "Delmar49.chm", "Delmar44.chm", "Parvol.bmp"},
    {TEdition::Torven, "torve", "Torven", "TORVEN", "Marvekdienst TORVEN Informationsystem  ",
     "torven49.chm", "torven49.chm", "Torven.bmp"},
    {TEdition::Solwin, "solwi", "Solwin", "SOLWIN-OSMARA", "Marvekdienst OSMARA-Solwin Informationsystem  ",
     "solwin49.chm", "solwin44.chm", "Solwin.bmp"},
    {TEdition::Vantis, "vanti", "Vantis", "VANTIS-OSMARA", "Marvekdienst OSMARA-Vantis Informationsystem  ",
     "vantis49.chm", "vantis44.chm", "Vantis.bmp"},
    {TEdition::Kamber, "kambe", "Kamber", "Kamber", "Marvekdienst Kamber Informationsystem  ",
     "kamber49.chm", "kamber44.chm", "Kamber.bmp"},
    {TEdition::Osmara, "osmar", "Osmara", "OSMARA", "Marvekdienst  Osmarasystem  ",
     "osmara49.chm", "osmara44.chm", "Osmara.bmp"},
};
}  // namespace

const EditionInfo* EditionTable(int* count) {
  if (count) *count = int(std::size(kEditions));
  return kEditions;
}

const EditionInfo& InfoOf(TEdition e) {
  for (const auto& info : kEditions)
    if (info.edition == e) return info;
  // An edition not in the table falls back to the last entry, Osmara.
  return kEditions[6];
}

std::optional<TEdition> EditionFromExeName(const QString& fileName) {
  const QString lower = fileName.toLower();
  for (const auto& info : kEditions)
    if (lower.contains(QLatin1String(info.key))) return info.edition;
  return std::nullopt;
}

QString ExeNameWithExtension(const QString& fileName) {
  // Case is ignored: "VANTIS.EXE" stays as it is, "vantis" becomes "vantis.exe".
  return fileName.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? fileName : fileName + ".exe";
}

QString MainCaption(TEdition e, const QString& versionText) {
  return QString::fromUtf8(InfoOf(e).captionPrefix) + versionText;
}

QString VersionText(const QString& fileVersion) {
  const qsizetype first = fileVersion.indexOf('.');
  const qsizetype second = first < 0 ? -1 : fileVersion.indexOf('.', first + 1);
  return QStringLiteral("Version ") + (second < 0 ? fileVersion : fileVersion.left(second));
}

QString HelpFileFor(TEdition e, const QString& language) {
  const EditionInfo& info = InfoOf(e);
  // Only the exact text "44" selects the English file.
  return QString::fromLatin1(language == QLatin1String("44") ? info.helpEnglish : info.helpGerman);
}
