/*
 * Writes the loaded forecasts to CSV files after a package is unpacked. ExportForecastCsv loads
 * the forecasts with dialogs silenced and asks CsvExportFiles for the target paths, based on
 * edition, data directory and package name. WriteForecastCsv then writes, for each point, the two
 * lines built by CsvPointLines: once for weather and, in Vantis and Solwin, once more for
 * currents.
 */
#include "access/export_csv.h"

#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

#include "base/app_state.h"
#include "base/codepage.h"
#include "base/datetime.h"
#include "base/formatting.h"
#include "base/settings.h"
#include "data/data_state.h"
#include "platform/dialogs.h"

namespace {

// Each field is cut to this many characters before it is quoted.
constexpr int kMaxFieldChars = 1022;

// Every field, the last one included, is quoted and followed by a comma.
void AddField(QString& line, const QString& value) {
  line += '"' + value.left(kMaxFieldChars) + "\",";
}

// An absent value is written as the number MissingValue instead of being rounded.
QString RoundedText(double v) { return IsPresent(v) ? QString::number(Nearest(v)) : QString::number(MissingValue); }

}  // namespace

std::optional<CsvExportTarget> CsvExportFiles(TEdition edition, const QString& dataDir, const QString& paketname,
                                              const QString& forecastDataTime) {
  // For example, "05/03/24 12:00" gives dataDir + "05032412.csv"; Torven gets no currents file.
  if (edition == TEdition::Torven) {
    // "dd/mm/yy hh..." -> ddmmyyhh
    static const QRegularExpression base(QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d\\d) (\\d\\d)"));
    const QRegularExpressionMatch m = base.match(forecastDataTime);
    if (!m.hasMatch()) return std::nullopt;
    return CsvExportTarget{dataDir + m.captured(1) + m.captured(2) + m.captured(3) + m.captured(4) + ".csv", {}};
  }
  if (edition != TEdition::Vantis && edition != TEdition::Solwin) return std::nullopt;
  QString name = paketname;
  name.replace('/', '_').replace('\\', '_');
  // Slashes become underscores so the name stays inside dataDir; a name that is blank, "." or ".."
  // gives no file at all.
  if (name.trimmed().isEmpty() || name == u"." || name == u"..") return std::nullopt;
  return CsvExportTarget{dataDir + name + ".csv", dataDir + name + ".csw"};
}

QByteArray CsvPointLines(const TobsRecord& p, int stepHours, int steps, bool currents) {
  // Slots are read from index 1 up to steps, so steps is kept within 0..kMaxSlots.
  steps = std::clamp(steps, 0, kMaxSlots);
  QString head;
  AddField(head, FloatStr(p.Lat, 5, 2));
  AddField(head, FloatStr(p.Lon, 5, 2));
  AddField(head, FormatDateTime(QStringLiteral("mm/dd hh"), p.Time[1]));
  AddField(head, QString::number(stepHours));
  AddField(head, QString::number(steps));
  QString values;
  for (int t = 1; t <= steps; ++t) {
    if (currents) {
      AddField(values, RoundedText(p.CurrentDir[t]));
      AddField(values, RoundedText(p.CurrentSpeed[t]));
    } else {
      AddField(values, QString::number(p.CloudTotal[t]));
      AddField(values, RoundedText(p.WindDir[t]));
      AddField(values, RoundedText(p.WindSpeed[t]));
      AddField(values, RoundedText(p.AirTemp[t]));
      AddField(values, RoundedText(p.Pressure[t]));
    }
  }
  // Each point gives two CRLF lines: a header (lat, lon, time of slot 1, step hours, step count),
  // then the values of all steps on one line, encoded as Windows-1252.
  return StringToCp1252(head + "\r\n" + values + "\r\n");
}

bool WriteForecastCsv(const TobsList& list, int stepHours, int steps, const CsvExportTarget& target) {
  auto write = [&](const QString& path, bool currents) {
    // QSaveFile replaces the file only on commit, so a failed write leaves the old file in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    for (int i = 0; i < list.Count(); ++i) f.write(CsvPointLines(list[i], stepHours, steps, currents));
    return f.commit();
  };
  bool ok = true;
  if (!target.currentFile.isEmpty()) ok = write(target.currentFile, true);
  // The weather file is written even when the currents file failed; the result is false if either
  // write failed.
  return write(target.weatherFile, false) && ok;
}

int ExportForecastCsv(const std::function<bool()>& loadForecasts) {
  AppState& app = App();
  Settings& s = Config();
  const bool torven = app.Edition == TEdition::Torven;
  // Torven keeps the area number, and Torven has none (0): "Paket" holds its package kind.
  const int kindAfter = torven ? 0 : 1;
  app.ForecastMode = true;
  // Packages whose name holds "pdat", "Karte" or "Chart" are returned from before any loading or
  // export.
  if (s.Paketname.contains(QLatin1String("pdat")) || s.Paketname.contains(QLatin1String("Karte")) ||
      s.Paketname.contains(QLatin1String("Chart"), Qt::CaseInsensitive))
    return kindAfter;
  bool loaded = false;
  {
    // A failed export ends quietly; the loader's own messages would speak of the map.
    platform::RecordingDialogs quiet;
    platform::ScopedDialogs scope(&quiet);
    loaded = loadForecasts && loadForecasts();
  }
  // The caller gets the package kind whether the load or the write succeeded or not.
  if (!loaded) return kindAfter;
  const DataState& d = Data();
  if (const auto target = CsvExportFiles(app.Edition, app.DataDir, s.Paketname, d.ForecastDataTime))
    WriteForecastCsv(d.ForecastList, d.TimeStepHours, d.SlotCount, *target);
  return kindAfter;
}
