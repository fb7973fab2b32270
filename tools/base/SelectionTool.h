#pragma once
#include <cstdint>

#include "tools/base/ToolBase.h"

// The selection tool: shapes, the lasso, the magic wand and the selection
// brush, combined into the canvas's selection mask by its combine mode.
class CSelectionTool : public CToolBase {
 public:
  static constexpr int kToolId = tool_id::kSelection;

  CSelectionTool();
  ~CSelectionTool() override;

  // 0 rectangle to 4 the magic wand; 5 the selection brush, whose strokes
  // lie in the transit tiles of the current layer until they are combined.
  static constexpr int kPaintedShape = 5;
  int GetShapeKind() const { return m_shapeKind; }
  void SetShapeKind(int kind) { m_shapeKind = kind; }

  // 0 replace, 1 add, 2 subtract, 3 difference, 4 intersect.
  int GetCombineMode() const { return m_combineMode; }
  void SetCombineMode(int mode) { m_combineMode = mode; }

  // A shape's coverage a (0..255) combined with the selection's coverage b
  // (0..255) by the combine mode, in truncating integer steps; any other
  // mode gives 0.
  uint16_t CombineCoverage(uint16_t a, uint16_t b) const;

  // The selection brush goes on selecting while the pen rests.
  int FlowsAtRest() const override { return 1; }

  // The selection brush's nib; the shapes paint no dabs.
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 2.5f; }
  float GetMaxNibSize() override { return 75.0f; }
  float GetDabSpacing(float diameter) override { return diameter / 16.0f + 1.0f; }
  int ComputeDab(CPaintCell*, int, const float[2], float, int) override { return 0; }

 private:
  int m_shapeKind = 0;
  int m_combineMode = 0;
};
