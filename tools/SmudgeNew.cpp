// The smudge tool's nib, its stroke steps and its properties.
#include "tools/SmudgeNew.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "tools/base/StrokeGeometry.h"
#include "tools/base/ToolProperty.h"
#include "tools/base/ToolPropertyTable.h"

// Turns stroke points into segments and hands each to the drag, blur or scatter pass chosen by
// mode. BeginStroke must come first, as it sets both positions that ContinueStroke measures from.
// EndStroke runs a last segment through ContinueStroke, then shrinks the scratch buffers.
CSmudgeNew::CSmudgeNew() : CToolBase(kToolId) { carryTile.Resize(1, 1); }

CSmudgeNew::~CSmudgeNew() = default;

int CSmudgeNew::ResetToDefaults() {
  blurAmount = 0.1f;
  carry = 0.2f;
  return CToolBase::ResetToDefaults();
}

float CSmudgeNew::GetNibSize(float) {
  const float least = GetMinNibSize();
  // A size of 0.5 gives 3 + 0.5 * 147 = 76.5; rawNibSize keeps this value before the floor below
  // is applied.
  rawNibSize = least + size * (GetMaxNibSize() - least);
  return std::max(rawNibSize, kLeastNib);
}

// Whole cells, at least 1 for nibs in range: 3 gives 1, 150 gives trunc(10.375) = 10.
float CSmudgeNew::GetDabSpacing(float nibSize) { return std::trunc(nibSize / 16.0f + 1.0f); }

int CSmudgeNew::BeginStroke(const SStrokeTarget&, tCRect* dirty) {
  *dirty = tCRect(0, 0, 0, 0);
  currentPosition = previousPosition = PositionOf(NewHd.point);
  carryReset = 1;
  return 0;
}

int CSmudgeNew::ContinueStroke(const SStrokeTarget& target, tCRect* dirty) {
  *dirty = tCRect(0, 0, 0, 0);
  currentPosition = PositionOf(NewHd.point);
  if (stepCount == 0) {
    previousPosition = currentPosition;
    return 0;
  }
  segmentLength = Distance(currentPosition, previousPosition);
  if (NewHd.point.jumpMark) nibReversed = !nibReversed;
  segmentKind = kSegmentBody;
  // The scatter pass answers 2 itself: its segments all start from the
  // stroke's first point.
  const int result = mode == kModeDrag      ? DragPass(target, dirty)
                     : mode == kModeBlur    ? BlurPass(target, dirty)
                     : mode == kModeScatter ? ScatterPass(target, dirty)
                                            : 0;
  // A failing pass also leaves here, so previousPosition stays and the next segment starts from
  // the same point.
  if (result != 0) return result;
  strokeLength += segmentLength;
  previousPosition = currentPosition;
  return 2;
}

int CSmudgeNew::EndStroke(const SStrokeTarget& target, tCRect* dirty) {
  // The result is held so that the buffers shrink even when this last segment fails.
  const int result = ContinueStroke(target, dirty);
  // A few cells are all the tool holds between strokes.
  carryTile.Resize(1, 1);
  for (CImageBase* image :
       std::initializer_list<CImageBase*>{&captureAlphaRed, &captureGreenBlue,
                                          &captureDepthAttribute, &captureLast, &fleckStamp}) {
    image->Resize(1, 1);
  }
  fleckTiles.RemoveAll();
  paddedStamp.Clear();
  carryReset = 1;
  return result;
}

ToolPropertyTable CSmudgeNew::PropertyTable() const {
  static constexpr SToolPropertyRow kRows[] = {
      MousePressureRow(nullptr),
      ActionRow(nullptr),
      SizeRow(nullptr),
  };
  return kRows;
}
