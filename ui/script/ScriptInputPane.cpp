/*
 * Builds a form from the request passed to Refresh and, on OK, writes the answers back into the
 * script's own variables. Refresh copies the request into m_setup, parses it into m_lines and
 * builds one row for each line; every bound field's widget carries its line index as user value 0,
 * which is how Accept finds the variable again. Text fields also enter m_focusOrder, the ring that
 * Tab walks. The variables belong to the script, so they are written only while the script manager
 * is still waiting for the pane.
 */
#include "ui/script/ScriptInputPane.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "framework/app/AppBase.h"
#include "framework/base/ErrorReporter.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/base/WideChar.h"
#include "framework/text/widgets/TxEdWidget.h"
#include "framework/widgets/ImWidget.h"
#include "framework/widgets/TxWidget.h"
#include "framework/widgets/XFormWidget.h"
#include "platform/NumberText.h"
#include "platform/VirtualKeys.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptFlagVariable.h"
#include "script/values/ScriptIntVariable.h"
#include "script/values/ScriptRealVariable.h"
#include "script/values/ScriptStringVariable.h"
#include "ui/kit/TextEdit.h"
#include "ui/kit/ToggleControl.h"
#include "ui/manager/AppString.h"
#include "ui/manager/ScriptInputRequest.h"
#include "ui/manager/UIManager.h"
#include "ui/script/ScriptControlsLook.h"

namespace {

using Variable = CScriptVarDef::CVariable;

// Flags must not come here: every type other than real and int is cast to a string variable.
// AddFieldRow is the caller and is given just those three types.
tCString PrintedValue(const Variable& variable) {
  std::array<char16_t, 32> digits{};
  int count = 0;
  switch (variable.GetType()) {
    case kScriptVarReal:
      count = platform::PrintGeneral(
          std::span(digits.data(), 30),
          static_cast<const CScriptVarDef::CRealVariable&>(variable).GetValue());
      break;
    case kScriptVarInt:
      count = platform::PrintInt(std::span(digits.data(), 16),
                                 static_cast<const CScriptVarDef::CIntVariable&>(variable).GetValue());
      break;
    default:
      return static_cast<const CScriptVarDef::CStringVariable&>(variable).GetValue();
  }
  return tCString(digits.data(), count);
}

CScriptManager* Script() { return GetApplicationScriptManager(); }

}  // namespace

CTN3ScriptInputPaneData::CTN3ScriptInputPaneData(const tCString& text,
                                                 const tCArray<Variable*>* list)
    : description(text) {
  // Only the pointers are copied, so the variables must outlive the form's use of them. A null
  // list leaves the array empty.
  if (list)
    for (int i = 0; i < list->GetCount(); ++i) variables.Add((*list)[i]);
}

CTN3ScriptInputPaneData& CTN3ScriptInputPaneData::operator=(
    const CTN3ScriptInputPaneData& other) {
  if (this == &other) return *this;
  description = other.description;
  variables.RemoveAll();
  for (int i = 0; i < other.variables.GetCount(); ++i) variables.Add(other.variables[i]);
  return *this;
}

CTN3ScriptInputPane::CTN3ScriptInputPane() {
  m_layoutId = kPaneId;
  m_titleStringId = kPaneId;
  m_modal = 1;
  m_releaseAfterClose = 1;
  m_hasFrameMenu = 0;
}

CTN3ScriptInputPane::~CTN3ScriptInputPane() { m_fields.Clear(); }

Variable* CTN3ScriptInputPane::FindVariable(const tCString& name,
                                            const CTN3ScriptInputPaneData* setup) const {
  const CTN3ScriptInputPaneData& from = setup ? *setup : m_setup;
  for (int i = 0; i < from.variables.GetCount(); ++i) {
    Variable* variable = from.variables[i];
    if (variable && WideCompareNoCase(variable->GetName().GetText(), name.GetText()) == 0)
      return variable;
  }
  return nullptr;
}

