// A layer pasted from a larger painting stays at its own size while its
// transform is live. Resizing the painting then must place it first, so
// that the resize's undo record holds the stack as it is: undoing both
// leaves no layer of another size than the canvas.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/project/PaintingResizeRequest.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "tests/app/BackbonePainterTesting.h"
#include "tests/paint/undo/StackLook.h"

namespace {

class PastedLayerResizeUndoTest : public BackbonePainterTest {
 protected:
  CLayerManager& Stack() { return *canvas->GetLayerManager(); }
  int Send(uint32_t code, int64_t payload = 0) {
    return Stack().OnMessage(code, nullptr, payload, 1);
  }

  // The stack with every layer's size, and the canvas size last.
  std::vector<std::string> Look() {
    std::vector<std::string> look = LookOfStack(Stack());
    for (int i = 0; i < Stack().GetLayerCount(); ++i) {
      CLayerBase* layer = Stack().GetLayer(i);
      look[i] += " " + std::to_string(layer->GetWidth()) + "x" + std::to_string(layer->GetHeight());
    }
    look.push_back(std::to_string(canvas->GetWidth()) + "x" + std::to_string(canvas->GetHeight()));
    return look;
  }

  int Resize(int width, int height, int offsetX, int offsetY) {
    SPaintingResizeRequest request;
    request.width = width;
    request.height = height;
    request.resample = 0;
    request.offsetX = offsetX;
    request.offsetY = offsetY;
    return backbone.SendToBackbone(CDWKBackbone::kMessageResizePainting, nullptr,
                                   PayloadOf(&request));
  }

  void Undo() { ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageUndo, nullptr, 0), 0); }

  void ExpectEveryLayerOfCanvasSize() {
    for (int i = 0; i < Stack().GetLayerCount(); ++i) {
      CLayerBase* layer = Stack().GetLayer(i);
      EXPECT_EQ(layer->GetWidth(), canvas->GetWidth()) << "layer " << i;
      EXPECT_EQ(layer->GetHeight(), canvas->GetHeight()) << "layer " << i;
    }
  }
};

TEST_F(PastedLayerResizeUndoTest, AResizeUnderAPastesTransformIsUndoneToTheStackBeforeThePaste) {
  // Odd sizes, a source past one tile across, offsets that crop and move.
  const struct {
    int sourceWidth, sourceHeight, width, height, resizedWidth, resizedHeight, offsetX, offsetY;
  } cases[] = {
      {300, 190, 57, 51, 50, 85, -41, 46},
      {131, 129, 77, 61, 129, 53, 5, -7},
      {1280, 1024, 227, 61, 60, 255, -82, 92},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + " into " +
                 std::to_string(c.width) + "x" + std::to_string(c.height));
    NewPainting(c.sourceWidth, c.sourceHeight);
    auto* source = static_cast<CLayer*>(Stack().GetCurrentLayer());
    for (int k = 0; k < 12; ++k)
      PutCell(*source->GetPaintCellMap(), (k * 17) % c.sourceWidth, (k * 11) % c.sourceHeight,
              {0xFF000000u | (0x2B4F71u * static_cast<uint32_t>(k + 1)), 40, 3, 7});
    PutCell(*source->GetPaintCellMap(), c.sourceWidth - 1, c.sourceHeight - 1,
            {0xFF10E0A0u, 50, 2, 9});
    ASSERT_EQ(Send(layer_message::kCopy), 0);

    NewPainting(c.width, c.height);
    ASSERT_EQ(Send(layer_message::kAddLayer, CLayerBase::kKindPaint), 0);
    const std::vector<std::string> beforePaste = Look();
    const int layersBeforePaste = Stack().GetLayerCount();

    ASSERT_EQ(Send(layer_message::kPaste), 0);
    ASSERT_NE(GetLayerBackbone()->GetLiveLayerXForm()->targetLayer, SLayerXFormState::kNoLayer);
    ASSERT_EQ(Resize(c.resizedWidth, c.resizedHeight, c.offsetX, c.offsetY), 0);
    EXPECT_EQ(GetLayerBackbone()->GetLiveLayerXForm()->targetLayer, SLayerXFormState::kNoLayer);
    ExpectEveryLayerOfCanvasSize();

    // The resize first: the pasted layer stays, placed at the old size.
    Undo();
    EXPECT_EQ(Stack().GetLayerCount(), layersBeforePaste + 1);
    EXPECT_EQ(canvas->GetWidth(), c.width);
    ExpectEveryLayerOfCanvasSize();
    // Then the paste.
    Undo();
    EXPECT_EQ(Look(), beforePaste);
    ExpectEveryLayerOfCanvasSize();
  }
}

}  // namespace
