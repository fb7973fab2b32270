// Building, laying out and updating the layer pane's rows.
#include <algorithm>
#include <cmath>
#include <new>

#include "document/project/ProjectInfo.h"
#include "framework/app/AppBase.h"
#include "framework/app/TickDemand.h"
#include "framework/app/TimeStep.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/Resampling.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEvents.h"
#include "paint/Layer.h"
#include "paint/LayerPreviewRequest.h"
#include "paint/layers/LayerKinds.h"
#include "paint/layers/LayerMessages.h"
#include "paint/layers/LayerPreviewWidget.h"
#include "ui/kit/Button.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/TintRule.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/LayerPane.h"
#include "ui/panes/LayerPaneMessages.h"
#include "ui/panes/PaneText.h"

using layer_kinds::IsContentKind;
using layer_kinds::IsGroupHeader;
using namespace layer_pane;

namespace {

// Given to every content row that is not current, so moving the highlight needs no record of the
// row that had it.
constexpr uint32_t kPlainRowColour = 0xFFFFFFFFu;
// A highlight darker, lighter or greyer than this shows neutral.
constexpr STintLimits kRowTintLimits{0.2f, false, 0.9f, 0.2f};
constexpr int kMultiplyBlend = 5;
constexpr int kHueBlend = 27;
// Full opacity, on the same 0 to 255 scale that the cells are given.
constexpr int kStripFadeTarget = 255;

// Looks in two steps, first the holder by its running id, then the button by the table. The cell
// must be 0 to 3, as the table is read unchecked; a null row gives null.
CWidget* CellButton(CWidget* row, int cell) {
  CWidget* holder = row ? row->FindChildById(CTN3LayerPane::kFirstCellId + cell) : nullptr;
  return holder ? holder->FindChildById(CTN3LayerPane::kCellButtonIds[cell]) : nullptr;
}

// A composite widget takes the tint through its colour and blend function.
void TintWidget(CWidget* widget, uint32_t colour, bool multiply) {
  auto* composite = dynamic_cast<CCoWidget*>(widget);
  // Other kinds of widget are left as they are.
  if (!composite) return;
  composite->SetColour(colour, 0);
  composite->SetBlendMode(multiply ? kMultiplyBlend : kHueBlend, 0);
}

}  // namespace

// The interface tint if its hue is strong enough to show, else the neutral colour, which also
// serves when there is no manager. TintRow makes the same choice for the cells.
uint32_t CTN3LayerPane::GetRowHighlight() const {
  const uint32_t colour = GetUIManager() ? GetUIManager()->GetInterfaceTint() : kNeutralGlowColour;
  return TintsInOwnHue(colour, kRowTintLimits) ? colour : kNeutralGlowColour;
}

// Searches by stack index, not by position in m_rows. The pointer must not be kept across a
// rebuild, which clears the rows.
CTN3LayerPane::SRow* CTN3LayerPane::FindRow(int index) {
  for (SRow& row : m_rows)
    if (row.index == index) return &row;
  return nullptr;
}

const CTN3LayerPane::SRow* CTN3LayerPane::FindRow(int index) const {
  for (const SRow& row : m_rows)
    if (row.index == index) return &row;
  return nullptr;
}

// Searches the list's children instead of m_rows. The drop line is passed over because it is given
// no index of its own, so its value could be mistaken for a row's.
CWidget* CTN3LayerPane::FindRowWidget(int index) const {
  if (!m_rowList) return nullptr;
  for (int i = 0; i < m_rowList->GetChildCount(); ++i) {
    CWidget* child = m_rowList->GetChildAt(i);
    if (child && child->GetId() != kDropLineId && child->GetUserValue(kIndexValue) == index)
      return child;
  }
  return nullptr;
}

// Slots depend on the row. A layer uses 0 to 3 for its cells, 4 for the blend button and 5 for the
// name line; a header uses 0 for itself and 1 for its menu; an end row uses only 2. Null means no
// such row, slot or control.
CTN2Control* CTN3LayerPane::FindRowControl(int index, int slot) const {
  const SRow* row = FindRow(index);
  return row && slot >= 0 && slot < 6 ? row->controls[slot] : nullptr;
}

// Makes a button control over an existing widget. m_rowControls owns it and the returned pointer
// only borrows it, so rows hold plain pointers. A null widget gives null, which lets callers pass
// the result of a lookup directly.
CTN2Control* CTN3LayerPane::BindRowButton(CWidget* widget, int id, float hoverOpacity) {
  if (!widget) return nullptr;
  auto button = std::unique_ptr<CTN2Button>(new (std::nothrow) CTN2Button());
  if (!button) return nullptr;
  button->SetHoverOpacity(hoverOpacity);
  // A nonzero result is a failure; the unique_ptr frees the button on the way out.
  if (button->Create(widget, this, 0, id)) return nullptr;
  CTN3ControlList::LetEventsThrough(widget);
  CTN2Control* bound = button.get();
  m_rowControls.push_back(std::move(button));
  return bound;
}

