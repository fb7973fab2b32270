// Painting files as the user sees them: saved, reopened cell for cell,
// damaged files refused with the open painting kept as it was.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "document/PaintingCommands.h"
#include "document/PaintingFileFormat.h"
#include "document/PaintingReader.h"
#include "document/PaintingWriter.h"
#include "framework/base/Chunks.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Progress.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "framework/base/MemBlock.h"
#include "paint/LayerRecordTags.h"
#include "paint/CanvasInfo.h"
#include "paint/ToolSizeScale.h"
#include "framework/base/ChunkWalker.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/StickerLayerAccess.h"
#include "paint/textlayer/TextLayer.h"
#include "platform/FileOperations.h"
#include "tests/document/PaintingTesting.h"
#include "tests/framework/base/RecordingAppServices.h"
#include "tests/paint/PaintMapTesting.h"

namespace {

using namespace painting_file;

// Saves, opens and exports paintings through a fake host and compares cells, settings, chunk tags,
// report texts and raw bytes. BuildPainting fills a host with values off their defaults;
// SavePainting or WritePaintingStream turns it into bytes, and a second, fresh host reads them
// back. Damaged and old files are put together chunk by chunk with SFileBytes, written to a
// temporary folder and opened from there. Some tests fork a child that saves and is killed, to see
// what the folder then holds. The layer creators and the threading switch are shared by the whole
// program, so tests that change them put them back.
tCString Text(const std::string& text) {
  std::u16string wide(text.begin(), text.end());
  return tCString(wide.data(), static_cast<int>(wide.size()));
}

// The file is opened at its end so that tellg gives the size. A file that cannot be opened gives
// an empty vector, the same as an empty file, so a comparison with known bytes fails rather than
// crashes.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<uint8_t> bytes(in ? static_cast<size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// An existing file is cut to nothing first, so a test may use one path for several cases. The
// stream closes on return, and the bytes are then ready for the reader under test.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes straight into the tile's memory. The cast is unchecked, so the layer must be a paint
// layer, and it must already have a size that covers the cell. Tiles are 128 cells square: (130,
// 5) lies in the second tile at index 5 * 128 + 2 = 642.
void Put(CLayerBase* layer, int x, int y, CPaintCell cell) {
  CPaintCellMap& map = *static_cast<CLayer*>(layer)->GetPaintCellMap();
  CPaintCellMap::CPaintCellTile* tile = map.GetTile(map.GetTileIndex(x, y), 0);
  tile->GetCells()[(y & 127) * 128 + (x & 127)] = cell;
}

// A painting with depth in two paint layers, one of them inside a group, a
// grained surface, tool settings and every document value off its default.
void BuildPainting(CFakePaintingHost& host, int width = 150, int height = 140) {
  // An ASSERT in a helper leaves the helper alone: the calling test runs on with a half-built
  // painting and is marked as failed.
  ASSERT_EQ(host.StartPainting(width, height), 0);
  CLayerManager& layers = host.layers;
  // A sparse pattern: every third row, every fifth cell, the start shifted by y % 4, so row 6
  // begins at x = 2. Painted and empty cells alternate, and hardly any neighbours are equal.
  for (int y = 0; y < height; y += 3) {
    for (int x = y % 4; x < width; x += 5) {
      // Colour, depth and the last value all follow from the position, so a cell that lands in the
      // wrong place or loses a channel shows in the comparison. At (3, 3) the depth is 3 * 40 + 3
      // = 123.
      CPaintCell cell{0xFF000000u | uint32_t(x * 131 + y), uint16_t(x * 40 + y), 0,
                      uint8_t(y)};
      cell.SetShine(x);
      Put(layers.GetLayer(0), x, y, cell);
    }
  }
  // A group is two marker layers around its members, the end marker at the lower index. Together
  // with the first layer this makes four: paint 0, end 1, member 2, opening 3. Tests rely on these
  // indices.
  ASSERT_EQ(layers.CreateLayerOfKind(1, CLayerBase::kKindGroupEnd), 0);
  ASSERT_EQ(layers.CreateLayerOfKind(2, CLayerBase::kKindPaint), 0);
  ASSERT_EQ(layers.CreateLayerOfKind(3, CLayerBase::kKindGroupOpen), 0);
  CLayerBase* member = layers.GetLayer(2);
  // The new layer gets the painting's size before any cell is put into it, as Put needs a tile to
  // write to.
  ASSERT_EQ(member->Resize(width, height), 0);
  for (int x = 0; x < width; ++x) Put(member, x, height / 2, {0xC0102030u, 900, 3, 7});
  member->SetName(Text("Glaze"));
  member->SetOpacity(0.5f);
  member->SetBlendMode(5);
  layers.GetLayer(3)->SetName(Text("Sea"));
  CImage8 grain(6, 5);
  CImNav8(&grain).Fill(0x44);
  layers.SetGrainImage(&grain);
  CCanvasInfo surface;
  // With 0 the call fills the struct from the manager, with 1 it sets the manager from the struct.
  // Reading first keeps the values that are not changed here.
  layers.ExchangeCanvasInfo(&surface, 0);
  surface.colour = 0xFFEEDDCCu;
  surface.shine = 0.6f;
  // The grain was handed over by SetGrainImage above. A null here does not drop it: the round trip
  // still expects a grain 6 wide.
  surface.grainImage = nullptr;
  layers.ExchangeCanvasInfo(&surface, 1);
  layers.SetCurrentLayer(2);
  layers.RefreshLayerStates();
  // The host has three tool slots and the middle one is empty, which is why slots 0 and 2 are
  // used. A tool pushed by a test lands in slot 3.
  host.Tool(0).SetSize(0.37f);
  host.Tool(2).SetStrokeCount(9);
  host.currentTool = 4901;
  // The paint colour has an alpha of 0x12 on purpose: it comes back from a file as 0xFF345678,
  // opaque.
  host.settings = {0x12345678u, 0.4f, 1, 300.0f, 2, 1};
  host.view = {2.0f, 0.25f, {10, 20}};
  host.tracing = {1, 1, 2, 0.3f, 1.5f, 0.25f, {4, -5}};
  host.tracingImage = std::make_unique<CImage>(8, 6);
  CImNav(host.tracingImage.get()).Fill(0xFF336699u);
}

// Gives each test a folder of its own and takes it away afterwards. The helpers work on that
// folder, so tests can state exactly which files a save or an open leaves behind.
class PaintingFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char folderTemplate[] = "/tmp/painting-file-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    folder = folderTemplate;
  }
  void TearDown() override {
    // rmdir takes an empty folder only, so the entries go first. unlink does not remove
    // directories; a test must not leave a subfolder here.
    for (const std::string& name : FolderEntries()) unlink((folder + "/" + name).c_str());
    rmdir(folder.c_str());
  }
  // Names come in whatever order the system gives them, so tests compare lists of at most one name
  // and otherwise just the count. A folder that cannot be opened gives an empty list.
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (dirent* entry = dir ? readdir(dir) : nullptr) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    if (dir) closedir(dir);
    return names;
  }
  std::string File(const std::string& name) const { return folder + "/" + name; }

  // Writes to memory, without a file or a change of the host's name. A failure is an EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  std::vector<uint8_t> Written(CFakePaintingHost& host, uint32_t mask = kSaveMask) {
    tCMemFile file;
    EXPECT_EQ(WritePaintingStream(&host, &file, mask), 0);
    return BytesOf(file);
  }

  std::string folder;
};

// The top-level tags of a written stream, in order.
std::vector<uint32_t> TopLevelTags(const std::vector<uint8_t>& bytes, size_t start) {
  // Walks from header to header: 4 bytes of tag, 8 bytes of payload size, then the payload, which
  // is jumped over, so tags nested in a record are not listed. The document chunk at 46 has 10
  // bytes of payload, so the next header is at 46 + 12 + 10 = 68. The sizes are taken as they
  // stand; give it streams from the writer.
  std::vector<uint32_t> tags;
  for (size_t at = start; at + 12 <= bytes.size();) {
    uint32_t tag = 0;
    int64_t size = 0;
    // Payloads have any length, so headers may start at odd addresses; memcpy reads them without
    // an alignment demand.
    std::memcpy(&tag, &bytes[at], 4);
    std::memcpy(&size, &bytes[at + 4], 8);
    tags.push_back(tag);
    at += 12 + static_cast<size_t>(size);
  }
  return tags;
}

// Two text lines of 31 and 11 bytes, line ends included, then the 4-byte format word. This holds
// for streams of the current writer; a format-1 product line is shorter.
constexpr size_t kFirstChunk = 46;

// The full round trip: one host saves, another opens, and both are compared layer by layer and
// value by value.
TEST_F(PaintingFileTest, ASavedPaintingReopensCellForCellWithItsSettings) {
  CFakePaintingHost saved;
  BuildPainting(saved);
  const std::string path = File("harbour.ptg");
  ASSERT_EQ(SavePainting(&saved, Text("Harbour"), Text(path), 12), 0);

  CFakePaintingHost opened;
  ASSERT_EQ(OpenPainting(&opened, Text("Harbour"), Text(path)), 0);
  EXPECT_TRUE(opened.failures.empty());
  EXPECT_TRUE(opened.skipped.empty());
  EXPECT_EQ(opened.width, 150);
  EXPECT_EQ(opened.height, 140);
  // An ASSERT, as the loop below indexes four layers in both hosts.
  ASSERT_EQ(opened.layers.GetLayerCount(), 4);
  for (int i = 0; i < 4; ++i) {
    CLayerBase* a = saved.layers.GetLayer(i);
    CLayerBase* b = opened.layers.GetLayer(i);
    EXPECT_EQ(a->GetKind(), b->GetKind()) << i;
    EXPECT_EQ(a->GetName().View(), b->GetName().View()) << i;
    EXPECT_EQ(a->GetOpacity(), b->GetOpacity()) << i;
    EXPECT_EQ(a->GetBlendMode(), b->GetBlendMode()) << i;
    // The list also holds the two group markers, so the kind is checked before the cast to a paint
    // layer.
    if (a->GetKind() == CLayerBase::kKindPaint) {
      EXPECT_TRUE(SameCells(*static_cast<CLayer*>(a)->GetPaintCellMap(),
                            *static_cast<CLayer*>(b)->GetPaintCellMap())) << i;
    }
  }
  EXPECT_EQ(opened.layers.GetCurrentIndex(), 2);
  EXPECT_EQ(opened.layers.GetPaperColour(), 0xFFEEDDCCu);
  EXPECT_FLOAT_EQ(opened.layers.GetShine(), 0.6f);
  ASSERT_NE(opened.layers.GetGrainImage(), nullptr);
  EXPECT_EQ(opened.layers.GetGrainImage()->GetWidth(), 6);
  // Saved as 0x12345678: the colour part survives and the alpha becomes 0xFF.
  EXPECT_EQ(opened.settings.paintColour, 0xFF345678u);
  EXPECT_FLOAT_EQ(opened.settings.metallic, 0.4f);
  EXPECT_EQ(opened.settings.realBlending, 1);
  EXPECT_FLOAT_EQ(opened.settings.resolution, 300.0f);
  EXPECT_EQ(opened.settings.sizeUnit, 2);
  EXPECT_FLOAT_EQ(opened.Tool(0).GetSize(), 0.37f);
  EXPECT_EQ(opened.Tool(2).GetStrokeCount(), 9u);
  EXPECT_EQ(opened.currentTool, 4901);
  EXPECT_EQ(opened.tracing.automatic, 1);
  EXPECT_EQ(opened.tracing.scaleMode, 2);
  EXPECT_FLOAT_EQ(opened.tracing.scale, 1.5f);
  EXPECT_EQ(opened.tracing.offset.y, -5);
  ASSERT_NE(opened.tracingImage, nullptr);
  EXPECT_EQ(opened.tracingImage->GetWidth(), 8);
  EXPECT_EQ(opened.name.View(), u"Harbour");
  EXPECT_EQ(opened.modified, 0);
  // The scale is a global that the reading of tools may change for a while; it must be back at 1
  // or later tools would load at a wrong size.
  EXPECT_EQ(ToolSizeScale, 1.0f);

  // The file holds a view, so the painting is shown with that view and is not fitted to the
  // window.
  EXPECT_EQ(opened.fitted, 0);
  EXPECT_FLOAT_EQ(opened.view.zoom, 2.0f);
  EXPECT_FLOAT_EQ(opened.view.rotation, 0.25f);
  EXPECT_EQ(opened.view.topLeft, tCPoint(10, 20));

  // Saved again, the reopened painting gives the same file byte for byte.
  const std::string again = File("again.ptg");
  // Catches what the checks above do not name: a value lost or changed on the way in would change
  // the second file.
  ASSERT_EQ(SavePainting(&opened, Text("Harbour"), Text(again), 12), 0);
  EXPECT_EQ(ReadFile(path), ReadFile(again));
}

