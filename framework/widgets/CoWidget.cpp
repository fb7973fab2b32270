#include "framework/widgets/CoWidget.h"

#include "framework/base/Result.h"

int CCoWidget::SetColour(uint32_t colour, int present) {
  m_colour = colour;
  Invalidate(present);
  return kResultSuccess;
}

int CCoWidget::SetBlendMode(int mode) {
  if (mode < 0 || mode > 27) return kResultBadParameter;
  m_blendMode = mode;
  return kResultSuccess;
}
