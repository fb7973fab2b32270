#pragma once
#include <cstdint>

#include "tools/base/ToolBase.h"

// The selection tool: shapes, the lasso, the magic wand and the selection
// brush, combined into the canvas's selection mask by its combine mode.
class CSelectionTool : public CToolBase {
 public:
  static constexpr int kToolId = 4922;

  CSelectionTool();
  ~CSelectionTool() override;

  // 0 replace, 1 add, 2 subtract, 3 difference, 4 intersect.
  int GetCombineMode() const { return m_combineMode; }
  void SetCombineMode(int mode) { m_combineMode = mode; }

  // A shape's coverage a (0..255) combined with the selection's coverage b
  // (0..255) by the combine mode, in truncating integer steps; any other
  // mode gives 0.
  uint16_t CombineCoverage(uint16_t a, uint16_t b) const;

 private:
  int m_combineMode = 0;
};