TEST_F(PaintingFileTest, AWideUniformlyFilledLayerReopens) {
  // A row of one paint, written as a single run, would claim more paint
  // per byte than the reader takes from a file.
  CFakePaintingHost saved;
  // 130 rows reach two rows into a second row of tiles, and 20000 columns end inside the 157th
  // tile, so partial tiles at both edges are covered as well.
  ASSERT_EQ(saved.StartPainting(20000, 130), 0);
  CPaintCellMap& map = *static_cast<CLayer*>(saved.layers.GetLayer(0))->GetPaintCellMap();
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 20000; ++x) PutCell(map, x, y, CPaintCell{0xFF336699u, 900, 0, 7});
  const std::string path = File("wide.ptg");
  ASSERT_EQ(SavePainting(&saved, Text("Wide"), Text(path), 12), 0);
  CFakePaintingHost opened;
  ASSERT_EQ(OpenPainting(&opened, Text("Wide"), Text(path)), 0);
  EXPECT_TRUE(opened.failures.empty());
  // SameCells looks at the cells themselves: a reader that refused the long runs, or stopped
  // partway, could not pass.
  EXPECT_TRUE(SameCells(map, *static_cast<CLayer*>(opened.layers.GetLayer(0))->GetPaintCellMap()));
}

TEST_F(PaintingFileTest, TheHeaderAndFirstChunksAreInTheirPlaces) {
  CFakePaintingHost host;
  BuildPainting(host, 400, 100);
  const std::vector<uint8_t> bytes = Written(host);
  // 31 bytes of signature line, with a blank before its line end, and 11 bytes of product line.
  // The format word follows at 42.
  const std::string header(bytes.begin(), bytes.begin() + 42);
  EXPECT_EQ(header, "Brackwel Works Project file. \r\nTintora 2\r\n");
  uint32_t word = 0;
  std::memcpy(&word, &bytes[42], 4);
  EXPECT_EQ(word, 0x00030000u);
  const std::vector<uint32_t> tags = TopLevelTags(bytes, kFirstChunk);
  // Guards the three lookups below against a stream that ends early.
  ASSERT_GE(tags.size(), 3u);
  EXPECT_EQ(tags[0], kDocument);
  EXPECT_EQ(tags[1], kThumbnail);
  EXPECT_EQ(tags[2], kPreview);
  // No recording runs: no recording mark; two tools, one empty slot.
  EXPECT_EQ(std::count(tags.begin(), tags.end(), kRecordingMark), 0);
  // The host has three tool slots with one of them empty; the empty one leaves no record.
  EXPECT_EQ(std::count(tags.begin(), tags.end(), kToolRecord), 2);
}

TEST_F(PaintingFileTest, ThumbnailsKeepTheLongerSideWithin200AndNeverEnlarge) {
  struct Case { int width, height, thumbWidth, thumbHeight; };
  // 400 x 100 is halved to 200 x 50. 150 x 120 fits and stays. 32000 x 50 shrinks by 160, which
  // would make the height 0.3, so it is raised to 1.
  for (const Case c : {Case{400, 100, 200, 50}, Case{150, 120, 150, 120}, Case{32000, 50, 200, 1}}) {
    int w = 0;
    int h = 0;
    ThumbnailSize(c.width, c.height, &w, &h);
    EXPECT_EQ(w, c.thumbWidth) << c.width;
    EXPECT_EQ(h, c.thumbHeight) << c.width;
  }
}

TEST_F(PaintingFileTest, SectionMasksChooseTheRecordsAndRecordingAddsItsMark) {
  CFakePaintingHost host;
  BuildPainting(host);
  // Bits 1 to 7 alone. The records checked for here belong to sections outside them and must be
  // missing.
  const std::vector<uint32_t> some = TopLevelTags(Written(host, 0x00FE), kFirstChunk);
  EXPECT_EQ(std::count(some.begin(), some.end(), kDocument), 0);
  EXPECT_EQ(std::count(some.begin(), some.end(), kToolRecord), 0);
  EXPECT_EQ(std::count(some.begin(), some.end(), kCurrentTool), 0);
  EXPECT_EQ(std::count(some.begin(), some.end(), kThumbnail), 0);
  // Modes 1 and 2 are both used in these tests for a recording in progress; mode 3 is a playback,
  // and the painting then carries no mark although the mode is not 0.
  host.recorderMode = 2;
  const std::vector<uint32_t> all = TopLevelTags(Written(host), kFirstChunk);
  EXPECT_EQ(std::count(all.begin(), all.end(), kRecordingMark), 1);
  host.recorderMode = 3;  // playback
  const std::vector<uint32_t> playing = TopLevelTags(Written(host), kFirstChunk);
  EXPECT_EQ(std::count(playing.begin(), playing.end(), kRecordingMark), 0);
}

TEST_F(PaintingFileTest, LocalSwatchesTravelAsTheirOwnersChunkAndOnlyWhenThereAreSome) {
  CFakePaintingHost saved;
  BuildPainting(saved);
  const std::string bare = File("bare.ptg");
  ASSERT_EQ(SavePainting(&saved, Text("Bare"), Text(bare), 12), 0);
  const std::vector<uint32_t> bareTags = TopLevelTags(ReadFile(bare), kFirstChunk);
  EXPECT_EQ(std::count(bareTags.begin(), bareTags.end(), kLocalSwatches), 0);

  // The bytes mean nothing to the painting file. They are their owner's data and must come back as
  // they were handed over.
  saved.localSwatches = {1, 0, 0, 0, 0x11, 0x22, 0x33, 0xFF};
  const std::string path = File("swatches.ptg");
  ASSERT_EQ(SavePainting(&saved, Text("Swatches"), Text(path), 12), 0);
  const std::vector<uint32_t> tags = TopLevelTags(ReadFile(path), kFirstChunk);
  ASSERT_EQ(std::count(tags.begin(), tags.end(), kLocalSwatches), 1);
  // The position counts too: the swatches come before the lighting record.
  EXPECT_LT(std::find(tags.begin(), tags.end(), kLocalSwatches) - tags.begin(),
            std::find(tags.begin(), tags.end(), kLighting) - tags.begin());
  // The exclusive-or clears the swatch section's bit and leaves the other low sixteen set.
  const std::vector<uint32_t> masked =
      TopLevelTags(Written(saved, kSectionSwatches ^ 0xFFFFu), kFirstChunk);
  EXPECT_EQ(std::count(masked.begin(), masked.end(), kLocalSwatches), 0)
      << "the section mask leaves them out";

  // One host opens both files in turn. The count going from 1 to 2 proves that the second open
  // also reports to the swatches' owner, this time with nothing.
  CFakePaintingHost opened;
  ASSERT_EQ(OpenPainting(&opened, Text("Swatches"), Text(path)), 0);
  EXPECT_EQ(opened.swatchApplies, 1);
  EXPECT_EQ(opened.appliedSwatches, saved.localSwatches);
  // A painting without swatches hands over none, so that those of the
  // painting open before do not stay with the next one.
  ASSERT_EQ(OpenPainting(&opened, Text("Bare"), Text(bare)), 0);
  EXPECT_EQ(opened.swatchApplies, 2);
  EXPECT_FALSE(opened.appliedSwatches.has_value());
}

TEST_F(PaintingFileTest, PreviewsOfATransparentCanvasKeepTheirTransparency) {
  CFakePaintingHost host;
  BuildPainting(host);
  // First with opaque paper: the display's own composite serves, so there is no transparent render
  // and nothing to restore.
  Written(host);
  EXPECT_EQ(host.transparentRenders, 0);
  EXPECT_EQ(host.restores, 0);
  CCanvasInfo surface;
  host.layers.ExchangeCanvasInfo(&surface, 0);
  // Half-opaque paper lets the background through, which is what makes the writer ask for a
  // transparent render.
  surface.opacity = 128;
  surface.grainImage = nullptr;
  host.layers.ExchangeCanvasInfo(&surface, 1);
  const std::vector<uint8_t> bytes = Written(host);
  EXPECT_EQ(host.transparentRenders, 1);
  // The transparent render replaces what the display shows, so it must be followed by exactly one
  // restore.
  EXPECT_EQ(host.restores, 1);
  // The full-size preview decodes with the composite's half alpha.
  size_t at = kFirstChunk;
  // The same walk as in TopLevelTags, but it needs the payload. It ends at the preview chunk,
  // which a stream with the full mask has as its third.
  for (;;) {
    uint32_t tag = 0;
    int64_t size = 0;
    std::memcpy(&tag, &bytes[at], 4);
    std::memcpy(&size, &bytes[at + 4], 8);
    if (tag == kPreview) {
      CMemBlock block;
      // The decoder takes a memory block, so the payload is copied out of the stream first.
      ASSERT_TRUE(block.Resize(static_cast<int>(size), 0));
      std::memcpy(block.GetBuffer(), &bytes[at + 12], static_cast<size_t>(size));
      CImage preview;
      ASSERT_EQ(LoadImageFromMemory(&block, &preview, nullptr), 0);
      uint8_t* pixels = nullptr;
      preview.LockAllPixels(&pixels);
      // The first pixel's top byte is its alpha. 0xFF here would mean that the preview was made
      // from the display's composite.
      EXPECT_EQ(reinterpret_cast<uint32_t*>(pixels)[0] >> 24, 0x80u);
      preview.UnlockAllPixels();
      break;
    }
    at += 12 + static_cast<size_t>(size);
  }
}

