// osmara-tool grib-fetch: the GRIB forecast of an area from an open-data service over HTTPS, by
// the download dialog's own transfer. A part left by a cut fetch of the same files is continued.
// With --program-dir the services and the trusted certificate of that program's settings file
// count; without it the built-in services and the system's certificate store.
#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "access/grib_fetch.h"
#include "command.h"

namespace {

int Run(const QStringList& argList) {
  ToolArgs args(argList);
  const auto programDir = args.Option("--program-dir");
  const auto exeName = args.Option("--exe-name");
  const auto serviceName = args.Option("--service");
  const auto areaText = args.Option("--area");
  const auto out = args.PathOption("--out");
  const auto stepsText = args.Option("--steps");
  const auto runText = args.Option("--run");
  if (!serviceName || !areaText || !out || out->isEmpty() || programDir.has_value() != exeName.has_value() ||
      args.MissingValue() || !args.Rest().isEmpty())
    return UsageError("grib-fetch");
  const std::optional<GribArea> area = ParseGribArea(*areaText);
  if (!area) return Fail("--area wants LAT1,LON1,LAT2,LON2 in degrees (two corners), not '" + *areaText + "'");
  const std::optional<QList<int>> steps = ParseGribSteps(stepsText.value_or(QStringLiteral("0-48/3")));
  if (!steps) return Fail("--steps wants FIRST-LAST/EVERY hours with at most 48 steps, not '" + *stepsText + "'");
  std::optional<QDateTime> run;
  if (runText) {
    run = ParseGribRun(*runText);
    if (!run) return Fail("--run wants YYYYMMDDHH, not '" + *runText + "'");
  }
  if (programDir && !StartAsProgram(*programDir, *exeName)) return 1;

  QStringList problems;
  const QList<GribService> services = programDir ? GribServices(&problems) : BuiltInGribServices();
  for (const QString& p : problems) std::fprintf(stderr, "osmara-tool: [GRIB Dienste] %s\n", qUtf8Printable(p));
  const std::optional<GribService> service = FindGribService(services, *serviceName);
  if (!service) {
    QStringList names;
    for (const GribService& s : services) names.append(s.name);
    return Fail("no GRIB service '" + *serviceName + "' (known: " + names.join(", ") + ")");
  }

  GribRequest request{*service, run.value_or(NewestGribRun(*service, QDateTime::currentDateTimeUtc())), *steps,
                      *area};
  GribFetchOptions options;
  options.outPath = *out;
  options.certificateFile = programDir ? GribCertificateFile() : QString();
  options.fallback = !run;  // a run asked for by name is that run or nothing
  bool ok = false;
  const int stall = qEnvironmentVariableIntValue("OSMARA_FTP_STALL_SECONDS", &ok);
  if (ok && stall > 0) options.stallSeconds = stall;

  GribFetch fetch(request, options);
  QEventLoop loop;
  QObject::connect(&fetch, &GribFetch::finished, &loop, &QEventLoop::quit);
  fetch.Start();
  loop.exec();

  const QFileInfo file(*out), part(PartPath(*out));
  QJsonArray stepList, tried;
  for (int s : *steps) stepList.append(s);
  for (const QString& r : fetch.triedRuns) tried.append(r);
  QJsonObject json{{"ok", fetch.ok},
                   {"service", service->name},
                   {"run", GribRunText(fetch.run)},
                   {"tried_runs", tried},
                   {"steps", stepList},
                   {"files", fetch.pieces},
                   {"kept_bytes", double(fetch.keptBytes)},
                   // What the run left: the forecast, or the part the next fetch continues.
                   {"bytes", double(fetch.ok ? file.size() : (part.isFile() ? part.size() : 0))},
                   {"file", file.absoluteFilePath()}};
  if (!fetch.ok) json.insert("error", fetch.message);
  PrintJson(QJsonDocument(json));
  return fetch.ok ? 0 : 1;
}

ToolCommandRegistrar reg({"grib-fetch",
                          "--service NAME --area LAT1,LON1,LAT2,LON2 --out FILE [--steps 0-48/3] "
                          "[--run YYYYMMDDHH] [--program-dir DIR --exe-name NAME]",
                          Run});

}  // namespace
