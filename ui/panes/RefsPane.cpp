/*
 * Keeps a scrolling list with one row per reference window, each with a thumbnail, a visibility
 * button and a menu button. The reference manager's list is the authority: rows hold bare
 * pointers, which IsListed checks against it before a notice or click acts on them. Notices arrive
 * in OnControlEvent, which drops stale rows and then updates the one concerned; clicks arrive in
 * OnControlClicked and turn into commands, menus or a visibility change. Changes to the set of
 * rows end in LayoutRows, which restacks them and corrects the scroll position. A row's controls
 * must be destroyed before the widgets they are bound to.
 */
#include "ui/panes/RefsPane.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "content/references/ReferenceManager.h"
#include "content/references/ReferenceWindow.h"
#include "framework/app/AppBase.h"
#include "framework/app/TimeStep.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/PanePlacement.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"
#include "ui/panes/PaneText.h"

namespace {

// A button that keeps this user value at 1 stays fully shown while its
// strip fades out: the visibility button of a hidden picture.
constexpr int kAlwaysShownValue = 5;
constexpr int kStripShown = 255;
constexpr int kHiddenThumbnailOpacity = 80;

}  // namespace

// One reference's row and the controls bound to its widgets.
struct CTN3RefsPane::SRow {
  // Not owned. The window can go while its row still stands, so check it with IsListed before
  // using it.
  CTN2Reference* reference = nullptr;
  // Belongs to m_list once added, and is deleted through m_list->DeleteChild rather than by the
  // row.
  CWidget* widget = nullptr;
  std::unique_ptr<CTN2Button> rowControl;
  // This button and the menu button stay null when the row's layout has no widget for them, so
  // users of either must test it.
  std::unique_ptr<CTN3PushButton> visibility;
  std::unique_ptr<CTN3PushButton> menu;
};

CTN3RefsPane::CTN3RefsPane() {
  m_layoutId = kPaneId;
  m_stateTag = kStateTag;
  m_showHeader = 1;
  m_resizable = 1;
  m_minBodyHeight = kMinimumBodyHeight;
}

CTN3RefsPane::~CTN3RefsPane() { m_rows.clear(); }

// Row controls are released while their widgets still exist, and the borrowed pointers are cleared
// before the base class tears down. LayoutRows and AddRow test m_list, so late calls to them do
// nothing.
int CTN3RefsPane::DestroyWidgets() {
  m_rows.clear();
  m_list = nullptr;
  m_viewport = nullptr;
  m_scrollBar = nullptr;
  return CTN3ControlPane::DestroyWidgets();
}

// Leaves 20 pixels of the row's height free: a row of 60 gives 40, if kLargestThumbnail allows it,
// and a row of 15 gives 0 rather than a negative side.
int CTN3RefsPane::ThumbnailSide(int rowHeight) {
  return std::max(0, std::min(rowHeight - 20, kLargestThumbnail));
}

CTN3ReferenceManager* CTN3RefsPane::References() const {
  CTN3UIManager* manager = GetUIManager();
  return manager ? dynamic_cast<CTN3ReferenceManager*>(
                       manager->GetManager(InterfaceManager::kReferences))
                 : nullptr;
}

// Compares pointers only in this pane's own code. A null reference is not listed, and without a
// manager nothing is, so DropStaleRows would then empty the list.
bool CTN3RefsPane::IsListed(const CTN2Reference* reference) const {
  const CTN3ReferenceManager* references = References();
  return reference && references && references->IndexOf(reference) >= 0;
}

int CTN3RefsPane::GetDefaultPlacement(PanePlacement& placement, int& kind) {
  return PlaceAtPointer(placement, kind);
}