// Names are checked against the setup passed in, which need not be the pane's own. Rows over the
// limit are reported, but the rows that were kept still make a form.
int CTN3ScriptInputPane::ParseFieldDescription(const CTN3ScriptInputPaneData* setup) {
  if (!setup) return kResultBadParameter;
  int cut = 0;
  const int parsed = ParseScriptInputFields(
      setup->description,
      [&](const tCString& name) { return FindVariable(name, setup) != nullptr; }, m_lines, cut);
  if (cut > 0) ReportError(kResultBadParameter, AppString(kRowsCutString));
  return parsed;
}

void CTN3ScriptInputPane::ClearFields() {
  // The controls are released before the widgets they are bound to are deleted, and the focus
  // order is emptied because it holds bare pointers to the same widgets.
  m_fields.Clear();
  m_focusOrder.clear();
  if (CWidget* body = GetBody())
    for (int id : {kTextLineId, kFieldRowId, kToggleId})
      while (CWidget* row = body->FindChildById(id)) body->DeleteChild(row, 0);
}

int CTN3ScriptInputPane::AddTextLine(const tCString& label, int y) {
  CWidget* body = GetBody();
  CTxWidget* text = CTxWidget::CreateFromResource(kTextLineId, nullptr, nullptr);
  // A nonzero result from AddChild means the body did not take the widget, so it is deleted here.
  // The unchanged y lets the next row use the place.
  if (!text || body->AddChild(text, 0)) {
    delete text;
    return y;
  }
  text->SetText(label, 0, 0);
  text->SetY(static_cast<float>(y), 0);
  return FitTextHeight(text, kTallestTextLine) + kGapAfterText;
}

int CTN3ScriptInputPane::AddFieldRow(int line, Variable& variable, int y) {
  CWidget* body = GetBody();
  CWidget* row = CWidget::CreateFromResource(kFieldRowId, nullptr, nullptr);
  if (!row || body->AddChild(row, 0)) {
    delete row;
    return y;
  }
  // A string gets its wider edit area before the control is bound and before the label is placed,
  // since both the label's position and its width are worked out from the edit's width.
  CWidget* edit = row->FindChildById(kEditAreaId);
  if (edit && variable.GetType() == kScriptVarString)
    edit->SetWidth(static_cast<float>(kStringEditWidth), 0);
  // The line index ties this field to m_lines; Accept reads it back from the widget.
  if (edit) edit->SetUserValue(0, line);
  CTN3TextEdit* field = edit ? m_fields.Bind<CTN3TextEdit>(edit, this, 0, kEditAreaId) : nullptr;
  CTxEdWidget* text = field ? field->GetTextWidget() : nullptr;
  if (!text) {
    body->DeleteChild(row, 0);
    return y;
  }
  m_focusOrder.push_back(text);
  // Real and int fields take numeric entry; the second argument is set for an int alone.
  if (variable.GetType() != kScriptVarString)
    field->SetNumericEntry(1, variable.GetType() == kScriptVarInt);
  text->SetText(PrintedValue(variable), 1, 0);
  text->SetKeyDownHandler(OnFieldKey, reinterpret_cast<intptr_t>(this));
  if (auto* label = dynamic_cast<CTxWidget*>(row->FindChildById(kFieldLabelId))) {
    // With a row 300 wide and a string edit of 120, the label starts at 135 and is 155 wide.
    label->SetX(static_cast<float>(edit->GetWidth() + kLabelGap), 0);
    label->SetWidth(static_cast<float>(row->GetWidth() - edit->GetWidth() - kLabelSlack), 0);
    label->SetText(m_lines[line].label, 0, 0);
  }
  row->SetY(static_cast<float>(y), 0);
  return row->GetFrame().bottom + kGapAfterField;
}

// Toggles are bound like the text fields and carry the same line index, but they do not join
// m_focusOrder, so Tab passes them by.
int CTN3ScriptInputPane::AddToggleRow(int line, const Variable& variable, int y) {
  CWidget* body = GetBody();
  CWidget* widget = CImWidget::CreateFromResource(kToggleId, nullptr, nullptr);
  if (!widget || body->AddChild(widget, 0)) {
    delete widget;
    return y;
  }
  widget->SetUserValue(0, line);
  auto* toggle = m_fields.Bind<CTN3ToggleControl>(widget, this, kToggleId, -1);
  if (!toggle) {
    body->DeleteChild(widget, 0);
    return y;
  }
  toggle->SetLabel(m_lines[line].label, 0);
  toggle->SetState(static_cast<const CScriptVarDef::CFlagVariable&>(variable).GetValue() ? 1 : 0,
                   0);
  widget->SetY(static_cast<float>(y), 0);
  return widget->GetFrame().bottom + kGapAfterField;
}

