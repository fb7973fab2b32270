/*
 * Runs the part of a layer adjustment dialog that does not depend on the adjustment. Build wires
 * the key, tick and drag handlers, binds the buttons, lets the derived class add its rows through
 * AddSlider and AddToggle, then stacks and tints them. Values the user chooses reach the derived
 * class through SetControlValue, and SyncControls carries its values back to the controls. Buttons
 * and keys both end in CloseWith, and OnClosed either commits or renders the painting without the
 * preview.
 */
#include "ui/dialogs/AdjustmentDlgBase.h"

#include <new>

#include "canvas/Canvas.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "paint/Layer.h"
#include "framework/imaging/Image.h"
#include "framework/widgets/Backdrop.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/XFormWidget.h"
#include "paint/Layer.h"
#include "ui/kit/BlockSlider.h"
#include "ui/kit/PushButton.h"
#include "ui/kit/ToggleControl.h"
#include "ui/kit/YesNoDialogSetup.h"
#include "ui/command/CommandParameter.h"
#include "ui/manager/UIManager.h"

namespace {

constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr uint32_t kMessageControlClick = 0xFF001034u;
// The value messages run in opposite directions: a control sends this one to the dialog, the
// dialog sends the next one to a control. Both carry the address of a float.
constexpr uint32_t kMessageValueChosen = 0xFF001039u;
constexpr uint32_t kMessageSetValue = 0xFF00103Au;

}  // namespace

CAdjustmentDlgBase::CAdjustmentDlgBase(int paneId) : CTN3Pane(paneId) {
  m_releaseAfterClose = 0;
  m_hasFrameMenu = 0;
}

CAdjustmentDlgBase::~CAdjustmentDlgBase() {
  m_controls.Clear();
  m_buttons.Clear();
}

int CAdjustmentDlgBase::DestroyWidgets() {
  m_controls.Clear();
  m_buttons.Clear();
  // The container is a borrowed pointer into the content's widgets, so it is cleared before the
  // base class destroys them; AddRow and LayoutControls test it for null.
  m_container = nullptr;
  return CTN3Pane::DestroyWidgets();
}

int CAdjustmentDlgBase::Build(int64_t, int64_t) {
  if (!m_content) return kResultResourceNotFound;
  m_frame->SetKeyDownHandler(OnKey, reinterpret_cast<intptr_t>(this));
  m_content->SetTickHandler(OnTick, reinterpret_cast<intptr_t>(this));
  m_container = m_content->FindChildById(kControlContainer);
  CWidget* preview = m_content->FindChildById(kPreviewWidget);
  if (!preview) return kResultResourceNotFound;
  preview->SetDragHandler(OnNavigatorDrag, reinterpret_cast<intptr_t>(this));
  m_previewFrame = preview->GetFrame();
  if (CWidget* ok = m_content->FindChildById(kOkButton))
    m_buttons.Bind<CTN3PushButton>(ok, this, kOkLabel, -1);
  if (CWidget* cancel = m_content->FindChildById(kCancelButton))
    m_buttons.Bind<CTN3PushButton>(cancel, this, kCancelLabel, -1);
  // Rows come first, then places, then colour: LayoutControls and ApplyTint walk the lists filled
  // up to here, so a row added later stays unplaced and untinted until they run again.
  if (const int result = BuildControls()) return result;
  LayoutControls();
  if (const CTN3UIManager* manager = GetUIManager()) ApplyTint(manager->GetInterfaceTint(), 0);
  return kResultSuccess;
}

// Success does not promise a row: one that cannot be loaded or added leaves the pointer null with
// result 0, so callers test both.
int CAdjustmentDlgBase::AddRow(int rowId, CWidget*& row) {
  row = nullptr;
  if (!m_container) return kResultResourceNotFound;
  row = CImWidget::CreateFromResource(rowId, nullptr, nullptr);
  if (row && m_container->AddChild(row, 0) != kResultSuccess) {
    // Until AddChild succeeds the row has no parent to own it, so it is deleted here.
    delete row;
    row = nullptr;
  }
  return kResultSuccess;
}

int CAdjustmentDlgBase::AddSlider(int id, const CTN3BlockSliderCreator& creator, float initial) {
  CWidget* row = nullptr;
  if (const int result = AddRow(kSliderRow, row); result || !row) return result;
  if (CTN2Control* slider = m_controls.Bind<CTN3BlockSlider>(row, this, PayloadOf(&creator), id))
    slider->OnMessage(kMessageSetValue, this, PayloadOf(&initial), 1);
  return kResultSuccess;
}

int CAdjustmentDlgBase::AddToggle(int id, int on) {
  CWidget* row = nullptr;
  if (const int result = AddRow(kToggleRow, row); result || !row) return result;
  if (CTN2Control* toggle = m_controls.Bind<CTN3ToggleControl>(row, this, id, id)) {
    // A toggle takes the same float message as a slider, which lets SyncControls treat both alike.
    float value = on ? 1.0f : 0.0f;
    toggle->OnMessage(kMessageSetValue, this, PayloadOf(&value), 1);
  }
  return kResultSuccess;
}

int CAdjustmentDlgBase::SyncControls() {
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CTN2Control* control = m_controls.GetAt(i);
    float value = 0.0f;
    // A non-zero result means the derived dialog does not know the id, and that control keeps what
    // it shows.
    if (GetControlValue(control->GetControlId(), value) == 0)
      control->OnMessage(kMessageSetValue, this, PayloadOf(&value), 1);
  }
  return kResultSuccess;
}

