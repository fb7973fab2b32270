#pragma once
#include <cstdint>

#include "ui/kit/Control.h"

class CTN3PushButton;
class CTN3TextEdit;
class CTxEdWidget;

// A whole-number entry field for a font size with a drop-down arrow of the
// usual sizes: typing a number and committing it, or choosing a preset,
// reports the size to the owner as a float.
class CTN3FontSize : public CTN3Control {
 public:
  // To the owner: the size, through a pointer to a float.
  static constexpr uint32_t kMessageValueChosen = 0xFF001039u;
  // From the owner, through a pointer to a float: with the set flag the
  // size to show, without it a query the control answers.
  static constexpr uint32_t kMessageValue = 0xFF00103Au;
  // From the menu manager: a choice of a popup menu; the sender argument
  // is the menu's description id, the payload the value.
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  static constexpr int kLabelId = 130561;
  static constexpr int kEntryId = 130562;
  static constexpr int kArrowId = 130563;
  static constexpr int kUnitId = 130564;
  // The preset sizes, shared by every font size control.
  static constexpr int kPresetListId = 130565;
  // What the preset list's resource holds until the first control fills it.
  static constexpr int32_t kPresetPlaceholder = static_cast<int32_t>(0xB2D05F13u);
  // The arrow's label string and state image.
  static constexpr int kArrowLook = 130050;
  // The gap between the parts laid in a row.
  static constexpr int kGap = 5;

  CTN3FontSize();
  ~CTN3FontSize() override;

  // 22 without the typing field or the arrow; 24 when either control
  // cannot be made.
  int Build(int64_t buildValue) override;
  int ResetHighlight() override;
  int SetTint(uint32_t colour, int present) override;
  int HandleControlMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // The size rounded to a whole number in the field.
  int SetSize(float size, int present);

  CTN3TextEdit* GetEntry() const { return m_entry; }
  CTN3PushButton* GetArrowButton() const { return m_arrowButton; }
  // Whether a typed size waits for Enter, Escape or a press elsewhere.
  bool IsTyping() const { return m_holdsFocusCapture; }

 private:
  CTxEdWidget* EntryField() const;
  int BindEntry(CWidget* field);
  int BindArrow(CWidget* arrow);
  // Ends the typing: the field lets go of the input it took, the window's
  // focus and the selection.
  void EndTyping(CTxEdWidget* field);
  void ReportTypedSize(CTxEdWidget* field);
  // The presets at the pointer, the size shown checked.
  void OpenPresetMenu();
  static void FillPresets();
  static int OnEditStart(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnTypingKey(intptr_t data, CWidget* widget, CWidget** handled, int key);
  static int OnOutsidePress(intptr_t data, CWidget* widget, uint32_t code, tCCmdTarget* sender,
                            int64_t value);

  CTN3TextEdit* m_entry = nullptr;
  CTN3PushButton* m_arrowButton = nullptr;
  // Escape shows it again.
  float m_sizeAtEditStart = 0.0f;
  // The field's own entry on the input stack, removed by identity.
  bool m_holdsFocusCapture = false;
};
