/*
 * Builds the widgets of the layer list, places and scrolls it, and turns notices from the rest of
 * the program into changes to its rows. Layer facts are asked from the backbone through the Query
 * methods, and user actions leave as commands through RunCommand. In OnControlEvent, notices that
 * change the stack or the thumbnail size lead to a rebuild, while those about a single value
 * update only that part of a row. Rebuilds go through RequestRebuild, which holds them back while
 * m_loopDepth is above zero.
 */
#include "ui/panes/LayerPane.h"

#include <algorithm>

#include "document/project/ProjectInfo.h"
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/text/TextList.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/Widget.h"
#include "paint/layers/LayerMessages.h"
#include "ui/kit/Button.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/LayerPaneMessages.h"

using namespace layer_pane;

// Fits the painting into the thumbnail box and keeps its proportions. A painting that already fits
// keeps its size, and one without a valid size gets the whole box.
tCPoint CTN3LayerPane::ThumbnailSize(int paintingWidth, int paintingHeight) {
  if (paintingWidth <= 0 || paintingHeight <= 0) return {kThumbBoxWidth, kThumbBoxHeight};
  if (paintingWidth <= kThumbBoxWidth && paintingHeight <= kThumbBoxHeight)
    return {paintingWidth, paintingHeight};
  // The smaller ratio is the side that limits. If the box were 100 by 50, a painting of 400 by 100
  // would give 0.5 for height and 0.25 for width, so the width fills the box and the result is 100
  // by 25.
  const float heightRatio =
      static_cast<float>(kThumbBoxHeight) / static_cast<float>(paintingHeight);
  const float widthRatio = static_cast<float>(kThumbBoxWidth) / static_cast<float>(paintingWidth);
  // At least a pixel either way, however long the painting.
  if (heightRatio > widthRatio)
    return {kThumbBoxWidth, std::max(1, paintingHeight * kThumbBoxWidth / paintingWidth)};
  return {std::max(1, paintingWidth * kThumbBoxHeight / paintingHeight), kThumbBoxHeight};
}

int CTN3LayerPane::LayerRowHeight(int thumbHeight, bool named) {
  const int content =
      thumbHeight < 0 ? kMinimumRowContent : std::max(thumbHeight, kMinimumRowContent);
  return content + kRowPadding + (named ? kNameLineHeight : 0);
}

CTN3LayerPane::CTN3LayerPane() {
  m_layoutId = kPaneId;
  m_stateTag = kStateTag;
  m_resizable = 1;
  m_minBodyHeight = kMinimumBodyHeight;
}

CTN3LayerPane::~CTN3LayerPane() {
  m_rows.clear();
  m_rowControls.clear();
  m_scrollBar = nullptr;
}

// The list, viewport and scroll bar pointers do not own what they point to. They are cleared along
// with the rows before the base class takes the widgets down, so none is left dangling.
int CTN3LayerPane::DestroyWidgets() {
  m_rows.clear();
  m_rowControls.clear();
  m_rowList = nullptr;
  m_viewport = nullptr;
  m_scrollBar = nullptr;
  return CTN3ControlPane::DestroyWidgets();
}

