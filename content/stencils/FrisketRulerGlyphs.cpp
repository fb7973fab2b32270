/*
 * Renders the ruler's lettering into a shared list and stamps pictures at any angle. The list's
 * order is its index: ten digits, the decimal point, then four unit names. DrawRulerLabel finds
 * its characters there and hands each glyph to StampRotatedImage, which also serves pictures in
 * colour. BuildRulerGlyphs must have succeeded before a label can be drawn.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "content/stencils/ColourMix.h"
#include "content/stencils/FrisketWidget.h"
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/text/TextRenderer.h"

// The small pictures a ruler is lettered with: the digits, the decimal
// point and the unit names, rendered once and kept for the program's life.

namespace {

constexpr char16_t kGlyphFace[] = u"Helvetica";
constexpr int kGlyphPixels = 11;
constexpr char16_t kDigits[] = u"0123456789.";

std::vector<std::unique_ptr<CImage8>>& Glyphs() {
  static std::vector<std::unique_ptr<CImage8>> glyphs;
  return glyphs;
}

bool HasPixels(const CImageBase* image) {
  return image && image->GetWidth() > 0 && image->GetHeight() > 0;
}

}  // namespace

int CFrisketWidget::GetRulerGlyphCount() { return static_cast<int>(Glyphs().size()); }

// The list keeps ownership, and a rebuild frees the old pictures, so a pointer from here must not
// be held across one. An index out of range gives null.
CImage8* CFrisketWidget::GetRulerGlyph(int index) {
  auto& glyphs = Glyphs();
  return index >= 0 && index < static_cast<int>(glyphs.size()) ? glyphs[index].get() : nullptr;
}

int CFrisketWidget::BuildRulerGlyphs() {
  CTextRenderer renderer;
  renderer.SetFaceName(tCString(kGlyphFace));
  renderer.SetPixelSize(kGlyphPixels);
  // The new set grows in a local list and replaces the shared one only when complete, so a failure
  // leaves the old set whole.
  std::vector<std::unique_ptr<CImage8>> glyphs;
  auto add = [&](const tCString& text) {
    auto image = std::unique_ptr<CImage8>(new (std::nothrow) CImage8());
    if (!image) return static_cast<int>(kResultOutOfMemory);
    if (const int result = renderer.DrawText(text, image.get(), 1)) return result;
    glyphs.push_back(std::move(image));
    return 0;
  };
  for (int i = 0; i < 11; ++i)
    if (const int result = add(tCString(&kDigits[i], 1))) return result;
  for (int unit = 0; unit < 4; ++unit) {
    tCString name;
    // Without an app the name stays empty but is still rendered, because each unit needs its slot.
    if (CAppBase* app = GetApp()) app->GetString(name, kRulerUnitNameStrings[unit]);
    if (const int result = add(name)) return result;
  }
  Glyphs() = std::move(glyphs);
  return 0;
}

int CFrisketWidget::StampRotatedImage(CImNav* target, CImageBase* source, tCPointF centre,
                                      tCPointF direction) {
  if (!target || !target->IsValid() || !HasPixels(source)) return 0;
  // The direction serves as cosine and sine of the turn, so it must have unit length; another
  // length would also resize the picture.
  const float c = direction.x, s = direction.y;
  const float w = static_cast<float>(source->GetWidth());
  const float h = static_cast<float>(source->GetHeight());
  // Half the width and height of the box around the turned picture. For 20 by 10 at a quarter
  // turn, these are 5 and 10.
  const float ex = std::max(std::fabs(s * h / 2 + c * w / 2), std::fabs(s * h / 2 - c * w / 2));
  const float ey = std::max(std::fabs(c * h / 2 - s * w / 2), std::fabs(c * h / 2 + s * w / 2));
  // Two spare pixels allow for rounding, and the clipping to the target keeps the row writes below
  // in bounds.
  const int left = std::max(0, static_cast<int>(std::lround(centre.x - ex - 2)));
  const int top = std::max(0, static_cast<int>(std::lround(centre.y - ey - 2)));
  const int right = std::min(target->GetWidth(), static_cast<int>(std::lround(centre.x + ex + 2)));
  const int bottom =
      std::min(target->GetHeight(), static_cast<int>(std::lround(centre.y + ey + 2)));
  if (right <= left || bottom <= top) return 0;
  // An 8-bit source is taken as an amount of black ink, other depths as a picture with its own
  // colours and alpha.
  const bool coverage = source->GetBitsPerElement() == 8;
  std::unique_ptr<CImNav8> ink;
  std::unique_ptr<CImNav> picture;
  if (coverage) ink = std::make_unique<CImNav8>(source);
  else picture = std::make_unique<CImNav>(source);
  if (coverage ? !ink->IsValid() : !picture->IsValid()) return 5;
  // Source positions are whole numbers in 1/65536 of a pixel: 1.5 becomes 98304.
  auto fixed = [](float v) { return static_cast<int>(std::lround(v * 65536.0f)); };
  const float dx = static_cast<float>(left) - centre.x, dy = static_cast<float>(top) - centre.y;
  // The source position for the top left target pixel, found by turning back. Half a pixel comes
  // off because whole positions name pixel middles: the centre of a 20-wide source is 9.5.
  const int u0 = fixed(w / 2 - 0.5f + c * dx + s * dy);
  const int v0 = fixed(h / 2 - 0.5f - s * dx + c * dy);
  const int cs = fixed(c), sn = fixed(s);
  for (int y = top; y < bottom; ++y) {
    PixelARGB* row = target->GetRow(y);
    int u = u0 + (y - top) * sn, v = v0 + (y - top) * cs;
    // A step right in the target moves by the cosine in u and minus the sine in v, so the inner
    // loop needs only additions.
    for (int x = left; x < right; ++x, u += cs, v -= sn) {
      if (coverage) {
        const int amount = ink->SampleBilinear(u, v);
        if (amount == 255) row[x] = 0xFF000000u;
        else if (amount) row[x] = MixColour(row[x], 0u, amount);
        continue;
      }
      const PixelARGB sample = picture->SampleBilinear(u, v);
      const int alpha = static_cast<int>(sample >> 24);
      // An opaque sample replaces the colour but keeps the target's alpha, so the bar's
      // transparency survives.
      if (alpha == 255) row[x] = (row[x] & 0xFF000000u) | (sample & 0x00FFFFFFu);
      else if (alpha) row[x] = MixColour(row[x], sample, StretchedWeight(alpha));
    }
  }
  return 0;
}

int CFrisketWidget::DrawRulerLabel(const tCString& text, tCPointF centre, tCPointF direction,
                                   CImNav* target) {
  if (GetRulerGlyphCount() < 14) return 6;
  std::vector<CImage8*> glyphs;
  // The width is summed before anything is stamped, since centring needs the whole of it; a
  // missing glyph therefore ends the call with nothing half drawn.
  float width = 0.0f;
  for (int i = 0; i < text.GetLength(); ++i) {
    const tChar ch = text.GetBuffer()[i];
    int index = -1;
    if (ch >= u'0' && ch <= u'9') index = ch - u'0';
    else if (ch == u'.') index = 10;
    // Other characters are dropped and take no room: "-1.5" is drawn as 1.5.
    if (index < 0) continue;
    CImage8* glyph = GetRulerGlyph(std::min(index, GetRulerGlyphCount() - 1));
    if (!HasPixels(glyph)) return 6;
    glyphs.push_back(glyph);
    width += static_cast<float>(glyph->GetWidth());
  }
  // Two digits 6 wide start the pen 6 before the centre and are stamped at 3 before and 3 after
  // it.
  tCPointF pen = centre - direction * (width / 2.0f);
  for (CImage8* glyph : glyphs) {
    const float g = static_cast<float>(glyph->GetWidth());
    StampRotatedImage(target, glyph, pen + direction * (g / 2.0f), direction);
    pen = pen + direction * g;
  }
  return 0;
}
