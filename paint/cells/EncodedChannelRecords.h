#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/base/JobGroup.h"
#include "paint/cells/ChannelRecordEncoding.h"
#include "paint/cells/ChannelRecordFormat.h"

class CPaintCellMap;
class tCStream;

// The five channel records of one whole map, encoded in bands of rows by
// jobs of a CChannelRecordBatch: first every band in run-length form, then,
// for the channels whose run-length rows come out no shorter than raw ones,
// every band raw. Attached to its map, it is what the map's next
// WriteChannelChunks without a mask writes.
class CEncodedChannelRecords {
 public:
  explicit CEncodedChannelRecords(CPaintCellMap* map);
  ~CEncodedChannelRecords();
  CEncodedChannelRecords(const CEncodedChannelRecords&) = delete;
  CEncodedChannelRecords& operator=(const CEncodedChannelRecords&) = delete;

  uint64_t RawBytes() const;
  void PostRunLengthBands(tCJobGroup& group);
  // Once the run-length bands are done: each channel's form, as the
  // record's sizer would choose it from all rows.
  void ChooseForms();
  bool NeedsRawBands() const;
  void PostRawBands(tCJobGroup& group);
  bool Succeeded() const;
  // The five chunks with their headers.
  uint64_t EncodedBytes() const;
  void Attach();
  bool IsAttached() const;
  // The five chunks of the tag, each record in its chosen form; written is
  // called as each is done. 0, or the stream's failure.
  int Write(tCStream* stream, int tag, const std::function<void(int)>& written);

 private:
  struct SBand;

  // Takes every band's room for the channels of the form, then posts the
  // band's job.
  void PostBands(tCJobGroup& group, tCJobFunction encode, bool runLength);
  static int EncodeRunLengthBand(intptr_t argument);
  static int EncodeRawBand(intptr_t argument);
  static bool RunLengthIsShorter(const channel_record::SRecordArea& area, int channel,
                                 uint64_t rowBytes);
  uint64_t ChunkBytes(int channel) const;
  void Detach();

  CPaintCellMap* m_map;
  channel_record::SRecordArea m_area;
  std::vector<SBand> m_bands;
  std::array<bool, channel_record::kChannelCount> m_runLength{};
};