int CTN3LayerPane::RemoveAllRows() {
  // The controls first: they point into the widgets.
  m_rowControls.clear();
  for (SRow& row : m_rows)
    if (row.widget && row.widget->GetParent()) row.widget->GetParent()->DeleteChild(row.widget, 0);
  m_rows.clear();
  // Takes whatever else is still in the list, so that a rebuild starts from an empty one.
  if (m_rowList) m_rowList->DeleteAllChildren(0);
  return 0;
}

// Throws all rows away and builds them again from the stack. A hidden pane is skipped unless force
// is set. The result is 0, or the first failure that stopped the build.
int CTN3LayerPane::RebuildRows(int present, int force) {
  if (!m_rowList || (!force && !IsShown())) return 0;
  CBackdrop* backdrop = dynamic_cast<CBackdrop*>(m_rowList->GetBackdrop());
  if (backdrop) backdrop->HoldPresent(1);
  // The work sits in a lambda so that each early return still comes back here and lets the
  // backdrop paint again.
  const int result = [&] {
    CProjectInfo* painting = nullptr;
    QueryBackbone(kPaintingInfo, this, PayloadOf(&painting));
    if (painting) {
      const tCPoint wanted = ThumbnailSize(painting->width, painting->height);
      // Stays at -1 if the query is not answered, which counts as different and makes the size be
      // sent.
      int32_t shared[2] = {-1, -1};
      QueryBackbone(layer_message::kThumbnailSize, this, PayloadOf(shared));
      if (wanted.x != shared[0] || wanted.y != shared[1]) {
        // Height in the upper 32 bits, width in the lower: 64 by 48 is sent as (48 << 32) | 64.
        // The unsigned cast keeps a width's sign from spilling into the height.
        SendToBackbone(layer_message::kThumbnailSize, this,
                       (static_cast<int64_t>(wanted.y) << 32) | static_cast<uint32_t>(wanted.x));
      }
      // Stored before any row is built, since the rows take their heights from it. Without a
      // painting the last size stays in use.
      m_thumbWidth = wanted.x;
      m_thumbHeight = wanted.y;
    }
    if (const int removed = RemoveAllRows()) return removed;
    int current = -1;
    int count = 0;
    if (const int failed = QueryCurrent(current)) return failed;
    if (const int failed = QueryCount(count)) return failed;
    // From the top of the stack down, the order in which the rows are shown.
    for (int index = count - 1; index >= 0; --index) {
      SLayerGroupState state;
      // Unlike a layer row that fails, an unreadable state ends the rebuild, because the kind of
      // row is then unknown.
      if (QueryState(index, state)) return static_cast<int>(kResultCreateFailed);
      if (IsGroupHeader(state.kind)) {
        if (const int failed = BuildHeaderRow(index, state.kind)) return failed;
      } else if (state.kind == CLayerBase::kKindGroupEnd) {
        if (const int failed = BuildEndRow(index)) return failed;
      } else {
        // A row that cannot be built is left out; the others still show.
        BuildLayerRow(state, index, current);
      }
    }
    // Places the rows only now, when each has its final height.
    return LayoutRows(-1, 0);
  }();
  if (backdrop) backdrop->HoldPresent(0);
  // Comes after the hold is lifted, so that the finished rows are what gets painted.
  if (present && m_content) m_content->Present();
  return result;
}

// Builds the row for a group's header. A failure here stops the whole rebuild, except for a
// missing name or menu button.
int CTN3LayerPane::BuildHeaderRow(int index, int kind) {
  CWidget* widget = CCoWidget::CreateFromResource(kHeaderRowId, nullptr, nullptr);
  // A widget that AddChild refused still belongs to this method; once accepted it belongs to the
  // list.
  if (!widget || m_rowList->AddChild(widget, 0)) {
    delete widget;
    return kResultCreateFailed;
  }
  widget->SetUserValue(kIndexValue, index);
  widget->SetUserValue(kKindValue, kind);
  SRow row{widget, index, kind, {}};
  m_rows.push_back(row);
  // Later writes must go to the stored row, as the local one was copied.
  SRow& kept = m_rows.back();
  // The whole header is one button; its presses lead to DragGroup or to opening and closing the
  // group.
  kept.controls[0] = BindRowButton(widget, index, 240.0f);
  if (!kept.controls[0]) return kResultCreateFailed;
  kept.controls[0]->SetToolTipId(kGroupTip);
  if (auto* arrow = dynamic_cast<CImWidget*>(widget->FindChildById(kHeaderArrowId)))
    arrow->SelectImage(kind == CLayerBase::kKindGroupOpen ? 1 : 0, 0, 0);
  tCString name;
  SLayerValueArg arg;
  arg.index = index;
  arg.pointer = &name;
  if (!QueryBackbone(layer_message::kLayerName, this, PayloadOf(&arg))) {
    if (auto* text = dynamic_cast<CTxWidget*>(widget->FindChildById(kHeaderNameId)))
      text->SetText(name, 0, 0);
  }
  // Without its menu button the header still works.
  kept.controls[1] = BindRowButton(widget->FindChildById(kHeaderMenuId), index, 240.0f);
  TintRow(kept);
  return 0;
}

