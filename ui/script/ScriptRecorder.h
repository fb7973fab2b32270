#pragma once
#include <cstdint>

#include "ui/kit/ControlPane.h"

// The dialog that starts a recording: an explanation, whether to record
// the painting's whole state at the start, and OK and Cancel. OK brings up
// the record controls and has the script manager begin the recording;
// every other way out records nothing. Released after closing, so every
// opening starts with the toggle off. UI thread only.
class CTN3ScriptRecorder : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 129750;
  static constexpr int kExplanationId = 129751;
  static constexpr int kStartStateToggle = 129752;
  static constexpr int kRecordLabelString = static_cast<int>(3000000605u);
  static constexpr int kRecordControlsPane = 129700;
  // The parts of the painting a recording starts with: some (bits 0, 2
  // and 4), or every part with the toggle on.
  static constexpr uint32_t kSomeStartState = 21;
  static constexpr uint32_t kWholeStartState = 0xFFFF;
  static constexpr int kTallestText = 500;
  static constexpr int kButtonGap = 10;

  CTN3ScriptRecorder();

  int BuildControls(int64_t first, int64_t second) override;
  int Accept(int buttonId) override;
};
