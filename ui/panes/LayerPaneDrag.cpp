// Reordering the layer stack by dragging rows of the layer pane, and
// scrolling the list with the right button.
#include <algorithm>
#include <memory>
#include <new>

#include "framework/app/Timer.h"
#include "framework/base/Random.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageCopy.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEffectShadow.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerMessages.h"
#include "ui/kit/Control.h"
#include "ui/kit/ModalPointerLoop.h"
#include "ui/kit/ScrollBar.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/LayerPane.h"
#include "ui/panes/LayerPaneMessages.h"
#include "ui/panes/PointerPosition.h"

using namespace layer_pane;

namespace {

// A press becomes a drag once the pointer left it by more than this,
// vertically.
constexpr int kDragSlack = 4;
// Auto-scroll: a tick every 20 ms, starting at 4 pixels a tick and 2 more
// every fifth tick, up to 40.
constexpr float kScrollTickMilliseconds = 20.0f;
// Pixels the list moves on each scroll tick before the first speed-up.
constexpr int kFirstScrollSpeed = 4;
constexpr int kScrollSpeedStep = 2;
// The speed rises before it is used, so ticks 1 to 4 move 4 pixels and tick 5 already moves 6. The
// cap of 40 takes 18 rises, reached on tick 90, after 1.8 seconds at the earliest.
constexpr int kTicksPerSpeedStep = 5;
constexpr int kFastestScroll = 40;
constexpr float kShadowBlur = 5.0f;
constexpr int kShadowOpacity = 170;
constexpr int kShadowOffset = 2;
// One drag in sixteen shows the row's drag mark.
constexpr uint32_t kDragMarkDraw = 10;

// The widget deletes itself from its parent, or alone.
void DeleteWidget(CWidget* widget) {
  if (!widget) return;
  // A widget whose AddChild failed has no parent to own it, so it is freed directly. One that is
  // in the tree must go through its parent, which would otherwise keep a dangling child.
  if (CWidget* parent = widget->GetParent())
    parent->DeleteChild(widget, 0);
  else
    delete widget;
}

}  // namespace

// One drag of a row, from its press to its release.
struct CTN3LayerPane::SDrag {
  // The widget that was pressed: a layer's thumbnail or a group's header row.
  CWidget* handle = nullptr;
  // The viewport around the list. The pointer is measured in it and the dragged image is its
  // child, so neither moves when the list scrolls.
  CWidget* area = nullptr;
  // The press inside the handle. The pointer's y in the area minus this y gives the image's top,
  // which keeps the grabbed point under the pointer.
  tCPoint press;
  // The pointer in the area at the press; the drag slack is measured from here.
  tCPoint start;
  // Layers in the stack at the press. A drop index equal to it means above the topmost row.
  int count = 0;
  // The list's top when scrolled fully down: a 300 pixel area over a 500 pixel list gives -200.
  int minimumListY = 0;
  // The dragged group's span, from its header down to its end row. A single layer leaves both at
  // 0, and equal values mean that no span is closed to the drop line.
  int rangeHigh = 0;
  int rangeLow = 0;
  // Both widgets stay null until begin makes them. Once attached they belong to their parents;
  // before that the drag has to free them.
  CWidget* image = nullptr;
  CWidget* indicator = nullptr;
  bool dragging = false;
  bool givenUp = false;
  int lastY = 0;
  // Makes the drag's image and indicator once the drag begins; false gives
  // the drag up.
  bool (*begin)(CTN3LayerPane& pane, SDrag& drag) = nullptr;
  CTimer timer;
  // Speed and tick count run over the whole drag; leaving the edge does not set them back.
  int speed = kFirstScrollSpeed;
  int ticks = 0;
  CTN3LayerPane* pane = nullptr;
};

