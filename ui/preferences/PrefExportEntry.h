#pragma once
#include "ui/preferences/PreferenceEntry.h"

// The page of the export quality, the fraction the application object
// hands the image writers. The slider shows it to the hundredth; an
// untouched slider leaves the finer stored value as it is.
class CTN3PrefExportEntry : public CTN3PreferenceEntry {
 public:
  static constexpr int kPageId = 126050;
  static constexpr int kSliderId = 126051;
  static constexpr float kUnchanged = -1.0f;

  CTN3PrefExportEntry() { m_pageId = kPageId; }

  int BuildControls() override;
  int LoadSettings() override;
  int StoreSettings() override;
  // The slider's moves become the pending quality.
  int FilterMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  float GetPendingQuality() const { return m_pendingQuality; }

 private:
  float m_pendingQuality = kUnchanged;
};