int CTN3RefsPane::BuildControls(int64_t, int64_t) {
  // The title bar button is optional: when a step fails, the button is deleted before its widget
  // and the pane is built without it.
  if (CWidget* title = CImWidget::CreateFromResource(kTitleLoadButtonId, nullptr, nullptr)) {
    auto* button = new (std::nothrow) CTN2Button();
    if (!button || button->Create(title, this, 0, kTitleLoadButtonId) || AddHeaderControl(button)) {
      delete button;
      delete title;
    }
  }
  if (!m_body) return kResultCreateFailed;
  const struct {
    int id;
    int picture;
  } buttons[] = {{kLoadButtonId, 0}, {kPaneMenuButtonId, kMenuPicture}};
  for (const auto& button : buttons) {
    CWidget* widget = m_body->FindChildById(button.id);
    auto* bound =
        widget ? m_controls.Bind<CTN3PushButton>(widget, this, button.picture, button.id) : nullptr;
    // Unlike the title button, both of these body buttons are required, and a missing one fails
    // the build.
    if (!bound) return kResultCreateFailed;
    if (button.picture) bound->SetLabelTextAndFit(PaneText(button.id), 0);
  }
  m_viewport = m_body->FindChildById(kViewportId);
  m_list = m_viewport ? m_viewport->FindChildById(kListId) : nullptr;
  if (!m_viewport || !m_list) {
    // Both are cleared together so that the row code sees no list and adds nothing. The error is
    // reported, but the pane itself still opens, hence the 0.
    m_viewport = m_list = nullptr;
    ReportError(kResultCreateFailed, PaneText(kBuildFailedText));
    return 0;
  }
  CTN3ControlList::LetEventsThrough(m_list);
  if (CWidget* bar = m_body->FindChildById(kScrollBarId)) {
    CTN3ScrollBarConstruction construction;
    construction.view = m_viewport;
    construction.content = m_list;
    m_scrollBar = m_controls.Bind<CTN3ScrollBar>(bar, this, PayloadOf(&construction), kScrollBarId);
    if (!m_scrollBar) return kResultCreateFailed;
  }
  return 0;
}

int CTN3RefsPane::Refresh(int, int, int64_t, int64_t) {
  RebuildRows(1);
  return 0;
}

int CTN3RefsPane::OnBodyResized() {
  // The content is clamped first, since a new body height changes how far it may scroll; the
  // thumb's size and position are then taken from the corrected state.
  if (m_scrollBar) {
    m_scrollBar->ClampContentPosition(0);
    m_scrollBar->UpdateThumbSize(0);
    m_scrollBar->SyncThumbToContent(1);
  }
  return 0;
}

int CTN3RefsPane::OnTintChanged(uint32_t colour) {
  for (const auto& row : m_rows) {
    if (row->visibility) row->visibility->SetTint(colour, 0);
    if (row->menu) row->menu->SetTint(colour, 0);
  }
  if (m_scrollBar) m_scrollBar->SetTint(colour, 0);
  return 0;
}

int CTN3RefsPane::OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  // Null when the sender is no reference window; IsListed turns that away in the cases below.
  auto* reference = dynamic_cast<CTN2Reference*>(sender);
  switch (code) {
    // A new painting rebuilds the list from the manager, while a changed one only loses the rows
    // whose windows are gone.
    case kMessageNewPainting: RebuildRows(1); break;
    case kMessagePaintingChanged: DropStaleRows(1); break;
    // The window to remove comes in the payload, not as the sender. A hidden pane leaves its rows
    // alone here; a later notice or rebuild clears them.
    case kMessageRemoving:
      if (IsShown()) {
        // Null for all; the window may be out of the list already.
        RemoveRows(reinterpret_cast<const CTN2Reference*>(payload), 0);
        DropStaleRows(1);
      }
      break;
    // Both notices share a path because UpdateThumbnail adds a row when the reference has none, so
    // a new window gets its row here.
    case kMessageViewChanged:
    case kMessageAdded:
      DropStaleRows(0);
      if (IsShown() && IsListed(reference)) UpdateThumbnail(reference, 1);
      break;
    // Handled even while the pane is hidden, so the button is right when it is next shown. No row
    // is created for a reference that lacks one.
    case kMessageVisibility:
      DropStaleRows(0);
      if (IsListed(reference)) UpdateVisibilityButton(reference, 1);
      break;
    default: break;
  }
  return 0;
}