int CTN3LayerPane::BuildControls(int64_t, int64_t) {
  if (CWidget* title = CImWidget::CreateFromResource(kTitleMenuButtonId, nullptr, nullptr)) {
    auto* button = new (std::nothrow) CTN2Button();
    // Until AddHeaderControl succeeds, the button and its widget belong to this function. On
    // failure both are deleted, the button first because it was created on the widget, and the
    // pane goes on without them.
    if (!button || button->Create(title, this, 0, -1) || AddHeaderControl(button)) {
      delete button;
      delete title;
    }
  }
  m_rowList = m_body ? m_body->FindChildById(kRowListId) : nullptr;
  if (!m_rowList) return kResultResourceNotFound;
  m_rowList->SetRightDownHandler(OnListRightDown, reinterpret_cast<intptr_t>(this));
  CTN3ControlList::LetEventsThrough(m_rowList);
  m_viewport = m_rowList->GetParent();
  if (!m_viewport) return kResultResourceNotFound;
  // A layout without a scroll bar is accepted, but one that has it must bind. The bar needs both
  // the viewport and the row list, so they are found first.
  if (CWidget* bar = m_body->FindChildById(kScrollBarId)) {
    CTN3ScrollBarConstruction construction;
    construction.view = m_viewport;
    construction.content = m_rowList;
    m_scrollBar = m_controls.Bind<CTN3ScrollBar>(bar, this, PayloadOf(&construction), kScrollBarId);
    if (!m_scrollBar) return kResultCreateFailed;
  }
  const struct {
    int id;
    int label;
  } buttons[] = {{kAddButtonId, kAddLabel}, {kMenuButtonId, kMenuLabel}};
  for (const auto& button : buttons) {
    CWidget* widget = m_body->FindChildById(button.id);
    if (widget && !m_controls.Bind<CTN3PushButton>(widget, this, button.label, button.id))
      return kResultCreateFailed;
  }
  // The rows come before the scroll bar update, which measures their list.
  if (const int result = RebuildRows(0, 0)) return result;
  return UpdateScrollBar(0);
}

int CTN3LayerPane::GetDefaultPlacement(PanePlacement& placement, int& kind) {
  const CWidget* frame = GetMainWidget();
  if (!frame) return 0;
  placement.x = static_cast<float>(kFloatingFromRightEdge);
  placement.xFromFarEdge = 1;
  // Half the height of the main window: a frame 900 high gives 450.
  placement.y = static_cast<float>(frame->GetHeight() / 2);
  kind = kPlacementMainWindow;
  return kResultHandled;
}

int CTN3LayerPane::Refresh(int, int, int64_t, int64_t) {
  if (const int result = RebuildRows(0, 1)) return result;
  if (CTN3UIManager* manager = GetUIManager()) OnTintChanged(manager->GetInterfaceTint());
  return 0;
}

int CTN3LayerPane::OnClosed(int64_t, int64_t) { return RemoveAllRows(); }

int CTN3LayerPane::OnBodyResized() { return UpdateScrollBar(1); }

int CTN3LayerPane::UpdateScrollBar(int present) {
  if (!m_scrollBar) return 0;
  // The position is clamped first, since the list may have become shorter than the place it was
  // scrolled to. The thumb then gets its size and its place, and only the last step is given the
  // present flag.
  m_scrollBar->ClampContentPosition(0);
  m_scrollBar->UpdateThumbSize(0);
  return m_scrollBar->SyncThumbToContent(present);
}

int CTN3LayerPane::SelectLayer(int index, int present) {
  const int result = RunIndexCommand(kSelectSpecificLayer, index);
  if (present && m_content) m_content->Present();
  return result;
}

int CTN3LayerPane::RunCommand(uint32_t command, int64_t integer) {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return kResultCreateFailed;
  return manager->ExecuteCommand(command, CommandParameter::Integer(integer), this);
}

int CTN3LayerPane::RunIndexCommand(uint32_t command, int index) {
  return RunCommand(command, index);
}

int CTN3LayerPane::QueryState(int index, SLayerGroupState& state) {
  SLayerStateQuery query;
  query.index = index;
  // The kind stays -1 if nobody fills it in, which tells silence from a real answer. The caller's
  // state is written only on success.
  query.state.kind = -1;
  const int result = QueryBackbone(layer_message::kLayerState, this, PayloadOf(&query));
  if (result) return result;
  // Nobody answered, or the stack holds nothing at that index.
  if (query.state.kind < 0 || query.index != index) return kResultCreateFailed;
  state = query.state;
  return 0;
}

int CTN3LayerPane::QueryCount(int& count) {
  int32_t answer = -1;
  const int result = QueryBackbone(layer_message::kLayerCount, this, PayloadOf(&answer));
  if (result) return result;
  if (answer < 0) return kResultCreateFailed;
  count = answer;
  return 0;
}

// Unlike QueryCount, this lets -1 through as a success, so callers have to expect a negative
// index.
int CTN3LayerPane::QueryCurrent(int& current) {
  int32_t answer = -1;
  const int result = QueryBackbone(layer_message::kCurrentLayer, this, PayloadOf(&answer));
  if (result) return result;
  current = answer;
  return 0;
}

