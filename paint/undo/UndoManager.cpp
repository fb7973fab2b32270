/*
 * Keeps the state of the undo history and writes streamed records into the current level file. A
 * record is a 16-byte header, a body and the completed header again as a trailer, so that it can
 * be read from either end. BeginRecord writes the header, the caller the body, and FinishRecord
 * fills in the length and adds the trailer. A requested layer snapshot waits in memory and is
 * written before the next record begins. Write failures lead to EndHistory, which drops all levels
 * rather than keep a history with a gap.
 */
#include "paint/undo/UndoManager.h"

#include <algorithm>
#include <climits>
#include <new>

#include "framework/imaging/Image.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerManager.h"
#include "platform/Clock.h"
#include "platform/PrivateTemp.h"

CDWKUndoManager::CDWKUndoManager() : m_nameSeed(platform::MonotonicMilliseconds() * 50u) {}

CDWKUndoManager::~CDWKUndoManager() {
  Clear();
  delete m_blockMap;
}

int CDWKUndoManager::Reset(int width, int height, CLayerCanvas* canvas) {
  m_canvas = canvas;
  Clear();
  return SizeForCanvas(width, height);
}

int CDWKUndoManager::SizeForCanvas(int width, int height) {
  delete m_blockMap;
  m_blockMap = nullptr;
  m_blockColumns = 0;
  m_blockRows = 0;
  m_recordCapacity = 0;
  // Blocks are 16 cells wide and high, and a partial one counts in full: a width of 96 gives 6
  // columns, a width of 100 gives 7.
  const int columns = (width + 15) >> 4;
  const int rows = (height + 15) >> 4;
  if (width < 0 || height < 0) return kResultOutOfMemory;
  auto* map = new (std::nothrow) CImage8(columns, rows);
  if (!map || (columns > 0 && rows > 0 && !map->HasPixels())) {
    delete map;
    return kResultOutOfMemory;
  }
  map->Clear();
  m_blockMap = map;
  m_blockColumns = columns;
  m_blockRows = rows;
  m_recordCapacity = int64_t{columns} * rows * kPaintBlockEntrySize + 32;
  return kResultSuccess;
}

void CDWKUndoManager::Notify() { SendToBackdrop(kMessageHistoryChanged, this, 0); }

void CDWKUndoManager::CloseLevelFile() {
  m_levelFile.Close();
  m_streamOpen = 0;
}

void CDWKUndoManager::Clear() {
  delete m_blockMap;
  m_blockMap = nullptr;
  ForgetHistory();
  // Cleared here but not in ForgetHistory, which EndHistory also runs: a loss is announced once
  // until the next Clear.
  m_lossTold = 0;
}

void CDWKUndoManager::EndHistory() {
  ForgetHistory();
  if (m_lossTold) return;
  m_lossTold = 1;
  SendToBackbone(kMessageHistoryLost, this, 0);
}

void CDWKUndoManager::ForgetHistory() {
  // The open level is among the files deleted next, so it is closed first.
  CloseLevelFile();
  DeleteLevelFiles(0);
  // The folder goes with the whole history unless another part of the
  // program still keeps a file in it; the next level makes a new one.
  platform::ReleasePrivateTempFolder();
  m_fill = 0;
  m_bufferBroken = 0;
  m_continuation = 0;
  m_position = 0;
  m_currentLevel = -1;
  m_lastKind = -1;
  // -2 means that no snapshot waits; -1 is taken, as it asks for all layers.
  m_pendingIndex = -2;
  m_pendingSnapshot.Reset();
  // No record is left to name a grain image kept for it.
  if (CLayerBackbone* backbone = GetLayerBackbone()) backbone->ReleaseGrainImages();
  Notify();
}

int64_t CDWKUndoManager::GetLevelEnd(int level) const {
  if (level < 0 || level >= m_levelEnds.GetCount()) return 0;
  return m_levelEnds[level];
}

int CDWKUndoManager::CanUndo() const {
  // Position 0 in a later level still allows undo, because the levels before it hold records. A
  // waiting snapshot counts as a step too.
  if (m_position == 0 && m_currentLevel <= 0 && m_pendingIndex == -2) return 0;
  return 1;
}

