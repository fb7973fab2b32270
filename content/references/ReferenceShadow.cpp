#include "content/references/ReferenceShadow.h"

#include <new>

#include "framework/widgets/WidgetEffectShadow.h"

CWidgetEffectBase* CreateReferenceShadow() {
  auto* shadow = new (std::nothrow) CWidgetEffectShadow();
  if (!shadow) return nullptr;
  shadow->SetOpacity(148, 0);
  shadow->SetBlurRadius(3.0f, 0);
  shadow->SetOffset(tCPoint(2, 2), 0);
  return shadow;
}
