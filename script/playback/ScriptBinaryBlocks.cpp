/*
 * Gathers the bytes of a binary block from successive script lines into one shared buffer.
 * Beginning a block discards the previous one and makes binary data the current block; each later
 * read appends the line's leading data characters.
 */
#include <new>

#include "framework/app/AppBase.h"
#include "framework/base/Result.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptManager.h"

namespace {

constexpr int kBlockProgressTitle = 106001;
constexpr int kBlockProgressSteps = 100;
constexpr int kNormalProgress = 1;

constexpr tChar kFirstDataChar = 0x2500;
constexpr tChar kLastDataChar = 0x25FF;

// The range has 256 characters, one for each byte value; the low eight bits are the byte, so
// 0x2541 stands for 0x41.
bool IsDataChar(tChar c) { return c >= kFirstDataChar && c <= kLastDataChar; }

}  // namespace

int CScriptManager::BeginBinaryBlock(const tCString& name) {
  m_binaryBlock.Clear();
  tCString title;
  if (CAppBase* app = GetApp()) app->GetString(title, kBlockProgressTitle);
  title += u" ";
  title += name;
  m_binaryBlock.progress.reset(new (std::nothrow)
                                   tCProgress(kBlockProgressSteps, title, kNormalProgress));
  m_binaryBlock.name = name;
  SetCurrentBlockId(kBlockBinaryData);
  return kResultSuccess;
}

// The bytes are outside input: a block may not grow without bound.
int CScriptManager::ReadBinaryChars() {
  // The progress is allocated without throwing and may be null.
  if (m_binaryBlock.progress) m_binaryBlock.progress->Advance(1);
  tCString& line = m_currentLine;
  const tChar* const text = line.GetText();
  int count = 0;
  while (count < line.GetLength() && IsDataChar(text[count])) ++count;
  CMemBlock& bytes = m_binaryBlock.bytes;
  const int held = bytes.GetSize();
  // Subtracting from the limit avoids the overflow that held + count could give.
  if (count > kMaxBinaryBlockBytes - held) {
    bytes.Resize(0, 0);
    return kResultOutOfMemory;
  }
  if (count > 0) {
    if (!bytes.Resize(held + count, 0)) return kResultOutOfMemory;
    unsigned char* const to = bytes.GetBuffer() + held;
    for (int i = 0; i < count; ++i) to[i] = static_cast<unsigned char>(text[i] & 0xFF);
  }
  ConsumeScriptText(line, count);
  // A closing "}" is left in the line for the caller.
  return line.IsEmpty() || BeginsWith(line, u'}') ? kResultHandled : kResultBadParameter;
}