int CDWKUndoManager::CanRedo() const {
  // A waiting snapshot rules out redo: once written as a record it discards whatever lies after
  // the position.
  if (m_currentLevel < 0 || m_pendingIndex != -2) return 0;
  if (m_currentLevel != m_levelNames.GetCount() - 1) return 1;
  return m_position < GetLevelEnd(m_currentLevel) ? 1 : 0;
}

CLayerArray* CDWKUndoManager::StackLayers() const {
  CLayerManager* manager = m_canvas ? m_canvas->GetLayerManager() : nullptr;
  return manager ? &manager->GetLayers() : nullptr;
}

int CDWKUndoManager::SelectionActive() const {
  return m_canvas ? m_canvas->GetSelectionMode() : 0;
}

tCStream* CDWKUndoManager::BeginRecord(int kind, int value1, int value2) {
  if (m_replaying) return nullptr;
  // The waiting snapshot belongs to an earlier step, so it has to stand before this record. Both
  // flushes come before DiscardRedo because they can move the position.
  FlushPendingLayerSnapshot();
  // A stroke's record still open is written first rather than abandoned:
  // its blocks would otherwise be lost to undo.
  if (m_fill != 0) FlushBufferedRecord();
  DiscardRedo();
  m_streamOpen = 0;
  if (!m_levelFile.IsOpen()) {
    EndHistory();
    return nullptr;
  }
  m_streamHeader = {kind, value1, value2, 0};
  m_lastKind = kind;
  const int64_t at = m_levelFile.GetPosition();
  if ((at != m_position && m_levelFile.SetPosition(m_position) != kResultSuccess) ||
      m_levelFile.Write(&m_streamHeader, sizeof m_streamHeader) != kResultSuccess) {
    EndHistory();
    return nullptr;
  }
  m_fill = 0;
  m_streamOpen = 1;
  return &m_levelFile;
}

void CDWKUndoManager::EndRecord() { FinishRecord(kResultSuccess); }

void CDWKUndoManager::FinishRecord(int bodyResult) {
  m_fill = 0;
  if (!m_streamOpen || !m_levelFile.IsOpen()) return;
  m_streamOpen = 0;
  const int64_t end = m_levelFile.GetPosition();
  // For a record at 100 with a 40-byte body, end is 156 and the length 156 - 100 - 16 = 40. It
  // goes to offset 112, the trailer to 156, and the next record starts at 172.
  const int64_t length = end - m_position - static_cast<int64_t>(sizeof(SUndoRecordHeader));
  if (bodyResult != kResultSuccess || end < 0 || length < 0 || length > INT32_MAX) {
    EndHistory();
    return;
  }
  m_streamHeader.n = static_cast<int32_t>(length);
  const uint32_t n = static_cast<uint32_t>(length);
  int result = m_levelFile.SetPosition(m_position + 12);
  if (result == kResultSuccess) result = m_levelFile.Write(&n, sizeof n);
  if (result == kResultSuccess) result = m_levelFile.SetPosition(end);
  if (result == kResultSuccess) result = m_levelFile.Write(&m_streamHeader, sizeof m_streamHeader);
  if (result != kResultSuccess) {
    EndHistory();
    return;
  }
  m_position = m_levelFile.GetPosition();
  m_levelEnds[m_currentLevel] = m_position;
  Notify();
}

int CDWKUndoManager::WriteLayerChunk(CLayerBase* layer, tCStream* stream, tCProgress* progress) {
  int result = stream->WriteUInt32(kUndoLayerChunkTag);
  if (result != kResultSuccess) return result;
  const int64_t lengthAt = stream->GetPosition();
  result = stream->WriteInt64(0);
  if (result == kResultSuccess) result = layer->Write(stream, 1, 0, nullptr, progress);
  if (result != kResultSuccess) return result;
  const int64_t end = stream->GetPosition();
  if (lengthAt < 0 || end < 0) return kResultReadWriteFailed;
  result = stream->SetPosition(lengthAt);
  // The length leaves out its own 8 bytes: written at 20 with the layer ending at 128, it becomes
  // 100.
  if (result == kResultSuccess) result = stream->WriteInt64(end - lengthAt - 8);
  if (result == kResultSuccess) result = stream->SetPosition(end);
  return result;
}

