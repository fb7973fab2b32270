/*
 * Feeds setting messages into the manager's OnMessage and checks where they end up: as command
 * lines in the script file while recording, in the drawing state otherwise. The other direction
 * runs through ApplyDrawColour and PopDrawState, judged by the messages the backbone logged.
 * Record must come before anything that reads path, and Answer before a call that asks the
 * application for its colour or metal. The backbone's log grows through a test, so counts cover
 * everything since the start or the last clear.
 */
#include "framework/base/File.h"
#include "tests/script/recorder/ScriptManagerTesting.h"

namespace {

class ScriptManagerMessagesTest : public ScriptManagerTest {
 protected:
  void Record() {
    path = scratch.Path("recording.tmp");
    auto* file = new tCFile();
    tCFRef* reference = new tCFRef(Wide(path));
    // A failed ASSERT returns from this helper alone. The test then goes on with no recording file
    // set and the mode unchanged.
    ASSERT_EQ(file->Open(reference, kFileWrite), kResultSuccess);
    manager->SetRecordingFile(file, reference);
    manager->SetMode(kScriptRecording);
  }
  // The application's colour and metal as the backbone answers them.
  void Answer(uint32_t colour, float metal) {
    // Both values are captured by copy because the function is called long after Answer has
    // returned. The payload carries the address of the asker's variable, so a query is answered by
    // writing through it; messages that set something write nothing.
    backbone.answer = [colour, metal](uint32_t code, tCCmdTarget*, int64_t payload, int set) {
      if (set) return 0;
      if (code == CScriptManager::kQueryCurrentColour) *PointerOf<uint32_t>(payload) = colour;
      if (code == CScriptManager::kMessageMetallicValue) *PointerOf<float>(payload) = metal;
      return 0;
    };
  }
  std::string path;
  // A sender that is not the manager. OnMessage treats the manager's own messages differently, so
  // the sender matters in these tests.
  tCCmdTarget other;
};

TEST_F(ScriptManagerMessagesTest, WhileRecordingToolAndColourSettingsBecomeCommandEvents) {
  Record();
  int32_t clean = 1;
  float weight = 0.25f;
  // The message passes this struct by address, so the id must come first and the value directly
  // after it.
  struct {
    int32_t id;
    float value;
  } property{0x1234, 2.5f};
  float metal = 0.75f;
  // The clock stands still, so the wait is zero and one prefix fits each expected line.
  const std::u16string head = u"Wait: 0.000s\tEvType: Command\tCommandID: ";
  EXPECT_EQ(manager->OnMessage(CScriptManager::kMessageAutoCleanTool, &other, PayloadOf(&clean), 1), 0);
  clean = 0;
  manager->OnMessage(CScriptManager::kMessageAutoCleanTool, &other, PayloadOf(&clean), 1);
  manager->OnMessage(CScriptManager::kMessageToolWeight, &other, PayloadOf(&weight), 1);
  manager->OnMessage(CScriptManager::kMessageToolProperty, &other, PayloadOf(&property), 1);
  manager->OnMessage(CScriptManager::kMessageMetallicValue, &other, PayloadOf(&metal), 1);
  // The colour is recorded whatever the set flag; queries and null payloads
  // are not.
  manager->OnMessage(CScriptManager::kNoticeColourChanged, &other, 0xFF336699, 0);
  manager->OnMessage(CScriptManager::kMessageToolWeight, &other, PayloadOf(&weight), 0);
  manager->OnMessage(CScriptManager::kMessageToolWeight, &other, 0, 1);
  manager->OnMessage(0xFF000001u, &other, 0, 1);
  // Nine messages leave six lines. Hexadecimal values are written as 0x0 and eight digits, so
  // 0x1234 becomes 0x000001234. The file is read while the manager still has it open, so each line
  // must already have reached the disk.
  EXPECT_EQ(ReadScriptLines(path),
            (std::vector<std::u16string>{
                head + u"AutoCleanTool\tParamType: flag\tValue: { true }",
                head + u"AutoCleanTool\tParamType: flag\tValue: { false }",
                head + u"SetToolWeight\tParamType: real\tValue: { 0.25 }",
                head + u"SetToolProperty\tParamType: ToolProp\tValue: { 0x000001234 (), 2.5 }",
                head + u"SetMetallicValue\tParamType: real\tValue: { 0.75 }",
                head + u"SetForeColour\tParamType: Pixel\tValue: { 0x0FF336699 }",
            }));
  EXPECT_EQ(manager->GetDrawState().metal, 0.0f) << "while recording the state does not follow";
}

TEST_F(ScriptManagerMessagesTest, OutsideRecordingTheDrawingStateFollowsOthersButNotItself) {
  float metal = 0.5f;
  manager->OnMessage(CScriptManager::kMessageMetallicValue, &other, PayloadOf(&metal), 1);
  EXPECT_EQ(manager->GetDrawState().metal, 0.5f);
  manager->OnMessage(CScriptManager::kNoticeColourChanged, &other, 0xFF0000FF, 1);
  EXPECT_EQ(manager->GetDrawState().blue, 1.0f);
  // Hue runs from 0 to 1, which puts pure blue at 240/360, or 2/3.
  EXPECT_TRUE(std::abs(manager->GetDrawState().hue - 2.0f / 3.0f) < 1e-6f);

  // Its own announcements, and queries, leave the state alone.
  metal = 0.9f;
  manager->OnMessage(CScriptManager::kMessageMetallicValue, manager.get(), PayloadOf(&metal), 1);
  manager->OnMessage(CScriptManager::kNoticeColourChanged, manager.get(), 0xFFFF0000, 1);
  // A colour notice without the set flag is ignored here, although the same notice is written down
  // during a recording.
  manager->OnMessage(CScriptManager::kNoticeColourChanged, &other, 0xFF00FF00, 0);
  EXPECT_EQ(manager->GetDrawState().metal, 0.5f);
  EXPECT_EQ(manager->GetDrawState().GetColourPacked(), 0xFF0000FFu);

  // An announcement of the same colour keeps the hue of a grey.
  manager->GetDrawState().SetColourHLS(0.25f, 1.0f, 1.0f);
  // Lightness 1 is white at any hue, so the state already packs to 0xFFFFFFFF. White has no hue of
  // its own, and working the state out again from the packed colour would lose the 0.25.
  manager->OnMessage(CScriptManager::kNoticeColourChanged, &other, 0xFFFFFFFF, 1);
  EXPECT_EQ(manager->GetDrawState().hue, 0.25f);
}

TEST_F(ScriptManagerMessagesTest, TheDrawingColourGoesToTheApplicationOnlyWhenItDiffers) {
  manager->GetDrawState().SetColourPacked(0xFF336699u);
  manager->GetDrawState().metal = 0.25f;
  // The answer differs from the state in the top byte alone, 0x80 against 0xFF, and that does not
  // count as another colour.
  Answer(0x80336699u, 0.25f);
  EXPECT_EQ(manager->ApplyDrawColour(0), kResultSuccess);
  EXPECT_EQ(backbone.Count(CScriptManager::kNoticeColourChanged), 0);
  EXPECT_EQ(backbone.Count(CScriptManager::kMessageMetallicValue), 1) << "only the query";

  backbone.messages.clear();
  // With 1 the colour goes out first and without a comparison, although the application's answer
  // still matches.
  manager->ApplyDrawColour(1);
  EXPECT_EQ(backbone.messages.front(),
            (MessageLog::Message{CScriptManager::kNoticeColourChanged, 0xFF336699}));
  EXPECT_EQ(backbone.Count(CScriptManager::kMessageMetallicValue), 1);

  // The first pair differs in the colour by one step of the lowest byte, the second in the metal
  // alone. Either is enough to send the colour once.
  for (const auto& [colour, metal] : {std::pair{0xFF336698u, 0.25f}, std::pair{0xFF336699u, 0.5f}}) {
    backbone.messages.clear();
    Answer(colour, metal);
    manager->ApplyDrawColour(0);
    EXPECT_EQ(backbone.Count(CScriptManager::kNoticeColourChanged), 1);
  }
}

}  // namespace