// Turns a y in list coordinates into a gap between rows. Rows run from the highest index at the
// top, so gap n lies under row n and above row n - 1; gap 0 is the bottom and the layer count is
// the top. With row 3 spanning 10 to 50, y 20 gives gap 4 and y 40 gives gap 3.
int CTN3LayerPane::DropIndexAt(int y, CWidget* dragged, CWidget** hitRow) const {
  if (hitRow) *hitRow = nullptr;
  if (!m_rowList) return 0;
  // An image touching an edge of its parent means the matching end of the list, wherever its
  // centre lies. Without this a tall image could not get its centre into the outer half of the
  // first or last row.
  if (dragged && dragged->GetParent()) {
    const tCRect& frame = dragged->GetFrame();
    if (frame.top <= 0)
      y = 0;
    else if (frame.bottom >= dragged->GetParent()->GetHeight())
      y = m_rowList->GetHeight();
  }
  // LayoutRows starts the first row at 1, so a smaller y would hit nothing and fall through to 0,
  // the bottom.
  if (y < 2) y = 1;
  for (int i = 0; i < m_rowList->GetChildCount(); ++i) {
    CWidget* child = m_rowList->GetChildAt(i);
    // Rows inside closed groups are hidden but keep their old frames, and the drop line is itself
    // a child of the list; neither may be hit.
    if (!child || child->GetId() == kDropLineId || !child->IsVisible()) continue;
    const tCRect& frame = child->GetFrame();
    // Both edges count as inside. The next row starts one pixel after this one's bottom, so no y
    // falls between two neighbours.
    if (y < frame.top || y > frame.bottom) continue;
    if (hitRow) *hitRow = child;
    const int index = child->GetUserValue(kIndexValue);
    return (frame.top + frame.bottom) / 2 < y ? index : index + 1;
  }
  return 0;
}

// Moves the drop line to the gap that a release would choose now. It measures from the middle of
// the dragged image, as DragLayer and DragGroup do after the loop, so line and result agree.
int CTN3LayerPane::UpdateDropIndicator(SDrag& drag) {
  if (!drag.indicator || !drag.image || !m_rowList) return 0;
  tCPoint centre(0, (drag.image->GetFrame().top + drag.image->GetFrame().bottom) / 2);
  drag.area->LocalToRootPoint(centre);
  m_rowList->RootToLocalPoint(centre);
  CWidget* hit = nullptr;
  const int drop = DropIndexAt(centre.y, drag.image, &hit);
  // A group cannot land inside itself. With its end at 3 and its header at 7, gaps 3 to 8 all
  // leave it in place and the line is hidden.
  const bool shown =
      drag.rangeHigh == drag.rangeLow || drop < drag.rangeLow || drop > drag.rangeHigh + 1;
  drag.indicator->SetVisible(shown ? 1 : 0, 0);
  // Starts from the line's present middle, so that without a hit it stays where it is.
  int y = drag.indicator->GetFrame().top + drag.indicator->GetHeight() / 2;
  if (drop >= drag.count) {
    y = 0;
  } else if (hit) {
    // DropIndexAt returns the row's own index for its lower half, so the line goes to the bottom
    // edge; index + 1 stands for the upper half and the top edge.
    y = hit->GetUserValue(kIndexValue) == drop ? hit->GetFrame().bottom : hit->GetFrame().top;
  }
  const int top = y - drag.indicator->GetHeight() / 2;
  if (top != drag.indicator->GetFrame().top) drag.indicator->SetY(static_cast<float>(top), 0);
  return 0;
}

