#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "settings/PersistencyManager.h"
#include "tests/ui/kit/CursorTesting.h"
#include "ui/manager/UIBaseObject.h"

namespace {

TEST(CursorCodes, FourCharacterCodesPackTheFirstCharacterHighest) {
  EXPECT_EQ(cursor_code::kNoWish, 0x6E6F7065);
  EXPECT_EQ(outline_shape::kEllipseMarquee, 0x656C7073);
  EXPECT_EQ(outline_shape::kLasso, 0x6C707879);
  // The custom cursors are the widgets 30 to 42 and the tool cursors.
  EXPECT_EQ(cursor_code::kCustomCursorRanges[0].first, 30);
  EXPECT_EQ(cursor_code::kCustomCursorRanges[0].last, 42);
  EXPECT_EQ(cursor_code::kCustomCursorRanges[1].first, 125010);
  EXPECT_EQ(cursor_code::kCustomCursorRanges[1].last, 125027);
}

// An interface object that answers every cursor query with its code, as a
// stencil over the canvas answers 'nope'.
class Answerer : public CTN3UIBaseObject {
 public:
  explicit Answerer(CursorCode answer) : answer(answer) {}
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code == CTN2CursorManager::kQueryCursor) *PointerOf<CursorCode>(payload) = answer;
    return 0;
  }
  CursorCode answer;
};

class CursorManagerTest : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    // Custom cursor widgets for a few codes, as the resources give them.
    for (const CursorCode id : {34, 35, 36, 41, 125010, 125027}) {
      auto* widget = new CImWidget();
      widget->SetId(id);
      ASSERT_EQ(backdrop->AddCursor(widget, tCPoint(3, 4)), 0);
    }
  }
  void TearDown() override {
    RemoveModalWidget(view);
    RemoveModalWidget(backdrop);
    CursorTest::TearDown();
  }
  int ShownCustomCursor() const {
    CWidget* shown = backdrop->GetCursorWidget();
    return shown ? shown->GetId() : -1;
  }
};

TEST_F(CursorManagerTest, NobodyAnsweringShowsThePlainPointer) {
  cursors->UpdateCursor(view, nullptr, 0);
  ASSERT_EQ(cursors->GetCursorCode(), cursor_code::kOutline);
  EXPECT_FALSE(app.IsSystemCursorVisible());
  // Another widget under the pointer: nobody answers for it.
  cursors->UpdateCursor(backdrop, nullptr, 0);
  EXPECT_EQ(cursors->GetCursorCode(), cursor_code::kPlainPointer);
  EXPECT_TRUE(app.IsSystemCursorVisible());
  EXPECT_EQ(backdrop->GetCursorWidget(), nullptr);
}

TEST_F(CursorManagerTest, TheCanvasAnswersByStyleToolAndKeys) {
  struct Case {
    int style;
    int toolId;
    int shift;
    int alt;
    int magnify;
    CursorCode expected;
  };
  const Case cases[] = {
      {1, tool_id::kEraser, 0, 0, 0, cursor_code::kOutline},
      {0, tool_id::kEraser, 0, 0, 0, cursor_code::kPrecise},
      {0, tool_id::kEraser, 0, 0, 1, cursor_code::kPreciseMagnified},
      // Shift holds the outline style whatever the style.
      {0, tool_id::kEraser, 1, 0, 0, cursor_code::kOutline},
      {2, tool_id::kEraser, 1, 0, 0, cursor_code::kOutline},
      // Alt asks for the precise cursor over every style and tool.
      {1, tool_id::kOilBrush, 0, 1, 0, cursor_code::kPrecise},
      {1, tool_id::kPencil, 0, 0, 0, cursor_code::kPrecise},
      {1, tool_id::kMove, 0, 0, 0, cursor_code::kMove},
      {1, tool_id::kMove, 0, 0, 1, cursor_code::kMoveMagnified},
      {1, tool_id::kText, 0, 0, 0, cursor_code::kDocument},
      {2, tool_id::kOilBrush, 0, 0, 0, 125010},
      {2, tool_id::kRoller, 0, 0, 0, cursor_code::kOutline},
      {2, tool_id::kPaletteKnife, 0, 0, 0, 125016},
      {2, tool_id::kSelection, 0, 0, 1, cursor_code::kPreciseMagnified},
      // Any other style is the default of the style.
      {7, tool_id::kPencil, 0, 0, 0, cursor_code::kOutline},
  };
  for (const Case& c : cases) {
    OutlineTool caseTool(c.toolId);
    caseTool.Hover(100.0f, 80.0f);
    canvas.SetCurrentTool(&caseTool);
    cursors->SetCursorStyle(c.style);
    cursors->SetMagnifyPreciseCursors(c.magnify);
    Key(platform::kKeyShift, c.shift);
    Key(platform::kKeyMenu, c.alt);
    CursorCode code = cursor_code::kPlainPointer;
    cursors->OnMessage(CTN2CursorManager::kQueryCursor, view, PayloadOf(&code), 0);
    EXPECT_EQ(code, c.expected) << "style " << c.style << " tool " << c.toolId;
    canvas.SetCurrentTool(&tool);
  }
  Key(platform::kKeyShift, false);
  Key(platform::kKeyMenu, false);
}

