/*
 * Tests what CLayerManager does around a transform: whether a scale needs conversion, what a
 * prompt's answer sends, which layer a point picks, and also when pasting is offered. The renderer
 * and the clipboard are fakes that install themselves globally when constructed and withdraw when
 * destroyed, so each lives just as long as its test. Stacks with groups go through
 * RefreshLayerStates before they are queried. Results are judged by return values, logged messages
 * and the calls the counting layers record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "platform/Clipboard.h"
#include "tests/paint/layers/LayerStackFixture.h"

namespace {

using Message = MessageLog::Message;

// The backbone's renderer as the layers reach it.
class FakeLayerBackbone : public CLayerBackbone {
 public:
  FakeLayerBackbone() { SetLayerBackbone(this); }
  ~FakeLayerBackbone() override { SetLayerBackbone(nullptr); }
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  // Null stands for a backbone without a renderer; otherwise the test's own live state is handed
  // out, so what the manager writes to it can be read back.
  SLayerXFormState* GetLiveLayerXForm() override { return hasRenderer ? &live : nullptr; }

  SLayerXFormState live;
  bool hasRenderer = true;
};

// Layers that count the transforms started on them.
class CountingPaintLayer : public CLayer {
 public:
  int BeginContentTransform() override { return ++begun, 0; }
  int begun = 0;
};
class CountingTextLayer : public CTextLayer {
 public:
  int BeginContentTransform() override { return ++begun, 0; }
  int begun = 0;
};
class CountingStickerLayer : public CStickerLayer {
 public:
  // The comma records the call and then returns 7; with 3 below and 0 from the paint layer, the
  // result tells which override ran.
  int BeginStickerTransform(int index) override { return stickerBegun.push_back(index), 7; }
  int BeginContentTransform() override { return ++begun, 3; }
  std::vector<int> stickerBegun;
  int begun = 0;
};

TEST_F(LayerStackTest, OnlyAnUnevenScaleOfTextOrStickersNeedsConversion) {
  FakeLayerBackbone renderer;
  //               0       1     2                    3      4
  Build({kPaint, kEnd});
  auto* text = static_cast<CountingTextLayer*>(Push(new CountingTextLayer()));
  Build({kOpen, kSticker});
  manager.RefreshLayerStates();

  renderer.live.scaleX = 2.0f;
  struct SCase {
    int index;
    int expected;
  };
  // 2 is the text, 3 the group around it and 4 the stickers, all needing conversion; the paint at
  // 0 and the group end at 1 need none. The indexes -1 and 9, outside the stack, answer 1.
  for (SCase c : {SCase{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {-1, 1}, {9, 1}})
    EXPECT_EQ(manager.TransformNeedsConversion(c.index), c.expected) << c.index;
  // It only asks: the text layer's own transform is not started.
  EXPECT_EQ(text->begun, 0);
  // An empty entry in the stack is no text layer, whatever stands elsewhere.
  manager.GetLayers().Add(nullptr);
  EXPECT_EQ(manager.TransformNeedsConversion(5), 0);
  manager.RefreshLayerStates();

  // 2 by 2 is even, so the text needs nothing.
  renderer.live.scaleY = 2.0f;
  EXPECT_EQ(manager.TransformNeedsConversion(2), 0);
  renderer.hasRenderer = false;
  // Uneven again at 2 by 1, so the 0 comes from the missing renderer alone.
  renderer.live.scaleY = 1.0f;
  EXPECT_EQ(manager.TransformNeedsConversion(2), 0);
}

TEST_F(LayerStackTest, AGroupLooksOnlyAtItsOwnMembersForConversion) {
  FakeLayerBackbone renderer;
  renderer.live.scaleY = 0.5f;
  // The group 1..3 holds paint alone, with text just below it and stickers just above; a walk
  // going one entry too far either way would answer 1.
  Build({kText, kEnd, kPaint, kOpen, kSticker});
  manager.RefreshLayerStates();
  EXPECT_EQ(manager.TransformNeedsConversion(3), 0);
}

TEST_F(LayerStackTest, ThePromptAnswerEndsTheTransformAndMayAskForPaintLayers) {
  FakeLayerBackbone renderer;
  struct SCase {
    int answer;
    std::vector<Message> sent;
    int mode;
  };
  const SCase cases[] = {
      {0, {{0xFF001021u, 0}}, 0},
      {1, {{0xFF001021u, 1}}, 1},
      {2, {{0xFF001021u, 1}}, 0},
      {3, {}, 0},
  };
  for (const SCase& c : cases) {
    // The live state outlasts the case, and the mode 1 left by answer 1 would fail answer 2, which
    // expects 0.
    renderer.live.Reset();
    backbone.messages.clear();
    EXPECT_EQ(manager.AnswerTransformPrompt(c.answer), 0);
    EXPECT_EQ(backbone.messages, c.sent) << c.answer;
    EXPECT_EQ(renderer.live.mode, c.mode) << c.answer;
  }
}

TEST_F(LayerStackTest, AutoPickTakesTheTopmostShownLayerUnderThePoint) {
  // 0 paint, 1 end, 2 paint in a hidden group (3), 4 paint.
  Build({kPaint, kEnd, kPaint, kOpen, kPaint});
  // Hidden on the header alone: layer 2 has paint at (2, 2), yet is passed over. Layer 4 has none
  // there, so the pick falls to 0.
  At(3)->SetVisible(0);
  PaintCell(0, 2, 2);
  PaintCell(2, 2, 2);
  PaintCell(4, 8, 8);
  manager.SetCurrentIndex(4);
  manager.RefreshLayerStates();
  backbone.messages.clear();

  EXPECT_EQ(manager.PickLayerAt({2.0f, 2.0f}, 1), 0);
  EXPECT_EQ(backbone.messages, (std::vector<Message>{{0xFF001004u, 0}}));
  backbone.messages.clear();
  EXPECT_EQ(manager.PickLayerAt({12.0f, 12.0f}, 1), CLayerBase::kNothingHit);
  EXPECT_TRUE(backbone.messages.empty());
}

TEST_F(LayerStackTest, WithoutAutoPickTheCurrentLayerIsTransformed) {
  auto* paint = static_cast<CountingPaintLayer*>(Push(new CountingPaintLayer()));
  auto* stickers = static_cast<CountingStickerLayer*>(Push(new CountingStickerLayer()));
  PaintCell(0, 3, 3);
  manager.RefreshLayerStates();

  manager.SetCurrentIndex(0);
  EXPECT_EQ(manager.PickLayerAt({3.0f, 3.0f}, 0), 0);
  EXPECT_EQ(paint->begun, 1);
  // No paint lies at (9, 9), yet the transform starts: without auto-pick the point is not held
  // against the layer's paint.
  EXPECT_EQ(manager.PickLayerAt({9.0f, 9.0f}, 0), 0);
  EXPECT_EQ(paint->begun, 2);

  manager.SetCurrentIndex(1);
  // An empty sticker layer is transformed as a whole; once it has a sticker, that sticker's
  // transform starts instead.
  EXPECT_EQ(manager.PickLayerAt({9.0f, 9.0f}, 0), 3);
  stickers->AppendSticker(SStickerParams());
  EXPECT_EQ(manager.PickLayerAt({9.0f, 9.0f}, 0), 7);
  EXPECT_EQ(stickers->stickerBegun, std::vector<int>{0});

  // A selection transforms the current layer whatever auto-pick says.
  canvas.selectionMode = 1;
  manager.SetCurrentIndex(0);
  // With auto-pick at work this unpainted point would give kNothingHit.
  EXPECT_EQ(manager.PickLayerAt({12.0f, 12.0f}, 1), 0);
  EXPECT_EQ(paint->begun, 3);
  EXPECT_TRUE(backbone.messages.empty());
}

TEST(LayerPickTest, WithoutABackboneNothingIsPicked) {
  CLayerManager manager;
  EXPECT_EQ(manager.PickLayerAt({0.0f, 0.0f}, 1), 0);
}

// A clipboard in memory.
class MemoryClipboard : public platform::ClipboardBackend {
 public:
  MemoryClipboard() { platform::SetClipboardBackend(this); }
  ~MemoryClipboard() override { platform::SetClipboardBackend(nullptr); }
  bool Open(platform::WindowHandle) override { return true; }
  void Close() override {}
  bool Empty() override { return formats.clear(), true; }
  bool SetData(std::string_view format, const uint8_t*, size_t) override {
    return formats.emplace_back(format), true;
  }
  bool HasFormat(std::string_view format) override {
    for (const std::string& held : formats)
      if (held == format) return true;
    return false;
  }
  bool GetData(std::string_view, std::vector<uint8_t>&) override { return false; }
  std::vector<std::string> formats;
};

TEST_F(LayerStackTest, PastingIsOfferedForTextLayersAndImages) {
  MemoryClipboard clipboard;
  Build({kPaint});
  struct SCase {
    const char* format;
    int expected;
  };
  for (SCase c : {SCase{nullptr, 0}, {"text/plain;charset=utf-8", 1}, {"text/rtf", 1},
                  {"application/x-tintora-layer", 1}, {"image/tiff", 1}, {"image/bmp", 1},
                  {"image/png", 1}, {"image/gif", 0}}) {
    clipboard.formats.clear();
    // A null format leaves the clipboard empty; a std::string cannot be made from null.
    if (c.format) clipboard.formats.emplace_back(c.format);
    EXPECT_EQ(manager.CanPaste(), c.expected) << (c.format ? c.format : "empty");
  }

  // A text being edited answers for itself: an image is not pasted into it.
  auto* text = static_cast<CTextLayer*>(Push(CreateLayerObject(kText)));
  manager.SetCurrentIndex(1);
  text->SetEditing(1);
  // The same format was accepted above, before any text was being edited.
  clipboard.formats = {"image/tiff"};
  EXPECT_EQ(manager.CanPaste(), 0);
  clipboard.formats = {"text/plain"};
  EXPECT_EQ(manager.CanPaste(), 1);
}

}  // namespace