// Builds the row that closes a group. Its control sits in slot 2, so code that reads slot 0 or 1
// finds nothing on an end row.
int CTN3LayerPane::BuildEndRow(int index) {
  CWidget* widget = CCoWidget::CreateFromResource(kEndRowId, nullptr, nullptr);
  if (!widget || m_rowList->AddChild(widget, 0)) {
    delete widget;
    return kResultCreateFailed;
  }
  widget->SetUserValue(kIndexValue, index);
  widget->SetUserValue(kKindValue, CLayerBase::kKindGroupEnd);
  m_rows.push_back({widget, index, CLayerBase::kKindGroupEnd, {}});
  SRow& kept = m_rows.back();
  kept.controls[2] = BindRowButton(widget, index, 240.0f);
  if (!kept.controls[2]) return kResultCreateFailed;
  kept.controls[2]->SetToolTipId(kGroupTip);
  TintRow(kept);
  return 0;
}

// Builds a layer's row: thumbnail, four cells, blend badge and name line. A negative currentIndex
// makes it ask for the current layer itself. On failure the row is taken out completely, so the
// caller may carry on with the next one.
int CTN3LayerPane::BuildLayerRow(const SLayerGroupState& state, int index, int currentIndex) {
  if (currentIndex < 0 && QueryCurrent(currentIndex)) currentIndex = -1;
  CWidget* widget = CCoWidget::CreateFromResource(kLayerRowId, nullptr, nullptr);
  if (!widget) return kResultCreateFailed;
  // The height without a name; UpdateNameLine raises it below if the layer has one.
  const int rowHeight = LayerRowHeight(m_thumbHeight, false);
  widget->SetHeight(static_cast<float>(rowHeight), 0);
  widget->SetUserValue(kIndexValue, index);
  widget->SetUserValue(kKindValue, state.kind);
  if (m_rowList->AddChild(widget, 0)) {
    delete widget;
    return kResultCreateFailed;
  }
  // Registered early because the update methods called below find the row through m_rows. From
  // here a failure has to go through fail.
  m_rows.push_back({widget, index, state.kind, {}});
  const auto fail = [&] {
    // The row goes with its controls; the others stay.
    SRow& last = m_rows.back();
    // Controls go before the widget they point into. Empty slots are null and match no owned
    // control.
    for (CTN2Control* control : last.controls) {
      std::erase_if(m_rowControls, [control](const std::unique_ptr<CTN2Control>& owned) {
        return owned.get() == control;
      });
    }
    m_rows.pop_back();
    m_rowList->DeleteChild(widget, 0);
    return kResultCreateFailed;
  };
  // The row itself takes no press of its own; its control keeps the colour.
  if (auto* background = dynamic_cast<CCoWidget*>(widget))
    background->SetColour(index == currentIndex ? GetRowHighlight() : kPlainRowColour, 0);

  auto* thumbnail = dynamic_cast<CImWidget*>(widget->FindChildById(kThumbnailId));
  // The size is unknown until a painting has been seen; the thumbnail then keeps the form it was
  // loaded with.
  if (thumbnail && m_thumbWidth > 0 && m_thumbHeight > 0) {
    // Centred in the row: a height of 60 and a thumbnail of 40 give 30 - 20 = 10.
    const float top = static_cast<float>(rowHeight / 2 - m_thumbHeight / 2);
    thumbnail->SetSize(static_cast<float>(m_thumbWidth), static_cast<float>(m_thumbHeight), 0);
    thumbnail->SetY(top, 0);
    auto* image = new (std::nothrow) CImage(m_thumbWidth, m_thumbHeight);
    // The widget keeps the image if SetImage returns 0. Otherwise the image is deleted and the row
    // stays without a picture, which RefreshThumbnail checks for.
    if (!image || !image->HasPixels() || thumbnail->SetImage(image, 0, 0)) delete image;
    // DragLayer reads the index from the thumbnail, not from the row.
    thumbnail->SetUserValue(kIndexValue, index);
    thumbnail->SetLeftDownHandler(OnThumbnailLeftDown, reinterpret_cast<intptr_t>(this));
    thumbnail->SetRightDownHandler(OnThumbnailRightDown, reinterpret_cast<intptr_t>(this));
    CTN3ControlList::LetEventsThrough(thumbnail);
    if (CWidget* cover = widget->FindChildById(kThumbnailCoverId)) {
      cover->SetSize(static_cast<float>(m_thumbWidth), static_cast<float>(m_thumbHeight), 0);
      cover->SetY(top, 0);
    }
    // Needs both the image set above and the row already in m_rows.
    RefreshThumbnail(index, 0);
  }

  CWidget* strip = widget->FindChildById(kStripId);
  if (strip) {
    // Carries the strip's fade from one tick to the next; OnRowStripTick reads it back from user
    // object 0.
    auto* fade = new (std::nothrow) CTimeStep(0.0f, 0.0f, 1.0f, 1.0f, 1);
    if (fade) {
      // Here nonzero means success, the reverse of SetImage and AddChild. The tick handler is set
      // only if the strip now holds the fade; otherwise the fade is freed.
      if (strip->SetUserObject(0, fade)) {
        strip->SetTickHandler(OnRowStripTick, reinterpret_cast<intptr_t>(this));
        strip->EnableEvents(kEventTick, 1);
      } else
        delete fade;
    }
    strip->SetHeight(static_cast<float>(rowHeight), 0);
  }
  SRow& row = m_rows.back();
  for (int cell = 0; cell < 4; ++cell) {
    CWidget* holder = widget->FindChildById(kFirstCellId + cell);
    CWidget* button = CellButton(widget, cell);
    // All four cells are required, unlike the strip, the badge and the name line.
    if (!holder || !button) return fail();
    // The fourth cell is a lock on paint layers and a picture of the kind on text and sticker
    // layers.
    if (cell == 3) {
      button->SetUserValue(kKindValue, state.kind);
      if (state.kind == CLayerBase::kKindText || state.kind == CLayerBase::kKindSticker) {
        auto* kindButton = dynamic_cast<CImWidget*>(button);
        CImage* icon = GetImageResource(
            state.kind == CLayerBase::kKindText ? kTextKindImage : kStickerKindImage, nullptr,
            nullptr);
        if (kindButton && icon) kindButton->SetImage(icon, 0, 0);
      }
    }
    row.controls[cell] = BindRowButton(button, index, kCellHoverOpacity);
    if (!row.controls[cell]) return fail();
  }
  row.controls[0]->SetToolTipId(kVisibilityTip);
  UpdateVisibilityIcons(index, 0);
  // An opacity of -1 makes the dial ask the stack for the value.
  UpdateOpacityDial(index, -1.0f, 0);
  if (state.kind == CLayerBase::kKindText || state.kind == CLayerBase::kKindSticker) {
    // There is nothing to switch in this cell, so it stays visible to mark the kind.
    SetCellAlwaysShown(widget->FindChildById(kFirstCellId + 3), CellButton(widget, 3), true);
  } else {
    row.controls[3]->SetToolTipId(kLockTip);
    UpdateLockIcons(index, 0);
  }

  if (CWidget* badge = widget->FindChildById(kBadgeId)) {
    if (CWidget* blend = badge->FindChildById(kBlendButtonId)) {
      // Starts unmarked; UpdateBlendBadge sets the mark if the mode is not the normal one.
      blend->SetUserValue(kAlwaysShownValue, 0);
      row.controls[4] = BindRowButton(blend, index, kCellHoverOpacity);
      UpdateBlendBadge(index, 0);
    }
  }
  // The cells come in with the pointer.
  if (strip) ApplyStripFade(strip, 0);
  // May be null when the row has no name line; the row is still good.
  row.controls[5] = BindRowButton(widget->FindChildById(kNameLineId), index, 240.0f);
  tCString name;
  SLayerValueArg arg;
  arg.index = index;
  arg.pointer = &name;
  if (!QueryBackbone(layer_message::kLayerName, this, PayloadOf(&arg)) && !name.IsEmpty())
    UpdateNameLine(index, name, 0);
  TintRow(row);
  return 0;
}

