#pragma once
#include "ui/kit/Control.h"

class CTimeStep;

// The plain button: its widget's resource says which buttons it answers,
// and a widget whose resource opacity is below 255 brightens towards the
// hover opacity while the pointer is over it and dims back after.
class CTN2Button : public CTN2Control {
 public:
  CTN2Button();

  // Installs the press callbacks and the hover fade; always 0.
  int Build(int64_t buildValue) override;
  int ResetHighlight() override;
  int SetHighlight(int highlighted, int apply, int present) override;
  int ReleaseHighlight() override;
  int SetActive(int active, int apply, int present) override;
  int IsActive() override;

  float GetNormalOpacity() const { return m_normalOpacity; }
  float GetHoverOpacity() const { return m_hoverOpacity; }
  void SetHoverOpacity(float opacity) { m_hoverOpacity = opacity; }
  // 0 switches the hover fade off.
  void SetHoverHighlight(int on) { m_hoverHighlight = on; }

 private:
  // The fade, user object 0 of the widget (which owns it); null without.
  CTimeStep* Fade() const;
  // The fade's value rounded onto the widget's opacity when it differs.
  void ApplyFade(CTimeStep& fade, int present);
  static int OnFadingTick(intptr_t data, CWidget* widget);

  float m_normalOpacity = 255.0f;
  float m_hoverOpacity = 240.0f;
  // Milliseconds per opacity unit.
  float m_fadeStepInterval = 1.0f;
  int32_t m_hoverHighlight = 1;
};
