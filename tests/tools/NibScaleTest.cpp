// On a painting replayed at s times the recorded size every tool's nib is
// s times the recorded one: the size comes scaled, and the lengths the
// tools fix in cells grow with the replay's scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "tools/AirBrushNew.h"
#include "tools/EraserNew.h"
#include "tools/OilPaintNew.h"
#include "tools/PenNew.h"
#include "tools/PencilNew.h"
#include "tools/WaterColour.h"
#include "tools/base/ToolProperty.h"

namespace {

// A tool some way into its stroke.
template <class Tool>
class CTravelled : public Tool {
 public:
  void Travel(float length) { this->strokeLength = length; }
};

struct NibCase {
  const char* what;
  std::function<CToolBase*()> make;
  std::function<void(CToolBase&, float)> travel;
  // The nib at the start of a stroke is at least this wide at any scale.
  float opensFrom;
};

template <class Tool>
NibCase CaseOf(const char* what, std::function<void(Tool&)> set = nullptr, float opensFrom = 0.0f) {
  return {
      what,
      [set] {
        auto* tool = new CTravelled<Tool>();
        tool->ResetToDefaults();
        if (set) set(*tool);
        return tool;
      },
      [](CToolBase& tool, float length) { static_cast<CTravelled<Tool>&>(tool).Travel(length); },
      opensFrom};
}

TEST(NibScaleTest, EveryToolsNibScalesWithTheReplayWhole) {
  const NibCase cases[] = {
      CaseOf<COilPaintNew>("oil", nullptr, 1.0f),
      CaseOf<COilPaintNew>(
          "flat oil", [](COilPaintNew& oil) { oil.SetProperty(COilPaintNew::kFlatId, 1.0f); },
          1.0f),
      CaseOf<CPencilNew>("pencil"),
      CaseOf<CPencilNew>(
          "pencil in line mode",
          [](CPencilNew& pencil) { pencil.SetProperty(CPencilNew::kLineModeId, 1.0f); }),
      CaseOf<CPenNew>("pen"),
      CaseOf<CEraserNew>("eraser"),
      CaseOf<CAirBrushNew>(
          "airbrush fading along the stroke",
          [](CAirBrushNew& airbrush) { airbrush.SetProperty(CAirBrushNew::kFadeLengthId, 0.2f); }),
      CaseOf<CWaterColour>("watercolour"),
  };
  for (const NibCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Sizes across the thin pencil's and the oil's turns, a travel within
    // the oil's opening and one past it.
    for (const float size : {0.02f, 0.08f, 0.3f, 0.7f}) {
      for (const float travelled : {20.0f, 200.0f}) {
        for (const float pressure : {0.2f, 0.9f}) {
          for (const float scale : {2.0f, 0.5f}) {
            std::unique_ptr<CToolBase> recorded(c.make()), replayed(c.make());
            recorded->SetSize(size);
            c.travel(*recorded, travelled);
            replayed->SetSize(size * scale);
            replayed->SetNibMinimumScale(scale);
            c.travel(*replayed, travelled * scale);
            const float was = std::max(scale * recorded->GetNibSize(pressure), c.opensFrom);
            EXPECT_NEAR(replayed->GetNibSize(pressure), was, 1e-4f * was + 1e-5f)
                << "size " << size << " travelled " << travelled << " pressure " << pressure
                << " scale " << scale;
          }
        }
      }
    }
  }
}

}  // namespace
