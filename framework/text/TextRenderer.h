#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"

class CImageBase;
class tCFont;

// Lays out and draws plain text (one style for the whole text) into an
// 8-bit coverage image or a 32-bit ARGB image with FreeType glyphs. A small
// value object held by every widget that shows plain text: the owner sets
// face, size, style, colour, alignment and offsets, then draws or measures
// a text it keeps itself. Fonts come from the font pool. UI thread only.
//
// x grows to the right and y downwards from the image's top-left pixel.
class CTextRenderer : public tCBaseObject {
 public:
  static constexpr int kLeft = 0;
  static constexpr int kRight = 1;
  static constexpr int kCentre = 2;
  static constexpr int kJustified = 3;

  CTextRenderer();
  ~CTextRenderer() override = default;

  void SetFaceName(const tCString& name) { m_faceName.Assign(name); }
  const tCString& GetFaceName() const { return m_faceName; }
  // Everything but line spacing, the subpixel and fractional flags, the
  // line height, light text and the extra advance.
  void CopySettings(const CTextRenderer& other);

  // Finds the font (with " Bold" / " Italic", else the plain face) and sets
  // its size; 0 or the font's code.
  virtual int PrepareFace(tCFont** face);

  // Clears the image (or, with fitImage, sizes it to the text) and draws
  // the whole text; 0 or a failure code.
  virtual int DrawText(const tCString& text, CImageBase* image, int fitImage);
  // Draws over the image's content without clearing or sizing.
  virtual int DrawTextInto(const tCString& text, CImageBase* image);
  // One line blended into the image, its left end, right end or centre (by
  // justification) at the point plus the offsets. Nothing in wrap mode.
  virtual int DrawTextAt(const tCString& text, CImageBase* image, const float point[2],
                         int justifyWidth);
  // positions must hold one more entry than the text has characters.
  virtual int GetCharPositions(const tCString& text, int* positions, int justifyWidth);
  // Pixels; 0 when the face cannot be prepared.
  virtual int GetTextWidth(const tCString& text);
  // Pixels, for lines of that width in wrap mode; the failure code when the
  // face cannot be prepared.
  virtual int GetTextHeight(const tCString& text, int width);

  // How many characters of the text go on a line of that width: up to the
  // line end, or after the last word-break character that fits, or (for a
  // word longer than the line) as many as fit. 0 when measuring fails.
  virtual int FindLineBreak(const tChar* text, int width);

  // These expect the face PrepareFace gave. count 0 takes the whole text.
  virtual int MeasureTextHeight(tCFont* face, const tCString& text, int width);
  virtual int MeasureTextWidth(tCFont* face, const tChar* text, int count);
  virtual int MeasureCharPositions(tCFont* face, const tChar* text, int count, int* positions,
                                   int justifyWidth);
  // Draws count characters (0: up to the terminator) of one line with its
  // top at y; blend 0 writes coverage, 1 blends the colour in.
  virtual int DrawGlyphs(tCFont* face, const tChar* text, CImageBase* image, float x, float y,
                         int count, int blend, int justifyWidth);

  // Settings.
  tCFont* GetFont() const { return m_font; }
  int GetPixelSize() const { return m_pixelSize; }
  void SetPixelSize(int pixels) { m_pixelSize = pixels; }
  float GetPointSize() const { return m_pointSize; }
  void SetPointSize(float points) { m_pointSize = points; }
  float GetWidthScale() const { return m_widthScale; }
  void SetWidthScale(float scale) { m_widthScale = scale; }
  float GetAdvanceScale() const { return m_advanceScale; }
  void SetAdvanceScale(float scale) { m_advanceScale = scale; }
  float GetLineSpacing() const { return m_lineSpacing; }
  void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }
  int GetBold() const { return m_bold; }
  void SetBold(int bold) { m_bold = bold; }
  int GetItalic() const { return m_italic; }
  void SetItalic(int italic) { m_italic = italic; }
  int GetUnderline() const { return m_underline; }
  void SetUnderline(int underline) { m_underline = underline; }
  int GetWrap() const { return m_wrap; }
  void SetWrap(int wrap) { m_wrap = wrap; }
  // Pen positions in 1/64 pixel instead of whole pixels.
  int GetSubpixelAdvance() const { return m_subpixelAdvance; }
  void SetSubpixelAdvance(int on) { m_subpixelAdvance = on; }
  // Line height, baseline and underline in 1/64 pixel; also keeps glyphs
  // out of the glyph cache.
  int GetFractionalLines() const { return m_fractionalLines; }
  void SetFractionalLines(int on) { m_fractionalLines = on; }
  uint32_t GetColour() const { return m_colour; }
  void SetColour(uint32_t colour) { m_colour = colour; }
  int GetJustification() const { return m_justification; }
  void SetJustification(int justification) { m_justification = justification; }
  // Computed by PrepareFace, in pixels.
  float GetLineHeight() const { return m_lineHeight; }
  int GetLightText() const { return m_lightText; }
  void SetLightText(int light) { m_lightText = light; }
  // 1/64 pixel between two glyphs.
  int GetExtraAdvance() const { return m_extraAdvance; }
  void SetExtraAdvance(int advance) { m_extraAdvance = advance; }
  float GetOffsetX() const { return m_offsetX; }
  void SetOffsetX(float x) { m_offsetX = x; }
  float GetOffsetY() const { return m_offsetY; }
  void SetOffsetY(float y) { m_offsetY = y; }

 private:
  // The length of the wrapped line at text[start]: 0 for a line that begins
  // with a line end; -1 when no character fits (the text ends there).
  int WrappedLineLength(const tCString& text, int start, int width);
  // Index after the one line end that follows a line, if any.
  static int SkipLineEnd(const tCString& text, int index);
  int DrawWrapped(tCFont* face, const tCString& text, CImageBase* image, int blend);
  int DrawLines(tCFont* face, const tCString& text, CImageBase* image);
  int FitImage(tCFont* face, const tCString& text, CImageBase* image);
  float LineX(tCFont* face, const tChar* line, int count, int imageWidth, int justification);
  // Whether the glyph cache serves this face now.
  bool UsesGlyphCache(tCFont* face) const;
  // The advance (1/64 pixel) of the glyph, from the cache when it serves.
  long AdvanceOf(tCFont* face, bool cached, int code, unsigned glyph);

  tCString m_faceName;
  tCFont* m_font = nullptr;
  int m_pixelSize = 0;
  float m_pointSize = 16.0f;
  float m_widthScale = 1.0f;
  float m_advanceScale = 1.0f;
  float m_lineSpacing = 1.0f;
  int m_bold = 0;
  int m_italic = 0;
  int m_underline = 0;
  int m_wrap = 0;
  int m_subpixelAdvance = 0;
  int m_fractionalLines = 0;
  uint32_t m_colour = 0xFF000000;
  int m_justification = 0;
  float m_lineHeight = 0.0f;
  int m_lightText = 0;
  int m_extraAdvance = 0;
  float m_offsetX = 0.0f;
  float m_offsetY = 0.0f;
};