// A rebuild replaces the rows, which must not happen while a loop is still walking them. Several
// requests during a loop end in a single rebuild.
void CTN3LayerPane::RequestRebuild() {
  if (m_loopDepth > 0) {
    m_rebuildPending = true;
    return;
  }
  RebuildRows(1, 0);
}

void CTN3LayerPane::EndLoop() {
  // Only the outermost loop goes on from here: a depth of 2 drops to 1 and returns. The flag is
  // cleared before rebuilding, so a loop that ends inside RebuildRows does not start the same
  // rebuild again.
  if (--m_loopDepth > 0 || !m_rebuildPending) return;
  m_rebuildPending = false;
  RebuildRows(1, 0);
}

int CTN3LayerPane::OnControlEvent(uint32_t code, tCCmdTarget*, int64_t payload, int set) {
  // The payload is read both as an index and as a pointer, and the code decides which of the two
  // holds. The pointer must not be followed for codes that carry an index.
  const int index = static_cast<int>(payload);
  auto* arg = PointerOf<SLayerValueArg>(payload);
  switch (code) {
    case kPaintingResized: {
      const auto* painting = PointerOf<const CProjectInfo>(payload);
      if (!painting) return kResultBadParameter;
      const tCPoint size = ThumbnailSize(painting->width, painting->height);
      // Height goes in the upper 32 bits and width in the lower: 100 by 25 is sent as 25 shifted
      // up by 32, combined with 100. The unsigned cast keeps the width from spilling into the
      // upper half.
      SendToBackbone(layer_message::kThumbnailSize, this,
                     (static_cast<int64_t>(size.y) << 32) | static_cast<uint32_t>(size.x));
      m_thumbWidth = size.x;
      m_thumbHeight = size.y;
      RequestRebuild();
      return 0;
    }
    case kLayerPainted:
    case layer_message::kClearLayer:
    case kLayerFiltered:
      // The comma drops the result, so a thumbnail that cannot be refreshed does not fail the
      // notice.
      return RefreshThumbnail(index, 1), 0;
    case kCurrentLayerPainted:
      return RefreshThumbnail(-1, 1), 0;
    case layer_message::kLayersChanged:
      if (payload) RequestRebuild();
      return 0;
    case layer_message::kConvertToPaint:
      RequestRebuild();
      return 0;
    case layer_message::kCurrentChanged:
      return HighlightCurrentRow(index, 1), 0;
    case kRevealLayerNotice:
      return RevealRow(index, 1, 1), 0;
    case layer_message::kOpacity:
      if (set && arg) UpdateOpacityDial(arg->index, arg->number, 1);
      return 0;
    case layer_message::kVisibility:
      if (arg) UpdateVisibilityIcons(arg->number == -1.0f ? -1 : arg->index, 1);
      return 0;
    case layer_message::kTransparencyLock:
      if (arg) UpdateLockIcons(arg->number == -1.0f ? -1 : arg->index, 1);
      return 0;
    case layer_message::kAddLayer:
    case layer_message::kAddLayerForUser: {
      int current = -1;
      // The row to reveal is that of the current layer, asked for afresh and not taken from the
      // payload.
      if (const int result = QueryCurrent(current)) return result;
      return RevealRow(current, 1, 1), 0;
    }
    case layer_message::kBlendMode:
      if (set && arg) UpdateBlendBadge(arg->index, 1);
      return 0;
    case layer_message::kLayerName:
      if (set && arg && arg->pointer) {
        // Copied first, so the text holds even if the sender's string changes while the row is
        // updated.
        const tCString name = *static_cast<const tCString*>(arg->pointer);
        UpdateNameLine(arg->index, name, 1);
      }
      return 0;
    case layer_message::kGroupState:
      if (set && arg) LayoutRows(arg->index, 1);
      return 0;
    case kPreviewsChanged:
      return UpdateThumbnailsFromPreviews(index, 1);
    default:
      return 0;
  }
}
