/*
 * Draws the skin, shading and label fit that choice controls have in common. The skin goes into
 * the widget's image while the state shading lies over it as effect 0, so restyling also clears
 * the shading's exclusions and refreshes the effects.
 */
#include "ui/kit/ChoiceControlStyle.h"

#include <cmath>
#include <new>

#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/SliceScaling.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEffect.h"
#include "ui/kit/TintRule.h"

namespace {

constexpr int kMostShrinkSteps = 6;
constexpr float kSmallestShrunkPoints = 10.0f;

}  // namespace

int LaySkin(CImWidget* widget, int skinId) {
  CImage* skin = GetImageResource(skinId, nullptr, nullptr);
  if (!skin) return kResultCreateFailed;
  if (widget->IsImageCompressed()) widget->DecompressImage();
  // The skin is scaled into an image of the widget's own, never into a
  // shared one.
  CImage* own = widget->GetImage();
  // An image already private and of the right size is used again; otherwise a new one is made,
  // which is left to the widget once SetImage succeeds and deleted here if a step fails.
  if (!own || own->IsPooled() || own->GetWidth() != widget->GetWidth() ||
      own->GetHeight() != widget->GetHeight()) {
    own = new (std::nothrow) CImage();
    if (!own || own->Resize(widget->GetWidth(), widget->GetHeight()) != 0 ||
        widget->SetImage(own, 0, 0) != 0) {
      delete own;
      return kResultOutOfMemory;
    }
  }
  // The slices run along the longer side: 120 by 24 is horizontal, 24 by 120 is not, and a square
  // counts as horizontal.
  const int horizontal = widget->GetWidth() >= widget->GetHeight() ? 1 : 0;
  ScaleImageThreeSlice(own, skin, horizontal, 0);
  widget->CompressImage();
  return 0;
}

int RestyleChoiceSkin(CImWidget* widget, int skinId, int present) {
  if (const int result = LaySkin(widget, skinId)) return result;
  if (CWidgetEffectBase* shading = widget->GetOverEffect(0)) shading->ClearExcludedRects(0);
  return widget->RefreshEffects(present);
}

int TintChoiceShading(CWidget* widget, uint32_t colour) {
  return widget ? ApplyTintRule(widget->GetOverEffect(0), colour) : 0;
}

void ShadeAllBut(CWidget* widget, const CWidget* part) {
  CWidgetEffectBase* shading = widget->GetOverEffect(0);
  if (!shading) return;
  shading->ClearExcludedRects(0);
  shading->ExcludeRect(part->GetFrame(), 0);
}

void FitLabel(CTxWidget* label, int room, const SLabelRows& rows) {
  if (label->GetWidth() <= room) return;
  // The size is tested before each step, so a label at 10 points can still go down to 9. From 20
  // points the six steps end at 14, which has no row below and keeps its Y.
  for (int step = 0; step < kMostShrinkSteps && label->GetWidth() > room &&
                     label->GetPointSize() >= kSmallestShrunkPoints;
       ++step)
    label->SetPointSize(label->GetPointSize() - 1.0f, 1, 0);
  const int points = static_cast<int>(std::lround(label->GetPointSize()));
  if (points == 9 || points == 10)
    label->SetY(static_cast<float>(rows.small), 0);
  else if (points == 11 || points == 12)
    label->SetY(static_cast<float>(rows.middle), 0);
  else if (points == 13)
    label->SetY(static_cast<float>(rows.large), 0);
}

// A text shorter than two characters gives a shorter piece and simply does not match.
bool IsPlaceholderText(const tCString& text) { return text.View().substr(0, 2) == u"%%"; }
