#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "ui/kit/Control.h"

class CTextList;
class CTimeStep;
class CTxWidget;
class CWidgetEffectBase;

// The drop-down choice of dialogs and panes: a skinned box with a label
// that shows the current entry of a shared text list and opens the list as
// a popup menu when clicked. Its value is the index of the current entry,
// which the list itself keeps: every control and menu of the same list
// sees it.
class CTN3PopupListControl : public CTN3Control {
 public:
  // To the owner: the index chosen, through a pointer to a float.
  static constexpr uint32_t kMessageValueChosen = 0xFF001039u;
  // From the owner, through a pointer to a float: with the set flag the
  // index to show, without it a query the control answers.
  static constexpr uint32_t kMessageValue = 0xFF00103Au;
  // From the menu manager: a choice of the control's menu; the sender
  // argument is the menu's description id, the payload the value.
  static constexpr uint32_t kMessageMenuChoice = 0xFF00110Du;
  static constexpr int kLabelId = 130426;
  static constexpr int kDisplayId = 130427;
  static constexpr int kSkinId = 130001;
  // The glow's opacity while the pointer is over the box.
  static constexpr float kHoverGlow = 180.0f;
  // The display's left edge without a label, and its gap after one.
  static constexpr int kDisplayLeft = 10;
  static constexpr int kGap = 5;

  CTN3PopupListControl();

  // The build value's low word is the list's resource id. 24 when the list
  // cannot be found, the display's failure when it refuses the list.
  int Build(int64_t buildValue) override;
  // Lays the skin for the widget's size; 24 without it.
  int Restyle(int present) override;
  int OnResize(int present) override { return Restyle(present); }
  int ResetHighlight() override;
  int SetHighlight(int highlighted, int apply, int present) override;
  int ReleaseHighlight() override;
  int SetActive(int active, int apply, int present) override;
  int IsActive() override;
  // Both colours of the glow; its blend mode stays the resource's.
  int SetTint(uint32_t colour, int present) override;
  int HandleControlMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // The display's list, or null.
  CTextList* GetTextList() const;
  // Shows the entry; nothing for an index outside the list.
  int SelectIndex(int index);
  // The first entry of the text, letter case aside; with notify reported
  // to the owner and presented at once.
  int SelectByText(const tCString& text, int notify);
  // A menu's choice: nothing for another list or a value no entry has;
  // otherwise shown and reported.
  int SelectByValue(int descriptionId, int value);

  int GetListId() const { return m_listId; }

 private:
  CTimeStep* GlowFade() const;
  CWidgetEffectBase* Glow() const;
  CTxWidget* Display() const;
  void SetUpLabel();
  void ReportIndex(int index);
  static int OnClick(intptr_t data, CWidget* widget, CWidget** handled, tCPoint point);
  static int OnGlowTick(intptr_t data, CWidget* widget);

  int32_t m_listId = 0;
};
