#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class CPaintCellMap;
class CEncodedChannelRecords;
class tCStream;

// The channel records of several whole maps, encoded ahead of their writes:
// the rows of every map in bands, all bands of all maps one batch of jobs on
// the job group, so that the workers share the maps rather than taking one
// map after another. A map written while the batch holds its records
// (WriteChannelChunks without a mask) writes them as they are, the bytes
// its own walk gives. The maps must not change from Encode until they are
// written or the batch ends.
class CChannelRecordBatch {
 public:
  CChannelRecordBatch();
  ~CChannelRecordBatch();
  CChannelRecordBatch(const CChannelRecordBatch&) = delete;
  CChannelRecordBatch& operator=(const CChannelRecordBatch&) = delete;

  // Takes a sized map in; a map too large to hold in memory whole is left
  // to write itself.
  void Add(CPaintCellMap* map);
  // Whether the maps taken in hold as many raw bytes as a batch should.
  bool IsFull() const;
  // Encodes the records of every map taken in. Where memory runs out the
  // maps concerned write themselves.
  void Encode();
  // Makes room in a memory stream for every encoded record behind its
  // position, so that the stream does not grow as each map writes.
  void ReserveRoom(tCStream* stream) const;

 private:
  std::vector<std::unique_ptr<CEncodedChannelRecords>> m_records;
  uint64_t m_rawBytes = 0;
};
