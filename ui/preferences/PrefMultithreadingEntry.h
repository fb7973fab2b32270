#pragma once
#include "ui/preferences/PreferenceEntry.h"

// The page that lets work spread over the processors or keeps it on the
// calling thread; the next job follows the change, no restart.
class CTN3PrefMultithreadingEntry : public CTN3PreferenceEntry {
 public:
  static constexpr int kPageId = 129600;
  static constexpr int kTextId = 129601;
  static constexpr int kToggleId = 129602;

  CTN3PrefMultithreadingEntry() { m_pageId = kPageId; }

  int BuildControls() override;
  int LoadSettings() override;
  int StoreSettings() override;
};
