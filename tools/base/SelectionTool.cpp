#include "tools/base/SelectionTool.h"

CSelectionTool::CSelectionTool() : CToolBase(kToolId) {}

CSelectionTool::~CSelectionTool() = default;

uint16_t CSelectionTool::CombineCoverage(uint16_t a, uint16_t b) const {
  const int shape = a;
  const int selection = b;
  int combined = 0;
  switch (m_combineMode) {
    case 0:
      combined = shape;
      break;
    case 1:
      combined = selection + (255 - selection) * shape / 255;
      break;
    case 2:
      combined = selection > shape ? selection - shape : 0;
      break;
    case 3:
      combined = shape > selection ? shape - selection : selection - shape;
      break;
    case 4:
      combined = shape * selection / 255;
      break;
    default:
      break;
  }
  return static_cast<uint16_t>(combined);
}
