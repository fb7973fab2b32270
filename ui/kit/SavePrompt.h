#pragma once
#include <cstdint>

#include "ui/kit/ControlList.h"
#include "ui/manager/Pane.h"

// The modal question whether the painting is saved before an operation
// discards it. It is opened with an operation code (low 32 bits of the
// payload) that it hands back unchanged with the answer, once per opening,
// to the interface manager: 0xFF00001C save, 0xFF00001D do not save,
// 0xFF00001E cancel. Made once and reused.
class CSavePrompt : public CTN3Pane {
 public:
  static constexpr int kPaneId = 1000;
  static constexpr int kTextId = 1001;
  static constexpr int kSaveId = 1010;
  static constexpr int kDoNotSaveId = 1011;
  static constexpr int kCancelId = 1012;
  static constexpr int kTitleString = static_cast<int>(3000000421u);
  // Two fields at "|", shown as two paragraphs.
  static constexpr int kTextString = static_cast<int>(3000000420u);
  static constexpr int kCancelLabelString = static_cast<int>(3000000015u);
  // Below the text, room for the title bar and the buttons.
  static constexpr int kExtraHeight = 87;
  static constexpr uint32_t kAnswerSave = 0xFF00001Cu;
  static constexpr uint32_t kAnswerDoNotSave = 0xFF00001Du;
  static constexpr uint32_t kAnswerCancel = 0xFF00001Eu;
  // The interface sounds as it opens (2) and once it has closed (3).
  static constexpr uint32_t kMessageSound = 0xFF00001Fu;
  static constexpr int kOpeningSound = 2;
  static constexpr int kClosingSound = 3;

  CSavePrompt();
  ~CSavePrompt() override;

  // 22 at the first of the three buttons the layout lacks.
  int Build(int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  // Sends the answer of the button that closed it: 3, or the receiver's
  // failure.
  int OnClosed(int64_t first, int64_t second) override;
  int OnOpened() override;
  void ApplyTint(uint32_t colour, int redraw) override;
  // The buttons go before the widgets they point into.
  int DestroyWidgets() override;

  int GetOperationCode() const { return m_operationCode; }
  CTN2Control* FindButton(int id) const { return m_controls.Find(id); }

  // The frame's key-down callback, the prompt as data: every key is taken;
  // Enter and "Y" save, "N" does not, Esc cancels; F10 and the numeric
  // pad's point do nothing.
  static int OnKey(intptr_t prompt, CWidget* widget, CWidget** handled, int key);

 private:
  // Closes with the answer while the prompt is open; once it is closing,
  // a further key or click answers nothing.
  int Answer(int buttonId);

  int m_operationCode = -1;
  CTN3ControlList m_controls;
};
