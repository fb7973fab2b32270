// The picture of a tool's stroke is painted on a small painting of its
// own: the painter's painting is not touched by it.
#include <gtest/gtest.h>

#include <memory>

#include "canvas/StrokeThumbnail.h"
#include "framework/imaging/Image.h"
#include "paint/CanvasTracing.h"
#include "tests/paint/MessageLog.h"
#include "tools/base/ToolBase.h"

namespace {

class DotTool : public CToolBase {
 public:
  DotTool() : CToolBase(4900) {}
  int RebuildTables() override { return 0; }
  float GetMinNibSize() override { return 1.0f; }
  float GetMaxNibSize() override { return 10.0f; }
  float GetDabSpacing(float) override { return 1.0f; }
  int ComputeDab(CPaintCell*, int, const float*, float, int) override { return 0; }
};

TEST(StrokeThumbnailTest, ThePaintersTracingImageIsLeftAlone) {
  MessageLog backbone{MessageLog::Role::kBackbone};
  DotTool tool;
  const std::unique_ptr<CImage> picture = RenderStrokeThumbnail(tool);
  ASSERT_NE(picture, nullptr);
  for (const uint32_t code :
       {CCanvasTracing::kMessageClear, CCanvasTracing::kMessageLoad, CCanvasTracing::kMessageShow})
    EXPECT_EQ(backbone.Count(code), 0) << std::hex << code;
}

}  // namespace
