#pragma once
#include "ui/preferences/PreferenceEntry.h"

// The page of pen, touch and wheel input. The pen paths, the pen's own
// coordinates and touch are chosen when the program starts, so changing
// them raises the pane's restart notice; the wheel follows at once.
class CTN3PrefTabletEntry : public CTN3PreferenceEntry {
 public:
  static constexpr int kPageId = 124988;
  static constexpr int kHeadingId = 124991;
  static constexpr int kWheelToggle = 124992;
  static constexpr int kPenText = 124993;
  static constexpr int kStylusToggle = 124994;
  static constexpr int kTabletToggle = 124995;
  static constexpr int kPenCoordinatesToggle = 124996;
  static constexpr int kTouchText = 124997;
  static constexpr int kTouchToggle = 124998;
  // Each an int 0/1 behind the payload, asked or set.
  static constexpr uint32_t kMessageWheelPansCanvas = 0xFF00113Cu;
  static constexpr uint32_t kMessageStylusInput = 0xFF001065u;
  static constexpr uint32_t kMessageTabletInput = 0xFF001066u;
  static constexpr uint32_t kMessagePositionFromCursor = 0xFF001064u;

  CTN3PrefTabletEntry() { m_pageId = kPageId; }

  int BuildControls() override;
  int LoadSettings() override;
  int StoreSettings() override;

 private:
  // Sends the toggle's value when it differs from the setting asked from
  // the interface manager, and asks for the restart notice then.
  void StorePenPath(int toggleId, uint32_t code);
};
