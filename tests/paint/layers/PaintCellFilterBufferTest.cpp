#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "paint/cells/PaintCellMap.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/PaintCellFilterBuffer.h"
#include "plugins/ChannelRequest.h"
#include "plugins/PSFilterImageBuffer.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

constexpr uint32_t kOpaqueRed = 0xFFFF0000u;

struct FilterFixture : ::testing::Test {
  CPaintCellMap map{200, 200};
  CPSFilterImageBuffer buffer;
  SChannelRequest request;

  void Allocate(int width, int height, int planes, int format) {
    const int bytes = format == 1 || format == 3 ? 2 : 1;
    ASSERT_EQ(buffer.Allocate(width, height, planes, bytes, format), 0);
    request.buffer = &buffer;
  }
  void Ask(tCRect rect, int first, int last) {
    request.rect = rect;
    request.firstChannel = first;
    request.lastChannel = last;
  }
  // Sample k of pixel (x, y) of the whole buffer.
  uint32_t SampleAt(int x, int y, int k) {
    const uint8_t* at = buffer.GetBuffer() + y * buffer.rowBytes +
                        (x * buffer.planes + k) * buffer.bytesPerPlane;
    if (buffer.bytesPerPlane == 1) return *at;
    uint16_t v;
    std::memcpy(&v, at, 2);
    return v;
  }
  void SetSample(int x, int y, int k, uint32_t value) {
    uint8_t* at = buffer.GetBuffer() + y * buffer.rowBytes +
                  (x * buffer.planes + k) * buffer.bytesPerPlane;
    if (buffer.bytesPerPlane == 1) {
      *at = static_cast<uint8_t>(value);
    } else {
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(at, &v, 2);
    }
  }
};

TEST_F(FilterFixture, ARequestOffTheTopLeftFillsTheBufferFromItsOffset) {
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) PutCell(map, x, y, CPaintCell{0xFF204060u, 0, 0, 0});
  }
  Allocate(100, 100, 1, 2);
  std::memset(buffer.GetBuffer(), 0xAB, buffer.GetSize());
  Ask({-10, -10, 90, 90}, 0, 0);
  ASSERT_EQ(ApplyFilterBuffer(map, request, 0), 0);
  EXPECT_EQ(SampleAt(9, 50, 0), 0xABu);
  EXPECT_EQ(SampleAt(50, 9, 0), 0xABu);
  EXPECT_EQ(SampleAt(10, 10, 0), 0x20u);
  EXPECT_EQ(SampleAt(99, 99, 0), 0x20u);
  EXPECT_EQ(buffer.activeRect, tCRect(10, 10, 100, 100));
}

// Reading a cell into each format, one pixel at (0, 0).
TEST_F(FilterFixture, ReadsACellInEveryFormat) {
  struct Case {
    uint32_t colour;
    int planes, format, first, last;
    std::vector<uint32_t> samples;
  };
  const Case cases[] = {
      // Gray is the mean of red, green and blue.
      {0x80306090u, 2, 0, 0, 1, {0x60, 0x80}},
      {0x80306090u, 1, 0, 0, 0, {0x60}},
      {0x80306090u, 1, 0, 1, 1, {0x80}},
      {0xFFFFFFFFu, 2, 1, 0, 1, {32768, 32768}},
      {0x80306090u, 4, 2, 0, 3, {0x30, 0x60, 0x90, 0x80}},
      // A transparent cell reads 0 in every plane, whatever its colour.
      {0x00FF0000u, 4, 2, 0, 3, {0, 0, 0, 0}},
      {0xFF800000u, 2, 3, 0, 1, {(0x80u * 0x8000u) / 255u, 0}},
  };
  for (const Case& c : cases) {
    PutCell(map, 0, 0, CPaintCell{c.colour, 0, 0, 0});
    Allocate(1, 1, c.planes, c.format);
    Ask({0, 0, 1, 1}, c.first, c.last);
    ASSERT_EQ(ApplyFilterBuffer(map, request, 0), 0) << c.format;
    for (size_t k = 0; k < c.samples.size(); ++k) {
      EXPECT_EQ(SampleAt(0, 0, static_cast<int>(k)), c.samples[k]) << c.format << " sample " << k;
    }
  }
}