TEST_F(CursorManagerTest, TheShownImageFollowsTheAnswer) {
  tool.Hover(100.0f, 80.0f);
  EXPECT_EQ(CodeOverCanvas(), cursor_code::kOutline);
  // A nib too small for an outline shows the precise cursor instead.
  tool.nib = 10.0f;
  EXPECT_EQ(CodeOverCanvas(), cursor_code::kPrecise);
  EXPECT_EQ(ShownCustomCursor(), cursor_code::kPrecise);
  EXPECT_FALSE(app.IsSystemCursorVisible());
  // The tool cursors: the oil brush's.
  OutlineTool oil(tool_id::kOilBrush);
  canvas.SetCurrentTool(&oil);
  cursors->SetCursorStyle(CTN2CursorManager::kToolStyle);
  EXPECT_EQ(CodeOverCanvas(), 125010);
  EXPECT_EQ(ShownCustomCursor(), 125010);
  // A code without a widget keeps the widget shown.
  OutlineTool pencil(tool_id::kPencil);
  canvas.SetCurrentTool(&pencil);
  EXPECT_EQ(CodeOverCanvas(), 125017);
  EXPECT_EQ(ShownCustomCursor(), 125010);
}

TEST_F(CursorManagerTest, AModalWidgetOnTheCaptureStackKeepsTheOutlineAway) {
  tool.Hover(100.0f, 80.0f);
  cursors->SetMagnifyPreciseCursors(1);
  auto* dialog = new CWidget();
  ASSERT_EQ(backdrop->AddChild(dialog, 0), 0);
  ASSERT_EQ(PushModalWidget(dialog, 0), 0);
  // The canvas gives no answer under a modal dialog: the arrow shows, over
  // the canvas as over the dialog.
  EXPECT_EQ(CodeOverCanvas(), cursor_code::kPlainPointer);
  cursors->UpdateCursor(dialog, nullptr, 0);
  EXPECT_EQ(cursors->GetCursorCode(), cursor_code::kPlainPointer);
  EXPECT_TRUE(app.IsSystemCursorVisible());
  {
    // An outline that another answerer asked for becomes 34, even with
    // magnified precise cursors.
    Answerer outlineAsked(cursor_code::kOutline);
    EXPECT_EQ(CodeOverCanvas(), cursor_code::kPrecise);
  }
  RemoveModalWidget(dialog);
  // The canvas's own capture while it drags is no modal pane.
  ASSERT_EQ(PushModalWidget(view, 0), 0);
  EXPECT_EQ(CodeOverCanvas(), cursor_code::kOutline);
}

TEST_F(CursorManagerTest, AStencilDecliningOverTheCanvasGetsTheCanvasAnswer) {
  tool.Hover(100.0f, 80.0f);
  Answerer stencil(cursor_code::kNoWish);
  cursors->UpdateCursor(backdrop, nullptr, 0);
  EXPECT_EQ(cursors->GetCursorCode(), cursor_code::kOutline);
  // Left as 'nope' by everyone, it is the plain pointer.
  cursors->SetCanvas(nullptr);
  cursors->UpdateCursor(backdrop, nullptr, 0);
  EXPECT_EQ(cursors->GetCursorCode(), cursor_code::kPlainPointer);
}

