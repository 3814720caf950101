// The GRIB services' rows of the settings file: every service taken is fetched over https, its
// name is one the command line can give, and each of its files has an https address.
#include <QRegularExpression>

#include "access/grib_services.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
  QStringList problems;
  const QList<GribService> services = GribServicesFromIni(QString::fromLatin1(fuzz::Bytes(data, size)), &problems);
  FUZZ_CHECK(services.size() >= 2);  // the built-in ones are replaced, never lost
  for (const GribService& s : services) {
    FUZZ_CHECK(name.match(s.name).hasMatch());
    FUZZ_CHECK(s.runEvery >= 1 && s.runEvery <= 24 && s.delayHours >= 0 && s.delayHours <= 48);
    const GribRequest request{s, *ParseGribRun(QStringLiteral("2026121706")), {0, 999}, {-90, -180, 90, 360}};
    const QStringList urls = GribUrls(request);
    FUZZ_CHECK(urls.size() == 2 * std::max<qsizetype>(1, s.fields.size()));
    for (const QString& url : urls) FUZZ_CHECK(url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive));
    // A run before this one is always earlier, whatever the run hours.
    FUZZ_CHECK(PreviousGribRun(s, request.run) < request.run);
  }
  return 0;
}
