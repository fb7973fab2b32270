#include <string>
#include <vector>

#include "framework/app/DesktopServices.h"
#include "framework/app/WinWindow.h"
#include "framework/text/widgets/MLTxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "script/recorder/ScriptTextFormats.h"
#include "tests/ui/script/SpotlightTesting.h"
#include "ui/script/BubbleAnnotation.h"
#include "ui/script/BubbleAnnotationEditor.h"

namespace {

using NoteEditor = CTN3BubbleAnnotationEditor;

// The note editor over a recording on the view zoomed twice, opened by its
// command as the record controls issue it (which pause a running
// recording first).
class BubbleAnnotationEditorTest : public SpotlightTest {
 protected:
  NoteEditor* OpenEditor(int pausing, int mode) {
    if (mode == kScriptRecording) script.SetPaused(1);
    int32_t request[2] = {pausing, mode};
    manager.ExecuteCommand(0xB2DFA185u, CommandParameter::Record(request), nullptr);
    platform::headless::RunUntilIdle(100);
    return Find<NoteEditor>(NoteEditor::kPaneId);
  }
  // The middle of one of the editor's widgets in its window.
  static tCPoint InWindow(NoteEditor* editor, int id) {
    tCPoint point = Middle(editor->FindWidget(id));
    editor->GetContentWidget()->LocalToRootPoint(point);
    static_cast<CBackdrop*>(editor->GetContentWidget()->GetBackdrop())->ScreenToLocalPoint(point);
    return point;
  }
  static tCPoint Size(NoteEditor* editor) {
    return {editor->GetContentWidget()->GetWidth(), editor->GetContentWidget()->GetHeight()};
  }
  // A drag in the editor's own window, which floats over the main one.
  void DragIn(NoteEditor* editor, std::vector<tCPoint> points) {
    auto* window = dynamic_cast<CWinWindow*>(editor->GetFloatingWindow());
    ASSERT_NE(window, nullptr);
    std::vector<Step> steps{Step::Move(points[0].x, points[0].y),
                            Step::Button(0, true, points[0].x, points[0].y)};
    for (size_t i = 1; i < points.size(); ++i)
      steps.push_back(Step::Move(points[i].x, points[i].y));
    steps.push_back(Step::Button(0, false, points.back().x, points.back().y));
    headless.GetBackend().ScriptInput(window->GetHandle(), steps);
    platform::headless::RunUntilIdle(1000);
  }
  // The point of the editor's window in the main window.
  static tCPoint InMainWindow(NoteEditor* editor, tCPoint point) {
    return point + editor->GetFloatingWindow()->GetScreenOrigin() -
           GetMainWindow()->GetScreenOrigin();
  }
  void Key(NoteEditor* editor, int key) {
    CWidget* handled = nullptr;
    NoteEditor::OnFrameKey(reinterpret_cast<intptr_t>(editor), nullptr, &handled, key);
    platform::headless::RunUntilIdle(100);
    manager.DeleteClosedPanes();
  }
  std::vector<std::u16string> Notes() const {
    std::vector<std::u16string> lines;
    for (const std::u16string& line : ReadScriptLines(recordingPath))
      if (line.find(u"NoteBox") != std::u16string::npos) lines.push_back(line);
    return lines;
  }