// The hostile files: each is refused with its code and one message, and
// the open painting, its name, path and modified flag stay as they were.
class HostileFileTest : public PaintingFileTest {
 protected:
  // Writes the bytes to a file, opens it with a fresh host and checks that the host is untouched.
  // A start count and an apply count of 0 mean that the whole file was judged before the open
  // painting was given up.
  void ExpectRefused(const std::vector<uint8_t>& bytes, int code, const std::string& what) {
    const std::string path = File("hostile.ptg");
    WriteFile(path, bytes);
    CFakePaintingHost host;
    host.path = Text("/kept.ptg");
    // The pointer is kept, not the contents: a layer replaced by an equal one would also be a
    // change.
    CLayerBase* before = host.layers.GetLayer(0);
    EXPECT_EQ(OpenPainting(&host, Text("Hostile"), Text(path)), code) << what;
    // Exactly one message: the same failure must not be reported again on its way out.
    EXPECT_EQ(host.failures, std::vector<int>{code}) << what;
    EXPECT_EQ(host.startCount, 0) << what;
    EXPECT_EQ(host.applyCount, 0) << what;
    EXPECT_EQ(host.fitted, 0) << what;
    EXPECT_EQ(host.layers.GetLayerCount(), 1) << what;
    EXPECT_EQ(host.layers.GetLayer(0), before) << what;
    EXPECT_EQ(host.name.View(), u"Harbour") << what;
    EXPECT_EQ(host.path.View(), u"/kept.ptg") << what;
    EXPECT_EQ(host.modified, 1) << what;
    EXPECT_EQ(ToolSizeScale, 1.0f) << what;
  }
  // A small file with every kind of record that BuildPainting causes. The damaged files are cut
  // from it, and the cut test opens it many times, so its size matters for the running time.
  std::vector<uint8_t> Good() {
    CFakePaintingHost host;
    BuildPainting(host, 60, 50);
    return Written(host);
  }
};

// A header, then the chunks given.
struct SFileBytes {
  std::vector<uint8_t> bytes;
  // Writes the two header lines and then the format word. The word is last on purpose: tests of
  // older formats drop the final 4 bytes and append another one. A record's payload has no header,
  // so those builders clear the bytes first.
  explicit SFileBytes(const std::string& product = "Tintora 2") {
    Raw("Brackwel Works Project file. \r\n" + product + "\r\n");
    Value<uint32_t>(0x00030000u);
  }
  SFileBytes& Raw(const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  template <class T>
  SFileBytes& Value(T value) {
    // Appends the value's bytes as they lie in memory, so the type decides the length: Value(0) is
    // 4 bytes, Value<uint16_t>(0) is 2. A size given to Header has to be reckoned from the types
    // used.
    const auto* from = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), from, from + sizeof value);
    return *this;
  }
  // The size is written as given and not checked against what follows, which is how the files with
  // false sizes are made.
  SFileBytes& Header(uint32_t tag, int64_t size) { return Value(tag).Value(size); }
  template <class T>
  SFileBytes& Chunk(uint32_t tag, T value) { return Header(tag, sizeof value).Value(value); }
  SFileBytes& Document(int width, int height) {
    // A payload of 10 bytes: a 2-byte value, then width and height of 4 bytes each.
    return Header(kDocument, 2 + 8).Value<uint16_t>(0).Value(width).Value(height);
  }
  SFileBytes& Data(uint32_t tag, const std::vector<uint8_t>& payload) {
    Header(tag, static_cast<int64_t>(payload.size()));
    return Append(payload);
  }
  SFileBytes& Append(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
};

// Each case breaks one rule. Code 16 stands for a file that ends too early, code 17 for contents
// that are wrong.
TEST_F(HostileFileTest, DamagedFilesAreRefusedAndChangeNothing) {
  const std::vector<uint8_t> good = Good();
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    int code;
  };
  std::vector<uint8_t> noBlank = good;
  // Index 28 is the blank between the signature's full stop and its line end. Without it the line
  // looks nearly right but is not the signature.
  noBlank.erase(noBlank.begin() + 28);
  // 20 bytes end in the middle of the signature line.
  std::vector<uint8_t> noLineEnd(good.begin(), good.begin() + 20);
  // The first 31 bytes are the whole signature line, so the fault is in the second line: 70
  // letters before its end.
  std::vector<uint8_t> longLine(good.begin(), good.begin() + 31);
  longLine.insert(longLine.end(), 70, 'T');
  longLine.insert(longLine.end(), {'\r', '\n'});
  // A paint layer whose colour channel claims, in a few bytes a row, paint
  // for every cell of a painting 32000 wide.
  SFileBytes channel;
  channel.bytes.clear();
  // The channel starts with four numbers, width and height first. Each row after them is one run
  // in 8 bytes, so 16 + 256 * 8 = 2064 bytes claim 32000 * 256 = 8192000 painted cells.
  channel.Value<int32_t>(32000).Value<int32_t>(256).Value<int32_t>(0).Value<int32_t>(1);
  for (int y = 0; y < 256; ++y) channel.Value<uint32_t>(32000).Value<uint32_t>(0xFF112233u);
  SFileBytes record;
  record.bytes.clear();
  record.Chunk(layer_tags::kChannelCount, 1).Data(layer_tags::kChannel, channel.bytes);
  SFileBytes greedy;
  greedy.Document(32000, 256).Data(layer_tags::kPaintRecord, record.bytes);
  // 44 bytes keep 2 of the 4 bytes of the format word. A size of 2 for a colour of 4 bytes is
  // shorter than the value itself. Widths of 49 and 32001 are each one step outside what is
  // accepted.
  const std::vector<Case> cases = {
      {"signature without its blank", noBlank, 17},
      {"header cut short", noLineEnd, 16},
      {"header line of 70 bytes", longLine, 17},
      {"unknown product line", SFileBytes("Tintora 3").Document(60, 50).bytes, 17},
      {"format word cut", std::vector<uint8_t>(good.begin(), good.begin() + 44), 16},
      {"negative size", SFileBytes().Document(60, 50).Header(kPaintColour, -4).Value(0).bytes, 17},
      {"size beyond the file", SFileBytes().Document(60, 50).Header(kPaintColour, 1 << 20).Value(0).bytes, 16},
      {"overlapping value", SFileBytes().Document(60, 50).Header(kPaintColour, 2).Value(0).bytes, 17},
      {"document block missing", SFileBytes().Chunk(kPaintColour, 0u).bytes, 17},
      {"no chunks at all", SFileBytes().bytes, 17},
      {"document block repeated", SFileBytes().Document(60, 50).Document(60, 50).bytes, 17},
      {"document block later", SFileBytes().Chunk(kPaintColour, 0u).Document(60, 50).bytes, 17},
      {"49 wide", SFileBytes().Document(49, 50).bytes, 17},
      {"32001 wide", SFileBytes().Document(32001, 50).bytes, 17},
      {"NaN resolution",
       SFileBytes().Document(60, 50).Chunk(kResolution, std::numeric_limits<float>::quiet_NaN()).bytes, 17},
      {"NaN layer value of a format-1 file",
       SFileBytes("Tintora").Document(60, 50)
           .Chunk(kLegacyLayerValueA, std::numeric_limits<float>::quiet_NaN()).bytes, 17},
      {"infinite metallic",
       SFileBytes().Document(60, 50).Chunk(kMetallic, std::numeric_limits<float>::infinity()).bytes, 17},
      {"runs claiming far more cells than the file holds", greedy.bytes, 17},
  };
  for (const Case& c : cases) ExpectRefused(c.bytes, c.code, c.what);
}

// A run of chunks without the file's header: a record's payload.
SFileBytes Payload() {
  // The constructor puts the file's header in first; a payload must start with its first chunk
  // instead.
  SFileBytes payload;
  payload.bytes.clear();
  return payload;
}

// A paint layer's settings block with the layer opacity given, and the
// grain depth and scale behind it.
std::vector<uint8_t> Settings(float opacity, float depth = 0.5f) {
  // Twelve values of 4 bytes. The opacity is the seventh, at byte 24, and the grain depth the
  // eleventh, at byte 40. Records of older files end after the tenth, as OldPaintRecord writes
  // them.
  SFileBytes settings = Payload();
  settings.Value(0xFFFFFFFFu).Value(0.0f).Value(0.5f).Value(0.0f).Value(0.5f).Value(0.0f);
  settings.Value(opacity).Value(1.0f).Value<int32_t>(1).Value<int32_t>(1).Value(depth).Value(0.5f);
  return settings.bytes;
}

// The records of a paint layer of the size given, painted at (3, 4) and in
// its far corner.
std::vector<uint8_t> LayerOfSize(int width, int height, const std::string& name) {
  // The layer is made in a painting of its own and written alone, so the result has no file header
  // and no document chunk. Appended to a file of another size, it gives a layer that does not
  // match its painting.
  CFakePaintingHost source;
  EXPECT_EQ(source.StartPainting(width, height), 0);
  CLayerBase* layer = source.layers.GetLayer(0);
  layer->SetName(Text(name));
  Put(layer, 3, 4, {0xFF445566u, 12, 0, 0});
  // The far corner tells whether a layer was cut: it survives in a larger painting and is lost in
  // a smaller one.
  Put(layer, width - 1, height - 1, {0xFF778899u, 34, 0, 0});
  tCMemFile records;
  EXPECT_EQ(layer->Write(&records, 1, 0, nullptr, nullptr), 0);
  return BytesOf(records);
}

// Counts over the map's bounds, which here start at 0. CellAt may give null, and such a cell
// counts as unpainted, like an empty one.
int PaintedCells(CPaintCellMap& map) {
  int count = 0;
  for (int y = 0; y < map.GetBounds().bottom; ++y) {
    for (int x = 0; x < map.GetBounds().right; ++x) {
      const CPaintCell* cell = CellAt(map, x, y);
      count += cell && !cell->IsEmpty();
    }
  }
  return count;
}

