/*
 * Shows a script's note in a bubble whose tail points at a spot on the canvas. Build copies the
 * note and sizes the body to its text, so it must run before Refresh, which uses those sizes to
 * choose and place the tail and to move the window until the tip meets the anchor. Clicks, keys
 * and the close message all lead to Close, and OnClosed then ends the wait of a script that the
 * note had paused.
 */
#include "ui/script/BubbleAnnotation.h"

#include <algorithm>
#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/app/DesktopServices.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "tools/base/StrokeCanvas.h"
#include "ui/kit/Button.h"
#include "ui/manager/UIManager.h"
#include "ui/script/ScriptControlsLook.h"

namespace {

int Round(float v) { return static_cast<int>(std::lround(v)); }

// The frames whose right or bottom end, not their left or top end, sits at
// the tail's point on the body's edge.
bool EndsAtPoint(int frame) { return frame == 0 || frame == 3 || frame == 4 || frame == 7; }

tCRect WorkArea() {
  tCRect area;
  GetWorkArea(area, GetMainWindow());
  return area;
}

CStrokeCanvas* Canvas() {
  CCanvasHighlightOverlayManager* highlight = GetApplicationCanvasHighlight();
  return highlight ? highlight->GetCanvas() : nullptr;
}

}  // namespace

CTN3BubbleAnnotationPane::CTN3BubbleAnnotationPane() : CTN3Pane(kPaneId) {
  m_releaseAfterClose = 1;
  m_followsPanelScale = 0;
  m_followsPanelRotation = 0;
  m_hasFrameMenu = 0;
  m_hasCloseButton = 0;
  m_hasTitleBar = 0;
  m_openTransition = 0;
}

CTN3BubbleAnnotationPane::~CTN3BubbleAnnotationPane() { m_controls.Clear(); }

int CTN3BubbleAnnotationPane::TailFrame(int side, float position) {
  // One row for each side, with the first frame for a position below 0.5 and the second from 0.5
  // up. Side 1 gives frame 1 at 0.3 and frame 0 at 0.5; a side outside 0 to 3 is clamped.
  static constexpr int kFrames[4][2] = {{2, 3}, {1, 0}, {6, 7}, {5, 4}};
  return kFrames[std::clamp(side, 0, 3)][position < 0.5f ? 0 : 1];
}

// Places the tail's top left corner inside the content, along the chosen edge and flush with the
// content's outer side. With a body at 20 that is 200 wide and a tail 30 wide, position 0.25 gives
// x = 70, and 0.75 gives 20 + 150 - 30 = 140, as that frame has its right end at the point. Both
// tails thus stay within the body's width.
tCPoint CTN3BubbleAnnotationPane::TailPlacement(int side, float position, const tCRect& body,
                                                tCPoint main, tCPoint tail) {
  const int frame = TailFrame(side, position);
  const int shiftX = EndsAtPoint(frame) ? tail.x : 0;
  const int shiftY = EndsAtPoint(frame) ? tail.y : 0;
  const int alongX = body.left + Round(static_cast<float>(body.Size().x) * position) - shiftX;
  const int alongY = body.top + Round(static_cast<float>(body.Size().y) * position) - shiftY;
  switch (std::clamp(side, 0, 3)) {
    case CTN3BubbleAnnotationData::kTop: return {alongX, 0};
    case CTN3BubbleAnnotationData::kLeft: return {0, alongY};
    case CTN3BubbleAnnotationData::kBottom: return {alongX, main.y - tail.y};
    default: return {main.x - tail.x, alongY};
  }
}

// The reverse of the placement: finds where the content's corner must be for the tail's point to
// fall on tip. It adds kTailMargin where TailPlacement adds the body's own offset, so the two
// agree only while the body sits that margin inside the content.
tCPoint CTN3BubbleAnnotationPane::CornerForTip(int side, float position, tCPoint tip,
                                               const tCRect& body, tCPoint main) {
  const int alongX = Round(static_cast<float>(body.Size().x) * position) + kTailMargin;
  const int alongY = Round(static_cast<float>(body.Size().y) * position) + kTailMargin;
  switch (std::clamp(side, 0, 3)) {
    case CTN3BubbleAnnotationData::kTop: return {tip.x - alongX, tip.y};
    case CTN3BubbleAnnotationData::kLeft: return {tip.x, tip.y - alongY};
    case CTN3BubbleAnnotationData::kBottom: return {tip.x - alongX, tip.y - main.y};
    default: return {tip.x - main.x, tip.y - alongY};
  }
}

