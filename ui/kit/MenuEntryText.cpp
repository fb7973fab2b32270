/*
 * Peels off at most one leading mark, then cuts at the first ">", so "*Fit>Sizes" gives a radio
 * item "Fit" whose submenu is named "Sizes".
 */
#include "ui/kit/MenuEntryText.h"

SMenuEntryText ReadMenuEntryText(std::u16string_view text, std::u16string_view separatorText) {
  SMenuEntryText entry;
  if (text.starts_with(u'*')) {
    entry.radio = true;
    text.remove_prefix(1);
  } else if (text.starts_with(u'+')) {
    text.remove_prefix(1);
  } else if (text == separatorText) {
    entry.separator = true;
    return entry;
  }
  const size_t split = text.find(u'>');
  entry.label = text.substr(0, split);
  if (split != std::u16string_view::npos) entry.submenuName = text.substr(split + 1);
  return entry;
}
