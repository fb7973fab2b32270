#include <iterator>
#include <new>

#include "content/library/FileLocationManager.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "script/interpreter/ScriptText.h"
#include "script/recorder/ScriptBlockTable.h"
#include "script/recorder/ScriptManager.h"
#include "ui/manager/UIManager.h"

namespace {

using BlockReader = int (CScriptManager::*)();

struct LoadedBlock {
  int id;
  BlockReader reader;
};

// Tried in this order on every line: Version first, then Header, so the
// rest of a line that closes Version may open Header.
constexpr LoadedBlock kLoadedBlocks[] = {
    {CScriptManager::kBlockVersion, &CScriptManager::ReadVersionLine},
    {CScriptManager::kBlockHeader, &CScriptManager::ReadHeaderLine},
};
constexpr int kLoadedBlockCount = static_cast<int>(std::size(kLoadedBlocks));

int ChooseScriptFile(tCFRef& chosen) {
  CTN3UIManager* const ui = GetUIManager();
  CTN3FileLocationManager* const locations = ui ? ui->GetFileLocationManager() : nullptr;
  if (!locations) return kResultBadParameter;
  CTN3FileLocationManager::SChooseFileRequest request;
  request.kind = CTN3FileLocationManager::kKindScript;
  request.open = 1;
  request.file = &chosen;
  return locations->ChooseFile(request);
}

// Reads the lines of the block whose opening tag was just taken, up to its
// closing tag. A line its reader fails on is reported here: 4.
int ReadLoadedBlock(CScriptManager& manager, const LoadedBlock& block) {
  tCString& line = manager.GetCurrentLine();
  const tCString close = ScriptBlockTag(block.id, 0);
  for (;;) {
    if (line.IsEmpty()) {
      if (const int read = manager.ReadNextLine()) return read;
    }
    TrimScriptSpace(line);
    if (line.IsEmpty()) continue;
    if (BeginsWithText(line, u"//")) {
      line.Empty();
      continue;
    }
    // Inside a block the text after the comment is the block's next line.
    if (ConsumeScriptPrefix(line, u"/*")) {
      if (const int skipped = manager.SkipBlockComment()) return skipped;
      continue;
    }
    if (ConsumeScriptPrefix(line, close.View())) return kResultSuccess;
    const int handled = (manager.*block.reader)();
    if (handled == kResultHandled) continue;
    // Already told: the line is dropped, so no reader meets it twice.
    if (handled == kResultCancelled) {
      line.Empty();
      continue;
    }
    manager.ReportFailedLine();
    return kResultCancelled;
  }
}

}  // namespace

// A recording in progress is kept when the user cancels the choice: only
// a script actually opened replaces it, after it was offered for saving.
int CScriptManager::OpenScriptForPlayback(const tCFRef* file) {
  m_realTime = 0;
  if (m_mode != kScriptRecording && m_mode != kScriptRecordingPaused) SetMode(kScriptIdle);
  tCFRef chosen;
  if (file) {
    chosen = *file;
  } else if (const int picked = ChooseScriptFile(chosen)) {
    return picked;
  }
  // A recording kept because its save failed or was cancelled stays, and
  // so does the script it would have made way for.
  if (const int closed = Close()) return closed;
  tCFRef* const reference = new (std::nothrow) tCFRef(chosen);
  if (!reference) return kResultCreateFailed;
  m_context.reference = reference;
  SetMode(kScriptPlaybackStopped);
  return LoadScript();
}

int CScriptManager::LoadScript() {
  if (const int opened = OpenScriptFile()) return opened;
  bool read[kLoadedBlockCount] = {false, false};
  tCString& line = m_currentLine;
  while (!read[0] || !read[1]) {
    const int next = ReadNextLine();
    if (next == kResultCancelled) break;
    if (next) return next;
    TrimScriptSpace(line);
    if (BeginsWithText(line, u"/*")) {
      ConsumeScriptText(line, 2);
      if (const int skipped = SkipBlockComment()) return skipped;
    } else {
      for (int i = 0; i < kLoadedBlockCount; ++i) {
        if (!ConsumeScriptPrefix(line, ScriptBlockTag(kLoadedBlocks[i].id, 1).View())) continue;
        if (const int block = ReadLoadedBlock(*this, kLoadedBlocks[i])) return block;
        read[i] = true;
      }
    }
    // Text outside the two blocks, a comment's rest included, is no part
    // of them.
    line.Empty();
  }
  m_context.file->Close();
  SetCurrentBlockId(kBlockNeutral);
  m_waitDelay = 0;
  ResetContextStack();
  return kResultSuccess;
}
