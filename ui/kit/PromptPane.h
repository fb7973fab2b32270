#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Array.h"
#include "ui/kit/PromptCustomData.h"
#include "ui/manager/Pane.h"

class CTN2Control;
struct CTN3StringPromptSetup;

// What the string prompts share: the OK and Cancel buttons of their layout,
// the custom data of the request they answer, the interface tint, their
// placement at the pointer and the answer to the requester. A prompt is
// made once and opened again for every request.
class CTN3PromptPane : public CTN3Pane {
 public:
  static constexpr int kOkId = 101001;
  static constexpr int kCancelId = 101002;
  static constexpr int kOkLabel = static_cast<int>(3000000016u);
  static constexpr int kCancelLabel = static_cast<int>(3000000015u);
  // The answer: the address of the text, valid only during the call.
  static constexpr uint32_t kMessageReply = 0xFF00104Eu;
  // To the interface: the opening sound (payload its number).
  static constexpr uint32_t kMessagePlaySound = 0xFF00001Fu;
  static constexpr int kOpeningSound = 2;

  explicit CTN3PromptPane(int paneId);
  ~CTN3PromptPane() override;

  // The first entry of the current request's custom data with the key;
  // null when none has it.
  const CTN3StringPromptCustomData* FindCustomData(int32_t key) const;

  // Every button takes the colour; with redraw the content is shown again.
  void ApplyTint(uint32_t colour, int redraw) override;
  // Every button returns to its resting look.
  int ResetControls();
  // The controls go before the widgets they are bound to.
  int DestroyWidgets() override;

 protected:
  // Binds the OK and Cancel buttons the content holds, with their labels;
  // a button that cannot be made or bound is left out.
  void BindButtons();
  // The id of the control among the prompt's that sent a message; -1 for
  // any other sender.
  int ControlIdOf(const tCCmdTarget* sender) const;
  // Takes the request's custom data, resets the buttons and takes the
  // tint: 0, or 5 when the data cannot be copied.
  int BeginRequest(const CTN3StringPromptSetup& setup);
  // The frame at the pointer, on the pointer's monitor, and the opening
  // sound.
  void ShowAtPointer();
  // The text to the requester, when the requester is still there to hear
  // it: a requester deleted while the prompt was open hears nothing.
  void Answer(const tCString& text);
  // The binding's events reach it through the content, as the layout
  // lets them reach the content itself.
  static void LetEventsThrough(CWidget* widget);

  tCArray<CTN3StringPromptCustomData> m_customData;
  std::vector<std::unique_ptr<CTN2Control>> m_controls;
};

// The question of a request: its message, else the interface string of
// its message id unless that is unset ("%"), else empty.
tCString PromptQuestion(const CTN3StringPromptSetup& setup);
// The interface tint; the default tint without interface manager.
uint32_t InterfaceTint();
