// The reference picture events played against the real reference manager
// of the interface, over windows shown from pictures.
#include <string>
#include <vector>

#include "framework/widgets/RotaterWidget.h"
#include "script/recorder/ScriptManager.h"
#include "tests/content/references/ReferenceTesting.h"
#include "tests/framework/base/WideStringPrinter.h"
#include "tests/paint/MessageLog.h"

namespace {

// The interface's reference manager over the fixture's container; the
// other managers are plain stand-ins. The backbone hands the reference
// messages to it, as the program's does.
class ScriptReferenceReplayTest : public ReferenceTest {
 protected:
  void SetUp() override {
    ReferenceTest::SetUp();
    for (int slot = 0; slot < static_cast<int>(InterfaceManager::kCount); ++slot)
      manager.SetManagerFactory(static_cast<InterfaceManager>(slot),
                                {[] { return new CTN3UIBaseObject(); }, nullptr});
    manager.SetManagerFactory(InterfaceManager::kReferences,
                              {[] { return new CTN3ReferenceManager(); },
                               [this](CTN3UIBaseObject& made) {
                                 static_cast<CTN3ReferenceManager&>(made).SetContainer(container);
                                 return 0;
                               }});
    ASSERT_EQ(manager.CreateManagers(), 0);
    listed = dynamic_cast<CTN3ReferenceManager*>(manager.GetManager(InterfaceManager::kReferences));
    ASSERT_NE(listed, nullptr);
    backbone.answer = [this](uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
      return listed->OnMessage(code, sender, payload, set);
    };
    for (int i = 0; i < 3; ++i) {
      auto picture = GradientPicture(60 + 10 * i, 40);
      tCMemFile png;
      EncodePng(picture.get(), &png);
      ReferenceImageQuery query;
      query.stream = &png;
      ASSERT_EQ(listed->AddFromQuery(&query), 0);
    }
  }

  // The fixture frees the codec tables; the suite's later tests find them
  // again.
  void TearDown() override {
    ReferenceTest::TearDown();
    BuildCodecTables();
  }

  static tCString Line(const std::u16string& text) { return tCString(text.c_str()); }
  std::vector<int> Visible() const {
    std::vector<int> shown;
    for (int i = 0; i < listed->GetCount(); ++i) shown.push_back(listed->GetReference(i)->IsVisible());
    return shown;
  }

