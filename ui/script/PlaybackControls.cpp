/*
 * Turns the script manager's mode into what the playback pane shows, and the pane's clicks into
 * calls on the manager. Mode broadcasts enter through OnUIMessage and reach UpdateForMode, which
 * sets glyph, label and light; a click changes the manager and leaves glyph and label to the mode
 * that follows. Progress and the countdown are polled instead, by tick handlers that read the
 * manager and pace themselves with timers kept on the widgets. The end of a run and the stop
 * button meet in StopAndClose.
 */
#include "ui/script/PlaybackControls.h"

#include <cmath>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/app/Timer.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/TimeTrack.h"
#include "framework/widgets/TxWidget.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "ui/kit/Button.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/UIManager.h"
#include "ui/script/ScriptControlsLook.h"

namespace {

// Slots on two different widgets: the first holds the progress text's timer. The second is used
// twice on the countdown text's parent, as a user object for the timer and as a user value for the
// seconds left.
constexpr unsigned kTimerSlot = 0;
constexpr unsigned kCountdownSlot = 6;

// Label ids such as 0xB2D0604A do not fit a positive int; the cast keeps their low 32 bits, so
// GetString receives them as negative numbers. Without an application the text is empty.
tCString InterfaceString(int64_t id) {
  tCString text;
  if (CAppBase* app = GetApp()) app->GetString(text, static_cast<int>(id));
  return text;
}

tCString Number(int value) { return tCString() + value; }

}  // namespace

CTN3PlaybackControls::CTN3PlaybackControls() : CTN3Pane(kPaneId) {
  m_titleStringId = kTitleId;
  m_stateTag = static_cast<int>(kPanelStateTag);
  m_modal = 1;
  m_modalTicksOthers = 1;
  m_releaseAfterClose = 1;
}

CTN3PlaybackControls::~CTN3PlaybackControls() { m_controls.Clear(); }

// The controls go before the widgets they are bound to. The countdown text belongs to the same
// widget tree, so its pointer is dropped as well, and ShowWaitCountdown and UpdateCountdownText
// then return early.
int CTN3PlaybackControls::DestroyWidgets() {
  m_controls.Clear();
  m_countdownText = nullptr;
  return CTN3Pane::DestroyWidgets();
}

CWidget* CTN3PlaybackControls::Find(int id) const {
  return m_content ? m_content->FindChildById(id) : nullptr;
}

int CTN3PlaybackControls::Build(int64_t, int64_t) {
  if (CWidget* main = GetMainWidget())
    main->SetMessageHandler(OnMainWidgetMessage, reinterpret_cast<intptr_t>(this));
  CWidget* playPause = Find(kPlayPauseId);
  // Only the play/pause button is required. A missing stop button, progress text or wait panel
  // costs its own feature and Build still succeeds.
  if (!playPause) return kResultCreateFailed;
  m_controls.Bind<CTN3PushButton>(playPause, this, kResumeGlyph, -1);
  if (CWidget* stop = Find(kStopId)) m_controls.Bind<CTN3PushButton>(stop, this, kStopLabel, -1);
  if (auto* progress = dynamic_cast<CTxWidget*>(Find(kProgressId))) {
    // The tick handler is installed only with a timer to pace it. Without one the text reads 0%
    // from here until EndOfRun writes 100%.
    if (CTimer* timer = new (std::nothrow) CTimer()) {
      progress->SetUserObject(kTimerSlot, timer);
      progress->SetTickHandler(OnProgressTick, reinterpret_cast<intptr_t>(this));
    }
    SetProgressText(0.0f, 0, progress);
  }
  AttachPulse(Find(kIndicatorId));
  CWidget* waitPanel = Find(kWaitPanelId);
  if (!waitPanel) return 0;
  // The whole wait panel is the button, so a click anywhere on it skips the wait.
  m_controls.Bind<CTN2Button>(waitPanel, this, 0, -1);
  m_countdownText = dynamic_cast<CTxWidget*>(waitPanel->FindChildById(kCountdownId));
  return 0;
}

