/*
 * Sets up the resize dialog and routes its input. Build binds the widgets to controls, and from
 * then on clicks, chosen values, menu items and lost focus come in through separate handlers. Most
 * of them end in UpdateFields, CommitField or SetPixelMode, which work on the shared size, unit
 * and mode members. OK and Cancel only close the pane with their id as the result. The controls
 * belong to m_controls and are dropped before the widgets go.
 */
#include "ui/dialogs/ResizePane.h"

#include <memory>
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/imaging/Tiling.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/PanePlacement.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetEffectGradient.h"
#include "framework/widgets/XFormWidget.h"
#include "ui/dialogs/SizeUnits.h"
#include "ui/kit/MenuManager.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/TextEdit.h"
#include "ui/kit/ToggleControl.h"
#include "ui/kit/TypeControl.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr uint32_t kMessageSound = 0xFF00001Fu;
constexpr uint32_t kFocusLost = 0xF0000001u;
// The text sits in the middle of the field.
constexpr int kFieldTextPlacement = 2;
// The soft shading over the crop/expand preview's canvas.
constexpr int kContainerShadingOpacity = 30;

// The print unit menu's items by unit.
constexpr int kUnitItems[] = {
    -1,
    static_cast<int>(0xB2D05F0Cu),
    static_cast<int>(0xB2D05F0Eu),
    static_cast<int>(0xB2D05F0Du),
};

// Starts at 1 because entry 0 is only a placeholder. Items and units do not run in the same order:
// 0xB2D05F0D is unit 3. An unknown item gives 0, which OnMenuChoice takes as no choice.
int UnitOfItem(int item) {
  for (int unit = 1; unit < 4; ++unit)
    if (kUnitItems[unit] == item) return unit;
  return 0;
}

}  // namespace

CTN2ResizePane::CTN2ResizePane() : CTN2ResizePane(kPaneId) {}

CTN2ResizePane::CTN2ResizePane(int paneId) : CTN3Pane(paneId) {
  m_modal = 1;
  m_releaseAfterClose = 1;
  m_hasFrameMenu = 0;
  // The unit the user chose last time.
  const CTN3UIManager* manager = GetUIManager();
  const int remembered = manager ? manager->GetSizeUnit() : kUnitPixels;
  // A remembered unit outside this range leaves m_printUnit at its initial 1, so it stays a valid
  // index into kUnitItems.
  if (remembered >= kUnitInches && remembered <= kUnitCentimetres) m_printUnit = remembered;
}

CTN2ResizePane::~CTN2ResizePane() {
  // Set only after AddListener succeeded, so a pane that never got registered removes nothing.
  if (m_listening) {
    if (CAppBase* app = GetApp()) app->RemoveListener(this);
  }
  m_controls.Clear();
}

int CTN2ResizePane::DestroyWidgets() {
  // The controls are bound to widgets that the base class is about to destroy, so they go first.
  // The two plain pointers are cleared so that nothing reaches a dead widget through them.
  m_controls.Clear();
  m_previewContainer = nullptr;
  m_knob = nullptr;
  return CTN3Pane::DestroyWidgets();
}

CWidget* CTN2ResizePane::FindWidget(int id) const {
  return m_content ? m_content->FindChildById(id) : nullptr;
}

CTN2Control* CTN2ResizePane::Field(int fieldId) const {
  // m_controls also holds the buttons and the toggle; without the range check their ids would be
  // answered as fields. Valid ids are 102060 to 102069.
  if (fieldId < kWidthField || fieldId >= kWidthField + kFieldCount) return nullptr;
  return m_controls.Find(fieldId);
}

CTxEdWidget* CTN2ResizePane::FieldText(int fieldId) const {
  CTN2Control* field = Field(fieldId);
  return field ? field->GetTextWidget() : nullptr;
}

void CTN2ResizePane::SetFieldText(int fieldId, const tCString& text) {
  if (CTxEdWidget* edit = FieldText(fieldId)) edit->SetText(text, 1, 0);
  const int index = fieldId - kWidthField;
  // The text is recorded even when the field has no text widget. The id gives the index: 102065 is
  // entry 5.
  if (index >= 0 && index < kFieldCount) m_writtenTexts[index] = text;
}

void CTN2ResizePane::PlaySound(int sound) { SendToBackdrop(kMessageSound, this, sound); }

void CTN2ResizePane::PlaceCentred() {
  if (!m_frame) return;
  PanePlacement placement;
  placement.Clear();
  placement.xCentre = 1;
  placement.yCentre = 1;
  m_frame->PlaceOnScreen(placement, kPlacementMainWindow, 0);
}

