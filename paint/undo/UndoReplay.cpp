/*
 * Steps through the history that is kept as records in a series of level files. A step closes
 * pending records, reads one record back or forward from m_position, hands it to ApplyRecord under
 * the replay flag, then notifies, repaints and follows a chain to the tied record. Buffered
 * records are loaded whole into m_recordBuffer; for streamed ones the header alone is loaded and
 * the body is read from the level file. The readers and the peek cross from one level to the next
 * when the current one has no record left.
 */
#include <cstring>

#include "framework/base/FileRef.h"
#include "framework/widgets/Widget.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/TextLayerAccess.h"
#include "paint/undo/UndoManager.h"
#include "paint/undo/UndoRecordBody.h"

namespace {

int64_t RecordSize(const SUndoRecordHeader& header) {
  // The 32 bytes are header and trailer: three paint blocks take 3 * 2056 + 32 = 6200. The product
  // is formed in 64 bits because n comes from the file and could overflow an int.
  return int64_t{header.n} * UndoEntrySize(header.kind) + 32;
}

// Saves the replay flag and restores it, so that a chained step nested in
// another leaves it set for the rest of the outer one.
class CReplayScope {
 public:
  explicit CReplayScope(int& flag) : m_flag(flag), m_was(flag) { m_flag = 1; }
  ~CReplayScope() { m_flag = m_was; }
  CReplayScope(const CReplayScope&) = delete;
  CReplayScope& operator=(const CReplayScope&) = delete;

 private:
  int& m_flag;
  int m_was;
};

}  // namespace

CLayerManager* CDWKUndoManager::Manager() const {
  return m_canvas ? m_canvas->GetLayerManager() : nullptr;
}

void CDWKUndoManager::Replay(int undo) { ReplayStep(undo, 0); }

void CDWKUndoManager::ReplayStep(int undo, int chained) {
  if (!m_canvas) return;
  // A stroke's record still open would be overwritten by the record read.
  if (m_fill != 0) FlushBufferedRecord();
  FlushPendingLayerSnapshot();
  m_lastKind = -1;
  // Asked after the flushes above, because a record they close can change what there is to undo or
  // redo.
  if (!(undo ? CanUndo() : CanRedo())) return;
  CLayerManager* manager = Manager();
  if (!manager || manager->GetLayerCount() == 0) return;
  manager->ClampCurrentIndex();
  auto* text = dynamic_cast<CTextLayerAccess*>(manager->GetCurrentLayer());
  if (text && text->IsEditing()) {
    // While text is being edited, undo and redo both exchange it with its snapshot and leave the
    // history position alone.
    text->SwapWithSnapshot();
    return;
  }
  SendToBackbone(kMessageReplayStarting, this, 0);
  CMemBlock* record = nullptr;
  tCStream* stream = nullptr;
  if (ReadRecord(&record, &stream, undo) != kResultSuccess || !record ||
      record->GetSize() < static_cast<int>(sizeof(SUndoRecordHeader)))
    return;
  SUndoRecordHeader header;
  // Copied out because a chained step reads its own record into the same buffer before this one
  // returns.
  std::memcpy(&header, record->GetBuffer(), sizeof header);
  const bool streamed = !IsBufferedUndoKind(header.kind);
  // Reading a streamed record's header leaves the file at the first byte of its body. A buffered
  // record gets a null stream, so its body reader reports nothing left.
  const int64_t bodyStart = streamed && stream ? stream->GetPosition() : 0;
  CUndoRecordBody body(streamed ? stream : nullptr, bodyStart + header.n);
  bool ended = false;
  {
    const CReplayScope scope(m_replaying);
    ended = !ApplyRecord(header, body, undo, chained);
  }
  if (!ended) EndStep(undo, chained, header.kind);
}

void CDWKUndoManager::EndStep(int undo, int chained, int kind) {
  // The body reader may have left the file anywhere in the record.
  if (!undo && m_levelFile.IsOpen()) m_levelFile.SetPosition(m_position);
  Notify();
  if (CWidget* view = m_canvas->GetWidget()) view->Present();
  // A chained kind ties itself to the record after it, never to the one
  // before, and a tied record ends the chain.
  if (undo && !chained && !IsChainedUndoKind(kind)) ContinueUndoChain();
}

void CDWKUndoManager::RedoTiedRecord() {
  if (m_levelFile.IsOpen()) m_levelFile.SetPosition(m_position);
  Notify();
  // The position must already be past the first record of the pair, so that this step takes the
  // one after it.
  ReplayStep(0, 1);
}

void CDWKUndoManager::ContinueUndoChain() {
  if (!CanUndo()) return;
  if (IsChainedUndoKind(PeekPreviousKind())) ReplayStep(1, 1);
}

// Finds the kind of the record an undo would take next without moving m_position or changing the
// open level. Earlier levels are opened through a separate file, and -1, which is no chained kind,
// means none was found.
int CDWKUndoManager::PeekPreviousKind() {
  int64_t p = m_position - 16;
  tCFile earlier;
  tCFile* file = &m_levelFile;
  // A record takes at least 32 bytes, so its trailer can't start before 16. At position 0, p is
  // -16 and the search goes to the level below; if that ends at 200, the trailer is read at 184.
  for (int level = m_currentLevel; p < 16;) {
    if (level < 1 || --level >= m_levelNames.GetCount()) return -1;
    const tCFRef ref(m_levelNames[level]);
    if (earlier.OpenExisting(&ref, kFileRead) != kResultSuccess) return -1;
    p = m_levelEnds[level] - 16;
    file = &earlier;
  }
  const int64_t at = file->GetPosition();
  SUndoRecordHeader trailer;
  const bool read = file->SetPosition(p) == kResultSuccess &&
                    file->ReadExact(&trailer, sizeof trailer) == kResultSuccess;
  if (file == &m_levelFile) m_levelFile.SetPosition(at);
  return read ? trailer.kind : -1;
}

