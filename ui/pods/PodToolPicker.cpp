/*
 * Builds the picker's buttons and keeps the highlighted tool, the size label, the tints and the
 * live preview in step with the backbone. Build finds the widgets by id and binds the buttons into
 * m_controls, the list that SelectTool and ApplyTint walk, so it has to be filled before either
 * can have an effect. From then on OnUIMessage drives the pane: control messages go to the press,
 * drag and click handlers, while announced tool and size changes refresh the label, the preview
 * and the highlight.
 */
#include "ui/pods/PodToolPicker.h"

#include <cmath>
#include <new>

#include "framework/base/Array.h"
#include "framework/imaging/ColourSpace.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageResourceLoad.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/WidgetEffectTexture.h"
#include "framework/widgets/XFormWidget.h"
#include "tools/base/ToolBase.h"
#include "ui/kit/Button.h"
#include "ui/kit/PushButton.h"
#include "ui/manager/PaneFactory.h"
#include "ui/manager/UIManager.h"
#include "ui/pods/PodManager.h"
#include "ui/pods/PodMenuBar.h"
#include "ui/pods/PodMessages.h"
#include "ui/pods/ToolPreview.h"

namespace {

// The buttons' commands in the order of their widgets.
constexpr uint32_t kButtonCommands[] = {
    0xB2DFA069u, 0xB2DFA078u, 0xB2DFA06Bu, 0xB2DFA06Cu, 0xB2DFA079u, 0xB2DFA06Au, 0xB2DFA06Du,
    0xB2DFA070u, 0xB2DFA077u, 0xB2DFA075u, 0xB2DFA06Fu, 0xB2DFA072u, 0xB2DFA073u, 0xB2DFA071u,
    0xB2DFA06Eu, 0xB2DFA07Du, 0xB2DFA07Au, 0xB2DFA07Eu, 0xB2DFA076u, 0xB2DFA074u,
};
// Icon ids run in step with the button ids, 21 lower: button 109261 takes icon 109240, button
// 109280 takes icon 109259.
constexpr int kIconOffset = 21;
// The icon lies in the over effects' last place, drawn as it is.
constexpr int kIconEffectPlace = 3;
constexpr int kIconBlendMode = 0;
// The tool list, answered by the backbone.
constexpr uint32_t kMessageToolList = 0xFF00105Du;
// Tints greyer than this leave the tool buttons their own tint.
constexpr float kGreyTintSaturation = 0.2f;

}  // namespace

// The range test keeps the table index within 0..19, so the table needs one entry for each id from
// kFirstButtonId to kLastButtonId. Id 109263 gives index 2 and so 0xB2DFA06B. The commands turn
// negative as int32_t, but none of them equals -1.
int32_t CTN3PodToolPicker::CommandForButtonId(int widgetId) {
  if (widgetId < kFirstButtonId || widgetId > kLastButtonId) return -1;
  return static_cast<int32_t>(kButtonCommands[widgetId - kFirstButtonId]);
}

// Searches the same table backwards: 0xB2DFA06B stands at index 2, so its icon is 109261 + 2 - 21
// = 109242.
int CTN3PodToolPicker::IconIdForCommand(int32_t command) {
  for (int index = 0; index <= kLastButtonId - kFirstButtonId; ++index)
    if (static_cast<int32_t>(kButtonCommands[index]) == command)
      return kFirstButtonId + index - kIconOffset;
  return -1;
}

CTN3PodToolPicker::CTN3PodToolPicker() : CTN3Pane(kPaneId) {
  m_stateTag = kStateTag;
  m_hasTitleBar = 0;
  m_hasCloseButton = 0;
  m_pinned = 1;
}

CTN3PodToolPicker::~CTN3PodToolPicker() { m_controls.Clear(); }

