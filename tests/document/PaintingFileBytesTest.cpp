// The bytes a painting file is written as: the same painting always gives
// the same file, whatever the number of workers that encode its layers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/PaintingFileFormat.h"
#include "document/PaintingWriter.h"
#include "framework/base/JobGroup.h"
#include "framework/base/MemFile.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellMap.h"
#include "paint/layers/LayerManager.h"
#include "tests/document/PaintingTesting.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

// Wider than a colour record's write block, with a partial tile at the
// right and bottom edges.
constexpr int kWidth = 700;
constexpr int kHeight = 530;

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (const uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001b3u;
  return hash;
}

class CSeeded {
 public:
  uint32_t Next() {
    m_seed = m_seed * 1664525u + 1013904223u;
    return m_seed >> 8;
  }

 private:
  uint32_t m_seed = 2024;
};

// Four paint layers that take every form a record has: noise that stays
// raw, long uniform runs, rows with no tiles at all, and a layer whose
// depth, wet, shine and metallic vary cell by cell.
void BuildFourLayers(CFakePaintingHost& host) {
  ASSERT_EQ(host.StartPainting(kWidth, kHeight), 0);
  for (int index = 1; index < 4; ++index) {
    ASSERT_EQ(host.layers.CreateLayerOfKind(index, CLayerBase::kKindPaint), 0);
    ASSERT_EQ(host.layers.GetLayer(index)->Resize(kWidth, kHeight), 0);
  }
  const auto Map = [&host](int index) -> CPaintCellMap& {
    return *static_cast<CLayer*>(host.layers.GetLayer(index))->GetPaintCellMap();
  };
  CSeeded seed;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      PutCell(Map(0), x, y, {0xFF000000u | seed.Next(), uint16_t(y * 3), 0, 0});
  for (int y = 40; y < 300; ++y)
    for (int x = 0; x < kWidth; ++x)
      PutCell(Map(1), x, y, {x < 600 ? 0xFF336699u : 0x80FFFFFFu, 700, 1, 9});
  for (int y = 300; y < 340; ++y)
    for (int x = 100 + y % 7; x < 650; x += 3) PutCell(Map(2), x, y, {0xC0102030u, 0, 0, 0});
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t value = seed.Next();
      CPaintCell cell{(value & 1) ? 0u : 0x40000000u | value, uint16_t(value), 0,
                      uint8_t(value >> 16)};
      cell.SetWet(value >> 4);
      cell.SetShine(value >> 8);
      PutCell(Map(3), x, y, cell);
    }
  }
  host.layers.GetLayer(2)->SetOpacity(0.5f);
  host.layers.SetCurrentLayer(1);
}

std::vector<uint8_t> WrittenWith(CFakePaintingHost& host, int workers, uint32_t sections) {
  const int kept = ProcessorCount;
  ProcessorCount = workers;
  tCMemFile file;
  EXPECT_EQ(WritePaintingStream(&host, &file, sections), 0);
  ProcessorCount = kept;
  return BytesOf(file);
}

TEST(PaintingFileBytesTest, AFourLayerPaintingIsWrittenAsItAlwaysWas) {
  CFakePaintingHost host;
  BuildFourLayers(host);
  // Taken from the writer that encoded the layers one after another on the
  // saving thread; the previews' bands follow the worker count.
  const std::vector<uint8_t> file = WrittenWith(host, 8, painting_file::kSaveMask);
  EXPECT_EQ(file.size(), 5408869u);
  EXPECT_EQ(Fnv1a(file), 14854775705408619937u);
  const std::vector<uint8_t> layers = WrittenWith(host, 8, painting_file::kSectionLayers);
  EXPECT_EQ(layers.size(), 5377630u);
  EXPECT_EQ(Fnv1a(layers), 8639275544397797944u);
  for (const int workers : {1, 3})
    EXPECT_EQ(WrittenWith(host, workers, painting_file::kSectionLayers), layers) << workers;
}

}  // namespace
