/*
 * Builds the printed map's title and renders the map into an image. The title overload that takes
 * MapPrintTitleParts depends only on those parts; the other fills them from App, Data, Times, the
 * language and the TFKarte strings. RenderMapPrintBitmap resizes the shared MapView to the image,
 * draws the whole frame plus an optional overlay, and flags the background, because the window's
 * own size was overwritten.
 */
#include "chart/map_print.h"

#include <QFont>
#include <QPainter>

#include "base/app_state.h"
#include "base/translation.h"
#include "chart/map_projection.h"
#include "chart/map_view.h"
#include "chart/time_controls.h"
#include "data/data_state.h"

QString MapPrintTitle(const MapPrintTitleParts& parts) {
  const QString shown = FormatDateTime(QStringLiteral("ddd dd/mm/yyyy hh"), parts.shownTime, parts.german) +
                        QStringLiteral(" UTC");
  QString body;
  if (parts.forecastMode)
    body = parts.str13 + ' ' + parts.forecastDataTime.left(11) + ' ' + parts.str15 + ' ' + shown;
  else
    body = ' ' + parts.str14 + ' ' + shown + ' ';
  QString edition;
  switch (parts.edition) {
    case TEdition::Torven: edition = QStringLiteral(" TORVEN: "); break;
    case TEdition::Delmar: edition = QStringLiteral(" DELMAR: "); break;
    case TEdition::Solwin: edition = QStringLiteral(" SOLWIN: "); break;
    // Osmara and any edition not listed both get the OSMARA name.
    default: edition = QStringLiteral(" OSMARA: "); break;
  }
  QString title = parts.str29 + edition + body;
  if (!parts.panel1.isEmpty()) title += QStringLiteral(" (") + parts.panel1 + ')';
  return title;
}

QString MapPrintTitle(const QString& panel1) {
  const QString table = QStringLiteral("TFKarte");
  MapPrintTitleParts parts;
  parts.forecastMode = App().ForecastMode;
  parts.forecastDataTime = Data().ForecastDataTime;
  parts.shownTime = Times().ShownTime;
  parts.edition = App().Edition;
  parts.panel1 = panel1;
  parts.german = ActiveLanguage() == Language::German;
  parts.str13 = GetUserString(table, QStringLiteral("STR13"));
  parts.str14 = GetUserString(table, QStringLiteral("STR14"));
  parts.str15 = GetUserString(table, QStringLiteral("STR15"));
  parts.str29 = GetUserString(table, QStringLiteral("STR29"));
  return MapPrintTitle(parts);
}

QImage RenderMapPrintBitmap(QSize size, const std::function<void(QPainter&)>& overlay) {
  // An empty size or a failed image allocation returns a null image and leaves Map() unchanged.
  if (size.isEmpty()) return {};
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return {};
  MapView& map = Map();
  // FitCurrentView and the white fill read these, so the picture is fitted to the image instead of
  // the window.
  map.Width = size.width();
  map.Height = size.height();
  QPainter p(&image);
  QFont f(QStringLiteral("Arial"));
  f.setBold(true);
  p.setFont(f);
  DrawMapFrame(p);
  if (overlay) {
    // The overlay runs on the map's font and may change pen or brush; the restore keeps those
    // changes from lasting.
    p.save();
    overlay(p);
    p.restore();
  }
  p.end();
  // The window draws its background again at its own size afterwards.
  map.NeedsBackground = true;
  return image;
}
