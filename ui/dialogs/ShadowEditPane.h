#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/Geometry.h"
#include "ui/kit/ControlPane.h"
#include "ui/kit/ShadowSettings.h"

// The small dialog that edits one drop shadow: colour, opacity, blur
// radius and offset, with a preview of the shadow under a sample that a
// drag moves. Opened by "CID_ShowShadowEditDialog" with a
// CTN3ShadowEditSetup; OK hands the edited record to the requester with
// 0xFF001133, any other close discards the edits. One pane per request:
// it is released when it closes.
class CTN3ShadowEditPane : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 124850;
  static constexpr int kPreview = 124855;
  static constexpr int kSample = 124856;
  static constexpr int kBlurSlider = 124860;
  static constexpr int kOpacitySlider = 124861;
  static constexpr int kOffsetXSlider = 124862;
  static constexpr int kOffsetYSlider = 124863;
  static constexpr int kSwatch = 124870;
  static constexpr int kPixelsUnitString = 124865;
  static constexpr uint32_t kMessageShadowChosen = 0xFF001133u;
  static constexpr uint32_t kMessageColourChosen = 0xFF0010F8u;
  static constexpr uint32_t kMessageItemColour = 0xFF001135u;
  static constexpr uint32_t kShowPreciseColourForItem = 0xB2DFA167u;
  static constexpr uint32_t kTriggerFloatingColour = 0xB2DFA171u;
  static constexpr float kMaxBlur = 50.0f;
  static constexpr int kMaxOffset = 50;
  // A swatch held longer than this opens the floating colour picker.
  static constexpr uint32_t kHoldMilliseconds = 500;

  CTN3ShadowEditPane();
  ~CTN3ShadowEditPane() override;

  // 6 without a setup or its record.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int OnClosing(int transition, int redraw, int64_t first, int64_t second) override;
  int BuildControls(int64_t first, int64_t second) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnControlPressed(CTN2Control* control, int64_t point) override;
  int OnControlClicked(CTN2Control* control, int64_t point) override;
  // OK (123031) and the other button close at once with their id.
  int Accept(int buttonId) override;

  // The record's values into the control of the id (-1: every control)
  // and the preview.
  void UpdateControls(int id, int repaint);
  // A slider's value in [0, 1] into the record.
  void SetFromSlider(int id, float value);
  // The preview's drag: the offset the pointer's way gives, clamped.
  void DragOffsetBy(tCPoint start, tCPoint moved, int repaint);

  const ShadowSettings* GetSettings() const { return m_settings.get(); }
  int GetTag() const { return m_tag; }

 private:
  int TrackPreviewDrag(CTN2Control* preview, tCPoint press);
  int TrackSwatchHold(CTN2Control* swatch);

  int m_tag = -1;
  std::unique_ptr<ShadowSettings> m_settings;
};
