/*
 * Stacks the page's text and toggle, then mirrors one backbone integer in the toggle. Loading and
 * storing share a message code: a query reads the value, a send writes it.
 */
#include "ui/preferences/PrefAutoUpdateEntry.h"

#include "framework/base/Result.h"
#include "framework/widgets/Widget.h"
#include "ui/kit/ToggleControl.h"

int CTN3PrefAutoUpdateEntry::BuildControls() {
  if (!m_contentWidget) return 0;
  if (!FindContentWidget(kTextId) || !FindContentWidget(kToggleId)) return kResultCreateFailed;
  const int y = PlaceAt(kTextId, FindContentWidget(kTextId)->GetFrame().top, 5);
  SetContentHeight(PlaceAt(kToggleId, y, 10));
  BindControl<CTN3ToggleControl>(kToggleId, 0);
  return 0;
}

int CTN3PrefAutoUpdateEntry::LoadSettings() {
  if (!FindControl(kToggleId)) return 0;
  int32_t check = 0;
  QueryBackbone(kMessageAutoUpdateCheck, this, PayloadOf(&check));
  SetControlValue(kToggleId, check ? 1.0f : 0.0f);
  return 0;
}

int CTN3PrefAutoUpdateEntry::StoreSettings() {
  if (!FindControl(kToggleId)) return 0;
  // Stays 0 if the query leaves it untouched; then the setting counts as off and only a
  // switched-on toggle is sent.
  int32_t current = 0;
  QueryBackbone(kMessageAutoUpdateCheck, this, PayloadOf(&current));
  int32_t chosen = GetControlValue(kToggleId) != 0.0f ? 1 : 0;
  if (chosen != current) SendToBackbone(kMessageAutoUpdateCheck, this, PayloadOf(&chosen));
  return 0;
}
