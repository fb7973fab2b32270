#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class CTN3Pane;
class CTN3PersistencyManager;
class CTN3UIManager;
class tCChunkWalker;
class tCStream;

// What is remembered of one pane between openings: where it stood, how it
// was scaled and turned, and whether it was shown.
struct CTN3PanelState {
  // The settings chunk of one state, and its values' sub-tags in the
  // order they are written.
  static constexpr int32_t kChunkTag = static_cast<int32_t>(0xFF003E81u);
  enum SubTag : int32_t {
    kSubTag = 0,
    kSubScale,
    kSubRotation,
    kSubShown,
    kSubX,
    kSubY,
    kSubRelative,
    kSubBodyHeight,
    kSubUnplaced,
  };

  // Appends the state as one chunk; stops at the first failure.
  int Write(tCStream* stream) const;
  // Takes the values of the walk's sub-chunks; a value is taken only from
  // a sub-chunk of exactly its size, and a scale or rotation only when it
  // is a number. A place is brought within 2^28 of the origin and a body
  // height past any screen reads as -1. Unknown sub-tags are passed over.
  // 0, or 16 when the walk met damage.
  int Read(tCChunkWalker& walk);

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
  // The body height of a dialog frame; -1 keeps its layout's.
  int32_t bodyHeight = -1;
};

// The panes' remembered states, the global panel scale and rotation, the
// clear-canvas and solo modes, and the list of open modal panes, of which
// only the top one shows at full opacity. The panes listed in the modes
// and the modal list are not owned: a pane leaves them when it is released
// or deleted (ForgetPane).
class CTN3PanelStateManager {
 public:
  // The opacity of a modal pane while another one is open above it.
  static constexpr float kCoveredModalOpacity = 0.75f;
  static constexpr float kMinPanelScale = 0.25f;
  static constexpr float kMaxPanelScale = 2.0f;
  static constexpr float kMinPanelRotation = 0.0f;
  static constexpr float kMaxPanelRotation = 1.0f;
  // The settings chunks: every state in one, then the global values.
  static constexpr int32_t kStatesTag = static_cast<int32_t>(0xFF003E99u);
  static constexpr int32_t kPanelScaleTag = static_cast<int32_t>(0xFF003F8Cu);
  static constexpr int32_t kPanelRotationTag = static_cast<int32_t>(0xFF003F8Du);
  // Announced to the backdrop target with the new value's address.
  static constexpr uint32_t kMessagePanelScale = 0xFF001116u;
  static constexpr uint32_t kMessagePanelRotation = 0xFF001117u;
  // The tags of the panes shown by default.
  static constexpr int32_t kShownByDefault[] = {static_cast<int32_t>(0xFF003E85u),
                                                static_cast<int32_t>(0xFF003E87u),
                                                static_cast<int32_t>(0xFF003E8Bu)};

  // The owner gives the open panes and the backdrop the modes work on;
  // without one the modes change nothing.
  explicit CTN3PanelStateManager(CTN3UIManager* owner = nullptr) : m_owner(owner) {}
  CTN3PanelStateManager(const CTN3PanelStateManager&) = delete;
  CTN3PanelStateManager& operator=(const CTN3PanelStateManager&) = delete;

  // The pane a state tag names; -1 for any other tag.
  static int PaneIdFromStateTag(int32_t tag);
  // Panes that clear-canvas mode leaves shown.
  static int IsClearCanvasExempt(int paneId);

  // Reads the states and the global values the settings hold (null: none),
  // then makes the start states the file lacked. 0.
  int LoadStates(const CTN3PersistencyManager* settings);
  // Appends every state and the global values to a settings stream; with
  // no stream or no state nothing is written. 0, or the failure to write
  // the states' chunk.
  int WriteStates(tCStream* stream) const;

  // The state of the tag; with create, a missing one is made and kept.
  // Null for tag 0, and when a new state cannot be made.
  CTN3PanelState* FindState(int32_t tag, int create);
  int GetStateCount() const { return static_cast<int>(m_states.size()); }
  // Null outside 0 to GetStateCount() - 1.
  CTN3PanelState* GetStateAt(int index) const;
  // Forgets every pane's place and look.
  void ClearStates() { m_states.clear(); }

  float GetPanelScale() const { return m_panelScale; }
  float GetPanelRotation() const { return m_panelRotation; }
  // Clamped to their ranges, for the global value and every state, then
  // announced; 6 for a value that is no number, which changes nothing.
  int SetGlobalPanelScale(float scale);
  int SetGlobalPanelRotation(float rotation);

  // Hides the shown panes over the main window, or shows them again.
  // Nothing while a solo runs, without a backdrop, or in the mode already.
  int SetClearCanvas(int on, int refresh);
  int GetClearCanvas() const { return m_clearCanvas; }
  int GetClearCanvasHiddenCount() const { return static_cast<int>(m_clearCanvasHidden.size()); }
  // Hides every other shown pane while the pane works alone; nothing while
  // a solo has panes hidden. Only the solo pane ends it; a solo begun with
  // no pane (an editor laid over the window) is ended with none.
  int BeginSolo(CTN3Pane* pane, int refresh);
  int EndSolo(CTN3Pane* pane, int refresh);
  CTN3Pane* GetSoloPane() const { return m_soloPane; }
  int GetSoloHiddenCount() const { return static_cast<int>(m_soloHidden.size()); }

  // Appends the pane unless it is listed; the pane below fades to the
  // covered opacity at once.
  int PushModalPane(CTN3Pane* pane);
  // From the top down to and including the pane, each goes back to full
  // opacity and leaves the list; the one below it comes back to full
  // opacity and stays. Nothing for a pane not listed.
  int PopModalPane(CTN3Pane* pane);
  int GetModalPaneCount() const { return static_cast<int>(m_modalPanes.size()); }
  // A pane that goes leaves every list without touching the others; a
  // solo pane that goes ends its solo, so the panes it hid come back.
  void ForgetPane(const CTN3Pane* pane);

 private:
  void ReadStates(const CTN3PersistencyManager& settings);
  // Holds the screen, announces the value and presents the backdrop.
  void AnnounceGlobalValue(uint32_t code, float value, int present);
  // Whether the shown pane covers the main window: docked on its backdrop,
  // or floating in a window that overlaps it.
  bool CoversCanvas(const CTN3Pane& pane) const;
  void PresentBackdrop() const;
  // The corner panes shown again stand at the window's corners as they are
  // now: while hidden they missed any change of the window's size.
  void PlaceCornerPanes() const;

  CTN3UIManager* m_owner;
  std::vector<std::unique_ptr<CTN3PanelState>> m_states;
  std::vector<CTN3Pane*> m_modalPanes;
  float m_panelScale = 1.0f;
  float m_panelRotation = 0.0f;
  int m_clearCanvas = 0;
  std::vector<CTN3Pane*> m_clearCanvasHidden;
  CTN3Pane* m_soloPane = nullptr;
  std::vector<CTN3Pane*> m_soloHidden;
};
