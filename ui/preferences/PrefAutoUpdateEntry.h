#pragma once
#include "ui/preferences/PreferenceEntry.h"

// The page that switches the update check at start-up; the change takes
// effect at once.
class CTN3PrefAutoUpdateEntry : public CTN3PreferenceEntry {
 public:
  static constexpr int kPageId = 126020;
  static constexpr int kTextId = 126021;
  static constexpr int kToggleId = 126022;
  // Asked and set through the backbone, an int 0/1 behind the payload.
  static constexpr uint32_t kMessageAutoUpdateCheck = 0xFF001084u;

  CTN3PrefAutoUpdateEntry() { m_pageId = kPageId; }

  // 24 without the text or the toggle's widget.
  int BuildControls() override;
  int LoadSettings() override;
  // Sends the setting only when it changed.
  int StoreSettings() override;
};