int CTN3PlaybackControls::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  switch (code) {
    case kMessageControlClick:
      return OnButtonClicked(dynamic_cast<CTN2Control*>(sender));
    case kMessageInterfaceClosing:
      DestroyWidgets();
      return 0;
    case kMessageModeChanged:
      UpdateForMode(static_cast<int>(payload), 1);
      return 0;
    case kNoticeLongWait:
      // The payload is the address of the seconds, not the number itself; a null one is ignored.
      if (const float* seconds = PointerOf<const float>(payload)) ShowWaitCountdown(*seconds, 1);
      return 0;
    default:
      return 0;
  }
}

int CTN3PlaybackControls::Refresh(int, int, int64_t, int64_t) {
  CTN3UIManager* ui = GetUIManager();
  if (ui) ApplyTint(ui->GetInterfaceTint(), 0);
  // The mode is asked for here rather than awaited from a broadcast. A manager already at
  // kRunEnded would send this straight to EndOfRun.
  UpdateForMode(-1, 0);
  if (!ui) return 0;
  for (int i = 0; i < ui->GetOpenPaneCount(); ++i) {
    CTN3Pane* pane = ui->GetOpenPaneAt(i);
    if (pane && pane->GetPaneId() == kRecordControlsPane && pane->IsShown())
      pane->Close(1, 1, 0, 0);
  }
  return 0;
}

int CTN3PlaybackControls::OnClosed(int64_t, int64_t) {
  // The spotlight is drawn on the canvas, not in this pane, so it has to be taken down separately.
  if (CCanvasHighlightOverlayManager* spotlight = GetApplicationCanvasHighlight())
    if (spotlight->IsShown()) spotlight->FadeOut();
  // The notes of the script played go with it.
  if (CTN3UIManager* ui = GetUIManager()) ui->CloseBubbleAnnotations(-1);
  return 0;
}

// Beside the main window's middle.
int CTN3PlaybackControls::GetDefaultPlacement(PanePlacement& placement, int& kind) {
  return PlaceBesideWindowMiddle(GetMainWidget(), placement, kind);
}

// The light is not in the control list and needs its own tint. Refresh passes redraw 0 because it
// goes on to change more of the pane.
void CTN3PlaybackControls::ApplyTint(uint32_t colour, int redraw) {
  m_controls.SetTint(colour);
  TintIndicator(Find(kIndicatorId), colour);
  if (redraw && m_content) m_content->Present();
}

void CTN3PlaybackControls::ShowGlyph(int glyph) {
  m_glyph = glyph;
  ShowButtonGlyph(FindControl(kPlayPauseId), glyph, 0xFF000000u);
}

// Everything shown is derived from the mode alone, so repeated or skipped broadcasts do no harm. A
// paused run, for example, keeps the resume glyph, takes the paused label and starts the pulse. A
// mode without a case, such as kScriptWaitingForSample, gets the resume glyph and idle label and
// leaves the pulse as it was.
int CTN3PlaybackControls::UpdateForMode(int mode, int repaint) {
  CScriptManager* script = GetApplicationScriptManager();
  if (mode == -1) mode = script ? script->GetMode() : kScriptIdle;
  if (mode == kRunEnded) return EndOfRun();
  int glyph = kResumeGlyph;
  uint32_t label = kIdleLabel;
  switch (mode) {
    case kScriptIdle:
    case kScriptPlaybackStopped:
      StopPulse(Find(kIndicatorId));
      break;
    case kScriptPlaying:
      glyph = kPauseGlyph;
      label = kPlayingLabel;
      StopPulse(Find(kIndicatorId));
      break;
    case kScriptPlaybackPaused:
      label = kPausedLabel;
      StartPulse(Find(kIndicatorId));
      break;
    case kScriptWaitingForPane:
    case kScriptWaitingToBePlaced:
      glyph = kPauseGlyph;
      label = kWaitingLabel;
      StopPulse(Find(kIndicatorId));
      break;
    default:
      break;
  }
  // The press a run waits for lands on the canvas, outside this pane.
  HoldInput(mode != kScriptWaitingToBePlaced && mode != kScriptWaitingForSample);
  ShowGlyph(glyph);
  FitStateLabel(Find(kLabelId), GetMainWidget(), label);
  if (repaint && m_content) m_content->Present();
  return 0;
}