// Stacks the listed rows from fromIndex down to 0 and fits the list's height to them. An index out
// of range, such as -1, starts at the top. Rows above fromIndex are taken as already placed.
int CTN3LayerPane::LayoutRows(int fromIndex, int present) {
  if (!m_rowList) return 0;
  int count = 0;
  if (QueryCount(count)) return 0;
  if (fromIndex < 0 || fromIndex >= count) fromIndex = count - 1;
  // One pixel stays free above the first row; DropIndexAt counts on it.
  int y = 1;
  if (fromIndex < count - 1) {
    if (CWidget* above = FindRowWidget(fromIndex + 1)) y = above->GetFrame().bottom + 1;
  }
  for (int index = fromIndex; index >= 0; --index) {
    SRow* row = FindRow(index);
    // A layer whose row could not be built leaves no gap.
    if (!row) continue;
    SLayerGroupState state;
    if (QueryState(index, state)) continue;
    // Layers in a closed group are hidden and take no height, so the rows below move up.
    if (!state.listed) {
      row->widget->SetVisible(0, 0);
      continue;
    }
    // A header's kind changes when the group opens or closes. Refreshing kind and arrow here means
    // that toggling needs a new layout but no rebuild.
    if (IsGroupHeader(state.kind)) {
      row->kind = state.kind;
      row->widget->SetUserValue(kKindValue, state.kind);
      if (auto* arrow = dynamic_cast<CImWidget*>(row->widget->FindChildById(kHeaderArrowId)))
        arrow->SelectImage(state.kind == CLayerBase::kKindGroupOpen ? 1 : 0, 0, 0);
    }
    row->widget->SetVisible(1, 0);
    row->widget->SetY(static_cast<float>(y), 0);
    // One pixel between rows and none after the last: a row ending at 41 puts the next at 42.
    y = row->widget->GetFrame().bottom + (index > 0 ? 1 : 0);
  }
  m_rowList->SetHeight(static_cast<float>(y), 0);
  // Must follow the new height, from which the bar's range is drawn.
  UpdateScrollBar(0);
  if (present && m_content) m_content->Present();
  return 0;
}

