#pragma once
#include "ui/kit/CursorManager.h"
#include "ui/preferences/PreferenceEntry.h"

// The page of the canvas cursor: one of three cursor styles, whether the
// precise cursor is drawn magnified and how opaque it is. The cursor
// manager's values are shown; OK sends all three as commands, changed or
// not.
class CTN3PrefCursorEntry : public CTN3PreferenceEntry {
 public:
  static constexpr int kPageId = 124935;
  // The style buttons: precise, outline and tool cursors, then one that
  // stands for no style when the layout has it.
  static constexpr int kPreciseButton = 124936;
  static constexpr int kOutlineButton = 124937;
  static constexpr int kToolButton = 124938;
  static constexpr int kSpareButton = 124939;
  static constexpr int kFirstPicture = 124940;
  static constexpr int kFirstCaption = 124944;
  static constexpr int kMagnifyToggle = 124948;
  static constexpr int kOpacitySlider = 124949;
  static constexpr uint32_t kSetCursorStyle = CTN2CursorManager::kSetCursorStyle;
  static constexpr uint32_t kSetMagnifyPreciseCursor = CTN2CursorManager::kSetMagnifyPreciseCursor;
  static constexpr uint32_t kSetPreciseCursorOpacity = CTN2CursorManager::kSetPreciseCursorOpacity;

  CTN3PrefCursorEntry() { m_pageId = kPageId; }

  int BuildControls() override;
  int LoadSettings() override;
  int StoreSettings() override;
  int OnButtonClick(CTN2Control* control, int64_t payload) override;

  // Shows the button of the id as chosen and the others not; the opacity
  // slider works only for the precise style.
  void SelectCursorStyle(int buttonId, int redraw);
  int GetSelectedStyleButton() const { return m_selectedStyleButton; }

 private:
  void BindStyleButton(int index);

  int32_t m_selectedStyleButton = -1;
};