void CDWKUndoManager::RequestLayerSnapshot(int index, CLayerArray& layers) {
  const int count = layers.GetCount();
  if (count == 0 || m_replaying) return;
  // A second request for the same index cancels the first, as toggling twice brings the old state
  // back and leaves nothing to undo.
  if (index == m_pendingIndex) {
    m_pendingSnapshot.Reset();
    m_pendingIndex = -2;
    Notify();
    return;
  }
  FlushPendingLayerSnapshot();
  m_pendingIndex = index;
  int result = m_pendingSnapshot.WriteInt32(count);
  if (result == kResultSuccess) result = m_pendingSnapshot.WriteInt32(index);
  // With five layers, -1 covers 0 to 4, while an index of 7 is clamped to layer 4 and recorded
  // with kind 0.
  const int from = index == -1 ? 0 : std::clamp(index, 0, count - 1);
  const int to = index == -1 ? count - 1 : from;
  m_pendingKind = index >= 0 && index < count && layers[index] ? layers[index]->GetKind() : 0;
  for (int i = from; i <= to && result == kResultSuccess; ++i)
    if (layers[i]) result = layers[i]->WriteRecord(&m_pendingSnapshot);
  if (result != kResultSuccess) {
    // A snapshot that cannot be kept would leave a step without its record.
    m_pendingSnapshot.Reset();
    m_pendingIndex = -2;
    EndHistory();
  }
}

void CDWKUndoManager::FlushPendingLayerSnapshot() {
  if (m_pendingIndex == -2) return;
  // Reset before BeginRecord, which calls this method again and would otherwise never stop doing
  // so.
  m_pendingIndex = -2;
  const int64_t size = m_pendingSnapshot.GetDataSize();
  if (tCStream* stream = BeginRecord(undo_kind::kLayerSnapshot, 0, m_pendingKind)) {
    const int result = size > INT32_MAX ? kResultOutOfMemory
                                        : stream->Write(m_pendingSnapshot.GetData(),
                                                        static_cast<int>(size));
    FinishRecord(result);
  }
  m_pendingSnapshot.Reset();
}

void CDWKUndoManager::DropLastRecord() {
  if (!CanUndo() || m_replaying) return;
  m_lastKind = -1;
  for (;;) {
    // Fewer than 32 bytes cannot hold a header and a trailer, so the newest record must be in the
    // level before; the loop then tries again from that level's end.
    if (m_position - 16 <= 15) {
      if (m_currentLevel < 1) {
        m_position = 0;
        return;
      }
      if (OpenLevelFile(m_currentLevel - 1) != kResultSuccess) {
        EndHistory();
        return;
      }
      continue;
    }
    SUndoRecordHeader trailer;
    if (m_levelFile.SetPosition(m_position - 16) != kResultSuccess ||
        m_levelFile.ReadExact(&trailer, sizeof trailer) != kResultSuccess) {
      EndHistory();
      return;
    }
    const int entry = UndoEntrySize(trailer.kind);
    const int64_t size = int64_t{trailer.n} * entry + 32;
    const bool damaged = trailer.n < 0 || size > m_position ||
                         (IsBufferedUndoKind(trailer.kind) && size > m_recordCapacity);
    if (damaged || m_levelFile.SetPosition(m_position - size) != kResultSuccess) {
      EndHistory();
      return;
    }
    // The bytes stay in the file. Moving the position and the level's end back is enough: redo
    // stops there and the next record overwrites them.
    m_position -= size;
    m_levelEnds[m_currentLevel] = m_position;
    // Levels after this one hold nothing that redo may reach any more.
    DeleteLevelFiles(m_currentLevel + 1);
    m_fill = 0;
    Notify();
    return;
  }
}
