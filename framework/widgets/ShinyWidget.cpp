/*
 * Turns a source picture's alpha into a blurred height map, lights the slopes and places the
 * result, turned and scaled, in the widget's image. OnDraw calls UpdateImage when a dirty flag is
 * set; that rebuilds the height map if its own flag asks for it and then runs Render, which goes
 * through LightInto and PlaceLit. Lighting happens in the source's unturned frame, so lights and
 * reflection are turned to match before the picture itself is. The source and the height map must
 * keep the same size, because they are walked with the same indices.
 */
#include "framework/widgets/ShinyWidget.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/BilinearPixel.h"
#include "framework/imaging/Blur.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/SurfaceNormals.h"
#include "framework/widgets/ShinyShading.h"

namespace {

// Pooled images are left to their pool. The pointer is passed by reference so that the member
// itself ends up null.
void Release(CImageBase*& image) {
  if (image && !image->IsPooled()) delete image;
  image = nullptr;
}

bool HasPixels(const CImageBase* image) { return image && image->HasPixels(); }

int32_t Fixed(float value) { return RoundHalfEvenToInt(value * 65536.0f); }

}  // namespace

CShinyWidget::~CShinyWidget() {
  Release(m_source);
  Release(m_environment);
  delete m_heightMap;
}

int CShinyWidget::SetSourceImage(CImageBase* image, int present) {
  // Setting the same picture again must not delete it. The widget holds the new picture even when
  // a later step here fails.
  if (image != m_source) Release(m_source);
  m_source = image;
  if (image) {
    if (!m_heightMap) m_heightMap = new (std::nothrow) CImage();
    if (!m_heightMap) return kResultOutOfMemory;
    if (const int result = m_heightMap->Resize(image->GetWidth(), image->GetHeight()))
      return result;
    // RebuildHeightMap and LightInto read the pixels directly, so they must be unpacked by then.
    if (image->IsCompressed())
      if (const int result = image->Decompress()) return result;
  }
  m_heightDirty = 1;
  Invalidate(present);
  return kResultSuccess;
}

void CShinyWidget::SetEnvironmentImage(CImageBase* image) {
  if (image != m_environment) Release(m_environment);
  m_environment = image;
  // The heights do not depend on the reflected picture, so shading again is enough.
  m_imageDirty = 1;
}

int CShinyWidget::OnNotify(uint32_t code, tCCmdTarget*, int64_t) {
  // Marks just the shading as stale. The height map, into which blurRadius and scale enter, is
  // rebuilt after SetSourceImage or by calling RebuildHeightMap.
  if (code == kNotifyShinyChanged) m_imageDirty = 1;
  return 0;
}

int CShinyWidget::OnDraw(const tCRect& rect, CImage* target, int opacity) {
  if (m_heightDirty || m_imageDirty)
    if (const int result = UpdateImage()) return result;
  return CImWidget::OnDraw(rect, target, opacity);
}

int CShinyWidget::UpdateImage() {
  // Leaves both flags set, so a later drawing tries again once the pictures are there.
  if (!HasPixels(GetImage()) || !HasPixels(m_heightMap) || !HasPixels(m_source))
    return kResultSuccess;
  if (m_heightDirty) {
    if (const int result = RebuildHeightMap()) return result;
    // Cleared on its own, so a failure in Render does not cost another blur at the next try.
    m_heightDirty = 0;
  }
  if (const int result = Render()) return result;
  m_imageDirty = 0;
  return kResultSuccess;
}

int CShinyWidget::RebuildHeightMap() {
  if (!m_heightMap || m_heightMap->GetWidth() <= 0) return kResultOutOfMemory;
  CImNav heights(m_heightMap);
  CImNav from(m_source);
  if (!heights.IsValid() || !from.IsValid()) return kResultOutOfMemory;
  for (int y = 0; y < heights.GetHeight(); ++y) {
    PixelARGB* row = heights.GetRow(y);
    const PixelARGB* source = from.GetRow(y);
    // Spreads 8 bits over 16, since 255 * 257 = 65535; the finer steps give the blur smooth slopes
    // to work with. LightInto reads the height back from the low 16 bits.
    for (int x = 0; x < heights.GetWidth(); ++x) row[x] = (source[x] >> 24) * 257;
  }
  // The navigator lets go of the height map before the blur works on the same image.
  heights.Release();
  return BlurImageHalf(m_heightMap, scale * blurRadius, 0) ? kResultSuccess : kResultOutOfMemory;
}

