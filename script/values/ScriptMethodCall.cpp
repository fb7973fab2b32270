/*
 * Reads the fixed parts of a method call from the front of the text, consuming what it accepts.
 * The caller takes the arguments itself, between the opening step and the closing one.
 */
#include "script/values/ScriptMethodCall.h"

#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptText.h"

namespace CScriptVarDef {

int TakeMethodOpening(tCString& text, tCString* name) {
  const int end = FindFirstOfSet(text, 0, kScriptNameDelimiterSet);
  // Text without a delimiter is refused, and both strings end up empty.
  if (end < 0) {
    name->Empty();
    text.Empty();
    return kResultBadParameter;
  }
  if (name->Assign(text.GetText(), end) != kResultSuccess) return kResultOutOfMemory;
  ConsumeScriptText(text, end);
  return ConsumeScriptPrefix(text, u"(") ? kResultSuccess : kResultBadParameter;
}

int TakeMethodClosing(tCString& text) {
  return ConsumeScriptPrefix(text, u")") ? kResultSuccess : kResultBadParameter;
}

}  // namespace CScriptVarDef
