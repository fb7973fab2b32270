/*
 * Finds the operator that begins the text by trying the table's rows in order, so "<<=" matches
 * whole before "<<" or "<" is tried.
 */
#include "script/interpreter/ScriptOperatorTokens.h"

#include "script/interpreter/ScriptText.h"

int TakeLeadingOperator(tCString& text) {
  const std::u16string_view view = text.View();
  for (const ScriptOperatorToken& row : kScriptOperatorTokens) {
    const std::u16string_view token(row.token);
    if (view.substr(0, token.size()) == token) {
      ConsumeScriptText(text, static_cast<int>(token.size()));
      return row.code;
    }
  }
  return kScriptOpNone;
}
