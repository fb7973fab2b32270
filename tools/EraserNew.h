#pragma once
#include "framework/base/Geometry.h"
#include "tools/base/ToolBase.h"

// The eraser. On paint it takes away the paint's height first and, once a
// cell is flat, its alpha and its two attribute bytes, by pressure and a
// round tip whose softness the one setting gives. On a sticker layer it
// removes whole stickers under the pen instead.
class CEraserNew : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kEraser;
  static constexpr int kSoftnessId = static_cast<int>(0xB2D05E37u);

  CEraserNew();
  ~CEraserNew() override;

  int ResetToDefaults() override;
  float GetNibSize(float pressure) override;
  bool GetNibOutline(float sizeFactor, SNibOutline* outline) override {
    return RoundNibOutline(sizeFactor, outline);
  }
  // The softness.
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override;
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 100.0f; }
  float GetDabSpacing(float nibSize) override { return nibSize / 12.0f + 1.0f; }
  int BeginStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ContinueStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int EndStroke(const SStrokeTarget& target, tCRect* dirty) override;
  int ComputeDab(CPaintCell* cell, int grain, const float alongAcross[2], float nibWidth,
                 int coverage) override;
  ToolPropertyTable PropertyTable() const override;

 private:
  int EraseStickers(const SStrokeTarget& target, tCRect* dirty);

  float softness = 0.5f;
  tCPointF previousPosition;
};