int CTN3RefsPane::OnControlClicked(CTN2Control* control, int64_t) {
  if (!control) return 0;
  switch (control->GetControlId()) {
    case kTitleLoadButtonId:
    case kLoadButtonId:
      if (CTN3UIManager* manager = GetUIManager())
        manager->ExecuteCommand(kLoadCommand, CommandParameter(), nullptr);
      return kResultHandled;
    case kPaneMenuButtonId: ShowPaneMenu(control); return 0;
    case kVisibilityButtonId:
    case kMenuButtonId: {
      // Every row uses the same control ids, so the id tells only which kind of button was
      // clicked; the row is found by the control's address.
      SRow* row = FindRowOf(control);
      CTN2Reference* reference = row ? row->reference : nullptr;
      // The window went meanwhile: its row goes, and the click does nothing.
      if (!IsListed(reference)) {
        DropStaleRows(1);
        return kResultHandled;
      }
      if (control->GetControlId() == kVisibilityButtonId)
        ToggleVisibility(reference);
      else
        ShowReferenceMenu(reference);
      return kResultHandled;
    }
    default: return 0;
  }
}

// At most one row can match, because AddRow refuses a reference that already has one.
CTN3RefsPane::SRow* CTN3RefsPane::FindRow(const CTN2Reference* reference) {
  for (const auto& row : m_rows)
    if (row->reference == reference) return row.get();
  return nullptr;
}

CTN3RefsPane::SRow* CTN3RefsPane::FindRowOf(const CTN2Control* control) {
  for (const auto& row : m_rows)
    if (row->visibility.get() == control || row->menu.get() == control ||
        row->rowControl.get() == control)
      return row.get();
  return nullptr;
}

// This and the other getters by index give null for an index out of range.
CWidget* CTN3RefsPane::GetRowWidget(int index) const {
  return index >= 0 && index < GetRowCount() ? m_rows[static_cast<size_t>(index)]->widget
                                             : nullptr;
}

CTN2Reference* CTN3RefsPane::GetRowReference(int index) const {
  return index >= 0 && index < GetRowCount() ? m_rows[static_cast<size_t>(index)]->reference
                                             : nullptr;
}

CTN3PushButton* CTN3RefsPane::GetVisibilityButton(int index) const {
  return index >= 0 && index < GetRowCount()
             ? m_rows[static_cast<size_t>(index)]->visibility.get()
             : nullptr;
}

CTN3PushButton* CTN3RefsPane::GetMenuButton(int index) const {
  return index >= 0 && index < GetRowCount() ? m_rows[static_cast<size_t>(index)]->menu.get()
                                             : nullptr;
}

// Rows follow the manager's order. Without a manager the existing rows are left as they are.
void CTN3RefsPane::RebuildRows(int present) {
  CTN3ReferenceManager* references = References();
  if (!references) return;
  RemoveRows(nullptr, 0);
  for (int index = 0; index < references->GetCount(); ++index) {
    CTN2Reference* reference = references->GetReference(index);
    // A row that cannot be made is skipped and the rest still get theirs.
    if (!reference || AddRow(reference, 0)) continue;
    UpdateThumbnail(reference, 0);
    UpdateVisibilityButton(reference, 0);
  }
  // The single presenting layout comes last; the steps above pass 0 so that the list is not drawn
  // half built.
  LayoutRows(present);
}

