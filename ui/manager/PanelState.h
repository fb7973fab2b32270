#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class CTN3Pane;

// What is remembered of one pane between openings: where it stood, how it
// was scaled and turned, and whether it was shown.
struct CTN3PanelState {
  int32_t tag = 0;
  float scale = 1.0f;
  // In turns.
  float rotation = 0.0f;
  int32_t shown = 0;
  int32_t x = 0;
  int32_t y = 0;
  // 1 until a position was remembered.
  int32_t unplaced = 1;
  // 1: a position in the parent or the main window's area; 0: a floating
  // pane's screen position.
  int32_t relative = 0;
  // The body height of a dialog frame.
  int32_t bodyHeight = 0;
};

// The panes' remembered states, the global panel scale and rotation, and
// the list of open modal panes, of which only the top one shows at full
// opacity. Kept in memory only: loading and saving the states come with the
// preferences.
class CTN3PanelStateManager {
 public:
  // The opacity of a modal pane while another one is open above it.
  static constexpr float kCoveredModalOpacity = 0.75f;
  // The tags of the panes shown by default.
  static constexpr int32_t kShownByDefault[] = {static_cast<int32_t>(0xFF003E85u),
                                                static_cast<int32_t>(0xFF003E87u),
                                                static_cast<int32_t>(0xFF003E8Bu)};

  // The state of the tag; with create, a missing one is made and kept.
  // Null for tag 0, and when a new state cannot be made.
  CTN3PanelState* FindState(int32_t tag, int create);
  int GetStateCount() const { return static_cast<int>(m_states.size()); }

  float GetPanelScale() const { return m_panelScale; }
  float GetPanelRotation() const { return m_panelRotation; }

  // Appends the pane unless it is listed; the pane below fades to the
  // covered opacity at once.
  int PushModalPane(CTN3Pane* pane);
  // From the top down to and including the pane, each goes back to full
  // opacity and leaves the list; the one below it comes back to full
  // opacity and stays. Nothing for a pane not listed.
  int PopModalPane(CTN3Pane* pane);
  int GetModalPaneCount() const { return static_cast<int>(m_modalPanes.size()); }
  // A pane that goes leaves the list without touching the others.
  void ForgetPane(const CTN3Pane* pane);

 private:
  std::vector<std::unique_ptr<CTN3PanelState>> m_states;
  std::vector<CTN3Pane*> m_modalPanes;
  float m_panelScale = 1.0f;
  float m_panelRotation = 0.0f;
};
