#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "ui/kit/Control.h"

// An on/off switch with a label: its widget holds an "off" and an "on"
// child, and its state shading (over effect 0) covers all of it but the
// child of the current state. A click flips the state and reports it.
class CTN3ToggleControl : public CTN3Control {
 public:
  // To the owner: the new value the user chose (0.0 or 1.0), through a
  // pointer to a float.
  static constexpr uint32_t kMessageValueChosen = 0xFF001039u;
  // From the owner, through a pointer to a float: with the set flag the
  // state (non-zero is on); without it a query the toggle answers.
  static constexpr uint32_t kMessageValue = 0xFF00103Au;
  static constexpr int kLabelId = 130201;
  static constexpr int kOffId = 130204;
  static constexpr int kOnId = kOffId + 1;
  static constexpr int kSkinId = 130001;
  // The interface string of the label's downward shift, in pixels.
  static constexpr int kLabelShiftStringId = 294;

  CTN3ToggleControl();

  int Build(int64_t buildValue) override;
  int Restyle(int present) override;
  int ResetHighlight() override { return 0; }
  int OnResize(int present) override { return Restyle(present); }
  int HandleControlMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int SetTint(uint32_t colour, int present) override;

  // Nothing without the child of that state.
  int SetState(int on, int present);
  int SetLabel(const tCString& text, int present);
  int GetState() const { return m_state; }

 private:
  void SetUpLabel();
  static int OnLeftDown(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point);

  int32_t m_state = 0;
};
