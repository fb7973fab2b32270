#pragma once
#include <string>
#include <string_view>

// How a menu description's entry text reads: a leading "*" makes a radio
// item, else a leading "+" is dropped, else the separator text makes a
// separator; then the first ">" parts the label from the name of the
// submenu's description.
struct SMenuEntryText {
  bool radio = false;
  bool separator = false;
  std::u16string label;
  // Empty for an item without a submenu.
  std::u16string submenuName;
};

// An empty text is a separator only when the separator text is empty too.
SMenuEntryText ReadMenuEntryText(std::u16string_view text, std::u16string_view separatorText);
