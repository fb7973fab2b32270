#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/base/ShowMessage.h"
#include "script/recorder/ScriptBlockTable.h"
#include "script/recorder/ScriptManager.h"

namespace {

tCString ScriptPath(const ScriptFileContext& context) {
  return context.reference ? context.reference->GetPathCopy() : tCString();
}

}  // namespace

int CScriptManager::ReportError(const tCString& message) {
  tCString text = ScriptPath(m_context);
  text += u"\r\nLine: ";
  text += tCString(static_cast<int>(m_context.frame.line));
  text += u"  String: ";
  text += m_lineCopy;
  if (!message.IsEmpty()) {
    text += u"\r\n";
    text += message;
  }
  ReleaseScriptUi();
  ShowMessage(text, u"ScriptError");
  return kResultSuccess;
}

void CScriptManager::ReportUnclosedBlock() {
  const ScriptScope& scope = m_context.frame.current;
  const int row = scope.blockId >= 0 && scope.blockId < kScriptBlockCount ? scope.blockId
                                                                            : kScriptBlockCount - 1;
  tCString text = ScriptPath(m_context);
  text += u"\r\nat file end:  <";
  text += kScriptBlocks[row].name;
  text += u"> block not closed.  Was opened on line: ";
  text += tCString(static_cast<int>(scope.openLine));
  ReleaseScriptUi();
  ShowMessage(text, u"Script Error");
}