// Writing one pixel at (0, 0) onto a cell.
TEST_F(FilterFixture, WritesACellInEveryFormat) {
  struct Case {
    uint32_t before;
    int planes, format, first, last;
    std::vector<uint32_t> samples;
    uint32_t after;
    uint16_t depthAfter;
  };
  const Case cases[] = {
      // Gray and alpha replace the whole cell.
      {0xFF112233u, 2, 0, 0, 1, {0x40, 0x80}, 0x80404040u, 0},
      {0x80112233u, 1, 0, 0, 0, {0x40}, 0xFF404040u, 7},
      {0xFF112233u, 1, 0, 1, 1, {0x40}, 0x40112233u, 7},
      // 16-bit samples come back as (s x 255) >> 15; above 32768 they
      // would wrap in 8 bits and are held at 255.
      {0u, 1, 1, 0, 0, {32768}, 0xFFFFFFFFu, 7},
      {0u, 1, 1, 0, 0, {16384}, 0xFF7F7F7Fu, 7},
      {0u, 1, 1, 0, 0, {65535}, 0xFFFFFFFFu, 7},
      // Plane 0 alone onto a transparent red cell sets red, still transparent.
      {0x00FF0000u, 1, 2, 0, 0, {0x40}, 0x00400000u, 7},
      {0xFF000000u, 2, 3, 1, 2, {32768, 16384}, 0xFF00FF7Fu, 7},
  };
  for (const Case& c : cases) {
    PutCell(map, 0, 0, CPaintCell{c.before, 7, 0, 0});
    Allocate(1, 1, c.planes, c.format);
    for (size_t k = 0; k < c.samples.size(); ++k) SetSample(0, 0, static_cast<int>(k), c.samples[k]);
    Ask({0, 0, 1, 1}, c.first, c.last);
    ASSERT_EQ(ApplyFilterBuffer(map, request, 1), 0) << c.format;
    EXPECT_EQ(CellAt(map, 0, 0)->colour, c.after) << c.format << " " << c.samples[0];
    EXPECT_EQ(CellAt(map, 0, 0)->depth, c.depthAfter) << c.format;
  }
}

TEST_F(FilterFixture, TransparentGrayWritesCreateNoTiles) {
  Allocate(200, 200, 2, 0);
  for (int x = 0; x < 200; ++x) SetSample(x, 0, 0, 0x80);
  Ask({0, 0, 200, 200}, 0, 1);
  ASSERT_EQ(ApplyFilterBuffer(map, request, 1), 0);
  EXPECT_EQ(CountTiles(map), 0);
  // Another write creates the tiles it needs.
  Ask({0, 0, 200, 200}, 0, 0);
  Allocate(200, 200, 1, 2);
  ASSERT_EQ(ApplyFilterBuffer(map, request, 1), 0);
  EXPECT_EQ(CountTiles(map), 4);
}

TEST_F(FilterFixture, ScaledExportsConvertAndResample) {
  // White in columns 0 to 2, blue in column 3, orange from column 4 on.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const uint32_t colour = x < 3 ? 0xFFFFFFFFu : x == 3 ? 0xFF0000FFu : 0xFFFF8000u;
      PutCell(map, x, y, CPaintCell{colour, 0, 0, 0});
    }
  }
  // A reduction by 4 averages boxes of 4 x 4 cells, the 16-bit channels
  // stored as (v << 15) / 65535: 255 x 257 gives 32768, 128 x 257 16448.
  Allocate(2, 2, 4, 3);
  Ask({0, 0, 8, 8}, 0, 3);
  ASSERT_EQ(ApplyFilterBuffer(map, request, 0), 0);
  EXPECT_EQ(SampleAt(0, 0, 0), 24575u);  // red (3 x 255 x 257) / 4
  EXPECT_EQ(SampleAt(1, 1, 0), 32768u);
  EXPECT_EQ(SampleAt(1, 1, 1), 16448u);
  EXPECT_EQ(SampleAt(1, 1, 2), 0u);
  EXPECT_EQ(SampleAt(1, 1, 3), 32768u);
  // With the interpolate flag the same reduction samples the cells
  // instead: the first pixel falls on column 3.
  request.sampling = 1;
  ASSERT_EQ(ApplyFilterBuffer(map, request, 0), 0);
  EXPECT_EQ(SampleAt(0, 0, 0), 0u);
  EXPECT_EQ(SampleAt(0, 0, 2), 32768u);
  EXPECT_EQ(SampleAt(1, 1, 1), 16448u);
}