int CShinyWidget::Render() {
  if (!HasPixels(m_source) || !HasPixels(m_heightMap)) return kResultSuccess;
  CImage* image = GetImage();
  if (!image) return kResultSuccess;
  image->Clear();
  // A copy, because the loop below turns the directions and must not alter the global lights or
  // the widget's own.
  CLightList lights = ownLights.empty() ? GetGlobalLights() : ownLights;
  const float sine = std::sin(-rotation);
  const float cosine = std::cos(-rotation);
  for (CLight& light : lights) {
    const CLight::Vector d = light.GetDirection();
    // Brings the light into the source's frame, x to the right and y up, so that it stays fixed on
    // screen after PlaceLit turns the picture. At rotation 0, (x, y, z) becomes (-y, -x, z).
    light.SetDirection(-d.x * sine - d.y * cosine, d.y * sine - d.x * cosine, d.z);
  }
  CImage lit(m_heightMap->GetWidth(), m_heightMap->GetHeight());
  if (!lit.HasPixels()) return kResultOutOfMemory;
  if (const int result = LightInto(&lit, lights, Fixed(sine), Fixed(cosine))) return result;
  return PlaceLit(&lit, sine, cosine);
}

int CShinyWidget::LightInto(CImage* lit, const CLightList& lights, int32_t s16, int32_t c16) {
  CImNav heights(m_heightMap);
  CImNav from(m_source);
  CImNav out(lit);
  const bool environmentOn = HasPixels(m_environment) && environmentStrength != 0;
  CImNav environment(environmentOn ? m_environment : nullptr);
  if (!heights.IsValid() || !from.IsValid() || !out.IsValid()) return kResultOutOfMemory;
  if (environmentOn && !environment.IsValid()) return kResultOutOfMemory;
  const SShadingSetup setup{&lights, &GetBaseLight(), environmentOn ? &environment : nullptr,
                            environmentStrength, s16, c16};
  // Extra slope per pixel of distance from the centre, which spreads the reflection over flat
  // areas too: a width of 256 and a divisor of 8 add 32 per pixel.
  const int ex = environmentOn ? RoundHalfEvenToInt(m_environment->GetWidth() / environmentDivisor)
                               : 0;
  const int ey = environmentOn
                     ? RoundHalfEvenToInt(m_environment->GetHeight() / environmentDivisor)
                     : 0;
  const int b = RoundHalfEvenToInt(bulge * 8.0f);
  const int W = heights.GetWidth();
  const int H = heights.GetHeight();
  // Clamping repeats the edge pixels, so the slopes at the border need no case of their own.
  const auto height = [&](int x, int y) {
    return static_cast<int>(heights.GetRow(std::clamp(y, 0, H - 1))[std::clamp(x, 0, W - 1)] &
                            0xFFFF);
  };
  for (int y = 0; y < H; ++y) {
    const PixelARGB* source = from.GetRow(y);
    PixelARGB* row = out.GetRow(y);
    for (int x = 0; x + 1 < W; ++x) {
      if (!(source[x] >> 24)) continue;
      // Positive where the surface falls to the right; sy is positive where it falls towards the
      // top, which is why cy is subtracted below and cx added.
      const int sx = height(x - 1, y) - height(x + 1, y);
      const int sy = height(x, y + 1) - height(x, y - 1);
      const int cx = x - W / 2;
      const int cy = y - H / 2;
      SSurfaceNormal e, n;
      // In dome mode one normal, built with the height, serves both lights and reflection.
      // Otherwise the reflection bends by ex and ey and the lights by the bulge.
      if (domeMode) {
        const int h = height(x + 1, y);
        SurfaceNormalFromHeight(&e, sx + cx * b, sy - cy * b, h, normalStrength);
        n = e;
      } else {
        SurfaceNormalFromGradient(&e, sx + cx * ex, sy - cy * ey, normalStrength);
        SurfaceNormalFromGradient(&n, sx + cx * b, sy - cy * b, normalStrength);
      }
      row[x] = ShadePixel(n, e, source[x], setup);
    }
  }
  return kResultSuccess;
}

