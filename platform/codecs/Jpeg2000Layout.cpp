/*
 * Reads the headers of JPEG 2000 data without the library and refuses data whose headers promise
 * more than its bytes can hold. ReadJpeg2000Layout drives the steps in file order: find the
 * codestream, read the size record, search the main header for the coding style, walk the
 * tile-parts, then count the packets. The header steps pass on the offset at which the next one
 * begins. Offsets count from the stream's position at entry, and DataWindow turns them into stream
 * positions.
 */
#include "platform/codecs/Jpeg2000Layout.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/codecs/CodecResult.h"
#include "platform/codecs/CodecSupport.h"

namespace platform {

namespace {

constexpr uint32_t kCodestreamBox = 0x6A703263;  // 'jp2c'
constexpr uint16_t kStartOfCodestream = 0xFF4F;
constexpr uint16_t kSizeMarker = 0xFF51;
constexpr uint16_t kCodingStyleMarker = 0xFF52;
constexpr uint16_t kStartOfTile = 0xFF90;
constexpr uint16_t kEndOfCodestream = 0xFFD9;
// The standard's bounds.
constexpr int64_t kMaxTiles = 65535;
constexpr int kMaxDecompositions = 32;
constexpr int kDefaultPrecinctExponent = 15;
// A tile-part's own header (SOT) and its data marker (SOD).
constexpr uint32_t kSmallestTilePart = 12 + 2;

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p) { return uint32_t{Be16(p)} << 16 | Be16(p + 2); }

// Reads at offsets from the start of the data, never past its end.
class DataWindow {
 public:
  DataWindow(IStream* stream, uint64_t start, uint64_t size)
      : m_stream(stream), m_start(start), m_size(size) {}

  uint64_t Size() const { return m_size; }

  // The offset is tested first, so that m_size - offset cannot wrap; testing offset + count
  // instead could overflow.
  bool Read(uint64_t offset, void* out, size_t count) const {
    return offset <= m_size && count <= m_size - offset && SeekTo(m_stream, m_start + offset) &&
           ReadFully(m_stream, out, count);
  }

