#pragma once
// The picture sequence's plan: which charts it shows, the frame files it renders (the animated
// forecast maps, then the meteograms, numbered on), and the fade steps of one round with how
// long each picture stays. The window (picture_sequence_window) runs the plan.
#include <QList>
#include <QString>
#include <functional>

struct Settings;

struct SequenceChart {
  QString file;   // full path
  QString title;  // the caption while it shows
};

// The charts the settings choose, in the sequence's order: analysis, the 24, 48 and 72 hour
// forecast charts, the satellite picture (all from `dataDir`).
QList<SequenceChart> SequenceCharts(const Settings& s, const QString& dataDir);

// Title of every rendered frame.
QString SequenceFrameTitle();  // "W e t t e r a b l a u f"
QString SequenceEndText();     // " A b l a u f   b e e n d e t!  M i t  M a u s k l i c k  w e i t e r."

// Frame n of `dir` ("Pic" + n + ".bmp", found whatever the letter case).
QString SequenceFrameFile(const QString& dir, int n);
// Deletes the frame files 0 to 99 of `dir` (any letter case). Returns how many were deleted.
int DeleteSequenceFrames(const QString& dir);
// The marker another program creates when new data have arrived.
QString SequenceMarkerFile(const QString& dir);  // dir + "aFTPok" (any letter case)

struct FadeStep {
  QString fromFile, fromTitle, toFile, toTitle;
  int delayMs = 0;  // how long the first picture stays before the fade
  bool operator==(const FadeStep& o) const = default;
};

// The fade steps of one round: through the charts (and back to the first when no frames are
// shown), then through the `totalFrames` frames of `frameDir`, of which the first `mapFrames`
// are maps (shown "Bild Intervall" tenths of a second; charts and meteograms "Karten
// Intervall" seconds), joined to the charts at both ends.
QList<FadeStep> SequenceRound(const QList<SequenceChart>& charts, const Settings& s, int mapFrames, int totalFrames,
                              const QString& frameDir);

// Writes the meteogram frames of the chosen stations into `dir`, numbered from `firstNumber`
// on; returns how many were written. Installed by the meteogram; without one, none are made.
using MeteogramFrameWriter = std::function<int(int firstNumber, const QString& dir)>;
void SetMeteogramFrameWriter(MeteogramFrameWriter writer);
int WriteMeteogramFrames(int firstNumber, const QString& dir);
