/*
 * Decodes a run-length coded raster of surface classes and answers position queries on it. Cells
 * are stored row by row from the north-west corner, each one step wide in the units of lat and
 * lon.
 */
#include "data/land_mask.h"

#include <algorithm>
#include <cmath>

LandMaskRaster DecodeLandMask(double west, double north, double step, int cols, int rows,
                              const unsigned short* runs, int count) {
  LandMaskRaster r;
  r.west = west;
  r.north = north;
  r.step = step;
  r.cols = cols;
  r.rows = rows;
  r.cells.reserve(size_t(cols) * rows);
  // Each run holds its class in the top two bits and its length in the low 14, so 0x4005 adds five
  // cells of class 1.
  for (int i = 0; i < count; ++i) {
    const unsigned char cls = static_cast<unsigned char>(runs[i] >> 14);
    r.cells.insert(r.cells.end(), runs[i] & 0x3FFF, cls);
  }
  // Cells the runs do not reach become Land, and runs past cols*rows are cut off.
  r.cells.resize(size_t(cols) * rows, static_cast<unsigned char>(SurfaceClass::Land));
  return r;
}

bool LandMaskRaster::Covers(double lat, double lon) const {
  const int c = int(std::floor((lon - west) / step));
  const int r = int(std::floor((north - lat) / step));
  return c >= 0 && c < cols && r >= 0 && r < rows;
}

SurfaceClass LandMaskRaster::At(double lat, double lon) const {
  const int c = int(std::floor((lon - west) / step));
  const int r = int(std::floor((north - lat) / step));
  // Positions off the raster count as Land.
  if (c < 0 || c >= cols || r < 0 || r >= rows) return SurfaceClass::Land;
  return static_cast<SurfaceClass>(cells[size_t(r) * cols + c]);
}

double LandMaskRaster::LandFraction(double lat, double lon) const {
  // Cell centres sit at half steps; interpolate between the four around the position.
  const double fx = (lon - west) / step - 0.5;
  const double fy = (north - lat) / step - 0.5;
  const int c0 = int(std::floor(fx)), r0 = int(std::floor(fy));
  const double tx = fx - c0, ty = fy - r0;
  auto land = [&](int r, int c) -> double {
    r = std::clamp(r, 0, rows - 1);
    c = std::clamp(c, 0, cols - 1);
    return cells[size_t(r) * cols + c] == 0 ? 0.0 : 1.0;
  };
  // Example: with west 0 and step 1, lon 1.0 gives fx 0.5, so columns 0 and 1 weigh equally; lon
  // 0.5 gives column 0 alone.
  return (1 - ty) * ((1 - tx) * land(r0, c0) + tx * land(r0, c0 + 1)) +
         ty * ((1 - tx) * land(r0 + 1, c0) + tx * land(r0 + 1, c0 + 1));
}
