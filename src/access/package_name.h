#pragma once
// Which data package the download dialog asks the server for. The selection (region, part,
// package kind, numbered area) lives in the dialog; turning it into the package's file name is
// kept here, free of widgets, so that the dialog, the command-line tool and the tests share it.
#include <QString>

#include "base/edition.h"

// The package radio buttons by their tag (the package kind).
enum PackageTag {
  kRBMain = 1, kRBHaupt = 2, kRBSmall = 3, kRBVhs = 4, kRBMap = 5, kRBSatFi = 6, kRBUpdate = 7,
  kRBMultirequest = 8,
};

struct PackageSelection {
  QString regionLetter;    // "n" (also when empty) or "s"
  QString partLetter;      // "w", "e" or empty (whole region)
  int kind = kRBMain;      // tag of the selected package button
  int areaNumber = 0;      // Solwin and Vantis: the chosen area
  QString chosenAreaName;  // Solwin and Vantis: its name
  QString mapCaption;      // caption of the chart button (Solwin picks the chart half by it)
};

struct PackageName {
  bool valid = false;  // false when no package button of the name table is selected
  QString fileName;    // with its capitals as built, e.g. SFVhsNw.zip
  QString paketname;   // the display name the setting "Paketname" takes
};

// Whether the package button `tag` is shown in edition `e` (the multi-request button never is).
bool PackageButtonShown(TEdition e, int tag);

// The package file name for a selection. `loginName` is the setting "LoginName" (the name of the
// login-name packages); `currentPaketname` is kept as the display name where no rule sets one.
PackageName BuildPackageName(TEdition e, const PackageSelection& s, const QString& loginName,
                             const QString& currentPaketname);

// A click on the package button `tag`: the kind changes, and in Osmara any package but the
// forecasts drops the part letter, since only forecasts come split into west and east parts.
void ClickPackageButton(TEdition e, PackageSelection& s, int tag);

// The selection as the dialog has it right after it opened with `s`: an empty region becomes
// "n"; Solwin and Vantis select the total package; other editions keep kinds 2..6, else the total
// package (and a kind whose button the edition hides); Osmara with a part letter selects the
// forecasts.
void OpenPackageSelection(TEdition e, PackageSelection& s);
