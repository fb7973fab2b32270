/*
 * Runs the page of interface sounds, transitions, textures, tool-tip delay and colours.
 * BuildControls binds the controls, LoadSettings fills them from the preferences and from backbone
 * and backdrop queries, and StoreSettings writes them back. Between the two the edits live in the
 * controls: a chosen colour is the colour of its button's widget, and a user style is a row in the
 * list. Menus, the name prompt and the colour pickers answer through FilterMessage, where
 * m_selectedColourControl tells which button a picked colour is for.
 */
#include "ui/preferences/PrefStyleEntry.h"

#include <cmath>

#include "content/library/SwatchInfo.h"
#include "content/library/SwatchManager.h"
#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/widgets/CoWidget.h"
#include "ui/command/CommandParameter.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/Button.h"
#include "ui/kit/MenuInfo.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PressHold.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ScrollBar.h"
#include "ui/kit/StringPromptSetup.h"
#include "ui/kit/ToggleControl.h"
#include "ui/kit/WidgetDecorations.h"
#include "ui/manager/AppString.h"
#include "ui/manager/InterfacePreferences.h"
#include "ui/manager/UIManager.h"
#include "ui/preferences/PopupMenuAtCursor.h"

namespace {

// The slider shows the delay it stores, in seconds.
constexpr float kShortestDelaySeconds = 0.25f;
constexpr float kLongestDelaySeconds = 4.0f;

// Maps the delay linearly onto the slider's 0..1: the shortest gives 0, the longest 1. The casts
// keep the division from being done in integers, which would leave only the two ends.
float DelayToSlider(int milliseconds) {
  return static_cast<float>(milliseconds - SInterfacePreferences::kMinToolTipDelay) /
         static_cast<float>(SInterfacePreferences::kMaxToolTipDelay -
                            SInterfacePreferences::kMinToolTipDelay);
}

// Rounds instead of truncating, so that a delay sent through DelayToSlider and back does not drop
// by a millisecond. The clamp catches positions outside 0..1.
int SliderToDelay(float position) {
  const int span = SInterfacePreferences::kMaxToolTipDelay - SInterfacePreferences::kMinToolTipDelay;
  const int delay = SInterfacePreferences::kMinToolTipDelay +
                    static_cast<int>(std::lround(position * static_cast<float>(span)));
  return std::clamp(delay, SInterfacePreferences::kMinToolTipDelay,
                    SInterfacePreferences::kMaxToolTipDelay);
}

void Execute(uint32_t command, const CommandParameter& parameter, tCCmdTarget* sender) {
  if (CTN3UIManager* manager = GetUIManager()) manager->ExecuteCommand(command, parameter, sender);
}

}  // namespace

CTN3PrefStyleEntry::CTN3PrefStyleEntry() { m_pageId = kPageId; }

CTN3PrefStyleEntry::~CTN3PrefStyleEntry() = default;

void CTN3PrefStyleEntry::BuildToggles() {
  // Relies on the ids being consecutive: 124951 to 124953 are bound and 124954, which
  // DropPlaceholder removes, is passed over.
  for (int id = kSoundsToggle; id <= kDroppedId; ++id)
    if (id != kDroppedId) BindControl<CTN3ToggleControl>(id, 0);
}

void CTN3PrefStyleEntry::BuildColourButtons() {
  const CTN3UIManager* manager = GetUIManager();
  const int textures = manager ? manager->GetSetting3F8B() : 0;
  for (const int id : {kBackdropColourButton, kInterfaceColourButton}) {
    CWidget* widget = FindContentWidget(id);
    if (!widget) continue;
    if (textures) AddTextureEffect(widget, kButtonTexture, 0);
    BindControl<CTN2Button>(id, 0);
  }
}

int CTN3PrefStyleEntry::BuildStyleList() {
  // Both widgets are required, the scroll bar's track is not: without it m_scrollBar stays null,
  // which the later methods test for.
  m_listView = FindContentWidget(kListView);
  m_listContent = m_listView ? m_listView->FindChildById(kListContent) : nullptr;
  if (!m_listView || !m_listContent) return kResultCreateFailed;
  AddOverlayImageChild(m_listView, 0);
  if (CWidget* track = FindContentWidget(kListScrollBar)) {
    m_scrollBar = BindScrollBar(track, this, m_listView, m_listContent, kListScrollBar);
    if (!m_scrollBar) return kResultCreateFailed;
  }
  return 0;
}

