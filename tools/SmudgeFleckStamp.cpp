// The scatter pass's fleck stamp: 50 x 50 weights in the outline of a
// circle, a triangle or a three-bladed star, softened toward the outline.
#include "framework/imaging/ImNav.h"
#include "tools/SmudgeCellRules.h"
#include "tools/SmudgeFleck.h"
#include "tools/SmudgeNew.h"

int CSmudgeNew::BuildFleckStamp() {
  using smudge::kFleckStampSide;
  // Built once a stroke: the stroke's end shrinks it.
  if (fleckStamp.GetWidth() == kFleckStampSide && fleckStamp.GetHeight() == kFleckStampSide &&
      fleckStamp.HasPixels()) {
    return 0;
  }
  if (const int sized = fleckStamp.Resize(kFleckStampSide, kFleckStampSide); sized != 0) {
    return sized;
  }
  CImNav16 stamp(&fleckStamp);
  if (!stamp.IsValid()) return 5;
  const float shape = smudge::PassSetting(fleckCount);
  const float softness = smudge::PassSetting(fleckSoftness);
  for (int j = 0; j < kFleckStampSide; ++j) {
    uint16_t* row = stamp.GetRow(j);
    for (int i = 0; i < kFleckStampSide; ++i) {
      row[i] = static_cast<uint16_t>(smudge::FleckStampValue(i, j, shape, softness));
    }
  }
  paddedStamp.Take(stamp);
  return 0;
}
