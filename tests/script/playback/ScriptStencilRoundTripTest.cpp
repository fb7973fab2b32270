// Stencils placed, changed and hidden through the real stencil manager
// while a script records on a 400 x 300 painting, then played back on an
// 800 x 600 one: the same stencils come back, positions and sizes doubled.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/stencils/FrisketRecording.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImageExport.h"
#include "script/interpreter/ScriptText.h"
#include "tests/content/stencils/ManagerTesting.h"
#include "tests/script/recorder/ScriptManagerTesting.h"
#include "ui/manager/UIManager.h"

namespace {

// The anonymous namespace keeps this apart from the class of the same name in
// ScriptStencilReplayTest.cpp.
class EdgeImageHost : public ScriptHostDouble {
 public:
  int EnsureOffscreenImage(int, int) override { return 0; }
};

// A stencil manager over a canvas of its own size.
struct StencilScene {
  StencilScene(int width, int height) {
    // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    EXPECT_EQ(canvas.Init(), 0);
    CProjectInfo painting;
    painting.width = width;
    painting.height = height;
    EXPECT_EQ(canvas.SetUpForSize(painting), 0);
    view.SetSize(static_cast<float>(width), static_cast<float>(height), 0);
    container.SetSize(static_cast<float>(width), static_cast<float>(height), 0);
    container.SetVisible(1, 0);
    canvas.SetWidget(&view);
    manager.SetCanvas(&canvas);
    manager.SetContainer(&container);
  }
  // Members are destroyed in reverse order, so the manager goes first, while the canvas and
  // container it was given still exist.
  CCanvas canvas;
  CWidget view;
  CWidget container;
  CTN3FrisketManager manager;
};

class ScriptStencilRoundTripTest : public ScriptRecordingTest {
 protected:
  // A failed ASSERT leaves the test body early, so the global recorder and UI manager are cleared
  // here as well, before the base fixture is torn down.
  void TearDown() override {
    SetAidScriptRecorder(nullptr);
    SetUIManager(nullptr);
    ScriptRecordingTest::TearDown();
  }

  // A grey mask with a filled square in it, as a PNG file.
  static std::unique_ptr<tCMemFile> MaskFile() {
    CImage8 mask(40, 30);
    CImNav8 nav(&mask);
    // The square covers columns 10 to 29 and rows 5 to 24, leaving a margin of 10 columns at
    // either side and 5 rows above and below.
    for (int y = 5; y < 25; ++y)
      for (int x = 10; x < 30; ++x) nav.GetRow(y)[x] = 255;
    auto file = std::make_unique<tCMemFile>();
    EXPECT_EQ(SaveImageToStream(file.get(), &mask, tCString(u"PNG"), ImageSaveOptions{}), 0);
    // Saving leaves the stream at its end; whoever loads the mask has to start at the first byte.
    file->SeekToStart();
    return file;
  }

  // Each command event of the recording, with the block lines after it,
  // handed to the player as the statement loop hands them.
  void Play(CScriptManager& player, const std::vector<std::u16string>& lines) {
    // The player gets only the text after this marker; whatever stands before it on the line is
    // cut off. A failed ASSERT in here ends Play but not the test that called it.
    constexpr std::u16string_view kId = u"CommandID: ";
    for (size_t i = 0; i < lines.size(); ++i) {
      const size_t at = lines[i].find(kId);
      ASSERT_NE(at, std::u16string::npos) << i;
      const tCString text(lines[i].substr(at + kId.size()).c_str());
      ASSERT_EQ(player.DispatchCommand(text, tCString(), tCString()), 0) << i;
      if (player.GetCurrentBlockId() != CScriptManager::kBlockBinaryData) continue;
      // A command that opens a binary block is followed by its data, on lines that begin with two
      // tabs. The loop stops at the first line without them, the block's end, and the outer loop's
      // own step then passes over that line.
      for (++i; i < lines.size() && lines[i].rfind(u"\t\t", 0) == 0; ++i) {
        player.GetCurrentLine() = tCString(lines[i].c_str());
        TrimScriptSpace(player.GetCurrentLine());
        ASSERT_EQ(player.ReadBinaryChars(), kResultHandled);
      }
      // Running out of lines here means that the recording broke off inside the block.
      ASSERT_LT(i, lines.size());
      ASSERT_EQ(player.FinishBinaryBlock(), 0) << i;
    }
  }