// The spare row goes and what lies below it moves up into its room; the
// page is shorter by that room whether or not the layout had the row.
void CTN3PrefStyleEntry::DropPlaceholder() {
  if (CWidget* dropped = FindContentWidget(kDroppedId)) {
    // Read before the delete, since the widget is not to be touched afterwards. A spare row from
    // 100 to 134 moves a child at 134 up to 100 and leaves one at 90 alone.
    const int bottom = dropped->GetFrame().bottom;
    m_contentWidget->DeleteChild(dropped, 0);
    for (int i = 0; i < m_contentWidget->GetChildCount(); ++i) {
      CWidget* child = m_contentWidget->GetChildAt(i);
      if (child->GetFrame().top >= bottom)
        child->SetY(static_cast<float>(child->GetFrame().top - kDroppedHeight), 0);
    }
  }
  SetContentHeight(m_contentWidget->GetHeight() - kDroppedHeight);
}

int CTN3PrefStyleEntry::BuildControls() {
  if (!m_contentWidget) return kResultCreateFailed;
  BuildToggles();
  BuildColourButtons();
  // A failure here ends the build before the two push buttons and the slider are bound.
  if (const int result = BuildStyleList()) return result;
  BindControl<CTN3PushButton>(kStyleMenuButton, kMenuButtonLook);
  BindControl<CTN3PushButton>(kWhiteBackdropButton, kWhiteBackdropLabel);
  DropPlaceholder();
  CTN3BlockSliderCreator creator(kSecondsSuffix, 0, 0, kShortestDelaySeconds, kLongestDelaySeconds,
                                 1);
  creator.labelText = AppString(kToolTipDelayLabel);
  BindControl<CTN3BlockSlider>(kToolTipSlider, PayloadOf(&creator));
  return 0;
}

// The widget's colour is the page's only record of the choice; a missing button, or one whose
// widget is not a CCoWidget, reads as 0.
uint32_t CTN3PrefStyleEntry::GetButtonColour(int buttonId) const {
  CTN2Control* button = FindControl(buttonId);
  auto* widget = button ? dynamic_cast<CCoWidget*>(button->GetWidget()) : nullptr;
  return widget ? widget->GetColour() : 0;
}

void CTN3PrefStyleEntry::SetButtonColour(int buttonId, uint32_t colour, int present) {
  CTN2Control* button = FindControl(buttonId);
  if (auto* widget = button ? dynamic_cast<CCoWidget*>(button->GetWidget()) : nullptr)
    widget->SetColour(colour, present);
}

int CTN3PrefStyleEntry::LoadSettings() {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return 0;
  const SInterfacePreferences& preferences = manager->GetPreferences();
  SetControlValue(kSoundsToggle, preferences.interfaceSounds ? 1.0f : 0.0f);
  SetControlValue(kTransitionsToggle, preferences.paneTransitions ? 1.0f : 0.0f);
  SetControlValue(kTexturesToggle, manager->GetSetting3F8B() ? 1.0f : 0.0f);
  SetControlValue(kToolTipSlider, DelayToSlider(preferences.toolTipDelay));
  uint32_t backdrop = 0;
  QueryBackbone(kMessageBackdropColour, this, PayloadOf(&backdrop));
  SetButtonColour(kBackdropColourButton, backdrop, 0);
  uint32_t tint = 0;
  QueryBackdrop(kMessageInterfaceColour, this, PayloadOf(&tint));
  SetButtonColour(kInterfaceColourButton, tint, 0);
  // Bound before the page joined the pane's tree.
  if (m_scrollBar) CTN3ControlList::LetEventsThrough(m_scrollBar->GetWidget());
  // User rows not yet stored are thrown away here, because the list is read from the file again.
  return ReloadStyles(0);
}

