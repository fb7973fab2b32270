/*
 * Adds a script function to the list from the text of its head. The name must be followed by "(",
 * with blanks or tabs allowed between; other text gives kResultHandled and adds nothing.
 */
#include <new>
#include <string_view>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptText.h"
#include "script/values/ScriptFuncList.h"

int CScriptFuncList::DeclareFunction(int32_t returnType, const tCString& head, uint32_t positionLow,
                                     uint32_t positionHigh, int32_t line) {
  const int nameEnd = FindFirstOfSet(head, 0, kScriptNameDelimiterSet);
  if (nameEnd == -1) return kResultHandled;
  const std::u16string_view view = head.View();
  const size_t bracket = view.find_first_not_of(u" \t", static_cast<size_t>(nameEnd));
  if (bracket == std::u16string_view::npos || view[bracket] != u'(') return kResultHandled;

  const tCString name = head.Left(nameEnd);
  if (name.GetLength() != nameEnd) return kResultOutOfMemory;
  // The high half is widened before the shift so no bits are lost: high 1 and low 16 give
  // 4294967312.
  const int64_t position = static_cast<int64_t>(uint64_t{positionHigh} << 32 | positionLow);
  auto* function = new (std::nothrow) CScriptVarDef::CFunction(name, returnType, position, line);
  if (!function) return kResultOutOfMemory;
  // The new entry is still owned here until AddKey succeeds, so either failure must delete it.
  if (function->name.GetLength() != nameEnd || AddKey(function) != kResultSuccess) {
    delete function;
    return kResultOutOfMemory;
  }
  return kResultSuccess;
}