TEST_F(CursorManagerTest, AResetWhileTheOutlineIsShownRemovesIt) {
  tool.Hover(100.0f, 80.0f);
  ASSERT_EQ(CodeOverCanvas(), cursor_code::kOutline);
  view->rects.clear();
  cursors->UpdateCursor(nullptr, nullptr, 0);
  EXPECT_EQ(cursors->GetCursorCode(), cursor_code::kPlainPointer);
  EXPECT_TRUE(app.IsSystemCursorVisible());
  // The ring's area repaints without it: the outline is no longer drawn.
  EXPECT_FALSE(view->rects.empty());
  auto image = Plain(0xFF808080u);
  cursors->DrawOutline({0, 0, kWidth, kHeight}, image.get());
  EXPECT_EQ(cursors->GetOutlineDrawn(), 0);
  for (PixelARGB p : Pixels(image.get())) ASSERT_EQ(p, 0xFF808080u);
}

// The new tool's head is where the old one's was: its outline shows there
// at once, while a pointer over anything else keeps its image.
TEST_F(CursorManagerTest, AToolPickedWhileThePointerRestsOverTheViewShowsItsOutlineAtOnce) {
  tool.Hover(100.0f, 80.0f);
  ASSERT_EQ(CodeOverCanvas(), cursor_code::kOutline);
  const float radius = cursors->GetOutline().radius;
  OutlineTool wide(tool_id::kOilBrush);
  wide.nib = 2.0f * tool.nib;
  wide.Hover(100.0f, 80.0f);
  canvas.SetCurrentTool(&wide);
  cursors->ViewToolChanged(&canvas);
  EXPECT_FLOAT_EQ(cursors->GetOutline().radius, 2.0f * radius);
  cursors->UpdateCursor(backdrop, nullptr, 0);
  const CursorCode overBackdrop = cursors->GetCursorCode();
  ASSERT_NE(overBackdrop, cursor_code::kOutline);
  canvas.SetCurrentTool(&tool);
  cursors->ViewToolChanged(&canvas);
  EXPECT_EQ(cursors->GetCursorCode(), overBackdrop);
}

TEST_F(CursorManagerTest, ThePanesReachTheManagerWhileItLives) {
  EXPECT_EQ(ui.GetCursorUpdater(), cursors.get());
  tool.Hover(100.0f, 80.0f);
  ASSERT_EQ(CodeOverCanvas(), cursor_code::kOutline);
  // As a modal pane takes the input.
  ui.GetCursorUpdater()->UpdateCursor(nullptr, nullptr, 1);
  EXPECT_EQ(cursors->GetCursorCode(), cursor_code::kPlainPointer);
  cursors.reset();
  EXPECT_EQ(ui.GetCursorUpdater(), nullptr);
  EXPECT_EQ(canvas.GetViewOverlay(), nullptr);
}

TEST_F(CursorManagerTest, TheBackbonesCanvasAnnouncementsMoveTheOverlay) {
  CCanvas other(10, 10);
  cursors->OnMessage(CTN2CursorManager::kMessageCanvasChanged, nullptr, 0, 1);
  EXPECT_EQ(cursors->GetCanvas(), nullptr);
  EXPECT_EQ(canvas.GetViewOverlay(), nullptr);
  cursors->OnMessage(CTN2CursorManager::kMessageCanvasChanged, nullptr, PayloadOf(&other), 1);
  EXPECT_EQ(cursors->GetCanvas(), &other);
  EXPECT_EQ(other.GetViewOverlay(), cursors.get());
  // The rubber bands go with the overlay; the canvas left keeps its own.
  CCanvasLassoPath* drawn = other.GetLassoPath();
  EXPECT_NE(drawn, canvas.GetLassoPath());
  drawn->BeginLasso({3, 4});
  EXPECT_EQ(cursors->GetLassoPath().GetCount(), 1);
  // Without a canvas there is no answer and no outline.
  cursors->OnMessage(CTN2CursorManager::kMessageCanvasChanged, nullptr, 0, 1);
  EXPECT_EQ(other.GetViewOverlay(), nullptr);
  EXPECT_NE(other.GetLassoPath(), drawn);
  EXPECT_EQ(cursors->UpdateOutline(nullptr, 0), CTN2CursorManager::kOutlineNotShown);
  cursors->UpdateCursor(view, nullptr, 0);
  EXPECT_EQ(cursors->GetCursorCode(), cursor_code::kPlainPointer);
}