// The live preview was made over the preview widget, so it goes before the base class takes the
// widgets down. The two raw pointers are cleared because the pane does not own what they point to;
// UpdateSizeLabel and AskSize test them and return early afterwards.
int CTN3PodToolPicker::DestroyWidgets() {
  m_livePreview.reset();
  m_controls.Clear();
  m_preview = nullptr;
  m_sizeLabel = nullptr;
  return CTN3Pane::DestroyWidgets();
}

bool CTN3PodToolPicker::HasTool(int toolId) {
  const tCArray<CToolBase*>* tools = nullptr;
  // The backbone fills in a pointer to its own list, which is only read here and not freed. If the
  // query goes unanswered the pointer stays null and the tool counts as lacking.
  QueryBackbone(kMessageToolList, this, PayloadOf(&tools));
  if (!tools) return false;
  for (int i = 0; i < tools->GetCount(); ++i)
    if ((*tools)[i] && (*tools)[i]->GetToolId() == toolId) return true;
  return false;
}

void CTN3PodToolPicker::BuildToolButton(CWidget* widget, int32_t command) {
  widget->SetUserValue(kCommandUserValue, command);
  if (CImage* icon = CreateImageFromResourceId(IconIdForCommand(command), nullptr, nullptr)) {
    auto* effect = new (std::nothrow) CWidgetEffectTexture();
    // The icon is deleted here only while no effect has taken it: when the allocation or SetImage
    // failed. Deleting a null effect is harmless.
    if (!effect || effect->SetImage(icon, 0)) {
      delete icon;
      delete effect;
    } else {
      effect->SetBlendMode(kIconBlendMode, 0);
      widget->ApplyEffect(effect, 0);
      // A non-zero result means the widget did not take the effect, which then still has to be
      // freed here.
      if (widget->SetOverEffect(effect, kIconEffectPlace, 0)) delete effect;
    }
  }
  auto* button = m_controls.Bind<CTN3PushButton>(widget, this, 0, kToolButtonControlId);
  if (!button) return;
  button->SetAutoSkin(0);
  button->SetToolTipText(GetUIManager() ? GetUIManager()->GetCommandName(command) : tCString());
  // A tool the program lacks shows greyed, and its click does nothing.
  if (!HasTool(CTN3UIManager::ToolIdFromCommand(command))) button->Disable();
}

int CTN3PodToolPicker::Build(int64_t, int64_t) {
  CWidget* content = GetWidget();
  if (!content) return 0;
  m_preview = content->FindChildById(kPreviewId);
  if (m_preview) {
    if (auto* preview = m_controls.Bind<CTN2Button>(m_preview, this, 0, -1))
      preview->SetToolTipId(kPreviewTipString);
    // Without a maker, or with a preview widget that is no image widget, m_livePreview stays
    // empty; PaintPreview then does nothing and the rest of the picker works the same.
    const ToolPreviewMaker maker = GetToolPreviewMaker();
    if (auto* shown = dynamic_cast<CImWidget*>(m_preview); maker && shown)
      m_livePreview = maker(shown);
  }
  m_sizeLabel = dynamic_cast<CTxWidget*>(content->FindChildById(kSizeLabelId));
  if (CWidget* grip = content->FindChildById(kGripId)) {
    if (auto* button = m_controls.Bind<CTN2Button>(grip, this, 0, -1))
      button->SetToolTipId(kGripTipString);
  }
  for (int id = kFirstButtonId; id <= kLastButtonId; ++id)
    if (CWidget* widget = content->FindChildById(id))
      BuildToolButton(widget, CommandForButtonId(id));
  // These three calls come last because they act on the controls and the label found above. The -1
  // arguments ask the backbone for the current tool and its size.
  if (CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  SelectTool(-1, 0);
  UpdateSizeLabel(-1.0f, 0);
  return 0;
}

int CTN3PodToolPicker::SelectTool(int toolId, int updateNow) {
  if (toolId == -1) QueryBackbone(pod_message::kCurrentToolId, this, PayloadOf(&toolId));
  const int32_t command = CTN3UIManager::CommandFromToolId(toolId);
  // A tool without a command leaves the highlight where it was.
  if (command == -1) return 0;
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    auto* button = dynamic_cast<CTN3PushButton*>(m_controls.GetAt(i));
    // The preview and the grip are in m_controls too, bound with control id -1; this keeps them
    // out of the highlighting.
    if (!button || button->GetControlId() != kToolButtonControlId) continue;
    if (button->GetWidget()->GetUserValue(kCommandUserValue) == command)
      button->SetHighlight(1, 1, 0);
    else
      button->ResetHighlight();
  }
  if (updateNow && GetWidget()) GetWidget()->Present();
  return 0;
}