void CTN3PrefStyleEntry::StoreToggles() {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return;
  // Each value is written only if its control exists, so a layout without one leaves that
  // preference as it was.
  SInterfacePreferences& preferences = manager->GetPreferences();
  if (FindControl(kSoundsToggle))
    preferences.interfaceSounds = GetControlValue(kSoundsToggle) != 0.0f ? 1 : 0;
  if (FindControl(kTransitionsToggle))
    preferences.paneTransitions = GetControlValue(kTransitionsToggle) != 0.0f ? 1 : 0;
  // The panes lay their textures on when they are built.
  if (FindControl(kTexturesToggle)) {
    int32_t textures = 0;
    QueryBackdrop(kMessageTextures, this, PayloadOf(&textures));
    int32_t chosen = GetControlValue(kTexturesToggle) != 0.0f ? 1 : 0;
    // A choice equal to the backdrop's answer sends nothing and raises no notice.
    if (chosen != textures) {
      SendToBackdrop(kMessageTextures, this, PayloadOf(&chosen));
      RaiseRestartNotice();
    }
  }
  if (FindControl(kToolTipSlider))
    preferences.toolTipDelay = SliderToDelay(GetControlValue(kToolTipSlider));
}

// An unanswered query reads as 0, so that the colour is sent then.
void CTN3PrefStyleEntry::StoreColour(int buttonId, uint32_t code, int toInterface) {
  if (!FindControl(buttonId)) return;
  uint32_t current = 0;
  QueryBackbone(code, this, PayloadOf(&current));
  uint32_t chosen = GetButtonColour(buttonId);
  if (chosen == current) return;
  if (toInterface)
    SendToBackdrop(code, this, PayloadOf(&chosen));
  else
    SendToBackbone(code, this, PayloadOf(&chosen));
}

int CTN3PrefStyleEntry::StoreSettings() {
  StoreToggles();
  StoreColour(kBackdropColourButton, kMessageBackdropColour, 0);
  StoreColour(kInterfaceColourButton, kMessageInterfaceColour, 1);
  WriteUserStyles();
  return 0;
}

int CTN3PrefStyleEntry::FilterMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  switch (code) {
    case kMessagePromptReply:
      if (const tCString* text = PointerOf<const tCString>(payload)) {
        const tCString name = *text;
        AddUserStyle(&name);
      }
      return 0;
    case kMessageColourChosen:
      // A chosen colour counts only if the page itself is the sender; an item colour is taken from
      // any sender.
      if (sender != this) return 0;
      [[fallthrough]];
    case kMessageItemColour:
      // Goes to the button that last opened a picker, by click or by hold.
      SetButtonColour(m_selectedColourControl, static_cast<uint32_t>(payload), 1);
      return 0;
    case kMessageMenuChoice: {
      const int32_t menu = CTN3MenuManager::MenuIdOfSender(sender);
      if (menu == kStyleMenu) OnStyleMenuChoice(static_cast<int>(payload));
      if (menu == kUserStyleMenu) {
        CTN3UIManager* manager = GetUIManager();
        CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
        // The style id comes back in the custom data that ShowUserStyleMenu attached to the menu.
        if (const CTN3MenuCustomData* style = menus ? menus->FindCustomData(kStyleIdKey) : nullptr)
          DeleteUserStyle(static_cast<int>(style->value), 1);
      }
      // Every reply of the page's menus is the page's: no command runs.
      return kResultCompleted;
    }
    default:
      return 0;
  }
}

int CTN3PrefStyleEntry::OnStyleMenuChoice(int item) {
  if (item == kDefaultColourItem) SetButtonColour(kInterfaceColourButton, kDefaultInterfaceColour, 1);
  if (item == kAddStyleItem) AddUserStyle(nullptr);
  if (item == kPaintColourItem) {
    uint32_t paint = 0;
    // Only a result of 0 is used; otherwise the button keeps its colour. The top byte is forced to
    // FF: 0x00123456 becomes 0xFF123456.
    if (QueryBackbone(kMessagePaintColour, this, PayloadOf(&paint)) == 0)
      SetButtonColour(kInterfaceColourButton, paint | 0xFF000000u, 1);
  }
  if (item == kDeleteStylesItem) DeleteUserStyles(1);
  return 0;
}

// A click opens the precise colour picker (the click follows the release);
// a press held past the hold opens the floating one, and no click follows.
int CTN3PrefStyleEntry::TrackColourHold(CTN2Control* button) {
  if (!WaitForLongPress(button->GetWidget(), kHoldMilliseconds)) return 0;
  // Set before the picker opens, so that its reply finds the right button in FilterMessage.
  m_selectedColourControl = button->GetControlId();
  Execute(kTriggerFloatingColour,
          CommandParameter::Integer(GetButtonColour(button->GetControlId())), this);
  return kResultHandled;
}