 private:
  IStream* m_stream;
  uint64_t m_start;
  uint64_t m_size;
};

// Offsets into the data window; end is one past the last byte.
struct Span {
  uint64_t begin = 0;
  uint64_t end = 0;
};

// The codestream: the whole data, or the first codestream box of a JP2 file.
bool FindCodestream(const DataWindow& data, Span* codestream) {
  uint8_t head[2];
  if (!data.Read(0, head, 2)) return false;
  if (Be16(head) == kStartOfCodestream) {
    *codestream = {0, data.Size()};
    return true;
  }
  // A box's length includes its header, so length >= header moves the offset forward, and length
  // <= the rest keeps it within the data, so that Size() - at cannot wrap.
  for (uint64_t at = 0; data.Size() - at >= 8;) {
    uint8_t box[16];
    if (!data.Read(at, box, 8)) return false;
    uint64_t length = Be32(box);
    uint64_t header = 8;
    // A length of 1 means that the real one follows as 64 bits, making the header 16 bytes; 0
    // means that the box runs to the end of the data.
    if (length == 1) {
      if (!data.Read(at + 8, box + 8, 8)) return false;
      length = uint64_t{Be32(box + 8)} << 32 | Be32(box + 12);
      header = 16;
    } else if (length == 0) {
      length = data.Size() - at;
    }
    if (length < header || length > data.Size() - at) return false;
    if (Be32(box + 4) == kCodestreamBox) {
      *codestream = {at + header, at + length};
      return true;
    }
    at += length;
  }
  return false;
}

struct SizeRecord {
  uint32_t x1, y1, x0, y0;                // image area on the reference grid
  uint32_t tileWidth, tileHeight, tileX0, tileY0;
  int components;
};

int ReadSizeRecord(const DataWindow& data, uint64_t at, uint64_t end, SizeRecord* size,
                   uint64_t* next) {
  uint8_t head[4];
  if (!data.Read(at, head, 4) || Be16(head) != kSizeMarker) return kCodecDamaged;
  const uint16_t length = Be16(head + 2);
  // The record has 38 fixed bytes and 3 for each component, so 41 is the least and three
  // components give 47. The length counts its own two bytes but not the marker's.
  if (length < 41 || end - at < 2u + length) return kCodecDamaged;
  std::vector<uint8_t> record(length - 2);
  if (!data.Read(at + 4, record.data(), record.size())) return kCodecDamaged;
  const uint8_t* p = record.data();
  *size = {Be32(p + 2), Be32(p + 6), Be32(p + 10), Be32(p + 14),
           Be32(p + 18), Be32(p + 22), Be32(p + 26), Be32(p + 30), Be16(p + 34)};
  // The first tile has to contain the image's origin: it starts at or before it and ends after it.
  // Without that, the tile counts taken from the tile origin would include tiles with no pixels.
  if (length != 38 + 3 * size->components || size->x1 <= size->x0 || size->y1 <= size->y0 ||
      size->tileWidth == 0 || size->tileHeight == 0 || size->tileX0 > size->x0 ||
      size->tileY0 > size->y0 || uint64_t{size->tileX0} + size->tileWidth <= size->x0 ||
      uint64_t{size->tileY0} + size->tileHeight <= size->y0)
    return kCodecDamaged;
  if (size->components < 1 || size->components > 4) return kCodecUnsupported;
  for (int c = 0; c < size->components; ++c) {
    // The low seven bits of the first byte hold the precision less one, so 7 means 8 bits; the top
    // bit is the sign flag. The other two bytes are the sampling steps, where 1 covers every
    // pixel.
    const uint8_t* component = p + 36 + 3 * c;
    if ((component[0] & 0x7F) + 1 > 16 || component[1] != 1 || component[2] != 1)
      return kCodecUnsupported;
  }
  *next = at + 2 + length;
  return kCodecOk;
}

struct CodingStyle {
  int layers = 0;
  int decompositions = 0;
  // Exponents of the precinct sides per resolution, lowest first.
  uint8_t precinctWidth[kMaxDecompositions + 1];
  uint8_t precinctHeight[kMaxDecompositions + 1];
};

// The segment begins after its length field. Ten bytes are fixed; precinct bytes follow if the
// first bit is set, one for each resolution, so 5 decompositions need 6 more, 16 in all.
bool ParseCodingStyle(const std::vector<uint8_t>& segment, CodingStyle* style) {
  if (segment.size() < 10) return false;
  const bool ownPrecincts = segment[0] & 1;
  style->layers = Be16(&segment[2]);
  style->decompositions = segment[5];
  if (style->layers == 0 || style->decompositions > kMaxDecompositions) return false;
  const size_t resolutions = static_cast<size_t>(style->decompositions) + 1;
  if (ownPrecincts && segment.size() < 10 + resolutions) return false;
  for (size_t r = 0; r < resolutions; ++r) {
    // The low four bits are the exponent of the width and the high four that of the height: 0x87
    // is a precinct 128 wide and 256 high.
    const uint8_t sides = ownPrecincts ? segment[10 + r] : 0xFF;
    style->precinctWidth[r] = ownPrecincts ? sides & 0x0F : kDefaultPrecinctExponent;
    style->precinctHeight[r] = ownPrecincts ? sides >> 4 : kDefaultPrecinctExponent;
  }
  return true;
}

// The main header up to the first tile-part; its coding style is required.
int ReadMainHeader(const DataWindow& data, uint64_t at, uint64_t end, CodingStyle* style,
                   uint64_t* firstTilePart) {
  bool haveStyle = false;
  // Steps from segment to segment by their lengths. Only the coding style is kept, and a later one
  // replaces an earlier one.
  for (;;) {
    uint8_t head[4];
    if (end - at < 4 || !data.Read(at, head, 4)) return kCodecDamaged;
    const uint16_t marker = Be16(head);
    if (marker == kStartOfTile) break;
    const uint16_t length = Be16(head + 2);
    if ((marker >> 8) != 0xFF || length < 2 || end - at < 2u + length) return kCodecDamaged;
    if (marker == kCodingStyleMarker) {
      std::vector<uint8_t> segment(length - 2);
      if (!data.Read(at + 4, segment.data(), segment.size()) || !ParseCodingStyle(segment, style))
        return kCodecDamaged;
      haveStyle = true;
    }
    at += 2 + length;
  }
  *firstTilePart = at;
  return haveStyle ? kCodecOk : kCodecDamaged;
}

// Every tile-part lies whole within the codestream and every tile has one.
int WalkTileParts(const DataWindow& data, uint64_t at, uint64_t end, int64_t tiles) {
  // One flag for each tile; the caller has already held the number to kMaxTiles. A tile may be
  // split into several tile-parts, so only its first one is counted.
  std::vector<bool> seen(static_cast<size_t>(tiles));
  int64_t seenCount = 0;
  for (;;) {
    uint8_t part[12];
    if (end - at < kSmallestTilePart || !data.Read(at, part, sizeof part) ||
        Be16(part) != kStartOfTile || Be16(part + 2) != 10)
      return kCodecDamaged;
    const uint16_t tile = Be16(part + 4);
    const uint32_t length = Be32(part + 6);
    if (tile >= tiles) return kCodecDamaged;
    if (!seen[tile]) {
      seen[tile] = true;
      ++seenCount;
    }
    if (length == 0) break;  // the last tile-part, running to the end
    // The length runs from the tile-part's own marker, so it covers at least the header and the
    // data marker; this also makes the walk advance.
    if (length < kSmallestTilePart || length > end - at) return kCodecDamaged;
    at += length;
    uint8_t marker[2];
    // The walk ends at the end marker or when no further marker can be read. Any other marker goes
    // round again and must start a tile-part.
    if (end - at < 2 || !data.Read(at, marker, 2) || Be16(marker) == kEndOfCodestream) break;
  }
  return seenCount == tiles ? kCodecOk : kCodecDamaged;
}

// Rounds up for a value of 0 or more: 17 by 8 is (17 + 7) / 8 = 3.
int64_t CeilDiv(int64_t value, int64_t by) { return (value + by - 1) / by; }

// Packets of one tile and component: precincts of every resolution times
// the layers.
int64_t TilePackets(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const CodingStyle& style) {
  // Each resolution halves the next higher one, and its precincts are counted on a grid starting
  // at 0. A 1000 x 1000 tile at the origin with 1 decomposition, precinct exponents of 8 and 2
  // layers has 2 * 2 precincts at 500 x 500 and 4 * 4 at full size: 20 precincts, 40 packets.
  int64_t precincts = 0;
  for (int r = 0; r <= style.decompositions; ++r) {
    const int64_t scale = int64_t{1} << (style.decompositions - r);
    const int64_t rx0 = CeilDiv(x0, scale), rx1 = CeilDiv(x1, scale);
    const int64_t ry0 = CeilDiv(y0, scale), ry1 = CeilDiv(y1, scale);
    if (rx1 <= rx0 || ry1 <= ry0) continue;
    const int64_t pw = int64_t{1} << style.precinctWidth[r];
    const int64_t ph = int64_t{1} << style.precinctHeight[r];
    precincts += (CeilDiv(rx1, pw) - rx0 / pw) * (CeilDiv(ry1, ph) - ry0 / ph);
  }
  return precincts * style.layers;
}

}  // namespace

