#include "content/stencils/FrisketManager.h"

#include "framework/base/Result.h"

int CTN3FrisketManager::AddStencilFromStream(uint32_t, int, int, tCPointF, float, float, tCPointF,
                                             tCStream*) {
  return kResultBadParameter;
}
