#pragma once
#include <cstdint>
#include <vector>

#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"
#include "script/values/ScriptVariable.h"
#include "ui/kit/ControlPane.h"
#include "ui/script/ScriptInputFields.h"

class CWidget;

// The form's setup: the field description and the script's variables it
// names, in the order of their "$$"; the variables are not owned.
class CTN3ScriptInputPaneData : public tCBaseObject {
 public:
  CTN3ScriptInputPaneData(const tCString& text,
                          const tCArray<CScriptVarDef::CVariable*>* list);
  CTN3ScriptInputPaneData& operator=(const CTN3ScriptInputPaneData& other);

  tCString description;
  tCArray<CScriptVarDef::CVariable*> variables{-1};
};

// The form a running script opens with InputBox to ask for values: a row
// per line of the description, a text, an edit field for a real, int or
// string variable or a toggle for a flag. OK writes the values and lets the
// run go on; Cancel and Esc stop it with nothing written. While the form
// is open the run waits; should the run end another way, the form closes
// without writing into variables that may be gone. UI thread only.
class CTN3ScriptInputPane : public CTN3ControlPane {
 public:
  static constexpr int kPaneId = 140300;
  static constexpr int kTextLineId = 140301;
  static constexpr int kFieldRowId = 140305;
  static constexpr int kEditAreaId = 140306;
  static constexpr int kFieldLabelId = 140307;
  static constexpr int kToggleId = 140310;
  static constexpr int kRowsCutString = 140320;
  static constexpr uint32_t kMessageModeChanged = 0xFF001148u;
  static constexpr int kStringEditWidth = 120;
  static constexpr int kFirstRowY = 5;
  static constexpr int kGapAfterText = 2;
  static constexpr int kGapAfterField = 5;
  static constexpr int kTallestTextLine = 500;
  static constexpr int kLabelGap = 15;
  static constexpr int kLabelSlack = 25;

  CTN3ScriptInputPane();
  ~CTN3ScriptInputPane() override;

  int Refresh(int, int, int64_t request, int64_t) override;
  int OnOpened() override;
  // The fields take the tint as the frame's own controls do.
  void ApplyTint(uint32_t colour, int redraw) override;
  int BuildControls(int64_t, int64_t) override { return 0; }
  int OnControlEvent(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int Accept(int buttonId) override;

  int ParseFieldDescription(const CTN3ScriptInputPaneData* setup);
  int BuildFieldControls();
  // The first listed variable of the name, ignoring case; the pane's own
  // list when none is given.
  CScriptVarDef::CVariable* FindVariable(const tCString& name,
                                         const CTN3ScriptInputPaneData* setup = nullptr) const;
  void ClearFields();
  static int OnFieldKey(intptr_t pane, CWidget* widget, CWidget** handled, int key);

  const std::vector<SScriptInputLine>& GetLines() const { return m_lines; }
  int GetFieldCount() const { return m_fields.GetCount(); }
  CTN2Control* GetField(int index) const { return m_fields.GetAt(index); }
  const std::vector<CWidget*>& GetFocusOrder() const { return m_focusOrder; }

 private:
  int AddTextLine(const tCString& label, int y);
  int AddFieldRow(int line, CScriptVarDef::CVariable& variable, int y);
  int AddToggleRow(int line, const CScriptVarDef::CVariable& variable, int y);
  // Writes the field's text into the variable: 0, or 6 for a real that
  // is no finite number.
  int StoreField(CTN2Control& field, CScriptVarDef::CVariable& variable);
  void MoveFocus(CWidget* from, int backwards);

  CTN3ControlList m_fields;
  std::vector<CWidget*> m_focusOrder;
  CTN3ScriptInputPaneData m_setup{tCString(), nullptr};
  std::vector<SScriptInputLine> m_lines;
};
