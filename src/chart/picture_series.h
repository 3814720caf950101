#pragma once
#include <QSize>
#include <QString>

// Draws the map of the slots into picture files "pic0.bmp", "pic1.bmp" ... in `directory`
// (every slot below 31 slots, the even slots otherwise), each with the time in a box at the
// corner the setting "Legende" chooses. Returns the number of pictures written.
int RenderPictureSeries(const QSize& size, const QString& directory = QStringLiteral("."));
