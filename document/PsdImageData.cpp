/*
 * Moves the merged picture of a PSD between a stream and an image, one whole channel after
 * another. Reading and checking share one start: the compression and the channel count are
 * settled, then a row source measures the data present before the image is resized. After that the
 * source hands out unpacked rows in file order, and a store function folds each sample into its
 * pixel. Writing compares packed and raw sizes first, because the compression stands ahead of the
 * rows.
 */
#include "document/PsdImageData.h"

#include "document/PsdBytes.h"
#include "document/PsdChannelRows.h"
#include "document/PsdHeader.h"
#include "document/PsdPackBits.h"
#include "framework/base/MemBlock.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr int kCompressionRaw = 0;
constexpr int kCompressionPackBits = 1;

int64_t Remaining(tCStream* stream) { return stream->GetLength() - stream->GetPosition(); }

// Where the rows of one channel come from.
class tCRowSource {
 public:
  tCRowSource(tCStream* stream, const PsdHeader& header) : m_stream(stream), m_header(header) {}

  // Checks the data and, for PackBits, reads the table of row lengths.
  int Prepare(int compression, int channelsToRead) {
    m_compression = compression;
    const int64_t rows = m_header.rows;
    const int64_t rowBytes = int64_t{m_header.columns} * m_header.BytesPerSample();
    if (compression == kCompressionRaw)
      return channelsToRead * rows * rowBytes > Remaining(m_stream) ? kResultReadWriteFailed
                                                                    : kResultSuccess;
    const int64_t fewest =
        channelsToRead * rows * PackBitsMinimumRowSize(m_header.columns, m_header.BytesPerSample());
    // A compression the codec cannot decode still sizes the picture; it
    // must not ask for more than its data could hold packed.
    if (compression != kCompressionPackBits)
      return fewest > Remaining(m_stream) ? kResultReadWriteFailed : kResultSuccess;
    // The table covers every channel of the header, also those not read, so it must be consumed
    // whole to leave the stream at the first packed row.
    const int64_t entries = m_header.channels * rows;
    if (entries * 2 > Remaining(m_stream)) return kResultReadWriteFailed;
    if (!m_lengths.Resize(static_cast<int>(entries), 0)) return kResultOutOfMemory;
    int64_t packed = 0;
    for (int64_t i = 0; i < entries; ++i) {
      uint16_t length = 0;
      if (const int result = PsdReadValue(m_stream, &length)) return result;
      m_lengths.GetBuffer()[i] = length;
      // Only the channels to be read count towards the total; the rows of the others come later
      // and are not asked for.
      if (i < channelsToRead * rows) packed += length;
    }
    // Remaining now counts from behind the table.
    return packed > Remaining(m_stream) || packed < fewest ? kResultReadWriteFailed
                                                           : kResultSuccess;
  }

  // Reads on from the stream's position, so rows must be asked for channel by channel and top to
  // bottom; channel and y only pick the packed length. With 100 rows, row 5 of channel 1 uses
  // entry 105.
  int ReadRow(int channel, int y, CMemBlockT<unsigned char>* row) {
    if (m_compression == kCompressionRaw)
      return m_stream->ReadExact(row->GetBuffer(), row->GetSize());
    const int length = m_lengths.GetBuffer()[int64_t{channel} * m_header.rows + y];
    return PsdUnpackRow(m_stream, row, m_header.BytesPerSample(), length, &m_packed);
  }

 private:
  tCStream* m_stream;
  const PsdHeader& m_header;
  int m_compression = kCompressionRaw;
  CMemBlockT<uint16_t> m_lengths;
  CMemBlockT<unsigned char> m_packed;
};

// Stores sample v of channel c (among the channels read) into a pixel.
void StorePixel(PixelARGB& p, int mode, int c, uint8_t v) {
  if (mode == kPsdModeGrey) {
    // Grey 0x80 times 0x010101 gives 0x808080, opaque until a second channel replaces the top
    // byte.
    if (c == 0)
      p = 0xFF000000u + v * 0x010101u;
    else
      p = (p & 0x00FFFFFFu) | (PixelARGB{v} << 24);
    return;
  }
  constexpr int kShifts[] = {16, 8, 0, 24};
  // Channel 0 makes the pixel opaque; a channel 3 that follows overwrites that alpha.
  if (c == 0) p |= 0xFF000000u;
  p = (p & ~(0xFFu << kShifts[c])) | (PixelARGB{v} << kShifts[c]);
}

