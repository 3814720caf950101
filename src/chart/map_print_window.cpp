// The map window's printout (DruckButton): the picture and title of map_print.h on the
// program's printer.
#include <QApplication>
#include <QPainter>

#include "base/app_state.h"
#include "chart/map_print.h"
#include "chart/map_projection.h"
#include "chart/map_window.h"
#include "platform/print_bitmap_ui.h"

QImage TFKarte::MapPrintBitmap() {
  return RenderMapPrintBitmap(paintBox_->size(), [this](QPainter& p) {
    PaintRoute(p);
    // The departure time field lies over the map on the screen; on paper its text is written there.
    if (ATDEdit && ATDEdit->isVisible()) {
      p.setPen(Qt::black);
      p.drawText(ATDEdit->geometry(), Qt::AlignLeft | Qt::AlignVCenter, ATDEdit->text());
    }
  });
}

void TFKarte::PrintMap() {
  const QImage bitmap = MapPrintBitmap();
  const QString title = MapPrintTitle(StatusPanel(1));
  if (platform::ConfirmPrintDialog(platform::kPrintMap)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    platform::PrintBitmap(bitmap, title, this);
    QApplication::restoreOverrideCursor();
  }
  Map().NeedsBackground = true;
  Replot();
}