void CTN3RefsPane::DropStaleRows(int present) {
  const auto stale = std::find_if(m_rows.begin(), m_rows.end(),
                                  [this](const auto& row) { return !IsListed(row->reference); });
  // With nothing stale there is no layout and no redraw, which keeps the frequent calls from
  // OnControlEvent cheap.
  if (stale == m_rows.end()) return;
  // Going backwards keeps the index valid, as each call removes exactly the row at i: references
  // are unique among rows. They are also never null, which matters because RemoveRows takes null
  // to mean all.
  for (size_t i = m_rows.size(); i-- > 0;)
    if (!IsListed(m_rows[i]->reference)) RemoveRows(m_rows[i]->reference, 0);
  LayoutRows(present);
}

// A null reference removes every row. The pointer is only compared, never followed, so it may
// belong to a window that is already gone.
void CTN3RefsPane::RemoveRows(const CTN2Reference* reference, int present) {
  for (size_t i = m_rows.size(); i-- > 0;) {
    SRow& row = *m_rows[i];
    if (reference && row.reference != reference) continue;
    // The controls go before the widgets they are bound to.
    CWidget* widget = row.widget;
    // Erasing destroys the SRow and its controls, and leaves the local row reference dangling;
    // that is why the widget was copied out first.
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(i));
    if (m_list && widget) m_list->DeleteChild(widget, 0);
  }
  LayoutRows(present);
}

// Returns 0 both for a new row and when there is nothing to do: no list, a null reference or one
// that already has a row. On failure nothing of the row remains in the list or in m_rows.
int CTN3RefsPane::AddRow(CTN2Reference* reference, int present) {
  if (!m_list || !reference || FindRow(reference)) return 0;
  CWidget* widget = CCoWidget::CreateFromResource(kRowId, nullptr, nullptr);
  if (!widget) return kResultCreateFailed;
  // Until the list accepts the widget it is deleted directly; from then on it has to be removed
  // through the list, as fail does.
  if (const int added = m_list->AddChild(widget, 0)) {
    delete widget;
    return added;
  }
  auto row = std::unique_ptr<SRow>(new (std::nothrow) SRow());
  // A row that cannot be finished goes with its controls, before their
  // widgets.
  const auto fail = [&] {
    row.reset();
    m_list->DeleteChild(widget, 0);
    return kResultCreateFailed;
  };
  if (!row) return fail();
  row->reference = reference;
  row->widget = widget;
  CWidget* thumbnail = widget->FindChildById(kThumbnailId);
  if (!thumbnail) return fail();
  const float side = static_cast<float>(ThumbnailSide(widget->GetHeight()));
  thumbnail->SetSize(side, side, 0);
  if (CWidget* strip = widget->FindChildById(kStripId)) {
    auto* fade = new (std::nothrow) CTimeStep(0.0f, 0.0f, 1.0f, 1.0f, 1);
    if (fade) {
      fade->SetEasing(CTimeStep::kEasingSmoothstep, 0.75f);
      // The strip keeps the fade only if this succeeds; otherwise it is deleted here and no tick
      // is set up. The row is still usable without the fading.
      if (strip->SetUserObject(0, fade)) {
        strip->SetTickHandler(OnStripTick, reinterpret_cast<intptr_t>(this));
        strip->EnableEvents(kEventTick, 1);
      } else {
        delete fade;
      }
    }
  }
  const uint32_t tint = GetUIManager() ? GetUIManager()->GetInterfaceTint() : 0;
  // Each slot refers to the row's own unique_ptr, so the loop fills the row in place and fail can
  // release whatever was made so far.
  const struct {
    int id;
    int resource;
    std::unique_ptr<CTN3PushButton>& slot;
  } buttons[] = {{kVisibilityButtonId, kVisibilityPictures, row->visibility},
                 {kMenuButtonId, kMenuPicture, row->menu}};
  for (const auto& button : buttons) {
    CWidget* holder = widget->FindChildById(button.id);
    // A layout without this button is accepted, not treated as a failure.
    if (!holder) continue;
    button.slot.reset(new (std::nothrow) CTN3PushButton());
    if (!button.slot) return fail();
    if (button.slot->Create(holder, this, button.resource, button.id)) {
      button.slot.reset();
      return fail();
    }
    CTN3ControlList::LetEventsThrough(holder);
    button.slot->SetTint(tint, 0);
  }
  if (row->visibility) row->visibility->SetLabelTextAndFit(PaneText(kVisibilityLabel), 0);
  // This control is bound to the row's whole widget, the others to children of it.
  row->rowControl.reset(new (std::nothrow) CTN2Button());
  if (!row->rowControl || row->rowControl->Create(widget, this, 0, kRowId)) {
    row->rowControl.reset();
    return fail();
  }
  // FindRow can see the row only from here on, so the call that sets up its visibility button has
  // to follow. The local pointer is empty after the move, so fail must not be used beyond this
  // point.
  m_rows.push_back(std::move(row));
  UpdateVisibilityButton(reference, 0);
  LayoutRows(present);
  return 0;
}

