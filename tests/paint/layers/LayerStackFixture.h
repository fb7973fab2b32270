/*
 * Puts a CLayerManager on a fake canvas next to two message logs, so a test can assemble a stack
 * in memory and read what was sent. Build turns each kind into a layer and Push sizes and appends
 * it, so a layer's index is its place in the order of pushing. At and Paint take that index.
 */
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "content/stickers/StickerLayer.h"
#include "paint/Layer.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerManager.h"
#include "paint/textlayer/TextLayer.h"
#include "tests/paint/MessageLog.h"
#include "tests/paint/PaintMapTesting.h"

// The canvas side of the stack, with the selection mode a test sets.
class FakeLayerCanvas : public CLayerCanvas {
 public:
  int GetWidth() const override { return 16; }
  int GetHeight() const override { return 16; }
  CImage16* GetSelectionMask() override { return nullptr; }
  int GetSelectionMode() const override { return selectionMode; }
  CLayerManager* GetLayerManager() override { return nullptr; }
  CLayerRecorder* GetLayerRecorder() override { return nullptr; }
  CWidget* GetWidget() const override { return nullptr; }
  int selectionMode = 0;
};

// A stack of 16 x 16 layers built bottom first from kinds, with the
// backbone and the backdrop recording what the stack tells them.
class LayerStackTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 16;

  LayerStackTest() {
    RegisterTextLayerCreator();
    RegisterStickerLayerCreator();
    manager.SetCanvas(&canvas);
  }

  void Build(std::initializer_list<int> kinds) {
    for (int kind : kinds) Push(CreateLayerObject(kind));
  }
  CLayerBase* Push(CLayerBase* layer) {
    layer->Resize(kSize, kSize);
    manager.GetLayers().Add(layer);
    return layer;
  }
  CLayerBase* At(int index) { return manager.GetLayer(index); }
  // Gives null for a layer that is no CLayer; PaintCell dereferences the result unchecked, so its
  // index must name a layer that holds cells.
  CLayer* Paint(int index) { return dynamic_cast<CLayer*>(At(index)); }
  void PaintCell(int index, int x, int y) {
    PutCell(*Paint(index)->GetPaintCellMap(), x, y, {0xFF336699u, 100, 0, 0});
  }

  MessageLog backbone{MessageLog::Role::kBackbone};
  MessageLog backdrop{MessageLog::Role::kBackdrop};
  // Declared before the manager, and so destroyed after it, because the manager is given its
  // address.
  FakeLayerCanvas canvas;
  CLayerManager manager;
};

constexpr int kPaint = CLayerBase::kKindPaint;
constexpr int kOpen = CLayerBase::kKindGroupOpen;
constexpr int kClosed = CLayerBase::kKindGroupClosed;
constexpr int kEnd = CLayerBase::kKindGroupEnd;
constexpr int kText = CLayerBase::kKindText;
constexpr int kSticker = CLayerBase::kKindSticker;