// Layer records, the canvas surface and the view: a damaged one is refused
// as any other chunk is, the open painting kept; the rest open as stated.
TEST_F(HostileFileTest, LayerSurfaceAndViewRecordsAreRefusedOrOpenedAsStated) {
  // Values that pass a plain range check written the wrong way round, because comparisons with NaN
  // are false; the reader has to refuse them by name.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  constexpr uint32_t kSurfaceColour = 0xFF003E02u;
  struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
    int code;
    // For a file that opens: what the painting must show.
    std::function<void(CFakePaintingHost&)> check;
  };
  // Gives back the builder and not its bytes, so that a case can add chunks behind the layer, as
  // the first one does with its properties.
  const auto PaintLayer = [](const std::vector<uint8_t>& record) {
    return SFileBytes().Document(60, 50).Data(layer_tags::kPaintRecord, record);
  };
  // A case with a code is refused and has no check; a case with code 0 must have one, as the loop
  // calls it. The two surface records differ in length alone: 12 + 4 = 16 bytes are too few, 12 +
  // 8 = 20 are enough.
  const std::vector<Case> cases = {
      {"NaN layer opacity",
       PaintLayer({}).Data(layer_tags::kPaintProperties,
                           Payload().Chunk(layer_tags::kOpacity, nan).bytes).bytes, 17, nullptr},
      {"NaN settings opacity",
       PaintLayer(Payload().Data(layer_tags::kSettings, Settings(nan)).bytes).bytes, 17, nullptr},
      {"infinite grain depth in the settings",
       PaintLayer(Payload().Data(layer_tags::kSettings, Settings(1.0f, -inf)).bytes).bytes, 17,
       nullptr},
      {"infinite content offset",
       PaintLayer(Payload().Header(layer_tags::kContentOffset, 8).Value(inf).Value(0.0f).bytes)
           .bytes, 17, nullptr},
      {"surface record of 16 bytes",
       SFileBytes().Document(60, 50)
           .Data(kSurface, Payload().Chunk(kSurfaceColour, 0xFF112233u).bytes)
           .bytes, 17, nullptr},
      {"surface record of 20 bytes opens",
       SFileBytes().Document(60, 50)
           .Data(kSurface, Payload().Header(kSurfaceColour, 8).Value(0xFF112233u).Value(0u).bytes)
           .bytes, 0,
       [](CFakePaintingHost& host) { EXPECT_EQ(host.layers.GetPaperColour(), 0xFF112233u); }},
      {"paint layer smaller than the painting",
       SFileBytes().Document(60, 50).Append(LayerOfSize(40, 30, "Glaze")).bytes, 0,
       [this](CFakePaintingHost& host) {
         ASSERT_EQ(host.layers.GetLayerCount(), 1);
         CPaintCellMap& map = *static_cast<CLayer*>(host.layers.GetLayer(0))->GetPaintCellMap();
         // The layer of 40 x 30 has grown to the painting's size. Both its cells are still there,
         // the far one at (39, 29), so the content was not moved or stretched.
         EXPECT_EQ(map.GetBounds(), tCRect(0, 0, 60, 50));
         EXPECT_EQ(PaintedCells(map), 2);
         EXPECT_EQ(CellAt(map, 39, 29)->colour, 0xFF778899u);
         EXPECT_EQ(host.skipped, std::vector<tCString>{
                                     Text("Layer \"Glaze\" of 40 x 30 (fitted to the painting)\n")});
         // Saved again, the layer has the painting's size for good.
         const std::string again = File("fitted.ptg");
         // The report must come once in the life of a painting: after this save the file holds a
         // layer of full size and opens without a word.
         ASSERT_EQ(SavePainting(&host, Text("Fitted"), Text(again), 12), 0);
         CFakePaintingHost reopened;
         ASSERT_EQ(OpenPainting(&reopened, Text("Fitted"), Text(again)), 0);
         EXPECT_TRUE(reopened.skipped.empty());
       }},
      {"paint layer larger than the painting",
       SFileBytes().Document(60, 50).Append(LayerOfSize(60, 50, "")).Append(LayerOfSize(80, 70, ""))
           .bytes, 0,
       [](CFakePaintingHost& host) {
         // The first layer fits and is not reported. The second is cut from 80 x 70, and its cell
         // at (79, 69) goes with the cut.
         ASSERT_EQ(host.layers.GetLayerCount(), 2);
         CPaintCellMap& map = *static_cast<CLayer*>(host.layers.GetLayer(1))->GetPaintCellMap();
         EXPECT_EQ(map.GetBounds(), tCRect(0, 0, 60, 50));
         EXPECT_EQ(PaintedCells(map), 1) << "the far corner lies outside";
         EXPECT_EQ(CellAt(map, 3, 4)->colour, 0xFF445566u);
         // A layer without a name is reported by its place counted from one, so index 1 is called
         // Layer 2.
         EXPECT_EQ(host.skipped,
                   std::vector<tCString>{Text("Layer 2 of 80 x 70 (fitted to the painting)\n")});
       }},
      {"NaN zoom",
       SFileBytes().Document(60, 50).Chunk(kZoom, nan).bytes, 17, nullptr},
      {"the view kept opens",
       SFileBytes().Document(60, 50).Chunk(kZoom, 1.5f).Chunk(kRotation, 0.125f)
           .Header(kViewPosition, 8).Value<int32_t>(-30).Value<int32_t>(40).bytes, 0,
       [](CFakePaintingHost& host) {
         // A view in the file means no fitting. The next case, without one, is the counterpart and
         // expects exactly one fit.
         EXPECT_EQ(host.fitted, 0);
         EXPECT_FLOAT_EQ(host.view.zoom, 1.5f);
         EXPECT_FLOAT_EQ(host.view.rotation, 0.125f);
         EXPECT_EQ(host.view.topLeft, tCPoint(-30, 40));
       }},
      {"no view is fitted",
       SFileBytes().Document(60, 50).bytes, 0,
       [](CFakePaintingHost& host) { EXPECT_EQ(host.fitted, 1); }},
      {"sound settings and offset open",
       PaintLayer(Payload().Data(layer_tags::kSettings, Settings(0.25f))
                      .Header(layer_tags::kContentOffset, 8).Value(1.5f).Value(-2.0f).bytes)
           .bytes, 0,
       [](CFakePaintingHost& host) {
         ASSERT_EQ(host.layers.GetLayerCount(), 1);
         // The opacity comes from the settings block here, as the file has no properties record
         // for the layer.
         EXPECT_FLOAT_EQ(host.layers.GetLayer(0)->GetOpacity(), 0.25f);
       }},
  };
  // Refusals go through ExpectRefused with its own file and host; the others are opened here and
  // then judged by their check.
  for (const Case& c : cases) {
    if (c.code) {
      ExpectRefused(c.bytes, c.code, c.what);
      continue;
    }
    const std::string path = File("opens.ptg");
    WriteFile(path, c.bytes);
    CFakePaintingHost host;
    ASSERT_EQ(OpenPainting(&host, Text("Opens"), Text(path)), 0) << c.what;
    EXPECT_TRUE(host.failures.empty()) << c.what;
    // An EXPECT inside a check does not know its case; the trace adds the name to its message.
    SCOPED_TRACE(c.what);
    c.check(host);
  }
}

// A sound file whose values the document will not take is no success.
TEST_F(HostileFileTest, AFailingApplyStepIsReportedAndReturned) {
  const std::string path = File("refused.ptg");
  WriteFile(path, Good());
  CFakePaintingHost host;
  host.path = Text("/kept.ptg");
  // The file is sound, so reading succeeds and the failure comes from the host when it is given
  // the values. The same code must be returned and reported, and the path and modified flag must
  // not claim that the file was opened.
  host.applyFailure = 5;
  EXPECT_EQ(OpenPainting(&host, Text("Refused"), Text(path)), 5);
  EXPECT_EQ(host.failures, std::vector<int>{5});
  EXPECT_EQ(host.path.View(), u"/kept.ptg");
  EXPECT_EQ(host.modified, 1);
}

TEST_F(HostileFileTest, TwoThousandLayersAreRefused) {
  SFileBytes file;
  file.Document(60, 50);
  // 2000 empty records take 12 bytes each, so 24000 bytes ask for 2000 layers. The count itself
  // has to be limited, as no single chunk is wrong.
  for (int i = 0; i < 2000; ++i) file.Data(layer_tags::kGroupProperties, {});
  ExpectRefused(file.bytes, 17, "2000 layers");
}

// Steps through a good file chunk by chunk. For the document chunk at 46 with 10 bytes of payload
// the cuts are at 51 and 63, both refused, and at 68, which opens.
TEST_F(HostileFileTest, ACutInsideAnyChunkIsTruncationAndACutBetweenChunksOpens) {
  const std::vector<uint8_t> good = Good();
  size_t at = kFirstChunk;
  while (at + 12 <= good.size()) {
    int64_t size = 0;
    std::memcpy(&size, &good[at + 4], 8);
    const size_t end = at + 12 + static_cast<size_t>(size);
    // Inside the header and inside the payload.
    for (const size_t cut : {at + 5, at + 12 + static_cast<size_t>(size) / 2}) {
      // With a payload of 0 or 1 bytes the middle falls on the end of the header, so there is no
      // cut inside the payload to try.
      if (cut >= end || cut == at + 12) continue;
      ExpectRefused(std::vector<uint8_t>(good.begin(), good.begin() + cut), 16,
                    "cut at " + std::to_string(cut));
    }
    // The file is whole up to here, just with fewer chunks. The document chunk alone is already
    // enough to open. The last chunk is left out, as its end is the end of the full file.
    if (end < good.size()) {
      const std::string path = File("shorter.ptg");
      WriteFile(path, std::vector<uint8_t>(good.begin(), good.begin() + end));
      CFakePaintingHost host;
      EXPECT_EQ(OpenPainting(&host, Text("Short"), Text(path)), 0) << "cut at " << end;
      EXPECT_EQ(host.width, 60);
    }
    at = end;
  }
}

TEST_F(HostileFileTest, AnUnusableToolRecordIsSkippedAndNamedOnce) {
  CFakePaintingHost saved;
  BuildPainting(saved, 60, 50);
  // The saving host has a tool that the opening host lacks. Its record is sound but has no
  // receiver, so it is passed over and named, and the other tools' settings still arrive.
  saved.tools.push_back(std::make_unique<CSettingsTool>(4999));
  const std::string path = File("tools.ptg");
  ASSERT_EQ(SavePainting(&saved, Text("Tools"), Text(path), 12), 0);
  CFakePaintingHost opened;
  ASSERT_EQ(OpenPainting(&opened, Text("Tools"), Text(path)), 0);
  ASSERT_EQ(opened.skipped.size(), 1u);
  EXPECT_EQ(opened.skipped[0].View(), u"Settings of an unknown tool 4999\n");
  EXPECT_FLOAT_EQ(opened.Tool(0).GetSize(), 0.37f);
}

