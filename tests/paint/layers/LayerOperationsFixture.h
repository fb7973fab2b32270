/*
 * Builds layer stacks from lists of kind numbers and reads them back as a string of kinds, a list
 * of names or the kinds of the undo records, so a test can compare a whole stack at once. Build
 * puts layers straight into the stack's list, which leaves the history empty until the operation
 * under test runs. The layer texts and the text and sticker creators are installed during
 * construction, before a test body can build anything.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/stickers/StickerLayer.h"
#include "framework/base/AppResources.h"
#include "framework/base/MemFile.h"
#include "paint/Layer.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerManager.h"
#include "paint/textlayer/TextLayer.h"
#include "resources/compiler/SourceCompiler.h"
#include "tests/paint/PaintMapTesting.h"
#include "tests/paint/undo/UndoTesting.h"

// The texts the stack names layers with, as the application would have them.
class LayerTextsInstalled {
 public:
  LayerTextsInstalled() {
    const std::string source =
        "0xB2D05F23\tGroupName\tGroup\n"
        "0xB2D05F24\tFirstLayerName\tPaper\n"
        "0xB2D05F25\tLayerName\tLayer\n"
        "0xB2D05F26\tCopyWord\tCopy\n";
    tCMemFile compiled;
    std::string error;
    EXPECT_EQ(CompileSource(source, tEResourceOutput::kStringFile, compiled, error), 0) << error;
    // The file was just written through this same object, so it is rewound before the table is
    // read from it.
    compiled.SetPosition(0);
    EXPECT_EQ(m_resources.GetStringTable().Load(&compiled, 1), 0);
    SetAppResources(&m_resources);
  }

 private:
  tCAppResources m_resources;
};

// A 16 x 16 canvas whose stack records into a real undo history, with
// stacks built bottom first from kinds.
class LayerOperationsTest : public UndoTest {
 protected:
  static constexpr int kSize = 16;
  static constexpr int kPaint = CLayerBase::kKindPaint;
  static constexpr int kOpen = CLayerBase::kKindGroupOpen;
  static constexpr int kClosed = CLayerBase::kKindGroupClosed;
  static constexpr int kEnd = CLayerBase::kKindGroupEnd;
  static constexpr int kText = CLayerBase::kKindText;
  static constexpr int kSticker = CLayerBase::kKindSticker;

  LayerOperationsTest() : UndoTest(kSize, kSize) {
    RegisterTextLayerCreator();
    RegisterStickerLayerCreator();
  }

  // Names the layers after their position ("L0", "L1", ...), end markers
  // as the stack names them.
  void Build(const std::vector<int>& kinds) {
    for (int kind : kinds) {
      CLayerBase* layer = CreateLayerObject(kind);
      layer->Resize(kSize, kSize);
      tCString name;
      // The count is read before the layer is added, so it equals the index the layer is about to
      // get; a second Build on a stack of two goes on with "L2".
      name.AssignNarrow(("L" + std::to_string(Count())).c_str());
      layer->SetName(kind == kEnd ? tCString(u"</Layer group>") : name);
      Stack().GetLayers().Add(layer);
    }
    // One refresh after the loop is enough: an end marker comes in before its head, so a block is
    // complete only now.
    Stack().RefreshLayerStates();
  }
  int Count() { return Stack().GetLayerCount(); }
  CLayerBase* At(int index) { return Stack().GetLayer(index); }
  // Null for a layer that is not a CLayer, so callers that dereference the result must pass a
  // paint-bearing index.
  CLayer* Paint(int index) { return dynamic_cast<CLayer*>(At(index)); }
  void PaintCell(int index, int x, int y, PixelARGB colour = 0xFF336699u) {
    PutCell(*Paint(index)->GetPaintCellMap(), x, y, {colour, 100, 0, 0});
  }
  // The kinds bottom first, as "0 3 0 1".
  std::string Kinds() {
    std::string kinds;
    for (int i = 0; i < Count(); ++i)
      kinds += (i ? " " : "") + std::to_string(At(i)->GetKind());
    return kinds;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < Count(); ++i) names.push_back(At(i)->GetName().ToNarrow());
    return names;
  }
  std::vector<int> RecordKinds() {
    std::vector<int> kinds;
    for (const SStoredRecord& record : Records()) kinds.push_back(record.header.kind);
    return kinds;
  }

  LayerTextsInstalled texts;
  MessageLog backbone{MessageLog::Role::kBackbone};
};
