#include "paint/cells/ChannelRecordBatch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "framework/base/ChunkHeader.h"
#include "framework/base/JobGroup.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "paint/cells/ChannelRecordEncoding.h"
#include "paint/cells/ChannelRecordFormat.h"
#include "paint/cells/EncodedChannelRecords.h"
#include "paint/cells/PaintCellMap.h"

using namespace channel_record;

namespace {

// A map's rows go to the jobs one row of tiles at a time: enough bands for
// a few maps to keep every worker busy, each band within the tiles it reads.
constexpr int kBandRows = CPaintCellMap::kTileSize;
// Past this many raw record bytes a batch takes no further map: what it
// holds until the maps are written stays bounded.
constexpr uint64_t kBatchRawBytes = uint64_t{512} << 20;
// Room for what a layer writes besides its cells.
constexpr int64_t kRoomBesideCells = int64_t{1} << 20;

uint64_t RawRecordBytes(const SRecordArea& area) {
  uint64_t bytes = 0;
  for (int channel = 0; channel < kChannelCount; ++channel) bytes += area.RawBytes(channel);
  return bytes;
}

}  // namespace

// One band of rows of a map in every channel: the run-length rows of the
// channels still in that form, then the raw rows of those that are not.
struct CEncodedChannelRecords::SBand {
  CEncodedChannelRecords* owner = nullptr;
  int first = 0;
  int end = 0;
  std::array<std::unique_ptr<uint8_t[]>, kChannelCount> bytes;
  std::array<size_t, kChannelCount> size{};
  // The band alone already makes run-length longer than raw.
  std::array<bool, kChannelCount> tooLong{};
  int result = kResultSuccess;

  int Rows() const { return end - first; }
  // Room for rows of at most rowRoom bytes, left uncleared; the band fails
  // when memory runs out. Taken by the posting thread: blocks
  // that workers took and let go would stay in their own heaps, where the
  // tile blocks of a later read on those workers would find them and have
  // to clear them first.
  void Allocate(int channel, size_t rowRoom) {
    auto& block = bytes[static_cast<size_t>(channel)];
    block.reset(new (std::nothrow) uint8_t[rowRoom * static_cast<size_t>(Rows())]);
    if (!block) result = kResultOutOfMemory;
  }
};

CEncodedChannelRecords::CEncodedChannelRecords(CPaintCellMap* map)
    : m_map(map), m_area(AreaOf(map->GetBounds(), nullptr)) {
  for (int first = 0; first < m_area.Height(); first += kBandRows) {
    SBand& band = m_bands.emplace_back();
    band.owner = this;
    band.first = first;
    band.end = std::min(m_area.Height(), first + kBandRows);
  }
  // The sizer's own refusal of small areas: such records are raw.
  for (int channel = 0; channel < kChannelCount; ++channel)
    m_runLength[channel] = !CRunLengthSizer(m_area, channel).GaveUp();
}

CEncodedChannelRecords::~CEncodedChannelRecords() { Detach(); }

uint64_t CEncodedChannelRecords::RawBytes() const { return RawRecordBytes(m_area); }

int CEncodedChannelRecords::EncodeRunLengthBand(intptr_t argument) {
  SBand& band = *reinterpret_cast<SBand*>(argument);
  const CEncodedChannelRecords& records = *band.owner;
  const SRecordArea& area = records.m_area;
  const int width = area.Width();
  std::vector<uint32_t> values(static_cast<size_t>(width) * kChannelCount);
  uint32_t* rowsOf[kChannelCount];
  std::array<uint8_t*, kChannelCount> cursor{};
  for (int channel = 0; channel < kChannelCount; ++channel) {
    rowsOf[channel] = values.data() + static_cast<size_t>(width) * channel;
    if (records.m_runLength[channel])
      cursor[static_cast<size_t>(channel)] = band.bytes[static_cast<size_t>(channel)].get();
  }
  CRowValues rows(*records.m_map, area);
  for (int row = band.first; row < band.end; ++row) {
    const bool empty = rows.IsEmpty(row);
    if (!empty) rows.LoadAll(row, rowsOf);
    for (int channel = 0; channel < kChannelCount; ++channel) {
      const auto c = static_cast<size_t>(channel);
      if (!cursor[c]) continue;
      if (empty) {
        EncodeEmptyRow(width, channel, nullptr, &cursor[c]);
      } else {
        EncodeRow(rowsOf[channel], width, channel, nullptr, &cursor[c]);
      }
      band.size[c] = static_cast<size_t>(cursor[c] - band.bytes[c].get());
      if (!RunLengthIsShorter(area, channel, band.size[c])) {
        band.tooLong[c] = true;
        band.bytes[c].reset();
        band.size[c] = 0;
        cursor[c] = nullptr;
      }
    }
  }
  return 0;
}

int CEncodedChannelRecords::EncodeRawBand(intptr_t argument) {
  SBand& band = *reinterpret_cast<SBand*>(argument);
  const CEncodedChannelRecords& records = *band.owner;
  const SRecordArea& area = records.m_area;
  const int width = area.Width();
  std::vector<uint32_t> values(static_cast<size_t>(width));
  CRowValues rows(*records.m_map, area);
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (records.m_runLength[channel]) continue;
    const auto c = static_cast<size_t>(channel);
    const size_t rowBytes = size_t(width) * size_t(ValueWidth(channel));
    uint8_t* at = band.bytes[c].get();
    for (int row = band.first; row < band.end; ++row) {
      rows.Load(row, channel, false, values.data());
      at = EncodeRawRow(values.data(), width, channel, at);
    }
    band.size[c] = rowBytes * size_t(band.Rows());
  }
  return 0;
}

