/*
 * Takes text already read off the front of a script line and finds where a quoted text ends.
 */
#include "script/interpreter/ScriptText.h"

#include <algorithm>

#include "script/interpreter/ScriptCharacterSets.h"

void ConsumeScriptText(tCString& text, int count) {
  const std::u16string_view view = text.View();
  const size_t from = std::min(static_cast<size_t>(std::max(count, 0)), view.size());
  const size_t next = SkipScriptWhiteSpace(view, from);
  if (next > 0) text.Delete(0, static_cast<int>(next));
}

int FindQuotedTextEnd(std::u16string_view text, size_t open) {
  // In "a\"b" opened at 0, the quote at 3 follows a backslash, so 5 is returned.
  for (size_t at = open + 1; at < text.size(); ++at)
    if (text[at] == u'"' && text[at - 1] != u'\\') return static_cast<int>(at);
  return static_cast<int>(text.size());
}
