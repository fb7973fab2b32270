// Which menu items are shown checked and which disabled, asked of the
// painting, the tools and the interface each time a menu is prepared, and
// the marks set on a built menu. Each state is one row of a table: the
// values it covers and the question it asks.
#include <array>
#include <span>

#include "framework/widgets/Backdrop.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerMessages.h"
#include "tools/base/ToolBase.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/MenuSources.h"
#include "ui/manager/Pane.h"
#include "ui/manager/UIManager.h"

namespace {

// The ids lie above 0x7FFFFFFF, so they are negative as int32_t. Their order is kept by the
// conversion, which is what lets the tables below compare ranges of them.
constexpr int32_t Id(uint32_t id) { return static_cast<int32_t>(id); }
// The blend and bump modes' string ids: 3,000,000,000 + n.
constexpr int32_t ModeString(int n) { return Id(3000000000u + static_cast<uint32_t>(n)); }

constexpr uint32_t kMessageCurrentToolId = 0xFF000034u;
constexpr uint32_t kMessageCanUndo = 0xFF00106Cu;
constexpr uint32_t kMessageCanRedo = 0xFF00106Du;
constexpr uint32_t kMessageHasSelection = 0xFF001105u;
constexpr uint32_t kMessageHasTracing = 0xFF00002Bu;
constexpr uint32_t kMessageTracingVisible = 0xFF000029u;
constexpr uint32_t kMessageAutoTrace = 0xFF00002Au;
constexpr uint32_t kMessageTracingScale = 0xFF00002Du;
constexpr uint32_t kMessageCurrentTool = 0xFF0010E9u;
constexpr uint32_t kMessageLighting = 0xFF0010AAu;
constexpr uint32_t kMessageRealBlending = 0xFF00111Bu;
constexpr uint32_t kMessageSwatchNames = 0xFF0010F7u;
constexpr uint32_t kMessageStencilCount = 0xFF001093u;

// What a state asks while one menu is prepared; the layer the menu is
// about is asked once.
class CStateQuery {
 public:
  // Holds references only, so a query must not outlive the manager and sources it was made from.
  CStateQuery(CTN3MenuManager& manager, CTN3MenuSources& sources)
      : m_manager(manager), m_sources(sources) {}

  CTN3MenuSources& Sources() { return m_sources; }
  CTN3UIManager* UIManager() { return m_manager.GetOwningUIManager(); }