TEST_F(HostileFileTest, ATracingImageThatDoesNotDecodeIsNamedAndTheRestOpens) {
  const std::string path = File("tracing.ptg");
  // The colour chunk stands behind the picture that does not decode. That it is read shows that
  // the reader goes on at the next chunk and not wherever the decoder stopped.
  WriteFile(path, SFileBytes().Document(60, 50)
                      .Data(kTracingImage, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'})
                      .Chunk(kPaintColour, 0xFF010203u).bytes);
  CFakePaintingHost host;
  ASSERT_EQ(OpenPainting(&host, Text("Tracing"), Text(path)), 0);
  EXPECT_EQ(host.skipped, std::vector<tCString>{Text("Tracing image\n")});
  EXPECT_EQ(host.tracingImage, nullptr);
  EXPECT_EQ(host.settings.paintColour, 0xFF010203u);
}

// Files before format 3.0 keep the tracing scale on a curve of their own.
TEST_F(PaintingFileTest, OldTracingScalesAreConverted) {
  struct Case { float stored, opened; };
  // Three points of the curve: the middle of the old range is life size, its top is 4 and its
  // bottom 0.5.
  for (const Case c : {Case{0.5f, 1.0f}, Case{1.0f, 4.0f}, Case{0.0f, 0.5f}}) {
    SFileBytes file;
    // Takes the format word off the end of the header, so that 2.0 can be written in its place.
    file.bytes.resize(file.bytes.size() - 4);
    file.Value<uint32_t>(0x00020000u).Document(60, 50).Chunk(kTracingScale, c.stored);
    const std::string path = File("old-tracing.ptg");
    WriteFile(path, file.bytes);
    CFakePaintingHost host;
    ASSERT_EQ(OpenPainting(&host, Text("Old"), Text(path)), 0);
    EXPECT_FLOAT_EQ(host.tracing.scale, c.opened) << c.stored;
  }
}

// A text layer this program cannot make opens as the paint copy that the
// file keeps beside it: one layer, named in the report.
TEST_F(HostileFileTest, ATextLayerWithoutItsMakerOpensAsItsPaintCopy) {
  // No creator for text layers is registered here, so the reader cannot make one. The paint copy
  // is taken from a real layer, to have cells to compare with.
  CFakePaintingHost source;
  ASSERT_EQ(source.StartPainting(60, 50), 0);
  Put(source.layers.GetLayer(0), 3, 4, {0xFF445566u, 12, 0, 0});
  tCMemFile paint;
  ASSERT_EQ(source.layers.GetLayer(0)->Write(&paint, 1, 0, nullptr, nullptr), 0);
  std::vector<uint8_t> paintRecords = BytesOf(paint);
  SFileBytes file;
  // The order matters: text record, its properties, the mark for a raster copy, then the copy's
  // own records. Both describe one layer, so the opened painting must have one and not two.
  file.Document(60, 50)
      .Data(layer_tags::kTextRecord, {})
      .Data(layer_tags::kTextProperties, {})
      .Chunk(layer_tags::kRasterCopy, 1);
  file.bytes.insert(file.bytes.end(), paintRecords.begin(), paintRecords.end());
  const std::string path = File("text.ptg");
  WriteFile(path, file.bytes);
  CFakePaintingHost host;
  ASSERT_EQ(OpenPainting(&host, Text("Text"), Text(path)), 0);
  ASSERT_EQ(host.layers.GetLayerCount(), 1);
  EXPECT_TRUE(SameCells(*static_cast<CLayer*>(source.layers.GetLayer(0))->GetPaintCellMap(),
                        *static_cast<CLayer*>(host.layers.GetLayer(0))->GetPaintCellMap()));
  EXPECT_EQ(host.skipped, std::vector<tCString>{Text("Text layer (kept as paint)\n")});
}

// Format-1 files as earlier versions wrote them: the layer's colour and
// depth as full-size pictures, the paper colour in a chunk of its own.
std::vector<uint8_t> PictureBytes(int width, int height, uint32_t (*pixel)(int, int)) {
  // The pixel function is a plain function pointer, so lambdas passed here cannot capture
  // anything.
  CImage image(width, height);
  uint8_t* pixels = nullptr;
  image.LockAllPixels(&pixels);
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by the image's own row length in bytes, which may be more than four times
    // the width.
    auto* row = reinterpret_cast<uint32_t*>(pixels + y * image.GetRowBytes());
    for (int x = 0; x < width; ++x) row[x] = pixel(x, y);
  }
  image.UnlockAllPixels();
  tCMemFile encoded;
  EXPECT_EQ(SaveImageWithEncoder(&encoded, &image, tCString(u"PNG"), ImageSaveOptions()), 0);
  return BytesOf(encoded);
}

// A text layer whose RTF does not decode opens as its paint copy too, and
// the report names it once.
TEST_F(HostileFileTest, ATextLayerWhoseTextDoesNotDecodeOpensAsItsPaintCopy) {
  // With the creator in place the text layer is made and its text is really read, unlike in the
  // test above, where it fails one step earlier.
  RegisterTextLayerCreator();
  CFakePaintingHost source;
  ASSERT_EQ(source.StartPainting(60, 50), 0);
  Put(source.layers.GetLayer(0), 3, 4, {0xFF445566u, 12, 0, 0});
  tCMemFile paint;
  ASSERT_EQ(source.layers.GetLayer(0)->Write(&paint, 1, 0, nullptr, nullptr), 0);
  std::vector<uint8_t> paintRecords = BytesOf(paint);
  tCMemFile text;
  // 3000 groups opened and none closed: deep nesting and a missing end in one text.
  const std::string rtf = "{\\rtf1 " + std::string(3000, '{');
  WriteChunkData(&text, static_cast<int>(CTextLayer::kTagText), rtf.data(),
                 static_cast<int>(rtf.size()));
  SFileBytes file;
  file.Document(60, 50)
      .Data(layer_tags::kTextRecord, BytesOf(text))
      .Data(layer_tags::kTextProperties, {})
      .Chunk(layer_tags::kRasterCopy, 1);
  file.bytes.insert(file.bytes.end(), paintRecords.begin(), paintRecords.end());
  const std::string path = File("text.ptg");
  WriteFile(path, file.bytes);
  CFakePaintingHost host;
  // The result is kept and the creator taken out before anything is asserted. A failing ASSERT
  // returns at once and would leave the creator in place for the tests that need it gone.
  const int opened = OpenPainting(&host, Text("Text"), Text(path));
  RegisterLayerCreator(CLayerBase::kKindText, nullptr);
  ASSERT_EQ(opened, 0);
  ASSERT_EQ(host.layers.GetLayerCount(), 1);
  EXPECT_EQ(host.layers.GetLayer(0)->GetKind(), CLayerBase::kKindPaint);
  EXPECT_TRUE(SameCells(*static_cast<CLayer*>(source.layers.GetLayer(0))->GetPaintCellMap(),
                        *static_cast<CLayer*>(host.layers.GetLayer(0))->GetPaintCellMap()));
  // The wording differs from that for a missing maker, so the user can tell which of the two
  // happened.
  EXPECT_EQ(host.skipped,
            std::vector<tCString>{Text("Text layer with unreadable text (kept as paint)\n")});
}

TEST_F(PaintingFileTest, FormatOneFilesOpenWithTheirChunks) {
  // Columns from 30 on have an alpha of 0 and stay unpainted.
  const auto colour = [](int x, int y) -> uint32_t {
    return x < 30 ? 0xFF000000u | uint32_t(x * 5 + y) : 0u;
  };
  // Depth as a picture: at (7, 3) the value is 213, which fits in the lowest byte, with the other
  // two colour bytes at 0.
  const auto depth = [](int x, int y) -> uint32_t { return 0xFF000000u | uint32_t(x * 30 + y); };
  // Two product lines are accepted for format 1, and both must lead to the same painting.
  for (const std::string product : {"Tintora", "Dabwerks"}) {
    SFileBytes file(product);
    file.Document(60, 50)
        .Chunk(kPaintColour, 0x00ABCDEFu)
        .Chunk(kCurrentTool, 7)
        .Chunk(kLegacyPaperColour, 0x00102030u)
        .Chunk(kLegacyStrokeCount, 12u)
        .Chunk(kLegacySurfaceR3, 1.5f)
        .Chunk(kLegacyLayerValueA, -2.0f)
        .Data(kLegacyColourImage, PictureBytes(60, 50, colour))
        .Data(kLegacyDepthImage, PictureBytes(60, 50, depth))
        .Chunk(0xFF00ABCDu, 5);  // unknown: skipped
    const std::string path = File("old.ptg");
    WriteFile(path, file.bytes);
    CFakePaintingHost host;
    // The file's current tool 7 is an old number and is expected to arrive as 4904. The host needs
    // a tool of that number, which lands in slot 3.
    host.tools.push_back(std::make_unique<CSettingsTool>(4904));
    ASSERT_EQ(OpenPainting(&host, Text("Old"), Text(path)), 0) << product;
    EXPECT_EQ(host.width, 60);
    // Neither colour in the file has an alpha, and both come out opaque.
    EXPECT_EQ(host.settings.paintColour, 0xFFABCDEFu);
    EXPECT_EQ(host.currentTool, 4904);
    EXPECT_EQ(host.layers.GetPaperColour(), 0xFF102030u);
    // The stored 1.5 is brought down to 1 here, and the -2 further below comes up to 0: values out
    // of range are limited, while NaN is refused.
    EXPECT_FLOAT_EQ(host.layers.GetShine(), 1.0f);
    // Format 1 has one stroke count for the file; it goes to the current tool.
    EXPECT_EQ(host.Tool(3).GetStrokeCount(), 12u);
    ASSERT_EQ(host.layers.GetLayerCount(), 1);
    EXPECT_FLOAT_EQ(static_cast<CLayer*>(host.layers.GetLayer(0))->GetGrainDepth(), 0.0f);
    CPaintCellMap& map = *static_cast<CLayer*>(host.layers.GetLayer(0))->GetPaintCellMap();
    // Cell (7, 3) lies in the first tile at index 3 * 128 + 7 = 391.
    CPaintCell* cell = map.GetTile(map.GetTileIndex(7, 3), 1)->GetCells() + 3 * 128 + 7;
    EXPECT_EQ(cell->colour, 0xFF000000u | uint32_t(7 * 5 + 3));
    // The picture's 213 is spread over three colour bytes, so the depth is a third of it: 71.
    EXPECT_EQ(cell->depth, (7 * 30 + 3) / 3);
  }
}