int CTN2ResizePane::Build(int64_t, int64_t) {
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  m_frame->SetKeyDownHandler(OnMainKeyDown, self);
  // The fields commit when their text widget loses the focus, in whichever
  // window the pane floats.
  if (!m_listening) {
    // A repeated Build does not register twice, and a failed registration is tried again by the
    // next one.
    if (CAppBase* app = GetApp()) m_listening = app->AddListener(this) == 0;
  }
  BindButtons();
  if (CWidget* widget = FindWidget(kUnitModeControl)) {
    CTN3TypeControlData choices;
    choices.textListId = kUnitModeChoices;
    choices.imageListId = -1;
    if (CTN2Control* type =
            m_controls.Bind<CTN3TypeControl>(widget, this, PayloadOf(&choices), -1)) {
      // The value travels as a float by address: 0 is pixels and 1 print size, the same reading
      // OnUIMessage uses for the answer.
      float index = m_pixelMode ? 0.0f : 1.0f;
      type->OnMessage(CTN3TypeControl::kMessageValue, this, PayloadOf(&index), 1);
    }
  }
  if (CWidget* widget = FindWidget(kKeepProportionsToggle))
    m_controls.Bind<CTN3ToggleControl>(widget, this, kKeepProportionsToggle, -1);
  TileBackground();
  m_previewContainer = FindWidget(kPreviewContainer);
  m_knob = m_previewContainer ? m_previewContainer->FindChildById(kKnob) : nullptr;
  if (!m_previewContainer || !m_knob) return kResultResourceNotFound;
  m_previewContainer->SetRightDownHandler(OnPreviewRightDown, self);
  if (auto* shading = new (std::nothrow) CWidgetEffectGradient()) {
    shading->GetGradient().SetPointColour(0, 0xFFFFFFFFu);
    shading->GetGradient().SetPointColour(1, 0xFF000000u);
    shading->SetOpacity(kContainerShadingOpacity, 0);
    // The widget takes the effect over only on success; otherwise it is still ours to delete. The
    // pane works without the shading.
    if (m_previewContainer->SetContentEffect(shading, 0, 0) != kResultSuccess) delete shading;
  }
  m_knob->SetDragHandler(OnKnobDrag, self);
  CTN3ControlList::LetEventsThrough(m_knob);
  if (const int result = BindFields()) return result;
  if (const CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  // The panels show the initial mode at once.
  m_pixelMode = m_pixelMode ? 0 : 1;
  // The line above flipped the mode, so this call asks for the opposite of m_pixelMode and
  // SetPixelMode meets a real change. Starting from 1, the member becomes 0 and 1 is requested.
  return SetPixelMode(m_pixelMode ? 0 : 1, 1, 0);
}

void CTN2ResizePane::BindButtons() {
  struct SButton {
    int id;
    int label;
  };
  constexpr SButton kButtons[] = {
      {kWindowSizeButton, 0},
      {kTracingSizeButton, 0},
      {kOkButton, kOkLabel},
      {kCancelButton, kCancelLabel},
      {kSizeMenuButton, kMenuButtonLabel},
      {kUnitMenuButton, kMenuButtonLabel},
      {kAnchorMenuButton, kMenuButtonLabel},
  };
  for (const SButton& row : kButtons) {
    if (CWidget* widget = FindWidget(row.id))
      m_controls.Bind<CTN3PushButton>(widget, this, row.label, -1);
  }
}

int CTN2ResizePane::BindFields() {
  const intptr_t self = reinterpret_cast<intptr_t>(this);
  for (int i = 0; i < kFieldCount; ++i) {
    const int id = kWidthField + i;
    CWidget* widget = FindWidget(id);
    // Unlike a missing button, a missing field ends Build, because the size arithmetic writes to
    // these ids.
    if (!widget) return kResultResourceNotFound;
    CTN2Control* field = m_controls.Bind<CTN3TextEdit>(widget, this, 0, -1);
    if (!field) return kResultCreateFailed;
    CTxEdWidget* edit = field->GetTextWidget();
    if (!edit) return kResultResourceNotFound;
    edit->SetKeyDownHandler(OnFieldKeyDown, self);
    // The pane moves the focus itself.
    edit->SetFocusable(0);
    edit->SetLeftDownHandler(OnFieldLeftDown, self);
    CTN3ControlList::LetEventsThrough(edit);
    edit->SetJustification(kFieldTextPlacement, 1, 0);
    const bool lengths = id == kUnitWidthField || id == kUnitHeightField;
    field->SetNumericEntry(1, lengths ? 0 : 1);
  }
  return 0;
}

void CTN2ResizePane::TileBackground() {
  auto* background = dynamic_cast<CImWidget*>(FindWidget(kBackgroundImage));
  if (!background || !background->GetImage()) return;
  // The tile is a separate copy loaded under the widget's own id; it is repeated over the widget's
  // image and freed on return.
  std::unique_ptr<CImage> tile(CreateImageFromResourceId(kBackgroundImage, nullptr, nullptr));
  if (tile) TileImage(background->GetImage(), tile.get(), 0);
}

int CTN2ResizePane::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  if (code == kMessageControlClick) {
    // The sender is matched by address against the bound controls, so a click from anything else
    // is ignored.
    for (int i = 0; i < m_controls.GetCount(); ++i)
      if (m_controls.GetAt(i) == sender) return OnButton(m_controls.GetAt(i));
    return 0;
  }
  if (code != CTN3TypeControl::kMessageValueChosen) return 0;
  const float* value = PointerOf<const float>(payload);
  auto* control = dynamic_cast<CTN2Control*>(sender);
  if (!value || !control) return 0;
  if (control == m_controls.Find(kUnitModeControl)) {
    SetPixelMode(*value == 0.0f ? 1 : 0, 0, 1);
    return 2;
  }
  if (control == m_controls.Find(kKeepProportionsToggle)) {
    m_keepProportions = *value == 1.0f ? 1 : 0;
    return 2;
  }
  return 0;
}