// Scrolls the list just far enough to show a row. For a layer hidden in a closed group, openGroups
// decides whether the group is opened or its header is shown instead.
int CTN3LayerPane::RevealRow(int index, int present, int openGroups) {
  if (!m_viewport || !m_rowList) return 0;
  SLayerGroupState state;
  const int failed = QueryState(index, state);
  if (openGroups) {
    // A headerIndex of 0 or more means that the layer lies in a group. The layout is redone only
    // if the stack accepted the request.
    if (failed || state.headerIndex >= 0) {
      if (!SendToBackbone(layer_message::kRevealLayer, this, index)) LayoutRows(-1, 0);
    }
  } else if (!failed && !state.listed && state.headerIndex >= 0) {
    index = state.headerIndex;
  }
  CWidget* row = FindRowWidget(index);
  if (!row) return 0;
  // A copy, converted from list to parent coordinates so that it can be compared with the
  // viewport's height.
  tCRect frame = row->GetFrame();
  m_rowList->RectToParent(frame);
  const int height = m_viewport->GetHeight();
  // In a 300 pixel viewport a row from 290 to 340 moves the list by -40, and one starting at -20
  // moves it by 20. The top is tested first, so a row too tall to fit shows its upper part.
  int shift = 0;
  if (frame.top < 0)
    shift = -frame.top;
  else if (frame.bottom > height)
    shift = height - frame.bottom;
  if (shift) m_rowList->MoveBy(0, shift, 0);
  if (m_scrollBar) m_scrollBar->SyncThumbToContent(0);
  if (present && m_content) m_content->Present();
  return 0;
}

// Recolours all content rows and then scrolls to the current one, opening its group if need be.
// Group rows are passed over as they never carry the highlight.
int CTN3LayerPane::HighlightCurrentRow(int index, int present) {
  if (!IsShown()) return 0;
  const uint32_t highlight = GetRowHighlight();
  for (SRow& row : m_rows) {
    if (!IsContentKind(row.kind)) continue;
    if (auto* background = dynamic_cast<CCoWidget*>(row.widget))
      background->SetColour(row.index == index ? highlight : kPlainRowColour, 0);
  }
  return RevealRow(index, present, 1);
}

// Renders a layer afresh into its row's thumbnail; -1 stands for the current layer. Returns 0
// without drawing if the row, its image or the layer is missing.
int CTN3LayerPane::RefreshThumbnail(int index, int present) {
  if (index == -1 && QueryCurrent(index)) return 0;
  SRow* row = FindRow(index);
  if (!row) return 0;
  auto* thumbnail = dynamic_cast<CImWidget*>(row->widget->FindChildById(kThumbnailId));
  if (!thumbnail || !thumbnail->GetImage()) return 0;
  SLayerValueArg arg;
  arg.index = index;
  if (QueryBackbone(layer_message::kLayerObject, this, PayloadOf(&arg)) || !arg.pointer) return 0;
  auto* base = static_cast<CLayerBase*>(arg.pointer);
  // Only layers that hold paint can be rendered this way; the others keep the picture they have.
  auto* layer = base->HasPaint() ? dynamic_cast<CLayer*>(base) : nullptr;
  if (!layer) return 0;
  SLayerPreviewRequest request;
  request.widget = thumbnail;
  request.render = 1;
  const int result =
      UpdateLayerPreviewWidget(*layer, request, static_cast<float>(layer->GetWidth()),
                               static_cast<float>(layer->GetHeight()));
  if (present && m_content) m_content->Present();
  return result;
}