bool CTN3PodToolPicker::CurrentToolHasSize() {
  // Starts at 1, so a query that goes unanswered treats the tool as one with a size.
  int32_t hasSize = 1;
  QueryBackbone(pod_message::kCurrentToolHasSize, this, PayloadOf(&hasSize));
  return hasSize != 0;
}

int CTN3PodToolPicker::UpdateSizeLabel(float size, int updateNow) {
  if (!m_sizeLabel) return 0;
  if (!CurrentToolHasSize()) {
    m_sizeLabel->SetVisible(0, updateNow);
    return 0;
  }
  m_sizeLabel->SetVisible(1, 0);
  // -1 is passed as a literal and is exact in a float, so the plain comparison is reliable.
  if (size == -1.0f) {
    if (const int result = QueryBackbone(pod_message::kToolSize, this, PayloadOf(&size)))
      return result;
  }
  // A size of 0.256 becomes 25.6 and shows as 26%. A size of 0.002 rounds to 0 and shows as 1%, so
  // the label does not read 0%.
  const double rounded = std::nearbyint(static_cast<double>(size) * 100.0);
  tCString text(rounded < 1.0 ? 1 : static_cast<int>(rounded));
  text.Append(u"%");
  m_sizeLabel->SetText(text, 1, 0);
  if (updateNow && GetWidget()) GetWidget()->Present();
  return 0;
}

void CTN3PodToolPicker::ApplyTint(uint32_t colour, int updateNow) {
  float hue = 0.0f, lightness = 0.0f, saturation = 0.0f;
  // Unpacks red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7 into 0..1. Only the
  // saturation is used: 0xFF808080 has three equal channels, hence saturation 0, and gives the
  // tool buttons the replacement tint.
  RgbToHsl(static_cast<float>((colour >> 16) & 0xFF) / 255.0f,
           static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
           static_cast<float>(colour & 0xFF) / 255.0f, &hue, &lightness, &saturation);
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CTN2Control* control = m_controls.GetAt(i);
    if (control->GetWidget()->GetId() == kGripId) {
      // The grip is coloured through its widget, not through its control's tint.
      if (auto* grip = dynamic_cast<CCoWidget*>(control->GetWidget())) grip->SetColour(colour, 0);
    } else if (control->GetControlId() == kToolButtonControlId) {
      control->SetTint(saturation < kGreyTintSaturation ? kGreyTintReplacement : colour, 0);
    } else {
      control->SetTint(colour, 0);
    }
  }
  if (updateNow && GetWidget()) GetWidget()->Present();
}

int CTN3PodToolPicker::Refresh(int, int, int64_t, int64_t) {
  // Refreshed as it opens: shown from now on.
  PaintPreview(1);
  return SelectTool(-1, 0);
}

// Only a picker that shows its preview, or is opening, paints it. A failed
// demonstration leaves the preview as it was: the tool still works.
void CTN3PodToolPicker::PaintPreview(int opening) {
  if (m_livePreview && (opening || IsShown())) m_livePreview->PaintDemo();
}

// Docked, the bottom-left pods stand around the pane again.
void CTN3PodToolPicker::OnTransformChanged() {
  CTN3UIManager* manager = GetUIManager();
  CTN3PodManager* pods = manager ? manager->GetPodManager() : nullptr;
  if (GetFloatingWindow() || !pods) return;
  pods->LayoutGroups(CTN3PodManager::kBottomLeft);
  pods->UpdateScreen();
}

