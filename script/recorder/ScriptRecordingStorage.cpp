/*
 * Keeps the running recording in a temporary file and carries it into and out of a chunk container
 * in another stream. EmbedRecording writes the text followed by its paused state, insert position
 * and feature flags. ExtractRecording walks such a container, hands each sub-chunk to
 * ReadRecordingChunk, and discards the temporary file if the text did not arrive whole. The insert
 * position it restores is where WriteScriptFile later puts the author data.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "framework/base/Chunks.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileSystemOps.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "script/recorder/ScriptManager.h"
#include "script/recorder/ScriptStreamCopy.h"
#include "script/recorder/ScriptTempFiles.h"

namespace {

constexpr int kEmbedPiece = 262144;
constexpr int kExtractPiece = 10000;
// A 4-byte tag and an 8-byte payload length, as ExtractRecording reads them.
constexpr int64_t kSubChunkHeader = 12;

}  // namespace

int CScriptManager::CreateRecordingFile() {
  // An existing recording file is kept with its contents, so callers must not take success to mean
  // an empty file.
  if (m_recordingFile) return kResultSuccess;
  auto reference = std::unique_ptr<tCFRef>(new (std::nothrow) tCFRef());
  auto file = std::unique_ptr<tCFile>(new (std::nothrow) tCFile());
  if (!reference || !file) return kResultOutOfMemory;
  if (!CreateScriptTempFile("TNmx", m_nameCounter, *reference)) return kResultFailure;
  // Read-write: embedding and saving read back what was recorded.
  if (const int opened = file->Open(reference.get(), kFileReadWrite)) {
    // The smart pointers free only the objects; the temporary file already created on disk has to
    // be deleted here.
    DeleteFileRef(*reference);
    return opened;
  }
  SetRecordingFile(file.release(), reference.release());
  return kResultSuccess;
}

int CScriptManager::EmbedRecording(tCStream* stream) {
  if (m_mode != kScriptRecording && m_mode != kScriptRecordingPaused) return kResultSuccess;
  if (!m_recordingFile || !m_recordingReference) return kResultSuccess;
  if (!stream) return kResultBadParameter;
  int64_t container = 0;
  int64_t recording = 0;
  if (const int begun = BeginChunk(stream, static_cast<int>(kChunkRecording), &container))
    return begun;
  if (const int begun = BeginChunk(stream, static_cast<int>(kChunkRecordingText), &recording))
    return begun;
  // Noted before the file is opened again and rewound, so that recording can go on from the same
  // place afterwards.
  const int64_t position = m_recordingFile->GetPosition();
  // Opened again for reading as well, keeping what is in it.
  if (const int opened = m_recordingFile->Open(m_recordingReference, kFileReadWrite)) return opened;
  const int64_t length = m_recordingFile->GetLength();
  // A painting is saved into memory first: room for the whole recording at
  // once, rather than a step of growth for every piece.
  if (stream->IsMemory()) static_cast<tCMemFile*>(stream)->Reserve(stream->GetPosition() + length);
  int result = m_recordingFile->SeekToStart();
  if (result == kResultSuccess) result = CopyStreamBytes(m_recordingFile, stream, length, kEmbedPiece);
  // The recording goes on where it was, whatever the copy did.
  const int back = m_recordingFile->SetPosition(position);
  if (result) return result;
  if (back) return back;
  // Chunks close inside out: the text chunk ends here, the values follow beside it, and the
  // container is closed last.
  if (const int ended = EndChunk(stream, recording)) return ended;
  if (const int paused = WriteChunkInt32(stream, static_cast<int>(kChunkRecordingPaused),
                                         m_mode == kScriptRecordingPaused ? 1 : 0))
    return paused;
  if (const int insert =
          WriteChunkInt64(stream, static_cast<int>(kChunkRecordingInsert), m_headerInsertPosition))
    return insert;
  if (const int flags =
          WriteChunkUInt32(stream, static_cast<int>(kChunkRecordingFlags), m_header.featureFlags))
    return flags;
  if (const int ended = EndChunk(stream, container)) return ended;
  m_recordedTime = 0;
  m_eventClockStarted = 0;
  return kResultSuccess;
}

// The container comes from a file: sizes are checked against what it holds
// before anything is trusted, and a recording that cannot be read whole
// leaves no file behind.
int CScriptManager::ExtractRecording(tCStream* stream, uint64_t size) {
  if (!stream) return kResultBadParameter;
  const int64_t start = stream->GetPosition();
  const int64_t length = stream->GetLength();
  // Checked while size is still unsigned: a huge value is refused here and cannot turn negative in
  // the cast to total below.
  if (start < 0 || start > length || size > static_cast<uint64_t>(length - start))
    return kResultReadWriteFailed;
  if (const int created = CreateRecordingFile()) return created;
  const int64_t total = static_cast<int64_t>(size);
  int64_t consumed = 0;
  int recordingRead = 0;
  int result = kResultSuccess;
  // With total 40 and a first payload of 8, consumed becomes 20; 20 + 12 still fits, so another
  // header is read with room for 8 bytes. A tail shorter than a header is ignored.
  while (result == kResultSuccess && consumed + kSubChunkHeader <= total) {
    uint32_t tag = 0;
    int64_t payload = 0;
    result = stream->ReadExactValue(&tag);
    if (result == kResultSuccess) result = stream->ReadExactValue(&payload);
    if (result) break;
    const int64_t room = total - consumed - kSubChunkHeader;
    if (payload < 0 || payload > room) {
      // An impossible length leaves no way to find the next chunk, so the walk ends. That fails
      // the whole read only for the text; values read before it are kept.
      if (tag == kChunkRecordingText) result = kResultReadWriteFailed;
      break;
    }
    const int handled = ReadRecordingChunk(stream, tag, payload);
    // A damaged value is passed over; a damaged recording is not.
    if (tag == kChunkRecordingText) {
      if (handled)
        result = handled;
      else
        recordingRead = 1;
    }
    consumed += payload + kSubChunkHeader;
    // Goes to the chunk's end by its stated length, however much the handler read; an unknown tag,
    // for instance, reads nothing.
    if (result == kResultSuccess) result = stream->SetPosition(start + consumed);
  }
  if (result == kResultSuccess && !recordingRead) result = kResultReadWriteFailed;
  if (result == kResultSuccess) {
    // Checked only after the walk, since the position may come before the text whose length limits
    // it. At 0, WriteScriptFile leaves the author data out.
    const int64_t recorded = m_recordingFile->GetLength();
    if (m_headerInsertPosition < 0 || m_headerInsertPosition > recorded) m_headerInsertPosition = 0;
  } else {
    DiscardRecordingFile();
    m_headerInsertPosition = 0;
  }
  // The stream ends up behind the container even after a failure, so the caller can read what
  // follows. The first error is the one returned.
  const int placed = stream->SetPosition(start + total);
  return result ? result : placed;
}

int CScriptManager::ReadRecordingChunk(tCStream* stream, uint32_t tag, int64_t size) {
  // A value chunk shorter than its value would be read on into the next.
  const auto Holds = [size](int64_t bytes) { return size >= bytes; };
  switch (tag) {
    case kChunkRecordingText: {
      if (size <= 0) return kResultReadWriteFailed;
      if (const int rewound = m_recordingFile->SeekToStart()) return rewound;
      if (const int copied = CopyStreamBytes(stream, m_recordingFile, size, kExtractPiece)) return copied;
      // CreateRecordingFile may have kept an older, longer recording; without this cut its tail
      // would follow the new text.
      return m_recordingFile->SetLength(size);
    }
    case kChunkRecordingPaused: {
      if (!Holds(4)) return kResultReadWriteFailed;
      int32_t paused = 0;
      return stream->ReadExactValue(&paused);
    }
    case kChunkRecordingInsert: {
      if (!Holds(8)) return kResultReadWriteFailed;
      int64_t position = 0;
      if (const int read = stream->ReadExactValue(&position)) return read;
      if (position == 0) return kResultReadWriteFailed;
      m_headerInsertPosition = position;
      return kResultSuccess;
    }
    case kChunkRecordingFlags:
      if (!Holds(4)) return kResultReadWriteFailed;
      return stream->ReadExactValue(&m_header.featureFlags);
    default:
      return kResultSuccess;
  }
}

// Both pointers end up null, so a second call does nothing and CreateRecordingFile makes a new
// file next time.
void CScriptManager::DiscardRecordingFile() {
  delete m_recordingFile;
  m_recordingFile = nullptr;
  if (m_recordingReference) {
    DeleteFileRef(*m_recordingReference);
    delete m_recordingReference;
    m_recordingReference = nullptr;
  }
}