bool CEncodedChannelRecords::RunLengthIsShorter(const SRecordArea& area, int channel,
                                                uint64_t rowBytes) {
  // As the sizer decides once every row is counted.
  return kHeaderBytes + rowBytes + 10 < area.RawBytes(channel);
}

void CEncodedChannelRecords::PostRunLengthBands(tCJobGroup& group) {
  PostBands(group, EncodeRunLengthBand, true);
}

void CEncodedChannelRecords::PostBands(tCJobGroup& group, tCJobFunction encode, bool runLength) {
  for (SBand& band : m_bands) {
    for (int channel = 0; channel < kChannelCount && band.result == kResultSuccess; ++channel) {
      if (m_runLength[channel] != runLength) continue;
      const size_t rowRoom = runLength ? RowRoom(m_area.Width(), channel)
                                       : size_t(m_area.Width()) * size_t(ValueWidth(channel));
      band.Allocate(channel, rowRoom);
    }
    if (band.result == kResultSuccess &&
        group.PostFunction(encode, reinterpret_cast<intptr_t>(&band)) != 0)
      band.result = kResultOutOfMemory;
  }
}

void CEncodedChannelRecords::ChooseForms() {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const auto c = static_cast<size_t>(channel);
    if (!m_runLength[channel]) continue;
    uint64_t rowBytes = 0;
    bool tooLong = false;
    for (const SBand& band : m_bands) {
      rowBytes += band.size[c];
      tooLong = tooLong || band.tooLong[c];
    }
    m_runLength[channel] = !tooLong && RunLengthIsShorter(m_area, channel, rowBytes);
    if (m_runLength[channel]) continue;
    for (SBand& band : m_bands) {
      band.bytes[c].reset();
      band.size[c] = 0;
    }
  }
}

bool CEncodedChannelRecords::NeedsRawBands() const {
  return std::any_of(m_runLength.begin(), m_runLength.end(), [](bool rl) { return !rl; });
}

void CEncodedChannelRecords::PostRawBands(tCJobGroup& group) {
  PostBands(group, EncodeRawBand, false);
}

bool CEncodedChannelRecords::Succeeded() const {
  return std::all_of(m_bands.begin(), m_bands.end(),
                     [](const SBand& band) { return band.result == kResultSuccess; });
}

uint64_t CEncodedChannelRecords::ChunkBytes(int channel) const {
  uint64_t bytes = kHeaderBytes;
  for (const SBand& band : m_bands) bytes += band.size[static_cast<size_t>(channel)];
  return bytes;
}

uint64_t CEncodedChannelRecords::EncodedBytes() const {
  uint64_t bytes = 0;
  for (int channel = 0; channel < kChannelCount; ++channel)
    bytes += kChunkHeaderSize + ChunkBytes(channel);
  return bytes;
}

void CEncodedChannelRecords::Attach() { m_map->encodedRecords = this; }

bool CEncodedChannelRecords::IsAttached() const { return m_map->encodedRecords == this; }

void CEncodedChannelRecords::Detach() {
  if (m_map && m_map->encodedRecords == this) m_map->encodedRecords = nullptr;
}

int CEncodedChannelRecords::Write(tCStream* stream, int tag,
                                  const std::function<void(int)>& written) {
  Detach();
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const auto c = static_cast<size_t>(channel);
    const tCChunkHeader header{tag, static_cast<int64_t>(ChunkBytes(channel))};
    if (const int result = header.Write(stream)) return result;
    uint8_t recordHeader[kHeaderBytes];
    PutHeader(recordHeader, m_area, channel, m_runLength[channel]);
    if (const int result = stream->Write(recordHeader, kHeaderBytes)) return result;
    for (SBand& band : m_bands) {
      if (band.size[c] == 0) continue;
      if (const int result = stream->Write(band.bytes[c].get(), static_cast<int>(band.size[c])))
        return result;
      // What is written is let go at once: the stream holds it now.
      band.bytes[c].reset();
    }
    if (written) written(channel);
  }
  return kResultSuccess;
}

CChannelRecordBatch::CChannelRecordBatch() = default;
CChannelRecordBatch::~CChannelRecordBatch() = default;

void CChannelRecordBatch::Add(CPaintCellMap* map) {
  if (!map || map->GetBounds().right <= 0 || map->GetBounds().bottom <= 0) return;
  const SRecordArea area = AreaOf(map->GetBounds(), nullptr);
  // Those WriteChannelChunks would not hold whole either.
  if (RawRecordBytes(area) - area.RawBytes(0) > kMaxHeldAtOnce) return;
  m_records.push_back(std::make_unique<CEncodedChannelRecords>(map));
  m_rawBytes += m_records.back()->RawBytes();
}

bool CChannelRecordBatch::IsFull() const { return m_rawBytes >= kBatchRawBytes; }

void CChannelRecordBatch::Encode() {
  {
    tCJobGroup group;
    for (auto& records : m_records) records->PostRunLengthBands(group);
    group.WaitAll();
  }
  {
    tCJobGroup group;
    for (auto& records : m_records) {
      records->ChooseForms();
      if (records->NeedsRawBands()) records->PostRawBands(group);
    }
    group.WaitAll();
  }
  for (auto& records : m_records) {
    if (records->Succeeded()) records->Attach();
  }
}

void CChannelRecordBatch::ReserveRoom(tCStream* stream) const {
  const int kind = stream->GetKind();
  if (kind != kStreamMemoryOwned && kind != kStreamMemoryBorrowed) return;
  int64_t bytes = 0;
  for (const auto& records : m_records) {
    if (records->IsAttached())
      bytes += static_cast<int64_t>(records->EncodedBytes()) + kRoomBesideCells;
  }
  if (bytes == 0) return;
  auto* memory = static_cast<tCMemFile*>(stream);
  memory->Reserve(memory->GetPosition() + bytes);
}
