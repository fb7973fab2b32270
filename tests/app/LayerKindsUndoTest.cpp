// Every stack command on every entry of a stack holding each kind of layer
// and state (paint, text with its box, a layer keeping its transparency, a
// hidden one, a closed and an open group with members), sent to the layer
// stack as the commands send it, and the painting's resizes to the
// backbone: whatever a command changes, one undo gives back exactly the
// stack before and the redo exactly the stack after, the canvas size with
// it, and a content layer stays current.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/text/RichText.h"
#include "paint/LayerBackbone.h"
#include "paint/LayerXFormState.h"
#include "paint/layers/LayerCreators.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerMessages.h"
#include "paint/textlayer/TextLayer.h"
#include "tests/app/BackbonePainterTesting.h"
#include "tests/app/PaintingResize.h"
#include "tests/paint/undo/StackLook.h"

namespace {

using namespace layer_message;
constexpr int kPaint = CLayerBase::kKindPaint;
constexpr int kOpen = CLayerBase::kKindGroupOpen;
constexpr int kClosed = CLayerBase::kKindGroupClosed;
constexpr int kEnd = CLayerBase::kKindGroupEnd;
constexpr int kText = CLayerBase::kKindText;
// Past one tile across, so that moves and crops cross a tile border.
constexpr int kWidth = 140;
constexpr int kHeight = 70;

CRichText Text(const std::u16string& chars) {
  CRichText text;
  text.SetDefaultFontFace(u"Sans");
  text.AppendText(tCString(chars.data(), static_cast<int>(chars.size())));
  SRichFontEntry entry;
  entry.name.Assign(u"Sans");
  text.AddFontEntry(entry);
  CRichText::CCharProp style;
  style.size = 10.0f;
  style.colour = 0xFF204080u;
  text.AppendStyle(style, 0);
  text.AppendRun(SRichRun(), 0);
  return text;
}

class LayerKindsUndoTest : public BackbonePainterTest {
 public:
  // 0 paint, 1 text, 2 paint keeping its transparency, 3 hidden paint,
  // 4 paint; the closed group 5..7 with paint 6; the open group 8..10
  // with paint 9; 11 paint on top. Each layer named by its place, with
  // an opacity of its own, each paint layer painted across the canvas.
  void BuildStack() {
    NewPainting(kWidth, kHeight);
    CLayerArray& layers = Stack().GetLayers();
    while (layers.GetCount() > 0) {
      delete layers[0];
      layers.RemoveAt(0, 1);
    }
    const int kinds[] = {kPaint, kText, kPaint, kPaint,  kPaint, kEnd,
                         kPaint, kClosed, kEnd, kPaint, kOpen,  kPaint};
    for (int i = 0; i < 12; ++i) {
      CLayerBase* layer = CreateLayerObject(kinds[i]);
      ASSERT_EQ(layer->Resize(kWidth, kHeight), 0);
      layers.Add(layer);
      const std::u16string name = u"L" + std::u16string(1, static_cast<char16_t>(u'a' + i));
      layer->SetName(tCString(name.c_str()));
      layer->SetOpacity(0.4f + 0.05f * static_cast<float>(i));
      layer->SetVisible(i != 3);
      layer->SetTransparencyLock(i == 2);
      if (kinds[i] == kText) {
        ASSERT_EQ(static_cast<CTextLayer*>(layer)->SetTextAndPlacement(Text(u"Hello there"),
                                                                        {20.5f, 12.0f}, 0.0f),
                  0);
      }
      if (kinds[i] == kPaint) {
        for (int c = 0; c < 40; ++c)
          PutCell(*static_cast<CLayer*>(layer)->GetPaintCellMap(), (5 * i + 3 * c) % kWidth,
                  (4 * i + 2 * c) % kHeight,
                  {0xFF000000u | (0x1F3D5Bu * static_cast<uint32_t>(i + c)), 30, 4, 5});
      }
    }
    Stack().RefreshLayerStates();
    Stack().SetCurrentIndex(0);
    ASSERT_EQ(backbone.GetUndoManager().Reset(kWidth, kHeight, canvas), kResultSuccess);
  }

  CLayerManager& Stack() { return *canvas->GetLayerManager(); }

  // The stack as a painter sees it, a text layer's text and box with it,
  // and the canvas size.
  std::vector<std::string> Look() {
    std::vector<std::string> look = LookOfStack(Stack());
    for (int i = 0; i < Stack().GetLayerCount(); ++i) {
      CLayerBase* layer = Stack().GetLayer(i);
      look[i] += " " + std::to_string(layer->GetWidth()) + "x" + std::to_string(layer->GetHeight());
      if (auto* text = dynamic_cast<CTextLayer*>(layer))
        look[i] += " '" + tCString(text->GetWidget().GetRichText().GetText()).ToNarrow() + "' at " +
                   std::to_string(text->GetTextPlacement().x) + "," +
                   std::to_string(text->GetTextPlacement().y);
    }
    look.push_back(std::to_string(canvas->GetWidth()) + "x" + std::to_string(canvas->GetHeight()));
    return look;
  }