// One step of a row's drag, while the button is held.
int CTN3LayerPane::FollowDrag(SDrag& drag) {
  const tCPoint pointer = PointerIn(drag.area);
  if (!drag.dragging) {
    // With fewer than two layers there is nowhere to go, so the press stays a click however far
    // the pointer moves.
    if (drag.count < 2 ||
        (pointer.y >= drag.start.y - kDragSlack && pointer.y <= drag.start.y + kDragSlack))
      return 0;
    // Set before begin is tried, so that a drag that gives up is not taken for a click after the
    // loop.
    drag.dragging = true;
    if (!drag.begin(*this, drag)) {
      drag.givenUp = true;
      // Ends the loop: nothing moves.
      return 1;
    }
    drag.lastY = pointer.y;
  }
  // The top the image should have, even outside the area. How far it passes an edge decides below
  // whether the list scrolls.
  const int wanted = pointer.y - drag.press.y;
  if (pointer.y != drag.lastY) {
    drag.image->SetY(static_cast<float>(wanted), 0);
    drag.lastY = pointer.y;
  }
  const bool overflows = m_rowList->GetHeight() > drag.area->GetHeight();
  const bool above = wanted < 0;
  const bool below = wanted + drag.image->GetHeight() > drag.area->GetHeight();
  if (!overflows || (!above && !below)) {
    UpdateDropIndicator(drag);
    m_content->Present();
    return 0;
  }
  // Pushed against an edge: the list scrolls a tick at a time, faster the
  // longer it is held.
  if (static_cast<float>(drag.timer.GetElapsedMilliseconds()) < kScrollTickMilliseconds) return 0;
  // Restarting the timer here spaces the ticks however often the loop calls this step.
  drag.timer.Start();
  if (++drag.ticks % kTicksPerSpeedStep == 0)
    drag.speed = std::min(drag.speed + kScrollSpeedStep, kFastestScroll);
  const int y = m_rowList->GetFrame().top;
  // Both directions stop at the list's ends: top 0 when moving towards the first row, minimumListY
  // towards the last.
  const int next =
      above ? std::min(y + drag.speed, 0) : std::max(y - drag.speed, drag.minimumListY);
  if (next != y) {
    m_rowList->SetY(static_cast<float>(next), 0);
    if (m_scrollBar) m_scrollBar->SyncThumbToContent(0);
  }
  // The rows moved under a still image, so the gap has to be worked out again.
  UpdateDropIndicator(drag);
  m_content->Present();
  return 0;
}

// Unpacks the loop's plain integer. It points to an SDrag on the stack of DragLayer or DragGroup,
// which outlives the loop run from there.
int CTN3LayerPane::DragStep(intptr_t data, CWidget*) {
  auto& drag = *reinterpret_cast<SDrag*>(data);
  return drag.pane->FollowDrag(drag);
}

// Puts the drop line into the list, so that it scrolls with the rows, and the image into the area,
// so that it follows only the pointer. On false, whatever is left in the drag is freed by the
// caller after the loop.
bool CTN3LayerPane::PlaceDragWidgets(CWidget* rowList, SDrag& drag) {
  drag.indicator = CCoWidget::CreateFromResource(kDropLineId, nullptr, nullptr);
  if (!drag.indicator || rowList->AddChild(drag.indicator, 0)) {
    delete drag.indicator;
    drag.indicator = nullptr;
    return false;
  }
  drag.indicator->SetVisible(1, 0);
  drag.image->SetKeepInParent(1);
  drag.image->SetVisible(1, 0);
  if (drag.area->AddChild(drag.image, 0)) return false;
  drag.image->BringToFront(0);
  return true;
}

int CTN3LayerPane::OnThumbnailLeftDown(intptr_t data, CWidget* thumbnail, CWidget** handled,
                                       tCPoint point) {
  auto* pane = reinterpret_cast<CTN3LayerPane*>(data);
  if (handled) *handled = thumbnail;
  pane->DragLayer(thumbnail, point);
  return 0;
}

