/*
 * Builds known paintings in a fake host, exports them to bytes and finds places in those bytes,
 * for the tests of the layered PSD reader and writer. A test usually calls BuildStack, turns the
 * host into a file with Exported, then either rewinds the bytes into a stream with FillFrom for
 * reading or looks up fields through SectionsOf and the big-endian getters. Cells are painted and
 * inspected through short-lived navigators that release their tiles before returning. Failures
 * inside the building helpers are reported through gtest, so they have to run within a test.
 */
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "document/PsdLayeredWrite.h"
#include "framework/base/MemFile.h"
#include "paint/CanvasInfo.h"
#include "paint/Layer.h"
#include "paint/cells/PaintCellNav.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerManager.h"
#include "tests/document/PaintingTesting.h"

namespace psd_testing {

inline tCString Text(const std::u16string& text) {
  return tCString(text.data(), static_cast<int>(text.size()));
}

// Null when the layer at the index is not a CLayer, as the cast fails. Callers use the result
// directly, so the index has to name a paint layer.
inline CLayer* PaintAt(CLayerManager& layers, int index) {
  return dynamic_cast<CLayer*>(layers.GetLayer(index));
}

// Opens a navigator on a rectangle of one cell, whose position (0, 0) is therefore (x, y) of the
// layer. Where there is no cell it gives a default one. The value is copied before the tiles are
// released, since the pointer leads into them.
inline CPaintCell CellAt(CLayer* layer, int x, int y) {
  const tCRect one(x, y, x + 1, y + 1);
  CPaintCellNav nav(layer->GetPaintCellMap(), &one);
  nav.Seek(0, 0, 0);
  const CPaintCell* cell = nav.NextCell(0);
  const CPaintCell value = cell ? *cell : CPaintCell{};
  nav.ReleaseTiles();
  return value;
}

// The rectangle's cells take the colour and the depth.
inline void Fill(CLayer* layer, const tCRect& rect, uint32_t colour, uint16_t depth) {
  CPaintCellNav nav(layer->GetPaintCellMap(), &rect);
  for (int y = 0; y < nav.GetHeight(); ++y) {
    // Rows count from the rectangle's top: for {10, 10, 60, 40} y runs from 0 to 29 and covers
    // layer rows 10 to 39.
    nav.Seek(0, y, 1);
    for (int x = 0; x < nav.GetWidth(); ++x)
      if (CPaintCell* cell = nav.NextCell(1)) *cell = {colour, depth, 0, 0};
  }
  nav.ReleaseTiles();
}

// A layer of the kind at the top of the stack, of the painting's size (the
// test stack has no canvas to size it).
inline CLayerBase* AddOnTop(CFakePaintingHost& host, int kind, const std::u16string& name) {
  CLayerManager& layers = host.layers;
  // The count before the insertion is the index just above the top, and so the new layer's index
  // afterwards.
  const int index = layers.GetLayerCount();
  EXPECT_EQ(layers.CreateLayerOfKind(index, kind), 0);
  CLayerBase* layer = layers.GetLayer(index);
  EXPECT_EQ(layer->Resize(host.width, host.height), 0);
  layer->SetName(Text(name));
  return layer;
}

// Reads the whole canvas info, changes it and stores it again, with the last argument choosing
// fetch (0) or store (1), so the other settings keep their values. The opacity is on a scale of 0
// to 255.
inline void SetPaperOpacity(CLayerManager& layers, int opacity) {
  CCanvasInfo surface;
  layers.ExchangeCanvasInfo(&surface, 0);
  surface.opacity = opacity;
  surface.grainImage = nullptr;
  layers.ExchangeCanvasInfo(&surface, 1);
}

// Three paint layers with depth and a group of two: bottom first
// "Ground" (normal), the group's end, "Left" (multiply), "Right" (screen,
// opacity 0.5), the head "Rocks", and "Glaze" (overlay, hidden). The paper
// does not show, so the file carries the stack alone.
inline void BuildStack(CFakePaintingHost& host, int width = 140, int height = 100) {
  // ASSERT_EQ needs a function returning void, and a failure here leaves this helper but not the
  // calling test.
  ASSERT_EQ(host.StartPainting(width, height), 0);
  CLayerManager& layers = host.layers;
  SetPaperOpacity(layers, 0);
  // Starting a painting already gives one paint layer at the bottom, which is reused as Ground.
  CLayer* ground = PaintAt(layers, 0);
  ground->SetName(Text(u"Ground"));
  Fill(ground, {0, 0, width, height}, 0xFF8C6A3Au, 300);
  Fill(ground, {10, 10, 60, 40}, 0xFF204080u, 900);
  AddOnTop(host, CLayerBase::kKindGroupEnd, u"</Layer group>");
  auto* left = static_cast<CLayer*>(AddOnTop(host, CLayerBase::kKindPaint, u"Left"));
  Fill(left, {5, 50, 70, 95}, 0xFFE0C020u, 500);
  // Half-transparent cells beside the opaque ones, so a round trip also covers partial alpha.
  Fill(left, {70, 50, 90, 95}, 0x80E0C020u, 200);
  left->SetBlendMode(25);
  auto* right = static_cast<CLayer*>(AddOnTop(host, CLayerBase::kKindPaint, u"Right"));
  Fill(right, {60, 5, 135, 60}, 0xFF3070D0u, 700);
  right->SetBlendMode(23);
  right->SetOpacity(0.5f);
  CLayerBase* head = AddOnTop(host, CLayerBase::kKindGroupOpen, u"Rocks");
  head->SetBlendMode(26);
  auto* glaze = static_cast<CLayer*>(AddOnTop(host, CLayerBase::kKindPaint, u"Glaze"));
  Fill(glaze, {0, 20, width, 30}, 0xC0FFFFFFu, 100);
  glaze->SetBlendMode(10);
  glaze->SetVisible(0);
  layers.RefreshLayerStates();
}

// Hands back whatever the export wrote, with its code in result if the caller passes one. Without
// it a failed export shows just in the bytes, so tests about failure should pass it.
inline std::vector<uint8_t> Exported(CFakePaintingHost& host, int* result = nullptr) {
  tCMemFile file;
  const int written = PsdWriteLayeredPainting(&file, &host);
  if (result) *result = written;
  return BytesOf(file);
}

// Writing leaves the position at the end, so the stream is rewound for the reader. The empty case
// is skipped because data() may then be null.
inline void FillFrom(tCMemFile& stream, const std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int>(bytes.size()));
  stream.SeekToStart();
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Opens at the end so that the position gives the size, then goes back to read. A file that cannot
// be opened gives an empty vector.
inline std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<uint8_t> bytes(in ? static_cast<size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Big-endian fields of a written file.
inline uint32_t U16At(const std::vector<uint8_t>& d, size_t at) {
  // The caller must leave a byte after the offset, as neither index is checked.
  return (uint32_t{d[at]} << 8) | d[at + 1];
}
inline uint32_t U32At(const std::vector<uint8_t>& d, size_t at) {
  return (U16At(d, at) << 16) | U16At(d, at + 2);
}

// Where the sections of a file start.
struct SPsdSections {
  // The 26 header bytes and the 4-byte length of an empty colour mode section. Like layerAndMask,
  // it points at the section's length field, not at its contents.
  size_t resources = 30;
  size_t layerAndMask = 0;
  size_t layerCount = 0;
  size_t firstRecord = 0;
  size_t mergedImage = 0;
};

// Follows the length fields from one section to the next. With no resources the layer section
// starts at 34, its two length fields put the count at 42, and the first record is at 44. The
// bytes must reach that far.
inline SPsdSections SectionsOf(const std::vector<uint8_t>& d) {
  SPsdSections s;
  s.layerAndMask = s.resources + 4 + U32At(d, s.resources);
  s.layerCount = s.layerAndMask + 8;
  s.firstRecord = s.layerCount + 2;
  s.mergedImage = s.layerAndMask + 4 + U32At(d, s.layerAndMask);
  return s;
}

}  // namespace psd_testing