int CTN3ScriptInputPane::BuildFieldControls() {
  ClearFields();
  CWidget* body = GetBody();
  if (m_lines.empty() || !body) return kResultBadParameter;
  // y is the running top edge: each row builder places its row there and returns the top for the
  // next. A first text line starting at 5 whose bottom is at 25 puts the following row at 27.
  int y = kFirstRowY;
  for (int line = 0; line < static_cast<int>(m_lines.size()); ++line) {
    const SScriptInputLine& row = m_lines[line];
    if (row.name.IsEmpty()) {
      y = AddTextLine(row.label, y);
      continue;
    }
    Variable* variable = FindVariable(row.name);
    if (!variable) continue;
    switch (variable->GetType()) {
      case kScriptVarReal:
      case kScriptVarInt:
      case kScriptVarString: y = AddFieldRow(line, *variable, y); break;
      case kScriptVarFlag: y = AddToggleRow(line, *variable, y); break;
      default: break;
    }
  }
  body->SetHeight(static_cast<float>(y), 0);
  ResizeToContent(0);
  return kResultSuccess;
}

int CTN3ScriptInputPane::Refresh(int, int, int64_t request, int64_t) {
  const auto* asked = PointerOf<const SScriptInputRequest>(request);
  if (!asked) return kResultBadParameter;
  // The description is copied, so the form does not depend on the request after this call; the
  // variables are still reached through the script's pointers.
  m_setup = CTN3ScriptInputPaneData(asked->description,
                                    static_cast<const tCArray<Variable*>*>(asked->values));
  if (const int parsed = ParseFieldDescription(&m_setup)) return parsed;
  BuildFieldControls();
  // The tint comes after the build because the rows have just been recreated and would otherwise
  // lack it.
  if (CTN3UIManager* ui = GetUIManager()) ApplyTint(ui->GetInterfaceTint(), 0);
  return kResultSuccess;
}

void CTN3ScriptInputPane::ApplyTint(uint32_t colour, int redraw) {
  m_fields.SetTint(colour);
  CTN3ControlPane::ApplyTint(colour, redraw);
}

int CTN3ScriptInputPane::OnOpened() {
  // A form with only texts and toggles has no field to focus.
  if (m_focusOrder.empty()) return 0;
  m_focusOrder.front()->TakeFocus(1);
  if (auto* text = dynamic_cast<CTxEdWidget*>(m_focusOrder.front())) text->SelectAll(1);
  return 0;
}

int CTN3ScriptInputPane::OnControlEvent(uint32_t code, tCCmdTarget*, int64_t payload, int) {
  // Closing through Close rather than Accept means that no field is stored and EndRun is not
  // called for a run that is already over.
  if (code == kMessageInterfaceClosing) DestroyWidgets();
  // The run ended while the form was up: its variables may be gone.
  if (code == kMessageModeChanged && payload == kScriptRunEnded && IsOpen()) Close(0, 1, 0, 0);
  return 0;
}

void CTN3ScriptInputPane::MoveFocus(CWidget* from, int backwards) {
  const auto at = std::find(m_focusOrder.begin(), m_focusOrder.end(), from);
  if (at == m_focusOrder.end()) return;
  const int count = static_cast<int>(m_focusOrder.size());
  const int index = static_cast<int>(at - m_focusOrder.begin());
  // Stepping back adds count - 1 instead of subtracting, which keeps the index from going
  // negative: from the first of three fields, (0 + 2) % 3 gives the last.
  CWidget* target = m_focusOrder[(index + (backwards ? count - 1 : 1)) % count];
  // With a single field the target is the field itself, and its selection is left alone.
  if (target == from) return;
  target->TakeFocus(1);
  if (auto* text = dynamic_cast<CTxEdWidget*>(target)) text->SelectAll(1);
}