// Folds RGB into a running mean without a wider buffer: samples 30, 60 and 90 give 30, then 45,
// then (90 + 2 * 45) / 3 = 60. Fractions are dropped, and other channels leave the pixel alone.
void StoreGrey(uint8_t& p, int mode, int c, uint8_t v) {
  if (c == 0)
    p = v;
  else if (mode == kPsdModeRgb && c == 1)
    p = static_cast<uint8_t>((p + v) / 2);
  else if (mode == kPsdModeRgb && c == 2)
    p = static_cast<uint8_t>((v + 2 * p) / 3);
}

// Visits the picture once per channel, so the store function must keep what earlier channels left.
// A failing row leaves the rows before it stored.
template <class Nav, class Store>
int ReadChannels(tCRowSource& source, Nav& nav, const PsdHeader& header, int channels,
                 Store store) {
  CMemBlockT<unsigned char> row;
  const int bytesPerSample = header.BytesPerSample();
  if (!row.Resize(header.columns * bytesPerSample, 1)) return kResultOutOfMemory;
  for (int c = 0; c < channels; ++c) {
    for (int y = 0; y < header.rows; ++y) {
      if (const int result = source.ReadRow(c, y, &row)) return result;
      auto* pixels = nav.GetRow(y);
      const uint8_t* samples = row.GetBuffer();
      // A 16-bit sample keeps its first, most significant byte.
      for (int x = 0; x < header.columns; ++x)
        store(pixels[x], header.mode, c, samples[x * bytesPerSample]);
    }
  }
  return kResultSuccess;
}

// The compression and the channels read, checked against the header and
// the data present.
int StartImageData(tCStream* stream, const PsdHeader& header, int mergedAlpha,
                   tCRowSource& source, uint16_t* compression, int* channels) {
  if (const int result = PsdReadValue(stream, compression)) return result;
  *channels = header.ColourChannels() + (mergedAlpha ? 1 : 0);
  if (*channels > header.channels) return kResultInvalidFile;
  return source.Prepare(*compression, *channels);
}

}  // namespace

// Leaves the stream behind the compression word, and for PackBits behind the length table, not at
// the section's end.
int PsdCheckImageData(tCStream* stream, const PsdHeader& header, int mergedAlpha) {
  tCRowSource source(stream, header);
  uint16_t compression = 0;
  int channels = 0;
  return StartImageData(stream, header, mergedAlpha, source, &compression, &channels);
}

int PsdReadImageData(tCStream* stream, CImageBase* image, const PsdHeader& header,
                     int mergedAlpha) {
  tCRowSource source(stream, header);
  uint16_t compression = 0;
  int channels = 0;
  if (const int result = StartImageData(stream, header, mergedAlpha, source, &compression, &channels))
    return result;
  if (const int result = image->Resize(header.columns, header.rows)) return result;
  const int known = compression == kCompressionRaw || compression == kCompressionPackBits;
  if (image->GetBitsPerElement() == 32) {
    CImNav nav(image);
    if (!nav.IsValid()) return kResultOutOfMemory;
    // Opaque black is also what remains when the compression cannot be decoded.
    if (!mergedAlpha) nav.Fill(0xFF000000u);
    return known ? ReadChannels(source, nav, header, channels, StorePixel) : kResultSuccess;
  }
  CImNav8 nav(image);
  if (!nav.IsValid()) return kResultOutOfMemory;
  return known ? ReadChannels(source, nav, header, channels, StoreGrey) : kResultSuccess;
}

int PsdWriteImageData(tCStream* stream, const tCPsdChannelRows* channels, int count) {
  int64_t packed = 0;
  int64_t raw = 0;
  for (int c = 0; c < count; ++c) {
    packed += channels[c].PackedSize();
    raw += int64_t{channels[c].GetWidth()} * channels[c].GetHeight();
  }
  // Equal sizes, and so an empty channel list, go raw.
  const int usePacked = packed < raw;
  if (const int result = PsdWriteUInt16(stream, usePacked ? kCompressionPackBits : kCompressionRaw))
    return result;
  // The lengths of all channels come before the first row, as Prepare reads them.
  if (usePacked)
    for (int c = 0; c < count; ++c)
      if (const int result = channels[c].WriteRowLengths(stream)) return result;
  for (int c = 0; c < count; ++c)
    if (const int result = channels[c].WriteRows(stream, usePacked)) return result;
  return kResultSuccess;
}