TEST_F(CursorManagerTest, TheSettingsGoIntoTheirChunksAndComeBack) {
  cursors->SetCursorStyle(CTN2CursorManager::kToolStyle);
  cursors->SetFadeToolCursors(1);
  cursors->SetMagnifyPreciseCursors(1);
  cursors->SetPreciseCursorOpacity(300);
  EXPECT_EQ(cursors->GetPreciseCursorOpacity(), 255);
  cursors->SetPreciseCursorOpacity(-5);
  EXPECT_EQ(cursors->GetPreciseCursorOpacity(), 0);
  cursors->SetPreciseCursorOpacity(120);
  // The precise cursor widgets take the opacity.
  for (int i = 0; i < backdrop->GetCursorCount(); ++i) {
    CWidget* widget = backdrop->GetCursorAt(i);
    const bool precise = widget->GetId() == 34 || widget->GetId() == 41;
    EXPECT_EQ(widget->GetOpacity(), precise ? 120 : 255) << widget->GetId();
  }
  tCMemFile stream;
  ASSERT_EQ(cursors->SaveSettings(&stream), 0);
  EXPECT_EQ(cursors->SaveSettings(nullptr), 0);

  CTN3PersistencyManager settings;
  settings.TakeContent(stream.GetData(), stream.GetDataSize(), u"test.prs");
  CTN2CursorManager read;
  EXPECT_EQ(read.GetCursorStyle(), 1);
  ASSERT_EQ(read.ReadSettings(settings), 0);
  EXPECT_EQ(read.GetCursorStyle(), 2);
  EXPECT_EQ(read.GetFadeToolCursors(), 1);
  EXPECT_EQ(read.GetMagnifyPreciseCursors(), 1);
  EXPECT_EQ(read.GetPreciseCursorOpacity(), 120);
}

TEST_F(CursorManagerTest, AChunkOfTheWrongSizeOrRangeIsNotTakenAsItStands) {
  tCMemFile stream;
  // A style of eight bytes, an opacity out of range.
  ASSERT_EQ(WriteChunkInt64(&stream, CTN2CursorManager::kChunkCursorStyle, 2), 0);
  ASSERT_EQ(WriteChunkInt32(&stream, CTN2CursorManager::kChunkPreciseCursorOpacity, 300), 0);
  CTN3PersistencyManager settings;
  settings.TakeContent(stream.GetData(), stream.GetDataSize(), u"test.prs");
  CTN2CursorManager read;
  ASSERT_EQ(read.ReadSettings(settings), 0);
  EXPECT_EQ(read.GetCursorStyle(), 1);
  EXPECT_EQ(read.GetMagnifyPreciseCursors(), 0);
  EXPECT_EQ(read.GetFadeToolCursors(), 0);
  EXPECT_EQ(read.GetPreciseCursorOpacity(), 255);
}

TEST_F(CursorManagerTest, AStoredStyleOutsideTheThreeLeavesTheOneBefore) {
  for (const int32_t style : {-1, 3, INT32_MIN, INT32_MAX}) {
    tCMemFile stream;
    ASSERT_EQ(WriteChunkInt32(&stream, CTN2CursorManager::kChunkCursorStyle, style), 0);
    CTN3PersistencyManager settings;
    settings.TakeContent(stream.GetData(), stream.GetDataSize(), u"test.prs");
    CTN2CursorManager read;
    read.SetCursorStyle(CTN2CursorManager::kToolStyle);
    ASSERT_EQ(read.ReadSettings(settings), 0);
    EXPECT_EQ(read.GetCursorStyle(), CTN2CursorManager::kToolStyle) << style;
  }
}

TEST_F(CursorManagerTest, TheSavedSettingsAreTheManagersChunksOfThePreferences) {
  tCMemFile stream;
  ui.Broadcast(CTN3UIManager::kMessageSaveSettings, &ui, PayloadOf(static_cast<tCStream*>(&stream)),
               1);
  CTN3PersistencyManager settings;
  settings.TakeContent(stream.GetData(), stream.GetDataSize(), u"test.prs");
  int32_t style = -1;
  EXPECT_EQ(settings.ReadChunk(CTN2CursorManager::kChunkCursorStyle, &style), 0);
  EXPECT_EQ(style, 1);
}

}  // namespace