  CTN3UIManager ui;
};

TEST_F(ScriptStencilRoundTripTest, PlacedMovedAndHiddenStencilsComeBackDoubled) {
  StencilScene recorded(400, 300);
  SetUIManager(&ui);
  ui.SetFrisketManager(&recorded.manager);
  // The recorder is set before the first stencil is made, so that the creations are recorded along
  // with the later changes.
  SetAidScriptRecorder(manager.get());
  const uint32_t rulerId = 9000, pictureId = 9001;
  ASSERT_EQ(recorded.manager.CreateStencilFromData(rulerId, CFrisketWidget::kShapeRuler,
                                                   CFrisketWidget::kModeRuler, {0, 0}, 1.0f, 0.0f,
                                                   {-40, 25}, nullptr),
            0);
  std::unique_ptr<tCMemFile> mask = MaskFile();
  ASSERT_EQ(recorded.manager.CreateStencilFromData(pictureId, CFrisketWidget::kShapeBitmap,
                                                   CFrisketWidget::kModeStencil, {3, -2}, 1.5f,
                                                   0.1f, {60, -30}, mask.get()),
            0);
  CFrisketWidget* const ruler = recorded.manager.FindById(rulerId);
  CFrisketWidget* const picture = recorded.manager.FindById(pictureId);
  ASSERT_TRUE(ruler && picture);
  // Moved and turned: the turn's message records the whole placement.
  ruler->SetCanvasPosition({-70, 45}, 0);
  StencilValueRequest turn;
  turn.stencil = ruler;
  turn.value.f = 0.125f;
  ASSERT_EQ(recorded.manager.OnMessage(CTN3FrisketManager::kMessageRotation, nullptr,
                                       PayloadOf(&turn), 1),
            0);
  StencilValueRequest grow;
  grow.stencil = picture;
  grow.value.f = 2.0f;
  ASSERT_EQ(recorded.manager.OnMessage(CTN3FrisketManager::kMessageScale, nullptr,
                                       PayloadOf(&grow), 1),
            0);
  // The stencil is hidden first and recorded afterwards, so the event is written from its new
  // state.
  picture->SetShown(0, 0, 0);
  ASSERT_EQ(RecordStencilShown(*picture), 0);
  // Recording ends before the playback begins, or the played changes could be recorded too.
  SetAidScriptRecorder(nullptr);
  const std::vector<std::u16string> lines = Lines();

  StencilScene played(800, 600);
  // From here the UI manager leads to the second scene, so played commands land there, while the
  // first scene stays alive and unchanged for the comparison.
  ui.SetFrisketManager(&played.manager);
  CScriptManager player;
  EdgeImageHost host;
  player.SetHost(&host);
  // 800 / 400 and 600 / 300 are both 2.
  player.SetPlaybackScale({2.0f, 2.0f});
  Play(player, lines);

  ASSERT_EQ(played.manager.GetCount(), 2);
  for (const CFrisketWidget* before : {ruler, picture}) {
    SCOPED_TRACE(before->GetStencilId());
    const CFrisketWidget* after = played.manager.FindById(static_cast<int32_t>(before->GetStencilId()));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->shape, before->shape);
    EXPECT_EQ(after->mode, before->mode);
    // The ruler, moved to (-70, 45) while recording, has to stand at (-140, 90) here.
    EXPECT_EQ(after->GetCanvasPosition(), before->GetCanvasPosition() * 2.0f);
    EXPECT_FLOAT_EQ(after->scale, before->scale * 2.0f);
    EXPECT_EQ(after->GetPinOffset(), before->GetPinOffset() * 2.0f);
    // An angle does not depend on the size of the painting, so it comes back as it was.
    EXPECT_FLOAT_EQ(after->rotation, before->rotation);
    EXPECT_EQ(after->IsVisible(), before->IsVisible());
  }
  EXPECT_FLOAT_EQ(played.manager.FindById(rulerId)->rulerLength, ruler->rulerLength);
  // The comparison in the loop would also hold if both pictures were visible; this makes sure the
  // hiding itself came through.
  EXPECT_FALSE(played.manager.FindById(pictureId)->IsVisible());
  // The played scene ends with this function, but ui belongs to the fixture and lives on, so it
  // must let go of the manager first.
  ui.SetFrisketManager(nullptr);
}

}  // namespace
