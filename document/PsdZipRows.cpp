/*
 * Inflates the rows of a channel on demand from a limited stretch of a stream, then turns stored
 * differences back into samples. Rows must be asked for from top to bottom, because one zlib state
 * runs through all calls and a row may end anywhere inside a packed chunk. Once the data has
 * ended, later calls give zero rows without reading the stream.
 */
#include "document/PsdZipRows.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "framework/base/Result.h"
#include "framework/base/Stream.h"

namespace {

constexpr int kInputChunk = 64 * 1024;

}  // namespace

struct CPsdZipRows::SInflater {
  z_stream zip{};
  // Set only after inflateInit succeeds, so that inflateEnd is not called on a state that was
  // never set up.
  bool ready = false;
  unsigned char input[kInputChunk];
  ~SInflater() {
    if (ready) inflateEnd(&zip);
  }
};

CPsdZipRows::CPsdZipRows(tCStream* stream, int64_t packedBytes, int bytesPerSample, bool predicted)
    : m_stream(stream),
      m_left(std::max<int64_t>(packedBytes, 0)),
      m_bytesPerSample(bytesPerSample),
      m_predicted(predicted) {}

// Defined here because unique_ptr needs the complete SInflater to delete it.
CPsdZipRows::~CPsdZipRows() = default;

// Call only with no input pending, as the buffer is overwritten.
int CPsdZipRows::Refill() {
  const int count = static_cast<int>(std::min<int64_t>(m_left, kInputChunk));
  if (const int result = m_stream->ReadExact(m_inflater->input, count)) return result;
  m_left -= count;
  m_inflater->zip.next_in = m_inflater->input;
  m_inflater->zip.avail_in = static_cast<uInt>(count);
  return kResultSuccess;
}

int CPsdZipRows::ReadRow(unsigned char* row, int rowBytes) {
  std::memset(row, 0, static_cast<size_t>(rowBytes));
  if (!m_inflater) {
    m_inflater.reset(new (std::nothrow) SInflater);
    if (!m_inflater) return kResultOutOfMemory;
    const int started = inflateInit(&m_inflater->zip);
    if (started == Z_MEM_ERROR) return kResultOutOfMemory;
    if (started != Z_OK) return kResultInvalidFile;
    m_inflater->ready = true;
  }
  z_stream& zip = m_inflater->zip;
  zip.next_out = row;
  zip.avail_out = static_cast<uInt>(rowBytes);
  while (!m_ended && zip.avail_out > 0) {
    if (zip.avail_in == 0) {
      if (m_left == 0) {
        m_ended = true;
        break;
      }
      if (const int result = Refill()) return result;
    }
    // Z_BUF_ERROR means only that no progress was possible; the loop then refills or ends.
    const int inflated = inflate(&zip, Z_NO_FLUSH);
    if (inflated == Z_STREAM_END) m_ended = true;
    else if (inflated == Z_MEM_ERROR) return kResultOutOfMemory;
    else if (inflated != Z_OK && inflated != Z_BUF_ERROR) return kResultInvalidFile;
  }
  if (m_predicted) UndoPrediction(row, rowBytes);
  return kResultSuccess;
}

// Each sample was stored as its difference from the one to its left; the
// 16-bit samples are big-endian, and their sums wrap.
void CPsdZipRows::UndoPrediction(unsigned char* row, int rowBytes) const {
  // Each left neighbour must already be restored, hence the order: 00 FF followed by the
  // difference 00 02 gives 01 01.
  if (m_bytesPerSample == 2) {
    for (int i = 2; i + 1 < rowBytes; i += 2) {
      const unsigned sum = ((row[i - 2] << 8) | row[i - 1]) + ((row[i] << 8) | row[i + 1]);
      row[i] = static_cast<unsigned char>(sum >> 8);
      row[i + 1] = static_cast<unsigned char>(sum);
    }
    return;
  }
  for (int i = 1; i < rowBytes; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - 1]);
}
