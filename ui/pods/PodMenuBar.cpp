/*
 * Builds the bar from widget resources and turns what happens to its parts into menus, commands,
 * drags and zoom typing. Build runs BuildItems, whose steps bind the parts in left-to-right order
 * before LayOutItems packs them, and then ApplyTint colours them. Later work finds the parts
 * through m_controls: OnUIMessage passes presses and clicks on by widget id, and refreshes the
 * zoom and the undo state when the backbone reports a change. m_openTitle and m_editingZoom cover
 * an open menu and a typing in progress, and DestroyWidgets resets both.
 */
#include "ui/pods/PodMenuBar.h"

#include <memory>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/SliceScaling.h"
#include "framework/text/TextList.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/ModalWidgetStack.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodManager.h"

namespace {

// The six buttons left of the close button run their commands themselves.
struct SButtonRow {
  int widgetId;
  uint32_t command;
};
// The row order is the order on the bar, since LayOutItems packs controls as they were bound. The
// last row is the close button, whose command here only supplies its tip.
constexpr SButtonRow kButtons[] = {
    {109120, 0xB2DFA095u}, {109121, 0xB2DFA096u}, {109122, 0xB2DFA0B3u},
    {109123, 0xB2DFA10Eu}, {109124, 0xB2DFA10Fu}, {109125, 0xB2DFA102u},
};
constexpr uint32_t kZoomOutCommand = 0xB2DFA089u;
constexpr uint32_t kZoomInCommand = 0xB2DFA088u;
// Room around a title's text.
constexpr int kTitlePadding = 20;
// Tints greyer, darker or paler than this take the light grey instead.
constexpr float kGreyTintLimit = 0.2f;
constexpr uint32_t kGreyTint = 0xFFD0D0D0u;
constexpr int kColouriseBlend = 27;
constexpr int kMultiplyBlend = 5;

CTN3PodMenuBar* BarOf(intptr_t data) { return reinterpret_cast<CTN3PodMenuBar*>(data); }

// Gives -1 when the sender is null, no control, or a control without a widget. The click handlers
// test for no such id, so that sender falls through them.
int IdOf(tCCmdTarget* sender) {
  auto* control = dynamic_cast<CTN2Control*>(sender);
  return control && control->GetWidget() ? control->GetWidget()->GetId() : -1;
}

}  // namespace

CTN3PodMenuBar::CTN3PodMenuBar() : CTN3Pane(kPaneId) {
  m_stateTag = kStateTag;
  m_hasTitleBar = 0;
  m_hasCloseButton = 0;
  m_pinned = 1;
}

CTN3PodMenuBar::~CTN3PodMenuBar() { m_controls.Clear(); }

// The order matters: the field can be found only while the content widget exists, so its modal
// entry goes first, then the controls, and the base class drops the widgets last.
int CTN3PodMenuBar::DestroyWidgets() {
  // Typing cut short gives the input back before the field goes.
  if (CTxEdWidget* field = m_editingZoom ? GetZoomField() : nullptr) RemoveModalWidget(field);
  m_controls.Clear();
  m_openTitle = -1;
  m_editingZoom = false;
  return CTN3Pane::DestroyWidgets();
}

// Typing cut short by the closing changes nothing.
int CTN3PodMenuBar::OnClosing(int, int, int64_t, int64_t) {
  if (m_editingZoom) FinishZoomEdit(0);
  return 0;
}

int CTN3PodMenuBar::Build(int64_t, int64_t) {
  if (const int result = BuildItems()) return result;
  // The build steps gave the parts the plain tint; this pass puts the grey in its place where the
  // tint calls for it. It reaches the parts through m_controls, so it must follow BuildItems.
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  // The bar grows and turns about its top-left corner.
  if (m_frame) m_frame->SetAnchor({0.0f, 0.0f});
  return 0;
}

// The unique_ptr owns the part until AddChild returns 0; a refused part is deleted and the caller
// gets null. After the release the content holds it, so callers must not delete the result.
CCoWidget* CTN3PodMenuBar::AppendPart(int resourceId) {
  CWidget* content = GetWidget();
  if (!content) return nullptr;
  std::unique_ptr<CCoWidget> part(CCoWidget::CreateFromResource(resourceId, nullptr, nullptr));
  if (!part || content->AddChild(part.get(), 0)) return nullptr;
  return part.release();
}

