/*
 * Checks that mixer messages sent to a tool act on the global g_paintColourMixer and are then
 * passed on to the tool's own OnToolMessage, whose result comes back to the sender. The last
 * argument of OnMessage chooses between a query (0), which writes through the payload pointer, and
 * a set (1). Because the mixer is shared by the whole process, the fixture restores its defaults
 * after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "paint/blend/PaintColourMixer.h"
#include "tests/tools/base/StrokeTesting.h"

namespace {

class RecordingTool : public CRecordingTool {
 public:
  RecordingTool() : CRecordingTool(77) {}
  int OnToolMessage(uint32_t code, tCCmdTarget*, int64_t, int) override {
    codes.push_back(code);
    // An arbitrary nonzero result, by which the tests recognise that the answer came from this
    // override.
    return 9;
  }
  std::vector<uint32_t> codes;
};

class ToolBaseTest : public ::testing::Test {
 protected:
  void TearDown() override {
    g_paintColourMixer.SetReferenceColours(CPaintColourMixer::kDefaultReferenceColours);
    g_paintColourMixer.SetRealBlending(0);
  }
  RecordingTool tool;
};

TEST_F(ToolBaseTest, RealBlendingFlagIsSetAndQueriedThroughTheTool) {
  // As the command that toggles it: query, invert, set.
  int32_t flag = -1;
  EXPECT_EQ(tool.OnMessage(CToolBase::kMessageRealBlending, &tool, PayloadOf(&flag), 0), 9);
  EXPECT_EQ(flag, 0);
  // A set carries the flag itself as the payload, whereas the query above passes a pointer to it.
  // The flag was read as 0, so 1 is sent.
  EXPECT_EQ(tool.OnMessage(CToolBase::kMessageRealBlending, &tool, !flag, 1), 9);
  EXPECT_EQ(g_paintColourMixer.GetRealBlending(), 1);
  EXPECT_EQ(g_paintColourMixer.Mix(0xFF0000FFu, 0x80FFFF00u), 0xFF01EF1Fu);
  tool.OnMessage(CToolBase::kMessageRealBlending, &tool, PayloadOf(&flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(tool.codes, std::vector<uint32_t>(3, CToolBase::kMessageRealBlending));
  EXPECT_EQ(tool.GetToolId(), 77);
}

TEST_F(ToolBaseTest, ReferenceColoursAreSetAndQueriedThroughTheTool) {
  PixelARGB colours[CPaintColourMixer::kReferenceCount];
  std::copy_n(CPaintColourMixer::kDefaultReferenceColours, 9, colours);
  colours[8] = 0xFFFF0000u;  // yellow with blue now gives red
  EXPECT_EQ(tool.OnMessage(CToolBase::kMessageMixerReferenceColours, &tool, PayloadOf(colours), 1),
            9);
  PixelARGB read[CPaintColourMixer::kReferenceCount] = {};
  tool.OnMessage(CToolBase::kMessageMixerReferenceColours, &tool, PayloadOf(read), 0);
  EXPECT_TRUE(std::equal(read, read + 9, colours));

  g_paintColourMixer.SetRealBlending(1);
  const PixelARGB mixed = g_paintColourMixer.Mix(0xFF0000FFu, 0x80FFFF00u);
  // The red channel has to exceed the green one, where the default colours gave a green mix.
  EXPECT_GT((mixed >> 16) & 0xFFu, (mixed >> 8) & 0xFFu) << std::hex << mixed;
  // A query without an answer pointer writes nothing.
  EXPECT_EQ(tool.OnMessage(CToolBase::kMessageMixerReferenceColours, &tool, 0, 0), 9);
  EXPECT_EQ(tool.codes.size(), 3u);
}

}  // namespace
