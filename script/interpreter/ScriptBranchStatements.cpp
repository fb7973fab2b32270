#include <cstdint>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptCondition.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptManager.h"

namespace {

bool IsLoopExit(ScriptFlowState state) {
  return state == kScriptFlowBreak || state == kScriptFlowContinue;
}

}  // namespace

// The flow state 0 or 1 stays in the scope that holds the if, where the
// statement after the body (after its "}" for a block) finds it.
int CScriptManager::RunIf(int length) {
  tCString& line = m_currentLine;
  ConsumeScriptText(line, length);
  if (!ConsumeScriptPrefix(line, u"(")) return kResultBadParameter;
  int32_t holds = 0;
  if (const int read = ReadScriptCondition(&holds, line, GetEvalContext())) return read;
  if (!ConsumeScriptPrefix(line, u")")) return kResultBadParameter;
  if (SkipSpaceAndComments() != kResultSuccess) return kResultBadParameter;

  if (ConsumeScriptPrefix(line, u"{")) {
    if (!holds) {
      if (const int skipped = SkipBracedBlock(1)) return skipped;
      m_context.frame.current.flowState = kScriptFlowIfSkipped;
      return kResultHandled;
    }
    m_context.frame.current.flowState = kScriptFlowIfRan;
    const int pushed = ScriptScopeStack::Push(m_context.frame, tCString());
    return pushed ? pushed : kResultHandled;
  }
  if (!holds) {
    if (const int skipped = SkipStatement(0)) return skipped;
    m_context.frame.current.flowState = kScriptFlowIfSkipped;
    return kResultHandled;
  }
  bool returned = false;
  const int ran = RunBodyStatement(&returned);
  if (returned || (ran != kResultSuccess && ran != kResultHandled)) return ran;
  // The body's ";" goes with it, as a skipped body's does: left, it would
  // be an empty statement that loses the flow state an else needs.
  ConsumeScriptPrefix(line, u";");
  ScriptFlowState& state = m_context.frame.current.flowState;
  if (!IsLoopExit(state)) state = kScriptFlowIfRan;
  return kResultHandled;
}

// Once a branch of a chain ran, every later branch is skipped, though the
// conditions of its "else if" are still read.
int CScriptManager::RunElse(int length, ScriptFlowState previous) {
  tCString& line = m_currentLine;
  ConsumeScriptText(line, length);
  if (previous != kScriptFlowIfRan && previous != kScriptFlowIfSkipped) return kResultBadParameter;
  const bool runs = previous == kScriptFlowIfSkipped;

  if (BeginsWithText(line, u"if")) {
    if (runs) return RunStatements();
    ConsumeScriptText(line, 2);
    int32_t unused = 0;
    if (const int read = ReadScriptCondition(&unused, line, GetEvalContext())) return read;
    if (SkipSpaceAndComments() != kResultSuccess) return kResultBadParameter;
    if (const int skipped = SkipBody()) return skipped;
    m_context.frame.current.flowState = kScriptFlowIfRan;
    return kResultHandled;
  }

  if (SkipSpaceAndComments() != kResultSuccess) return kResultBadParameter;
  if (!runs) {
    const int skipped = SkipBody();
    return skipped ? skipped : kResultHandled;
  }
  if (ConsumeScriptPrefix(line, u"{")) {
    const int pushed = ScriptScopeStack::Push(m_context.frame, tCString());
    return pushed ? pushed : kResultHandled;
  }
  bool returned = false;
  const int ran = RunBodyStatement(&returned);
  return ran || returned ? ran : kResultHandled;
}

int CScriptManager::SkipBody() {
  if (ConsumeScriptPrefix(m_currentLine, u"{")) return SkipBracedBlock(1);
  return SkipStatement(0);
}

int CScriptManager::RunBodyStatement(bool* returned) {
  const int depth = m_context.callStack.GetCount();
  int ran = RunStatements();
  if ((ran == kResultSuccess || ran == kResultHandled) && m_context.callStack.GetCount() > depth) {
    if (const int finished = RunCallToEnd(depth)) ran = finished;
  }
  *returned = m_context.callStack.GetCount() < depth;
  return ran;
}