// Relies on BuildItems having checked the content widget. The grip is already in the content, and
// it is bound first so that it stands at the left end.
void CTN3PodMenuBar::BuildGrip() {
  CWidget* grip = GetWidget()->FindChildById(kGripId);
  if (!grip) return;
  if (auto* coloured = dynamic_cast<CCoWidget*>(grip); coloured && GetUIManager())
    coloured->SetColour(GetUIManager()->GetInterfaceTint(), 0);
  if (auto* button = m_controls.Bind<CTN2Button>(grip, this, 0, -1))
    button->SetToolTipId(kGripTipString);
}

void CTN3PodMenuBar::BuildTitles() {
  CTN3UIManager* manager = GetUIManager();
  CTextList* titles = CTextList::FindOrLoad(kTitleList, nullptr, nullptr, nullptr);
  if (!titles) return;
  const tCString offsetText = manager ? manager->GetUIString(kTitleOffsetString) : tCString();
  const int offset =
      offsetText.GetLength() && offsetText.View()[0] != u'%' ? offsetText.ToInt() : 0;
  for (int entry = 0; entry < titles->GetCount(); ++entry) {
    CCoWidget* title = AppendPart(kTitleResource);
    if (!title) continue;
    title->SetBlendMode(kColouriseBlend, 0);
    if (manager) title->SetColour(manager->GetInterfaceTint(), 0);
    tCString text;
    tCString submenu;
    titles->GetString(entry).SplitAtSeparator(text, submenu, tCString(u">"), 0);
    // The text goes in before the width is read, because the title is sized from its label: a
    // label 45 wide gives a title 65 wide, and LayOutItems starts the next part after it.
    if (auto* label = dynamic_cast<CTxWidget*>(title->FindChildById(kTitleTextId))) {
      label->SetText(text, 1, 0);
      title->SetWidth(static_cast<float>(label->GetWidth() + kTitlePadding), 0);
      if (offset) label->SetY(label->GetFloatPosition().y + static_cast<float>(offset), 0);
    }
    // The titles share one resource, so each needs its entry's value as id before it is bound.
    // Presses, tinting and the choice of menu go by this id.
    title->SetId(titles->GetValue(entry));
    if (auto* button = m_controls.Bind<CTN2Button>(title, this, 0, -1))
      button->SetHoverOpacity(kTitleHover);
  }
}

void CTN3PodMenuBar::BuildZoomGroup() {
  CWidget* content = GetWidget();
  std::unique_ptr<CWidget> group(CWidget::CreateFromResource(kZoomGroupId, nullptr, nullptr));
  if (!group || content->AddChild(group.get(), 0)) return;
  CWidget* zoom = group.release();
  // The group gets a control of its own so that LayOutItems places it as one item, with its three
  // parts moving along.
  m_controls.Bind<CTN2Control>(zoom, this, 0, -1);
  CTN3UIManager* manager = GetUIManager();
  for (const int id : {kZoomOutId, kZoomButtonId, kZoomInId}) {
    CWidget* part = zoom->FindChildById(id);
    if (!part) continue;
    if (id != kZoomButtonId) {
      if (auto* coloured = dynamic_cast<CCoWidget*>(part)) {
        coloured->SetBlendMode(kColouriseBlend, 0);
        if (manager) coloured->SetColour(manager->GetInterfaceTint(), 0);
      }
    }
    auto* button = m_controls.Bind<CTN2Button>(part, this, 0, -1);
    if (!button) continue;
    // The percentage takes no command, tip or hover opacity: a click on it reaches OnControlClick,
    // which starts the typing.
    if (id == kZoomButtonId) continue;
    const uint32_t command = id == kZoomOutId ? kZoomOutCommand : kZoomInCommand;
    button->SetCommandId(static_cast<int>(command));
    if (manager) button->SetToolTipText(manager->GetCommandName(static_cast<int32_t>(command)));
    button->SetHoverOpacity(kTitleHover);
  }
  if (CTxEdWidget* field = GetZoomField()) {
    const intptr_t self = reinterpret_cast<intptr_t>(this);
    field->SetNumericMode(1, 0);
    field->SetMessageHandler(OnZoomFieldMessage, self);
    field->SetKeyDownHandler(OnZoomKey, self);
  }
  // Comes after the loop because it enables or disables the zoom out and in controls, which must
  // be bound to be found.
  UpdateZoomDisplay(0, kAskZoom);
}

