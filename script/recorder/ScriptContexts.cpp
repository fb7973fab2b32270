#include <algorithm>
#include <new>
#include <string_view>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "script/recorder/ScriptHost.h"
#include "script/recorder/ScriptManager.h"
#include "script/values/ScriptReadFile.h"

namespace {

// Far above the frames one file can hold: unwinding always ends.
constexpr int kMaxUnwoundFrames = 300;

// A line of at least one character and its line end still lies ahead.
constexpr int64_t kShortestLineBytes = 4;

constexpr char16_t kLineFeed = u'\n';
constexpr char16_t kSwappedLineFeed = 0x0A00;
constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kSwappedByteOrderMark = 0xFFFE;

// The line reader passes over a line feed or byte order mark that begins
// what it reads and stops after a carriage return. The units read beyond
// the line's own tell which of the two it met, except for one: then the
// first unit read is looked at.
int64_t LineTextStart(tCFile& file, int64_t start, int lineLength) {
  const int64_t end = file.GetPosition();
  const int64_t extra = (end - start) / 2 - lineLength;
  if (extra != 1) return extra >= 2 ? start + 2 : start;
  char16_t first = 0;
  if (file.SetPosition(start) != kResultSuccess || file.Read(&first, 2) != kResultSuccess) first = 0;
  file.SetPosition(end);
  const bool skipped = first == kLineFeed || first == kSwappedLineFeed ||
                       first == kByteOrderMark || first == kSwappedByteOrderMark;
  return skipped ? start + 2 : start;
}

size_t TrailingSpace(std::u16string_view text) {
  const size_t last = text.find_last_not_of(u"\t \n\r");
  return last == std::u16string_view::npos ? text.size() : text.size() - last - 1;
}

}  // namespace

// The current line is what is left of the line as read, its front taken
// and perhaps the white space at its end trimmed.
int64_t CScriptManager::GetFrontPosition() const {
  const std::u16string_view read = m_lineCopy.View();
  const std::u16string_view left = m_currentLine.View();
  const int64_t taken = static_cast<int64_t>(read.size() - TrailingSpace(read)) -
                        static_cast<int64_t>(left.size() - TrailingSpace(left));
  return m_lineTextPosition + 2 * std::max<int64_t>(taken, 0);
}

bool CScriptManager::IsAtFileEnd() const {
  tCFile* const file = m_context.file;
  return !file || file->GetPosition() > file->GetLength() - kShortestLineBytes;
}

int CScriptManager::ReadNextLine() {
  tCFile* const file = m_context.file;
  if (!file) return kResultInvalidFile;
  m_linePosition = file->GetPosition();
  if (!IsAtFileEnd()) {
    // The manager's own files read their lines from the block they hold.
    auto* const own = dynamic_cast<CScriptReadFile*>(file);
    const int read = own ? own->ReadLineInPlace(&m_currentLine, kMaxLineLength)
                         : file->ReadLineUpTo(&m_currentLine, kMaxLineLength);
    if (read) return read;
    ++m_context.frame.line;
    m_lineCopy = m_currentLine;
    m_lineTextPosition = LineTextStart(*file, m_linePosition, m_lineCopy.GetLength());
    return kResultSuccess;
  }
  // A function called inside an expression whose statements run to the end
  // of the file fails; ending the run here would delete what the calling
  // statement still works on.
  if (m_nestedCallRuns > 0) return kResultBadParameter;
  if (m_mode != kScriptPlaying) return kResultCancelled;
  const int block = GetCurrentBlockId();
  if (block != kBlockNeutral && block != kBlockEvents) {
    ReportUnclosedBlock();
    while (m_fileStack.GetCount() > 0) {
      m_context.Close();
      PopScriptFile();
    }
    StopAll();
    return kResultCancelled;
  }
  if (m_fileStack.GetCount() > 0) return FinishNestedFile();
  // A recording ends inside its Events block, which no writer closes: the
  // normal end of a script.
  EndScriptRun();
  return kResultCancelled;
}