// A paint layer record as files before format 3.0 wrote it: the layer's
// own paper in its settings (p1 to p4 0.4, 0.2, 0.6, 0.8) and a paper image
// of one grey.
std::vector<uint8_t> OldPaintRecord(uint32_t paperColour, float paperOpacity, int grey) {
  // Ten values of 4 bytes, without the grain depth and scale that newer records carry behind them.
  // The paper's opacity is the eighth, after the layer's own.
  SFileBytes settings;
  settings.bytes.clear();
  settings.Value(paperColour).Value(0.4f).Value(0.2f).Value(0.6f).Value(0.8f).Value(0.0f);
  settings.Value(1.0f).Value(paperOpacity).Value<int32_t>(1).Value<int32_t>(0);
  SFileBytes record;
  record.bytes.clear();
  record.Data(layer_tags::kSettings, settings.bytes);
  CImage8 grain(8, 8);
  CImNav8(&grain).Fill(grey);
  tCMemFile encoded;
  EXPECT_EQ(SaveImageWithEncoder(&encoded, &grain, tCString(u"PNG"), ImageSaveOptions()), 0);
  return record.Data(layer_tags::kGrain, BytesOf(encoded)).bytes;
}

// Gives -1 for no image or one that cannot be locked. No grey is negative, so such a case fails
// the comparison and does not crash.
int FirstGrey(CImage8* image) {
  uint8_t* pixels = nullptr;
  if (!image || image->LockAllPixels(&pixels) != 0 || !pixels) return -1;
  const int grey = pixels[0];
  image->UnlockAllPixels();
  return grey;
}

TEST_F(PaintingFileTest, OldPapersBecomeTheCanvasAndPaperLayers) {
  // Two passes over the same layers. With a surface record in the file the canvas is already
  // described and the layers' papers must not override it; without one they have to be converted.
  for (const int withSurface : {0, 1}) {
    SFileBytes file;
    file.bytes.resize(file.bytes.size() - 4);
    file.Value<uint32_t>(0x00020000u).Document(60, 50);
    if (withSurface) {
      // A manager fresh from its constructor writes the surface record, so the canvas has default
      // values and not those of the old papers.
      CLayerManager surface;
      tCMemFile record;
      ASSERT_EQ(surface.WriteSurfaceRecord(&record, 0), 0);
      const std::vector<uint8_t> bytes = BytesOf(record);
      file.bytes.insert(file.bytes.end(), bytes.begin(), bytes.end());
    }
    file.Data(layer_tags::kPaintRecord, OldPaintRecord(0x80112233u, 0.5f, 0x30))
        .Data(layer_tags::kPaintRecord, OldPaintRecord(0xFF445566u, 0.75f, 0x70));
    const std::string path = File("old-paper.ptg");
    WriteFile(path, file.bytes);
    CFakePaintingHost host;
    ASSERT_EQ(OpenPainting(&host, Text("Old"), Text(path)), 0) << withSurface;
    if (withSurface) {
      // No paper layer is added in this pass.
      EXPECT_EQ(host.layers.GetLayerCount(), 2);
      EXPECT_NE(host.layers.GetPaperColour(), 0xFF112233u);
      continue;
    }
    EXPECT_EQ(host.layers.GetPaperColour(), 0xFF112233u);
    // The canvas holds its opacity in steps of 1/255, so a half comes out as 128/255, about 0.502.
    EXPECT_FLOAT_EQ(host.layers.GetOpacity(), 128.0f / 255.0f);
    // The four settings of the bottom layer's paper move to the canvas: 0.4 is the shine, 0.2 the
    // reflection, 0.6 the depth and 0.8 the scale.
    EXPECT_FLOAT_EQ(host.layers.GetScale(), 0.8f);
    EXPECT_FLOAT_EQ(host.layers.GetDepth(), 0.6f);
    EXPECT_FLOAT_EQ(host.layers.GetShine(), 0.4f);
    EXPECT_FLOAT_EQ(host.layers.GetReflect(), 0.2f);
    EXPECT_EQ(FirstGrey(host.layers.GetGrainImage()), 0x30);
    // The bottom paper has become the canvas and adds no layer. The second layer's paper becomes a
    // paint layer of its own directly below it, so two layers turn into three.
    ASSERT_EQ(host.layers.GetLayerCount(), 3);
    // The grain has moved to the canvas; left on the layer too, it would take effect twice.
    EXPECT_EQ(static_cast<CLayer*>(host.layers.GetLayer(0))->GetGrainImage(), nullptr);
    auto& paper = *static_cast<CLayer*>(host.layers.GetLayer(1));
    EXPECT_FLOAT_EQ(paper.GetOpacity(), 0.75f);
    EXPECT_FLOAT_EQ(paper.GetGrainDepth(), 0.6f);
    EXPECT_FLOAT_EQ(paper.GetGrainScale(), 0.8f);
    EXPECT_EQ(FirstGrey(paper.GetGrainImage()), 0x70);
    CPaintCellMap& map = *paper.GetPaintCellMap();
    // The last cell of the painting, at 49 * 128 + 59 in its tile: the paper must reach into the
    // corner.
    const CPaintCell* cell = map.GetTile(map.GetTileIndex(59, 49), 1)->GetCells() + 49 * 128 + 59;
    EXPECT_EQ(cell->colour, 0xFF445566u);
    // Fractions become bytes: 0.4 * 255 = 102 for the shine and 0.2 * 255 = 51 for the metallic
    // value.
    EXPECT_EQ(cell->wetShine, 102);
    EXPECT_EQ(cell->metallic, 51);
    // The second old layer had paper but no paint, so nothing is left in it once the paper has a
    // layer of its own.
    EXPECT_TRUE(host.layers.GetLayer(2)->IsEmpty());
  }
}

// One column too few. The picture decodes well, so the refusal has to come from comparing its size
// with the document's.
TEST_F(HostileFileTest, AFormatOneFileWithAPictureOfTheWrongSizeIsRefused) {
  const auto grey = [](int, int) -> uint32_t { return 0xFF808080u; };
  ExpectRefused(SFileBytes("Dabwerks").Document(60, 50)
                    .Data(kLegacyColourImage, PictureBytes(59, 50, grey)).bytes, 17,
                "picture of 59 x 50");
}

// Saving is whole or nothing.
TEST_F(PaintingFileTest, AWriterFailureMidwayLeavesTheOldFileAsItWas) {
  const std::string path = File("keep.ptg");
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  WriteFile(path, old);
  CFakePaintingHost host;
  BuildPainting(host);
  // The tool's record fails while the stream is being written, so a part of the new file already
  // exists when the save gives up.
  host.Tool(2).failWrite = 1;
  EXPECT_EQ(SavePainting(&host, Text("New name"), Text(path), 12), 16);
  EXPECT_EQ(ReadFile(path), old);
  // No temporary file may be left either; the old file is the only entry.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"keep.ptg"});
  // The name and the modified flag change after a successful save. Here the user still has unsaved
  // work under the old name.
  EXPECT_EQ(host.name.View(), u"Harbour");
  EXPECT_EQ(host.modified, 1);
  EXPECT_EQ(host.failures, std::vector<int>{16});
}

// A save the system refuses names the file and the system's reason; one
// that fails before the disk is reached names the file alone, whatever an
// earlier write went through.
TEST_F(PaintingFileTest, AFailedSaveNamesItsFileAndWhyTheSystemRefusedIt) {
  CFakePaintingHost host;
  BuildPainting(host);
  // The folder named in the path does not exist, so the system refuses the very first step of the
  // save.
  const std::string missing = File("gone/new.ptg");
  EXPECT_EQ(SavePainting(&host, Text("New name"), Text(missing), 12), 16);
  ASSERT_EQ(host.failureTexts.size(), 1u);
  EXPECT_EQ(host.failureTexts[0],
            std::u16string(Text(missing).View()) + u"\nNo such file or directory");

  // Now the painting itself fails to write. The error the system gave for the first save must not
  // turn up in this message.
  host.Tool(2).failWrite = 1;
  const std::string kept = File("keep.ptg");
  EXPECT_EQ(SavePainting(&host, Text("New name"), Text(kept), 12), 16);
  ASSERT_EQ(host.failureTexts.size(), 2u);
  EXPECT_EQ(host.failureTexts[1], std::u16string(Text(kept).View()));
}

TEST_F(PaintingFileTest, ASaveThroughALinkReplacesTheLinkedFileAndEmptyNamesBecomeUntitled) {
  const std::string real = File("real.ptg");
  WriteFile(real, {'o', 'l', 'd'});
  // The painting is saved through the link. Replacing the link itself by a file would leave the
  // real file old.
  ASSERT_EQ(symlink(real.c_str(), File("link.ptg").c_str()), 0);
  CFakePaintingHost host;
  BuildPainting(host, 60, 50);
  ASSERT_EQ(SavePainting(&host, tCString(), Text(File("link.ptg")), 12), 0);
  // readlink puts no zero at the end, so the buffer starts zeroed and one byte is held back.
  char target[512] = {};
  ASSERT_GT(readlink(File("link.ptg").c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), real);
  EXPECT_EQ(host.name.View(), u"Untitled");
  // Compared after the save, when the host already bears the name that the file was saved under.
  EXPECT_EQ(ReadFile(real), Written(host));
}

TEST_F(PaintingFileTest, AChildKilledWhileSavingALargePaintingLeavesTheOldFileWhole) {
  const std::string path = File("large.ptg");
  const std::vector<uint8_t> old = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};
  WriteFile(path, old);
  // The child announces over this pipe that its painting is built, so that the wait for the kill
  // starts at the save and not at the long preparation.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CFakePaintingHost host;
    // Large enough that the save should still be running a tenth of a second later; the check on
    // the signal below fails if it was not.
    BuildPainting(host, 3000, 3000);
    CLayerBase* layer = host.layers.GetLayer(0);
    for (int y = 0; y < 3000; ++y)
      for (int x = 0; x < 3000; ++x) Put(layer, x, y, {0xFF000000u | uint32_t(x * y), uint16_t(x), 0, 0});
    const char go = 1;
    // The child leaves through _exit throughout: a return would run the rest of the tests and the
    // fixture's clean-up a second time, on the parent's folder.
    if (write(ready[1], &go, 1) != 1) _exit(2);
    SavePainting(&host, Text("Large"), Text(path), 12);
    _exit(0);
  }
  // The parent's copy of the write end must be closed. Otherwise the read below would wait for
  // ever if the child died before it wrote.
  close(ready[1]);
  char go = 0;
  ASSERT_EQ(read(ready[0], &go, 1), 1);
  close(ready[0]);
  usleep(100 * 1000);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child that had finished would prove nothing, so its end by the signal is required.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended before the kill";
  EXPECT_EQ(ReadFile(path), old);
}

