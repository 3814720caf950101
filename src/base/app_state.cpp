/*
 * Holds the one AppState instance, the built-in palette and the lookup that chooses between
 * program and share directories.
 */
#include "base/app_state.h"

#include "platform/platform.h"

namespace {
AppState g_app;
}

AppState& App() { return g_app; }

void ResetAppState() { g_app = AppState(); }

const PlotPalette& BuiltInPlotColors() {
  static const PlotPalette colors = {0x000000, 0x008000, 0x808000, 0x008080, 0x0000FF, 0x800080,
                                     0xFF0000, 0x800000, 0xFFFFFF, 0xC0C0C0, 0x000080, 0xFFFF00};
  return colors;
}

QRgb PlotColor(int index) {
  if (index < 0 || index >= kPlotColorCount) return qRgb(0, 0, 0);
  // The stored 24-bit value gets a full alpha byte so it is an opaque QRgb.
  return g_app.PlotColors[index] | 0xFF000000u;
}

QString ProgramFileDir(const QString& name) {
  // The program directory wins whenever it holds a copy or no share directory exists; the share
  // directory is used only when it actually contains the file.
  if (g_app.ShareDir.isEmpty() || !platform::FindFileNoCase(g_app.ProgramDir, name).isEmpty()) return g_app.ProgramDir;
  return platform::FindFileNoCase(g_app.ShareDir, name).isEmpty() ? g_app.ProgramDir : g_app.ShareDir;
}

QString ProgramFile(const QString& name) { return platform::ResolveNoCase(ProgramFileDir(name), name); }