void CTN3PodMenuBar::BuildButtons() {
  CTN3UIManager* manager = GetUIManager();
  for (const SButtonRow& row : kButtons) {
    CCoWidget* widget = AppendPart(row.widgetId);
    if (!widget) continue;
    widget->SetBlendMode(kColouriseBlend, 0);
    if (manager) widget->SetColour(manager->GetInterfaceTint(), 0);
    auto* button = m_controls.Bind<CTN2Button>(widget, this, 0, -1);
    if (!button) continue;
    if (manager) button->SetToolTipText(manager->GetCommandName(static_cast<int32_t>(row.command)));
    if (row.widgetId == kCloseId) {
      // The bar runs it: through the quit flow.
      button->SetHoverHighlight(0);
      if (auto* backing = dynamic_cast<CCoWidget*>(widget->FindChildById(kCloseTintId));
          backing && manager)
        backing->SetColour(manager->GetInterfaceTint(), 0);
    } else {
      button->SetCommandId(static_cast<int>(row.command));
    }
  }
}

// The calls run in the bar's left-to-right order. UpdateUndoRedo needs its buttons bound and
// LayOutItems needs the final widths, so they come last. Without a content widget nothing is built
// and the result is still 0.
int CTN3PodMenuBar::BuildItems() {
  if (!GetWidget()) return 0;
  BuildGrip();
  BuildTitles();
  BuildZoomGroup();
  BuildButtons();
  UpdateUndoRedo(0);
  return LayOutItems();
}

int CTN3PodMenuBar::LayOutItems() {
  int x = 0;
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CWidget* widget = m_controls.GetAt(i)->GetWidget();
    const int id = widget ? widget->GetId() : -1;
    // The zoom parts sit inside their group; placing them here would move them within it and count
    // their widths twice. With items 20, 65 and 90 wide, the positions are 0, 20 and 85 and the
    // bar becomes 175 wide.
    if (!widget || id == kZoomOutId || id == kZoomButtonId || id == kZoomInId) continue;
    widget->SetX(static_cast<float>(x), 0);
    x += widget->GetWidth();
  }
  SetWidth(x, 0);
  return 0;
}

// Fills the grip's own image from the skin image, then refreshes the widget and the frame's window
// bounds to match. If either image is absent, the grip stays as it is.
int CTN3PodMenuBar::RefreshGrip() {
  if (!m_grip) return 0;
  CImage* own = m_grip->GetImage();
  CImage* skin = GetImageResource(kBackgroundImage, nullptr, nullptr);
  if (!own || !skin) return 0;
  ScaleImageThreeSlice(own, skin, 1, 1);
  m_grip->RefreshEffects(0);
  if (m_frame) m_frame->UpdateWindowBounds(0);
  return 0;
}

bool CTN3PodMenuBar::TakesTintBlend(int id) {
  // The last range covers 109120 to 109124. The close button and the grip are left out because
  // ApplyTint gives them the true colour in branches of their own.
  return IsTitle(id) || id == kZoomOutId || id == kZoomInId || (id >= kUndoId && id < kCloseId);
}

