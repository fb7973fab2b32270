/*
 * Writes a paint map's channels as chunk records, each in run-length or raw form. A
 * CRunLengthSizer follows the encoding row by row, and its verdict picks the form and gives the
 * record size. WriteChannelChunks loads each non-empty row once for all channels, streaming
 * channel 0 and holding the rest until it is done. When the held channels would be too large or a
 * buffer cannot be had, WriteChannelChunksOneByOne takes over, measuring and then writing one
 * channel at a time. Both fall back on WriteChannel for raw records.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "framework/base/ChunkHeader.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImNav.h"
#include "paint/cells/ChannelRecordEncoding.h"
#include "paint/cells/ChannelRecordFormat.h"
#include "paint/cells/EncodedChannelRecords.h"
#include "paint/cells/PaintCellMap.h"

using namespace channel_record;

namespace {

// Encoded rows go to the stream in blocks of about this size, so that it
// sees few large writes.
constexpr size_t kBlockBytes = size_t{1} << 20;

// Makes room in a memory stream for the whole record up front, which is
// never larger than its raw channels: the stream would otherwise grow a
// little past every write that reaches its end. Without the room the writes
// still grow it, so a failure here is no failure of the record.
void ReserveRecordRoom(tCStream* stream, const SRecordArea& area) {
  // The kind decides whether the cast to tCMemFile below is valid, so it has to be tested first.
  const int kind = stream->GetKind();
  if (kind != kStreamMemoryOwned && kind != kStreamMemoryBorrowed) return;
  uint64_t bytes = 0;
  for (int channel = 0; channel < kChannelCount; ++channel)
    bytes += kChunkHeaderSize + kHeaderBytes + area.RawBytes(channel);
  auto* memory = static_cast<tCMemFile*>(stream);
  // The capacity counts from the start of the stream: at position 100 with 5000 bytes to come,
  // 5100 are asked for.
  memory->Reserve(memory->GetPosition() + static_cast<int64_t>(bytes));
}

}  // namespace

// Runs the encoders with a null output pointer, so that only the sizer advances and no bytes are
// kept. Once the sizer gives up, the remaining rows cannot change the outcome and the loop ends;
// the size returned is then that of the raw record.
uint64_t CPaintCellMap::MeasureChannel(CImNav16* mask, int channel, int* runLength) {
  const SRecordArea area = AreaOf(bounds, mask);
  CRunLengthSizer sizer(area, channel);
  if (!sizer.GaveUp()) {
    CRowValues rows(*this, area);
    std::vector<uint32_t> values(static_cast<size_t>(area.Width()));
    for (int row = 0; row < area.Height() && sizer.BeginRow(); ++row) {
      if (rows.IsEmpty(row)) {
        if (!EncodeEmptyRow(area.Width(), channel, &sizer, nullptr)) break;
        continue;
      }
      rows.Load(row, channel, true, values.data());
      if (!EncodeRow(values.data(), area.Width(), channel, &sizer, nullptr)) break;
    }
  }
  if (runLength) *runLength = sizer.RunLength() ? 1 : 0;
  return sizer.Size();
}

// Writes the record without its chunk header. The form is the caller's choice and is not checked
// here, so it must match the size the caller puts in the chunk header.
int CPaintCellMap::WriteChannel(tCStream* stream, CImNav16* mask, int channel, int raw) {
  if (!stream || channel < 0 || channel >= kChannelCount) return kResultBadParameter;
  const SRecordArea area = AreaOf(bounds, mask);
  const int width = area.Width();
  const bool runLength = !raw;
  CRowValues rows(*this, area);
  std::vector<uint32_t> values(static_cast<size_t>(width));
  const size_t rowRoom = RowRoom(width, channel);
  const uint64_t allRows = rowRoom * uint64_t(area.Height());
  // A block is flushed only after the row that fills it, so the buffer needs one row of room
  // beyond the block: a row may start with kBlockBytes - 1 bytes already waiting.
  CByteSink bytes(kHeaderBytes + std::min<uint64_t>(kBlockBytes, allRows) + rowRoom);
  if (!bytes.Room(kHeaderBytes)) return kResultOutOfMemory;
  bytes.Commit(PutHeader(bytes.Room(kHeaderBytes), area, channel, runLength));
  for (int row = 0; row < area.Height(); ++row) {
    uint8_t* at = bytes.Room(rowRoom);
    if (runLength && rows.IsEmpty(row)) {
      EncodeEmptyRow(width, channel, nullptr, &at);
    } else {
      rows.Load(row, channel, runLength, values.data());
      if (runLength) {
        EncodeRow(values.data(), width, channel, nullptr, &at);
      } else {
        at = EncodeRawRow(values.data(), width, channel, at);
      }
    }
    bytes.Commit(at);
    if (bytes.Size() >= kBlockBytes) {
      if (const int result = stream->Write(bytes.Data(), static_cast<int>(bytes.Size())))
        return result;
      bytes.Clear();
    }
  }
  // Nothing is left when the last row itself set off a block write.
  if (bytes.Size() == 0) return kResultSuccess;
  return stream->Write(bytes.Data(), static_cast<int>(bytes.Size()));
}

int CPaintCellMap::WriteChannelChunks(tCStream* stream, CImNav16* mask, int tag,
                                      const std::function<void(int)>& written) {
  if (!stream) return kResultBadParameter;
  // Records already encoded serve only a write without a mask, since a mask has a part in choosing
  // the area.
  if (!mask && encodedRecords) return encodedRecords->Write(stream, tag, written);
  const SRecordArea area = AreaOf(bounds, mask);
  // Channel 0 is left out of the sum because it is streamed in blocks rather than held whole.
  uint64_t rawOthers = 0;
  for (int channel = 1; channel < kChannelCount; ++channel) rawOthers += area.RawBytes(channel);
  if (rawOthers > kMaxHeldAtOnce) return WriteChannelChunksOneByOne(stream, mask, tag, written);
  ReserveRecordRoom(stream, area);
  const int width = area.Width();
  std::vector<uint32_t> values(static_cast<size_t>(width) * kChannelCount);
  uint32_t* rowsOf[kChannelCount];
  std::vector<CByteSink> sinks;
  std::vector<CRunLengthSizer> sizers;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    // All channels share one allocation, a row each: with a width of 300, channel 1 starts at
    // value 300.
    rowsOf[channel] = values.data() + static_cast<size_t>(width) * channel;
    sizers.emplace_back(area, channel);
    // Colour goes to the stream a block at a time; the others are held
    // until it is done, and a run-length record stays below its raw size.
    const size_t rowRoom = RowRoom(width, channel);
    sinks.emplace_back(channel == 0 ? kHeaderBytes + kBlockBytes + rowRoom
                                    : area.RawBytes(channel) + kHeaderBytes + rowRoom);
    if (sizers.back().GaveUp()) continue;
    uint8_t* at = sinks.back().Room(kHeaderBytes);
    // Changing over to the other method is still possible here, as nothing has been written to the
    // stream yet. After BeginChunk a failed buffer has to end the call.
    if (!at) return WriteChannelChunksOneByOne(stream, mask, tag, written);
    sinks.back().Commit(PutHeader(at, area, channel, true));
  }
  int64_t colourChunk = 0;
  // Channel 0 starts going out before its final size is known, so its chunk is opened here and
  // closed by EndChunk; the later channels get a finished header at once.
  if (const int result = BeginChunk(stream, tag, &colourChunk)) return result;
  CByteSink& colour = sinks[0];
  const auto FlushColour = [&] {
    const int result = stream->Write(colour.Data(), static_cast<int>(colour.Size()));
    colour.Clear();
    return result;
  };
  CRowValues rows(*this, area);
  const auto Pending = [&sizers] {
    return std::any_of(sizers.begin(), sizers.end(), [](const auto& s) { return !s.GaveUp(); });
  };
  // The pass ends early when every channel has given up, because raw records load their rows again
  // in WriteChannel.
  for (int row = 0; row < area.Height() && Pending(); ++row) {
    const bool empty = rows.IsEmpty(row);
    if (!empty) rows.LoadAll(row, rowsOf);
    for (int channel = 0; channel < kChannelCount; ++channel) {
      CRunLengthSizer& sizer = sizers[static_cast<size_t>(channel)];
      if (!sizer.BeginRow()) continue;
      CByteSink& sink = sinks[static_cast<size_t>(channel)];
      uint8_t* at = sink.Room(RowRoom(width, channel));
      if (!at) return kResultOutOfMemory;
      if (empty ? EncodeEmptyRow(width, channel, &sizer, &at)
                : EncodeRow(rowsOf[channel], width, channel, &sizer, &at)) {
        sink.Commit(at);
      } else {
        // The channel will be written raw, so its partial run-length bytes are of no more use and
        // their memory goes back now.
        sink.Release();
      }
    }
    if (!sizers[0].GaveUp() && colour.Size() >= kBlockBytes) {
      if (const int result = FlushColour()) return result;
    }
  }
  if (sizers[0].RunLength()) {
    if (const int result = FlushColour()) return result;
  } else {
    // What went out of a run-length attempt is shorter than the raw record
    // written over it.
    if (const int result = stream->SetPosition(colourChunk + kChunkHeaderSize)) return result;
    if (const int result = WriteChannel(stream, mask, 0, 1)) return result;
  }
  // The chunk is closed only after a raw rewrite, when the stream stands at the end of the record
  // that remains.
  if (const int result = EndChunk(stream, colourChunk)) return result;
  if (written) written(0);
  for (int channel = 1; channel < kChannelCount; ++channel) {
    const CRunLengthSizer& sizer = sizers[static_cast<size_t>(channel)];
    // The sizers have seen all the rows they need by now, so Size() is final for whichever form is
    // written below.
    const tCChunkHeader header{tag, static_cast<int64_t>(sizer.Size())};
    if (const int result = header.Write(stream)) return result;
    const CByteSink& sink = sinks[static_cast<size_t>(channel)];
    const int result = sizer.RunLength()
                           ? stream->Write(sink.Data(), static_cast<int>(sink.Size()))
                           : WriteChannel(stream, mask, channel, 1);
    if (result) return result;
    if (written) written(channel);
  }
  return kResultSuccess;
}

// Encodes a run-length channel twice, once to measure and once to write, in return for buffering
// little more than one block of output at a time.
int CPaintCellMap::WriteChannelChunksOneByOne(tCStream* stream, CImNav16* mask, int tag,
                                              const std::function<void(int)>& written) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    int runLength = 0;
    const uint64_t size = MeasureChannel(mask, channel, &runLength);
    const tCChunkHeader header{tag, static_cast<int64_t>(size)};
    if (const int result = header.Write(stream)) return result;
    if (const int result = WriteChannel(stream, mask, channel, !runLength)) return result;
    if (written) written(channel);
  }
  return kResultSuccess;
}
