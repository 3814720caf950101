// The coastline files: the index text (".anz") and the point file (".blk"), and the drawing of
// what they hold. Input: a flag byte (bit 0: a map whose index is not sorted by latitude; bits
// 1-2: the scale; bit 3: the whole globe in view instead of the index's extent), two bytes giving
// the length of the index (little-endian), the index, then the point file.
#include <QImage>
#include <QPainter>

#include "data/coastline.h"
#include "data/coastline_builder.h"
#include "data/projection.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Init();
  if (size < 3) return 0;
  const int flags = data[0];
  const size_t indexSize = std::min<size_t>(size_t(data[1]) | size_t(data[2]) << 8, size - 3);
  const QByteArray anz = fuzz::Bytes(data + 3, indexSize);
  const QByteArray blk = fuzz::Bytes(data + 3 + indexSize, size - 3 - indexSize);

  const QString base = (flags & 1) ? QStringLiteral("/fuzz/mapnord") : QStringLiteral("/fuzz/seemap");
  const auto coast = CoastlineData::FromBytes(base, blk, anz);
  FUZZ_CHECK(coast);
  for (const CoastIndexLine& line : coast->Index()) {
    FUZZ_CHECK(line.Count >= 1 && line.Count <= kMaxCoastSegmentPoints);
    FUZZ_CHECK(line.First >= 0 && line.First + line.Count <= coast->PointCount());
    FUZZ_CHECK(CoastCellPossible(line.Lat, line.Lon));
  }
  const std::optional<MapFileExtent> extent = CoastIndexExtent(anz);
  FUZZ_CHECK(extent.has_value() == !ParseCoastIndex(anz, -1).Lines.empty());
  if (extent) FUZZ_CHECK(extent->South >= -90 && extent->North <= 90 && extent->West >= -180 && extent->East <= 180);

  static const double divisors[] = {1, 30, 1000, 100000};
  const double divisor = divisors[(flags >> 1) & 3];
  ResetProjection();
  if (extent && !(flags & 8))
    SetProjection((extent->South + extent->North) / 2, divisor, std::min(extent->North + 1, 89.0), extent->South,
                  extent->East + 1, extent->West);
  else
    SetProjection(50, divisor, 85, -85, 180, -180);
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setPen(QPen(Qt::black, 1));
  DrawCoastlineData(*coast, painter, 10, 60);
  DrawCoastlineData(*coast, painter, 10, 60);  // again from the runs kept
  return 0;
}
