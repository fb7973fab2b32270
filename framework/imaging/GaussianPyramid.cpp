#include "framework/imaging/GaussianPyramid.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"

namespace {

// A cleared image of the depth, or null when the depth is not 8, 16 or 32
// or memory runs out.
CImageBase* NewImageOfDepth(int bitsPerElement, int width, int height) {
  CImageBase* image = nullptr;
  if (bitsPerElement == 8)
    image = new (std::nothrow) CImage8(width, height);
  else if (bitsPerElement == 16)
    image = new (std::nothrow) CImage16(width, height);
  else if (bitsPerElement == 32)
    image = new (std::nothrow) CImage(width, height);
  if (image && !image->HasPixels()) {
    delete image;
    image = nullptr;
  }
  return image;
}

// The work image holds a ring of five filtered rows of an image: as wide as
// the image plus one, in its depth.
bool IsWorkImageFor(const CImageBase* work, const CImageBase& image) {
  return work && work->GetWidth() == image.GetWidth() + 1 && work->GetHeight() == 5 &&
         work->GetBitsPerElement() == image.GetBitsPerElement();
}

CImageBase* NewWorkImageFor(const CImageBase& image) {
  return NewImageOfDepth(image.GetBitsPerElement(), image.GetWidth() + 1, 5);
}

// The filter reaches two source pixels to each side of the pixels it halves.
constexpr int kKernelReach = 2;

struct Rect {
  int left, top, right, bottom;
  bool IsEmpty() const { return right <= left || bottom <= top; }
};

Rect Clipped(Rect rect, int width, int height) {
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, width),
          std::min(rect.bottom, height)};
}

Rect Widened(Rect rect) {
  const auto grow = [](int value, int by) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{value} + by, INT32_MIN, INT32_MAX));
  };
  return {grow(rect.left, -kKernelReach), grow(rect.top, -kKernelReach),
          grow(rect.right, kKernelReach), grow(rect.bottom, kKernelReach)};
}

// The target pixels that a reduce of the rectangle writes, in target units.
Rect Halved(Rect rect) {
  return {rect.left / 2, rect.top / 2, static_cast<int>((int64_t{rect.right} + 1) / 2),
          static_cast<int>((int64_t{rect.bottom} + 1) / 2)};
}

}  // namespace

CGaussianPyramid::CGaussianPyramid() { SetKernelParameter(0.5f); }

CGaussianPyramid::~CGaussianPyramid() { Clear(); }

void CGaussianPyramid::DeleteLevels() {
  for (int i = 0; i < m_levelCount; ++i) {
    delete m_levels[i];
    m_levels[i] = nullptr;
  }
  m_levelCount = 0;
}

void CGaussianPyramid::Clear() {
  DeleteLevels();
  delete m_work;
  m_work = nullptr;
}

void CGaussianPyramid::SetKernelParameter(float a) {
  // Within 0 .. 0.5 no weight is negative, so no sum leaves its range.
  m_kernelParameter = std::isnan(a) ? 0.5f : std::clamp(a, 0.0f, 0.5f);
  const float b = 0.25f - m_kernelParameter / 2.0f;
  const int w2 = RoundHalfEvenToInt(b * 257.0f);
  const int h[5] = {w2, 64, 129 - 2 * w2, 64, w2};
  std::copy(h, h + 5, m_horizontal);
  const int k2 = RoundHalfEvenToInt(b * 256.0f);
  const int v[5] = {k2, 64, 128 - 2 * k2, 64, k2};
  std::copy(v, v + 5, m_vertical);
  const float m = (b + 1.0f) * 256.0f;
  const int side = RoundHalfEvenToInt(m / 4.0f);
  const int far = RoundHalfEvenToInt(b * m);
  const int v8[4] = {far, side, 256 - 2 * side - far, side};
  std::copy(v8, v8 + 4, m_vertical8);
}

int CGaussianPyramid::Build(CImageBase* image) {
  Clear();
  if (!image) return kResultSuccess;
  if (!image->HasPixels() || image->GetWidth() < 1 || image->GetHeight() < 1) {
    return kResultDamaged;
  }
  m_width = image->GetWidth();
  m_height = image->GetHeight();
  m_bitsPerElement = image->GetBitsPerElement();
  if (m_width <= 1 && m_height < 2) return kResultSuccess;

  int width = m_width;
  int height = m_height;
  do {
    width = (width + 1) / 2;
    height = (height + 1) / 2;
    CImageBase* level = NewImageOfDepth(m_bitsPerElement, width, height);
    if (!level) return kResultOutOfMemory;
    m_levels[m_levelCount++] = level;
  } while (width > 1 && height > 1 && m_levelCount < kMaxLevels);

  CImageBase* work = NewWorkImageFor(*image);
  if (!work) return kResultOutOfMemory;
  int result = ReduceImage(image, m_levels[0], work);
  for (int k = 1; k < m_levelCount && result == kResultSuccess; ++k) {
    result = ReduceImage(m_levels[k - 1], m_levels[k], work);
  }
  delete work;
  return result;
}

int CGaussianPyramid::Update(CImageBase* image, int left, int top, int right, int bottom) {
  if (!image) return kResultSuccess;
  if (!image->HasPixels() || image->GetWidth() < 1 || image->GetHeight() < 1) {
    return kResultDamaged;
  }
  if (image->GetWidth() == 1 && image->GetHeight() == 1) return kResultSuccess;
  // The levels were sized for the image they were built from.
  if (m_levelCount == 0 || image->GetWidth() != m_width || image->GetHeight() != m_height ||
      image->GetBitsPerElement() != m_bitsPerElement) {
    return kResultBadParameter;
  }
  if (!IsWorkImageFor(m_work, *image)) {
    delete m_work;
    m_work = NewWorkImageFor(*image);
    if (!m_work) return kResultOutOfMemory;
  }
  // Each step is widened by the kernel's reach, so that every pixel whose
  // taps touch a changed pixel is refreshed, not only those above it.
  Rect rect = Clipped({left, top, right, bottom}, m_width, m_height);
  if (rect.IsEmpty()) return kResultSuccess;
  CImageBase* source = image;
  for (int k = 0; k < m_levelCount; ++k) {
    rect = Clipped(Widened(rect), source->GetWidth(), source->GetHeight());
    if (rect.IsEmpty()) break;
    const int result =
        ReduceRect(source, m_levels[k], m_work, rect.left, rect.top, rect.right, rect.bottom);
    if (result != kResultSuccess) return result;
    rect = Halved(rect);
    source = m_levels[k];
  }
  return kResultSuccess;
}

CImageBase* CGaussianPyramid::GetLevel(int index) const {
  return index >= 0 && index < m_levelCount ? m_levels[index] : nullptr;
}

int CGaussianPyramid::LevelIndexForScale(float scale) const {
  if (std::isnan(scale)) return -1;
  const int last = m_levelCount - 1;
  if (scale <= 0.0f) return last;
  // Clamped before the conversion: a tiny scale gives a large logarithm.
  const double octaves = std::clamp(std::trunc(std::log2(1.0 / scale)), -2.0, 1000.0);
  return std::max(-1, std::min(static_cast<int>(octaves) - 1, last));
}

CImageBase* CGaussianPyramid::LevelForScale(float scale) const {
  return GetLevel(LevelIndexForScale(scale));
}
