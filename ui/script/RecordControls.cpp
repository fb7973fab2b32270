/*
 * Runs the pane that starts, pauses, saves and annotates a recording. Mode broadcasts reach
 * UpdateForMode, which decides the active buttons, the glyph and the label. A click reads the
 * manager's mode once, in OnButtonClicked, and passes that value on, because the handlers pause
 * the recording and the earlier state could not be read back afterwards. Notes and spotlights are
 * made in separate editors opened by command; if one fails to open, the pause made for it is
 * undone here.
 */
#include "ui/script/RecordControls.h"

#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "script/recorder/ScriptManager.h"
#include "tools/base/ApplicationHighlight.h"
#include "tools/base/CanvasHighlight.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/SpotlightEditing.h"
#include "ui/manager/UIManager.h"
#include "ui/script/ScriptControlsLook.h"

namespace {

bool IsRecordingMode(int mode) { return mode == kScriptRecording || mode == kScriptRecordingPaused; }

// The modes in which a script plays; mode 8 leaves the buttons as they are.
bool IsPlayingMode(int mode) { return mode != kScriptWaitingForSample && IsPlaybackMode(mode); }

bool SpotlightShown() {
  const CCanvasHighlightOverlayManager* spotlight = GetApplicationCanvasHighlight();
  return spotlight && spotlight->IsShown();
}

// A recording running before a button paused it is resumed after.
void PauseIfRunning(CScriptManager& script, int mode) {
  if (mode == kScriptRecording) script.SetPaused(1);
}
// The mode is the one from before the pause; asking the manager now would give paused in both
// cases. A recording that was running goes on, one the author had paused stays paused.
void ResumeIfItWasRunning(CScriptManager& script, int mode) {
  if (mode != kScriptRecordingPaused) script.SetPaused(0);
}

// An editor's command, whose failure takes back the pause made for it:
// its result, the failure shown.
int RunEditorCommand(CTN3UIManager& ui, uint32_t command, const CommandParameter& parameter) {
  // Any result other than 0 counts as a failure, and the callers take it as the sign to resume.
  const int result = ui.ExecuteParamCommand(command, parameter, nullptr);
  if (result) ui.ShowCommandFailure(result);
  return result;
}

}  // namespace

CTN3ScriptRecordControls::CTN3ScriptRecordControls() : CTN3Pane(kPaneId) {
  // The pane's id is also the id of its title string.
  m_titleStringId = kPaneId;
  m_stateTag = static_cast<int>(kPanelStateTag);
  m_releaseAfterClose = 1;
}

CTN3ScriptRecordControls::~CTN3ScriptRecordControls() { m_controls.Clear(); }

int CTN3ScriptRecordControls::DestroyWidgets() {
  m_controls.Clear();
  return CTN3Pane::DestroyWidgets();
}

CWidget* CTN3ScriptRecordControls::Find(int id) const {
  return m_content ? m_content->FindChildById(id) : nullptr;
}

int CTN3ScriptRecordControls::Build(int64_t, int64_t) {
  // The six button ids run on from kRecordId, and kButtonResources must keep the same order. A
  // button missing from the content is skipped, and Enable later passes over it.
  for (int i = 0; i < 6; ++i)
    if (CWidget* button = Find(kRecordId + i))
      m_controls.Bind<CTN3PushButton>(button, this, kButtonResources[i], -1);
  AttachPulse(Find(kIndicatorId));
  return 0;
}

int CTN3ScriptRecordControls::GetDefaultPlacement(PanePlacement& placement, int& kind) {
  return PlaceBesideWindowMiddle(GetMainWidget(), placement, kind);
}

int CTN3ScriptRecordControls::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload,
                                          int) {
  switch (code) {
    case kMessageControlClick:
      return OnButtonClicked(dynamic_cast<CTN2Control*>(sender));
    case kMessageInterfaceClosing:
      DestroyWidgets();
      return 0;
    case kMessageModeChanged:
      return UpdateForMode(static_cast<int>(payload), 1);
    default:
      return 0;
  }
}

int CTN3ScriptRecordControls::Refresh(int, int, int64_t, int64_t) {
  if (CTN3UIManager* ui = GetUIManager()) ApplyTint(ui->GetInterfaceTint(), 0);
  UpdateForMode(-1, 0);
  return 0;
}

