#pragma once
#include "ui/pickers/PreciseColourPane.h"

// The precise colour pane as a floating panel over the paint colour itself:
// every change the user makes is applied at once, and a colour set
// elsewhere moves its markers and sliders without being sent back. Not
// modal; the same command opens and closes it.
class CTN3FloatingPreciseColourPane : public CTN3PreciseColourPane {
 public:
  static constexpr int kPaneId = 140250;
  static constexpr int kTitleString = 112181;
  static constexpr int kStateTag = static_cast<int>(0xFF003E9Eu);

  CTN3FloatingPreciseColourPane();

  int Refresh(int, int, int64_t first, int64_t) override;
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int OnColourChanged(PixelARGB colour) override;

  // Whether a notice of the paint colour is being applied.
  bool IsFollowing() const { return m_following; }

 private:
  bool m_following = false;
};
