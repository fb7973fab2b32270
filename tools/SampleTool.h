#pragma once
#include "tools/base/ToolBase.h"

// The colour sampler. It paints nothing: the canvas carries out its press
// as a colour pickup and reads the two settings here, which the settings
// pane, scripts and presets see as properties and an 8-byte tool block.
class CSampleTool : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kSampler;
  static constexpr int kCurrentLayerOnlyId = static_cast<int>(0xB2D05E44u);
  static constexpr int kWithLightingId = static_cast<int>(0xB2D05E45u);

  CSampleTool() : CToolBase(kToolId) {}

  int ResetToDefaults() override;
  // The two flags as read: a 5 stays 5 (it counts as set).
  int WriteSettings(tCStream* stream) override;
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 1.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  ToolPropertyTable PropertyTable() const override;

 private:
  int currentLayerOnly = 0;
  int withLighting = 1;
};