void CTN3ScriptRecordControls::ApplyTint(uint32_t colour, int redraw) {
  m_controls.SetTint(colour);
  TintIndicator(Find(kIndicatorId), colour);
  if (redraw && m_content) m_content->Present();
}

void CTN3ScriptRecordControls::Enable(int id, int enable) {
  if (CTN2Control* control = FindControl(id)) control->SetActive(enable, 1, 0);
}

// Sets the buttons for a mode: idle leaves only the record button active, recording activates the
// buttons up to the spotlight one, playback turns them off. The dismiss button is settled
// separately, since it depends on the spotlight too. The single Present at the end shows all the
// changes at once.
int CTN3ScriptRecordControls::UpdateForMode(int mode, int repaint) {
  const CScriptManager* script = GetApplicationScriptManager();
  if (mode == -1) mode = script ? script->GetMode() : kScriptIdle;
  CWidget* indicator = Find(kIndicatorId);
  int glyph = kRecordGlyph;
  uint32_t label = kIdleLabel;
  if (mode == kScriptIdle || mode == kScriptPlaybackStopped || mode == kScriptRunEnded) {
    Enable(kRecordId, 1);
    for (int id = kStopAndSaveId; id <= kSpotlightId; ++id) Enable(id, 0);
    StopPulse(indicator);
  } else if (mode == kScriptRecording) {
    glyph = kPauseGlyph;
    label = kRecordingLabel;
    for (int id = kRecordId; id <= kSpotlightId; ++id) Enable(id, 1);
    StopPulse(indicator);
  } else if (mode == kScriptRecordingPaused) {
    glyph = kResumeGlyph;
    label = kPausedLabel;
    // The note and spotlight buttons are not touched here. After a pause from a running recording
    // they therefore stay active, and notes can be added while it is paused.
    Enable(kRecordId, 1);
    Enable(kStopAndSaveId, 1);
    StartPulse(indicator);
  } else if (IsPlayingMode(mode)) {
    label = kPlayingLabel;
    for (int id = kRecordId; id <= kSpotlightId; ++id) Enable(id, 0);
    StopPulse(indicator);
  }
  m_glyph = glyph;
  ShowButtonGlyph(FindControl(kRecordId), glyph,
                  glyph == kRecordGlyph ? kRecordGlyphColour : kGlyphColour);
  UpdateDismissButton(mode, 0);
  FitStateLabel(Find(kLabelId), GetMainWidget(), label);
  if (repaint && m_content) m_content->Present();
  return 0;
}

int CTN3ScriptRecordControls::UpdateDismissButton(int mode, int repaint) {
  CTN2Control* dismiss = FindControl(kDismissId);
  if (!dismiss) return 0;
  if (mode == -1) {
    const CScriptManager* script = GetApplicationScriptManager();
    mode = script ? script->GetMode() : kScriptIdle;
  }
  // Needs both a recording and a visible spotlight. The spotlight can go without a change of mode,
  // so DismissSpotlight calls this itself.
  dismiss->SetActive(IsRecordingMode(mode) && SpotlightShown() ? 1 : 0, 1, repaint);
  return 0;
}

// The value tells the saver which button asked: kCloseButtonId for the close button, 0 for stop
// and save.
void CTN3ScriptRecordControls::OpenSaver(int64_t value) {
  CTN3UIManager* ui = GetUIManager();
  if (CTN3Pane* saver = ui ? ui->FindPane(kSaverPane, nullptr, 1, nullptr) : nullptr)
    saver->Open(1, 1, value, 0, nullptr);
}