int CTN3ScriptInputPane::OnFieldKey(intptr_t pane, CWidget* widget, CWidget** handled, int key) {
  auto* form = reinterpret_cast<CTN3ScriptInputPane*>(pane);
  if (!form || !widget) return 0;
  switch (key) {
    case platform::kKeyTab: {
      if (handled) *handled = widget;
      CAppBase* app = GetApp();
      form->MoveFocus(widget, app && app->IsKeyDown(platform::kKeyShift));
      return 0;
    }
    case platform::kKeyReturn:
    case platform::kKeyEscape:
      // The field's editing ends, and the key does what it does on the frame.
      if (handled) *handled = widget;
      if (form->m_frame) form->m_frame->TakeFocus(1);
      // Return acts as OK. Esc passes 0, which Accept treats like any other button that is not OK:
      // the run stops.
      form->Accept(key == platform::kKeyReturn ? kOkId : 0);
      return 0;
    default: return widget->OnKeyDown(handled, key);
  }
}

int CTN3ScriptInputPane::StoreField(CTN2Control& field, Variable& variable) {
  switch (variable.GetType()) {
    case kScriptVarReal: {
      const double value = platform::ParseLeadingReal(field.GetText().View());
      // Finiteness is tested after narrowing, as a value such as 1e39 is finite as a double but
      // not as a float.
      const auto stored = static_cast<float>(value);
      if (!std::isfinite(stored)) return kResultBadParameter;
      static_cast<CScriptVarDef::CRealVariable&>(variable).SetValue(stored);
      return kResultSuccess;
    }
    case kScriptVarInt:
      // Numeric text for an int is read as a real and then truncated, so a fraction is dropped
      // rather than refused.
      static_cast<CScriptVarDef::CIntVariable&>(variable).SetValue(
          TruncateToInt(platform::ParseLeadingReal(field.GetText().View())));
      return kResultSuccess;
    case kScriptVarString:
      static_cast<CScriptVarDef::CStringVariable&>(variable).SetValue(field.GetText());
      return kResultSuccess;
    case kScriptVarFlag:
      static_cast<CScriptVarDef::CFlagVariable&>(variable).SetValue(
          static_cast<const CTN3ToggleControl&>(field).GetState() ? 1 : 0);
      return kResultSuccess;
    default: return kResultSuccess;
  }
}

// Works in two passes over the fields, the first only checking and the second only writing, so
// that a bad number in the last row cannot leave earlier variables already changed. While a check
// fails the form stays open and the run keeps waiting.
int CTN3ScriptInputPane::Accept(int buttonId) {
  CScriptManager* script = Script();
  // Only a run still waiting for the form keeps the variables it names.
  const bool waiting = script && script->GetMode() == kScriptWaitingForPane;
  const bool ok = buttonId == kOkId && waiting;
  if (ok) {
    // A number that is none keeps the form open on its field.
    for (int i = 0; i < m_fields.GetCount(); ++i) {
      CTN2Control* field = m_fields.GetAt(i);
      // An index past the parsed lines has no variable to check.
      if (field->GetWidget()->GetUserValue(0) >= static_cast<int>(m_lines.size())) continue;
      Variable* variable = FindVariable(m_lines[field->GetWidget()->GetUserValue(0)].name);
      if (variable && variable->GetType() == kScriptVarReal &&
          !std::isfinite(static_cast<float>(platform::ParseLeadingReal(field->GetText().View())))) {
        // Focus and selection go to the offending field, so typing replaces its text at once.
        if (CTxEdWidget* text = field->GetTextWidget()) {
          text->TakeFocus(1);
          text->SelectAll(1);
        }
        return kResultHandled;
      }
    }
    for (int i = 0; i < m_fields.GetCount(); ++i) {
      CTN2Control* field = m_fields.GetAt(i);
      const int line = field->GetWidget()->GetUserValue(0);
      if (line < 0 || line >= static_cast<int>(m_lines.size())) continue;
      // A text line has an empty name and no control, so the fields seen here come from lines that
      // name a variable.
      if (Variable* variable = FindVariable(m_lines[line].name)) StoreField(*field, *variable);
    }
  }
  // The values are stored before this call because the script may go on with them. When the run is
  // no longer waiting, EndRun is skipped and the form just closes.
  if (waiting) script->EndRun(ok ? 1 : 0);
  return Close(0, 1, buttonId, 0);
}