// The payload's meaning depends on the code: a pointer for the drag record, the size and the
// prompt's reply, each tested for null before use, but the tool id itself for
// kMessageToolSelected. The setting and size cases act only when set is non-zero.
int CTN3PodToolPicker::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
  switch (code) {
    case CTN2Control::kMessageLeftPressed:
      return OnControlPress(sender);
    case 0xFF00103Bu:
      return PointerOf<const int32_t>(payload)
                 ? OnControlDrag(sender, PointerOf<const int32_t>(payload))
                 : 0;
    case CTN2Control::kMessageLeftClicked:
      return OnControlClick(sender);
    case CTN2Control::kMessageRightClicked:
      return OnControlRightClick(sender);
    case 0xFF000023u:
    case 0xFF000024u:
    case 0xFF0010AAu:
    case 0xFF0010F9u:
    // A setting changed elsewhere, as the Shift drag on the canvas sizes
    // the tool.
    case 0xFF001045u:
      if (set) {
        // The size is asked for again, as these codes are not read for a value.
        UpdateSizeLabel(-1.0f, 1);
        PaintPreview(0);
      }
      return 0;
    case pod_message::kToolSize:
      if (const float* size = PointerOf<const float>(payload); set && size) {
        UpdateSizeLabel(*size, 1);
        PaintPreview(0);
      }
      return 0;
    case CTN3UIManager::kMessageToolSelected: {
      // 0 announces the current tool. The button's update shows the
      // preview too: a tool without a demonstration leaves it cleared,
      // not with the last tool's stroke.
      const int toolId = static_cast<int32_t>(payload);
      // The label is changed without presenting; SelectTool presents the pane once for both when
      // the tool has a command.
      UpdateSizeLabel(-1.0f, 0);
      PaintPreview(0);
      SelectTool(toolId > 0 ? toolId : -1, 1);
      return 0;
    }
    case CTN3UIManager::kMessagePromptReply:
      if (const tCString* text = PointerOf<const tCString>(payload)) return OnSizeReply(*text);
      return 0;
    case CTN3UIManager::kMessageInterfaceClosing:
      DestroyWidgets();
      return 0;
    default:
      return 0;
  }
}

int CTN3PodToolPicker::OnControlClick(tCCmdTarget* sender) {
  auto* control = dynamic_cast<CTN2Control*>(sender);
  if (!control || !control->GetWidget()) return 0;
  // A click on the grip closes only a docked pane. On a floating one the grip serves to move it,
  // which OnControlPress and OnControlDrag handle.
  if (control->GetWidget()->GetId() == kGripId) {
    if (!GetFloatingWindow()) Close(0, 1, 0, 0);
    return 0;
  }
  if (control->GetControlId() != kToolButtonControlId) return 0;
  const int32_t command = control->GetWidget()->GetUserValue(kCommandUserValue);
  // The highlight is not touched here. It moves in SelectTool, once the selected tool is
  // announced, so it follows the backbone and not the click.
  if (command != -1 && GetUIManager())
    GetUIManager()->ExecuteCommand(static_cast<uint32_t>(command), CommandParameter(), nullptr);
  return 0;
}

int CTN3PodToolPicker::OnControlRightClick(tCCmdTarget* sender) {
  auto* control = dynamic_cast<CTN2Control*>(sender);
  if (!control || !control->GetWidget() || control->GetWidget()->GetId() != kGripId) return 0;
  return ShowCornerFrameMenu();
}

void RegisterPodPanes() {
  RegisterPaneClass(CTN3PodToolPicker::kPaneId, ConstructPane<CTN3PodToolPicker>);
  RegisterPaneClass(CTN3PodMenuBar::kPaneId, ConstructPane<CTN3PodMenuBar>);
}
