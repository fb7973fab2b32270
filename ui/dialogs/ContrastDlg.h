#pragma once
#include <cstdint>

#include "ui/dialogs/AdjustmentDlgBase.h"
#include "ui/dialogs/ColourAdjustment.h"

// The colour adjustment dialog: brightness, contrast, saturation and hue
// shift of the current paint layer, with Flatten (the rendered look
// becomes flat paint) and Colourize (grey paint takes the current colour's
// hue).
class CContrastDlg : public CAdjustmentDlgBase {
 public:
  static constexpr int kPaneId = 122121;
  static constexpr int kBrightnessSlider = static_cast<int>(0xB2D05F86u);
  static constexpr int kContrastSlider = static_cast<int>(0xB2D05F87u);
  static constexpr int kSaturationSlider = static_cast<int>(0xB2D05F88u);
  static constexpr int kHueSlider = static_cast<int>(0xB2D05F89u);
  static constexpr int kFlattenToggle = static_cast<int>(0xB2D05F8Au);
  static constexpr int kColourizeToggle = static_cast<int>(0xB2D05F8Bu);
  static constexpr uint32_t kMessageApply = 0xFF0010F0u;
  static constexpr uint32_t kMessageReplay = 0xFF0010F3u;
  static constexpr uint32_t kMessageCurrentColour = 0xFF000014u;
  static constexpr uint32_t kShowCommand = 0xB2DFA0A2u;

  CContrastDlg();

  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // The layer index is the first argument; every opening starts neutral.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;

  uint32_t TransformColour(uint32_t colour) const;
  SColourAdjustment GetAdjustment() const;

 protected:
  int BuildControls() override;
  int GetControlValue(int id, float& value) override;
  int SetControlValue(int id, float value) override;
  int Commit() override;
  int AdjustRegion(CLayer* destination, CLayer* source, const tCRect& rect, int preview) override;

 private:
  int ApplyRecord(const SColourAdjustment& adjustment);
  int Replay(tCCmdTarget* sender, int64_t payload);
  void TakeCurrentHue();

  float m_contrast = 0.0f;
  float m_brightness = 0.0f;
  float m_saturation = 0.0f;
  float m_hueShift = 0.0f;
  int m_colourize = 0;
  float m_colourizeHue = 0.0f;
};
