#pragma once
#include "tools/base/ToolBase.h"

// The move, rotate and scale tools. They paint nothing: the canvas runs
// its own drags for their ids. Their one setting, whether a press of the
// move tool picks the layer under the pointer, is kept by all three and
// read only by the move tool. They cannot be kept in tool presets.
class CTransToolBase : public CToolBase {
 public:
  static constexpr int kPickLayerId = static_cast<int>(0xB2D05E66u);

  explicit CTransToolBase(int toolId);

  int ResetToDefaults() override;
  int WriteSettings(tCStream* stream) override;
  // Any value but 0 picks.
  int ReadSettings(tCStream* stream, int length) override;
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 1.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int BeginStroke(const SStrokeTarget&, tCRect*) override { return 0; }
  int ContinueStroke(const SStrokeTarget&, tCRect*) override { return 0; }
  int EndStroke(const SStrokeTarget&, tCRect*) override { return 0; }
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }
  ToolPropertyTable PropertyTable() const override;
  int GetPickLayer() const { return pickLayer; }

 private:
  int pickLayer = 0;
};

class CMoveTool final : public CTransToolBase {
 public:
  CMoveTool() : CTransToolBase(tool_id::kMove) {}
};

class CRotateTool final : public CTransToolBase {
 public:
  CRotateTool() : CTransToolBase(tool_id::kRotate) {}
};

class CZoomTool final : public CTransToolBase {
 public:
  CZoomTool() : CTransToolBase(tool_id::kScale) {}
};