// The calling file goes on with the rest of the line that ran the nested
// one, under that line's number.
int CScriptManager::FinishNestedFile() {
  m_context.Close();
  PopScriptFile();
  if (!m_context.file) return kResultInvalidFile;
  if (const int moved = m_context.file->SetPosition(m_context.resumePosition)) return moved;
  m_context.frame.line = m_context.resumeLine - 1;
  return ReadNextLine();
}

int CScriptManager::PushScriptFile(const tCString& path) {
  const int64_t resumePosition = GetFrontPosition();
  const int32_t resumeLine = m_context.frame.line;
  if (const int pushed = m_fileStack.Push(m_context)) return pushed;
  m_fileStack[m_fileStack.GetCount() - 1].resumePosition = resumePosition;
  m_fileStack[m_fileStack.GetCount() - 1].resumeLine = resumeLine;

  tCFRef* const reference = new (std::nothrow) tCFRef(path);
  tCFile* const file = new (std::nothrow) CScriptReadFile();
  int result = reference && file ? kResultSuccess : kResultOutOfMemory;
  if (result == kResultSuccess) result = file->OpenExisting(reference, kFileRead);
  if (result != kResultSuccess) {
    delete file;
    delete reference;
    // The calling file takes its context back, so no two contexts ever own
    // the same file objects.
    PopScriptFile();
    return result;
  }
  m_context.file = file;
  m_context.reference = reference;
  // The rest of the calling line runs when the nested file has ended.
  m_currentLine.Empty();
  return kResultSuccess;
}

int CScriptManager::PopScriptFile() {
  if (m_fileStack.GetCount() > 0) m_fileStack.Pop(m_context);
  return kResultSuccess;
}

int CScriptManager::PushCallFrame() { return ScriptCallStack::Push(m_context); }

// The scope that marked each call is dropped as it stands: unwinding moves
// no reader back and tells the user nothing.
void CScriptManager::UnwindCallFrames() {
  for (int i = 0; i < kMaxUnwoundFrames && m_context.callStack.GetCount() > 0; ++i) {
    ScriptCallStack::Pop(m_context);
    ScriptScopeStack::Pop(m_context.frame);
  }
}

void CScriptManager::ResetContextStack() {
  while (m_fileStack.GetCount() > 0) {
    UnwindCallFrames();
    m_context.Close();
    PopScriptFile();
  }
  UnwindCallFrames();
  m_waitDelay = 0;
  m_currentLine.Empty();
  m_context.Reset();
  m_linePosition = 0;
  m_lineTextPosition = 0;
  m_lineCopy.Empty();
  m_endPending = 0;
  m_binaryBlock.Clear();
  m_points.RemoveAll();
  RestartPlaybackClock();
  m_savedMode = kScriptIdle;
  m_placementPending = 0;
  m_placementPoint = {kNoPoint, kNoPoint};
  m_globals.DeleteAll();
  m_savedDrawStates.RemoveAll();
  FinishReplayedStroke();
  m_context.frame.resultSlot = nullptr;
  m_playbackScale = {1.0f, 1.0f};
  ResetDrawState();
}

// The script starts painting with the application's colour and metal,
// centred on the painting.
void CScriptManager::ResetDrawState() {
  m_drawState = ScriptDrawState();
  int width = 0;
  int height = 0;
  if (m_host && m_host->GetPaintingSize(&width, &height)) {
    m_drawState.centreX = static_cast<float>(width) * 0.5f;
    m_drawState.centreY = static_cast<float>(height) * 0.5f;
  }
  uint32_t colour = 0;
  QueryBackbone(kQueryCurrentColour, this, PayloadOf(&colour));
  m_drawState.SetColourPacked(colour);
  float metal = 0.0f;
  QueryBackbone(kMessageMetallicValue, this, PayloadOf(&metal));
  m_drawState.metal = metal;
}
