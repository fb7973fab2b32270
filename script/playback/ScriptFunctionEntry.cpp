/*
 * Starts a call of a function written in the script. It moves the file to the function's text,
 * declares each parameter from the argument at the same position, and opens the parameter scope,
 * the call frame and the body's scope in that order. The place to resume at goes into the frame,
 * and a failure on the way restores the calling line and file position.
 */
#include <utility>

#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypeKeywords.h"
#include "script/interpreter/ScriptValueHolder.h"
#include "script/recorder/ScriptManager.h"

namespace {

// The calling line as it stands at the call, put back when the call fails,
// so that the error names the line of the call.
struct CallerPlace {
  tCString text;
  tCString lineText;
  int64_t linePosition;
  int64_t textPosition;
  int64_t filePosition;
  int32_t line;
};

}  // namespace

int CScriptManager::EnterScriptFunction(const CScriptVarDef::CFunction& function,
                                        tCArray<CScriptVarDef::CVariable*>& arguments) {
  // The arguments are taken over before the first check, so the caller's array is empty after
  // every outcome.
  ScriptValueArray values;
  for (int i = 0; i < arguments.GetCount(); ++i) values.Add(arguments[i]);
  arguments.RemoveAll();
  tCFile* const file = m_context.file;
  if (!file) return kResultInvalidFile;
  ScriptCallFrame& frame = m_context.frame;
  CallerPlace caller{m_currentLine, m_lineCopy, m_linePosition, m_lineTextPosition,
                     file->GetPosition(), frame.line};
  // Pass true while the parameter scope is open, or it stays on the stack. The saved texts are
  // moved out, so this can run only once.
  const auto fail = [&](int result, bool closeParameters) {
    if (closeParameters) ScriptScopeStack::Pop(frame);
    m_currentLine = std::move(caller.text);
    m_lineCopy = std::move(caller.lineText);
    m_linePosition = caller.linePosition;
    m_lineTextPosition = caller.textPosition;
    frame.line = caller.line;
    file->SetPosition(caller.filePosition);
    return result;
  };

  if (const int moved = file->SetPosition(function.position)) return fail(moved, false);
  frame.line = function.line - 1;
  // Copied, not moved: a later failure still needs the saved texts.
  frame.resumeText = caller.text;
  frame.resumeLineText = caller.lineText;
  frame.resumeLinePosition = caller.linePosition;
  frame.resumeTextPosition = caller.textPosition;
  m_currentLine.Empty();
  if (const int read = ReadNextLine()) return fail(read, false);
  tCString& line = m_currentLine;
  if (!ConsumeScriptPrefix(line, u"(")) return fail(kResultBadParameter, false);
  if (ScriptScopeStack::Push(frame, tCString())) return fail(kResultBadParameter, false);

  // Surplus arguments are dropped; a parameter without a keyword takes
  // none of them.
  const int count = values.Values().GetCount();
  // With three arguments for two parameters, passes 0 and 1 use the first two and ")" ends the
  // loop; with one argument, pass 1 fails. Text no keyword matches stays put until i reaches
  // count.
  for (int i = 0; !BeginsWith(line, u')'); ++i) {
    if (i >= count) return fail(kResultBadParameter, true);
    for (int k = 0; k < kScriptParameterKeywordCount; ++k) {
      const ScriptTypeKeyword& keyword = kScriptTypeKeywords[k];
      if (!ConsumeScriptPrefix(line, keyword.text)) continue;
      if (ParseDeclaration(keyword.type, values.Values()[i]))
        return fail(kResultBadParameter, true);
      break;
    }
    ConsumeScriptPrefix(line, u",");
    if (line.IsEmpty()) return fail(kResultBadParameter, true);
  }
  DeleteScriptValues(values.Values());
  ConsumeScriptText(line, 1);
  frame.current.resumePosition = caller.filePosition;
  frame.current.resumeLine = caller.line;

  if (const int skipped = SkipSpaceAndComments()) return fail(skipped, true);
  if (!ConsumeScriptPrefix(line, u"{")) return fail(kResultBadParameter, true);
  if (PushCallFrame()) return fail(kResultBadParameter, true);
  frame.current.flowState = kScriptFlowCallBoundary;
  if (ScriptScopeStack::Push(frame, tCString())) {
    ReturnToCaller();
    return fail(kResultBadParameter, false);
  }
  // The body has not run yet: the current line now starts just past its "{".
  return kResultSuccess;
}
