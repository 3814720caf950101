/*
 * Plans the picture sequence from the settings and the files on disk. SequenceCharts picks the
 * enabled charts in a fixed order, and SequenceRound turns those charts and the rendered frame
 * files into timed FadeStep pairs. The frame and marker helpers find file names whatever their
 * letter case. The meteogram writer lives in a file-level std::function; until
 * SetMeteogramFrameWriter installs one, WriteMeteogramFrames returns 0.
 */
#include "app/picture_sequence.h"

#include <QDir>
#include <QFile>

#include "base/settings.h"
#include "platform/platform.h"

namespace {
MeteogramFrameWriter g_meteogramWriter;
}

QList<SequenceChart> SequenceCharts(const Settings& s, const QString& dataDir) {
  const QString dir = platform::WithSlash(dataDir);
  const struct {
    bool on;
    const char* file;
    const char* title;
  } all[] = {{s.Analyse, "nk00.bmp", "Analyse"},
             {s.Std24, "nk04.bmp", "24 Std Vorhersage"},
             {s.Std48, "nk08.bmp", "48 Std Vorhersage"},
             {s.Std72, "nk12.bmp", "72 Std Vorhersage"},
             {s.Satbild, "akt.jpg", "Satellitenbild"}};
  QList<SequenceChart> out;
  for (const auto& c : all)
    if (c.on) out.append({platform::ResolveNoCase(dir, QString::fromLatin1(c.file)), QString::fromLatin1(c.title)});
  return out;
}

QString SequenceFrameTitle() { return QStringLiteral("W e t t e r a b l a u f"); }
QString SequenceEndText() {
  return QStringLiteral(" A b l a u f   b e e n d e t!  M i t  M a u s k l i c k  w e i t e r.");
}

QString SequenceFrameFile(const QString& dir, int n) {
  return platform::ResolveNoCase(platform::WithSlash(dir), QStringLiteral("Pic%1.bmp").arg(n));
}

int DeleteSequenceFrames(const QString& dir) {
  int deleted = 0;
  const QString d = platform::WithSlash(dir);
  // Only frames 0 to 99 are removed; a frame numbered 100 or higher stays on disk.
  for (int n = 0; n <= 99; ++n) {
    // Every spelling of the name: "pic0.bmp" and "Pic0.bmp" are the same frame.
    for (const QString& name : platform::ListMatching(d, QStringLiteral("pic%1.bmp").arg(n)))
      if (QFile::remove(d + name)) ++deleted;
  }
  return deleted;
}

QString SequenceMarkerFile(const QString& dir) {
  return platform::ResolveNoCase(platform::WithSlash(dir), QStringLiteral("aFTPok"));
}

QList<FadeStep> SequenceRound(const QList<SequenceChart>& charts, const Settings& s, int mapFrames, int totalFrames,
                              const QString& frameDir) {
  QList<FadeStep> steps;
  // KartenIntervall is in seconds, while BildIntervall is in tenths of a second and is multiplied
  // by 100 below.
  const int chartMs = s.KartenIntervall * 1000;
  const bool frames = s.Felddarstellung || s.Meteogramme;
  // One step for each pair of neighbouring charts, so three charts give two steps.
  for (int k = 0; k + 1 < charts.size(); ++k)
    steps.append({charts[k].file, charts[k].title, charts[k + 1].file, charts[k + 1].title, chartMs});
  if (!frames) {
    // Without frames, the round closes by fading the last chart back into the first.
    if (!charts.isEmpty()) steps.append({charts.last().file, charts.last().title, charts[0].file, charts[0].title, chartMs});
    return steps;
  }
  const QString title = SequenceFrameTitle();
  auto frame = [&](int n) { return SequenceFrameFile(frameDir, n); };
  for (int n = 0; n < totalFrames; ++n) {
    // Step n stays on frame n - 1. For example, with mapFrames 3 and a BildIntervall of 5, steps 1
    // to 3 wait 500 ms on the map frames 0 to 2, and the later meteogram steps use the chart
    // interval.
    int d = s.Felddarstellung && n <= mapFrames ? s.BildIntervall * 100 : chartMs;
    if (n > 0) {
      steps.append({frame(n - 1), title, frame(n), title, d});
    } else if (!charts.isEmpty()) {
      // The last chart fades into frame 0. When there are no charts, the round instead starts by
      // fading the last frame into frame 0, except when both options are on.
      steps.append({charts.last().file, charts.last().title, frame(0), title, chartMs});
    } else if (!(s.Felddarstellung && s.Meteogramme)) {
      steps.append({frame(totalFrames - 1), title, frame(0), title, d});
    }
  }
  if (!charts.isEmpty() && totalFrames > 0)
    steps.append({frame(totalFrames - 1), title, charts[0].file, charts[0].title, chartMs});
  return steps;
}

void SetMeteogramFrameWriter(MeteogramFrameWriter writer) { g_meteogramWriter = std::move(writer); }

int WriteMeteogramFrames(int firstNumber, const QString& dir) {
  return g_meteogramWriter ? g_meteogramWriter(firstNumber, dir) : 0;
}