// Carries out a whole press on a thumbnail before returning: a click selects the layer, a drag
// moves it. The row is known by its index throughout, since a move rebuilds the rows and deletes
// the widgets.
int CTN3LayerPane::DragLayer(CWidget* thumbnail, tCPoint pressPoint) {
  int32_t coming = 1;
  SendToBackbone(kCommandComing, this, PayloadOf(&coming));
  const int index = thumbnail->GetUserValue(kIndexValue);
  CWidget* row = FindRowWidget(index);
  CWidget* area = m_body ? m_body->FindChildById(kViewportId) : nullptr;
  SDrag drag;
  if (!row || !area || !m_rowList || QueryCount(drag.count) || !row->FindChildById(kDragMarkId))
    return 0;
  drag.pane = this;
  drag.handle = thumbnail;
  drag.area = area;
  drag.press = pressPoint;
  drag.start = PointerIn(area);
  drag.minimumListY = area->GetHeight() - m_rowList->GetHeight();
  // The lambda captures nothing, as a plain function pointer requires; everything it needs comes
  // through its two arguments.
  drag.begin = [](CTN3LayerPane& pane, SDrag& d) {
    auto* source = dynamic_cast<CImWidget*>(d.handle);
    auto* image = new (std::nothrow) CImWidget();
    CImage* copy = source && source->GetImage()
                       ? new (std::nothrow) CImage(source->GetWidth(), source->GetHeight())
                       : nullptr;
    // A nonzero SetImage means that the copy was not taken over, so both objects are still ours to
    // delete.
    if (!image || !copy || !copy->HasPixels() || image->SetImage(copy, 0, 0)) {
      delete copy;
      delete image;
      return false;
    }
    CopyImage(copy, source->GetImage());
    image->SetSize(static_cast<float>(source->GetWidth()), static_cast<float>(source->GetHeight()),
                   0);
    tCPoint at(0, 0);
    d.handle->LocalToRootPoint(at);
    d.area->RootToLocalPoint(at);
    // The same top that FollowDrag works out, so the image does not jump on the first move.
    image->SetPosition(static_cast<float>(at.x),
                       static_cast<float>(PointerIn(d.area).y - d.press.y), 0);
    if (auto* shadow = new (std::nothrow) CWidgetEffectShadow()) {
      shadow->SetOpacity(kShadowOpacity, 0);
      shadow->SetBlurRadius(kShadowBlur, 0);
      shadow->SetOffset(tCPoint(kShadowOffset, kShadowOffset), 0);
      // The shadow is optional: if it cannot be attached it is deleted and the drag goes on.
      if (image->SetUnderEffect(shadow, 0, 0)) delete shadow;
    }
    // Stored only once complete. From here a failure leaves the image to DragLayer, which deletes
    // it with or without a parent.
    d.image = image;
    CWidget* rowWidget = pane.FindRowWidget(d.handle->GetUserValue(kIndexValue));
    if (CWidget* strip = rowWidget->FindChildById(kStripId)) strip->SetOpacity(0, 0);
    if (!PlaceDragWidgets(pane.m_rowList, d)) return false;
    CTimer now;
    const auto stamp = static_cast<uint32_t>(now.Start());
    tCRandom random(stamp, stamp >> 16);
    if (CWidget* mark = rowWidget->FindChildById(kDragMarkId))
      mark->SetVisible((static_cast<uint32_t>(random.NextInt()) & 0xF) == kDragMarkDraw ? 1 : 0, 0);
    d.handle->SetVisible(0, 0);
    return true;
  };
  CModalPointerLoop::SEnd end;
  {
    // The guard covers the pointer loop alone and is gone before a command runs.
    CLoopGuard guard(*this);
    end = CModalPointerLoop::Run(thumbnail, CModalPointerLoop::kLeftButton, DragStep,
                                 reinterpret_cast<intptr_t>(&drag));
  }
  // The pointer never left the slack, so the press was a click. If the loop ended without a
  // release, nothing is selected.
  if (!drag.dragging) {
    if (end.released) SelectLayer(index, 1);
    return 0;
  }
  tCPoint centre(0,
                 drag.image ? (drag.image->GetFrame().top + drag.image->GetFrame().bottom) / 2 : 0);
  area->LocalToRootPoint(centre);
  m_rowList->RootToLocalPoint(centre);
  // Must come before the widgets are deleted, because DropIndexAt reads the image's frame and
  // parent.
  const int drop = DropIndexAt(centre.y, drag.image, nullptr);
  DeleteWidget(drag.image);
  DeleteWidget(drag.indicator);
  // Undoes what begin hid in the row. Needed wherever the rows are not rebuilt.
  const auto restore = [&] {
    if (CWidget* kept = FindRowWidget(index)) {
      if (CWidget* strip = kept->FindChildById(kStripId)) strip->SetOpacity(255, 0);
      if (CWidget* handle = kept->FindChildById(kThumbnailId)) handle->SetVisible(1, 0);
    }
    m_content->Present();
  };
  // The gaps on either side of the row change nothing: layer 3 touches gaps 3 and 4.
  if (drag.givenUp || !end.released || drop == index || drop == index + 1) {
    restore();
    return 0;
  }
  LayerTwoOpRecord record;
  record.first = index;
  record.second = MoveTarget(index, drop);
  CTN3UIManager* manager = GetUIManager();
  CBackdrop* main = manager ? manager->GetBackdrop() : nullptr;
  // Holds the main window's painting while the stack changes. It is released before the result is
  // looked at, so failure releases it too.
  if (main) main->HoldPresent(1);
  const int result =
      manager ? manager->ExecuteCommand(kMoveSpecificLayer, CommandParameter::Record(&record), this)
              : kResultCreateFailed;
  if (main) main->HoldPresent(0);
  if (result) {
    restore();
    return 0;
  }
  // The layer is now at its new index. The rows must be rebuilt before RevealRow, which looks the
  // widget up by that index.
  RunIndexCommand(kSelectSpecificLayer, record.second);
  RebuildRows(0, 0);
  RevealRow(record.second, 0, 0);
  m_content->Present();
  if (main) main->Present();
  return 0;
}