int CTN3BubbleAnnotationPane::Build(int64_t note, int64_t) {
  const auto* record = PointerOf<const CTN3BubbleAnnotationData>(note);
  if (!record) return kResultCreateFailed;
  // Copied, because Refresh, the clicks and OnClosed still read the note after this call.
  m_note = *record;
  CWidget* body = m_content ? m_content->FindChildById(kBodyId) : nullptr;
  if (!body) return kResultCreateFailed;
  if (m_frame) m_frame->SetKeyDownHandler(OnFrameKey, reinterpret_cast<intptr_t>(this));
  if (m_grip) m_grip->SetVisible(0, 0);
  int height = 0;
  if (m_note.pausesPlayback) {
    m_modal = 1;
    m_modalTicksOthers = 1;
    if (CWidget* label = body->FindChildById(kPauseLabelId)) {
      label->SetVisible(1, 0);
      label->SetActive(0);
      height += kPauseLabelHeight;
    }
    // The whole body becomes the button, so a click anywhere on it dismisses the note.
    if (!m_controls.Bind<CTN2Button>(body, this, 0, kBodyId)) return kResultCreateFailed;
  }
  const int width = Round(m_note.size.x) + 2 * kTailMargin;
  body->SetWidth(static_cast<float>(width - 2 * kTailMargin), 0);
  auto* text = dynamic_cast<CTxWidget*>(body->FindChildById(kTextId));
  if (!text) return kResultCreateFailed;
  // The width is set before the text is measured, because the wrapped height depends on it.
  text->SetWidth(static_cast<float>(body->GetWidth() - 2 * kTextSideInset), 0);
  text->SetPosition(static_cast<float>(kTextSideInset), static_cast<float>(kTextInset), 0);
  text->SetActive(0);
  text->SetText(m_note.text, 0, 0);
  // The limit of 1 << 20 is far above any real height, so the text is measured in full; the work
  // area cuts it further down. At least 1 is kept for an empty note.
  const int textHeight = std::max(FitTextHeight(text, 1 << 20) - kTextInset, 1);
  height += textHeight + 2 * kTextInset;
  if (CWidget* label = body->FindChildById(kPauseLabelId))
    label->SetY(static_cast<float>(kTextInset + textHeight + kTextInset), 0);
  if (m_note.recordsDismissal) {
    if (CWidget* marker = body->FindChildById(kLiveMarkerId)) marker->SetVisible(1, 0);
    // A note that also pauses playback has its body bound already, and it must not be bound twice.
    if (!m_controls.Find(kBodyId) && !m_controls.Bind<CTN2Button>(body, this, 0, kBodyId))
      return kResultCreateFailed;
  }
  height += 2 * kTailMargin;
  const tCRect area = WorkArea();
  // A note taller than the screen's work area is cut to it, and the text shrinks along. An area
  // without height is ignored, so a failed query does not flatten the bubble.
  if (area.Size().y > 0 && height > area.Size().y) {
    height = area.Size().y;
    text->SetHeight(static_cast<float>(height - kWorkAreaTextSlack), 0);
  }
  body->SetHeight(static_cast<float>(height - 2 * kTailMargin), 0);
  Resize(width, height, 0);
  CTN3UIManager* ui = GetUIManager();
  ApplyTint(ui ? ui->GetInterfaceTint() : 0xFF000000u, 0);
  return kResultSuccess;
}