namespace {

TEST_F(ScriptManagerMessagesTest, SavedDrawingStatesStopAtOneHundredAndOne) {
  EXPECT_EQ(manager->PopDrawState(), kResultBadParameter);
  manager->GetDrawState().SetColourPacked(0xFF102030u);
  // The 101st push still succeeds and the 102nd is refused, so the single pop below leaves 100.
  for (int pushed = 1; pushed <= 101; ++pushed) ASSERT_EQ(manager->PushDrawState(), kResultSuccess);
  EXPECT_EQ(manager->PushDrawState(), kResultBadParameter);

  // A pop restores the state and hands its colour to the application.
  manager->GetDrawState().SetColourPacked(0xFFFFFFFFu);
  // The application answers black, which differs from the restored 0xFF102030, so the pop has a
  // colour to send. The log is not cleared in this test, so the count of one also shows that no
  // push sent a colour.
  Answer(0xFF000000u, 0.0f);
  EXPECT_EQ(manager->PopDrawState(), kResultSuccess);
  EXPECT_EQ(manager->GetDrawState().GetColourPacked(), 0xFF102030u);
  EXPECT_EQ(backbone.messages.back().code, CScriptManager::kMessageMetallicValue);
  EXPECT_EQ(backbone.Count(CScriptManager::kNoticeColourChanged), 1);
  EXPECT_EQ(manager->GetSavedDrawStates().GetCount(), 100);
}

}  // namespace
