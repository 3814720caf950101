// osmara-tool routes --program-dir DIR: the routes of the route table in stored order, each
// with the points the program loads for it.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "command.h"
#include "ferries/route_db.h"

namespace {

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto programDir = args.Option("--program-dir");
  if (!programDir || args.MissingValue() || !args.Rest().isEmpty()) return UsageError("routes");
  if (!QFileInfo(*programDir).isDir()) return Fail(*programDir + ": no such directory");

  // Read-only: listing the routes never creates or changes the database.
  TDModulef module(*programDir, TDModulef::TAccess::ReadOnly);
  if (!module.OpenError().isEmpty()) return Fail(module.OpenError());
  QJsonArray out;
  TDbTable& routes = *module.TblStrecke;
  if (routes.Active()) {
    for (routes.First(); !routes.Eof(); routes.Next()) {
      const TRouteRecord r = ReadRouteRecord(routes);
      QJsonArray points;
      for (int i = 0; i < r.PointCount(); ++i) points.append(QJsonArray{r.Lat[i], r.Lon[i]});
      out.append(QJsonObject{{"RouteName", r.RouteName},
                             {"From", r.From},
                             {"To", r.To},
                             {"Anzahl", r.Anzahl},
                             {"points", points}});
    }
  }
  PrintJson(QJsonDocument(out));
  return 0;
}

ToolCommandRegistrar reg({"routes", "--program-dir DIR", Run});

}  // namespace
