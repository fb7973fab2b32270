#pragma once
#include "ui/kit/Control.h"

class CTimeStep;
class CWidgetEffectBase;

// The standard clickable button: a skin laid for its size, a label fitted
// into it (child 130301, a text widget), an optional state image (child
// 130303, a mask widget with one image or a list), a glow (the widget's
// over effect 0, a gradient) that fades in while the pointer rests on it
// and takes the interface tint, and a click that runs its command or is
// reported to its owner. Its widget is an image widget.
class CTN3PushButton : public CTN3Control {
 public:
  static constexpr int kLabelId = 130301;
  static constexpr int kStateImageId = 130303;
  // A string file moves every label down by this string's number.
  static constexpr int kLabelOffsetString = 294;
  // The glow's opacity while the pointer is over the button.
  static constexpr float kHoverGlow = 180.0f;

  CTN3PushButton();

  // The build value's low word names the label's string and the state
  // image (0: the widget's own id names the label, and there is no state
  // image). Never fails: what is missing is left out. Restyle's answer.
  int Build(int64_t buildValue) override;
  // Lays the skin for the widget's size: 0, also when there is none.
  int Restyle(int present) override;
  int OnResize(int present) override { return Restyle(present); }
  int ResetHighlight() override;
  int SetHighlight(int highlighted, int apply, int present) override;
  int ReleaseHighlight() override;
  // Inactive: opacity 128 and the glow held at the idle level; active
  // again: opacity 255 and the glow follows the pointer.
  int SetActive(int active, int apply, int present) override;
  int IsActive() override;
  // The tint rule on the glow.
  int SetTint(uint32_t colour, int present) override;

  // Shows the entry of the state image's list; nothing outside it. 0.
  int SetChildImageFrame(int index, int present);
  // Sets the label and widens the button (never narrows it) to the
  // label's width plus 20, laying the skin again; the label's failure is
  // answered and the width then stays.
  int SetLabelTextAndFit(const tCString& text, int present);

  // The skin image for a widget of the size, 0 for none.
  static int SkinIdForSize(int width, int height, int altSkin);

  CWidgetEffectBase* GetGlowEffect() const { return m_glowEffect; }
  int IsHorizontal() const { return m_horizontal; }
  void SetAltSkin(int alt) { m_altSkin = alt; }
  void SetAutoSkin(int on) { m_autoSkin = on; }
  void SetIdleGlow(float glow) { m_idleGlow = glow; }
  void SetHighlightGlow(float glow) { m_highlightGlow = glow; }

 private:
  // The glow fade, user object 0 of the widget (which owns it).
  CTimeStep* GlowFade() const;
  void BuildLabel(int64_t buildValue);
  void BuildStateImage(int64_t buildValue);
  static int OnGlowingTick(intptr_t data, CWidget* widget);

  float m_idleGlow = 0.0f;
  float m_highlightGlow = 180.0f;
  // Owned by the widget.
  CWidgetEffectBase* m_glowEffect = nullptr;
  int32_t m_altSkin = 0;
  int32_t m_horizontal = 1;
  int32_t m_autoSkin = 1;
};