TEST_F(FilterFixture, ScaledExportOfOnePlaneAndOfTransparentPaint) {
  for (int x = 0; x < 8; ++x) PutCell(map, x, 0, CPaintCell{0x40FF0000u, 0, 0, 0});
  struct Case {
    int format, planes, first, last;
    std::vector<uint32_t> samples;
  };
  const Case cases[] = {
      {0, 1, 1, 1, {0x40}},                    // the alpha channel alone
      {0, 2, 0, 1, {0x55, 0x40}},              // gray and alpha
      {2, 4, 0, 3, {0xFF, 0, 0, 0x40}},        // straight colour planes
  };
  for (const Case& c : cases) {
    Allocate(2, 1, c.planes, c.format);
    Ask({0, 0, 8, 1}, c.first, c.last);
    ASSERT_EQ(ApplyFilterBuffer(map, request, 0), 0);
    for (size_t k = 0; k < c.samples.size(); ++k) {
      EXPECT_EQ(SampleAt(1, 0, static_cast<int>(k)), c.samples[k]) << c.format << " " << k;
    }
  }
  // Transparent paint exports 0 in every plane, alpha included.
  PutCell(map, 0, 1, CPaintCell{0x00FF0000u, 0, 0, 0});
  Allocate(1, 1, 4, 2);
  std::memset(buffer.GetBuffer(), 0xAB, buffer.GetSize());
  Ask({0, 1, 4, 5}, 0, 3);
  ASSERT_EQ(ApplyFilterBuffer(map, request, 0), 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(SampleAt(0, 0, k), 0u) << k;
}

// Every buffer or request that cannot be walked inside the buffer is
// refused before a sample moves, in both directions.
TEST_F(FilterFixture, RefusesWhatCannotBeWalkedInsideTheBuffer) {
  struct Case {
    const char* what;
    void (*spoil)(CPSFilterImageBuffer&, SChannelRequest&);
  };
  const Case cases[] = {
      {"no data", [](CPSFilterImageBuffer& b, SChannelRequest&) { b.Resize(0, 0); }},
      {"no buffer", [](CPSFilterImageBuffer&, SChannelRequest& r) { r.buffer = nullptr; }},
      {"empty rectangle", [](CPSFilterImageBuffer&, SChannelRequest& r) { r.rect.right = r.rect.left; }},
      {"inverted rectangle", [](CPSFilterImageBuffer&, SChannelRequest& r) { r.rect.bottom = -5; }},
      {"planes wider than a pixel", [](CPSFilterImageBuffer&, SChannelRequest& r) { r.lastChannel = 4; }},
      {"planes reversed", [](CPSFilterImageBuffer&, SChannelRequest& r) { r.firstChannel = 2; r.lastChannel = 1; }},
      {"negative plane", [](CPSFilterImageBuffer&, SChannelRequest& r) { r.firstChannel = -1; }},
      {"pitch too short", [](CPSFilterImageBuffer& b, SChannelRequest&) { b.rowBytes -= 4; }},
      {"negative pitch", [](CPSFilterImageBuffer& b, SChannelRequest&) { b.rowBytes = -40; }},
      {"too many rows", [](CPSFilterImageBuffer& b, SChannelRequest& r) { b.height += 1; r.rect.bottom += 1; }},
      {"sample size against the format", [](CPSFilterImageBuffer& b, SChannelRequest&) { b.bytesPerPlane = 2; }},
      {"no samples", [](CPSFilterImageBuffer& b, SChannelRequest&) { b.planes = 0; }},
  };
  for (const Case& c : cases) {
    for (int toCells : {0, 1}) {
      Allocate(10, 10, 4, 2);
      std::memset(buffer.GetBuffer(), 0x11, buffer.GetSize());
      Ask({0, 0, 10, 10}, 0, 3);
      c.spoil(buffer, request);
      EXPECT_EQ(ApplyFilterBuffer(map, request, toCells), 6) << c.what << " " << toCells;
      EXPECT_EQ(CountTiles(map), 0) << c.what;
    }
  }
  // A write at another scale is refused; a read at it is served.
  Allocate(5, 5, 4, 2);
  Ask({0, 0, 10, 10}, 0, 3);
  EXPECT_EQ(ApplyFilterBuffer(map, request, 1), 6);
  EXPECT_EQ(ApplyFilterBuffer(map, request, 0), 0);
  // Outside the map nothing happens.
  Ask({300, 300, 310, 310}, 0, 3);
  EXPECT_EQ(ApplyFilterBuffer(map, request, 0), 0);
}

}  // namespace
