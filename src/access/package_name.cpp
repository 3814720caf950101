/*
 * Maps an edition and a package selection to the zip file to download and the display name to
 * store, and keeps the selection in line with the buttons each edition shows. BuildPackageName
 * first picks a base name by package kind. Later edition rules then override it in order: the
 * Osmara and Torven display names, the login-name packages, the numbered areas, and last the part
 * letter. OpenPackageSelection and ClickPackageButton adjust the selection the dialog opens with
 * and after each click.
 */
#include "access/package_name.h"

#include "base/translation.h"

namespace {

const char* const kTable = "TFmailer";

bool AreaEdition(TEdition e) { return e == TEdition::Solwin || e == TEdition::Vantis; }

QString UpdateBaseName(TEdition e) {
  switch (e) {
    case TEdition::Osmara: return QStringLiteral("SFupdat");
    case TEdition::Delmar: return QStringLiteral("SFFupdat");
    case TEdition::Parvol: return QStringLiteral("SFMupdat");
    case TEdition::Torven: return QStringLiteral("SFKupdat");
    case TEdition::Solwin: return QStringLiteral("SFRupdat");
    case TEdition::Vantis: return QStringLiteral("SFLupdat");
    case TEdition::Kamber: return QStringLiteral("SFPupdat");
  }
  return {};
}

}  // namespace

bool PackageButtonShown(TEdition e, int tag) {
  // Tags outside 1..7 are shown in no edition, which keeps kRBMultirequest hidden everywhere.
  if (tag < kRBMain || tag >= kRBMultirequest) return false;
  switch (e) {
    case TEdition::Torven:
      return tag == kRBMain || tag == kRBSmall || tag == kRBUpdate;
    case TEdition::Delmar:
    case TEdition::Kamber:
      return tag != kRBHaupt && tag != kRBSmall && tag != kRBSatFi;
    case TEdition::Solwin:
    case TEdition::Vantis:
      return tag == kRBMain || tag == kRBMap || tag == kRBUpdate;
    case TEdition::Osmara:
    case TEdition::Parvol:
      return true;
  }
  return false;
}

PackageName BuildPackageName(TEdition e, const PackageSelection& s, const QString& loginName,
                             const QString& currentPaketname) {
  PackageName out;
  out.paketname = currentPaketname;
  // The region letter is uppercased for the name, so "n" and "" both give "N"; Torven always uses
  // "K" instead.
  const QString region = s.regionLetter.isEmpty() ? QStringLiteral("N") : s.regionLetter.toUpper();
  const QString l = e == TEdition::Torven ? QStringLiteral("K") : region;
  QString base;
  switch (s.kind) {
    case kRBMain: base = "SFMain" + l; break;
    case kRBHaupt: base = "SFHaupt" + l; break;
    case kRBSmall: base = "SFsmall" + l; break;
    case kRBVhs: base = "SFVhs" + l; break;
    case kRBMap:
      // The charts differ by region, so the region letter belongs to their name.
      if (e == TEdition::Solwin) base = s.mapCaption.contains('S') ? "SFAMap" : "sfrmap";
      else if (e == TEdition::Vantis) base = QStringLiteral("sfbmap");
      else base = "SFMap" + l;
      break;
    case kRBSatFi: base = QStringLiteral("SFSatFi"); break;
    case kRBUpdate:
      base = UpdateBaseName(e);
      out.paketname = GetUserString(kTable, "STR15");
      break;
    // A tag outside the table returns with valid still false and the caller's display name
    // unchanged.
    default: return out;
  }
  // The display name is read from the translation table by kind, as "STR" plus kind + 8: a small
  // package (kind 3) reads "STR11" and, for region N, shows as that text plus "/N".
  if ((e == TEdition::Osmara || e == TEdition::Torven) && s.kind != kRBUpdate)
    out.paketname = GetUserString(kTable, "STR" + QString::number(s.kind + 8)) + "/" + l;
  if (e == TEdition::Delmar || e == TEdition::Parvol || e == TEdition::Kamber) {
    if (s.kind == kRBMain) {
      base = e == TEdition::Parvol ? "sff" + loginName : loginName;
      out.paketname = loginName;
    } else if (s.kind == kRBVhs) {
      // The forecast package swaps the login name's first character for "v", so "abc" gives "vbc".
      base = "v" + loginName.mid(1);
      out.paketname = loginName;
    }
  }
  if (AreaEdition(e) && s.kind == kRBMain) {
    // The area number is padded to two digits, so area 7 gives "sfreg07".
    base = "sfreg" + QString::number(s.areaNumber).rightJustified(2, '0');
    out.paketname = s.chosenAreaName;
  }
  if (AreaEdition(e) && s.kind == kRBMap) out.paketname = GetUserString(kTable, "STR13");
  // Only editions without numbered areas add the part letter. Osmara forecasts for region N, west
  // part, build "SFVhsN" + "w", giving "SFVhsNw.zip".
  if (!AreaEdition(e)) base += s.partLetter;
  out.fileName = base + ".zip";
  out.valid = true;
  return out;
}

void ClickPackageButton(TEdition e, PackageSelection& s, int tag) {
  s.kind = tag;
  if (e == TEdition::Osmara && tag != kRBVhs) s.partLetter.clear();
}

void OpenPackageSelection(TEdition e, PackageSelection& s) {
  if (s.regionLetter.isEmpty()) s.regionLetter = QStringLiteral("n");
  s.partLetter = s.partLetter.toLower();
  // Solwin and Vantis always open on the total package. The other editions fall back to it for a
  // kind outside 2..6, or for a kind whose button they hide, so the dialog never opens on a hidden
  // button.
  if (AreaEdition(e)) s.kind = kRBMain;
  else if (s.kind < kRBHaupt || s.kind > kRBSatFi || !PackageButtonShown(e, s.kind)) s.kind = kRBMain;
  // The part letter, lowered above, decides last: Osmara with one opens on the forecasts whatever
  // kind was stored.
  if (e == TEdition::Osmara && !s.partLetter.isEmpty()) s.kind = kRBVhs;
}