int CTN3ScriptRecordControls::OnButtonClicked(CTN2Control* control) {
  CScriptManager* script = GetApplicationScriptManager();
  CTN3UIManager* ui = GetUIManager();
  if (!control || !ui) return 0;
  const int mode = script ? script->GetMode() : -1;
  const int id = control->GetControlId();
  if (id == kCloseButtonId || id == kStopAndSaveId) {
    // Outside a recording there is nothing to save, and the close button answers 0 like any other
    // click. During one it answers kResultHandled, which tells the caller that the click was dealt
    // with by opening the saver.
    if (!script || !IsRecordingMode(mode)) return 0;
    ui->CloseSpotlightEditor();
    PauseIfRunning(*script, mode);
    OpenSaver(id == kCloseButtonId ? kCloseButtonId : 0);
    return id == kCloseButtonId ? kResultHandled : 0;
  }
  if (!script) return 0;
  switch (id) {
    case kRecordId:
      // One button with three uses: it starts a recording by command when none runs, and otherwise
      // pauses or resumes it directly through the manager. In the playing modes a press does
      // nothing.
      if (mode == kScriptIdle || mode == kScriptPlaybackStopped)
        ui->ExecuteCommand(kRecordScriptCommand, CommandParameter(), this);
      else if (IsRecordingMode(mode))
        script->SetPaused(mode == kScriptRecording ? 1 : 0);
      return 0;
    case kPausingNoteId:
    case kLiveNoteId:
      return AddNote(id == kPausingNoteId ? 1 : 0, mode);
    case kSpotlightId:
      return AddSpotlight(mode);
    case kDismissId:
      return DismissSpotlight(mode);
    default:
      return 0;
  }
}

int CTN3ScriptRecordControls::AddNote(int pausing, int mode) {
  CScriptManager* script = GetApplicationScriptManager();
  CTN3UIManager* ui = GetUIManager();
  if (!script || !ui || !IsRecordingMode(mode)) return 0;
  PauseIfRunning(*script, mode);
  // The editor gets the mode from before the pause, so it can tell whether to resume when it
  // closes. A live note asked for during a running recording sends {0, kScriptRecording}.
  int32_t request[2] = {pausing, mode};
  // Once the editor is open, resuming is its job; only a failed opening is put right here.
  if (RunEditorCommand(*ui, kNoteEditorCommand, CommandParameter::Record(request)))
    ResumeIfItWasRunning(*script, mode);
  return 0;
}

int CTN3ScriptRecordControls::AddSpotlight(int mode) {
  CScriptManager* script = GetApplicationScriptManager();
  CTN3UIManager* ui = GetUIManager();
  if (!script || !ui || !IsRecordingMode(mode)) return 0;
  PauseIfRunning(*script, mode);
  CTN3SpotlightData request;
  request.requestFlag = 1;
  request.modeAtRequest = mode;
  const CCanvasHighlightOverlayManager* spotlight = GetApplicationCanvasHighlight();
  // A spotlight already shown lends the editor its centre, radius and colour as a starting point.
  // Otherwise the flag says that there was none, and those fields keep their defaults.
  if (spotlight && spotlight->IsShown()) {
    request.centre = spotlight->GetCentre();
    request.radius = spotlight->GetRadius();
    request.colour = spotlight->GetColour();
  } else {
    request.noPreviousSpotlight = 1;
  }
  if (RunEditorCommand(*ui, kSpotlightEditorCommand, CommandParameter::Record(&request)))
    ResumeIfItWasRunning(*script, mode);
  return 0;
}

int CTN3ScriptRecordControls::DismissSpotlight(int mode) {
  CScriptManager* script = GetApplicationScriptManager();
  CCanvasHighlightOverlayManager* spotlight = GetApplicationCanvasHighlight();
  CTN3UIManager* ui = GetUIManager();
  if (!script || !spotlight || !ui || !IsRecordingMode(mode) || !spotlight->IsShown()) return 0;
  CBackdrop* backdrop = ui->GetBackdrop();
  // The hold spans the short resume and the pause after it, whose mode changes can each make
  // UpdateForMode repaint the pane. It must be released on the way out, so no return may be added
  // in between.
  if (backdrop) backdrop->HoldPresent(1);
  // While paused the recording runs for this one line.
  if (mode == kScriptRecordingPaused) script->SetPaused(0);
  // Recorded before the fade, while the spotlight is still shown and the recording is running.
  spotlight->RecordDismiss();
  if (mode == kScriptRecordingPaused) script->SetPaused(1);
  if (backdrop) backdrop->HoldPresent(0);
  spotlight->FadeOut();
  ui->CloseSpotlightEditor();
  // Hiding the spotlight is not a change of mode, so the button is brought up to date by hand,
  // with the manager's present mode.
  UpdateDismissButton(-1, 1);
  return 0;
}
