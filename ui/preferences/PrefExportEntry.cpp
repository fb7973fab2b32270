/*
 * Collects slider moves in a pending value and writes it to the application object on storing.
 * Loading resets that value to a marker outside the slider's 0 to 1 range.
 */
#include "ui/preferences/PrefExportEntry.h"

#include <algorithm>
#include <cmath>

#include "framework/app/AppBase.h"
#include "ui/kit/BlockSlider.h"

int CTN3PrefExportEntry::BuildControls() {
  CTN3BlockSliderCreator creator(-1, 1, 1, 0.0f, 1.0f, 1);
  BindControl<CTN3BlockSlider>(kSliderId, PayloadOf(&creator));
  return 0;
}

int CTN3PrefExportEntry::LoadSettings() {
  m_pendingQuality = kUnchanged;
  const CAppBase* app = GetApp();
  // Rounds for display only: a stored 0.876 shows as 0.88.
  if (app) SetControlValue(kSliderId, std::round(app->GetExportQuality() * 100.0f) / 100.0f);
  return 0;
}

int CTN3PrefExportEntry::StoreSettings() {
  // A NaN has to be stopped here, because std::clamp would return it unchanged.
  if (m_pendingQuality == kUnchanged || !std::isfinite(m_pendingQuality)) return 0;
  if (CAppBase* app = GetApp()) app->SetExportQuality(std::clamp(m_pendingQuality, 0.0f, 1.0f));
  return 0;
}

int CTN3PrefExportEntry::FilterMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  auto* control = dynamic_cast<CTN2Control*>(sender);
  if (code != kMessageValueChanged || !control || control->GetControlId() != kSliderId) return 0;
  if (const float* value = PointerOf<const float>(payload)) m_pendingQuality = *value;
  return 0;
}
