// osmara-tool sailing-speed --wind KT --wind-dir DEG --course DEG --boat KT [--motor-yacht]:
// the speed the route weather gives a boat in that wind, unrounded.
#include <QJsonObject>
#include <cmath>

#include "chart/route_planning.h"
#include "command.h"

namespace {

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const bool motorYacht = args.Flag("--motor-yacht");
  const auto wind = args.Option("--wind");
  const auto windDir = args.Option("--wind-dir");
  const auto course = args.Option("--course");
  const auto boat = args.Option("--boat");
  if (!wind || !windDir || !course || !boat || args.MissingValue() || !args.Rest().isEmpty())
    return UsageError("sailing-speed");
  // The four values are parsed in the order wind, wind direction, course and boat speed. The first
  // one that fails names its option.
  double values[4];
  const std::pair<const QString*, const char*> inputs[] = {
      {&*wind, "--wind"}, {&*windDir, "--wind-dir"}, {&*course, "--course"}, {&*boat, "--boat"}};
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    values[i] = inputs[i].first->toDouble(&ok);
    // Text that parses to infinity or NaN is rejected as well.
    if (!ok || !std::isfinite(values[i])) return Fail(QString(inputs[i].second) + " must be a number");
  }
  // A wind of 0 is allowed, but a boat speed of 0 is not.
  if (values[0] < 0) return Fail("--wind must not be negative");
  if (values[3] <= 0) return Fail("--boat must be above 0");
  // The last argument is true unless --motor-yacht is given.
  PrintJson(QJsonDocument(QJsonObject{{"speed", SailingSpeed(values[0], values[1], values[2], values[3], !motorYacht)}}));
  return 0;
}

ToolCommandRegistrar reg({"sailing-speed", "--wind KT --wind-dir DEG --course DEG --boat KT [--motor-yacht]", Run});

}  // namespace