int CTN3PrefStyleEntry::OnButtonDown(CTN2Control* control, int64_t) {
  const int id = control->GetControlId();
  if (id != kBackdropColourButton && id != kInterfaceColourButton) return 0;
  return TrackColourHold(control);
}

int CTN3PrefStyleEntry::OnButtonClick(CTN2Control* control, int64_t) {
  const int id = control->GetControlId();
  if (id == kBackdropColourButton || id == kInterfaceColourButton) {
    uint32_t colour = GetButtonColour(id);
    m_selectedColourControl = id;
    Execute(kShowPreciseColourForItem, CommandParameter::Record(&colour), this);
  } else if (id == kWhiteBackdropButton) {
    SetButtonColour(kBackdropColourButton, 0xFFFFFFFFu, 1);
  } else if (id == kStyleMenuButton) {
    ShowStyleMenu();
  } else if (id == kRowId) {
    auto* chip = dynamic_cast<CCoWidget*>(control->GetWidget()->FindChildById(kRowChip));
    // Copies the style's colour to the button only; StoreSettings sends it on.
    if (chip) SetButtonColour(kInterfaceColourButton, chip->GetColour(), 1);
  }
  return 0;
}

std::vector<int> CTN3PrefStyleEntry::DisabledStyleMenuItems() const {
  if (m_userRows.empty()) return {kDeleteStylesItem};
  return {};
}

void CTN3PrefStyleEntry::ShowStyleMenu() {
  // The request holds a pointer to this array, so it has to live until the menu call returns.
  tCArray<int> disabled;
  for (const int item : DisabledStyleMenuItems()) disabled.Add(item);
  CTN3MenuInfo request;
  request.descriptionId = kStyleMenu;
  request.disabledIds = &disabled;
  ShowPopupMenuAtCursor(request, this);
}

void CTN3PrefStyleEntry::ShowUserStyleMenu(int styleId) {
  CTN3MenuInfo request;
  request.descriptionId = kUserStyleMenu;
  // The id travels with the menu, because the reply itself tells the menu and the item but not the
  // row.
  CTN3MenuCustomData style;
  style.key = kStyleIdKey;
  style.value = styleId;
  request.customData.Add(style);
  ShowPopupMenuAtCursor(request, this);
}

int CTN3PrefStyleEntry::OnRightClick(CTN2Control* control, int64_t) {
  if (control->GetControlId() != kRowId) return 0;
  const int styleId = control->GetWidget()->GetUserValue(0);
  int builtIn = 0;
  // Built-in styles get no menu, and so no way to be deleted one by one.
  if (FindStyleRow(styleId, &builtIn) && !builtIn) ShowUserStyleMenu(styleId);
  return 0;
}

// Tints the page's scroll bar only; the interface colour button keeps the user's pending choice.
int CTN3PrefStyleEntry::SetInterfaceColour(uint32_t colour) {
  if (m_scrollBar) m_scrollBar->SetTint(colour, 0);
  return 0;
}

// Works in two passes. Without a name it opens the prompt at the cursor and returns; the reply
// reaches FilterMessage, which calls again with the text, and that second call makes the row.
int CTN3PrefStyleEntry::AddUserStyle(const tCString* name) {
  if (!name) {
    tCPoint cursor;
    if (CAppBase* app = GetApp()) app->GetCursorPos(cursor);
    CTN3StringPromptSetup setup(kStyleNamePrompt, cursor.x, cursor.y, tCString(),
                                CTN3StringPromptSetup::kAnyText, tCString(), -1);
    Execute(kShowStringPrompt, CommandParameter::Record(&setup), this);
    return 0;
  }
  // The style takes its colour from this button, so without the button no style is made.
  if (!FindControl(kInterfaceColourButton)) return 0;
  CTN3SwatchInfo style(CTN3SwatchManager::kListGlobal);
  style.name = *name;
  style.colour = GetButtonColour(kInterfaceColourButton);
  // The new row exists only on the page until StoreSettings writes the file. The layout runs only
  // if the row was made.
  if (AddStyleRow(style, 0) == 0) LayoutStyleRows(1);
  return 0;
}
