#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/Geometry.h"
#include "tools/base/ToolBase.h"

// The glitter tool. Every step of a stroke sprays a burst of small flakes
// of the paint colour over the nib's ellipse, thinning out from its centre
// and shifted along a tilted pen: each a square turned at random, its
// colour jittered, marked with the metallic value and pressed into the
// paint depth as a tilted facet or a bead. Nothing is painted at pen-down
// or pen-up.
class CGlitterGun : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kGlitter;
  static constexpr int kGlitterSizeId = static_cast<int>(0xB2D05E3Cu);
  static constexpr int kGlitterShapeId = static_cast<int>(0xB2D05E3Du);
  static constexpr int kColourVariationId = static_cast<int>(0xB2D05E3Eu);
  // The shape choice: its five names and the list its control shows.
  static constexpr int kShapeChoices = 5;
  static constexpr int kShapeNamesList = 50100;
  static constexpr int kShapeImagesList = 50105;

  enum Shape : int { kFlatSquare = 0, kFlatDisc = 1, kDome = 2, kRoughDome = 3, kMixed = 4 };

  CGlitterGun();
  ~CGlitterGun() override;

  int ResetToDefaults() override;
  // Grows along a quarter circle from 0.6 of the size's span at no
  // pressure to all of it at full pressure.
  float GetNibSize(float pressure) override;
  void BuildNibProfile() override {}
  // Reserved value, glitter size, colour variation; the shape while the
  // block lasts.
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 5.0f; }
  float GetMaxNibSize() override { return 140.0f; }
  float GetDabSpacing(float nibSize) override { return nibSize / 16.0f + 1.0f; }
  int UsesCurveStepping() override { return 1; }
  int BeginStroke(const SStrokeTarget& target, tCRect* dirty) override;
  // One burst of flakes around the pen point: always 2.
  int ContinueStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int EndStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  ToolPropertyTable PropertyTable() const override;

  float GetReservedValue() const { return reservedValue; }
  float GetGlitterSize() const { return glitterSize; }
  int GetGlitterShape() const { return glitterShape; }
  float GetColourVariation() const { return colourVariation; }

  // Half the side of a flake, in cells. A negative or non-number size set
  // from outside counts as 0, so that the ramps never turn inside out.
  float FlakeSize() const;
  // The mean tilt altitude the burst's ellipse is stretched by: 1 for a
  // mean of exactly 0 (no tilt reported), else held to 0.05..1 so that a
  // pen laid nearly flat cannot stretch the nib box without bound.
  static float BurstAltitude(float previousTilt, float currentTilt);
  // Candidates per square cell of the nib box at a mean pressure.
  static float BurstDensity(float pressure) { return (pressure * pressure + 0.02f) / 50.0f; }

  // The grain phase of each canvas column and row for one grain step and
  // grain size, worked out when a flake's corner first needs it.
  struct SGrainPhases {
    static constexpr int32_t kUnknown = INT32_MIN;
    int64_t step = 0;
    int width = 0, height = 0;
    std::vector<int32_t> columns, rows;
  };

 private:
  float reservedValue = 0.0f;
  float glitterSize = 0.25f;
  int glitterShape = kFlatSquare;
  float colourVariation = 0.0f;
  tCPointF previousPosition;
  SGrainPhases grainPhases;
};
