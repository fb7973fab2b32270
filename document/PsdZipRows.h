#pragma once
#include <cstdint>
#include <memory>

class tCStream;

// The rows of a channel stored deflated (compression 2), or deflated after
// each row was turned into differences from its left neighbour (3): the
// zlib stream is read from the stream as rows are asked for, never more
// than packedBytes of it.
class CPsdZipRows {
 public:
  CPsdZipRows(tCStream* stream, int64_t packedBytes, int bytesPerSample, bool predicted);
  ~CPsdZipRows();
  CPsdZipRows(const CPsdZipRows&) = delete;
  CPsdZipRows& operator=(const CPsdZipRows&) = delete;

  // Fills one row of rowBytes. A stream that ends early leaves the rest of
  // the channel zero, as a short PackBits row is; 17 when the deflated data
  // does not hold together, 5 out of memory, or the stream's code.
  int ReadRow(unsigned char* row, int rowBytes);

  // True once the deflated data is used up: every row after is zero.
  bool Ended() const { return m_ended; }

 private:
  struct SInflater;
  int Refill();
  void UndoPrediction(unsigned char* row, int rowBytes) const;

  tCStream* m_stream;
  int64_t m_left;
  int m_bytesPerSample;
  bool m_predicted;
  bool m_ended = false;
  std::unique_ptr<SInflater> m_inflater;
};
