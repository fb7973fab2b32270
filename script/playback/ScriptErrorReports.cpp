/*
 * Builds the messages for script errors and shows them with the file path, line number and line
 * text. The reports differ in what follows: some only tell the user and leave playback running,
 * while others also set the manager idle. Each one that shows a message finishes the replayed
 * stroke as well. Success here means the report was made, so callers choose their own error
 * result.
 */
#include "framework/app/DesktopServices.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/base/ShowMessage.h"
#include "script/interpreter/ScriptNesting.h"
#include "script/recorder/ScriptBlockTable.h"
#include "script/recorder/ScriptManager.h"

namespace {

tCString ScriptPath(const ScriptFileContext& context) {
  return context.reference ? context.reference->GetPathCopy() : tCString();
}

// The file, "Line: " with the number, "  String: " with the line as read,
// and the message on a line of its own when there is one.
tCString ErrorText(const ScriptFileContext& context, const tCString& message, int line,
                   const tCString& lineText) {
  // Without a file reference the path is empty and the text starts with the line break before
  // "Line: ".
  tCString text = ScriptPath(context);
  text += u"\r\nLine: ";
  text += tCString(line);
  text += u"  String: ";
  text += lineText;
  if (!message.IsEmpty()) {
    text += u"\r\n";
    text += message;
  }
  return text;
}

}  // namespace

// Leaves the mode alone, so whether the script stops depends on what the caller returns.
int CScriptManager::ReportError(const tCString& message) {
  const tCString text =
      ErrorText(m_context, message, static_cast<int>(m_context.frame.line), m_lineCopy);
  FinishReplayedStroke();
  ShowMessage(text, u"ScriptError");
  return kResultSuccess;
}

// An ordinary failure passes an empty message, which leaves just the path, line number and line
// text; reaching the nesting limit adds the reason.
int CScriptManager::ReportFailedLine() {
  if (!ScriptNestingLevel::TakeLimitReached()) return ReportError(tCString());
  tCString reason(u"Nested too deeply: more than ");
  reason += tCString(ScriptNestingLevel::kMaxNestedLevels);
  reason += u" levels of statements, expressions or comments.";
  return ReportError(reason);
}

int CScriptManager::ReportRefusedPath(const tCString& path) {
  if (m_refusedPathReported) return kResultSuccess;
  // Set before the message is shown; while it stays set, further refused paths pass without a box.
  m_refusedPathReported = 1;
  tCString message(u"Scripts may only use files in the painting's folder and in the scripts "
                   u"folder. Refused: ");
  message += path;
  return ReportError(message);
}

int CScriptManager::ReportSkippedNote() {
  if (m_skippedNoteReported) return kResultSuccess;
  m_skippedNoteReported = 1;
  return ReportError(u"This script shows speech-bubble notes, which this version cannot show. "
                     u"The script goes on without them.");
}

// One flag serves all event names, so after a report for one event, a missing layer in a different
// event is silent too.
int CScriptManager::ReportMissingLayer(const tChar* event) {
  if (m_missingLayerReported) return kResultSuccess;
  m_missingLayerReported = 1;
  tCString message(u"A ");
  message += event;
  message += u" event names a layer this painting does not have. The script goes on without "
             u"such events.";
  return ReportError(message);
}

// For errors found after reading has moved on: the caller gives the line where the construct
// began. Unlike ReportError, this ends playback by going idle.
int CScriptManager::ReportErrorAt(const tCString& message, int line, const tCString& lineText) {
  ShowMessage(ErrorText(m_context, message, line, lineText), u"Script Error");
  FinishReplayedStroke();
  SetMode(kScriptIdle);
  return kResultSuccess;
}

// Both answers return success; "No" shows only in the mode, which becomes idle.
int CScriptManager::ReportAssertFailure() {
  const tCString text =
      ErrorText(m_context, u"\r\nWould you like to keep running the script?",
                static_cast<int>(m_context.frame.line), m_lineCopy);
  if (AskYesNo(text, u"Debug 'Assert' failed")) return kResultSuccess;
  FinishReplayedStroke();
  SetMode(kScriptIdle);
  return kResultSuccess;
}

// Names the innermost open scope and the line that opened it.
void CScriptManager::ReportUnclosedBlock() {
  const ScriptScope& scope = m_context.frame.current;
  tCString text = ScriptPath(m_context);
  text += u"\r\nat file end:  <";
  // A tag the table does not know names its block itself.
  if (scope.blockId >= 0 && scope.blockId < kScriptBlockCount)
    text += kScriptBlocks[scope.blockId].name;
  else
    text += scope.name;
  text += u"> block not closed.  Was opened on line: ";
  text += tCString(static_cast<int>(scope.openLine));
  FinishReplayedStroke();
  ShowMessage(text, u"Script Error");
}
