// osmara-tool package-name: the package file name the download dialog builds for the edition's
// settings, with the region, part and area given as flags, after a click on one package button.
#include <QJsonObject>

#include "access/package_name.h"
#include "base/app_state.h"
#include "base/settings.h"
#include "command.h"

namespace {

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto programDir = args.Option("--program-dir");
  const auto exeName = args.Option("--exe-name");
  const auto kindText = args.Option("--kind");
  const auto region = args.Option("--region");
  const auto part = args.Option("--part");
  const auto area = args.Option("--area");
  if (!programDir || !exeName || !kindText || args.MissingValue() || !args.Rest().isEmpty())
    return UsageError("package-name");
  bool ok = false;
  const int kind = kindText->toInt(&ok);
  if (!ok || kind < kRBMain || kind > kRBMultirequest) return Fail("--kind must be a package button tag 1..8");
  if (region && *region != "n" && *region != "s") return Fail("--region must be n or s");
  if (part && *part != "w" && *part != "e") return Fail("--part must be w or e");
  int areaNumber = 0;
  if (area) {
    areaNumber = area->toInt(&ok);
    if (!ok || areaNumber < 1 || areaNumber > 99) return Fail("--area must be a number 1..99");
  }
  if (!StartAsProgram(*programDir, *exeName)) return 1;
  const TEdition edition = App().Edition;
  if (!PackageButtonShown(edition, kind))
    return Fail(QStringLiteral("the package button %1 is not shown in %2").arg(kind).arg(InfoOf(edition).name));

  const Settings& cfg = Config();
  PackageSelection s;
  s.regionLetter = region ? *region : App().RegionLetter;
  s.partLetter = part ? *part : cfg.EastWest;
  // "Paket" holds the package kind, in Solwin and Vantis the area number instead.
  s.kind = cfg.AreaNumber;
  s.areaNumber = area ? areaNumber : cfg.AreaNumber;
  s.chosenAreaName = cfg.Paketname;
  // The dialog builds the name once as it opens, which may set the display name; the click then
  // builds it again and keeps that display name where its own rules set none.
  OpenPackageSelection(edition, s);
  const PackageName opened = BuildPackageName(edition, s, cfg.LoginName, cfg.Paketname);
  ClickPackageButton(edition, s, kind);
  const PackageName name =
      BuildPackageName(edition, s, cfg.LoginName, opened.valid ? opened.paketname : cfg.Paketname);
  if (!name.valid) return Fail("no package name for this selection");
  PrintJson(QJsonDocument(QJsonObject{{"file", name.fileName}, {"Paketname", name.paketname}}));
  return 0;
}

ToolCommandRegistrar reg({"package-name",
                          "--program-dir DIR --exe-name NAME --kind TAG [--region n|s] [--part w|e] [--area N]",
                          Run});

}  // namespace
