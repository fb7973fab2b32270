// The bytes a painting file is written as: the same painting always gives
// the same file, whatever the number of workers that encode its layers.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "document/PaintingCommands.h"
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

// A painting of one cell, whose tile is nearly all empty.
void BuildOneCell(CFakePaintingHost& host) {
  ASSERT_EQ(host.StartPainting(1, 1), 0);
  PutCell(*static_cast<CLayer*>(host.layers.GetLayer(0))->GetPaintCellMap(), 0, 0,
          {0xFF804020u, 12, 0, 3});
}

// Edges one cell past a tile and strings in the records: named layers, a
// group, a tracing image, local swatches and the recording mark.
void BuildNamedLayersOverTileEdges(CFakePaintingHost& host) {
  constexpr int kOddWidth = 129;
  constexpr int kOddHeight = 257;
  ASSERT_EQ(host.StartPainting(kOddWidth, kOddHeight), 0);
  ASSERT_EQ(host.layers.CreateLayerOfKind(1, CLayerBase::kKindGroupEnd), 0);
  ASSERT_EQ(host.layers.CreateLayerOfKind(2, CLayerBase::kKindPaint), 0);
  ASSERT_EQ(host.layers.CreateLayerOfKind(3, CLayerBase::kKindGroupOpen), 0);
  ASSERT_EQ(host.layers.GetLayer(2)->Resize(kOddWidth, kOddHeight), 0);
  CPaintCellMap& below = *static_cast<CLayer*>(host.layers.GetLayer(0))->GetPaintCellMap();
  CPaintCellMap& member = *static_cast<CLayer*>(host.layers.GetLayer(2))->GetPaintCellMap();
  CSeeded seed;
  for (int y = 0; y < kOddHeight; ++y) {
    for (int x = 0; x < kOddWidth; ++x) {
      if (x % 3 == 0) PutCell(below, x, y, {0xFF000000u | seed.Next(), uint16_t(x + y), 1, 5});
      if (x == 128 || y == 256 || y == 127) PutCell(member, x, y, {0x90A0B0C0u, 300, 0, 0});
    }
  }
  host.layers.GetLayer(0)->SetName(tCString(u"Ground"));
  host.layers.GetLayer(2)->SetName(tCString(u"Glaze \u00e9t\u00e9"));
  host.layers.GetLayer(3)->SetName(tCString(u"Sea"));
  host.layers.SetCurrentLayer(2);
  host.tracingImage = std::make_unique<CImage>(5, 3);
  host.localSwatches = {1, 2, 3, 4, 5, 6, 7};
  host.recorderMode = 1;
}

// A saved painting file as the disk holds it, after a save under a name or
// after a copy kept for a restart; eight workers, as the previews' bands
// follow their count.
std::vector<uint8_t> SavedWith(CFakePaintingHost& host, bool asCopy) {
  char folderTemplate[] = "/tmp/painting-bytes-XXXXXX";
  if (!mkdtemp(folderTemplate)) return {};
  const std::string path = std::string(folderTemplate) + "/saved.ptg";
  const std::u16string widePath(path.begin(), path.end());
  const tCString target(widePath.c_str());
  const int kept = ProcessorCount;
  ProcessorCount = 8;
  EXPECT_EQ(asCopy ? WritePaintingCopy(&host, target) : SavePainting(&host, u"Saved", target, 12),
            0);
  ProcessorCount = kept;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  unlink(path.c_str());
  rmdir(folderTemplate);
  return bytes;
}

TEST(PaintingFileBytesTest, SavedFilesAreWrittenAsTheyAlwaysWere) {
  // Taken from the writer that built the file in a memory stream of 32-bit
  // size.
  struct SCase {
    const char* painting;
    std::function<void(CFakePaintingHost&)> build;
    bool asCopy;
    size_t size;
    uint64_t hash;
  } cases[] = {
      {"four layers", BuildFourLayers, false, 5408865u, 8708950841253687529u},
      {"four layers", BuildFourLayers, true, 5408869u, 14854775705408619937u},
      {"one cell", BuildOneCell, false, 1248u, 6388132587827736029u},
      {"named layers over tile edges", BuildNamedLayersOverTileEdges, false, 324758u,
       16086255381393114587u},
      {"named layers over tile edges", BuildNamedLayersOverTileEdges, true, 324762u,
       5835960250246254083u},
  };
  for (const SCase& c : cases) {
    CFakePaintingHost host;
    c.build(host);
    const std::vector<uint8_t> file = SavedWith(host, c.asCopy);
    EXPECT_EQ(file.size(), c.size) << c.painting << (c.asCopy ? " copy" : "");
    EXPECT_EQ(Fnv1a(file), c.hash) << c.painting << (c.asCopy ? " copy" : "");
  }
}

}  // namespace
