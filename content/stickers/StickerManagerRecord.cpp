// The painting file's record of the sheets a painting uses: each sheet's
// group embedded whole. Reading prefers the library's sheet of an id to the
// embedded copy.
#include <cstring>
#include <new>

#include "content/stickers/StickerManager.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"

namespace {

// A chunk header is a four-byte tag and an eight-byte size, the pair WritePaintingRecord writes
// ahead of its sheets.
constexpr int64_t kChunkHeaderBytes = 12;

}  // namespace

// A painting without sheets gets no record at all, not even an empty one. The size goes in as zero
// first and is filled in once the sheets are written.
int CStickerManager::WritePaintingRecord(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  if (m_paintingSheets.GetCount() == 0) return kResultSuccess;
  if (const int written = stream->WriteUInt32(kPaintingRecordTag)) return written;
  const int64_t sizeAt = stream->GetPosition();
  if (const int written = stream->WriteInt64(0)) return written;
  for (int i = 0; i < m_paintingSheets.GetCount(); ++i) {
    if (!m_paintingSheets[i]) continue;
    if (const int written = m_paintingSheets[i]->Write(stream, 0)) return written;
  }
  const int64_t end = stream->GetPosition();
  if (const int moved = stream->SetPosition(sizeAt)) return moved;
  // The size leaves out its own eight bytes: with sizeAt 104 and end 612 it is 500.
  if (const int written = stream->WriteInt64(end - sizeAt - 8)) return written;
  // Filling in the size left the stream just behind it; without this move the next write would
  // land on the first sheet.
  return stream->SetPosition(end);
}

int CStickerManager::ReadPaintingRecord(tCStream* stream, int64_t length) {
  if (!stream || length < 0) return kResultBadParameter;
  const int64_t begin = stream->GetPosition();
  // Compared by subtraction, since begin + length could overflow for a huge length.
  if (length > stream->GetLength() - begin) return kResultInvalidFile;
  // The library first, so that its sheets are preferred at once.
  if (const int loaded = EnsureLibrary()) return loaded;
  if (const int moved = stream->SetPosition(begin)) return moved;
  tCChunkWalker walk(stream, begin, begin + length);
  int taken = 0;
  // The limit counts the group chunks met, so duplicates and sheets that fail to read use it up
  // too.
  while (taken < kMaxPaintingSheets && walk.Next()) {
    const int64_t payloadEnd = walk.PayloadEnd();
    if (walk.Tag() == static_cast<int>(CStickerSheet::kGroupTag)) {
      ReadPaintingSheet(stream, static_cast<uint32_t>(walk.Tag()), walk.Size());
      ++taken;
    }
    // Whatever the sheet read, the walk goes on behind its chunk.
    if (const int moved = stream->SetPosition(payloadEnd)) return moved;
  }
  const int failed = walk.Error();
  // The stream ends up behind the record even after a broken walk or a reached limit, so that the
  // caller can go on from there.
  stream->SetPosition(begin + length);
  return failed ? kResultInvalidFile : kResultSuccess;
}

int CStickerManager::ReadPaintingSheet(tCStream* stream, uint32_t tag, int64_t length) {
  if (tag != CStickerSheet::kGroupTag) return kResultSuccess;
  const int64_t chunkStart = stream->GetPosition() - kChunkHeaderBytes;
  const int64_t payload = stream->GetPosition();
  tCChunkWalker inner(stream, payload, payload + length);
  if (!inner.Next() || inner.Tag() != static_cast<int>(CStickerSheet::kIdTag) || inner.Size() != 16)
    return kResultInvalidFile;
  uint8_t id[CStickerSheet::kIdSize] = {};
  if (const int read = stream->ReadExact(id, sizeof id)) return read;
  for (int i = 0; i < m_paintingSheets.GetCount(); ++i)
    if (m_paintingSheets[i] && std::memcmp(m_paintingSheets[i]->GetId(), id, sizeof id) == 0)
      return kResultSuccess;
  bool fromLibrary = false;
  for (int i = 0; i < m_librarySheets.GetCount(); ++i) {
    CStickerSheet* sheet = m_librarySheets[i];
    if (std::memcmp(sheet->GetId(), id, sizeof id) != 0) continue;
    fromLibrary = true;
    // The painting's list takes the library's own object, not a copy, and takes it before loading:
    // when the load fails, the sheet is already listed.
    if (m_paintingSheets.Add(sheet) != kResultSuccess) return kResultOutOfMemory;
    m_table.Add(sheet);
    if (const int loaded = sheet->EnsureLoaded()) return loaded;
  }
  if (fromLibrary) return kResultSuccess;
  // The sheet reads its group from the header on, but the id check has moved the stream into the
  // payload.
  if (const int moved = stream->SetPosition(chunkStart)) return moved;
  auto* sheet = new (std::nothrow) CStickerSheet();
  if (!sheet) return kResultOutOfMemory;
  if (const int read = sheet->Read(stream)) {
    delete sheet;
    return read;
  }
  // Until the list accepts the new sheet it belongs to this method, so a failure here or in Read
  // deletes it.
  if (m_paintingSheets.Add(sheet) != kResultSuccess) {
    delete sheet;
    return kResultOutOfMemory;
  }
  m_table.Add(sheet);
  return kResultSuccess;
}
