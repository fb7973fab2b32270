#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/text/RichTextFaces.h"
#include "framework/text/RichTextSegments.h"

class CImNav;

// Rich text is laid out in logical units of 1/1440 inch on a 96 dpi
// screen: 15 to a pixel.
inline constexpr float kRichUnitsPerPixel = 15.0f;
int RichUnitsToPixels(float units);
float RichPixelsToUnits(int pixels);

// One style's font as the rich-text renderer sets text with it: a sized
// face, the underline flag and the metrics layout needs, in logical units.
// Extents leave kerning out; placement and drawing apply it.
class CRichStyleFont : public tCBaseObject, public RichTextAdvances {
 public:
  CRichStyleFont(RichSizedFace* face, bool underline);
  ~CRichStyleFont() override = default;

  float Advance(char32_t codePoint) override;
  // From the face's horizontal header; the descent is negative.
  float MacAscent() const { return m_macAscent; }
  float MacDescent() const { return m_macDescent; }
  // The height of a line of this font alone.
  float TextHeight() const { return m_textHeight; }
  const RichSizedFace& GetSizedFace() const { return *m_face; }

  // The pen position (1/64 pixel, from the first glyph's origin) before
  // each of the count characters, and after the last in carets[count]. The
  // second unit of a pair shares the first one's place.
  void PlaceGlyphs(const char16_t* chars, int count, long* carets);
  // Draws the characters black (with the underline) onto the white
  // scratch, the first glyph's origin at x (1/64 pixel) on row baseline.
  // Control characters take their place but show nothing.
  void DrawGlyphs(CImNav& scratch, const char16_t* chars, int count, long x, int baseline);

 private:
  RichSizedFace* m_face;  // held by the face cache
  bool m_underline;
  float m_macAscent = 0;
  float m_macDescent = 0;
  float m_textHeight = 0;
};