void CTN3PodMenuBar::ApplyTint(uint32_t colour, int updateNow) {
  float hue = 0.0f, lightness = 0.0f, saturation = 0.0f;
  RgbToHsl(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
           static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
           static_cast<float>(colour & 0xFF) / 255.0f, &hue, &lightness, &saturation);
  // Only the low three bytes, red, green and blue, count in this test. For 0xFF808080 each channel
  // is 128 / 255, about 0.5, so the saturation is 0 and the blended parts get kGreyTint with
  // kMultiplyBlend instead of the tint.
  const bool grey = lightness < kGreyTintLimit || saturation < kGreyTintLimit;
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CWidget* widget = m_controls.GetAt(i)->GetWidget();
    const int id = widget ? widget->GetId() : -1;
    if (id == kCloseId) {
      // The button is coloured as well as its backing, as it was at its
      // build: else its rim keeps the colour the bar was opened with.
      if (auto* button = dynamic_cast<CCoWidget*>(widget)) button->SetColour(colour, 0);
      if (auto* backing = dynamic_cast<CCoWidget*>(widget->FindChildById(kCloseTintId)))
        backing->SetColour(colour, 0);
    } else if (id == kGripId) {
      if (auto* grip = dynamic_cast<CCoWidget*>(widget)) grip->SetColour(colour, 0);
    } else if (TakesTintBlend(id)) {
      if (auto* part = dynamic_cast<CCoWidget*>(widget)) {
        part->SetBlendMode(grey ? kMultiplyBlend : kColouriseBlend, 0);
        part->SetColour(grey ? kGreyTint : colour, 0);
      }
    }
  }
  if (updateNow && GetWidget()) GetWidget()->Present();
}

// Docked, the top-left pods stand beside the bar again.
void CTN3PodMenuBar::OnTransformChanged() {
  CTN3UIManager* manager = GetUIManager();
  CTN3PodManager* pods = manager ? manager->GetPodManager() : nullptr;
  if (GetFloatingWindow() || !pods) return;
  pods->LayoutGroups(CTN3PodManager::kTopLeft);
  pods->UpdateScreen();
}

int CTN3PodMenuBar::HighlightTitle(int titleId, int updateNow) {
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CTN2Control* control = m_controls.GetAt(i);
    if (!IsTitle(control->GetControlId())) continue;
    if (control->GetControlId() == titleId) {
      control->SetHighlight(1, 1, 0);
    } else {
      control->ResetHighlight();
      control->ReleaseHighlight();
    }
  }
  if (updateNow && GetWidget()) GetWidget()->Present();
  return 0;
}

int CTN3PodMenuBar::UpdateUndoRedo(int updateNow) {
  struct SHistoryButton {
    int widgetId;
    int iconId;
    uint32_t query;
  };
  for (const SHistoryButton& row : {SHistoryButton{kUndoId, kUndoIconId, kQueryCanUndo},
                                    SHistoryButton{kRedoId, kRedoIconId, kQueryCanRedo}}) {
    CTN2Control* button = FindControl(row.widgetId);
    if (!button) continue;
    // Starts at 0 so that a query which writes no answer leaves the button inactive and its icon
    // dimmed.
    int32_t available = 0;
    QueryBackbone(row.query, this, PayloadOf(&available));
    button->SetActive(available ? 1 : 0, 0, 0);
    CWidget* icon = button->GetWidget()->FindChildById(row.iconId);
    if (icon) icon->SetOpacity(available ? 255 : kDimmedIcon, 0);
    if (available)
      button->ResetHighlight();
    else
      button->SetHighlight(0, 1, 0);
  }
  if (updateNow && GetWidget()) GetWidget()->Present();
  return 0;
}

int CTN3PodMenuBar::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  switch (code) {
    case kMessagePaintingSetUp:
    case kMessagePaintingOpened:
      UpdateZoomDisplay(0, kAskZoom);
      UpdateUndoRedo(0);
      return 0;
    case CTN2Control::kMessageLeftPressed:
      return OnControlPress(sender);
    case CTN2Control::kMessageLeftClicked:
      return OnControlClick(sender);
    case CTN2Control::kMessageRightClicked:
      return OnControlRightClick(sender);
    case kMessageZoom:
      // The same code both asks for the zoom and sets it, so only a set that carries a value is
      // shown.
      if (const float* zoom = PointerOf<const float>(payload); set && zoom)
        UpdateZoomDisplay(1, *zoom);
      return 0;
    case kMessagePaintingResized:
      if (set) UpdateZoomDisplay(1, kAskZoom);
      return 0;
    case kMessageUndoRecord:
      UpdateUndoRedo(1);
      return 0;
    case kMessageWidgetsDropped:
      DestroyWidgets();
      return 0;
    default:
      return 0;
  }
}

