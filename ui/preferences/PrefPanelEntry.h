#pragma once
#include "ui/preferences/PreferenceEntry.h"

// The page of the global panel scale and rotation, each with a button
// back to its default, and a button that forgets where every panel was
// (at once, whatever closes the pane). The sliders' choices wait for OK.
class CTN3PrefPanelEntry : public CTN3PreferenceEntry {
 public:
  static constexpr int kPageId = 126000;
  static constexpr int kScaleSlider = 126001;
  static constexpr int kRotationSlider = 126002;
  static constexpr int kResetScaleButton = 126003;
  static constexpr int kResetRotationButton = 126004;
  static constexpr int kForgetPlacesButton = 126005;
  static constexpr int kHeadingId = 126006;
  static constexpr int kResetLabel = static_cast<int>(3000000065u);
  static constexpr int kPercentSuffix = static_cast<int>(3000000272u);
  static constexpr uint32_t kSetScaleCommand = 0xB2DFA168u;
  static constexpr uint32_t kSetRotationCommand = 0xB2DFA169u;
  static constexpr float kUnchanged = -1.0f;
  static constexpr float kMinScale = 0.25f;
  static constexpr float kScaleRange = 1.75f;

  CTN3PrefPanelEntry() { m_pageId = kPageId; }

  int BuildControls() override;
  int LoadSettings() override;
  int StoreSettings() override;
  int FilterMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnButtonClick(CTN2Control* control, int64_t payload) override;

  float GetPendingScale() const { return m_pendingScale; }
  float GetPendingRotation() const { return m_pendingRotation; }

 private:
  float m_pendingScale = kUnchanged;
  float m_pendingRotation = kUnchanged;
};
