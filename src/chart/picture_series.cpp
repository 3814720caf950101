/*
 * Draws the loaded data's time slots into a numbered series of BMP pictures of a given size. It
 * first turns the shared map view, plot code, sea-area layer and station choice to the picture's
 * needs. Then it steps the data's current slot through the slots, drawing the map frame and a time
 * box for each. Afterwards it puts back the map's own size and slot 0, and asks for a new
 * background.
 */
#include "chart/picture_series.h"

#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "base/app_state.h"
#include "base/settings.h"
#include "chart/map_view.h"
#include "chart/station_plots.h"
#include "chart/time_controls.h"
#include "data/data_state.h"

int RenderPictureSeries(const QSize& size, const QString& directory) {
  DataState& data = Data();
  MapView& map = Map();
  // The shared view is drawn at the picture size, so the window's own size is kept here and
  // restored after the loop.
  const int savedWidth = map.Width, savedHeight = map.Height;
  map.Width = size.width();
  map.Height = size.height();
  Plots().Code = "F";
  map.SeaAreaLayer = 0;
  // The pictures show the stations of the map's own choice, also when the map window never ran.
  PrepareStationSelection();
  ComputeZoomFactor();
  int n = 0;
  // The slot is raised before drawing, so slots 1 to SlotCount are drawn and slot 0 never is. With
  // 40 slots the odd ones are skipped: slots 2, 4 … 40 give 20 pictures, pic0 to pic19.
  data.CurrentSlot = 0;
  const QString dir = QDir(directory).absolutePath() + '/';
  while (data.CurrentSlot < data.SlotCount) {
    ++data.CurrentSlot;
    if (data.SlotCount >= 31 && data.CurrentSlot % 2 != 0) continue;
    QImage picture(size, QImage::Format_RGB32);
    const TobsList& list = CurrentList();
    // The shown time comes from the first station's time for this slot, or 0 when the list is
    // empty.
    Times().ShownTime = list.isEmpty() ? 0 : list[0].Time[data.CurrentSlot];
    const QString label = FormatDateTime("ddd dd/mm/yyyy  hh", Times().ShownTime) + " UTC";
    QPainter p(&picture);
    QFont mapFont(QStringLiteral("Arial"));
    mapFont.setBold(true);
    p.setFont(mapFont);
    DrawMapFrame(p);
    QFont big(QStringLiteral("Arial"), 25);
    big.setBold(true);
    p.setFont(big);
    const QFontMetrics fm(big);
    const int tw = fm.horizontalAdvance(label), th = fm.height();
    const QString text = label + "\nWind in Knoten";
    int x = 20, y = 10;
    // The cases are 0 top right, 1 top left, 2 bottom right and 3 bottom left; any other value
    // keeps top left. At the bottom, a height of 600 and th 30 give y 510, so the box ends at 580,
    // 20 pixels above the edge.
    switch (Config().Legende) {
      case 0: x = size.width() - tw - 20; y = 10; break;
      case 1: x = 20; y = 10; break;
      case 2: x = size.width() - tw - 20; y = size.height() - 2 * th - 30; break;
      case 3: x = 20; y = size.height() - 2 * th - 30; break;
      default: break;
    }
    const QRect box(x, y, tw + 20, 2 * th + 10);
    p.fillRect(box, Qt::white);
    p.setPen(QColor(Qt::red));
    p.drawText(box, Qt::AlignCenter, text);
    p.end();
    picture.save(dir + "pic" + QString::number(n) + ".bmp", "BMP");
    ++n;
  }
  data.CurrentSlot = 0;
  map.Width = savedWidth;
  map.Height = savedHeight;
  // The background cached for the picture size does not fit the window, so it is drawn again.
  map.NeedsBackground = true;
  return n;
}
