#pragma once
#include "framework/base/CmdTarget.h"

// The automatic painter that repaints a picture stroke by stroke on the
// application's tick. No run can be started yet, so a step paints nothing.
class CPicturizer2000 : public tCCmdTarget {
 public:
  CPicturizer2000() = default;
  ~CPicturizer2000() override = default;

  // One tick of the run under way: 0.
  int Step() { return 0; }
};