int ReadJpeg2000Layout(IStream* stream, uint64_t dataBytes, Jpeg2000Layout* layout) {
  const int64_t start = StreamPosition(stream);
  if (start < 0) return kCodecDamaged;
  const DataWindow data(stream, static_cast<uint64_t>(start), dataBytes);
  // Every return after this point goes through here, so the stream is back at its entry position;
  // if that fails, even a good result becomes kCodecDamaged.
  const auto finish = [&](int result) {
    return SeekTo(stream, static_cast<uint64_t>(start)) ? result : kCodecDamaged;
  };

  Span codestream;
  uint8_t head[2];
  if (!FindCodestream(data, &codestream) || !data.Read(codestream.begin, head, 2) ||
      Be16(head) != kStartOfCodestream)
    return finish(kCodecDamaged);
  SizeRecord size{};
  uint64_t at = 0;
  if (const int result = ReadSizeRecord(data, codestream.begin + 2, codestream.end, &size, &at))
    return finish(result);
  const int64_t width = int64_t{size.x1} - size.x0;
  const int64_t height = int64_t{size.y1} - size.y0;
  if (width > kMaxDecodedSide || height > kMaxDecodedSide) return finish(kCodecTooLarge);
  // Tiles are counted from the tile origin, with a partial last one included: 1000 pixels in tiles
  // of 256 make 4. The sides were bounded just before, which keeps the product below in range.
  const int64_t across = CeilDiv(int64_t{size.x1} - size.tileX0, size.tileWidth);
  const int64_t down = CeilDiv(int64_t{size.y1} - size.tileY0, size.tileHeight);
  if (across * down > kMaxTiles) return finish(kCodecDamaged);

  CodingStyle style;
  uint64_t firstTilePart = 0;
  if (const int result = ReadMainHeader(data, at, codestream.end, &style, &firstTilePart))
    return finish(result);
  if (const int result = WalkTileParts(data, firstTilePart, codestream.end, across * down))
    return finish(result);

  // A packet takes at least one byte even when it is empty, so a codestream cannot hold more
  // packets than bytes.
  const int64_t available = static_cast<int64_t>(codestream.end - codestream.begin);
  int64_t packets = 0;
  // Both loops stop once the count passes the bytes available, so headers promising huge numbers
  // of packets do not cost the full count.
  for (int64_t ty = 0; ty < down && packets <= available; ++ty) {
    // Tiles at the edges are clipped to the image area, since only the part inside it has
    // precincts.
    const int64_t y0 = std::max<int64_t>(size.tileY0 + ty * size.tileHeight, size.y0);
    const int64_t y1 = std::min<int64_t>(size.tileY0 + (ty + 1) * size.tileHeight, size.y1);
    for (int64_t tx = 0; tx < across && packets <= available; ++tx) {
      const int64_t x0 = std::max<int64_t>(size.tileX0 + tx * size.tileWidth, size.x0);
      const int64_t x1 = std::min<int64_t>(size.tileX0 + (tx + 1) * size.tileWidth, size.x1);
      packets += TilePackets(x0, y0, x1, y1, style) * size.components;
    }
  }
  if (packets > available) return finish(kCodecDamaged);
  *layout = {width, height, size.components, across * down, packets};
  return finish(kCodecOk);
}

}  // namespace platform
