#pragma once
#include <cstdint>

#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CTN2Control;
class CWidget;

// The floating pane that stays up while the author's work is recorded:
// record, pause and resume, stop and save, the two speech-bubble notes,
// the spotlight and its dismissal, with the state of the recording and a
// pulsing light while paused. It keeps no recording state of its own: it
// follows the script manager's mode broadcasts and acts through the
// manager and commands. Not modal: the author paints while it is shown.
// UI thread only.
class CTN3ScriptRecordControls : public CTN3Pane {
 public:
  static constexpr int kPaneId = 129700;
  static constexpr uint32_t kPanelStateTag = 0xFF003E9Cu;
  static constexpr int kRecordId = 129710;
  static constexpr int kStopAndSaveId = 129711;
  static constexpr int kPausingNoteId = 129712;
  static constexpr int kLiveNoteId = 129713;
  static constexpr int kSpotlightId = 129714;
  static constexpr int kDismissId = 129715;
  static constexpr int kIndicatorId = 129720;
  static constexpr int kLabelId = 129721;
  static constexpr int kButtonResources[6] = {120093, 120094, 129712, 129713, 129714, 129715};
  // The record button's glyphs: a press records, pauses or resumes.
  static constexpr int kRecordGlyph = 120093;
  static constexpr int kPauseGlyph = 120096;
  static constexpr int kResumeGlyph = 120097;
  static constexpr uint32_t kRecordGlyphColour = 0xFFFF0000u;
  static constexpr uint32_t kGlyphColour = 0xFF000000u;
  static constexpr uint32_t kIdleLabel = 0xB2D0605Fu;
  static constexpr uint32_t kRecordingLabel = 0xB2D06060u;
  static constexpr uint32_t kPausedLabel = 0xB2D06065u;
  static constexpr uint32_t kPlayingLabel = 0xB2D06062u;
  static constexpr int kSaverPane = 129900;
  static constexpr uint32_t kRecordScriptCommand = 0xB2DFA137u;
  static constexpr uint32_t kNoteEditorCommand = 0xB2DFA185u;
  static constexpr uint32_t kSpotlightEditorCommand = 0xB2DFA186u;
  static constexpr uint32_t kMessageModeChanged = 0xFF001148u;
  static constexpr uint32_t kMessageInterfaceClosing = 0xFF0010D3u;

  CTN3ScriptRecordControls();
  ~CTN3ScriptRecordControls() override;

  int Build(int64_t first, int64_t second) override;
  int GetDefaultPlacement(PanePlacement& placement, int& kind) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  void ApplyTint(uint32_t colour, int redraw) override;
  int DestroyWidgets() override;

  // Mode -1 is the script manager's own.
  int UpdateForMode(int mode, int repaint);
  int UpdateDismissButton(int mode, int repaint);
  // 2 for the frame's close control while recording, which keeps the pane.
  int OnButtonClicked(CTN2Control* control);
  CTN2Control* FindControl(int id) const { return m_controls.Find(id); }
  int GetGlyph() const { return m_glyph; }

 private:
  CWidget* Find(int id) const;
  void Enable(int id, int enable);
  // The saver, opened with the value the record controls pass it.
  void OpenSaver(int64_t value);
  int AddNote(int pausing, int mode);
  int AddSpotlight(int mode);
  int DismissSpotlight(int mode);

  CTN3ControlList m_controls;
  int m_glyph = kRecordGlyph;
};
