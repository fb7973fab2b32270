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

// A real PNG of the picture whose header then declares another width,
// its checksum made right again: only the sides tell it apart.
inline std::string PngDeclaring(int width, CImageBase* picture) {
  tCMemFile png;
  EXPECT_EQ(SaveImageToStream(&png, picture, tCString(u"PNG"), ImageSaveOptions()), 0);
  std::string bytes(reinterpret_cast<const char*>(png.GetData()),
                    static_cast<size_t>(png.GetDataSize()));
  // The IHDR chunk: its type at 12, the width at 16, the checksum at 29.
  for (int i = 0; i < 4; ++i) bytes[16 + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xFF);
  uint32_t crc = 0xFFFFFFFFu;
  for (int i = 12; i < 29; ++i) {
    crc ^= static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc = ~crc;
  for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
  return bytes;
}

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
  // The block of a LoadReferenceImage event holding the bytes, finished.
  int LoadBlock(const std::string& data) {
    EXPECT_EQ(script.ReplayLoadReferenceImage(Line(u"LoadReferenceImage\tIdx: 0\tReference Image: {")),
              0);
    CMemBlock& bytes = script.GetBinaryBlock().bytes;
    EXPECT_EQ(bytes.Resize(static_cast<int>(data.size()), 0), 1);
    bytes.CopyIn(data.data(), static_cast<int>(data.size()));
    return script.FinishBinaryBlock();
  }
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
  auto picture = GradientPicture(33, 21);
  ASSERT_EQ(LoadBlock(PngDeclaring(33, picture.get())), 0);
  ASSERT_EQ(listed->GetCount(), 4);
  EXPECT_EQ(listed->GetReference(3)->GetSourceImage()->GetWidth(), 33);
  EXPECT_EQ(script.GetBlockRecords().reference.stream, nullptr);
}

// A side beyond what the aids take is refused from the header, as damaged
// data, and the list stays as it was.
TEST_F(ScriptReferenceReplayTest, APictureDeclaringAHugeSideIsRefused) {
  auto picture = GradientPicture(33, 21);
  EXPECT_EQ(LoadBlock(PngDeclaring(40000, picture.get())), kResultReadWriteFailed);
  EXPECT_EQ(listed->GetCount(), 3);
  EXPECT_EQ(script.GetBlockRecords().reference.stream, nullptr);
}

TEST_F(ScriptReferenceReplayTest, ALoadWhoseBlockDoesNotOpenReadsNone) {
  EXPECT_EQ(script.ReplayLoadReferenceImage(Line(u"LoadReferenceImage\tIdx: 0\tReference Image: x")),
            kResultBadParameter);
  EXPECT_EQ(script.ReplayLoadReferenceImage(Line(u"LoadReferenceImage\tIdx: 0")), 0);
  EXPECT_TRUE(script.GetBinaryBlock().name.IsEmpty());
}

}  // namespace