// Each row starts at the bottom of the one before, read back after it was moved. If two rows end
// at 60 and 120, their tops are 0 and 60 and the list is 119 high.
void CTN3RefsPane::LayoutRows(int present) {
  if (!m_list) return;
  int y = 0;
  for (const auto& row : m_rows) {
    row->widget->SetY(static_cast<float>(y), 0);
    y = row->widget->GetFrame().bottom;
  }
  // One pixel less than the last row's bottom; no rows, no height.
  m_list->SetHeight(static_cast<float>(std::max(0, y - 1)), 0);
  if (m_viewport) {
    const int listHeight = m_list->GetHeight();
    const tCRect& frame = m_list->GetFrame();
    // A list that fits goes back to the top. A longer one may not leave a gap below it: in a
    // viewport of 200, a list of 300 scrolled to -150 ends at 150 and is moved to -100.
    if (listHeight <= m_viewport->GetHeight()) {
      if (frame.top < 0) m_list->SetY(0.0f, 0);
    } else if (frame.bottom < m_viewport->GetHeight()) {
      m_list->SetY(static_cast<float>(m_viewport->GetHeight() - listHeight), 0);
    }
  }
  // Done after the list has its final height and position, from which the thumb is derived.
  if (m_scrollBar) {
    m_scrollBar->UpdateThumbSize(0);
    m_scrollBar->SyncThumbToContent(0);
  }
  if (present && IsShown())
    if (CWidget* main = GetMainWidget()) main->Present();
}

void CTN3RefsPane::UpdateThumbnail(CTN2Reference* reference, int present) {
  if (!reference) return;
  // Adds the missing row first; the error is reported only when that fails. AddRow also returns 0
  // when there is no list, so the row is looked up again and may still be null.
  if (!FindRow(reference) && AddRow(reference, 0)) {
    ReportError(kResultCreateFailed, PaneText(kBuildFailedText));
    return;
  }
  SRow* row = FindRow(reference);
  auto* thumbnail = dynamic_cast<CImWidget*>(row ? row->widget->FindChildById(kThumbnailId)
                                                 : nullptr);
  if (!thumbnail) return;
  // The picture is kept compressed between updates, so it is unpacked before the reference draws
  // into it and packed again afterwards.
  if (thumbnail->IsImageCompressed()) thumbnail->DecompressImage();
  if (CImage* image = thumbnail->GetImage()) reference->RenderThumbnail(image);
  thumbnail->CompressImage();
  thumbnail->RefreshEffects(0);
  if (present && IsShown())
    if (CWidget* main = GetMainWidget()) main->Present();
}