// Fills thumbnails from previews the stack already holds, without rendering the layers. A negative
// index takes all rows, and one past the end does nothing.
int CTN3LayerPane::UpdateThumbnailsFromPreviews(int index, int present) {
  int count = 0;
  if (const int result = QueryCount(count)) return result;
  if (index >= count) return 0;
  const int first = index < 0 ? 0 : index;
  const int last = index < 0 ? count - 1 : index;
  for (int i = first; i <= last; ++i) {
    SRow* row = FindRow(i);
    auto* thumbnail =
        row ? dynamic_cast<CImWidget*>(row->widget->FindChildById(kThumbnailId)) : nullptr;
    if (!thumbnail || !thumbnail->GetImage()) continue;
    CImage* preview = nullptr;
    // This query is called differently: the address for the answer goes in the sender's place and
    // the payload is the layer's index.
    QueryBackbone(layer_message::kThumbnailImage, reinterpret_cast<tCCmdTarget*>(&preview), i);
    if (!preview) continue;
    ResampleImage(thumbnail->GetImage(), preview, 1);
    // Hidden rows get their new picture too, but need no repaint until they are shown.
    if (row->widget->IsVisible()) thumbnail->Invalidate(0);
  }
  if (present && m_content) m_content->Present();
  if (CAppBase* app = GetApp()) app->FlushMouseMessages();
  return 0;
}

// The mark goes on the button and the opacity on the cell around it. Clearing the mark does not
// hide the cell at once; the next ApplyStripFade brings it to the strip's opacity.
void CTN3LayerPane::SetCellAlwaysShown(CWidget* cell, CWidget* button, bool shown) {
  if (!cell || !button) return;
  button->SetUserValue(kAlwaysShownValue, shown ? 1 : 0);
  if (shown) cell->SetOpacity(255, 0);
}

// Matches the first cell to each layer's visibility, for one index or, with -1, for all content
// rows.
int CTN3LayerPane::UpdateVisibilityIcons(int index, int present) {
  for (SRow& row : m_rows) {
    if (!IsContentKind(row.kind) || (index != -1 && row.index != index)) continue;
    SLayerValueArg arg;
    arg.index = row.index;
    // A value no layer reports. If it is still there after the query, nobody answered and the icon
    // is left alone.
    arg.number = -2.0f;
    if (QueryBackbone(layer_message::kVisibility, this, PayloadOf(&arg)) || arg.number == -2.0f)
      continue;
    auto* button = dynamic_cast<CImWidget*>(CellButton(row.widget, 0));
    CWidget* cell = row.widget->FindChildById(kFirstCellId);
    const bool hidden = arg.number != 1.0f;
    if (button) button->SelectImage(hidden ? 1 : 0, 0, 0);
    // A hidden layer keeps its icon in view even when the pointer is elsewhere.
    SetCellAlwaysShown(cell, button, hidden);
  }
  if (present && m_content) m_content->Present();
  return 0;
}

int CTN3LayerPane::UpdateLockIcons(int index, int present) {
  for (SRow& row : m_rows) {
    // Paint layers only, since on text and sticker rows this cell holds the kind's picture.
    if (row.kind != CLayerBase::kKindPaint || (index != -1 && row.index != index)) continue;
    SLayerValueArg arg;
    arg.index = row.index;
    arg.number = -2.0f;
    if (QueryBackbone(layer_message::kTransparencyLock, this, PayloadOf(&arg)) ||
        arg.number == -2.0f)
      continue;
    auto* button = dynamic_cast<CImWidget*>(CellButton(row.widget, 3));
    CWidget* cell = row.widget->FindChildById(kFirstCellId + 3);
    const bool locked = arg.number != 0.0f;
    if (button) button->SelectImage(locked ? 1 : 0, 0, 0);
    SetCellAlwaysShown(cell, button, locked);
  }
  if (present && m_content) m_content->Present();
  return 0;
}