// A painting whose first layer is noise in every cell, so that its file is
// large (the records are raw) and the seed tells two of them apart.
void BuildNoisyPainting(CFakePaintingHost& host, int side, uint32_t seed) {
  // The ordinary painting is built first and its first layer overwritten, so the file also has
  // groups, settings and tools.
  BuildPainting(host, side, side);
  CPaintCellMap& map = *static_cast<CLayer*>(host.layers.GetLayer(0))->GetPaintCellMap();
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // One step of a linear generator per cell, wrapping at 32 bits. Neighbours differ, so runs
      // save nothing, and the same seed gives the same painting.
      seed = seed * 1664525u + 1013904223u;
      PutCell(map, x, y, CPaintCell{seed | 0xFF000000u, uint16_t(seed >> 8), 0, uint8_t(seed)});
    }
  }
}

// The monotonic clock does not jump when the time of day is set. The nanosecond part may be
// negative and the sum is still right: from 1.9 s to 2.1 s it is 1 - 0.8 = 0.2.
double SecondsSince(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) * 1e-9;
}

// Saving is whole or nothing, however a save ends: children save over the
// file and are killed at moments spread over the writing of the file and a
// little past it. The file is always one of the two paintings, complete,
// and what a killed child left goes with the next save.
TEST_F(PaintingFileTest, SavesKilledAnywhereLeaveOneWholePaintingAndTheirLeftoversGoNextSave) {
  // Jobs run on the saving thread: a forked child has no workers.
  struct SOneThread {
    // exchange returns the former value and the destructor puts it back, also when an ASSERT
    // leaves the test early.
    int was = MultithreadingEnabled.exchange(0);
    ~SOneThread() { MultithreadingEnabled = was; }
  } oneThread;
  constexpr int kSide = 700;
  CFakePaintingHost paintings[2];
  std::vector<uint8_t> bytes[2];
  const tCString name = Text("Large");
  // The expected bytes of both files are made in memory. The name is passed along because the
  // files are saved under it, while the hosts still have another.
  for (int i = 0; i < 2; ++i) {
    BuildNoisyPainting(paintings[i], kSide, 17 + i);
    tCMemFile file;
    ASSERT_EQ(WritePaintingStream(&paintings[i], &file, kSaveMask, &name), 0);
    bytes[i] = BytesOf(file);
  }
  // If the two were equal, the file could not show which of them it holds.
  ASSERT_NE(bytes[0], bytes[1]);
  const std::string path = File("large.ptg");
  ASSERT_EQ(SavePainting(&paintings[0], name, Text(path), 12), 0);

  const auto Leftovers = [&] {
    std::vector<std::string> entries = FolderEntries();
    std::erase(entries, "large.ptg");
    return entries;
  };
  const auto LeftoverOf = [&](pid_t child) {
    // A temporary file's name contains the number of the process that writes it. The dashes on
    // both sides keep 123 from matching 1234.
    const std::string end = "-" + std::to_string(child) + "-";
    for (const std::string& entry : Leftovers())
      if (entry.find(end) != std::string::npos) return true;
    return false;
  };
  // A child saves the painting the file does not hold; the kill comes after
  // the delay counted from the moment its temporary file appears (none when
  // the child ends first). The time the writing took, or -1.
  int held = 0;
  const auto SaveAndKill = [&](double delay) {
    const pid_t child = fork();
    // The child ends with _exit, so the test's clean-up does not run in it.
    if (child == 0) _exit(SavePainting(&paintings[1 - held], name, Text(path), 12));
    timespec start{};
    double writing = -1;
    int status = 0;
    for (;;) {
      // Asked without waiting: a child that ends by itself is collected here, and the time is the
      // last one seen, or -1 if its temporary file was never noticed.
      if (waitpid(child, &status, WNOHANG) == child) return writing;
      if (writing < 0 && LeftoverOf(child)) {
        clock_gettime(CLOCK_MONOTONIC, &start);
        writing = 0;
      }
      if (writing >= 0) {
        writing = SecondsSince(start);
        if (writing >= delay) break;
      }
    }
    kill(child, SIGKILL);
    // Waiting after the kill makes sure that the child is gone before the file is read.
    waitpid(child, &status, 0);
    return writing;
  };
  const auto FileIsOneOfThem = [&](int round) {
    const std::vector<uint8_t> now = ReadFile(path);
    // Whole means byte for byte one of the two. A mixture, a short file or a missing one fails.
    const bool whole = now == bytes[0] || now == bytes[1];
    EXPECT_TRUE(whole) << "round " << round;
    // Read off the file and not off the round: a kill may fall before or after the moment the new
    // file takes the old one's place.
    held = now == bytes[1] ? 1 : 0;
    return whole;
  };
  // A busy machine may hold this process back for the whole of a write, so
  // a round that must see the file being written is tried a few times.
  constexpr int kAttempts = 5;
  // A save left to finish measures how long writing the file takes.
  double writing = -1;
  for (int attempt = 0; attempt < kAttempts && writing <= 0; ++attempt) {
    // The delay is out of reach, so this child finishes its save and the time measured is that of
    // the writing.
    writing = SaveAndKill(1e9);
    ASSERT_TRUE(FileIsOneOfThem(-1));
  }
  ASSERT_GT(writing, 0.0);
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    // The delays go from 0 to 1.25 * 11 / 12, about 1.15 times the measured time, so some kills
    // fall after the file should be done.
    SaveAndKill(writing * 1.25 * round / kRounds);
    ASSERT_TRUE(FileIsOneOfThem(round));
    // A save clears what earlier ones left, so there is at most the one file of the child just
    // killed. Without that, the count would grow with the rounds.
    EXPECT_LE(Leftovers().size(), 1u) << "round " << round;
  }
  // And one more killed while the file is written.
  for (int attempt = 0; attempt < kAttempts && Leftovers().size() != 1; ++attempt) {
    // Killed as soon as its temporary file is seen. This repeats until a leftover remains, which
    // the last part of the test needs.
    SaveAndKill(0);
    ASSERT_TRUE(FileIsOneOfThem(kRounds));
  }
  ASSERT_EQ(Leftovers().size(), 1u);
  CFakePaintingHost opened;
  // Reads the file without OpenPainting, which clears leftovers too, as the next test shows. Here
  // it is the save below that has to do it.
  ASSERT_EQ(ReadPaintingFile(&opened, name, Text(path)), 0);
  const auto CellsOf = [](CFakePaintingHost& host) -> CPaintCellMap& {
    return *static_cast<CLayer*>(host.layers.GetLayer(0))->GetPaintCellMap();
  };
  EXPECT_TRUE(SameCells(CellsOf(paintings[held]), CellsOf(opened)));

  // The killed child is gone, so its file belongs to nobody and must go, although another process
  // made it.
  ASSERT_EQ(SavePainting(&paintings[0], name, Text(path), 12), 0);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"large.ptg"});
}

// Opening a painting clears what dead saves left beside it.
TEST_F(PaintingFileTest, OpeningAPaintingRemovesTheLeftoversOfEndedSaves) {
  const std::string path = File("harbour.ptg");
  CFakePaintingHost saved;
  BuildPainting(saved, 60, 50);
  ASSERT_EQ(SavePainting(&saved, Text("Harbour"), Text(path), 12), 0);
  const pid_t child = fork();
  // The file is made by a child so that the process named in it has ended. Made by the test
  // itself, it would look like a save still under way.
  if (child == 0) _exit(platform::CreateEmptyFileBeside(Text(path).View()).empty() ? 1 : 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // Shows that the leftover is really there before the painting is opened.
  ASSERT_EQ(FolderEntries().size(), 2u);
  CFakePaintingHost opened;
  ASSERT_EQ(OpenPainting(&opened, Text("Harbour"), Text(path)), 0);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"harbour.ptg"});
}

TEST_F(PaintingFileTest, ExportWritesTheFlattenedPaintingInTheFilesImageType) {
  CFakePaintingHost host;
  BuildPainting(host, 60, 50);
  const tCFRef target(Text(File("flat.png")));
  ASSERT_EQ(ExportPainting(&host, Text(File("flat.png")), target.GetFileType()), 0);
  CImage flat;
  ASSERT_EQ(LoadImageFromFile(&target, &flat, nullptr), 0);
  EXPECT_EQ(flat.GetWidth(), 60);
  // PNG loses nothing, so the pixel can be compared exactly: the fake composite has x * 7 + y * 3
  // in its colour, 27 at (3, 2).
  EXPECT_EQ(CImNav(&flat).GetRow(2)[3], 0xFF000000u | (3 * 7 + 2 * 3));
}

