#pragma once
#include "tools/base/SelectionTool.h"

// The selection tool's combine mode for the length of one interaction,
// application of a shape or stroke, put back on every way out.
class CombineModeScope {
 public:
  CombineModeScope(CSelectionTool& tool, int mode) : m_tool(tool), m_kept(tool.GetCombineMode()) {
    tool.SetCombineMode(mode);
  }
  ~CombineModeScope() { m_tool.SetCombineMode(m_kept); }
  CombineModeScope(const CombineModeScope&) = delete;
  CombineModeScope& operator=(const CombineModeScope&) = delete;

 private:
  CSelectionTool& m_tool;
  int m_kept;
};