// Shows an opacity from 0 to 1 as a partly cut dial with a percentage in its tip. Exactly -1 means
// that the value is to be queried.
int CTN3LayerPane::UpdateOpacityDial(int index, float opacity, int present) {
  SRow* row = FindRow(index);
  if (!row || !IsContentKind(row->kind)) return 0;
  CImage* full = GetImageResource(kDialImage, nullptr, nullptr);
  CWidget* cell = row->widget->FindChildById(kOpacityCellId);
  auto* dial = cell ? dynamic_cast<CImWidget*>(cell->FindChildById(kDialId)) : nullptr;
  if (!full || !dial) return 0;
  if (opacity == -1.0f) {
    SLayerValueArg arg;
    arg.index = index;
    if (QueryBackbone(layer_message::kOpacity, this, PayloadOf(&arg))) return 0;
    opacity = arg.number;
  }
  // Must come before the clamp, which lets a NaN through, and rounding a NaN gives no usable
  // number.
  if (!std::isfinite(opacity)) return 0;
  opacity = std::clamp(opacity, 0.0f, 1.0f);
  if (CTN2Control* button = row->controls[2]) {
    tCString tip = PaneText(kOpacityTip);
    // Rounded to the nearest percent: 0.996 reads as 100, though the cell still stays in view
    // because the value is not exactly 1.
    tip += tCString(static_cast<int>(std::lround(opacity * 100.0f)));
    tip += tCString(u"%");
    button->SetToolTipText(tip);
  }
  SetCellAlwaysShown(cell, CellButton(row->widget, 2), opacity != 1.0f);
  // The dial draws into its own copy: the full picture is shared.
  CImage* image = dial->GetImage();
  // The copy is reused while its size matches. The shared picture itself is replaced by a copy, or
  // cutting it would spoil every row's dial.
  if (!image || image == full || image->GetWidth() != full->GetWidth() ||
      image->GetHeight() != full->GetHeight()) {
    image = new (std::nothrow) CImage(full->GetWidth(), full->GetHeight());
    if (!image || !image->HasPixels() || dial->SetImage(image, 0, 0)) {
      delete image;
      return 0;
    }
  }
  if (opacity > 0.0f) {
    // Starts again from the full picture each time, because the last cut removed pixels that a
    // higher opacity needs.
    CopyImage(image, full);
    if (opacity < 1.0f) CutOpacityDial(*image, opacity);
  } else {
    image->Clear();
  }
  dial->Invalidate(present);
  return 0;
}

// Shows a badge with picture and name for any blend mode but the normal one, which hides it.
int CTN3LayerPane::UpdateBlendBadge(int index, int present) {
  SRow* row = FindRow(index);
  CWidget* badge = row ? row->widget->FindChildById(kBadgeId) : nullptr;
  if (!badge) return 0;
  SLayerValueArg arg;
  arg.index = index;
  if (QueryBackbone(layer_message::kBlendMode, this, PayloadOf(&arg))) return 0;
  CWidget* button = badge->FindChildById(kBlendButtonId);
  if (arg.integer == kNormalBlendString) {
    badge->SetVisible(0, 0);
    if (button) button->SetUserValue(kAlwaysShownValue, 0);
  } else {
    // Picture 3 stands for all modes without one of their own.
    int picture = 3;
    if (arg.integer == kDarkeningBlendString) picture = 0;
    if (arg.integer == kLighteningBlendString) picture = 1;
    if (arg.integer == kOverlayingBlendString) picture = 2;
    if (auto* image = dynamic_cast<CImWidget*>(badge->FindChildById(kBadgeImageId)))
      image->SelectImage(picture, 0, 0);
    badge->SetVisible(1, 0);
    // Set to full here because the mark makes ApplyStripFade pass over the badge from now on.
    badge->SetOpacity(255, 0);
    if (button) button->SetUserValue(kAlwaysShownValue, 1);
  }
  if (auto* text = dynamic_cast<CTxWidget*>(button)) text->SetText(PaneText(arg.integer), 0, 0);
  if (present && m_content) m_content->Present();
  return 0;
}

// Changes this row only; the rows below keep their places until LayoutRows runs.
void CTN3LayerPane::ApplyRowHeight(SRow& row, int height) {
  row.widget->SetHeight(static_cast<float>(height), 0);
  if (CWidget* strip = row.widget->FindChildById(kStripId))
    strip->SetHeight(static_cast<float>(height), 0);
  // The name line keeps to the bottom.
  row.widget->UpdateLayout(0);
}

// Sets or hides a row's name. An empty name makes a layer row shorter, while a header keeps its
// height. End rows have no name.
int CTN3LayerPane::UpdateNameLine(int index, const tCString& name, int present) {
  SRow* row = FindRow(index);
  if (!row || row->kind == CLayerBase::kKindGroupEnd) return 0;
  const int lineId = IsGroupHeader(row->kind) ? kHeaderNameId : kNameLineId;
  auto* line = dynamic_cast<CTxWidget*>(row->widget->FindChildById(lineId));
  if (!line) return 0;
  const bool layerRow = IsContentKind(row->kind);
  if (name.IsEmpty()) {
    line->SetVisible(0, 0);
    if (layerRow) ApplyRowHeight(*row, LayerRowHeight(m_thumbHeight, false));
  } else {
    line->SetText(name, 1, 0);
    line->SetVisible(1, 0);
    if (layerRow) ApplyRowHeight(*row, LayerRowHeight(m_thumbHeight, true));
  }
  // Without present the rows are not moved, so the caller has to lay them out, as RebuildRows does
  // at its end.
  if (present) {
    // Starting at this row is enough, since a change of height does not move the rows above.
    if (layerRow) LayoutRows(index, 0);
    if (m_content) m_content->Present();
  }
  return 0;
}

