/*
 * Keeps the panes' remembered states in memory, moves them to and from nested settings chunks, and
 * carries out the modes that hide or dim open panes. LoadStates fills the list from the settings
 * and then tops it up through FindState, which also serves lookups by tag; WriteStates puts the
 * list back into a stream. Clear-canvas and solo each keep their own list of the panes they hid,
 * so that leaving a mode brings back those panes and no others. The modal list is a stack whose
 * order decides which pane is dimmed. These lists hold plain pointers, so ForgetPane has to run
 * before a listed pane is destroyed.
 */
#include "ui/manager/PanelState.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/app/WinWindow.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/widgets/Backdrop.h"
#include "settings/PersistencyManager.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodManager.h"

namespace {

struct SStatePane {
  uint32_t tag;
  int paneId;
  // When false, a state exists only once the settings held one or a caller asked FindState to
  // create it.
  bool madeAtStart;
};

// The remembered panes, in the order their start states are made.
constexpr SStatePane kStatePanes[] = {
    {0xFF003E84u, 112160, true},  {0xFF003E85u, 122300, true},  {0xFF003E86u, 112151, true},
    {0xFF003E87u, 109200, true},  {0xFF003E8Bu, 109100, true},  {0xFF003E8Eu, 118601, true},
    {0xFF003E8Fu, 124200, true},  {0xFF003E91u, 124400, true},  {0xFF003E92u, 113001, true},
    {0xFF003E93u, 119001, true},  {0xFF003E94u, 124000, true},  {0xFF003E95u, 124100, true},
    {0xFF003E96u, 124300, true},  {0xFF003E98u, 124600, true},  {0xFF003E9Au, 128000, true},
    {0xFF003E9Bu, 128800, false}, {0xFF003E9Cu, 129700, false}, {0xFF003E9Du, 129850, false},
    {0xFF003E9Eu, 140250, true},
};

// Controls that work on the canvas itself stay in clear-canvas mode.
constexpr int kClearCanvasExemptPanes[] = {129700, 129850, 140000, 140100};

// Far beyond any desktop, yet near enough that a pane's edges stay ints:
// a hand-edited place is fitted onto the screen from there.
constexpr int32_t kFarthestPanePlace = 1 << 28;
// No screen is taller: a body height past it is no user's, and the
// layout's own (-1) is taken instead.
constexpr int32_t kTallestBody = 4320;

// A sub-chunk of another size is refused before anything is read, so the caller's field keeps its
// default.
bool ReadInt(tCChunkWalker& walk, int32_t* value) {
  return walk.Size() == 4 && walk.ReadValue(value) == 0;
}

// With the bound at 2^28 = 268435456, a stored 2000000000 becomes 268435456, and adding a pane's
// width to that still fits an int.
bool ReadPlace(tCChunkWalker& walk, int32_t* value) {
  if (!ReadInt(walk, value)) return false;
  *value = std::clamp(*value, -kFarthestPanePlace, kFarthestPanePlace);
  return true;
}

// Reads into a local first so that a NaN or infinity never reaches the field. The later std::clamp
// would not catch a NaN, because every comparison with it is false.
bool ReadFloat(tCChunkWalker& walk, float* value) {
  float read = 0.0f;
  if (walk.Size() != 4 || walk.ReadValue(&read) != 0 || !std::isfinite(read)) return false;
  *value = read;
  return true;
}

// Edges that merely touch do not overlap: spans 0 to 100 and 100 to 200 give 100 < 100, which is
// false. An empty rectangle overlaps nothing for the same reason.
bool Overlap(const tCRect& a, const tCRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

}  // namespace

// The values are gathered in memory first, so a value that fails leaves the target stream
// untouched, and the outer chunk can be written with its full size.
int CTN3PanelState::Write(tCStream* stream) const {
  tCMemFile values;
  // The order must match SubTag from kSubShown on, because the loop below derives each tag from
  // the index: relative is at index 3 and gets 3 + 3 = 6, kSubRelative.
  const int32_t ints[] = {shown, x, y, relative ? 1 : 0, bodyHeight, unplaced ? 1 : 0};
  int result = WriteChunkInt32(&values, kSubTag, tag);
  if (!result) result = WriteChunkFloat(&values, kSubScale, scale);
  if (!result) result = WriteChunkFloat(&values, kSubRotation, rotation);
  for (int i = 0; i < static_cast<int>(std::size(ints)) && !result; ++i)
    result = WriteChunkInt32(&values, kSubShown + i, ints[i]);
  if (result) return result;
  return WriteChunkData(stream, kChunkTag, values.GetData(),
                        static_cast<int>(values.GetDataSize()));
}

// A field whose sub-chunk is absent or refused keeps the value it had, so a fresh state ends up
// with its defaults there.
int CTN3PanelState::Read(tCChunkWalker& walk) {
  while (walk.Next()) {
    int32_t value = 0;
    switch (walk.Tag()) {
      case kSubTag:
        ReadInt(walk, &tag);
        break;
      case kSubScale:
        ReadFloat(walk, &scale);
        break;
      case kSubRotation:
        ReadFloat(walk, &rotation);
        break;
      case kSubShown:
        ReadInt(walk, &shown);
        break;
      case kSubX:
        ReadPlace(walk, &x);
        break;
      case kSubY:
        ReadPlace(walk, &y);
        break;
      case kSubRelative:
        if (ReadInt(walk, &value)) relative = value ? 1 : 0;
        break;
      case kSubBodyHeight:
        // Heights from 0 to 4320 are kept; 4321 or -7 becomes -1.
        if (ReadInt(walk, &value)) bodyHeight = value >= -1 && value <= kTallestBody ? value : -1;
        break;
      case kSubUnplaced:
        if (ReadInt(walk, &value)) unplaced = value ? 1 : 0;
        break;
      default:
        break;
    }
  }
  return walk.Error() ? kResultReadWriteFailed : 0;
}

int CTN3PanelStateManager::PaneIdFromStateTag(int32_t tag) {
  for (const SStatePane& pane : kStatePanes)
    if (static_cast<int32_t>(pane.tag) == tag) return pane.paneId;
  return -1;
}

int CTN3PanelStateManager::IsClearCanvasExempt(int paneId) {
  return std::find(std::begin(kClearCanvasExemptPanes), std::end(kClearCanvasExemptPanes),
                   paneId) != std::end(kClearCanvasExemptPanes)
             ? 1
             : 0;
}

// Reading comes first: FindState then finds the loaded states instead of making second ones, and
// those it does make take the global scale and rotation just read.
int CTN3PanelStateManager::LoadStates(const CTN3PersistencyManager* settings) {
  if (settings) ReadStates(*settings);
  for (const SStatePane& pane : kStatePanes)
    if (pane.madeAtStart) FindState(static_cast<int32_t>(pane.tag), 1);
  return 0;
}

// A damaged state is dropped and the walk ends at the damage; the states
// read before it stay. Values out of their setters' ranges are brought in.
void CTN3PanelStateManager::ReadStates(const CTN3PersistencyManager& settings) {
  tCMemFile payload;
  if (settings.ReadChunk(kStatesTag, &payload) == 0 && payload.GetDataSize() > 0 &&
      payload.SeekToStart() == 0) {
    tCChunkWalker walk(&payload);
    while (walk.Next()) {
      if (walk.Tag() != CTN3PanelState::kChunkTag) continue;
      std::unique_ptr<CTN3PanelState> state(new (std::nothrow) CTN3PanelState());
      if (!state) break;
      tCChunkWalker values = walk.Inner();
      // A state without a tag names no pane; the first of a tag is the one
      // found, so a later copy would only be written back.
      if (state->Read(values) || state->tag == 0 || FindState(state->tag, 0)) continue;
      // Read lets any finite number through, so the range is applied here: a stored scale of 5
      // becomes 2.
      state->scale = std::clamp(state->scale, kMinPanelScale, kMaxPanelScale);
      state->rotation = std::clamp(state->rotation, kMinPanelRotation, kMaxPanelRotation);
      m_states.push_back(std::move(state));
    }
  }
  float value = 0.0f;
  if (settings.ReadChunk(kPanelScaleTag, &value) == 0 && std::isfinite(value))
    m_panelScale = std::clamp(value, kMinPanelScale, kMaxPanelScale);
  if (settings.ReadChunk(kPanelRotationTag, &value) == 0 && std::isfinite(value))
    m_panelRotation = std::clamp(value, kMinPanelRotation, kMaxPanelRotation);
}

int CTN3PanelStateManager::WriteStates(tCStream* stream) const {
  if (!stream || m_states.empty()) return 0;
  tCMemFile states;
  // One state that cannot be written does not cost the others theirs.
  for (const auto& state : m_states) state->Write(&states);
  if (const int result = WriteChunkData(stream, kStatesTag, states.GetData(),
                                        static_cast<int>(states.GetDataSize())))
    return result;
  WriteChunkFloat(stream, kPanelScaleTag, m_panelScale);
  WriteChunkFloat(stream, kPanelRotationTag, m_panelRotation);
  return 0;
}

// The list owns its states through pointers, so a returned address stays valid while the list
// grows, until ClearStates or the manager's end.
CTN3PanelState* CTN3PanelStateManager::FindState(int32_t tag, int create) {
  if (tag == 0) return nullptr;
  for (const auto& state : m_states)
    if (state->tag == tag) return state.get();
  if (!create) return nullptr;
  std::unique_ptr<CTN3PanelState> state(new (std::nothrow) CTN3PanelState());
  if (!state) return nullptr;
  state->tag = tag;
  state->scale = m_panelScale;
  state->rotation = m_panelRotation;
  if (std::find(std::begin(kShownByDefault), std::end(kShownByDefault), tag) !=
      std::end(kShownByDefault)) {
    // Only these two fields change; unplaced stays 1, so the state still counts as having no
    // remembered position.
    state->shown = 1;
    state->relative = 1;
  }
  m_states.push_back(std::move(state));
  return m_states.back().get();
}

CTN3PanelState* CTN3PanelStateManager::GetStateAt(int index) const {
  return index >= 0 && index < GetStateCount() ? m_states[index].get() : nullptr;
}

int CTN3PanelStateManager::SetGlobalPanelScale(float scale) {
  // Must come before the clamp, which would pass a NaN on to every state.
  if (!std::isfinite(scale)) return kResultBadParameter;
  m_panelScale = std::clamp(scale, kMinPanelScale, kMaxPanelScale);
  for (const auto& state : m_states) state->scale = m_panelScale;
  AnnounceGlobalValue(kMessagePanelScale, m_panelScale, 1);
  return 0;
}

int CTN3PanelStateManager::SetGlobalPanelRotation(float rotation) {
  if (!std::isfinite(rotation)) return kResultBadParameter;
  m_panelRotation = std::clamp(rotation, kMinPanelRotation, kMaxPanelRotation);
  for (const auto& state : m_states) state->rotation = m_panelRotation;
  AnnounceGlobalValue(kMessagePanelRotation, m_panelRotation, 0);
  return 0;
}

void CTN3PanelStateManager::AnnounceGlobalValue(uint32_t code, float value, int present) {
  if (!m_owner) return;
  {
    // The panes rescale one by one; the screen shows them all at once.
    SScreenUpdateHold hold(m_owner->GetBackdrop());
    // The payload is the address of this call's own parameter, so a receiver has to copy the value
    // and not keep the pointer.
    m_owner->SendToBackdrop(code, m_owner, PayloadOf(&value));
  }
  if (present) PresentBackdrop();
}

void CTN3PanelStateManager::PresentBackdrop() const {
  if (CBackdrop* backdrop = m_owner ? m_owner->GetBackdrop() : nullptr) backdrop->Present();
}

void CTN3PanelStateManager::PlaceCornerPanes() const {
  CBackdrop* backdrop = m_owner ? m_owner->GetBackdrop() : nullptr;
  tCCmdTarget* pods = m_owner ? m_owner->GetPodManager() : nullptr;
  if (!backdrop || !pods) return;
  int32_t size[2] = {backdrop->GetWidth(), backdrop->GetHeight()};
  // Sends the pod manager the backdrop's present size as a resize message, so the panes are placed
  // by the same path as after a real resize.
  pods->OnMessage(CTN3Pane::kMessageBackdropResized, backdrop, PayloadOf(size), 1);
}

// Needs an owner and a pane with a main widget; SetClearCanvas checks both before calling.
bool CTN3PanelStateManager::CoversCanvas(const CTN3Pane& pane) const {
  CWidget* widget = pane.GetMainWidget();
  if (widget->GetBackdrop() == m_owner->GetBackdrop()) return true;
  CWindowBase* window = pane.GetFloatingWindow();
  CWinWindow* main = GetMainWindow();
  return window && main && Overlap(window->GetScreenRect(), main->GetScreenRect());
}

int CTN3PanelStateManager::SetClearCanvas(int on, int refresh) {
  // Reduced to 0 or 1 so that the comparison with the current mode holds for any nonzero argument.
  on = on ? 1 : 0;
  if (m_soloPane || !m_owner || !m_owner->GetBackdrop() || on == m_clearCanvas) return 0;
  m_clearCanvas = on;
  if (on) {
    for (int i = 0; i < m_owner->GetOpenPaneCount(); ++i) {
      CTN3Pane* pane = m_owner->GetOpenPaneAt(i);
      if (!pane || !pane->GetMainWidget() || !pane->IsShown() ||
          IsClearCanvasExempt(pane->GetPaneId()) || !CoversCanvas(*pane))
        continue;
      pane->GetMainWidget()->SetVisible(0, 0);
      m_clearCanvasHidden.push_back(pane);
    }
  } else {
    // The member list is emptied before any pane is shown, so changes to it during the loop cannot
    // disturb the iteration.
    std::vector<CTN3Pane*> hidden;
    hidden.swap(m_clearCanvasHidden);
    for (CTN3Pane* pane : hidden)
      if (CWidget* widget = pane->GetMainWidget()) widget->SetVisible(1, 1);
    PlaceCornerPanes();
  }
  if (refresh) PresentBackdrop();
  return 0;
}

int CTN3PanelStateManager::BeginSolo(CTN3Pane* pane, int refresh) {
  // The test is on hidden panes, not on the solo pane: a solo that hid nothing can be replaced by
  // another.
  if (!m_soloHidden.empty()) return 0;
  m_soloPane = pane;
  if (!m_owner) return 0;
  for (int i = 0; i < m_owner->GetOpenPaneCount(); ++i) {
    CTN3Pane* other = m_owner->GetOpenPaneAt(i);
    // Panes not shown now are left off the list, otherwise EndSolo would open them.
    if (!other || other == pane || !other->GetMainWidget() || !other->IsShown()) continue;
    other->GetMainWidget()->SetVisible(0, 0);
    m_soloHidden.push_back(other);
  }
  if (refresh) PresentBackdrop();
  return 0;
}

int CTN3PanelStateManager::EndSolo(CTN3Pane* pane, int refresh) {
  if (pane != m_soloPane) return 0;
  std::vector<CTN3Pane*> hidden;
  hidden.swap(m_soloHidden);
  for (CTN3Pane* other : hidden) {
    CWidget* widget = other->GetMainWidget();
    // A floating pane's window is not the main backdrop: it is redrawn here.
    if (widget && !widget->IsVisible())
      widget->SetVisible(1, refresh && other->GetFloatingWindow() ? 1 : 0);
  }
  PlaceCornerPanes();
  // Cleared last, so that SetClearCanvas still does nothing while the hidden panes are coming
  // back.
  m_soloPane = nullptr;
  if (refresh) PresentBackdrop();
  return 0;
}

int CTN3PanelStateManager::PushModalPane(CTN3Pane* pane) {
  if (!pane || std::find(m_modalPanes.begin(), m_modalPanes.end(), pane) != m_modalPanes.end())
    return 0;
  if (!m_modalPanes.empty()) m_modalPanes.back()->FadeTo(kCoveredModalOpacity, -1, 1);
  m_modalPanes.push_back(pane);
  return 0;
}

// With A, B and C listed from the bottom up, popping B takes off C and then B, each at opacity 1,
// and raises A from 0.75 to 1 while it stays listed.
int CTN3PanelStateManager::PopModalPane(CTN3Pane* pane) {
  const auto listed = std::find(m_modalPanes.begin(), m_modalPanes.end(), pane);
  if (listed == m_modalPanes.end()) return 0;
  while (!m_modalPanes.empty()) {
    CTN3Pane* top = m_modalPanes.back();
    // Off the list before the fade, so the list no longer names the pane when FadeTo runs.
    m_modalPanes.pop_back();
    top->FadeTo(1.0f, -1, 1);
    if (top == pane) break;
  }
  if (!m_modalPanes.empty()) m_modalPanes.back()->FadeTo(1.0f, -1, 1);
  return 0;
}

void CTN3PanelStateManager::ForgetPane(const CTN3Pane* pane) {
  // A null must stop here: it would equal m_soloPane in a solo begun with no pane and end that
  // solo.
  if (!pane) return;
  std::erase(m_modalPanes, pane);
  std::erase(m_clearCanvasHidden, pane);
  std::erase(m_soloHidden, pane);
  // Runs after the erasures, so showing the hidden panes again cannot reach the one that goes.
  if (pane == m_soloPane) EndSolo(m_soloPane, 0);
}
