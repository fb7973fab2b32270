#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"

class CImageBase;
class CImNavBase;

// Successively halved, low-pass filtered copies of an image, so that it can
// be drawn small without aliasing: a caller picks the level for its scale
// and samples that level instead of the image. Level 0 is the first halving
// (the image itself is not kept). Levels have the image's depth: 8, 16 or 32
// bits. The filtering is separable and integer only: each source row is
// filtered once into a ring of five rows in a work image, two new rows per
// output row. In 32-bit images transparent pixels pass no black into their
// neighbours' colour, while the alpha is filtered like any channel (outside
// the image counts as transparent, so edges fade).
class CGaussianPyramid : public tCBaseObject {
 public:
  static constexpr int kMaxLevels = 24;

  CGaussianPyramid();
  ~CGaussianPyramid() override;
  CGaussianPyramid(const CGaussianPyramid&) = delete;
  CGaussianPyramid& operator=(const CGaussianPyramid&) = delete;

  // Deletes every level and the work image.
  void Clear();
  // Clears, then makes the levels anew: 0 (also for no image, and for a
  // 1 x 1 image, which gets no level); 25 for an image without pixels or
  // area; 5 when a level or the work image cannot be made (memory, or a
  // depth other than 8, 16 or 32) or an image cannot be locked (the levels
  // made so far stay).
  int Build(CImageBase* image);
  // Refreshes every level pixel whose filter reaches into the changed
  // rectangle of the image (clipped to it). 0 for no image, a 1 x 1 image
  // or an empty rectangle; 25 as Build; 6 when the pyramid was not built
  // from an image of this size and depth; 5 when the kept work image cannot
  // be made or an image cannot be locked (levels then partly refreshed).
  int Update(CImageBase* image, int left, int top, int right, int bottom);

  int GetLevelCount() const { return m_levelCount; }
  // Null when the index is not within 0 .. level count - 1.
  CImageBase* GetLevel(int index) const;
  // trunc(log2(1 / scale)) - 1, at most the level count - 1: 0.5 gives 0,
  // 0.25 gives 1, 0.3 gives 0; scales above 0.5 give -1 (no level), a scale
  // of 0 or below the last level, NaN -1.
  int LevelIndexForScale(float scale) const;
  CImageBase* LevelForScale(float scale) const;

  // Sets the kernel from its parameter a, limited to 0 .. 0.5 (0.5 at
  // construction, which makes the 1-2-1 kernel in both directions).
  void SetKernelParameter(float a);
  int GetHorizontalWeight(int tap) const { return m_horizontal[tap]; }
  int GetVerticalWeight(int tap) const { return m_vertical[tap]; }
  int GetVertical8Weight(int tap) const { return m_vertical8[tap]; }

  // One filtered halving of the whole source into the target.
  int ReduceImage(CImageBase* source, CImageBase* target, CImageBase* work) const;
  // The halving of source rectangle [left, right) x [top, bottom) (clipped
  // to the source): target columns left / 2 .. (right + 1) / 2 - 1 and rows
  // top / 2 .. (bottom + 1) / 2 - 1 get exactly the values of a whole-image
  // halving. 0; 6 when the three depths differ, the depth is not 8, 16 or 32,
  // the target is smaller than the halved source or the work image cannot
  // hold five filtered rows of it; 5 when an image cannot be locked.
  int ReduceRect(CImageBase* source, CImageBase* target, CImageBase* work, int left, int top,
                 int right, int bottom) const;

  // The horizontal pass over one source row (outside the image: zeros) for
  // target columns first .. end - 1, into one ring row of the work image:
  // 8-bit: one 16-bit sum per column; 16-bit: one 32-bit sum; 32-bit: four
  // 16-bit sums, alpha, red, green, blue.
  void FilterRow(const CImNavBase& source, int row, int first, int end, uint8_t* into) const;
  // The transparency rule on five taps of {alpha, red, green, blue}: taps of
  // alpha 0 take the mean colour of the taps whose alpha is at least 8
  // (weighted by alpha >> 3); five alphas of 0 clear every channel; five
  // non-zero alphas, or none of 8 or more, change nothing.
  static void FillTransparentTaps(uint32_t taps[5][4]);

 private:
  void DeleteLevels();
  // Combines five ring rows into target row y (the vertical pass).
  void CombineRows(const CImNavBase& work, int y, int first, int end, CImNavBase& target) const;

  CImageBase* m_levels[kMaxLevels] = {};
  int m_levelCount = 0;
  int m_width = 0;
  int m_height = 0;
  int m_bitsPerElement = 0;
  // Kept between updates; deleted by Clear.
  CImageBase* m_work = nullptr;
  float m_kernelParameter = 0.5f;
  // Taps -2 .. +2; the 8-bit vertical pass uses rows -2 .. +1.
  int m_horizontal[5] = {};
  int m_vertical[5] = {};
  int m_vertical8[4] = {};
};
