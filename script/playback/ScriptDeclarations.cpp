#include <cstdint>
#include <string_view>

#include "framework/base/ErrorReporter.h"
#include "framework/base/Result.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptDeclaration.h"
#include "script/values/ScriptFuncList.h"

namespace {

bool MayDefineFunctions(int blockId) {
  return blockId == CScriptManager::kBlockNeutral || blockId == CScriptManager::kBlockEvents;
}

}  // namespace

// A function's head keeps its parameters and body in the file: the record
// holds where its "(" is, and the body is passed over until a call.
int CScriptManager::ParseDeclaration(int type, const CScriptVarDef::CVariable* initial) {
  tCString& text = m_currentLine;
  // A "(" that begins the line as read is a parameter list's, declared on
  // entering the function.
  const size_t head = m_lineCopy.View().find(u'(');
  if (MayDefineFunctions(GetCurrentBlockId()) && head != std::u16string_view::npos && head > 0) {
    const size_t bracket = text.View().find(u'(');
    if (type == kScriptVarFile) {
      ::ReportError(kResultBadParameter, m_lineCopy + u" : Not a valid function type.");
      return kResultBadParameter;
    }
    const uint64_t position =
        static_cast<uint64_t>(GetFrontPosition() + 2 * static_cast<int64_t>(bracket));
    const int declared = m_context.functions.DeclareFunction(
        type, text, static_cast<uint32_t>(position), static_cast<uint32_t>(position >> 32),
        m_context.frame.line);
    if (declared == kResultSuccess) {
      const size_t end = text.View().find(u')');
      if (end == std::u16string_view::npos) return kResultBadParameter;
      ConsumeScriptText(text, static_cast<int>(end) + 1);
      return SkipStatement(0);
    }
    if (declared != kResultHandled) return declared;
  }
  const ScriptEvalContext context = GetEvalContext();
  if (const int declared = DeclareScriptVariable(*context.variables, type, text, initial,
                                                 *context.scopes, *context.globals,
                                                 *context.functions))
    return declared;
  TrimScriptSpace(text);
  return kResultSuccess;
}
