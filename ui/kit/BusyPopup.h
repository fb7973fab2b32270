#pragma once
#include <cstdint>

#include "ui/manager/Pane.h"

// The wait popup of long operations whose progress cannot be told: a
// title, a text and a row of elements along which one highlighted element
// runs back and forth, a step per update. Like the progress popup it
// listens to the progress reports, of the busy mode. Made once at start-up
// and kept.
class CTN2Busy : public CTN3Pane {
 public:
  static constexpr int kPaneId = 106000;
  static constexpr int kTextId = 106001;
  static constexpr int kAnimationId = 106002;
  // The animation's user values: the highlighted element, the highlight
  // colour and the direction (0 forward, 1 back).
  static constexpr unsigned kIndexValue = 0;
  static constexpr unsigned kColourValue = 1;
  static constexpr unsigned kDirectionValue = 2;
  static constexpr uint32_t kPlain = 0xFFFFFFFFu;
  // Tints of a hue above this (magentas and reds) highlight grey.
  static constexpr float kGreyHue = 0.8f;
  static constexpr uint32_t kGrey = 0xFFD0D0D0u;
  static constexpr int kWidthMargin = 30;

  CTN2Busy();
  ~CTN2Busy() override;

  // Keys go nowhere while it is up; it joins the application's listeners.
  // 0, also when the layout lacks the text or the animation.
  int Build(int64_t first, int64_t second) override;
  // The first parameter points to the title.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  // The begin, update and end of a busy report; 0 to all.
  int OnNotify(uint32_t code, tCCmdTarget* sender, int64_t value) override;
  // The first element highlighted, going forward. 0.
  int ResetAnimation();
  CWidget* GetAnimation() const { return m_animation; }

 private:
  void Step();
  void Paint(int highlighted);

  CWidget* m_text = nullptr;
  CWidget* m_animation = nullptr;
  int m_listening = 0;
};
