// The renderer's lighting as stickers use it.
#include "canvas/Renderer.h"
#include "paint/light/PaintLight.h"

// The shading uses this renderer's own lights. Shine and metal are converted to unsigned, so a
// negative value would arrive as a very large one; callers must pass zero or more.
PixelARGB CTN3Renderer::ShadeStickerPixel(const SVec3& normal, PixelARGB colour,
                                          const CImNav8* reflection, int shine, int metal,
                                          PixelARGB* glow) const {
  return ApplyPaintLightingAlpha(lights, normal, colour, reflection, static_cast<uint32_t>(shine),
                                 static_cast<uint32_t>(metal), glow);
}

int BrightPassBlur(CImNav* destination, const CImNav* source, int brightPass) {
  return GlowBlur(destination, source, brightPass);
}
