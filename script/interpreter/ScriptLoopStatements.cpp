#include <cstdint>

#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "script/interpreter/ScriptCondition.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptManager.h"

// A loop runs by reading its head again after every pass: the flow state
// the head finds in its scope tells a first entry (none), a pass (2 or 3),
// a break (4) and a continue (5) apart.

namespace {

bool IsPass(ScriptFlowState state) {
  return state == kScriptFlowFor || state == kScriptFlowContinue;
}

bool IsLoopExit(ScriptFlowState state) {
  return state == kScriptFlowBreak || state == kScriptFlowContinue;
}

}  // namespace

// for ( initialiser ; condition ; increment ) body
int CScriptManager::RunFor(int length, ScriptFlowState previous) {
  const int64_t head = GetFrontPosition();
  const int32_t headLine = m_context.frame.line;
  tCString& line = m_currentLine;
  ConsumeScriptText(line, length);
  if (!ConsumeScriptPrefix(line, u"(")) return kResultBadParameter;

  if (IsPass(previous) || previous == kScriptFlowBreak) {
    if (const int skipped = SkipStatement(0)) return skipped;
  } else {
    bool returned = false;
    const int ran = RunBodyStatement(&returned);
    if (returned || (ran != kResultSuccess && ran != kResultHandled)) return ran;
    ScriptScope& scope = m_context.frame.current;
    scope.flowState = kScriptFlowFor;
    scope.resumePosition = head;
    scope.resumeLine = headLine;
  }
  ConsumeScriptPrefix(line, u";");
  tCString condition = line;
  if (const int skipped = SkipStatement(1)) return skipped;
  ConsumeScriptPrefix(line, u";");

  // An empty increment is passed over: run, its ")" would be taken for a
  // statement of its own.
  if (IsPass(previous) && !BeginsWith(line, u')')) {
    if (const int pushed = ScriptScopeStack::Push(m_context.frame, tCString())) return pushed;
    bool returned = false;
    const int ran = RunBodyStatement(&returned);
    if (returned || (ran != kResultSuccess && ran != kResultHandled)) return ran;
    if (const int closed = CloseBlock()) return closed;
  } else if (const int skipped = SkipStatement(1)) {
    return skipped;
  }

  return RunLoopCondition(condition, previous, kScriptFlowFor);
}

// while ( condition ) body
int CScriptManager::RunWhile(int length, ScriptFlowState previous) {
  ScriptScope& scope = m_context.frame.current;
  scope.resumePosition = GetFrontPosition();
  scope.resumeLine = m_context.frame.line;
  tCString& line = m_currentLine;
  ConsumeScriptText(line, length);
  if (!ConsumeScriptPrefix(line, u"(")) return kResultBadParameter;
  return RunLoopCondition(line, previous, kScriptFlowWhile);
}

// After a break the condition is still read but counts as false.
int CScriptManager::RunLoopCondition(tCString& condition, ScriptFlowState previous,
                                     ScriptFlowState running) {
  tCString& line = m_currentLine;
  int32_t holds = 0;
  if (const int read = ReadScriptCondition(&holds, condition, GetEvalContext())) return read;
  ConsumeScriptPrefix(line, u";");
  if (previous == kScriptFlowBreak) holds = 0;
  m_context.frame.current.flowState = holds ? running : kScriptFlowNone;
  if (!ConsumeScriptPrefix(line, u")")) return kResultBadParameter;
  if (SkipSpaceAndComments() != kResultSuccess) return kResultBadParameter;
  return RunLoopBody(holds != 0, running);
}

// A block's "}" makes CloseBlock move the reader back to the head. A body
// of one statement runs here, in a scope of its own, and then the head is
// read again from its keyword. A break or continue as that statement has
// closed the body's scope itself.
int CScriptManager::RunLoopBody(bool holds, ScriptFlowState running) {
  tCString& line = m_currentLine;
  ScriptCallFrame& frame = m_context.frame;
  if (ConsumeScriptPrefix(line, u"{")) {
    const int entered = holds ? ScriptScopeStack::Push(frame, tCString()) : SkipBracedBlock(1);
    return entered ? entered : kResultHandled;
  }
  if (!holds) {
    const int skipped = SkipStatement(0);
    return skipped ? skipped : kResultHandled;
  }
  const int outer = frame.scopes.GetCount();
  if (const int pushed = ScriptScopeStack::Push(frame, tCString())) return pushed;
  bool returned = false;
  const int ran = RunBodyStatement(&returned);
  if (returned || (ran != kResultSuccess && ran != kResultHandled)) return ran;
  if (frame.scopes.GetCount() > outer) {
    if (const int closed = CloseBlock()) return closed;
  }
  ScriptScope& scope = frame.current;
  if (!IsLoopExit(scope.flowState)) scope.flowState = running;
  if (!m_context.file) return kResultInvalidFile;
  if (const int moved = m_context.file->SetPosition(scope.resumePosition)) return moved;
  frame.line = scope.resumeLine - 1;
  line.Empty();
  return kResultHandled;
}

// Closes the scopes up to the one that holds the loop; CloseBlock then has
// moved the reader back to the head, which finds the pending state. The
// search never leaves the running function: its parameter scope ends it.
int CScriptManager::RunLoopExit(ScriptFlowState pending) {
  ScriptCallFrame& frame = m_context.frame;
  do {
    const int outer = frame.scopes.GetCount() - 1;
    if (outer >= 0 && frame.scopes[outer].flowState == kScriptFlowCallBoundary)
      return kResultBadParameter;
    if (const int closed = CloseBlock()) return closed;
  } while (frame.current.flowState != kScriptFlowFor &&
           frame.current.flowState != kScriptFlowWhile);
  frame.current.flowState = pending;
  m_currentLine.Empty();
  return kResultHandled;
}
