/*
 * Decides what a key pressed on the main window does. The backbone is offered the key first, then
 * an active transform overlay, and after them a chain of tests for Escape, Enter and the function
 * keys. Turns, zooms and pans share one pattern: ask the backbone for the present value, change
 * it, send it back and let a script recorder take the new view. The handled pointer carries the
 * verdict, and null marks a key left to others.
 */
#include "app/DWKBackbone.h"
#include "app/DWKBackdrop.h"
#include "canvas/Canvas.h"
#include "canvas/CanvasScriptRecorder.h"
#include "framework/app/AppBase.h"
#include "framework/app/KeyCodes.h"
#include "framework/app/WinWindow.h"
#include "framework/base/Result.h"
#include "platform/MessageQueue.h"
#include "ui/manager/UIManager.h"

namespace {

// Offered to the backbone first: 2 uses the key up.
constexpr uint32_t kMessageKeyOffered = 0xFF0010C6u;
// The selection tool takes Escape: its answer flag says it did.
constexpr uint32_t kMessageSelectionEscape = 0xFF001107u;
constexpr int kSelectionToolId = 4922;
constexpr uint32_t kMessageViewPosition = 0xFF003023u;
constexpr uint32_t kToggleClearCanvasCommand = 0xB2DFA0A6u;
constexpr int kKeyEnter = 13;
// A turn key's step, in radians.
constexpr float kTurnStep = 1.0f / 72.0f;

// Counts on the codes of the function keys being consecutive: 4 gives kKeyCodeF1 + 3.
constexpr int FunctionKey(int number) { return kKeyCodeF1 + number - 1; }

int IsAltDown() {
  CAppBase* app = GetApp();
  return app ? app->IsAltDown() : 0;
}

// Scroll messages behind the key: the pan waits for them to add up.
bool ScrollMessagesWait() {
  CWinWindow* window = GetMainWindow();
  platform::Message waiting;
  const platform::MessageFilter filter{window ? window->GetHandle() : 0, platform::kMessageHScroll,
                                       platform::kMessageVScroll};
  return platform::PeekMessage(waiting, filter, false);
}

// Null when there is no backbone target or it is of another class, so callers test it before use.
CDWKBackbone* Backbone() { return dynamic_cast<CDWKBackbone*>(tCCmdTarget::GetBackboneTarget()); }

}  // namespace

int CDWKBackdrop::OnKeyDown(CWidget** handled, int value) {
  *handled = this;
  const int offered = SendToBackbone(kMessageKeyOffered, this, value);
  // Used up by the backbone counts as success here; other nonzero results go back to the caller as
  // they are.
  if (offered == kResultHandled) return 0;
  if (offered) return offered;
  if (CDWKBackbone* backbone = Backbone(); backbone && backbone->GetTransformOverlay().IsActive()) {
    *handled = nullptr;
    // Cleared beforehand, handled shows whether the overlay took the key. If it is still null, the
    // backdrop claims the key again and the tests below go on.
    backbone->GetTransformOverlay().OnKeyDown(handled, value);
    if (*handled) return 0;
    *handled = this;
  }
  if (value == kKeyCodeEscape) {
    int32_t tool = 0;
    QueryBackbone(CCanvas::kMessageToolId, this, PayloadOf(&tool));
    if (tool == kSelectionToolId) {
      // Stays 0 unless the receiver writes its answer through the payload, so an unanswered
      // message falls through to the audio note.
      int32_t taken = 0;
      SendToBackbone(kMessageSelectionEscape, this, PayloadOf(&taken));
      if (taken) return 0;
    }
    // Else Escape silences the audio note a script plays.
    if (CDWKBackbone* backbone = Backbone()) backbone->GetScriptManager().GetAnnotations().Stop();
    return 0;
  }
  if (value == kKeyEnter) {
    if (m_uiManager)
      m_uiManager->ExecuteCommand(kToggleClearCanvasCommand, CommandParameter(), this);
    return 0;
  }
  if (value == FunctionKey(4)) {
    if (!IsAltDown()) {
      *handled = nullptr;
    } else if (CAppBase* app = GetApp()) {
      app->RequestQuit();
    }
    return 0;
  }
  // Reported as used although nothing is done for them.
  for (const int used : {7, 8, 11, 12})
    if (value == FunctionKey(used)) return 0;
  if (value == FunctionKey(13) || value == FunctionKey(14)) {
    if (!IsAltDown()) return 0;
    float angle = 0.0f;
    QueryBackbone(CCanvas::kMessageRotationShown, this, PayloadOf(&angle));
    // F13 adds 1/72 radian, about 0.8 degrees, and F14 takes it away.
    angle += (value == FunctionKey(13) ? 1.0f : -1.0f) * kTurnStep;
    return ChangeView(CCanvas::kMessageRotationShown, angle);
  }
  if (value == FunctionKey(15) || value == FunctionKey(16)) {
    if (!IsAltDown()) return 0;
    float zoom = 1.0f;
    QueryBackbone(CCanvas::kMessageZoomShown, this, PayloadOf(&zoom));
    return ChangeView(CCanvas::kMessageZoomShown,
                      SteppedZoom(zoom, value == FunctionKey(15) ? -1 : 1));
  }
  if (value >= FunctionKey(17) && value <= FunctionKey(20)) {
    CDWKBackbone* backbone = Backbone();
    if (backbone && !backbone->GetCanvas()) return 0;
    // The steps outlive the key press: if scroll messages wait behind two presses of F18 but not
    // behind the third, the third moves the view by three times kPanStep at once.
    if (value == FunctionKey(17)) m_panSteps.x -= kPanStep;
    if (value == FunctionKey(18)) m_panSteps.x += kPanStep;
    if (value == FunctionKey(19)) m_panSteps.y -= kPanStep;
    if (value == FunctionKey(20)) m_panSteps.y += kPanStep;
    if (ScrollMessagesWait()) return 0;
    tCPoint view;
    // Without a known position there is nothing to add the steps to, so none is sent; the steps
    // are dropped either way.
    if (QueryBackbone(kMessageViewPosition, this, PayloadOf(&view)) == 0) {
      view = view + m_panSteps;
      SendToBackbone(kMessageViewPosition, this, PayloadOf(&view));
      RecordViewForScript();
    }
    m_panSteps = tCPoint();
    return 0;
  }
  *handled = nullptr;
  return 0;
}

// The view changes in one repaint, announced before and after as the
// canvas announces its own changes.
int CDWKBackdrop::ChangeView(uint32_t message, float value) {
  // The value has to be sent between the two announcements, 0 before and 1 after. The hold ends
  // before Present, which then shows the finished view.
  HoldPresent(1);
  SendToBackbone(CCanvas::kMessageGeometryChanging, this, 0);
  SendToBackbone(message, this, PayloadOf(&value));
  SendToBackbone(CCanvas::kMessageGeometryChanging, this, 1);
  HoldPresent(0);
  Present();
  RecordViewForScript();
  return 0;
}

// A recording script replays the view the painter saw.
void CDWKBackdrop::RecordViewForScript() {
  CDWKBackbone* backbone = Backbone();
  CCanvas* canvas = backbone ? backbone->GetCanvas() : nullptr;
  CCanvasScriptRecorder* recorder = GetCanvasScriptRecorder();
  if (canvas && recorder) recorder->RecordCanvasXForm(*canvas);
}
