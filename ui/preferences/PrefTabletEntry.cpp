/*
 * Shows the pen, touch and wheel toggles on one preferences page, fills them from the current
 * settings and writes the choices back. BuildControls stacks the widgets and binds the toggles,
 * LoadSettings asks for most values by message and reads touch from the pen input settings, and
 * StoreSettings returns them the same way. A toggle missing from the layout is passed over in each
 * step.
 */
#include "ui/preferences/PrefTabletEntry.h"

#include "framework/app/PenInputSettings.h"
#include "framework/widgets/Widget.h"
#include "ui/kit/ToggleControl.h"

int CTN3PrefTabletEntry::BuildControls() {
  if (!m_contentWidget) return 0;
  int y = 10;
  if (CWidget* heading = FindContentWidget(kHeadingId)) y = heading->GetFrame().bottom + 5;
  // The ids run without a gap from kWheelToggle to kTouchToggle, so their numeric order is the
  // order on the page. With y at 45, a text goes to 55 and leaves 5 below it, while a toggle goes
  // to 45 and leaves 10.
  for (int id = kWheelToggle; id <= kTouchToggle; ++id) {
    if (!FindContentWidget(id)) continue;
    if (id == kPenText || id == kTouchText) {
      y = PlaceAt(id, y + 10, 5);
      continue;
    }
    y = PlaceAt(id, y, 10);
    BindControl<CTN3ToggleControl>(id, 0);
  }
  SetContentHeight(y);
  return 0;
}

int CTN3PrefTabletEntry::LoadSettings() {
  int32_t value = 0;
  QueryBackbone(kMessageWheelPansCanvas, this, PayloadOf(&value));
  SetControlValue(kWheelToggle, value ? 1.0f : 0.0f);
  // Cleared before each query, so that one left unanswered shows 0 and not the previous answer.
  value = 0;
  QueryBackdrop(kMessageStylusInput, this, PayloadOf(&value));
  SetControlValue(kStylusToggle, value ? 1.0f : 0.0f);
  value = 0;
  QueryBackdrop(kMessageTabletInput, this, PayloadOf(&value));
  SetControlValue(kTabletToggle, value ? 1.0f : 0.0f);
  value = 0;
  QueryBackbone(kMessagePositionFromCursor, this, PayloadOf(&value));
  // The toggle shows the pen's own coordinates: the opposite.
  SetControlValue(kPenCoordinatesToggle, value ? 0.0f : 1.0f);
  SetControlValue(kTouchToggle, GetPenInputSettings().touchInput ? 1.0f : 0.0f);
  return 0;
}

void CTN3PrefTabletEntry::StorePenPath(int toggleId, uint32_t code) {
  // An absent control reads as 0, which would otherwise be stored as a choice to switch the
  // setting off.
  if (!FindControl(toggleId)) return;
  int32_t current = 0;
  QueryBackdrop(code, this, PayloadOf(&current));
  int32_t chosen = GetControlValue(toggleId) != 0.0f ? 1 : 0;
  if (chosen == current) return;
  SendToBackbone(code, this, PayloadOf(&chosen));
  RaiseRestartNotice();
}

int CTN3PrefTabletEntry::StoreSettings() {
  StorePenPath(kStylusToggle, kMessageStylusInput);
  StorePenPath(kTabletToggle, kMessageTabletInput);
  if (FindControl(kPenCoordinatesToggle)) {
    int32_t current = 0;
    QueryBackbone(kMessagePositionFromCursor, this, PayloadOf(&current));
    // Undoes the inversion made on loading: a toggle at 1.0 stores 0, one at 0.0 stores 1.
    int32_t chosen = GetControlValue(kPenCoordinatesToggle) != 1.0f ? 1 : 0;
    if (chosen != current) {
      SendToBackbone(kMessagePositionFromCursor, this, PayloadOf(&chosen));
      RaiseRestartNotice();
    }
  }
  // The canvas takes the wheel setting on every OK.
  if (FindControl(kWheelToggle)) {
    int32_t pans = GetControlValue(kWheelToggle) == 1.0f ? 1 : 0;
    SendToBackbone(kMessageWheelPansCanvas, this, PayloadOf(&pans));
  }
  if (FindControl(kTouchToggle)) {
    const int chosen = GetControlValue(kTouchToggle) == 1.0f ? 1 : 0;
    if (chosen != GetPenInputSettings().touchInput) {
      GetPenInputSettings().touchInput = chosen;
      RaiseRestartNotice();
    }
  }
  return 0;
}
