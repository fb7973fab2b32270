/*
 * Ties the style buttons, a magnify toggle and an opacity slider to the cursor manager. Loading
 * reads the manager directly, while storing goes through commands of the interface manager. The
 * chosen style is kept as a button id in m_selectedStyleButton, which SelectCursorStyle sets for
 * loading and clicks alike, along with the highlights and the slider's state. BuildControls has to
 * run first, since the other methods work on the bound controls.
 */
#include "ui/preferences/PrefCursorEntry.h"

#include <cmath>
#include <memory>
#include <new>

#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEffectTexture.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/CursorManager.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ToggleControl.h"
#include "ui/manager/UIManager.h"

namespace {

// The picture lies over the button as its fourth over effect.
constexpr int kPictureEffect = 3;

CTN2CursorManager* CursorManager() {
  CTN3UIManager* manager = GetUIManager();
  return manager ? dynamic_cast<CTN2CursorManager*>(manager->GetManager(InterfaceManager::kCursors))
                 : nullptr;
}

void Execute(uint32_t command, const CommandParameter& parameter, tCCmdTarget* sender) {
  if (CTN3UIManager* manager = GetUIManager()) manager->ExecuteCommand(command, parameter, sender);
}

}  // namespace

void CTN3PrefCursorEntry::BindStyleButton(int index) {
  CTN3PushButton* button = BindControl<CTN3PushButton>(kPreciseButton + index, 0);
  if (!button) return;
  CWidget* widget = button->GetWidget();
  const tCRect frame = widget->GetFrame();
  // Centres the caption on the button: with a button from 100 to 180 and a caption 60 wide, x is
  // 140 - 30 = 110.
  if (CWidget* caption = FindContentWidget(kFirstCaption + index))
    caption->SetX(static_cast<float>((frame.left + frame.right) / 2 - caption->GetWidth() / 2), 0);
  std::unique_ptr<CWidgetEffectTexture> picture(new (std::nothrow) CWidgetEffectTexture());
  CImage* image = CreateImageFromResourceId(kFirstPicture + index, nullptr, nullptr);
  if (!picture || !image) {
    delete image;
    return;
  }
  picture->SetImage(image, 0);
  picture->SetBlendMode(0, 0);
  // The effect passes to the widget only when the call returns 0; otherwise the unique_ptr still
  // owns it and frees it here.
  if (widget->SetOverEffect(picture.get(), kPictureEffect, 0) == 0) picture.release();
}

int CTN3PrefCursorEntry::BuildControls() {
  for (int index = 0; index < 4; ++index) BindStyleButton(index);
  BindControl<CTN3ToggleControl>(kMagnifyToggle, 0);
  CTN3BlockSliderCreator creator(-1, 1, 1, 0.0f, 1.0f, 1);
  BindControl<CTN3BlockSlider>(kOpacitySlider, PayloadOf(&creator));
  return 0;
}

int CTN3PrefCursorEntry::LoadSettings() {
  const CTN2CursorManager* cursors = CursorManager();
  if (!cursors) return 0;
  const int style = cursors->GetCursorStyle();
  // A style outside the range selects nothing. On a fresh page m_selectedStyleButton then stays
  // -1, and StoreSettings sends no style unless a button is clicked.
  if (style >= CTN2CursorManager::kPreciseStyle && style <= CTN2CursorManager::kToolStyle)
    SelectCursorStyle(kPreciseButton + style, 0);
  SetControlValue(kMagnifyToggle, cursors->GetMagnifyPreciseCursors() ? 1.0f : 0.0f);
  // Turns 0 to 255 into the slider's 0 to 1, the inverse of the scaling in StoreSettings: 51
  // becomes 0.2.
  SetControlValue(kOpacitySlider, static_cast<float>(cursors->GetPreciseCursorOpacity()) / 255.0f);
  return 0;
}

void CTN3PrefCursorEntry::SelectCursorStyle(int buttonId, int redraw) {
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CTN2Control* control = m_controls.GetAt(i);
    const int id = control->GetControlId();
    // Whatever is not skipped here is treated as a style button, so a new control of another kind
    // must be added to this test.
    if (id == kMagnifyToggle || id == kOpacitySlider) continue;
    control->SetHighlight(id == buttonId ? 1 : 0, 1, redraw);
  }
  if (CTN2Control* slider = FindControl(kOpacitySlider)) {
    const int precise = buttonId == kPreciseButton;
    slider->SetActive(precise, 1, 0);
    slider->GetWidget()->SetOpacity(precise ? 255 : 128, redraw);
  }
  m_selectedStyleButton = buttonId;
}

int CTN3PrefCursorEntry::OnButtonClick(CTN2Control* control, int64_t) {
  const int id = control ? control->GetControlId() : -1;
  // The spare button's id lies just above kToolButton, so clicking it changes nothing.
  if (id >= kPreciseButton && id <= kToolButton) SelectCursorStyle(id, 1);
  return 0;
}

int CTN3PrefCursorEntry::StoreSettings() {
  if (m_selectedStyleButton >= kPreciseButton && m_selectedStyleButton <= kToolButton)
    Execute(kSetCursorStyle, CommandParameter::Integer(m_selectedStyleButton - kPreciseButton),
            this);
  if (FindControl(kMagnifyToggle)) {
    int32_t magnify = GetControlValue(kMagnifyToggle) != 0.0f ? 1 : 0;
    Execute(kSetMagnifyPreciseCursor, CommandParameter::Record(&magnify), this);
  }
  if (FindControl(kOpacitySlider)) {
    // Halves go to the even neighbour: 0.5 is 128.
    const auto opacity =
        static_cast<int>(std::nearbyint(GetControlValue(kOpacitySlider) * 255.0f));
    Execute(kSetPreciseCursorOpacity, CommandParameter::Integer(opacity), nullptr);
  }
  return 0;
}
