#pragma once
#include <cstdint>

#include "app/DWKBackbone.h"
#include "canvas/input/CanvasPointerInput.h"
#include "framework/base/CmdTarget.h"
#include "platform/headless/FakeClock.h"

// What hears a stroke's messages (the backdrop, or an interface object
// that hears the broadcasts): each stroke sample lets 20 ms pass, as a
// pen's packets come, and the samples and the stroke ends are counted.
template <class Base = tCCmdTarget>
class StrokeWatch : public Base {
 public:
  explicit StrokeWatch(platform::headless::FakeClock& clock) : m_clock(clock) {}
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t, int) override {
    if (code == CCanvasPointerInput::kNoticeStrokeSample) {
      m_clock.AdvanceMilliseconds(20);
      ++samples;
    }
    if (code == CDWKBackbone::kMessageLayerChanged) ++strokeEnds;
    return 0;
  }
  int samples = 0;
  int strokeEnds = 0;

 private:
  platform::headless::FakeClock& m_clock;
};
