#pragma once
#include <cstdint>

#include "framework/base/WideString.h"
#include "ui/kit/PopupListControl.h"

class CStickerManager;

// The sticker spray's sheet in the tool settings: a label and the chosen
// sheet's name; a click opens the sticker library's sheets as a popup menu
// and the choice goes to the owner as the property's value, the sheet's
// index in the library. Its entries are the library's sheets, in library
// order, filled in whenever the control is built (the pane builds it again
// when the library changes).
class CTN3StickerSheetListControl : public CTN3PopupListControl {
 public:
  static constexpr int kResource = 130570;
  static constexpr int kEntriesList = 130572;
  static constexpr int kNotFoundText = static_cast<int>(3000000236u);

  CTN3StickerSheetListControl();

  // The build value is not used: the list is always the library's.
  int Build(int64_t buildValue) override;
  // The value -1 names the tool's private sheet, which is no library
  // sheet: the name shown is then empty.
  int HandleControlMessage(uint32_t code, tCCmdTarget* sender, int64_t payload, int set) override;

  // The text a sheet is shown by: its file's title, else its name.
  static tCString SheetText(const CStickerManager& manager, int index);

 private:
  CStickerManager* Manager();
  // The entries made again from the library: 0, 24 without the list.
  int FillEntries();
};
