#pragma once
#include <cstdint>

#include "ui/kit/PromptPane.h"

class CRichTextWidget;
class CWidget;

// The modal prompt that asks for a text of several lines at the pointer:
// the question in its title bar, a rich-text field it makes itself over
// its layout, OK and Cancel. OK answers the requester with the whole text;
// Cancel and Esc answer nothing. Enter and Esc in the field belong to the
// field (a new line, nothing).
class CMLStringPrompt : public CTN3PromptPane {
 public:
  static constexpr int kPaneId = 129500;
  // The field below the title bar, over the content less the button strip.
  static constexpr float kFieldTop = 30.0f;
  static constexpr float kFieldHeightLess = 75.0f;
  static constexpr float kFontSize = 14.0f;

  CMLStringPrompt();
  ~CMLStringPrompt() override;

  // Only the clicks of OK and Cancel: none of the pane's own messages.
  int OnMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // The buttons, the field and the keys: 0, also when the field cannot be
  // made (the prompt then answers nothing).
  int Build(int64_t, int64_t) override;
  // One request, the setup's address in first: 0; 2 while the prompt is
  // open (the request is dropped); 6 without setup; 5 when its data cannot
  // be copied.
  int Refresh(int, int redraw, int64_t first, int64_t second) override;
  int OnOpened() override;
  // The answer, for OK (first 101001).
  int OnClosed(int64_t first, int64_t second) override;
  int DestroyWidgets() override;

  // Null when it could not be made; the widget tree owns it.
  CRichTextWidget* GetEditField() const { return m_editField; }

  // The key callback of the frame, for the keys the field did not take,
  // and its way into the field; the data is the prompt.
  static int OnKey(intptr_t data, CWidget* widget, CWidget** handled, int key);
  static int ForwardKey(intptr_t data, CWidget* field, CWidget** handled, int key);

 private:
  void MakeEditField();

  CRichTextWidget* m_editField = nullptr;
};
