#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptExpression.h"
#include "script/interpreter/ScriptNesting.h"
#include "script/interpreter/ScriptStatementLoop.h"
#include "script/interpreter/ScriptText.h"
#include "script/interpreter/ScriptTypeKeywords.h"
#include "script/recorder/ScriptBlockTable.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptFuncList.h"

namespace {

// The rows the loop tries; the last row only ends the table.
constexpr int kSearchedBlocks = kScriptBlockCount - 1;

}  // namespace

// A replacement loop, set by the tests of the playback tick, runs instead.
// An exit inside a function called from an expression ends the run once
// no such call is left running.
int CScriptManager::RunStatements() {
  if (m_statements) return m_statements->Run(*this);
  const int ran = RunStatement();
  if (!m_endPending || m_nestedCallRuns > 0) return ran;
  EndScriptRun();
  return kResultCancelled;
}

int CScriptManager::RunStatement() {
  if (m_host && m_host->IsEscapeHeld()) return kResultCancelled;
  // Control statements run their bodies by nested calls, inside
  // expressions that call user functions: one limit for all.
  ScriptNestingLevel level;
  if (level.TooDeep()) return kResultBadParameter;
  m_waitDelay = 0;
  tCString& line = m_currentLine;
  TrimScriptSpace(line);
  if (line.IsEmpty()) return kResultHandled;
  if (BeginsWithText(line, u"//")) {
    line.Empty();
    return kResultHandled;
  }
  if (ConsumeScriptPrefix(line, u"/*")) {
    const int skipped = SkipBlockComment();
    return skipped ? skipped : kResultHandled;
  }
  const ScriptFlowState previous = m_context.frame.current.flowState;
  m_context.frame.current.flowState = kScriptFlowNone;
  if (GetCurrentBlockId() == kBlockSkipped) return RunSkippedBlock();
  if (BeginsWith(line, u'<') && line.GetLength() > 1) return RunBlockTag(previous);
  return RunStatementKinds(previous);
}

// Everything up to the block's own close tag is dropped unread.
int CScriptManager::RunSkippedBlock() {
  tCString close(u"</");
  close += m_context.frame.current.name;
  close += u">";
  const size_t at = m_currentLine.View().find(close.View());
  if (at == std::u16string_view::npos) {
    m_currentLine.Empty();
    return kResultHandled;
  }
  ConsumeScriptText(m_currentLine, static_cast<int>(at) + close.GetLength());
  const int closed = CloseBlock();
  return closed ? closed : kResultHandled;
}

// A tag the table does not know opens a block that is skipped from the
// next call on; the rest of its line runs as a statement first, a comment
// there is passed over as anywhere else, and a tag there, its close tag
// among them, waits for the skip to meet it.
int CScriptManager::RunBlockTag(ScriptFlowState previous) {
  tCString& line = m_currentLine;
  ScriptScope& scope = m_context.frame.current;
  const bool closing = line.GetText()[1] == u'/';
  for (int row = 0; row < kSearchedBlocks; ++row) {
    const ScriptBlockInfo& block = kScriptBlocks[row];
    const tCString tag = ScriptBlockTag(row, closing ? 0 : 1);
    if (!ConsumeScriptPrefix(line, tag.View())) continue;
    if (closing) {
      if (scope.blockId != block.id) {
        tCString message(u"Wrong close block. Expected: </");
        message += scope.name;
        message += u"> but found: ";
        message += tag;
        ReportError(message);
        return kResultCancelled;
      }
      const int hook = OnBlockClosing();
      const int closed = CloseBlock();
      return closed ? closed : hook;
    }
    if (block.parentId != 0 && block.parentId != scope.blockId) {
      ReportError(u"Block cant be nested here.");
      return kResultCancelled;
    }
    if (const int pushed = ScriptScopeStack::Push(m_context.frame, tCString(block.name)))
      return pushed;
    m_context.frame.current.blockId = block.id;
    return OnBlockOpened();
  }
  const int end = FindFirstOfSet(line, 0, u">");
  // The line is dropped after the report: left in place, the playback step
  // would meet it again and again.
  if (end < 0) {
    ReportError(u"I have no idea what to do with this, sorry.");
    line.Empty();
    return kResultCancelled;
  }
  if (const int pushed = ScriptScopeStack::Push(m_context.frame, line.Mid(1, end - 1)))
    return pushed;
  m_context.frame.current.blockId = kBlockSkipped;
  ConsumeScriptText(line, end + 1);
  if (line.IsEmpty() || BeginsWith(line, u'<')) return kResultHandled;
  if (BeginsWithText(line, u"//") || BeginsWithText(line, u"/*")) return RunStatement();
  return RunStatementKinds(previous);
}

// The recorder writes a wait and a point line for every stroke point, each
// beginning with a word that no type keyword or built-in procedure takes:
// unless the script gave the word to a variable or function of its own,
// it runs as the statement's longer road would run it, without the word's
// copy or the search of the built-in names. Other lines take that road.
int CScriptManager::RunRecordedField() {
  static const tCString kWait(u"Wait"), kLoc(u"Loc");
  tCString& line = m_currentLine;
  const bool wait = BeginsWithText(line, u"Wait:");
  if (!wait && !BeginsWithText(line, u"Loc:")) return kWordNotTaken;
  const tCString& word = wait ? kWait : kLoc;
  const ScriptEvalContext context = GetEvalContext();
  if (FindScriptVariable(word, context.variables, context.scopes, context.globals) ||
      m_context.functions.FindByName(word) >= 0) {
    return kWordNotTaken;
  }
  if (!wait) return RunBlockLine();
  ConsumeScriptPrefix(line, u"Wait:");
  return RunWait();
}

int CScriptManager::RunStatementKinds(ScriptFlowState previous) {
  tCString& line = m_currentLine;
  switch (GetCurrentBlockId()) {
    case kBlockBinaryData:
      return ConsumeScriptPrefix(line, u"}") ? FinishBinaryBlock() : ReadBinaryChars();
    case kBlockPointsArray:
      return ConsumeScriptPrefix(line, u"}") ? EndPointsArray() : ReadPointsLine();
    default:
      break;
  }
  if (ConsumeScriptPrefix(line, u"{")) {
    const int pushed = ScriptScopeStack::Push(m_context.frame, tCString());
    return pushed ? pushed : kResultHandled;
  }
  if (ConsumeScriptPrefix(line, u"}")) return RunCloseBrace();
  if (ConsumeScriptPrefix(line, u";")) return kResultHandled;
  if (const int field = RunRecordedField(); field != kWordNotTaken) return field;
  for (const ScriptTypeKeyword& keyword : kScriptTypeKeywords) {
    if (ConsumeScriptPrefix(line, keyword.text)) return ParseDeclaration(keyword.type, nullptr);
  }
  // The statement's first word; a line without a name delimiter after its
  // first character is that word whole.
  int length = FindFirstOfSet(line, 0, kScriptNameDelimiterSet);
  tCString word;
  if (length <= 0) {
    length = 0;
    word = std::move(line);
    line.Empty();
  } else if (word.Assign(line.GetText(), length) != kResultSuccess) {
    return kResultOutOfMemory;
  }
  const int ran = RunWordStatement(word, length, previous);
  if (ran != kWordNotTaken) return ran;
  if (ConsumeScriptPrefix(line, u"Wait:")) return RunWait();
  return RunBlockLine();
}