int CDWKUndoManager::ReadRecord(CMemBlock** record, tCStream** body, int undo) {
  if (record) *record = nullptr;
  if (body) *body = nullptr;
  const int result = undo ? ReadRecordBack() : ReadRecordForward();
  if (result != kResultSuccess) return result;
  // Both pointers refer to members of the manager: the caller must not free them, and the next
  // read overwrites the buffer.
  if (record) *record = &m_recordBuffer;
  if (body) *body = &m_levelFile;
  return kResultSuccess;
}

int CDWKUndoManager::LoadRecord(int64_t start, int64_t bytes) {
  if (bytes > INT32_MAX) return kResultOutOfMemory;
  // The buffer grows when needed and never shrinks here, so its size can exceed that of the record
  // in it.
  if (m_recordBuffer.GetSize() < bytes && !m_recordBuffer.Resize(static_cast<int>(bytes), 0))
    return kResultOutOfMemory;
  if (const int result = m_levelFile.SetPosition(start)) return result;
  return m_levelFile.ReadExact(m_recordBuffer.GetBuffer(), bytes);
}

int CDWKUndoManager::EmptyCurrentLevel() {
  // With its end and position at 0 the level counts as empty, and the next undo goes on in the
  // level below.
  m_levelEnds[m_currentLevel] = 0;
  m_position = 0;
  return kResultHandled;
}

int CDWKUndoManager::ReadRecordBack() {
  if (!CanUndo()) return kResultHandled;
  int64_t p = m_position - 16;
  while (p < 16) {
    if (m_currentLevel < 1) {
      m_position = 0;
      return kResultHandled;
    }
    // A level that cannot be reopened leaves a gap no step may cross.
    if (OpenLevelFile(m_currentLevel - 1) != kResultSuccess) {
      EndHistory();
      return kResultHandled;
    }
    // Relies on OpenLevelFile having left m_position at the end of the level it opened; an empty
    // level sends the loop one further down.
    p = m_position - 16;
  }
  m_position = p;
  SUndoRecordHeader trailer;
  if (m_levelFile.SetPosition(p) != kResultSuccess ||
      m_levelFile.ReadExact(&trailer, sizeof trailer) != kResultSuccess) {
    m_position = 0;
    return kResultHandled;
  }
  const bool buffered = IsBufferedUndoKind(trailer.kind);
  const int64_t size = RecordSize(trailer);
  // The trailer's last byte is at p + 15, so the record starts its full size before p + 16. For a
  // 6200-byte record ending at 6200, p is 6184 and the start is 0.
  const int64_t start = p + 16 - size;
  if (trailer.n < 0 || start < 0 || (buffered && size > m_recordCapacity))
    return EmptyCurrentLevel();
  if (LoadRecord(start, buffered ? size : 16) != kResultSuccess) {
    m_position = 0;
    return kResultHandled;
  }
  SUndoRecordHeader& header = BufferedHeader();
  // A header that is not the trailer's is no record boundary.
  if (header.kind != trailer.kind || header.n != trailer.n) return EmptyCurrentLevel();
  // The selection state after the change was only known at the record's end.
  if (trailer.kind == undo_kind::kSelectionBlocks || trailer.kind == undo_kind::kSelectionNudge)
    header.value2 = trailer.value2;
  // Undo stops at the record's start, where a redo finds the same record again.
  m_position = start;
  return kResultSuccess;
}

int CDWKUndoManager::ReadRecordForward() {
  if (!CanRedo()) return kResultHandled;
  int64_t p = m_position;
  // A level without room for another header is finished, so reading goes on at the start of the
  // next one. In the last level the position stays at its end.
  while (p + 16 > GetLevelEnd(m_currentLevel)) {
    if (m_currentLevel >= m_levelNames.GetCount() - 1) {
      m_position = GetLevelEnd(m_currentLevel);
      return kResultHandled;
    }
    if (OpenLevelFile(m_currentLevel + 1) != kResultSuccess) {
      EndHistory();
      return kResultHandled;
    }
    p = 0;
  }
  m_position = p;
  const int64_t end = GetLevelEnd(m_currentLevel);
  SUndoRecordHeader header;
  if (m_levelFile.SetPosition(p) != kResultSuccess ||
      m_levelFile.ReadExact(&header, sizeof header) != kResultSuccess) {
    m_position = end;
    return kResultHandled;
  }
  const bool buffered = IsBufferedUndoKind(header.kind);
  const int64_t size = RecordSize(header);
  // A record that claims more bytes than the level has left was cut short. Moving to the level's
  // end gives up the rest of this level, as nothing after such a record can be located.
  if (header.n < 0 || end - p < size || (buffered && size > m_recordCapacity) ||
      LoadRecord(p, buffered ? size : 16) != kResultSuccess) {
    m_position = end;
    return kResultHandled;
  }
  // A buffered record is exchanged in place, which then moves past it.
  if (!buffered) m_position = p + size;
  return kResultSuccess;
}