// Moves a group as one block, or opens or closes it on a click. Unlike a thumbnail drag, it leaves
// the original row untouched, so giving up needs no restoring.
int CTN3LayerPane::DragGroup(CTN2Control* control, tCPoint pressPoint) {
  CWidget* header = control->GetWidget();
  CWidget* area = m_body ? m_body->FindChildById(kViewportId) : nullptr;
  SDrag drag;
  if (!header || !area || !m_rowList || QueryCount(drag.count)) return 0;
  const int headerIndex = header->GetUserValue(kIndexValue);
  drag.pane = this;
  drag.handle = header;
  drag.area = area;
  drag.press = pressPoint;
  drag.start = PointerIn(area);
  drag.minimumListY = area->GetHeight() - m_rowList->GetHeight();
  drag.rangeHigh = headerIndex;
  drag.rangeLow = -1;
  // A group's end lies at a lower index than its header. Matching headerIndex passes over the ends
  // of other groups, nested ones included; if none is found, rangeLow stays -1 and begin refuses
  // the drag.
  for (int i = 0; i < headerIndex; ++i) {
    SLayerGroupState state;
    if (QueryState(i, state)) break;
    if (state.kind == CLayerBase::kKindGroupEnd && state.headerIndex == headerIndex) {
      drag.rangeLow = i;
      break;
    }
  }
  drag.begin = [](CTN3LayerPane& pane, SDrag& d) {
    if (d.rangeLow < 0) return false;
    d.image = CCoWidget::CreateFromResource(kGroupDragImageId, nullptr, nullptr);
    if (!d.image) return false;
    auto* name = dynamic_cast<CTxWidget*>(d.image->FindChildById(kHeaderNameId));
    auto* shown = dynamic_cast<CTxWidget*>(d.handle->FindChildById(kHeaderNameId));
    if (name && shown) name->SetText(shown->GetText(), 0, 0);
    d.image->SetY(static_cast<float>(PointerIn(d.area).y - d.press.y), 0);
    if (!PlaceDragWidgets(pane.m_rowList, d)) return false;
    return true;
  };
  CModalPointerLoop::SEnd end;
  {
    CLoopGuard guard(*this);
    end = CModalPointerLoop::Run(header, CModalPointerLoop::kLeftButton, DragStep,
                                 reinterpret_cast<intptr_t>(&drag));
  }
  if (!drag.dragging) {
    // The loop took the release: the click is the pane's to carry out.
    if (end.released && IsPointerOver(header)) ToggleGroupOpen(headerIndex);
    return kResultHandled;
  }
  tCPoint centre(0,
                 drag.image ? (drag.image->GetFrame().top + drag.image->GetFrame().bottom) / 2 : 0);
  area->LocalToRootPoint(centre);
  m_rowList->RootToLocalPoint(centre);
  int drop = DropIndexAt(centre.y, drag.image, nullptr);
  DeleteWidget(drag.image);
  DeleteWidget(drag.indicator);
  m_content->Present();
  if (drag.givenUp || !end.released) return kResultHandled;
  const int groupEnd = drag.rangeLow;
  // A drop inside the group's own span counts as no move.
  if (drop >= groupEnd && drop <= headerIndex) drop = headerIndex;
  // Example with end 3 and header 7: gap 2 becomes 2 + (7 - 3) = 6. Layers 0 and 1 stay below, the
  // block fills 2 to 6 and the header is its top.
  if (drop == headerIndex || drop == headerIndex + 1) return kResultHandled;
  // Below the group, the header lands where its block's top reaches.
  if (drop < headerIndex) drop += headerIndex - groupEnd;
  LayerTwoOpRecord record;
  record.first = headerIndex;
  record.second = MoveTarget(headerIndex, drop);
  CTN3UIManager* manager = GetUIManager();
  CBackdrop* main = manager ? manager->GetBackdrop() : nullptr;
  if (main) main->HoldPresent(1);
  const int result =
      manager ? manager->ExecuteCommand(kMoveSpecificLayer, CommandParameter::Record(&record), this)
              : kResultCreateFailed;
  if (main) main->HoldPresent(0);
  if (!result) {
    RebuildRows(0, 0);
    RevealRow(record.second, 0, 1);
  }
  m_content->Present();
  if (main) main->Present();
  return kResultHandled;
}