void CTN3RefsPane::UpdateVisibilityButton(const CTN2Reference* reference, int present) {
  SRow* row = reference ? FindRow(reference) : nullptr;
  if (!row) return;
  // The row shows a hidden picture faded.
  if (CWidget* thumbnail = row->widget->FindChildById(kThumbnailId))
    thumbnail->SetOpacity(reference->IsVisible() ? 255 : kHiddenThumbnailOpacity, present);
  if (!row->visibility) return;
  CWidget* widget = row->visibility->GetWidget();
  if (!widget) return;
  if (reference->IsVisible()) {
    row->visibility->SetChildImageFrame(0, present);
    // Hands the button back to OnStripTick, which brings it to the strip's current opacity on a
    // later tick.
    widget->SetUserValue(kAlwaysShownValue, 0);
  } else {
    // Full opacity has to be set here: the strip may be faded out, and once the user value is 1
    // OnStripTick skips this button and would never bring it back.
    widget->SetOpacity(255, 0);
    row->visibility->SetChildImageFrame(1, present);
    widget->SetUserValue(kAlwaysShownValue, 1);
  }
}

void CTN3RefsPane::ToggleVisibility(CTN2Reference* reference) {
  // The window's notice brings the button up to date.
  reference->SetVisible(reference->IsVisible() ? 0 : 1, 1);
}

void CTN3RefsPane::ShowReferenceMenu(CTN2Reference* reference) {
  CTN3UIManager* manager = GetUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  if (!menus) return;
  tCArray<int> checked;
  // The hide entry is ticked while the picture is hidden.
  if (!reference->IsVisible()) checked.Add(kHideEntry);
  CTN3MenuInfo info;
  info.descriptionId = CTN2Reference::kContextMenuId;
  info.checkedIds = &checked;
  // The reference itself is passed along with its menu, whereas ShowPaneMenu passes the pane.
  menus->ShowPopupMenu(&info, reference);
}

void CTN3RefsPane::ShowPaneMenu(CTN2Control* control) {
  CTN3UIManager* manager = GetUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  if (!menus) return;
  CTN3MenuInfo info;
  info.descriptionId = kPaneMenu;
  // Ties the menu to the clicked button's bottom left; the menu of a reference sets no anchor.
  info.anchorWidget = control->GetWidget();
  info.anchorPlacement = CTN3MenuInfo::kBottomLeft;
  menus->ShowPopupMenu(&info, this);
}

// The row's buttons fade in while the pointer is over its strip.
int CTN3RefsPane::OnStripTick(intptr_t, CWidget* strip) {
  auto* fade = dynamic_cast<CTimeStep*>(strip->GetUserObject(0));
  CWidget* parent = strip->GetParent();
  CAppBase* app = GetApp();
  if (!fade || !parent || !app) return 0;
  tCPoint pointer;
  app->GetCursorPos(pointer);
  // The strip's frame is in its parent's coordinates, so the pointer is converted to the parent's
  // and not the strip's own.
  parent->RootToLocalPoint(pointer);
  const tCRect& frame = strip->GetFrame();
  const bool over = pointer.x >= frame.left && pointer.x <= frame.right &&
                    pointer.y >= frame.top && pointer.y <= frame.bottom;
  const float target = over ? static_cast<float>(kStripShown) : 0.0f;
  // Restarts only when the pointer enters or leaves; doing so on each tick would keep the fade
  // from getting anywhere. It sets out from the present value, so turning back at 100 towards 255
  // covers a distance of 155 without a jump.
  if (fade->GetTarget() != target) {
    const float from = fade->GetValue();
    fade->Start(from, target, std::fabs(target - from), 1.0f);
  }
  const int amount = static_cast<int>(std::lround(fade->GetValue()));
  bool changed = false;
  for (int i = 0; i < strip->GetChildCount(); ++i) {
    CWidget* child = strip->GetChildAt(i);
    // Passes over hidden children, the button held at full opacity, and those already at the right
    // value.
    if (!child || !child->IsVisible() || child->GetUserValue(kAlwaysShownValue) == 1 ||
        child->GetOpacity() == amount)
      continue;
    child->SetOpacity(amount, 0);
    changed = true;
  }
  // Once the fade has settled no child changes, so idle ticks draw nothing.
  if (changed) strip->Present();
  return 0;
}
