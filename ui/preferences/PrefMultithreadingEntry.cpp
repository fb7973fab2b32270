/*
 * Shows one toggle for the global MultithreadingEnabled: BuildControls places it below the page's
 * text, LoadSettings shows the setting and StoreSettings writes it back.
 */
#include "ui/preferences/PrefMultithreadingEntry.h"

#include "framework/base/JobGroup.h"
#include "framework/widgets/Widget.h"
#include "ui/kit/ToggleControl.h"

int CTN3PrefMultithreadingEntry::BuildControls() {
  if (!m_contentWidget) return 0;
  int y = 10;
  if (CWidget* text = FindContentWidget(kTextId)) y = text->GetFrame().bottom + 5;
  if (!FindContentWidget(kToggleId)) {
    SetContentHeight(y);
    return 0;
  }
  SetContentHeight(PlaceAt(kToggleId, y, 10));
  BindControl<CTN3ToggleControl>(kToggleId, 0);
  return 0;
}

int CTN3PrefMultithreadingEntry::LoadSettings() {
  SetControlValue(kToggleId, MultithreadingEnabled ? 1.0f : 0.0f);
  return 0;
}

int CTN3PrefMultithreadingEntry::StoreSettings() {
  // A layout without the toggle keeps the setting, as there is no choice to read.
  if (!FindControl(kToggleId)) return 0;
  const int chosen = GetControlValue(kToggleId) != 0.0f ? 1 : 0;
  if (chosen != MultithreadingEnabled) MultithreadingEnabled = chosen;
  return 0;
}