  MessageLog backbone{MessageLog::Role::kBackbone};
  CScriptManager script;
  CTN3ReferenceManager* listed = nullptr;
};

TEST_F(ScriptReferenceReplayTest, ShowingAndHidingNamesOneWindowOrAll) {
  ASSERT_EQ(script.ReplayShowReferenceImage(Line(u"ShowReferenceImage\tIdx: 1\tVisible: NO")), 0);
  EXPECT_EQ(Visible(), (std::vector<int>{1, 0, 1}));
  ASSERT_EQ(script.ReplayShowReferenceImage(Line(u"ShowReferenceImage\tIdx: -1\tVisible: NO")), 0);
  EXPECT_EQ(Visible(), (std::vector<int>{0, 0, 0}));
  ASSERT_EQ(script.ReplayShowReferenceImage(Line(u"ShowReferenceImage\tIdx: 7\tVisible: YES")), 0);
  ASSERT_EQ(script.ReplayShowReferenceImage(Line(u"ShowReferenceImage\tIdx: 0")), 0);
  EXPECT_EQ(Visible(), (std::vector<int>{0, 0, 0}));
}

TEST_F(ScriptReferenceReplayTest, DeletingPastTheEndRemovesNoneAndMinusOneAll) {
  CTN2Reference* const third = listed->GetReference(2);
  ASSERT_EQ(script.ReplayDeleteReferenceImage(Line(u"DeleteReferenceImage\tIdx: 3")), 0);
  EXPECT_EQ(listed->GetCount(), 3);
  ASSERT_EQ(script.ReplayDeleteReferenceImage(Line(u"DeleteReferenceImage\tIdx: 1")), 0);
  ASSERT_EQ(listed->GetCount(), 2);
  EXPECT_EQ(listed->GetReference(1), third);
  ASSERT_EQ(script.ReplayDeleteReferenceImage(Line(u"DeleteReferenceImage\tIdx: -1")), 0);
  EXPECT_EQ(listed->GetCount(), 0);
}

// The main window is 800 x 600: a window recorded at a quarter and a half
// of another main window lands at a quarter and a half of this one.
TEST_F(ScriptReferenceReplayTest, ATransformKeepsTheShareOfTheMainWindow) {
  ASSERT_EQ(script.ReplayReferenceImageXForm(Line(
                u"ReferenceImageXForm\tIdx: 1\tLoc: (0.25, 0.5)\tSize: (200, 150)\tScale: 2"
                u"\tRot: 0.5\tOff: (3, -4)")),
            0);
  CTN2Reference* const window = listed->GetReference(1);
  const tCRect& frame = window->GetWidget()->GetFrame();
  EXPECT_NEAR((frame.left + frame.right) / 2.0, 200.0, 1.0);
  EXPECT_NEAR((frame.top + frame.bottom) / 2.0, 300.0, 1.0);
  EXPECT_EQ(window->GetImageWidget()->GetWidth(), 200);
  EXPECT_EQ(window->GetImageWidget()->GetHeight(), 150);
  EXPECT_FLOAT_EQ(window->GetZoom(), 2.0f);
  EXPECT_EQ(window->GetPan(), (tCPointF{3, -4}));
  // Past the end, or with values that are no numbers, nothing moves.
  EXPECT_EQ(script.ReplayReferenceImageXForm(Line(u"ReferenceImageXForm\tIdx: 3\tScale: 5")), 0);
  EXPECT_EQ(script.ReplayReferenceImageXForm(Line(u"ReferenceImageXForm\tIdx: 1\tScale: 1e39")),
            kResultBadParameter);
  EXPECT_FLOAT_EQ(window->GetZoom(), 2.0f);
}

// The event opens the block; its end adds one window at the end of the
// list from the picture, and the record forgets the stream.
TEST_F(ScriptReferenceReplayTest, ALoadFollowedByItsBlockAddsOneWindowAtTheEnd) {
  ASSERT_EQ(script.ReplayLoadReferenceImage(Line(u"LoadReferenceImage\tIdx: 0\tReference Image: {")),
            0);
  ASSERT_EQ(script.GetBinaryBlock().name, tCString(u"Reference Image"));
  auto picture = GradientPicture(33, 21);
  tCMemFile png;
  EncodePng(picture.get(), &png);
  CMemBlock& bytes = script.GetBinaryBlock().bytes;
  ASSERT_EQ(bytes.Resize(static_cast<int>(png.GetDataSize()), 0), 1);
  bytes.CopyIn(png.GetData(), static_cast<int>(png.GetDataSize()));
  ASSERT_EQ(script.FinishBinaryBlock(), 0);
  ASSERT_EQ(listed->GetCount(), 4);
  EXPECT_EQ(listed->GetReference(3)->GetSourceImage()->GetWidth(), 33);
  EXPECT_EQ(script.GetBlockRecords().reference.stream, nullptr);
}

TEST_F(ScriptReferenceReplayTest, ALoadWhoseBlockDoesNotOpenReadsNone) {
  EXPECT_EQ(script.ReplayLoadReferenceImage(Line(u"LoadReferenceImage\tIdx: 0\tReference Image: x")),
            kResultBadParameter);
  EXPECT_EQ(script.ReplayLoadReferenceImage(Line(u"LoadReferenceImage\tIdx: 0")), 0);
  EXPECT_TRUE(script.GetBinaryBlock().name.IsEmpty());
}

}  // namespace