// Where the paper lets the background through, the display's composite
// shows a checkerboard: a format with alpha is written from the
// transparent render, any other from a render over opaque paper, and the
// display's composite is rendered again afterwards.
TEST_F(PaintingFileTest, AnExportOverPaperThatShowsThroughCarriesNoCheckerboard) {
  // PNG and PSD keep the alpha and are rendered transparent with the paper as it is. BMP, TIFF and
  // JPEG are rendered with the paper at 1. Opaque paper needs neither, and nothing to restore.
  const struct {
    const char* name;
    float paper;
    int transparentRenders;
    float paperAtRender;
    int restores;
    uint32_t alpha;
  } cases[] = {
      {"opaque.png", 1.0f, 0, 1.0f, 0, 0xFF}, {"clear.png", 0.0f, 1, 0.0f, 1, 0x80},
      {"thin.png", 0.3f, 1, 0.3f, 1, 0x80},   {"thin.psd", 0.3f, 1, 0.3f, 1, 0x80},
      {"thin.bmp", 0.3f, 0, 1.0f, 1, 0xFF},   {"clear.tif", 0.0f, 0, 1.0f, 1, 0xFF},
      {"thin.jpg", 0.3f, 0, 1.0f, 1, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFakePaintingHost host;
    BuildPainting(host, 60, 50);
    host.layers.SetOpacity(c.paper);
    const tCFRef target(Text(File(c.name)));
    ASSERT_EQ(ExportPainting(&host, Text(File(c.name)), target.GetFileType()), 0);
    EXPECT_EQ(host.transparentRenders, c.transparentRenders);
    // A list of one value: the painting is rendered for the file once, with this paper opacity at
    // that moment.
    EXPECT_EQ(host.paperAtRenders, std::vector<float>{c.paperAtRender});
    // The paper is changed for the render at most; the painting has its own value again
    // afterwards.
    EXPECT_EQ(host.layers.GetOpacity(), c.paper);
    EXPECT_EQ(host.restores, c.restores);
    CImage written;
    ASSERT_EQ(LoadImageFromFile(&target, &written, nullptr), 0);
    EXPECT_EQ(CImNav(&written).GetRow(2)[3] >> 24, c.alpha);
  }
}

// The file states the painting's resolution, in every format that has one.
TEST_F(PaintingFileTest, AnExportWritesThePaintingsResolution) {
  for (const char* name : {"dpi.png", "dpi.jpg", "dpi.tif", "dpi.bmp", "dpi.psd"}) {
    SCOPED_TRACE(name);
    CFakePaintingHost host;
    BuildPainting(host, 60, 50);
    // Resolutions are whole numbers in the image that is read back, so 150.4 comes out as 150 in
    // all five formats.
    host.settings.resolution = 150.4f;
    const tCFRef target(Text(File(name)));
    ASSERT_EQ(ExportPainting(&host, Text(File(name)), target.GetFileType()), 0);
    CImage written;
    ImageResolution resolution;
    ASSERT_EQ(LoadImageFromFile(&target, &written, &resolution), 0);
    EXPECT_EQ(resolution.xResolution, 150);
    EXPECT_EQ(resolution.yResolution, 150);
  }
}

// The busy reports running while it lives, those begun in all, and the
// cursor they chose.
class BusyReports : public RecordingAppServices {
 public:
  int DispatchNotification(uint32_t code, tCCmdTarget* sender, int64_t) override {
    // Other senders and progress bars of other kinds are ignored, so the counts stand for busy
    // indicators alone.
    const auto* progress = dynamic_cast<tCProgress*>(sender);
    if (!progress || progress->GetMode() != kProgressBusy) return 0;
    if (code == kNotifyProgressBegin) ++begun;
    // Begin adds one and end takes one away; 0 at the end means that each indicator begun was also
    // ended.
    if (code == kNotifyProgressBegin || code == kNotifyProgressEnd)
      running += code == kNotifyProgressBegin ? 1 : -1;
    return 0;
  }
  int GetCursorType() override { return cursorType; }
  void SetCursorType(int type) override { cursorType = type; }
  int begun = 0;
  int running = 0;
  int cursorType = 0;
};

// Notes what the painter saw while the composite was made.
class CBusyWatchingHost : public CFakePaintingHost {
 public:
  // Keeps a reference, so the reports must outlive the host; the test declares them first.
  explicit CBusyWatchingHost(const BusyReports& reports) : m_reports(reports) {}
  CImage* RenderComposite(int transparent) override {
    // Noted before the base class renders, at the moment the slow part of an export starts.
    busyWhileRendering = m_reports.running == 1;
    cursorWhileRendering = m_reports.cursorType;
    return CFakePaintingHost::RenderComposite(transparent);
  }
  bool busyWhileRendering = false;
  int cursorWhileRendering = -1;

 private:
  const BusyReports& m_reports;
};

TEST_F(PaintingFileTest, AnExportShowsTheBusyIndicatorAndTheWaitCursorUntilItsFileIsWritten) {
  const BusyReports reports;
  CBusyWatchingHost host(reports);
  BuildPainting(host, 60, 50);
  const tCFRef target(Text(File("busy.png")));
  ASSERT_EQ(ExportPainting(&host, Text(File("busy.png")), target.GetFileType()), 0);
  EXPECT_TRUE(host.busyWhileRendering);
  EXPECT_EQ(host.cursorWhileRendering, 2);
  // One indicator for the whole export, not one for the render and another for the file. The
  // cursor is back at 0, what it was before.
  EXPECT_EQ(reports.begun, 1);
  EXPECT_EQ(reports.running, 0);
  EXPECT_EQ(reports.cursorType, 0);
}

TEST_F(PaintingFileTest, ARecordingsStateReadsOntoThePaintingAtItsScale) {
  CFakePaintingHost source;
  BuildPainting(source, 60, 50);
  tCMemFile state;
  // A partial mask, as for the state a recording starts with. The stream does not start a new
  // painting on the target.
  ASSERT_EQ(WritePaintingStream(&source, &state, 0x0015), 0);
  CFakePaintingHost target;
  ASSERT_EQ(LoadPaintingFromStream(&target, &state, 2.0f), 0);
  EXPECT_EQ(target.startCount, 0);
  // The stored size of 0.37 is doubled by the scale of 2. The global scale must not stay at 2
  // after the load.
  EXPECT_FLOAT_EQ(target.Tool(0).GetSize(), 0.74f);
  EXPECT_EQ(target.settings.paintColour, 0xFF345678u);
  EXPECT_EQ(ToolSizeScale, 1.0f);
}

TEST_F(PaintingFileTest, AWholePaintingStateReadsOntoANewPaintingOfItsOwnSize) {
  CFakePaintingHost source;
  BuildPainting(source, 60, 50);
  tCMemFile state;
  ASSERT_EQ(WritePaintingStream(&source, &state, 0xFFFF), 0);
  CFakePaintingHost target;
  // Without a difference in size to begin with, the checks on the width below would show nothing.
  ASSERT_NE(target.width, 60);
  ASSERT_EQ(LoadPaintingFromStream(&target, &state, 1.0f), 0);
  // The full mask includes the document chunk, so the target is started anew, once, at the
  // stream's size.
  EXPECT_EQ(target.startCount, 1);
  EXPECT_EQ(target.width, 60);
  EXPECT_EQ(target.height, 50);
  ASSERT_EQ(target.layers.GetLayerCount(), 4);
  // Layers 0 and 2 are the paint layers; 1 and 3 are the group's markers and have no cells.
  for (const int i : {0, 2}) {
    auto* const was = static_cast<CLayer*>(source.layers.GetLayer(i));
    auto* const now = static_cast<CLayer*>(target.layers.GetLayer(i));
    EXPECT_TRUE(SameCells(*was->GetPaintCellMap(), *now->GetPaintCellMap())) << i;
  }
}

}  // namespace

namespace {

// A sticker layer as the reader sees one: a list payload of one byte 1
// stands for a list that does not read. Counts the sheet look-ups.
class CListedStickerLayer : public CLayer, public CStickerLayerAccess {
 public:
  CListedStickerLayer() { SetKind(kKindSticker); }
  uint32_t GetRecordTag() const override { return layer_tags::kStickerRecord; }
  // Takes the list's tag itself and leaves the rest to the paint layer. The payload is judged by
  // its size alone: 1 byte is unreadable, any other size, also 0, counts as read.
  int ReadTag(tCChunkWalker& walk, tCProgress* progress) override {
    if (static_cast<uint32_t>(walk.Tag()) != 0xFF003C81u) return CLayer::ReadTag(walk, progress);
    m_state = walk.Size() == 1 ? kStickerListUnreadable : kStickerListRead;
    return 0;
  }
  int GetStickerListState() const override { return m_state; }
  int ResolveStickerSheets(tCString*) override {
    ++resolved;
    return 0;
  }
  int GetStickerCount() const override { return 0; }
  const SStickerParams* GetStickerParams(int) const override { return nullptr; }
  int BeginStickerTransform(int) override { return 6; }

  // Static because the reader makes the layers and may delete them before the test could ask. It
  // has to be reset for each case.
  static inline int resolved = 0;

 private:
  // Stays like this when the record has no list chunk, which is the case of a layer saved as its
  // paint alone.
  int m_state = kNoStickerList;
};

class StickerLayerFileTest : public HostileFileTest {
 protected:
  // Registers the creator for the life of one test; the destructor takes it out, so other tests
  // again find no maker for sticker layers.
  StickerLayerFileTest() {
    RegisterLayerCreator(CLayerBase::kKindSticker, [] { return static_cast<CLayerBase*>(new CListedStickerLayer()); });
    CListedStickerLayer::resolved = 0;
  }
  ~StickerLayerFileTest() override { RegisterLayerCreator(CLayerBase::kKindSticker, nullptr); }
};

}  // namespace

// Paintings whose sticker layers were saved as their paint alone still
// open as that paint; a record with its sticker list opens as a sticker
// layer and its paint copy is passed over; a list that does not read
// leaves the paint copy and is named.
TEST_F(StickerLayerFileTest, StickerRecordsOpenAsStickerLayersOrAsTheirPaintCopy) {
  CFakePaintingHost source;
  ASSERT_EQ(source.StartPainting(60, 50), 0);
  Put(source.layers.GetLayer(0), 3, 4, {0xFF445566u, 12, 0, 0});
  tCMemFile paint;
  ASSERT_EQ(source.layers.GetLayer(0)->Write(&paint, 1, 0, nullptr, nullptr), 0);
  const std::vector<uint8_t> paintRecords = BytesOf(paint);
  // Wraps a payload in the list's chunk, without a file header, so that it can stand as the
  // contents of a sticker record.
  const auto List = [](std::vector<uint8_t> payload) {
    SFileBytes list("");
    list.bytes.clear();
    list.Data(0xFF003C81u, payload);
    return list.bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> record;
    int kind;
    std::vector<tCString> skipped;
  };
  // No list and an unreadable one both end as paint, but only the second is reported, as there
  // something was lost.
  const Case cases[] = {
      {"today's file: no list", {}, CLayerBase::kKindPaint, {}},
      {"with its list", List({}), CLayerBase::kKindSticker, {}},
      {"a list that does not read", List({1}), CLayerBase::kKindPaint,
       {Text("Sticker layer with unreadable stickers (kept as paint)\n")}},
  };
  for (const Case& c : cases) {
    SFileBytes file;
    // The layout is that of a text layer with its copy: record, properties, raster mark, then the
    // paint. One layer must come of it in each case.
    file.Document(60, 50)
        .Data(layer_tags::kStickerRecord, c.record)
        .Data(layer_tags::kTextProperties, {})
        .Chunk(layer_tags::kRasterCopy, 1);
    file.Append(paintRecords);
    const std::string path = File("stickers.ptg");
    WriteFile(path, file.bytes);
    CFakePaintingHost host;
    CListedStickerLayer::resolved = 0;
    ASSERT_EQ(OpenPainting(&host, Text("Stickers"), Text(path)), 0) << c.what;
    ASSERT_EQ(host.layers.GetLayerCount(), 1) << c.what;
    EXPECT_EQ(host.layers.GetLayer(0)->GetKind(), c.kind) << c.what;
    EXPECT_EQ(host.skipped, c.skipped) << c.what;
    if (c.kind == CLayerBase::kKindPaint) {
      EXPECT_TRUE(SameCells(*static_cast<CLayer*>(source.layers.GetLayer(0))->GetPaintCellMap(),
                            *static_cast<CLayer*>(host.layers.GetLayer(0))->GetPaintCellMap()))
          << c.what;
    }
    // The sheets are looked up once for a layer that stays a sticker layer, and not at all for one
    // that is dropped in favour of its copy.
    EXPECT_EQ(CListedStickerLayer::resolved, c.kind == CLayerBase::kKindSticker ? 1 : 0) << c.what;
  }
}
