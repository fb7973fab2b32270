#pragma once
#include <cstdint>
#include <memory>

#include "ui/kit/PromptPane.h"
#include "ui/kit/StringPromptSetup.h"

class CTN3TextEdit;
class CWidget;

// The modal prompt that asks for one line of text at the pointer: a
// question sized to its text, a text edit control that may take only
// numbers or a number of characters, OK and Cancel. OK and Enter answer
// the requester with the text once its check function accepts it; a
// refused text is explained in a message dialog and the prompt stays.
// Cancel and Esc answer nothing.
class CStringPrompt : public CTN3PromptPane {
 public:
  static constexpr int kPaneId = 101000;
  static constexpr int kQuestionId = 101005;
  static constexpr int kFieldId = 101006;
  // Shown for a refused text whose check names no message; "@" breaks its
  // lines.
  static constexpr int kRefusedString = static_cast<int>(3000000249u);
  static constexpr uint32_t kShowYesNoDialogCommand = 0xB2DFA164u;
  // The prompt's size while its question fits on one line.
  static constexpr int kMinWidth = 240;
  static constexpr int kOneLineHeight = 114;
  // Below the question: the field and the buttons.
  static constexpr int kBelowQuestion = 76;
  static constexpr int kSideMargins = 20;
  // However narrow the main window, the question wraps at this width at
  // least.
  static constexpr int kLeastWrapWidth = 20;

  CStringPrompt();
  ~CStringPrompt() override;

  // Only the clicks of OK and Cancel: none of the pane's own messages.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // The buttons, the field's control and the keys: 0; 22 without the
  // field in the layout, 24 when its control cannot be made or bound.
  int Build(int64_t, int64_t) override;
  // One request, the setup's address in first: 0; 2 while the prompt is
  // open (the request is dropped); 22 without the question widget; 6
  // without setup; 5 when its data cannot be copied; 24 without the field.
  int Refresh(int, int redraw, int64_t first, int64_t second) override;
  int OnOpened() override;
  // The answer, for OK (first 101001).
  int OnClosed(int64_t first, int64_t second) override;
  int DestroyWidgets() override;

  // OK: the check function's accepted text closes the prompt; a refused
  // one shows why, and the prompt stays.
  int Submit(int buttonId, int high);

  int GetMinWidth() const { return m_minWidth; }
  CTN3TextEdit* GetEditControl() const { return m_editControl.get(); }

  // The key callbacks of the frame and of the field; the data is the
  // prompt.
  static int OnKey(intptr_t data, CWidget* widget, CWidget** handled, int key);
  static int ForwardKey(intptr_t data, CWidget* field, CWidget** handled, int key);

 private:
  // The question's size and the prompt's for the question's text.
  void FitToQuestion(CWidget* question);
  void SetUpField(const CTN3StringPromptSetup& setup);

  int m_minWidth = kMinWidth;
  std::unique_ptr<CTN3TextEdit> m_editControl;
  StringPromptValidator m_validator = nullptr;
};
