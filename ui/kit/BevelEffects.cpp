/*
 * Makes one effect per call, sets it up and hands it to the widget through Attach. The cutout and
 * the shading go into the over slot that the caller names, the shadow into under slot 0. Failures
 * come back as result codes, and nothing is kept between calls.
 */
#include "ui/kit/BevelEffects.h"

#include <memory>
#include <new>

#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEffectCutout.h"
#include "framework/widgets/WidgetEffectGradient.h"
#include "framework/widgets/WidgetEffectShadow.h"

namespace {

// The widget is passed the raw pointer but owns it only after a zero result, when release() gives
// it up. With a null widget or a refused effect, the unique_ptr deletes the effect on return, so
// callers have nothing to free.
template <class Effect>
int Attach(CWidget* widget, std::unique_ptr<Effect> effect, bool under, int index) {
  if (!widget) return kResultBadParameter;
  const int result = under ? widget->SetUnderEffect(effect.get(), index, 0)
                           : widget->SetOverEffect(effect.get(), index, 0);
  if (!result) effect.release();
  return result;
}

}  // namespace

int AttachCutout(CWidget* widget, float blurRadius, tCPoint offset, int opacity, int overIndex) {
  std::unique_ptr<CWidgetEffectCutout> cutout(new (std::nothrow) CWidgetEffectCutout());
  if (!cutout) return kResultOutOfMemory;
  cutout->SetRadius(blurRadius, 0);
  cutout->SetOffset(offset, 0);
  cutout->SetOpacity(opacity, 0);
  return Attach(widget, std::move(cutout), false, overIndex);
}

int AttachShading(CWidget* widget, int opacity, int overIndex) {
  std::unique_ptr<CWidgetEffectGradient> shading(new (std::nothrow) CWidgetEffectGradient());
  if (!shading) return kResultOutOfMemory;
  shading->GetGradient().SetPointColour(0, 0xFFFFFFFFu);
  shading->GetGradient().SetPointColour(1, 0xFF000000u);
  shading->SetOpacity(opacity, 0);
  return Attach(widget, std::move(shading), false, overIndex);
}

int AttachShadow(CWidget* widget, float blurRadius, tCPoint offset, int opacity) {
  std::unique_ptr<CWidgetEffectShadow> shadow(new (std::nothrow) CWidgetEffectShadow());
  if (!shadow) return kResultOutOfMemory;
  shadow->SetBlurRadius(blurRadius, 0);
  shadow->SetOffset(offset, 0);
  shadow->SetOpacity(opacity, 0);
  return Attach(widget, std::move(shadow), true, 0);
}
