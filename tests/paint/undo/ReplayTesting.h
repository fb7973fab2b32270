#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "content/stickers/StickerLayer.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerCreators.h"
#include "paint/textlayer/TextLayer.h"
#include "tests/paint/undo/StackLook.h"
#include "tests/paint/undo/UndoTesting.h"

// The renderer side the paint transforms need: a canvas is there.
class CanvasLayerBackbone : public CLayerBackbone {
 public:
  CanvasLayerBackbone() { SetLayerBackbone(this); }
  ~CanvasLayerBackbone() override { SetLayerBackbone(nullptr); }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  int HasCanvas() override { return 1; }
};

// A canvas of 64 x 64 with its history, a backbone that makes layers
// current and hands other messages to the test, and stacks built by kind,
// each layer named, shaded and painted in its own way.
class ReplayTest : public UndoTest {
 protected:
  ReplayTest() : UndoTest(64, 64) {
    RegisterTextLayerCreator();
    RegisterStickerLayerCreator();
    backbone.answer = [this](uint32_t code, tCCmdTarget* sender, int64_t payload, int set) {
      if (code == CLayerManager::kMessageMakeCurrent)
        return Stack().OnMessage(code, sender, payload, set);
      return onMessage ? onMessage(code, payload) : 0;
    };
  }

  void Build(std::initializer_list<int> kinds) {
    for (int kind : kinds) {
      const int i = Stack().GetLayerCount();
      CLayerBase* layer = CreateLayerObject(kind);
      layer->Resize(64, 64);
      Stack().GetLayers().Add(layer);
      const std::u16string name = u"L" + std::u16string(1, static_cast<char16_t>(u'0' + i));
      layer->SetName(tCString(name.c_str()));
      layer->SetOpacity(0.5f + 0.05f * static_cast<float>(i));
      layer->SetVisible(i % 4 != 3);
      if (layer->HasPaint()) layer->SetBlendMode(i % 3);
      // A text or sticker layer's cells come from its text or stickers.
      if (kind == CLayerBase::kKindPaint) {
        Put(i, 3 * i, 2 * i + 1, 0xFF102030u + 0x00010101u * static_cast<uint32_t>(i));
      }
    }
    Stack().RefreshLayerStates();
    backdrop.messages.clear();
  }
  void Put(int index, int x, int y, uint32_t colour) {
    auto* layer = dynamic_cast<CLayer*>(Stack().GetLayer(index));
    PutCell(*layer->GetPaintCellMap(), x, y, {colour, 40, 2, 3});
  }
  std::vector<std::string> Look() { return LookOfStack(Stack()); }
  static SLayerXFormState Shift(float dx, float dy) {
    SLayerXFormState transform;
    transform.offsetX = dx;
    transform.offsetY = dy;
    return transform;
  }
  // The block a transform record keeps: the first eight words.
  static void TransformBlock(const SLayerXFormState& transform, uint8_t block[32]) {
    std::memcpy(block, &transform, 32);
  }
  void TransformPaintLayer(int index, const SLayerXFormState& transform, int ignoreSelection) {
    auto* layer = dynamic_cast<CLayer*>(Stack().GetLayer(index));
    if (layer && layer->GetKind() == CLayerBase::kKindPaint)
      layer->TransformPaint(transform, 64, 64, ignoreSelection);
  }

  MessageLog backbone{MessageLog::Role::kBackbone};
  CanvasLayerBackbone layerBackbone;
  std::function<int(uint32_t, int64_t)> onMessage;
};
