/*
 * Small helpers that act on widgets handed in by the caller and keep no state of their own. Only
 * the pulse has an order of calls: AttachPulse stores a time track in the indicator's user object
 * slot, StartPulse restarts that track and installs PulseTick, and each tick turns the track's
 * value into opacity until StopPulse removes the handler. FitTextHeight and PulseTick need a real
 * widget; the others do nothing when theirs is missing.
 */
#include "ui/script/ScriptControlsLook.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageList.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/TimeTrack.h"
#include "framework/widgets/TxWidget.h"
#include "ui/kit/Control.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/TintRule.h"

namespace {

constexpr STintLimits kIndicatorTintLimits{0.2f, false, 1.0f, 0.2f};
constexpr uint32_t kNeutralIndicator = 0xFFD0D0D0u;
constexpr float kPulseHigh = 200.0f;
constexpr float kPulseMilliseconds = 1000.0f;
constexpr float kPulseSteps = 200.0f;
constexpr unsigned kPulseSlot = 0;
constexpr float kLabelFontSize = 14.0f;
constexpr int kLabelFitSteps = 6;
constexpr int kLabelTop = 7;
constexpr int kLabelMargin = 8;
constexpr float kSmallestFittedSize = 9.0f;

}  // namespace

void FitStateLabel(CWidget* widget, const CWidget* main, uint32_t textId) {
  auto* label = dynamic_cast<CTxWidget*>(widget);
  if (!label || !main) return;
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, static_cast<int>(textId));
  label->SetText(text, 1, 0);
  // The size and top are reset on each call, because an earlier, longer text may have left the
  // label smaller and lower.
  label->SetPointSize(kLabelFontSize, 1, 0);
  label->SetY(kLabelTop, 0);
  const auto tooWide = [&] {
    return label->GetRenderer().GetTextWidth(text) > main->GetWidth() - kLabelMargin;
  };
  if (!tooWide()) return;
  for (int step = 0; step < kLabelFitSteps; ++step) {
    if (!tooWide() || label->GetPointSize() < kSmallestFittedSize) break;
    label->SetPointSize(label->GetPointSize() - 1.0f, 1, 0);
  }
  // A label that first fits at 11 points, after three steps, moves from 7 to 8; one that ends at
  // 10 moves to 9.
  const long size = std::lround(label->GetPointSize());
  if (size == 9 || size == 10) label->SetY(9, 0);
  if (size == 11 || size == 12) label->SetY(8, 0);
}

void ShowButtonGlyph(CTN2Control* button, int glyph, uint32_t colour) {
  CWidget* widget = button ? button->GetWidget() : nullptr;
  auto* image =
      widget ? dynamic_cast<CMaskWidget*>(widget->FindChildById(CTN3PushButton::kStateImageId))
             : nullptr;
  if (!image) return;
  if (tCImageList8* list = image->GetImageList()) {
    // The glyph is looked up by resource id, since its index depends on how the list was filled.
    // An id that is not in the list leaves the selected image as it was, yet the colour below
    // still applies.
    for (int i = 0; i < list->GetCount(); ++i)
      if (list->GetEntries()[i] && list->GetEntries()[i]->GetId() == glyph)
        image->SelectImage(i, 0, 1);
  }
  image->SetColour(colour, 0);
}

int AttachPulse(CWidget* indicator) {
  if (!indicator) return kResultSuccess;
  auto* track = new (std::nothrow)
      CTimeTrack(0.0f, kPulseHigh, kPulseMilliseconds, kPulseSteps, CTimeTrack::kBackAndForth, 1);
  if (!track) return kResultOutOfMemory;
  indicator->SetUserObject(kPulseSlot, track);
  return kResultSuccess;
}

void StopPulse(CWidget* indicator) {
  if (!indicator) return;
  // The handler goes before the opacity, so no later tick can light the indicator again. The track
  // stays in its slot for the next StartPulse.
  indicator->SetTickHandler(nullptr, 0);
  indicator->SetOpacity(0, 0);
}

void StartPulse(CWidget* indicator) {
  if (!indicator) return;
  if (auto* track = dynamic_cast<CTimeTrack*>(indicator->GetUserObject(kPulseSlot)))
    track->Restart();
  indicator->SetTickHandler(PulseTick, 0);
}

void TintIndicator(CWidget* widget, uint32_t colour) {
  if (auto* indicator = dynamic_cast<CCoWidget*>(widget))
    indicator->SetColour(TintsInOwnHue(colour, kIndicatorTintLimits) ? colour : kNeutralIndicator,
                         0);
}

int PulseTick(intptr_t, CWidget* widget) {
  auto* track = dynamic_cast<CTimeTrack*>(widget->GetUserObject(kPulseSlot));
  if (!track) return 0;
  // A track that has stopped holds its end value.
  const float value = track->IsRunning() ? track->GetValue() : track->GetEnd();
  const int opacity = static_cast<int>(std::lround(value));
  // Repaints only when the rounded opacity differs from the one shown, as several ticks can round
  // to the same number.
  if (opacity != widget->GetOpacity()) widget->SetOpacity(opacity, 1);
  return 0;
}

int PlaceBesideWindowMiddle(const CWidget* main, PanePlacement& placement, int& kind) {
  if (!main) return 0;
  // A main window of 1000 by 800 gives x 510 and y 440.
  placement.x = static_cast<float>(main->GetWidth() / 2 + 10);
  placement.y = static_cast<float>(main->GetHeight() / 2 + 40);
  kind = kPlacementMainWindow;
  return kResultHandled;
}

int FitTextHeight(CTxWidget* text, int tallest) {
  const int needed = text->GetRenderer().GetTextHeight(text->GetText(), text->GetWidth());
  text->SetFitToText(0);
  text->SetHeight(static_cast<float>(std::min(needed, tallest)), 0);
  return text->GetFrame().bottom;
}