// Colours a row's buttons from the interface tint: a usable tint sets their hue, while the neutral
// colour is multiplied in. Empty slots are passed over, so a partly equipped row can be tinted.
void CTN3LayerPane::TintRow(const SRow& row) {
  const uint32_t colour = GetUIManager() ? GetUIManager()->GetInterfaceTint() : kNeutralGlowColour;
  const bool usable = TintsInOwnHue(colour, kRowTintLimits);
  const uint32_t highlight = usable ? colour : kNeutralGlowColour;
  if (IsContentKind(row.kind)) {
    // The four cells only: the blend badge's label would take the tint as
    // its text colour and vanish into the row.
    for (int slot = 0; slot < 4; ++slot)
      if (row.controls[slot]) TintWidget(row.controls[slot]->GetWidget(), highlight, !usable);
  } else if (row.kind == CLayerBase::kKindGroupEnd) {
    // The end row takes the tint as it is, without the neutral fallback.
    if (auto* tint = dynamic_cast<CCoWidget*>(row.widget->FindChildById(kEndTintId)))
      tint->SetColour(colour, 0);
  } else if (row.controls[1]) {
    // The header's menu button multiplies only for a grey colour.
    TintWidget(row.controls[1]->GetWidget(), highlight,
               !TintsInOwnHue(colour, {0.0f, true, 1.0f, 0.2f}));
  }
}

// Ignores the colour it is handed and reads the manager's tint. Only the current row's background
// depends on it, but the buttons of every row do.
int CTN3LayerPane::OnTintChanged(uint32_t) {
  // Matches no row, so nothing is highlighted if the current layer cannot be found.
  int current = -1;
  QueryCurrent(current);
  const uint32_t highlight = GetRowHighlight();
  for (SRow& row : m_rows) {
    if (IsContentKind(row.kind) && row.index == current) {
      if (auto* background = dynamic_cast<CCoWidget*>(row.widget))
        background->SetColour(highlight, 0);
    }
    TintRow(row);
  }
  if (m_scrollBar && GetUIManager()) m_scrollBar->SetTint(GetUIManager()->GetInterfaceTint(), 0);
  return 0;
}

// Fades a row's cells in while the pointer is over the strip and out once it has left. It polls
// the cursor on each tick instead of waiting for enter and leave events.
int CTN3LayerPane::OnRowStripTick(intptr_t, CWidget* strip) {
  auto* fade = dynamic_cast<CTimeStep*>(strip->GetUserObject(0));
  CWidget* parent = strip->GetParent();
  CAppBase* app = GetApp();
  if (!fade || !parent || !app) return 0;
  tCPoint pointer;
  app->GetCursorPos(pointer);
  // The strip's frame is in its parent's coordinates, so the pointer is brought there too.
  parent->RootToLocalPoint(pointer);
  const tCRect& frame = strip->GetFrame();
  const bool inside = pointer.x >= frame.left && pointer.x <= frame.right &&
                      pointer.y >= frame.top && pointer.y <= frame.bottom;
  const float target = inside ? static_cast<float>(kStripFadeTarget) : 0.0f;
  // Restarted only when the target changes; starting again on each tick would hold the fade at its
  // beginning.
  if (fade->GetTarget() != target) {
    const float from = fade->GetValue();
    // The duration equals the distance left, so the pace stays the same if the pointer turns back
    // midway: from 100 up to 255 takes 155, the full way 255.
    fade->Start(from, target, std::abs(target - from), 1.0f);
  }
  const int opacity = static_cast<int>(std::lround(fade->GetValue()));
  // Until the cells have faded out the strip keeps watching the pointer,
  // which may leave without a move over the pane.
  if (opacity > 0 || inside) TickDemand().RequestTick();
  // Nothing else shows the pane's window while the pointer only moves.
  if (ApplyStripFade(strip, opacity)) strip->Present();
  return 0;
}

// Gives the strip's visible children one opacity, except those whose button is marked as always
// shown. Returns whether anything changed, so that the tick handler paints only when needed.
bool CTN3LayerPane::ApplyStripFade(CWidget* strip, int opacity) {
  bool changed = false;
  for (int i = 0; i < strip->GetChildCount(); ++i) {
    CWidget* child = strip->GetChildAt(i);
    if (!child || !child->IsVisible()) continue;
    // The mark sits on a button inside the child: the blend button for the badge, otherwise
    // whichever of the four cell buttons is found. A child without one simply fades.
    CWidget* button = child->GetId() == kBadgeId ? child->FindChildById(kBlendButtonId) : nullptr;
    for (int cell = 0; !button && cell < 4; ++cell)
      if (CWidget* found = child->FindChildById(kCellButtonIds[cell])) button = found;
    if (button && button->GetUserValue(kAlwaysShownValue) == 1) continue;
    if (child->GetOpacity() == opacity) continue;
    child->SetOpacity(opacity, 0);
    changed = true;
  }
  return changed;
}
