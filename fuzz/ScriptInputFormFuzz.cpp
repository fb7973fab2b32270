// Reads arbitrary UTF-16 text as the field description of a script's input
// form, over a small list of variable names. Every row kept is bounded and
// names a listed variable or none.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/base/WideChar.h"
#include "fuzz/FuzzInput.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "ui/script/ScriptInputFields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  const tCString description(text.data(), static_cast<int>(text.size()));
  static constexpr const char16_t* kListed[] = {u"a", u"size", u"Who"};
  auto isListed = [](const tCString& name) {
    for (const char16_t* listed : kListed)
      if (WideCompareNoCase(listed, name.GetText()) == 0) return true;
    return false;
  };
  std::vector<SScriptInputLine> rows;
  int cut = 0;
  if (ParseScriptInputFields(description, isListed, rows, cut) != 0) {
    FUZZ_CHECK(rows.empty());
    return 0;
  }
  FUZZ_CHECK(static_cast<int>(rows.size()) <= kMaxScriptInputRows);
  FUZZ_CHECK(cut >= 0);
  for (const SScriptInputLine& row : rows) {
    FUZZ_CHECK(row.label.GetLength() <= kMaxScriptInputLabel);
    FUZZ_CHECK(!row.label.IsEmpty() || !row.name.IsEmpty());
    if (row.name.IsEmpty()) continue;
    FUZZ_CHECK(isListed(row.name));
    FUZZ_CHECK(row.name.View().find_first_of(ScriptNameDelimiters) == std::u16string_view::npos);
  }
  return 0;
}