  CTN3PaneClassRegistration notePane{NoteEditor::kPaneId, ConstructPane<NoteEditor>};
  CTN3PaneClassRegistration bubblePane{CTN3BubbleAnnotationPane::kPaneId,
                                       ConstructPane<CTN3BubbleAnnotationPane>};
};

TEST(BubbleAnnotationEditorGeometryTest, TheHandleSnapsToItsBandAndCornersAndTheInteriorRefuse) {
  const struct {
    tCPoint point;
    tCPoint content;
    int result;
    tCPoint snapped;
    int side;
  } cases[] = {
      {{20, 80}, {300, 150}, 0, {10, 70}, NoteEditor::kLeft},  // kept 80 from the far end
      {{20, 55}, {300, 150}, 0, {10, 55}, NoteEditor::kLeft},
      {{150, 20}, {300, 150}, 0, {150, 10}, NoteEditor::kTop},
      {{20, 20}, {300, 150}, 2, {}, -1},  // a corner square
      {{280, 140}, {300, 150}, 2, {}, -1},
      {{150, 75}, {300, 150}, 2, {}, -1},  // the interior
      {{270, 90}, {300, 150}, 0, {260, 70}, NoteEditor::kRight},
      {{240, 140}, {300, 150}, 0, {220, 110}, NoteEditor::kBottom},
      {{51, 140}, {300, 150}, 0, {51, 110}, NoteEditor::kBottom},
      {{50, 140}, {300, 150}, 2, {}, -1},
      {{20, 60}, {300, 128}, 2, {}, -1},  // too low for a side tail
      {{290, 60}, {300, 128}, 2, {}, -1},
  };
  for (const auto& c : cases) {
    tCPoint point = c.point;
    int side = -1;
    EXPECT_EQ(NoteEditor::SnapToBand(point, c.content, side), c.result)
        << c.point.x << ", " << c.point.y;
    if (c.result != 0) {
      EXPECT_EQ(point, c.point) << "a refused point is left as it was";
      continue;
    }
    EXPECT_EQ(point, c.snapped) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(side, c.side);
  }
}

TEST(BubbleAnnotationEditorGeometryTest, TailFramesAndTheButtonBarFollowTheHandle) {
  // Halfway along the top edge is the far half's frame.
  EXPECT_EQ(NoteEditor::TailFrameFor(NoteEditor::kTop, {150, 25}, 300, 150), 3);
  EXPECT_EQ(NoteEditor::TailFrameFor(NoteEditor::kTop, {149, 25}, 300, 150), 2);
  EXPECT_EQ(NoteEditor::TailFrameFor(NoteEditor::kLeft, {25, 74}, 300, 150), 1);
  EXPECT_EQ(NoteEditor::TailFrameFor(NoteEditor::kRight, {275, 75}, 300, 150), 4);
  EXPECT_EQ(NoteEditor::TailFrameFor(NoteEditor::kBottom, {235, 125}, 300, 150), 7);
  const struct {
    int corner, side, frame, width, next;
  } bars[] = {
      {NoteEditor::kTopLeft, NoteEditor::kTop, 2, 400, NoteEditor::kTopRight},
      {NoteEditor::kTopRight, NoteEditor::kTop, 3, 400, NoteEditor::kTopLeft},
      {NoteEditor::kTopLeft, NoteEditor::kTop, 3, 400, NoteEditor::kTopLeft},
      {NoteEditor::kTopLeft, NoteEditor::kTop, 2, 329, NoteEditor::kBottomLeft},
      {NoteEditor::kBottomLeft, NoteEditor::kBottom, 6, 330, NoteEditor::kBottomRight},
      {NoteEditor::kBottomRight, NoteEditor::kBottom, 6, 300, NoteEditor::kTopLeft},
      {NoteEditor::kBottomLeft, NoteEditor::kTop, 2, 300, NoteEditor::kBottomLeft},
      {NoteEditor::kBottomLeft, NoteEditor::kLeft, 1, 300, NoteEditor::kBottomLeft},
  };
  for (const auto& b : bars)
    EXPECT_EQ(NoteEditor::NextBarCorner(b.corner, b.side, b.frame, b.width), b.next)
        << b.corner << " " << b.side << " " << b.frame << " " << b.width;
}

// The author drags the tail to the top edge, widens the bubble and
// confirms: one NoteBox line with the body's size, the spot under the
// handle (the view is zoomed twice) and the top side.
TEST_F(BubbleAnnotationEditorTest, DraggedTailAndWidenedBodyAreWhatTheNoteRecords) {
  NoteEditor* editor = OpenEditor(1, kScriptRecording);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(script.GetMode(), kScriptRecordingPaused);
  ASSERT_NE(editor->GetTextEditor(), nullptr);
  EXPECT_EQ(Size(editor), (tCPoint{300, NoteEditor::kRowHeight + 110 + 22}));

  CWidget* handle = editor->FindWidget(NoteEditor::kHandleId);
  EXPECT_EQ(handle->GetUserValue(0), NoteEditor::kBottom);
  EXPECT_EQ(handle->GetTopLeft(), (tCPoint{220, Size(editor).y - 40}));

  // Into the top band, left of the middle: snapped to its line.
  const tCPoint start = InWindow(editor, NoteEditor::kHandleId);
  const tCPoint top = start - tCPoint{120, Size(editor).y - 40};
  DragIn(editor, {start, start - tCPoint{60, 40}, top});
  EXPECT_EQ(handle->GetUserValue(0), NoteEditor::kTop);
  EXPECT_EQ(handle->GetTopLeft(), (tCPoint{100, 10}));
  EXPECT_EQ(handle->GetUserValue(1), 2);
  auto* tail = dynamic_cast<CImWidget*>(editor->FindWidget(NoteEditor::kTailId));
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(tail->GetImageIndex(), 2);
  EXPECT_EQ(tail->GetTopLeft(), (tCPoint{115, 25}));
  // Into a corner square: refused, the handle stays.
  DragIn(editor, {InWindow(editor, NoteEditor::kHandleId),
                  InWindow(editor, NoteEditor::kHandleId) - tCPoint{90, 0}});
  EXPECT_EQ(handle->GetTopLeft(), (tCPoint{100, 10}));

  // The right grip 30 pixels to the right widens the editor by 60.
  const tCPoint grip = InWindow(editor, NoteEditor::kRightGripId);
  DragIn(editor, {grip, grip + tCPoint{10, 0}, grip + tCPoint{30, 0}});
  EXPECT_EQ(Size(editor).x, 360);
  EXPECT_EQ(editor->GetTextEditor()->GetWidth(), 240);
  // Never beyond 700.
  const tCPoint far = InWindow(editor, NoteEditor::kRightGripId);
  DragIn(editor, {far, far + tCPoint{400, 0}});
  EXPECT_EQ(Size(editor).x, NoteEditor::kMaxWidth);
  const tCPoint back = InWindow(editor, NoteEditor::kRightGripId);
  DragIn(editor, {back, back - tCPoint{170, 0}});
  EXPECT_EQ(Size(editor).x, 360);

  editor->GetTextEditor()->SetText(tCString(u"Look \"here\""), 0);
  const tCPoint spot = InMainWindow(editor, InWindow(editor, NoteEditor::kHandleId));
  const float along = (Middle(handle).x - 50) / 260.0f;
  Key(editor, 13);
  EXPECT_EQ(Find<NoteEditor>(NoteEditor::kPaneId), nullptr);
  EXPECT_EQ(script.GetMode(), kScriptRecording);
  const std::vector<std::u16string> notes = Notes();
  ASSERT_EQ(notes.size(), 1u);
  const auto real = [](float v) { return std::u16string(FormatScriptReal(v).View()); };
  const std::u16string expected = u"NoteBox(\"Look \\\"here\\\"\", 260, 50, " +
                                  real(spot.x / 2.0f) + u", " + real(spot.y / 2.0f) + u", 0, " +
                                  real(along) + u", -1)";
  EXPECT_NE(notes[0].find(expected), std::u16string::npos) << tCString(notes[0].c_str()).ToNarrow();
}

// Enter in the text is a new line: the text area and the pane grow by a
// row each, up to 500 pixels of text; a pane too low for a side tail
// sends it to the bottom band.
TEST_F(BubbleAnnotationEditorTest, TheHeightFollowsTheTextAndASideTailNeedsRoom) {
  NoteEditor* editor = OpenEditor(0, kScriptRecording);
  ASSERT_NE(editor, nullptr);
  CMLTxEdWidget* text = editor->GetTextEditor();
  const intptr_t self = reinterpret_cast<intptr_t>(editor);
  CWidget* handled = nullptr;
  text->SetText(tCString(u"a"), 0);
  text->SetCaretIndex(1, 0);
  NoteEditor::OnTextKey(self, text, &handled, 13);
  EXPECT_EQ(text->GetHeight(), 2 * NoteEditor::kRowHeight);
  EXPECT_EQ(Size(editor).y, 2 * NoteEditor::kRowHeight + 110);
  // Now high enough for the left band.
  CWidget* handle = editor->FindWidget(NoteEditor::kHandleId);
  const tCPoint start = InWindow(editor, NoteEditor::kHandleId);
  DragIn(editor, {start, start - tCPoint{100, 0}, tCPoint{start.x - 215, start.y - 30}});
  EXPECT_EQ(handle->GetUserValue(0), NoteEditor::kLeft);
  EXPECT_EQ(handle->GetTopLeft().x, 10);
  // Back to one line: too low, and the tail goes to the bottom band. A
  // key on the frame gives the text the focus the handle took.
  text->SetText(tCString(u"a"), 0);
  text->SetCaretIndex(1, 0);
  NoteEditor::OnFrameKey(self, nullptr, &handled, 'b');
  EXPECT_EQ(Size(editor).y, NoteEditor::kRowHeight + 110);
  EXPECT_EQ(handle->GetUserValue(0), NoteEditor::kBottom);
  EXPECT_EQ(handle->GetTopLeft(), (tCPoint{220, Size(editor).y - 40}));
  // Thirty lines stop at 500 pixels of text.
  for (int i = 0; i < 30; ++i) NoteEditor::OnTextKey(self, text, &handled, 13);
  EXPECT_EQ(text->GetHeight(), NoteEditor::kMaxTextHeight);
  tCRect area;
  GetWorkArea(area, GetMainWindow());
  EXPECT_LE(Size(editor).y, area.Size().y);
  Key(editor, 27);
}

// Cancel, Escape and an empty text record nothing; the recording goes
// back to running unless the editor was opened while it was paused.
TEST_F(BubbleAnnotationEditorTest, NothingIsRecordedWithoutATextOrOnCancel) {
  const struct {
    int mode;
    int key;
    const char16_t* text;
    int after;
  } cases[] = {
      {kScriptRecording, 27, u"gone", kScriptRecording},
      {kScriptRecordingPaused, 27, u"gone", kScriptRecordingPaused},
      {kScriptRecording, 13, u"", kScriptRecording},
      {kScriptRecordingPaused, 13, u"", kScriptRecordingPaused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    script.SetMode(c.mode);
    NoteEditor* editor = OpenEditor(0, c.mode);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(script.GetMode(), kScriptRecordingPaused);
    editor->GetTextEditor()->SetText(tCString(c.text), 0);
    Key(editor, c.key);
    EXPECT_EQ(script.GetMode(), c.after);
  }
  script.SetMode(kScriptRecording);
  NoteEditor* editor = OpenEditor(0, kScriptRecording);
  ASSERT_NE(editor, nullptr);
  editor->OnButtonClicked(editor->FindControl(NoteEditor::kCancelId));
  platform::headless::RunUntilIdle(100);
  manager.DeleteClosedPanes();
  EXPECT_EQ(Find<NoteEditor>(NoteEditor::kPaneId), nullptr);
  EXPECT_EQ(script.GetMode(), kScriptRecording);
  EXPECT_TRUE(Notes().empty());
}

}  // namespace