  // The tracing picture the backbone holds; null for none.
  void* TracingPicture() {
    // Preset to null so that a question left unanswered reads as no picture.
    void* picture = nullptr;
    m_manager.QueryBackbone(kMessageHasTracing, &m_manager, PayloadOf(&picture));
    return picture;
  }
  // Asks the backbone for a whole number. The slot starts at 0, so an unanswered question reads as
  // 0: an undo row, for one, then counts as disabled.
  int32_t Backbone(uint32_t code) {
    int32_t answer = 0;
    m_manager.QueryBackbone(code, &m_manager, PayloadOf(&answer));
    return answer;
  }
  // The same exchange with the backdrop, with the same 0 when nothing is written to the slot.
  int32_t Backdrop(uint32_t code) {
    int32_t answer = 0;
    m_manager.QueryBackdrop(code, &m_manager, PayloadOf(&answer));
    return answer;
  }
  // One record carries the index out and the answer back. The caller must read the field that
  // suits the code: integer for a blend mode, number for visibility, pointer for the layer object.
  SLayerValueArg Layer(uint32_t code, int32_t index) {
    SLayerValueArg arg;
    arg.index = index;
    m_manager.QueryBackbone(code, &m_manager, PayloadOf(&arg));
    return arg;
  }
  // False when the stack has no such layer to describe.
  bool LayerState(int32_t index, SLayerGroupState& out) {
    SLayerStateQuery query;
    query.index = index;
    // A non-zero result means failure here; out is then left as the caller had it.
    if (m_manager.QueryBackbone(layer_message::kLayerState, &m_manager, PayloadOf(&query)))
      return false;
    out = query.state;
    return true;
  }
  int32_t CurrentLayer() {
    // Stays -1 when the backbone names no current layer.
    int32_t index = -1;
    m_manager.QueryBackbone(layer_message::kCurrentLayer, &m_manager, PayloadOf(&index));
    return index;
  }
  // The layer the menu is about: its custom data's, else the current one.
  int32_t L() {
    // A separate flag marks the layer as known because -1 can itself be the final answer. The
    // cached value lasts as long as this query, and IsCommandChecked and IsCommandDisabled each
    // make a new one per value.
    if (!m_layerKnown) {
      const CTN3MenuCustomData* entry = m_manager.FindCustomData(CTN3MenuManager::kLayerMenuKey);
      m_layer = entry ? static_cast<int32_t>(entry->value) : -1;
      // A custom data entry holding -1 counts the same as no entry.
      if (m_layer == -1) m_layer = CurrentLayer();
      m_layerKnown = true;
    }
    return m_layer;
  }
  CToolBase* CurrentTool() {
    // Stays null without an answer, so callers must test it.
    CToolBase* tool = nullptr;
    m_manager.QueryBackbone(kMessageCurrentTool, &m_manager, PayloadOf(&tool));
    return tool;
  }
  // Whether the current layer is a paint layer.
  bool CurrentIsPaint() {
    // Asks about the current layer and not L(), so the menu's custom data has no influence here.
    const auto* layer =
        static_cast<CLayerBase*>(Layer(layer_message::kLayerObject, CurrentLayer()).pointer);
    // Kind 0 is the paint layer; a null layer object counts as not being one.
    return layer && layer->GetKind() == 0;
  }