int CTN3PodMenuBar::OnControlPress(tCCmdTarget* sender) {
  auto* control = dynamic_cast<CTN2Control*>(sender);
  if (!control || !control->GetWidget()) return 0;
  const int id = control->GetWidget()->GetId();
  if (IsTitle(id)) return OpenTitleMenu(control);
  // Only a floating bar is dragged. A press on the docked grip returns 0 here, and the click that
  // follows closes the bar.
  if (id == kGripId && GetFloatingWindow()) {
    tCPoint cursor;
    if (CAppBase* app = GetApp()) app->GetCursorPos(cursor);
    CWidget* handled = nullptr;
    TrackDrag(reinterpret_cast<intptr_t>(this), m_grip, &handled, cursor);
    return kResultHandled;
  }
  return 0;
}

int CTN3PodMenuBar::OpenTitleMenu(CTN2Control* title) {
  CTN3UIManager* manager = GetUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  if (!menus) return kResultHandled;
  const int titleId = title->GetControlId();
  HighlightTitle(titleId, 1);
  m_openTitle = titleId;
  CTN3MenuInfo request;
  // Title ids are negative as ints, but their difference is still the title's place: the third
  // title, 0xB2DFA1A8, gives 2 and so menu 100002.
  request.descriptionId = kFirstMenu + (titleId - kFirstTitleId);
  request.anchorWidget = title->GetWidget();
  request.anchorPlacement = CTN3MenuInfo::kBottomLeft;
  menus->ShowPopupMenu(&request, this);
  // The menu stays open after the call; its title stays highlighted until
  // it closes.
  if (manager->IsPopupMenuShown() && GetWidget()) {
    GetWidget()->EnableEvents(kEventTick, 0);
    GetWidget()->SetTickHandler(WatchOpenMenu, reinterpret_cast<intptr_t>(this));
  } else {
    m_openTitle = -1;
    HighlightTitle(-1, 1);
  }
  return kResultHandled;
}

// Does nothing on a tick while a popup menu is shown. Afterwards it unhooks itself and rests the
// titles, so it does this once for each opened menu. Without a manager the menu counts as closed.
int CTN3PodMenuBar::WatchOpenMenu(intptr_t data, CWidget* widget) {
  CTN3PodMenuBar& bar = *BarOf(data);
  CTN3UIManager* manager = GetUIManager();
  if (manager && manager->IsPopupMenuShown()) return 0;
  widget->SetTickHandler(nullptr, 0);
  bar.m_openTitle = -1;
  bar.HighlightTitle(-1, 1);
  return 0;
}

int CTN3PodMenuBar::OnControlClick(tCCmdTarget* sender) {
  const int id = IdOf(sender);
  if (id == kZoomButtonId) return StartZoomEdit();
  if (id == kCloseId) {
    if (CTN3UIManager* manager = GetUIManager())
      manager->ExecuteCommand(kCloseApplication, CommandParameter(), nullptr);
    return kResultHandled;
  }
  if (id == kGripId && !GetFloatingWindow()) Close(0, 1, 0, 0);
  return 0;
}

int CTN3PodMenuBar::OnControlRightClick(tCCmdTarget* sender) {
  if (IdOf(sender) == kGripId) ShowCornerFrameMenu();
  return 0;
}

// The placement is the frame's centre, so half the size is added to the pointer: with the pointer
// at (100, 50) and a bar 400 by 30, the centre is (300, 65). Without a frame the size counts as 0.
int CTN3PodMenuBar::GetDefaultPlacement(PanePlacement& placement, int& kind) {
  tCPoint cursor;
  if (CAppBase* app = GetApp()) app->GetCursorPos(cursor);
  const int width = m_frame ? m_frame->GetWidth() : 0;
  const int height = m_frame ? m_frame->GetHeight() : 0;
  placement.x = static_cast<float>(cursor.x + width / 2);
  placement.y = static_cast<float>(cursor.y + height / 2);
  kind = kPlacementMonitorAtPoint;
  return kResultHandled;
}
