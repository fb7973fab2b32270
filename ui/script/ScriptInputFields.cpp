/*
 * Splits the description into lines in one pass and turns each into a label and a variable name,
 * asking the caller's isListed whether a name is known. Views into the description are used
 * throughout, and strings are copied only for that question and for the rows kept.
 */
#include "ui/script/ScriptInputFields.h"

#include <algorithm>
#include <string_view>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"

namespace {

constexpr std::u16string_view kBlank = u"\t \n\r";

std::u16string_view Trim(std::u16string_view text) {
  const size_t start = text.find_first_not_of(kBlank);
  if (start == std::u16string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlank) - start + 1);
}

tCString Text(std::u16string_view text) {
  return tCString(text.data(), static_cast<int>(text.size()));
}

}  // namespace

int ParseScriptInputFields(const tCString& description,
                           const std::function<bool(const tCString& name)>& isListed,
                           std::vector<SScriptInputLine>& rows, int& rowsCut) {
  rows.clear();
  rowsCut = 0;
  const std::u16string_view text = Trim(description.View());
  if (text.empty()) return kResultBadParameter;
  // With a line feed anywhere, lines end at line feeds and Trim removes the carriage return left
  // by a CR LF pair; otherwise carriage returns alone separate them.
  const char16_t breakChar = text.find(u'\n') != std::u16string_view::npos ? u'\n' : u'\r';
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(breakChar, start), text.size());
    const std::u16string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    const size_t mark = line.find(u'$');
    std::u16string_view label = Trim(line.substr(0, mark));
    std::u16string_view name;
    // The name starts two characters after the first mark: "Width $$w" gives the label "Width" and
    // the name "w".
    if (mark != std::u16string_view::npos && mark + 2 < line.size()) {
      name = Trim(line.substr(mark + 2));
      name = name.substr(0, std::min(name.find_first_of(ScriptNameDelimiters), name.size()));
    }
    label = label.substr(0, std::min<size_t>(label.size(), kMaxScriptInputLabel));
    // A line with a mark asks for a variable: one not listed drops it.
    if (mark != std::u16string_view::npos && (name.empty() || !isListed(Text(name)))) continue;
    if (label.empty() && name.empty()) continue;
    // Counted only after the drops above, so rowsCut holds usable rows alone.
    if (static_cast<int>(rows.size()) == kMaxScriptInputRows) {
      ++rowsCut;
      continue;
    }
    rows.push_back({Text(label), Text(name)});
  }
  return kResultSuccess;
}