 private:
  CTN3MenuManager& m_manager;
  CTN3MenuSources& m_sources;
  bool m_layerKnown = false;
  int32_t m_layer = -1;
};

using StateQuestion = int (*)(CStateQuery& query, int32_t value);

// The values first to last (inclusive) share one question.
struct SStateRow {
  // For a row of a single command both bounds are the same id.
  int32_t first;
  int32_t last;
  // Gets the value as well, so that one question can serve a whole range. A non-zero answer sets
  // the state.
  StateQuestion question;
};

// An absent manager's answer.
template <class T>
int Is(const std::optional<T>& answer, T expected) {
  // Without an answer the result is 0 whatever was expected, so comparing an absent answer with 0
  // does not count as a match.
  return answer && *answer == expected ? 1 : 0;
}
// An absent answer and an answer of 0 both leave the state unset.
int IsSet(const std::optional<int>& answer) { return answer && *answer ? 1 : 0; }
// An absent count is not below one: items stay enabled when nobody can count, and are disabled
// when the count is known to be 0.
int IsBelowOne(const std::optional<int>& count) { return count && *count < 1 ? 1 : 0; }

struct SPaneToggle {
  int32_t command;
  int paneId;
};
// Every command in the IsPaneShown rows needs an entry here, or the pane is looked up under id 0.
// Command 0xB2DFA0A6 has none because its row asks the panel state manager instead.
constexpr std::array kPaneToggles = {
    SPaneToggle{Id(0xB2DFA0A3u), 122000}, SPaneToggle{Id(0xB2DFA0A4u), 124400},
    SPaneToggle{Id(0xB2DFA0A5u), 124300}, SPaneToggle{Id(0xB2DFA0A7u), 113001},
    SPaneToggle{Id(0xB2DFA0A8u), 119001}, SPaneToggle{Id(0xB2DFA0A9u), 118601},
    SPaneToggle{Id(0xB2DFA0AAu), 112151}, SPaneToggle{Id(0xB2DFA0ABu), 112160},
    SPaneToggle{Id(0xB2DFA0ACu), 124200}, SPaneToggle{Id(0xB2DFA0ADu), 124100},
    SPaneToggle{Id(0xB2DFA0AEu), 124000}, SPaneToggle{Id(0xB2DFA0B3u), 128000},
    SPaneToggle{Id(0xB2DFA139u), 129700}, SPaneToggle{Id(0xB2DFA0B1u), 140250},
};
// The pod manager's panes, and its pods.
constexpr std::array kPodPanes = {
    SPaneToggle{Id(0xB2DFA0B6u), 109200},
    SPaneToggle{Id(0xB2DFA0B7u), 122300},
    SPaneToggle{Id(0xB2DFA0B8u), 109100},
};
// Covers the whole range 0xB2DFA128 to 0xB2DFA12F. The pane ids do not follow the command order,
// so they cannot be computed from the command.
constexpr std::array kPodToggles = {
    SPaneToggle{Id(0xB2DFA128u), 109021}, SPaneToggle{Id(0xB2DFA129u), 109020},
    SPaneToggle{Id(0xB2DFA12Au), 109022}, SPaneToggle{Id(0xB2DFA12Bu), 109023},
    SPaneToggle{Id(0xB2DFA12Cu), 109035}, SPaneToggle{Id(0xB2DFA12Du), 109034},
    SPaneToggle{Id(0xB2DFA12Eu), 109032}, SPaneToggle{Id(0xB2DFA12Fu), 109030},
};

// A linear search of a short table; 0 means that the command has no row.
template <size_t N>
int IdOf(const std::array<SPaneToggle, N>& table, int32_t command) {
  for (const SPaneToggle& row : table)
    if (row.command == command) return row.paneId;
  return 0;
}

// The tracing scale modes of "No", "Fit", "Tile", "Inside Fit" and
// "Outside Fit" in command order.
constexpr std::array<int32_t, 5> kTracingScaleModes = {3, 0, 4, 1, 2};
// The command that index 0 of the modes above belongs to; the two must change together.
constexpr int32_t kFirstTracingScale = Id(0xB2DFA0EAu);

// The menu's values are the mode ids themselves, so the layer's mode is compared without
// translation.
int IsBlendOfLayer(CStateQuery& q, int32_t value) {
  return q.Layer(layer_message::kBlendMode, q.L()).integer == value;
}
// Same comparison as for blending, but on the layer's separate bump mode.
int IsBumpOfLayer(CStateQuery& q, int32_t value) {
  return q.Layer(layer_message::kBumpBlendMode, q.L()).integer == value;
}
// The backbone answers with a tool id, which is turned into its command before comparing, since
// the menu's values are commands.
int IsCurrentTool(CStateQuery& q, int32_t value) {
  return CTN3UIManager::CommandFromToolId(q.Backbone(kMessageCurrentToolId)) == value;
}
// Translates the other way round: the command becomes a picker mode, which is compared with the
// one the sources report.
int IsPickerMode(CStateQuery& q, int32_t value) {
  return Is(q.Sources().GetPickerMode(), CTN3UIManager::PickerModeFromCommand(value));
}
int IsPaneShown(CStateQuery& q, int32_t value) {
  CTN3UIManager* manager = q.UIManager();
  // A missing manager or a pane that is not found leaves the item unchecked.
  CTN3Pane* pane = manager ? manager->FindPane(IdOf(kPaneToggles, value), nullptr, 0, nullptr)
                           : nullptr;
  return pane && pane->IsShown() ? 1 : 0;
}

// Answer takes the first row that covers a value. The ranges do not overlap, so the order of rows
// does not matter; a value without a row, such as ModeString(196), is never checked.
constexpr SStateRow kCheckedRows[] = {
    {ModeString(169), ModeString(191), IsBlendOfLayer},
    {ModeString(195), ModeString(195), IsBlendOfLayer},
    {ModeString(197), ModeString(199), IsBumpOfLayer},
    {Id(0xB2DFA065u), Id(0xB2DFA065u),
     [](CStateQuery& q, int32_t) {
       // Visibility comes back as a float; any value but zero counts as visible.
       return q.Layer(layer_message::kVisibility, q.L()).number != 0.0f ? 1 : 0;
     }},
    {Id(0xB2DFA066u), Id(0xB2DFA066u),
     [](CStateQuery& q, int32_t) {
       // Read from the float field too, with non-zero meaning locked.
       return q.Layer(layer_message::kTransparencyLock, q.L()).number != 0.0f ? 1 : 0;
     }},
    // "Rotate" and "Scale" (7B, 7C) are never shown checked.
    {Id(0xB2DFA069u), Id(0xB2DFA07Au), IsCurrentTool},
    {Id(0xB2DFA07Du), Id(0xB2DFA07Eu), IsCurrentTool},
    {Id(0xB2DFA0E5u), Id(0xB2DFA0E5u),
     [](CStateQuery& q, int32_t) { return q.Backbone(kMessageTracingVisible) ? 1 : 0; }},
    {Id(0xB2DFA0E4u), Id(0xB2DFA0E4u),
     [](CStateQuery& q, int32_t) { return q.Backbone(kMessageAutoTrace) ? 1 : 0; }},
    {kFirstTracingScale, Id(0xB2DFA0EEu),
     [](CStateQuery& q, int32_t value) {
       // The row's bounds keep the index between 0 and 4. For 0xB2DFA0EC the index is 2, so the
       // item is checked when the backbone answers mode 4. Widening the row needs a longer mode
       // array.
       return q.Backbone(kMessageTracingScale) == kTracingScaleModes[value - kFirstTracingScale]
                  ? 1
                  : 0;
     }},
    {Id(0xB2DFA15Bu), Id(0xB2DFA15Bu),
     [](CStateQuery& q, int32_t) { return q.Backbone(kMessageLighting) ? 1 : 0; }},
    {Id(0xB2DFA0D1u), Id(0xB2DFA0D1u),
     [](CStateQuery& q, int32_t) { return q.Backdrop(kMessageSwatchNames) == 1 ? 1 : 0; }},
    {Id(0xB2DFA0D2u), Id(0xB2DFA0D2u),
     [](CStateQuery& q, int32_t) { return q.Backdrop(kMessageSwatchNames) == 0 ? 1 : 0; }},
    {Id(0xB2DFA0C4u), Id(0xB2DFA0C4u),
     [](CStateQuery& q, int32_t) { return q.Backbone(kMessageRealBlending) ? 1 : 0; }},
    {Id(0xB2DFA0BBu), Id(0xB2DFA0C1u), IsPickerMode},
    {Id(0xB2DFA115u), Id(0xB2DFA117u),
     [](CStateQuery& q, int32_t value) {
       // The styles follow the command order: 0xB2DFA116 is checked for style 1.
       return Is(q.Sources().GetCursorStyle(), value - Id(0xB2DFA115u));
     }},
    {Id(0xB2DFA118u), Id(0xB2DFA118u),
     [](CStateQuery& q, int32_t) { return IsSet(q.Sources().GetFadeToolCursors()); }},
    {Id(0xB2DFA119u), Id(0xB2DFA119u),
     [](CStateQuery& q, int32_t) { return IsSet(q.Sources().GetMagnifyPreciseCursors()); }},
    {Id(0xB2DFA0A3u), Id(0xB2DFA0A5u), IsPaneShown},
    {Id(0xB2DFA0A7u), Id(0xB2DFA0AEu), IsPaneShown},
    {Id(0xB2DFA0B3u), Id(0xB2DFA0B3u), IsPaneShown},
    {Id(0xB2DFA139u), Id(0xB2DFA139u), IsPaneShown},
    {Id(0xB2DFA0B1u), Id(0xB2DFA0B1u), IsPaneShown},
    {Id(0xB2DFA0A6u), Id(0xB2DFA0A6u),
     [](CStateQuery& q, int32_t) {
       CTN3UIManager* manager = q.UIManager();
       // Follows the clear canvas state, not the visibility of one pane, and is unchecked when
       // there is no manager.
       return manager && manager->GetPanelStateManager().GetClearCanvas() ? 1 : 0;
     }},
    {Id(0xB2DFA0B6u), Id(0xB2DFA0B8u),
     [](CStateQuery& q, int32_t value) {
       // The sources are asked here rather than the UI manager, and no answer leaves the item
       // unchecked.
       return IsSet(q.Sources().IsPodPaneShown(IdOf(kPodPanes, value)));
     }},
    {Id(0xB2DFA128u), Id(0xB2DFA12Fu),
     [](CStateQuery& q, int32_t value) {
       // The question is whether the pod is hidden, so the item is checked on an answer of 0.
       // Going through Is keeps it unchecked when there is no answer; negating IsSet would check
       // it.
       return Is(q.Sources().IsPodHidden(IdOf(kPodToggles, value)), 0);
     }},
};

// Takes no value so that other questions can call it directly; IsTracingItemDisabled gives it the
// signature the table needs.
int HasNoTracing(CStateQuery& q) { return q.TracingPicture() ? 0 : 1; }
// Shared by several rows, all of which need something selected.
int HasNoSelection(CStateQuery& q, int32_t) {
  return q.Backbone(kMessageHasSelection) == 0 ? 1 : 0;
}
int IsTracingItemDisabled(CStateQuery& q, int32_t) { return HasNoTracing(q); }
// A known count of 0 disables the items, while an unknown count leaves them enabled.
int HasNoReferences(CStateQuery& q, int32_t) {
  return IsBelowOne(q.Sources().GetReferenceCount());
}
// Unlike the counts from the sources, this one comes from the backdrop as a plain number, so an
// unanswered question reads as 0 and disables the items.
int HasNoStencils(CStateQuery& q, int32_t) {
  return q.Backdrop(kMessageStencilCount) < 1 ? 1 : 0;
}
int HasNoGlobalSwatches(CStateQuery& q, int32_t) {
  return IsBelowOne(q.Sources().GetGlobalSwatchCount());
}
int HasNoLocalSwatches(CStateQuery& q, int32_t) {
  return IsBelowOne(q.Sources().GetLocalSwatchCount());
}
// Script modes 1 and 3 block these commands. Any other mode, or no answer, leaves them enabled.
int IsScriptBusy(CStateQuery& q, int32_t) {
  const std::optional<int> mode = q.Sources().GetScriptMode();
  return mode && (*mode == 1 || *mode == 3) ? 1 : 0;
}
// The kinds that the layer below may have for a merge onto it to be offered.
bool IsMergeTarget(int kind) { return kind == 0 || kind == 4 || kind == 5; }

// Works like the checked table: the ranges do not overlap, and a value without a row stays
// enabled.
constexpr SStateRow kDisabledRows[] = {
    {Id(0xB2DFA095u), Id(0xB2DFA095u),
     [](CStateQuery& q, int32_t) { return q.Backbone(kMessageCanUndo) == 0 ? 1 : 0; }},
    {Id(0xB2DFA096u), Id(0xB2DFA096u),
     [](CStateQuery& q, int32_t) { return q.Backbone(kMessageCanRedo) == 0 ? 1 : 0; }},
    {Id(0xB2DFA099u), Id(0xB2DFA099u),
     [](CStateQuery& q, int32_t) {
       // Whether pasting is possible is the backbone's judgement; only an answer of 0 disables the
       // item.
       return q.Backbone(layer_message::kCanPaste) == 0 ? 1 : 0;
     }},
    {Id(0xB2DFA09Au), Id(0xB2DFA09Bu), HasNoSelection},
    {Id(0xB2DFA109u), Id(0xB2DFA109u), HasNoSelection},
    {Id(0xB2DFA10Bu), Id(0xB2DFA10Bu), HasNoSelection},
    {Id(0xB2DFA053u), Id(0xB2DFA053u),
     [](CStateQuery& q, int32_t) {
       // Asked of the layer the menu is about, which may differ from the current one.
       return q.Layer(layer_message::kCanClear, q.L()).integer == 0 ? 1 : 0;
     }},
    {Id(0xB2DFA059u), Id(0xB2DFA059u),
     [](CStateQuery& q, int32_t) {
       // Disabled only on an answer of exactly 1.
       return q.Layer(layer_message::kIsEmpty, q.L()).integer == 1 ? 1 : 0;
     }},
    // Judged by the current layer, whichever layer the menu is about.
    {Id(0xB2DFA052u), Id(0xB2DFA052u),
     [](CStateQuery& q, int32_t) {
       // The last remaining layer cannot be deleted, so with fewer than two the layer itself is
       // not asked.
       if (q.Backbone(layer_message::kLayerCount) < 2) return 1;
       return q.Layer(layer_message::kCanDelete, q.CurrentLayer()).integer == 0 ? 1 : 0;
     }},
    {Id(0xB2DFA05Bu), Id(0xB2DFA05Bu),
     [](CStateQuery& q, int32_t) { return q.Backbone(layer_message::kLayerCount) < 2 ? 1 : 0; }},
    {Id(0xB2DFA05Au), Id(0xB2DFA05Au),
     [](CStateQuery& q, int32_t) {
       const int32_t layer = q.L();
       SLayerGroupState below;
       // Layer 0 has nothing below it to merge with, and a layer below that cannot be described
       // rules out the merge as well.
       if (layer == 0 || !q.LayerState(layer - 1, below)) return 1;
       return IsMergeTarget(below.kind) ? 0 : 1;
     }},
    {Id(0xB2DFA05Eu), Id(0xB2DFA05Eu),
     [](CStateQuery& q, int32_t) {
       SLayerGroupState state;
       // Only a layer of kind 0 can have this item disabled; for another kind, or a layer that
       // cannot be described, it stays enabled.
       if (!q.LayerState(q.L(), state) || state.kind != 0) return 0;
       SLayerGroupState header;
       // A negative header index means that the layer has no header, which disables the item.
       if (state.headerIndex < 0 || !q.LayerState(state.headerIndex, header)) return 1;
       // The item is enabled only if the header is of kind 1. For example, a layer of kind 0 with
       // headerIndex 3 has it enabled when layer 3 is of kind 1.
       return header.kind == 1 ? 0 : 1;
     }},
    {Id(0xB2DFA0E4u), Id(0xB2DFA0E5u), IsTracingItemDisabled},
    {Id(0xB2DFA0E7u), Id(0xB2DFA0E7u), IsTracingItemDisabled},
    {Id(0xB2DFA0EAu), Id(0xB2DFA0EEu), IsTracingItemDisabled},
    {Id(0xB2DFA1B8u), Id(0xB2DFA1B8u), IsTracingItemDisabled},
    {Id(0xB2DFA0E8u), Id(0xB2DFA0E8u),
     [](CStateQuery& q, int32_t) { return HasNoTracing(q) || !q.CurrentIsPaint() ? 1 : 0; }},
    {Id(0xB2DFA1B3u), Id(0xB2DFA1B3u),
     [](CStateQuery& q, int32_t) { return q.CurrentIsPaint() ? 0 : 1; }},
    {Id(0xB2DFA0E9u), Id(0xB2DFA0E9u),
     [](CStateQuery& q, int32_t) {
       // Tested first because the scale mode says nothing useful without a picture.
       if (HasNoTracing(q)) return 1;
       const int32_t mode = q.Backbone(kMessageTracingScale);
       // Modes 3 and 4 are "No" and "Tile" in the table above; under the three fitting modes the
       // item is disabled.
       return mode == 3 || mode == 4 ? 0 : 1;
     }},
    {Id(0xB2DFA04Du), Id(0xB2DFA04Fu), HasNoReferences},
    {Id(0xB2DFA0F3u), Id(0xB2DFA0F5u), HasNoStencils},
    {Id(0xB2DFA0FCu), Id(0xB2DFA0FCu),
     [](CStateQuery& q, int32_t) {
       const CToolBase* tool = q.CurrentTool();
       // Without a current tool there are no presets to offer, so the item is disabled.
       return tool && tool->SupportsPresets() ? 0 : 1;
     }},
    {Id(0xB2DFA0CBu), Id(0xB2DFA0CBu), HasNoGlobalSwatches},
    {Id(0xB2DFA0CFu), Id(0xB2DFA0CFu), HasNoGlobalSwatches},
    {Id(0xB2DFA0CCu), Id(0xB2DFA0CCu), HasNoLocalSwatches},
    {Id(0xB2DFA0D0u), Id(0xB2DFA0D0u), HasNoLocalSwatches},
    {Id(0xB2DFA137u), Id(0xB2DFA138u), IsScriptBusy},
};

// The first row covering the value decides, and its question alone is asked. A value no row covers
// gets 0, meaning neither checked nor disabled.
int Answer(std::span<const SStateRow> rows, CStateQuery& query, int32_t value) {
  for (const SStateRow& row : rows)
    if (value >= row.first && value <= row.last) return row.question(query, value);
  return 0;
}

}  // namespace

