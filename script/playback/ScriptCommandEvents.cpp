// A command event line: "CommandID:", the name (with an event's own fields
// after it), then for a command with a parameter "ParamType:", the type,
// "Value: {", the value and "}". What follows the "}" stays in the line for
// the statement loop.
#include <string_view>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptScopeStack.h"

namespace {

constexpr std::u16string_view kCommandKey = u"CommandID:";
constexpr std::u16string_view kTypeKey = u"ParamType:";

void TrimScriptSpaceAtEnd(tCString& text) { text.TrimRight(tCString(ScriptWhiteSpace)); }

}  // namespace

int CScriptManager::ReadCommandEvent() {
  tCString& line = m_currentLine;
  if (!ConsumeScriptPrefix(line, kCommandKey)) {
    ReportError(u"A command event without \"CommandID:\".");
    line.Empty();
    return kResultCancelled;
  }
  const size_t typeAt = line.View().find(kTypeKey);
  if (typeAt == std::u16string_view::npos) {
    tCString name = line;
    line.Empty();
    if (name.IsEmpty()) {
      ReportError(u"A command event without a command name.");
      return kResultCancelled;
    }
    return DispatchCommand(name, tCString(), tCString());
  }
  if (typeAt < 2) return kResultBadParameter;
  tCString name = line.Left(static_cast<int>(typeAt));
  TrimScriptSpaceAtEnd(name);
  ConsumeScriptText(line, static_cast<int>(typeAt + kTypeKey.size()));
  tCString type;
  if (const int space = FindFirstOfSet(line, 0, ScriptWhiteSpace); space < 0) {
    type = line;
    line.Empty();
  } else {
    type = line.Left(space);
    ConsumeScriptText(line, space + 1);
  }
  if (!ConsumeScriptPrefix(line, u"Value:") || !ConsumeScriptPrefix(line, u"{"))
    return kResultReadWriteFailed;
  if (WideCompareNoCase(type.GetText(), u"BinaryData") == 0) {
    ScriptScopeStack::Push(m_context.frame, tCString());
    BeginBinaryBlock(name);
    return kResultHandled;
  }
  const size_t close = line.View().find(u'}');
  if (close == std::u16string_view::npos) {
    ReportError(u"A command value without its closing \"}\".");
    line.Empty();
    return kResultCancelled;
  }
  // The recorder writes a space before the "}"; a value written without
  // one keeps its last character.
  tCString value = line.Left(static_cast<int>(close));
  TrimScriptSpaceAtEnd(value);
  TrimScriptSpace(value);
  ConsumeScriptText(line, static_cast<int>(close + 1));
  return DispatchCommand(name, type, value);
}
