/*
 * Lets the user set one scale and one rotation for the panels, as slider positions from 0 to 1.
 * LoadSettings resets both pending values and shows the panel state manager's current ones; slider
 * messages and the reset buttons then change only the pending values and the sliders.
 * StoreSettings turns the pending values into commands and skips one still at kUnchanged.
 * Forgetting the panel places goes straight to the panel state manager, outside this path.
 */
#include "ui/preferences/PrefPanelEntry.h"

#include <algorithm>
#include <cmath>

#include "framework/widgets/Widget.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/PreferencesPane.h"

namespace {

// Maps 0.25..2.0 onto 0..1, the inverse of the sum in FilterMessage: scale 1.0 gives 0.75 / 1.75,
// about 0.43.
float SliderOfScale(float scale) {
  return (scale - CTN3PrefPanelEntry::kMinScale) / CTN3PrefPanelEntry::kScaleRange;
}

}  // namespace

int CTN3PrefPanelEntry::BuildControls() {
  int y = 10;
  // y is the top of the first row; the second lies 34 below and the content ends at y + 102.
  // Without a heading y stays 10, which gives rows at 10 and 44 and a height of 112.
  if (CWidget* heading = FindContentWidget(kHeadingId)) y = heading->GetFrame().bottom + 7;
  if (CWidget* button = FindContentWidget(kResetScaleButton)) button->SetY(static_cast<float>(y), 0);
  if (CWidget* button = FindContentWidget(kResetRotationButton))
    button->SetY(static_cast<float>(y + 34), 0);
  BindControl<CTN3PushButton>(kResetScaleButton, kResetLabel);
  BindControl<CTN3PushButton>(kResetRotationButton, kResetLabel);
  // Its caption is the string of its id.
  BindControl<CTN3PushButton>(kForgetPlacesButton, kForgetPlacesButton);
  CTN3BlockSliderCreator scale(kPercentSuffix, 0, 1, 25.0f, 200.0f, 1);
  CTN3BlockSliderCreator rotation(-1, 0, 1, 0.0f, 360.0f, 1);
  rotation.suffixText = u"\u00B0";
  if (CWidget* slider = FindContentWidget(kScaleSlider)) slider->SetY(static_cast<float>(y), 0);
  if (CWidget* slider = FindContentWidget(kRotationSlider))
    slider->SetY(static_cast<float>(y + 34), 0);
  auto* scaleSlider = BindControl<CTN3BlockSlider>(kScaleSlider, PayloadOf(&scale));
  auto* rotationSlider = BindControl<CTN3BlockSlider>(kRotationSlider, PayloadOf(&rotation));
  // The two sliders form a ring, each the other's next and previous.
  if (scaleSlider && rotationSlider) {
    scaleSlider->SetNextSlider(rotationSlider);
    scaleSlider->SetPreviousSlider(rotationSlider);
    rotationSlider->SetNextSlider(scaleSlider);
    rotationSlider->SetPreviousSlider(scaleSlider);
  }
  SetContentHeight(y + 102);
  return 0;
}

int CTN3PrefPanelEntry::LoadSettings() {
  m_pendingScale = kUnchanged;
  m_pendingRotation = kUnchanged;
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  const CTN3PanelStateManager& panels = manager->GetPanelStateManager();
  SetControlValue(kScaleSlider, SliderOfScale(panels.GetPanelScale()));
  // A full turn shows as none.
  const float rotation = panels.GetPanelRotation();
  SetControlValue(kRotationSlider, rotation == 1.0f ? 0.0f : rotation);
  return 0;
}

int CTN3PrefPanelEntry::FilterMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  auto* control = dynamic_cast<CTN2Control*>(sender);
  const float* value = PointerOf<const float>(payload);
  // NaN is turned away here because std::clamp in StoreSettings would hand it on unchanged.
  if (code != kMessageValueChanged || !control || !value || !std::isfinite(*value)) return 0;
  // Position 0.5 becomes 0.5 * 1.75 + 0.25 = 1.125.
  if (control->GetControlId() == kScaleSlider) m_pendingScale = *value * kScaleRange + kMinScale;
  if (control->GetControlId() == kRotationSlider) m_pendingRotation = *value;
  return 0;
}

int CTN3PrefPanelEntry::OnButtonClick(CTN2Control* control, int64_t) {
  switch (control->GetControlId()) {
    case kResetScaleButton:
      // Set directly, so the reset reaches StoreSettings without relying on the slider to report
      // its move.
      m_pendingScale = 1.0f;
      SetControlValue(kScaleSlider, SliderOfScale(1.0f));
      return 0;
    case kResetRotationButton:
      m_pendingRotation = 0.0f;
      SetControlValue(kRotationSlider, 0.0f);
      return 0;
    case kForgetPlacesButton:
      if (CTN3UIManager* manager = GetUIManager()) manager->GetPanelStateManager().ClearStates();
      if (m_pane) m_pane->ShowRestartNotice();
      return 0;
    default:
      return 0;
  }
}

int CTN3PrefPanelEntry::StoreSettings() {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  // Clamped to the ranges whatever the slider reported.
  if (m_pendingScale != kUnchanged)
    manager->ExecuteCommand(kSetScaleCommand,
                            CommandParameter::Real(std::clamp(m_pendingScale, kMinScale, 2.0f)),
                            this);
  if (m_pendingRotation != kUnchanged)
    manager->ExecuteCommand(kSetRotationCommand,
                            CommandParameter::Real(std::clamp(m_pendingRotation, 0.0f, 1.0f)),
                            this);
  return 0;
}