int CTN3MenuManager::IsCommandChecked(int32_t value) {
  // The sources pointer can be dereferenced without a test: the constructor and SetSources both
  // replace a missing object with a default one.
  CStateQuery query(*this, *m_sources);
  return Answer(kCheckedRows, query, value);
}

int CTN3MenuManager::IsCommandDisabled(int32_t value) {
  // A fresh query, so the layer is looked up again and not carried over from the checked question.
  CStateQuery query(*this, *m_sources);
  return Answer(kDisabledRows, query, value);
}

namespace {

// The first item of the value in the menu or its submenus, with the marks
// the change gives it. A submenu is searched before its own item, which
// only enabling goes on to compare. 2 found, 6 unreadable, 0 none.
template <class Change>
int MarkItem(int32_t value, platform::MenuHandle menu, bool compareHolders, Change change) {
  const int count = platform::GetMenuItemCount(menu);
  // A negative count means the menu could not be read; it is treated as holding nothing.
  if (count < 0) return 0;
  for (int position = 0; position < count; ++position) {
    platform::MenuItem item;
    if (!platform::GetMenuItem(menu, position, item)) return 6;
    if (item.submenu) {
      // Any non-zero result ends the search, so an unreadable item inside a submenu stops it with
      // 6 instead of trying the items after it.
      if (const int found = MarkItem(value, item.submenu, compareHolders, change)) return found;
      if (!compareHolders) continue;
    }
    // Separators are passed over before their data is compared, so they can never be taken for a
    // match.
    if (item.separator || item.data != value) continue;
    // Changes the copy just read. Both flags are then written back together, so the one the change
    // does not touch keeps its state.
    change(item);
    return platform::SetMenuItemState(menu, position, item.checked, item.disabled) ? 2 : 6;
  }
  return 0;
}

}  // namespace

// The program has no menu bar of the platform's own: a null menu marks
// nothing.
int CTN3MenuManager::SetItemChecked(int check, int32_t value, platform::MenuHandle menu) {
  if (!menu) return 0;
  // Items that open a submenu are not compared, so the check mark goes only to an item without
  // one.
  return MarkItem(value, menu, false, [check](platform::MenuItem& item) { item.checked = check; });
}

int CTN3MenuManager::SetItemEnabled(int enable, int32_t value, platform::MenuHandle menu) {
  if (!menu) return 0;
  // The platform item stores the opposite flag, hence the negation. Items that open a submenu are
  // compared here, so a whole submenu can be disabled through its holder.
  return MarkItem(value, menu, true, [enable](platform::MenuItem& item) { item.disabled = !enable; });
}