int CTN2ResizePane::OnNotify(uint32_t code, tCCmdTarget* sender, int64_t) {
  // The pane listens to the whole application, so this also arrives for widgets of other windows;
  // CommitField picks out its own fields.
  if (code == kFocusLost) CommitField(dynamic_cast<const CWidget*>(sender));
  return 0;
}

int CTN2ResizePane::OnButton(CTN2Control* control) {
  switch (control->GetControlId()) {
    case kWindowSizeButton:
      if (const CTN3UIManager* manager = GetUIManager(); manager && manager->GetBackdrop())
        return UpdateFields(1, manager->GetBackdrop()->GetWidth(),
                            manager->GetBackdrop()->GetHeight(), 1);
      return 0;
    case kTracingSizeButton: {
      CImage* tracing = nullptr;
      // The answer comes back through the pointer's address. A failed query or no tracing image
      // leaves the size as it is.
      if (QueryBackbone(kMessageTracingImage, this, PayloadOf(&tracing)) == 0 && tracing)
        return UpdateFields(1, tracing->GetWidth(), tracing->GetHeight(), 1);
      return 0;
    }
    case kSizeMenuButton:
      // Rebuilt before every showing, since the presets may have changed; if that fails, no menu
      // opens.
      if (BuildSizeMenu() == 0) return ShowMenu(kSizeMenu, -1, control->GetWidget());
      return 0;
    case kUnitMenuButton:
      return ShowMenu(kUnitMenu, kUnitItems[m_printUnit], control->GetWidget());
    case kAnchorMenuButton:
      return ShowMenu(kAnchorMenu, -1, control->GetWidget());
    default:
      // OK, Cancel and any button not listed above end here. OnClosed gets the id as the result
      // and decides by it whether to send anything.
      return Close(1, 1, control->GetControlId(), 0);
  }
}

int CTN2ResizePane::ShowMenu(int menuId, int checkedItem, CWidget* anchor) {
  CTN3UIManager* manager = GetUIManager();
  CTN3MenuManager* menus = manager ? manager->GetMenuManager() : nullptr;
  if (!menus) return 0;
  tCArray<int> checked;
  // With -1 no item is ticked. The unit menu passes the present unit's item, so unit 2 ticks
  // 0xB2D05F0E.
  if (checkedItem != -1) checked.Add(checkedItem);
  CTN3MenuInfo request;
  request.descriptionId = menuId;
  request.checkedIds = &checked;
  request.anchorWidget = anchor;
  return menus->ShowPopupMenu(&request, this);
}

int CTN2ResizePane::OnMenuChoice(int menu, int item) {
  switch (menu) {
    case kUnitMenu:
      if (const int unit = UnitOfItem(item)) {
        m_printUnit = unit;
        if (CTN3UIManager* manager = GetUIManager()) manager->SetSizeUnit(unit);
        // The pixel size goes back in unchanged, so only the figures shown in the print unit are
        // worked out anew.
        UpdateFields(1, m_newSize.x, m_newSize.y, 1);
      }
      return 2;
    case kAnchorMenu:
      // Anchor items are numbered in sequence: 0xB2D05E46 minus the first, 0xB2D05E42, gives
      // anchor 4. ChooseAnchor ignores results outside 0 to 8.
      ChooseAnchor(item - kFirstAnchorItem);
      return 2;
    case kSizeMenu:
      return OnSizeMenuChoice(item);
    default:
      return 0;
  }
}

void CTN2ResizePane::ApplyTint(uint32_t colour, int redraw) {
  m_controls.SetTint(colour);
  // Build passes 0 for redraw, as the pane is still being put together then.
  if (redraw && m_content) m_content->Present();
}

int CTN2ResizePane::OnOpened() {
  // Focus goes to the width field of the panel on show, with its text selected so that typing
  // replaces it.
  if (CTxEdWidget* first = FieldText(m_pixelMode ? kWidthField : kUnitWidthField)) {
    first->TakeFocus(1);
    first->SelectAll(1);
  }
  return 0;
}
