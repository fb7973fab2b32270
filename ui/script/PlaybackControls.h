#pragma once
#include <cstdint>

#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

class CScriptManager;
class CTxWidget;
class CWidget;

// The floating pane that stays up while a script plays: play/pause, stop,
// the share of the script played, the state of playback with a pulsing
// light while paused, and a countdown of a long wait that a click skips.
// It keeps no playback state of its own: it follows the script manager's
// mode broadcasts and acts through the manager. UI thread only.
class CTN3PlaybackControls : public CTN3Pane {
 public:
  static constexpr int kPaneId = 129850;
  static constexpr int kTitleId = 129800;
  static constexpr uint32_t kPanelStateTag = 0xFF003E9Du;
  static constexpr int kPlayPauseId = 129851;
  static constexpr int kProgressId = 129853;
  static constexpr int kStopId = 129854;
  static constexpr int kWaitPanelId = 129855;
  static constexpr int kCountdownId = 129857;
  static constexpr int kIndicatorId = 129720;
  static constexpr int kLabelId = 129721;
  static constexpr int kRecordControlsPane = 129700;
  // The glyphs of the play/pause button: a press resumes, a press pauses.
  static constexpr int kResumeGlyph = 120095;
  static constexpr int kPauseGlyph = 120096;
  static constexpr int kGlyphList = 120099;
  static constexpr uint32_t kIdleLabel = 0xB2D06061u;
  static constexpr uint32_t kPlayingLabel = 0xB2D06062u;
  static constexpr uint32_t kPausedLabel = 0xB2D06063u;
  static constexpr uint32_t kWaitingLabel = 0xB2D06066u;
  static constexpr uint32_t kStopLabel = 0xB2D06068u;
  static constexpr uint32_t kDoneLabel = 0xB2D0604Au;
  static constexpr int kRunEnded = 9;
  // The progress text changes at most this often.
  static constexpr uint32_t kProgressMilliseconds = 400;
  static constexpr uint32_t kCountdownMilliseconds = 1000;
  static constexpr float kLabelFontSize = 14.0f;
  static constexpr int kLabelFitSteps = 6;
  static constexpr uint32_t kNeutralIndicator = 0xFFD0D0D0u;
  static constexpr uint32_t kMessageModeChanged = 0xFF001148u;
  static constexpr uint32_t kNoticeLongWait = 0xFF00114Bu;
  static constexpr uint32_t kMessageSound = 0xFF00001Fu;
  static constexpr uint32_t kMessageHintImage = 0xFF0010B7u;
  static constexpr uint32_t kMessageInterfaceClosing = 0xFF0010D3u;

  CTN3PlaybackControls();
  ~CTN3PlaybackControls() override;

  int Build(int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int OnClosed(int64_t first, int64_t second) override;
  void ApplyTint(uint32_t colour, int redraw) override;
  int GetDefaultPlacement(PanePlacement& placement, int& kind) override;
  int DestroyWidgets() override;

  // Mode -1 is the script manager's own.
  int UpdateForMode(int mode, int repaint);
  int OnButtonClicked(CTN2Control* control);
  // Progress -1 is the script manager's; a null widget the progress text.
  int SetProgressText(float progress, int repaint, CTxWidget* widget);
  // Seconds -1 are the manager's remaining wait.
  int ShowWaitCountdown(float seconds, int repaint);
  int EndWaitCountdown(int repaint);
  int UpdateCountdownText(int repaint);
  CTN2Control* FindControl(int id) const { return m_controls.Find(id); }
  // The glyph the play/pause button shows.
  int GetGlyph() const { return m_glyph; }

  static int OnProgressTick(intptr_t pane, CWidget* widget);
  static int OnCountdownTick(intptr_t pane, CWidget* widget);
  static int OnMainWidgetMessage(intptr_t pane, CWidget* widget, uint32_t code, tCCmdTarget* sender,
                                 int64_t value);

 private:
  CWidget* Find(int id) const;
  void ShowGlyph(int glyph);
  int EndOfRun();
  // Stops a run still playing, brings the layout before playback back and
  // closes the pane.
  int StopAndClose();

  CTN3ControlList m_controls;
  CTxWidget* m_countdownText = nullptr;
  int m_glyph = kResumeGlyph;
};