int CTN3PlaybackControls::EndOfRun() {
  if (auto* playPause = dynamic_cast<CTN3PushButton*>(FindControl(kPlayPauseId)))
    playPause->SetActive(0, 1, 0);
  StopPulse(Find(kIndicatorId));
  // The full share is written outright, since the last tick may have left a lower number; the null
  // widget makes SetProgressText look the text up.
  SetProgressText(1.0f, 0, nullptr);
  if (auto* stop = dynamic_cast<CTN3PushButton*>(FindControl(kStopId)))
    stop->SetLabelTextAndFit(InterfaceString(kDoneLabel), 0);
  SendToBackdrop(kMessageSound, this, 0);
  return StopAndClose();
}

int CTN3PlaybackControls::StopAndClose() {
  CScriptManager* script = GetApplicationScriptManager();
  if (script && script->GetMode() == kScriptPlaying) script->StopAll();
  if (CTN3UIManager* ui = GetUIManager()) ui->LoadLayout(CTN3UIManager::kPlaybackLayoutSlot);
  return Close(1, 1, 0, 0);
}

int CTN3PlaybackControls::OnButtonClicked(CTN2Control* control) {
  CScriptManager* script = GetApplicationScriptManager();
  if (!control || !script) return 0;
  switch (control->GetControlId()) {
    case kPlayPauseId: {
      const int mode = script->GetMode();
      // Paused and stopped runs are asked to go on, other modes to pause. That includes the
      // waiting modes, which show the pause glyph.
      script->SetPaused(mode == kScriptPlaybackPaused || mode == kScriptPlaybackStopped ? 0 : 1);
      break;
    }
    case kStopId:
      StopAndClose();
      break;
    case kWaitPanelId:
      EndWaitCountdown(1);
      // A click that arrives after the wait has run out only hides the panel and leaves the
      // manager's delay alone.
      if (script->GetRemainingWaitSeconds() > 0.0f) script->SetWaitDelay(0);
      break;
    default:
      break;
  }
  return 0;
}

int CTN3PlaybackControls::SetProgressText(float progress, int repaint, CTxWidget* widget) {
  if (progress == -1.0f) {
    const CScriptManager* script = GetApplicationScriptManager();
    progress = script ? script->GetProgress() : 0.0f;
  }
  if (!widget) widget = dynamic_cast<CTxWidget*>(Find(kProgressId));
  if (!widget) return 0;
  // Progress is a share from 0 to 1, rounded to the nearest whole percent: 0.426 becomes 43%.
  widget->SetText(Number(static_cast<int>(std::lround(progress * 100.0f))) + u"%", 1, repaint);
  return 0;
}

int CTN3PlaybackControls::OnProgressTick(intptr_t data, CWidget* widget) {
  auto* pane = reinterpret_cast<CTN3PlaybackControls*>(data);
  const CScriptManager* script = GetApplicationScriptManager();
  auto* timer = dynamic_cast<CTimer*>(widget->GetUserObject(kTimerSlot));
  // Outside kScriptPlaying the text stands still at its last value.
  if (!script || !timer || script->GetMode() != kScriptPlaying) return 0;
  if (timer->GetElapsedMilliseconds() <= kProgressMilliseconds) return 0;
  pane->SetProgressText(-1.0f, 1, dynamic_cast<CTxWidget*>(widget));
  timer->Start();
  return 0;
}

