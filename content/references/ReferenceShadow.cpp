/*
 * Builds a frisket shadow effect with separate blur and offset for rest and lift, or gives null
 * when the allocation fails.
 */
#include "content/references/ReferenceShadow.h"

#include <new>

#include "framework/widgets/WidgetEffectFrisketShadow.h"

CWidgetEffectBase* CreateReferenceShadow() {
  auto* shadow = new (std::nothrow) CWidgetEffectFrisketShadow();
  if (!shadow) return nullptr;
  shadow->SetBlurRadius(3.0f, 0);
  shadow->SetOffset(tCPoint(2, 2), 0);
  shadow->SetLiftedBlurRadius(5.0f, 0);
  shadow->SetLiftedOffset(tCPoint(3, 3), 0);
  shadow->SetOpacity(148, 0);
  return shadow;
}
