#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "ui/kit/ControlList.h"
#include "ui/kit/PromptCustomData.h"
#include "ui/manager/Pane.h"

// The modal question and message dialog: a caption, a message and up to
// three buttons, asked with a CTN3YesNoDialogSetup through
// "CID_ShowYesNoDialog". When one of its buttons (or Enter, which stands
// for the first) closes it, the requester hears 0xFF001115 with the
// dialog as sender and 1 for the first button, 0 for the second, 2 for
// the third; Esc closes it without a reply. Made once and reused.
class CTN3YesNoDialog : public CTN3Pane {
 public:
  static constexpr int kPaneId = 124800;
  static constexpr int kFirstButtonId = 124801;
  static constexpr int kSecondButtonId = 124802;
  static constexpr int kThirdButtonId = 124803;
  static constexpr int kMessageId = 124804;
  static constexpr int kCaptionId = 124805;
  static constexpr uint32_t kMessageAnswered = 0xFF001115u;
  // The interface sound played as it opens (payload 2).
  static constexpr uint32_t kMessageSound = 0xFF00001Fu;
  static constexpr int kOpeningSound = 2;
  // Below the message, room for the buttons.
  static constexpr int kButtonRowHeight = 44;
  static constexpr int kButtonGap = 10;

  CTN3YesNoDialog();
  ~CTN3YesNoDialog() override;

  int Build(int64_t first, int64_t second) override;
  int OnUIMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;
  // One request: the setup's address in first. 22 without the caption
  // widget, 6 without a setup, 24 without the message widget.
  int Refresh(int transition, int redraw, int64_t first, int64_t second) override;
  int OnClosed(int64_t first, int64_t second) override;
  void OnHidden() override;
  int OnOpened() override;
  void ApplyTint(uint32_t colour, int redraw) override;
  // The buttons go before the widgets they point into.
  int DestroyWidgets() override;
  // The question asked: the request's caption id.
  int GetQuestionId() const override { return m_captionId; }

  // The first entry of the request's custom data with the key, or null;
  // valid until the next request.
  const CTN3YesNoCustomData* FindCustomData(int32_t key) const;
  CTN2Control* FindButton(int id) const { return m_controls.Find(id); }
  int ResetControls();
  int GetCaptionId() const { return m_captionId; }
  // 1, 0 or 2 by the button that closed the dialog until its answer is
  // sent; -1 before and after.
  int GetResult() const { return m_result; }

  // The frame's key-down callback, the dialog as data: every key is taken.
  static int OnKey(intptr_t dialog, CWidget* widget, CWidget** handled, int key);

 protected:
  // The request's custom data, for dialogs that answer with entries of
  // their own.
  tCArray<CTN3YesNoCustomData>& GetCustomData() { return m_customData; }

 private:
  // Labels, visibility and places of the buttons for the request.
  void ArrangeButtons(const struct CTN3YesNoDialogSetup& setup);

  int m_captionId = -1;
  tCArray<CTN3YesNoCustomData> m_customData;
  CTN3ControlList m_controls;
  int m_result = -1;
};