// Starts the countdown, or restarts it for a new wait. The timer is created on the first wait and
// reused later; the rounded seconds go into the parent's user value, where UpdateCountdownText
// reads them. A wait of 89.6 seconds is stored as 90 and shown as 0:1:30.
int CTN3PlaybackControls::ShowWaitCountdown(float seconds, int repaint) {
  CTN2Control* skip = FindControl(kWaitPanelId);
  if (!skip || !m_countdownText) return 0;
  if (seconds == -1.0f) {
    const CScriptManager* script = GetApplicationScriptManager();
    seconds = script ? script->GetRemainingWaitSeconds() : 0.0f;
  }
  CWidget* holder = m_countdownText->GetParent();
  auto* timer = dynamic_cast<CTimer*>(holder->GetUserObject(kCountdownSlot));
  if (!timer) {
    timer = new (std::nothrow) CTimer();
    if (!timer) return 0;
    holder->SetUserObject(kCountdownSlot, timer);
  }
  holder->SetUserValue(kCountdownSlot, static_cast<int32_t>(std::lround(seconds)));
  holder->SetTickHandler(OnCountdownTick, reinterpret_cast<intptr_t>(this));
  // The text is written while the panel is still hidden, so the last figure of an earlier wait
  // does not flash up.
  UpdateCountdownText(0);
  skip->ResetHighlight();
  skip->GetWidget()->SetVisible(1, 0);
  if (CWidget* indicator = Find(kIndicatorId)) indicator->SetVisible(0, repaint);
  timer->Start();
  return 0;
}

int CTN3PlaybackControls::OnCountdownTick(intptr_t data, CWidget* widget) {
  auto* pane = reinterpret_cast<CTN3PlaybackControls*>(data);
  auto* timer = dynamic_cast<CTimer*>(widget->GetUserObject(kCountdownSlot));
  if (!timer || timer->GetElapsedMilliseconds() <= kCountdownMilliseconds) return 0;
  const CScriptManager* script = GetApplicationScriptManager();
  // The time left is read from the manager, not counted down here, so a late tick corrects itself.
  // Rounding ends the countdown below half a second: 0.6 still shows 1, 0.4 gives 0.
  const long left = script ? std::lround(script->GetRemainingWaitSeconds()) : 0;
  if (left > 0) {
    widget->SetUserValue(kCountdownSlot, static_cast<int32_t>(left));
    pane->UpdateCountdownText(1);
    timer->Start();
    return 0;
  }
  pane->EndWaitCountdown(1);
  // The handler has nothing more to do until ShowWaitCountdown installs it again; the timer stays
  // in its slot for that.
  widget->SetTickHandler(nullptr, 0);
  return 0;
}

// Hours, minutes and seconds, none of them padded.
int CTN3PlaybackControls::UpdateCountdownText(int repaint) {
  if (!FindControl(kWaitPanelId) || !m_countdownText) return 0;
  const int total = m_countdownText->GetParent()->GetUserValue(kCountdownSlot);
  int hours = 0;
  int minutes = 0;
  int seconds = total;
  // 3725 seconds make 62 minutes and 5 seconds, then 1 hour and 2 minutes, shown as 1:2:5. Up to
  // 59 both tests are skipped.
  if (total > 59) {
    minutes = total / 60;
    seconds = total % 60;
    if (minutes > 59) {
      hours = minutes / 60;
      minutes %= 60;
    }
  }
  m_countdownText->SetText(Number(hours) + u":" + Number(minutes) + u":" + Number(seconds), 1,
                           repaint);
  return 0;
}

// Undoes the swap made by ShowWaitCountdown: the light returns and the panel goes, with one
// repaint at the end. The tick handler is left running; after a skip it finds no time left and
// removes itself.
int CTN3PlaybackControls::EndWaitCountdown(int repaint) {
  CTN2Control* skip = FindControl(kWaitPanelId);
  if (!skip) return 0;
  if (CWidget* indicator = Find(kIndicatorId)) indicator->SetVisible(1, 0);
  skip->GetWidget()->SetVisible(0, repaint);
  return 0;
}


// A press outside the modal pane points the viewer at it.
int CTN3PlaybackControls::OnMainWidgetMessage(intptr_t data, CWidget*, uint32_t code, tCCmdTarget*,
                                              int64_t) {
  constexpr uint32_t kPressesOutside[] = {0xF0000005u, 0xF0000006u, 0xF0000007u};
  auto* pane = reinterpret_cast<CTN3PlaybackControls*>(data);
  for (uint32_t press : kPressesOutside)
    if (code == press) pane->SendToBackdrop(kMessageHintImage, pane, 0);
  return 0;
}