// Scrolls the list by dragging it with the right button. The loop runs to its end in here, so the
// local scroll record stays valid for every step.
int CTN3LayerPane::OnListRightDown(intptr_t data, CWidget* list, CWidget** handled, tCPoint) {
  auto* pane = reinterpret_cast<CTN3LayerPane*>(data);
  if (handled) *handled = list;
  CWidget* viewport = list->GetParent();
  // A list that fits has nothing to scroll. Past this check the lower bound in the step is below
  // 0, as std::clamp needs its bounds in order.
  if (!viewport || viewport->GetHeight() >= list->GetHeight()) return 0;
  struct SScroll {
    CTN3LayerPane* pane;
    CWidget* list;
    CWidget* viewport;
    int startPointer;
    int startList;
    int lastPointer;
  } scroll{
      pane, list, viewport, PointerIn(viewport).y, list->GetFrame().top, PointerIn(viewport).y};
  const CModalPointerLoop::StepFunction step = [](intptr_t d, CWidget*) {
    auto& s = *reinterpret_cast<SScroll*>(d);
    const int y = PointerIn(s.viewport).y;
    if (y == s.lastPointer) return 0;
    s.lastPointer = y;
    const int lowest = s.viewport->GetHeight() - s.list->GetHeight();
    // Worked out from the start of the drag, not from the last step, so distance dragged past an
    // end is not lost: from list top 0, going 50 down and 50 back leaves it at 0.
    const int next = std::clamp(s.startList + (y - s.startPointer), lowest, 0);
    if (next == s.list->GetFrame().top) return 0;
    s.list->SetY(static_cast<float>(next), 0);
    if (s.pane->m_scrollBar) s.pane->m_scrollBar->SyncThumbToContent(0);
    s.list->Present();
    return 0;
  };
  CLoopGuard guard(*pane);
  CModalPointerLoop::Run(list, CModalPointerLoop::kRightButton, step,
                         reinterpret_cast<intptr_t>(&scroll));
  return 0;
}
