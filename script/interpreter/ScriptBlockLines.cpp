#include "framework/base/Result.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptManager.h"

// The header's values were read when the script was opened: its lines are
// skipped up to its close tag, and the playback scale follows the painting
// the script now plays on.
int CScriptManager::RunBlockLine() {
  tCString& line = m_currentLine;
  const int block = GetCurrentBlockId();
  switch (block) {
    case kBlockHeader:
      line.Empty();
      SetCurrentBlockId(kBlockSkipped);
      FitPlaybackScale(kAxisX | kAxisY);
      return kResultHandled;
    case kBlockVersion:
      line.Empty();
      SetCurrentBlockId(kBlockSkipped);
      return kResultHandled;
    case kBlockStartupFeatures:
      return RunStartupFeaturesLine();
    default:
      break;
  }
  if (block >= kBlockStrokeEvent && block <= kBlockRandSeed) return ReadStrokeEvent();
  if (!ConsumeScriptPrefix(line, u"EvType:")) return kResultBadParameter;
  // Other event types are left in the line for the next call.
  return ConsumeScriptPrefix(line, u"Command") ? ReadCommandEvent() : kResultHandled;
}

// The block holds the encoded bytes of the painting's starting features;
// any other line in it is refused, so no later step meets it again.
int CScriptManager::RunStartupFeaturesLine() {
  tCString& line = m_currentLine;
  if (!ConsumeScriptPrefix(line, u"Script Startup Features:")) return kResultBadParameter;
  if (!ConsumeScriptPrefix(line, u"{")) return kResultReadWriteFailed;
  // Neither result is checked: the binary block refuses the lines it
  // cannot take.
  ScriptScopeStack::Push(m_context.frame, tCString());
  BeginBinaryBlock(u"Script Startup Features");
  return kResultHandled;
}
