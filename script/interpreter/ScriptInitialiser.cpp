/*
 * Cuts a declaration's text down to its value: " = 5 " becomes "5", while a lone "=" leaves
 * nothing and fails.
 */
#include "script/interpreter/ScriptInitialiser.h"

#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptText.h"

int StripInitialiserEquals(tCString& text) {
  text.TrimRight(ScriptWhiteSpace);
  TrimScriptSpace(text);
  if (text.IsEmpty()) return kResultBadParameter;
  if (BeginsWith(text, u'=')) ConsumeScriptText(text, 1);
  return text.IsEmpty() ? kResultBadParameter : kResultSuccess;
}
