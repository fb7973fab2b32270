#pragma once
#include <cstdint>

#include "ui/manager/Pane.h"

class CCoWidget;
class CTxWidget;

// The small popup that shows a long operation's progress: its title, the
// percentage and a filling bar. Nobody opens it: it listens to the progress
// reports of the bar mode and opens, follows and closes itself on their
// notifications. Made once at start-up and kept.
class CTN2Progress : public CTN3Pane {
 public:
  static constexpr int kPaneId = 106500;
  static constexpr int kPercentTextId = 106502;
  static constexpr int kBarId = 106505;
  // The bar's fill, a child of the bar whose width shows the fraction.
  static constexpr int kFillId = 106506;
  static constexpr int kMinWidth = 220;
  static constexpr int kWidthMargin = 40;
  static constexpr int kBarMargin = 15;
  // The text after the number; "%" while the strings leave it unset.
  static constexpr int kPercentString = static_cast<int>(0xB2D05F10u);
  // Tints this little saturated fill the bar grey.
  static constexpr float kGreySaturation = 0.2f;
  static constexpr uint32_t kGrey = 0xFFD0D0D0u;

  CTN2Progress();
  ~CTN2Progress() override;

  // Keys go nowhere while it is up; it joins the application's listeners.
  // 22 without the percentage text, the bar or its fill.
  int Build(int64_t first, int64_t second) override;
  // The first parameter points to the title.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  void ApplyTint(uint32_t colour, int redraw) override;
  // The begin, update and end of a bar-mode report; 0 to all, so that the
  // other listeners hear them too.
  int OnNotify(uint32_t code, tCCmdTarget* sender, int64_t value) override;
  // Clamped to 0..1; the same fraction again draws nothing. Drawn at once
  // with redraw. 0.
  int SetProgress(float fraction, int redraw);
  float GetShownFraction() const { return m_shownFraction; }

 private:
  CTxWidget* m_percentText = nullptr;
  CWidget* m_bar = nullptr;
  CCoWidget* m_fill = nullptr;
  float m_shownFraction = 0.0f;
  int m_listening = 0;
};

// Takes every key and answers 0: the popup's frame's key-down callback.
int SwallowKey(intptr_t data, CWidget* widget, CWidget** handled, int key);
