/*
 * Turns what FreeType holds about a face at its current size into the numbers that layout works
 * with. Each query first asks whether the face has design units: if so it scales them, otherwise
 * it reads the size metrics or BDF properties. Nothing is cached, so the results change with the
 * size set on the face.
 */
#include "framework/text/FaceMetrics.h"

#include <cmath>

#include FT_BDF_H

namespace {

bool HasDesignUnits(FT_Face face) { return face->units_per_EM != 0; }

// An integer property of a bitmap font, in pixels.
bool BitmapProperty(FT_Face face, const char* name, long* value) {
  BDF_PropertyRec property;
  if (FT_Get_BDF_Property(face, name, &property)) return false;
  if (property.type == BDF_PROPERTY_TYPE_INTEGER) {
    *value = property.u.integer;
  } else if (property.type == BDF_PROPERTY_TYPE_CARDINAL) {
    *value = static_cast<long>(property.u.cardinal);
  } else {
    return false;
  }
  return true;
}

}  // namespace

double FaceScale(FT_Face face) {
  if (!HasDesignUnits(face)) return 0.0;
  return static_cast<double>(face->size->metrics.y_ppem) / face->units_per_EM;
}

long FaceAscent(FT_Face face) {
  if (!HasDesignUnits(face)) return face->size->metrics.ascender;
  // With yMax 1854, 2048 units per em and 16 pixels per em this gives 14.484 pixels, or 927 in
  // 26.6.
  return std::lround(face->bbox.yMax * FaceScale(face) * 64.0);
}

double FaceLineHeight(FT_Face face) {
  const double sized = face->size->metrics.height / 64.0;
  if (!HasDesignUnits(face)) return sized;
  const double box = (face->bbox.yMax - face->bbox.yMin) * FaceScale(face);
  return box > sized ? box : sized;
}

bool FaceFitsGlyphCache(FT_Face face) {
  if (!HasDesignUnits(face)) {
    const double width = face->size->metrics.max_advance / 64.0;
    return width * (face->size->metrics.height / 64.0) < 10000.0;
  }
  const double scale = FaceScale(face);
  const double area = static_cast<double>(face->bbox.xMax - face->bbox.xMin) *
                      static_cast<double>(face->bbox.yMax - face->bbox.yMin);
  // The scale counts once for each side: a 2000 by 2000 box at scale 0.05 is exactly 10000 and no
  // longer fits.
  return area * scale * scale < 10000.0;
}

void FaceUnderline(FT_Face face, long* position, long* thickness) {
  if (HasDesignUnits(face)) {
    *position = FT_MulFix(face->underline_position, face->size->metrics.y_scale);
    *thickness = FT_MulFix(face->underline_thickness, face->size->metrics.y_scale);
    return;
  }
  // Without the property the underline lies one pixel below the baseline and is one pixel thick.
  long pixels = 0;
  *position = BitmapProperty(face, "UNDERLINE_POSITION", &pixels) ? pixels * 64 : -64;
  *thickness = BitmapProperty(face, "UNDERLINE_THICKNESS", &pixels) ? pixels * 64 : 64;
}