  int Send(uint32_t code, int64_t payload) { return Stack().OnMessage(code, nullptr, payload, 1); }
  int SendPair(uint32_t code, int first, int second) {
    SLayerIndexPair pair{first, second};
    return Send(code, PayloadOf(&pair));
  }
  int SendValue(uint32_t code, int index, float number, int integer = 0, void* pointer = nullptr) {
    SLayerValueArg arg;
    arg.index = index;
    arg.number = number;
    if (pointer)
      arg.pointer = pointer;
    else
      arg.integer = integer;
    return Send(code, PayloadOf(&arg));
  }
  // The transform of the layer, the group or every layer (-1) confirmed
  // as the overlay confirms it; a scale that parts the axes turns text
  // into paint first, as the transform prompt's first answer asks.
  int Transform(int index, float scaleY) {
    SLayerXFormState* live = GetLayerBackbone()->GetLiveLayerXForm();
    live->Reset();
    live->targetLayer = index;
    live->offsetX = 9.0f;
    live->offsetY = -4.0f;
    live->scaleY = scaleY;
    live->mode = scaleY != 1.0f ? 1 : 0;
    return Send(kEndTransform, 1);
  }
  int Resize(int width, int height, int resample, int offsetX, int offsetY) {
    return ResizePainting(backbone, width, height, resample, offsetX, offsetY);
  }
  // The index of the layer pane's "duplicate" of a group: right above it.
  int AboveGroup(int head) {
    for (int i = 0; i < head; ++i) {
      CLayerBase* layer = Stack().GetLayer(i);
      if (layer->GetKind() == kEnd && layer->GetGroupHeaderIndex() == head)
        return head + (head - i + 1);
    }
    return head + 1;
  }
};

struct SCommand {
  const char* name;
  std::function<void(LayerKindsUndoTest&, int)> run;
  // A command on the whole painting is run once.
  bool onEachEntry = true;
};

TEST_F(LayerKindsUndoTest, EachCommandOnEachEntryIsUndoneAndRedoneExactly) {
  tCString name(u"Renamed");
  const std::vector<SCommand> commands = {
      {"Clear", [](LayerKindsUndoTest& t, int i) { t.Send(kClearLayer, i); }},
      {"Cut", [](LayerKindsUndoTest& t, int i) { t.Send(kCut, i); }},
      {"Delete", [](LayerKindsUndoTest& t, int i) { t.Send(kDeleteLayer, i); }},
      {"MergeDown", [](LayerKindsUndoTest& t, int i) { t.SendPair(kMergePair, i, i - 1); }},
      {"MergeGroup", [](LayerKindsUndoTest& t, int i) { t.Send(kMergeGroup, i); }},
      {"MergeAll", [](LayerKindsUndoTest& t, int) { t.Send(kMergeAll, 0); }, false},
      {"Duplicate", [](LayerKindsUndoTest& t, int i) { t.SendPair(kDuplicateLayer, i, i + 1); }},
      {"DuplicateGroup",
       [](LayerKindsUndoTest& t, int i) { t.SendPair(kDuplicateLayer, i, t.AboveGroup(i)); }},
      {"MoveUp", [](LayerKindsUndoTest& t, int i) { t.SendPair(kMoveLayer, i, i + 1); }},
      {"MoveDown", [](LayerKindsUndoTest& t, int i) { t.SendPair(kMoveLayer, i, i - 1); }},
      {"MoveToTop", [](LayerKindsUndoTest& t, int i) { t.SendPair(kMoveLayer, i, 99); }},
      {"Rasterise", [](LayerKindsUndoTest& t, int i) { t.Send(kConvertToPaint, i); }},
      {"Opacity", [](LayerKindsUndoTest& t, int i) { t.SendValue(kOpacity, i, 0.25f); }},
      {"Visibility",
       [](LayerKindsUndoTest& t, int i) {
         t.SendValue(kVisibility, i, t.Stack().GetLayer(i)->IsVisible() ? 0.0f : 1.0f);
       }},
      {"KeepTransparency",
       [](LayerKindsUndoTest& t, int i) {
         t.SendValue(kTransparencyLock, i, t.Stack().GetLayer(i)->GetTransparencyLock() ? 0 : 1);
       }},
      {"Name",
       [&name](LayerKindsUndoTest& t, int i) { t.SendValue(kLayerName, i, 0, 0, &name); }},
      {"AddLayer",
       [](LayerKindsUndoTest& t, int i) {
         t.Stack().SetCurrentIndex(i);
         t.Send(kAddLayer, kPaint);
       }},
      {"AddGroup",
       [](LayerKindsUndoTest& t, int i) {
         t.Stack().SetCurrentIndex(i);
         t.Send(kAddLayer, kClosed);
       }},
      {"Move", [](LayerKindsUndoTest& t, int i) { t.Transform(i, 1.0f); }},
      {"MoveAll", [](LayerKindsUndoTest& t, int) { t.Transform(-1, 1.0f); }, false},
      {"SquashAll", [](LayerKindsUndoTest& t, int) { t.Transform(-1, 0.75f); }, false},
      {"Resample", [](LayerKindsUndoTest& t, int) { t.Resize(90, 100, 1, 0, 0); }, false},
      {"Crop", [](LayerKindsUndoTest& t, int) { t.Resize(100, 60, 0, -7, -3); }, false},
      {"Expand", [](LayerKindsUndoTest& t, int) { t.Resize(160, 90, 0, 11, 5); }, false},
  };
  for (const SCommand& command : commands) {
    for (int i = 0; i < (command.onEachEntry ? 12 : 1); ++i) {
      BuildStack();
      const std::vector<std::string> before = Look();
      command.run(*this, i);
      const std::vector<std::string> after = Look();
      const CLayerBase* current = Stack().GetLayer(Stack().GetCurrentIndex());
      ASSERT_NE(current, nullptr) << command.name << " on " << i;
      EXPECT_TRUE(current->GetKind() == kPaint || current->GetKind() == kText)
          << command.name << " on " << i << " left a group entry current";
      if (after == before) continue;
      ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageUndo, nullptr, 0), 0);
      EXPECT_EQ(Look(), before) << "undo of " << command.name << " on " << i;
      ASSERT_EQ(backbone.SendToBackbone(CDWKBackbone::kMessageRedo, nullptr, 0), 0);
      EXPECT_EQ(Look(), after) << "redo of " << command.name << " on " << i;
    }
  }
}

}  // namespace