void CAdjustmentDlgBase::LayoutControls() {
  float y = kControlSpacing;
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CWidget* widget = m_controls.GetAt(i)->GetWidget();
    widget->SetY(y, 0);
    // A row whose frame ends at 40 puts the next one at 50. After the last row y includes the
    // spacing below it, so it serves as the container's height.
    y = static_cast<float>(widget->GetFrame().bottom + kControlSpacing);
  }
  if (m_container) m_container->SetHeight(y, 0);
  int height = m_container ? m_container->GetFrame().bottom : static_cast<int>(y);
  if (CWidget* ok = m_content->FindChildById(kOkButton)) {
    ok->SetY(static_cast<float>(height), 0);
    if (CWidget* cancel = m_content->FindChildById(kCancelButton))
      cancel->SetY(static_cast<float>(height), 0);
    // Both buttons share one top edge, but only the OK button's bottom decides the pane's height.
    height = ok->GetFrame().bottom + kControlSpacing;
  }
  SetHeight(height, 0);
}

void CAdjustmentDlgBase::ApplyTint(uint32_t colour, int redraw) {
  m_buttons.SetTint(colour);
  m_controls.SetTint(colour);
  if (redraw && m_content) m_content->Present();
}

int CAdjustmentDlgBase::OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int) {
  auto* control = dynamic_cast<CTN2Control*>(sender);
  if (!control) return 0;
  if (code == kMessageControlClick) {
    const int id = control->GetControlId();
    if (id == kOkButton || id == kCancelButton) CloseWith(id);
    return 0;
  }
  if (code == kMessageValueChosen) {
    // Only a flag is set, so several values chosen before the next attempt lead to a single return
    // of the focus.
    m_regainFocus = true;
    if (const float* value = PointerOf<const float>(payload))
      return SetControlValue(control->GetControlId(), *value);
  }
  return 0;
}

void CAdjustmentDlgBase::CloseWith(int result) { Close(1, 1, result, 0); }

int CAdjustmentDlgBase::OnKey(intptr_t data, CWidget* widget, CWidget** handled, int key) {
  auto* pane = reinterpret_cast<CAdjustmentDlgBase*>(data);
  if (key != kEnter && key != kEscape) return 0;
  *handled = widget;
  // Escape closes with 0 and the Cancel button with its own id; OnClosed treats both alike, since
  // it compares only with the OK button's id.
  pane->CloseWith(key == kEnter ? kOkButton : 0);
  return 0;
}

int CAdjustmentDlgBase::OnOpened() {
  // Not being modal, the pane hears keys only along the focus path, and it
  // has no field of its own that would take the focus.
  if (m_frame) m_frame->TakeFocus(1);
  return 0;
}

void CAdjustmentDlgBase::RegainFocusAfterTyping() {
  if (!m_regainFocus || !m_frame) return;
  // Cleared before the backdrop is looked up, so an attempt that finds none is not repeated.
  m_regainFocus = false;
  auto* backdrop = dynamic_cast<CBackdrop*>(m_frame->GetBackdrop());
  if (!backdrop) return;
  // Else Return and Escape went past the dialog to the main window, where
  // Return hides every pane, the dialog with them.
  const CWidget* focused = backdrop->GetFocusedWidget();
  // The backdrop holding the focus itself counts as nobody holding it; any other focused widget
  // keeps it.
  if (!focused || focused == backdrop) m_frame->TakeFocus(1);
}

int CAdjustmentDlgBase::OnClosed(int64_t first, int64_t) {
  CCanvas* canvas = GetCanvas();
  if (!canvas) return kResultSuccess;
  m_previewState = kPreviewStopped;
  if (const CTN3UIManager* manager = GetUIManager(); manager && manager->GetBackdrop())
    manager->GetBackdrop()->TakeFocus(1);
  if (static_cast<int32_t>(first) == kOkButton) {
    if (const int result = Commit()) return result;
    DropWorkCopies();
    return kResultSuccess;
  }
  DropWorkCopies();
  // The layer needs no restoring, because previews change only the clone. Rendering the whole
  // painting from the real stack replaces what they left in the canvas image.
  return RenderWholePainting(*canvas);
}

int CAdjustmentDlgBase::AskConvertLayer() {
  CTN3UIManager* manager = GetUIManager();
  if (!manager) return kResultSuccess;
  CTN3YesNoDialogSetup setup;
  setup.captionId = kConvertQuestion;
  setup.message = manager->GetUIString(kConvertText);
  // The text marks its line breaks with @, so "one@two" is shown on two lines.
  setup.message.ReplaceChar(u'@', u'\n');
  setup.yesLabelId = kOkLabel;
  setup.noLabelId = kCancelLabel;
  setup.requester = this;
  // The result covers only the command. The answer comes as a separate message, which the derived
  // dialog must hand to OnConvertAnswer, as OnUIMessage here does not.
  return manager->ExecuteCommand(kShowYesNo, CommandParameter::Record(&setup), this);
}

int CAdjustmentDlgBase::OnConvertAnswer(uint32_t code, int64_t payload, int set,
                                        uint32_t showCommand) {
  if (code != kMessageYesNoAnswer || !set || !m_content || !m_content->IsVisible()) return 0;
  if (payload != 1) return 0;
  // The conversion has to succeed before the show command runs again, since GetPaintLayer returns
  // null for a layer of another kind.
  if (const int result = SendToBackbone(kMessageConvertLayer, this, m_layerIndex)) return result;
  if (CTN3UIManager* manager = GetUIManager()) manager->ExecuteCommand(showCommand, {}, this);
  return 0;
}