int CTN3BubbleAnnotationPane::Refresh(int, int, int64_t, int64_t) {
  CWidget* main = m_content;
  CWidget* body = main ? main->FindChildById(kBodyId) : nullptr;
  if (!body) return kResultCreateFailed;
  const tCRect& bodyRect = body->GetFrame();
  const tCPoint mainSize(main->GetWidth(), main->GetHeight());
  if (auto* tail = dynamic_cast<CImWidget*>(main->FindChildById(kTailId))) {
    // The picture is chosen before the tail is measured, so the size used for placing belongs to
    // the frame shown.
    tail->SelectImage(TailFrame(m_note.tailSide, m_note.tailPosition), 1, 0);
    const tCPoint tailSize(tail->GetWidth(), tail->GetHeight());
    tail->SetPositionPoint(
        TailPlacement(m_note.tailSide, m_note.tailPosition, bodyRect, mainSize, tailSize), 0);
  }
  if (m_frame) m_frame->RefreshEffects(0);
  CStrokeCanvas* canvas = Canvas();
  auto* window = dynamic_cast<CWinWindow*>(GetFloatingWindow());
  CWinWindow* mainWindow = GetMainWindow();
  // Without a canvas or a window there is no spot to point at; the bubble keeps its place and this
  // still counts as success.
  if (!canvas || !window || !mainWindow) return kResultSuccess;
  const tCPointF spot = canvas->CanvasToWindow(m_note.anchor);
  // The anchor goes from canvas to main window coordinates, and the window's origin then makes it
  // a screen position.
  const tCPoint tip =
      tCPoint(Round(spot.x), Round(spot.y)) + mainWindow->GetScreenOrigin();
  tCPoint corner = CornerForTip(m_note.tailSide, m_note.tailPosition, tip, bodyRect, mainSize);
  // The frame sits at an offset inside the floating window, so the window must start that much
  // earlier for the content to land on the corner.
  if (m_frame) corner = corner - tCPoint(m_frame->GetFrame().left, m_frame->GetFrame().top);
  const tCRect screen = window->GetScreenRect();
  const tCRect area = WorkArea();
  // Keeps the window in the work area: with the right edge at 1920 and a width of 300, a corner at
  // 1800 moves to 1620. The right and bottom limits come last and win when the window is larger
  // than the area. The tail is not moved along, so a shifted bubble no longer points exactly at
  // its anchor.
  corner.x = std::max(corner.x, area.left);
  corner.y = std::max(corner.y, area.top);
  if (corner.x + screen.Size().x > area.right) corner.x = area.right - screen.Size().x;
  if (corner.y + screen.Size().y > area.bottom) corner.y = area.bottom - screen.Size().y;
  window->SetPosition(corner.x, corner.y, false);
  return kResultSuccess;
}

int CTN3BubbleAnnotationPane::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                          int) {
  switch (code) {
    case kMessageControlClick: {
      const auto* control = dynamic_cast<CTN2Control*>(sender);
      if (!control || control->GetControlId() != kBodyId) return 0;
      OnBodyClicked();
      return kResultHandled;
    }
    case kMessageTearDown: DestroyWidgets(); return 0;
    case CTN3UIManager::kMessageCloseBubbles:
      // A payload of -1 closes every bubble that gets the message, any other value only the one
      // with that note id.
      if (payload == -1 || payload == static_cast<int64_t>(m_note.id)) Close(0, 1, 0, 0);
      return 0;
    default: return 0;
  }
}

int CTN3BubbleAnnotationPane::OnBodyClicked() {
  CScriptManager* script = GetApplicationScriptManager();
  // The dismissal is recorded only while a script is being recorded, and before Close, as the pane
  // is released after closing.
  if (m_note.recordsDismissal && script && script->GetMode() == kScriptRecording)
    script->RecordDismissNoteBox(m_note.id);
  return Close(0, 1, 0, 0);
}

int CTN3BubbleAnnotationPane::OnFrameKey(intptr_t pane, CWidget*, CWidget** handled, int key) {
  // Build registered this static handler with the pane's own address, which comes back here as an
  // integer.
  auto* bubble = reinterpret_cast<CTN3BubbleAnnotationPane*>(pane);
  if (!bubble || !bubble->m_note.pausesPlayback || (key != 13 && key != 27)) return 0;
  // Set before Close, while the pane and its frame still exist.
  if (handled) *handled = bubble->m_frame;
  return bubble->Close(0, 1, 0, 0);
}

int CTN3BubbleAnnotationPane::OnClosed(int64_t, int64_t) {
  // A run stopped while the note was up has nothing left to resume.
  CScriptManager* script = GetApplicationScriptManager();
  // Click, key and close message share Close, so the waiting script is dealt with once here and
  // not in each of them.
  if (m_note.pausesPlayback && script && script->GetMode() == kScriptWaitingForPane)
    script->EndRun(1);
  return 0;
}

void CTN3BubbleAnnotationPane::ApplyTint(uint32_t colour, int update) {
  m_controls.SetTint(colour);
  // Build passes 0, so the tint is set there without drawing.
  if (update && m_content) m_content->Present();
}
