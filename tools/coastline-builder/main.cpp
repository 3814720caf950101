// osmara-coastlines: writes the program's coastline files (.blk/.anz) from GSHHG shorelines.
//   osmara-coastlines [--gmt PROGRAM] [--only NAME[,NAME...]] [--missing-only] DIR
// Prints one line of figures per file and the total time.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "data/coastline_builder.h"
#include "platform/platform.h"

namespace {

// Exit code 2 marks a usage error, so callers can tell it from 1, the code for a failed build.
int Usage() {
  std::fprintf(stderr, "usage: osmara-coastlines [--gmt PROGRAM] [--only NAME[,NAME...]] [--missing-only] DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString gmt = QStringLiteral("gmt");
  QStringList only;
  bool missingOnly = false;
  QString dir;
  // An option that needs a value takes one only when another argument follows, so a trailing
  // "--gmt" falls through to the "--" branch and prints the usage. A second bare argument also
  // prints the usage, since only one directory is accepted.
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--gmt") && i + 1 < args.size()) {
      gmt = args[++i];
    } else if (a == QLatin1String("--only") && i + 1 < args.size()) {
      // Empty pieces are dropped, so "a,,b" names two files; a repeated --only replaces the
      // earlier list.
      only = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
    } else if (a == QLatin1String("--missing-only")) {
      missingOnly = true;
    } else if (a.startsWith(QLatin1String("--")) || !dir.isEmpty()) {
      return Usage();
    } else {
      dir = a;
    }
  }
  if (dir.isEmpty()) return Usage();
  // mkpath also succeeds when the directory already exists.
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "osmara-coastlines: cannot create %s\n", qPrintable(dir));
    return 1;
  }
  QElapsedTimer total;
  total.start();
  int built = 0;
  for (const CoastlineFileSpec& target : StandardCoastlineFiles()) {
    if (!only.isEmpty() && !only.contains(target.Name)) continue;
    // A file is skipped only when both its .blk and .anz exist, each found without regard to case;
    // a lone .blk is built again.
    if (missingOnly && !platform::FindFileNoCase(dir, target.Name + ".blk").isEmpty() &&
        !platform::FindFileNoCase(dir, target.Name + ".anz").isEmpty())
      continue;
    CoastBuildResult r;
    QString error;
    // The first failure ends the run with exit 1; files written before it stay on disk.
    if (!BuildCoastlineFile(target, dir, gmt, &r, &error)) {
      std::fprintf(stderr, "osmara-coastlines: %s\n", qPrintable(error));
      return 1;
    }
    std::printf("%-8s GSHHG %c  %6.1f-%4.1fN %6.1f-%5.1fE  %6d segments %8lld points  %.2f s\n",
                qPrintable(r.Name), target.Resolution, target.South, target.North, target.West, target.East, r.Segments,
                static_cast<long long>(r.Points), r.Seconds);
    ++built;
  }
  std::printf("%d file(s) in %.2f s\n", built, total.elapsed() / 1000.0);
  return 0;
}
