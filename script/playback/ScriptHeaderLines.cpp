#include <string_view>

#include "framework/base/Result.h"
#include "script/interpreter/ScriptCharacterSets.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptManager.h"

namespace {

// One key of the Header block and the field its value fills; exactly one
// field is set. Width and height also fit the playback scale.
struct HeaderKey {
  std::u16string_view key;
  tCString ScriptHeaderInfo::*text = nullptr;
  int32_t ScriptHeaderInfo::*integer = nullptr;
  uint32_t ScriptHeaderInfo::*flags = nullptr;
  float ScriptHeaderInfo::*real = nullptr;
  int fitAxis = 0;
};

// Tested in this order, each as the exact beginning of the line.
const HeaderKey kHeaderKeys[] = {
    {.key = u"Painting Name:", .text = &ScriptHeaderInfo::paintingName},
    {.key = u"Painting Width:", .integer = &ScriptHeaderInfo::paintingWidth,
     .fitAxis = CScriptManager::kAxisX},
    {.key = u"Painting Height:", .integer = &ScriptHeaderInfo::paintingHeight,
     .fitAxis = CScriptManager::kAxisY},
    {.key = u"Painting DPI:", .real = &ScriptHeaderInfo::paintingDpi},
    {.key = u"Mask Edge Map Width:", .integer = &ScriptHeaderInfo::maskEdgeMapWidth},
    {.key = u"Mask Edge Map Height:", .integer = &ScriptHeaderInfo::maskEdgeMapHeight},
    {.key = u"Author Name:", .text = &ScriptHeaderInfo::authorName},
    {.key = u"Script Name:", .text = &ScriptHeaderInfo::scriptName},
    {.key = u"Comment:", .text = &ScriptHeaderInfo::comment},
    {.key = u"Script Type:", .text = &ScriptHeaderInfo::scriptType},
    {.key = u"Script Feature Flags:", .flags = &ScriptHeaderInfo::featureFlags},
};

struct VersionKey {
  std::u16string_view key;
  tCString ScriptHeaderInfo::*text;
};

const VersionKey kVersionKeys[] = {
    {u"Tintora Version:", &ScriptHeaderInfo::programVersion},
    {u"Tintora Build:", &ScriptHeaderInfo::programBuild},
    {u"Script Version:", &ScriptHeaderInfo::scriptVersion},
};

}  // namespace

// Whatever follows a value or the "{" on its line is dropped; so is a line
// of no key, binary characters outside a block among them.
int CScriptManager::ReadHeaderLine() {
  tCString& line = m_currentLine;
  for (const HeaderKey& key : kHeaderKeys) {
    if (!ConsumeScriptPrefix(line, key.key)) continue;
    ScriptHeaderInfo& header = m_header;
    int read = kResultSuccess;
    if (key.text) read = ReadStringField(header.*key.text, line, 0);
    if (key.integer) read = ReadIntField(header.*key.integer, line, 0);
    if (key.flags) read = ReadUIntField(header.*key.flags, line, 0);
    if (key.real) read = ReadRealField(header.*key.real, line, 0);
    if (read) return read;
    if (key.fitAxis) FitPlaybackScale(key.fitAxis);
    line.Empty();
    return kResultHandled;
  }
  if (ConsumeScriptPrefix(line, u"Preview Image:")) {
    if (!ConsumeScriptPrefix(line, u"{")) return kResultReadWriteFailed;
    if (const int pushed = ScriptScopeStack::Push(m_context.frame, tCString())) return pushed;
    BeginBinaryBlock(u"Preview Image");
    line.Empty();
    return kResultHandled;
  }
  if (GetCurrentBlockId() == kBlockBinaryData) {
    // Text after the "}", such as the writer's end comment, is left for the
    // block's reader as its next line.
    if (!ConsumeScriptPrefix(line, u"}")) return ReadBinaryChars();
    const int finished = FinishBinaryBlock();
    return finished ? finished : kResultHandled;
  }
  line.Empty();
  return kResultHandled;
}

int CScriptManager::ReadVersionLine() {
  tCString& line = m_currentLine;
  for (const VersionKey& key : kVersionKeys) {
    if (!ConsumeScriptPrefix(line, key.key)) continue;
    line.Trim(ScriptWhiteSpace);
    m_header.*key.text = line;
    break;
  }
  line.Empty();
  return kResultHandled;
}
