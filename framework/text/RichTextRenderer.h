#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/Geometry.h"
#include "framework/imaging/PixelARGB.h"
#include "framework/text/RichText.h"
#include "framework/text/RichTextSegments.h"

class CImage;
class CImNav;
class CRichStyleFont;

// The size of one laid-out line, in logical units.
struct RichLineMetrics {
  float width = 0;   // the segments, plus a quarter of the height
  float height = 0;  // the largest ascent minus descent of the line's fonts
  float ascent = 0;  // of the font that gave the height
};

// Lays out and draws rich text with alpha: measures lines for the editing
// widget, draws a line's character range into its line image, finds the
// caret places of a line, and measures or draws a whole text. Glyphs are
// drawn black on white into a scratch image per segment, whose darkness
// lays the style's colour over the target. It keeps nothing between calls
// (the faces are cached by size underneath). UI thread only.
//
// Logical units are 1/1440 inch (15 to a pixel); a line's baseline is given
// with y growing upwards, so it is negative below the line's top.
class CRichTextRenderer : public tCBaseObject {
 public:
  ~CRichTextRenderer() override = default;

  // Draws the whole text into the target from its top-left, lines broken
  // to the target's width. A second target of the target's size is cleared
  // and receives the text's coverage towards each style's second colour; a
  // second target of another size is ignored. Always 0.
  virtual int Draw(CRichText& text, CImage* target, CImage* second = nullptr);
  // Draws first..last onto the line image with the baseline at the given
  // logical y, the cursor following the segments. Characters past the
  // image's right end are left out; one that straddles it is drawn cut
  // off. The second target as for Draw. Always 0.
  virtual int DrawLine(CRichText& text, CImNav& target, int first, int last,
                       RichRunCursor& cursor, float baseline, CImNav* second = nullptr);

  // Lays one line from first into the width (pixels). When the line ends
  // before last, last becomes the index of the character that ends it
  // (which stays on the line).
  RichLineMetrics MeasureLine(int availableWidth, CRichText& text, int first, int& last,
                              RichRunCursor& cursor);
  // The pixel width and height of the text laid out in the width; (0, 0)
  // for an empty text.
  tCPoint MeasureText(CRichText& text, int availableWidth);
  // The caret x (pixels) before each of the count characters of the line
  // from first, and after the last in positions[count], aligned between
  // left and right; the line height in pixels. Always 0.
  int GetCaretPositions(CRichText& text, int first, int count, int* positions, int left,
                        int right, int* lineHeight, RichRunCursor& cursor);

  // A new font for the style (null: the default style); the caller deletes
  // it. Null when no face serves.
  CRichStyleFont* CreateStyleFont(const CRichText::CCharProp* style, CRichText& text);

  // Lays the colour (alpha taken as opaque) over the target through the
  // scratch's darkness; the scratch's top-left lands on the rectangle's,
  // and the rectangle is clipped to the target. A second target moves
  // towards the second colour.
  static void BlendGlyphCoverage(const tCRect& rect, const CImNav& scratch, CImNav& target,
                                 CImNav* second, PixelARGB colour, PixelARGB secondColour);
};