int CShinyWidget::PlaceLit(CImage* lit, float sine, float cosine) {
  CImage* image = GetImage();
  const float f =
      static_cast<float>(image->GetWidth()) / static_cast<float>(m_source->GetWidth()) * scale;
  // Written as a negated test so that NaN stops here as well as zero and negative factors; 1 / f
  // needs a finite, positive value.
  if (!(f > 0.0f) || !std::isfinite(f)) return kResultSuccess;
  const float q = 1.0f / f;
  const float hw = m_source->GetWidth() * 0.5f * f;
  const float hh = m_source->GetHeight() * 0.5f * f;
  // Half the width of the turned picture's bounding box. Two neighbouring corners suffice, as the
  // other two mirror them through the centre.
  const float rx = std::max(std::abs(hw * cosine - hh * sine), std::abs(-hw * cosine - hh * sine));
  const float ry = std::max(std::abs(hh * cosine + hw * sine), std::abs(hh * cosine - hw * sine));
  const float iw = static_cast<float>(image->GetWidth());
  const float ih = static_cast<float>(image->GetHeight());
  // Two pixels of margin leave room for the soft edge; cutting the box to the image keeps the loop
  // off pixels the picture cannot reach.
  const float left = std::max(0.0f, iw / 2 - rx - 2);
  const float top = std::max(0.0f, ih / 2 - ry - 2);
  const tCRect box(RoundHalfEvenToInt(left), RoundHalfEvenToInt(top),
                   RoundHalfEvenToInt(std::min(iw, iw / 2 + rx + 2)),
                   RoundHalfEvenToInt(std::min(ih, ih / 2 + ry + 2)));
  if (box.right <= box.left || box.bottom <= box.top) return kResultSuccess;

  CImNav out(image, &box);
  CImNav from(lit);
  if (!out.IsValid() || !from.IsValid()) return kResultOutOfMemory;
  const int W = from.GetWidth();
  const int H = from.GetHeight();
  const float bx = iw / 2 - static_cast<float>(box.left);
  const float by = ih / 2 - static_cast<float>(box.top);
  // Walks backwards from target to source: the box's first pixel is mapped once, and the steps are
  // then added per column and per row. The 16.16 positions need coordinates below 32768 to fit.
  int32_t rowU = Fixed((W * 0.5f - 0.5f) - (bx * cosine - by * sine) * q);
  int32_t rowV = Fixed((H * 0.5f - 0.5f) - (by * cosine + bx * sine) * q);
  const int32_t stepU = Fixed(cosine * q);
  const int32_t stepV = Fixed(sine * q);
  const int32_t rowStepU = Fixed(-sine * q);
  const int32_t rowStepV = Fixed(cosine * q);
  const auto at = [&](int x, int y) -> PixelARGB {
    return x >= 0 && y >= 0 && x < W && y < H ? from.GetRow(y)[x] : 0;
  };
  for (int y = 0; y < out.GetHeight(); ++y) {
    PixelARGB* row = out.GetRow(y);
    int32_t u = rowU;
    int32_t v = rowV;
    for (int x = 0; x < out.GetWidth(); ++x, u += stepU, v += stepV) {
      // Positions down to -1.0 are kept, because the right or lower neighbour can still lie
      // inside: u = -32768 gives px = -1 with fraction 128. Samples outside count as transparent,
      // which softens the rim.
      if (u < -65536 || v < -65536 || (u >> 16) > W - 1 || (v >> 16) > H - 1) continue;
      const int px = u >> 16;
      const int py = v >> 16;
      const PixelARGB tl = at(px, py), tr = at(px + 1, py), bl = at(px, py + 1),
                      br = at(px + 1, py + 1);
      // With four transparent samples the pixel stays as Render cleared it.
      if ((tl | tr | bl | br) >> 24)
        row[x] = BilinearPixel(tl, tr, bl, br, (u >> 8) & 0xFF, (v >> 8) & 0xFF);
    }
    rowU += rowStepU;
    rowV += rowStepV;
  }
  Invalidate(0);
  return kResultSuccess;
}
