#pragma once
#include <cstdint>

class CToolBase;

// Asks the backbone for a tool by id (message 0xFF0010ED): the id (-1
// none) and whether to make a missing tool; the answer.
struct ToolRequest {
  static constexpr uint32_t kMessage = 0xFF0010EDu;
  int32_t id = -1;
  int32_t create = 0;
  CToolBase* tool = nullptr;
};
