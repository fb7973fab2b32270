#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "script/interpreter/ScriptNesting.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptManager.h"

namespace {

bool GoesBack(ScriptFlowState state) {
  return state == kScriptFlowFor || state == kScriptFlowWhile || state == kScriptFlowCallBoundary;
}

}  // namespace

int CScriptManager::CloseBlock() {
  ScriptCallFrame& frame = m_context.frame;
  if (frame.scopes.GetCount() == 0) {
    ReportError(u"Unexpected block end. ");
    return kResultCancelled;
  }
  ScriptScopeStack::Pop(frame);
  const ScriptScope& now = frame.current;
  if (!GoesBack(now.flowState)) return kResultSuccess;
  if (!m_context.file) return kResultInvalidFile;
  if (const int moved = m_context.file->SetPosition(now.resumePosition)) return moved;
  frame.line = now.resumeLine - 1;
  m_currentLine.Empty();
  return kResultSuccess;
}

// A "/*" at the start of a line read inside the comment opens a comment of
// its own, which ends at the next "*/": hostile text could nest them line
// after line, so they share the readers' nesting limit.
int CScriptManager::SkipBlockComment() {
  ScriptNestingLevel level;
  if (level.TooDeep()) return kResultBadParameter;
  const int startLine = m_context.frame.line;
  const tCString startText = m_lineCopy;
  for (;;) {
    if (const int skipped = SkipSpaceAndComments(1)) return skipped;
    if (m_currentLine.IsEmpty()) {
      ReportErrorAt(u"Comment block '/*' not closed with '*/'", startLine, startText);
      return kResultCancelled;
    }
    const size_t end = m_currentLine.View().find(u"*/");
    if (end != std::u16string_view::npos) {
      ConsumeScriptText(m_currentLine, static_cast<int>(end) + 2);
      return kResultSuccess;
    }
    m_currentLine.Empty();
  }
}
