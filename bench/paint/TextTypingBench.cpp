#include <benchmark/benchmark.h>

#include <string>

#include "bench/BesideFloor.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/widgets/RichTextWidget.h"
#include "paint/LayerBackbone.h"
#include "paint/layers/LayerCanvas.h"
#include "paint/textlayer/TextLayer.h"

namespace {

constexpr int kLines = 50;
constexpr int kKeyOffered = static_cast<int>(0xFF0010C6u);

// The canvas a text layer renders for, shown in no window.
class CBenchCanvas : public CLayerCanvas {
 public:
  int GetWidth() const override { return 1200; }
  int GetHeight() const override { return 1200; }
  CImage16* GetSelectionMask() override { return nullptr; }
  int GetSelectionMode() const override { return 0; }
  CLayerManager* GetLayerManager() override { return nullptr; }
  CLayerRecorder* GetLayerRecorder() override { return nullptr; }
  CWidget* GetWidget() const override { return nullptr; }
};

class CBenchBackbone : public CLayerBackbone {
 public:
  tCCmdTarget* GetTransformTarget() override { return nullptr; }
  void SetTransformShown(int, int) override {}
  void EndTransform(tCCmdTarget*, int) override {}
  CLayerCanvas* GetLayerCanvas() override { return &canvas; }
  CBenchCanvas canvas;
};

// 50 lines of 40 characters: about 2,000 in all.
CRichText Document() {
  std::u16string chars;
  for (int line = 0; line < kLines; ++line) {
    if (line) chars += u'\n';
    chars += u"Line " + std::u16string(1, static_cast<char16_t>(u'A' + line % 26)) +
             u" of the text box, with a few words";
  }
  CRichText text;
  text.SetDefaultFontFace(u"DejaVu Sans");
  text.AppendText(tCString(chars.data(), static_cast<int>(chars.size())));
  CRichText::CCharProp style;
  style.size = 14.0f;
  style.colour = 0xFF000000u;
  text.AppendStyle(style, 0);
  return text;
}

// One character typed at the end of a 2,000-character text layer (the
// layout of the changed lines, the box moved for its new size, the cells
// rendered again over the changed area and the caret redrawn), beside the
// same keystroke in the bare editing widget. The counter is the widget's
// time over the layer's: 0.5 or more means a keystroke costs the layer at
// most twice what it costs the widget.
void BM_TypeAtTheEndOfATextLayer(benchmark::State& state) {
  if (InitFontLibrary()) {
    state.SkipWithError("FreeType cannot start");
    return;
  }
  {
    CBenchBackbone backbone;
    SetLayerBackbone(&backbone);
    CTextLayer layer;
    layer.Resize(1200, 1200);
    const CRichText text = Document();
    const int length = text.text.GetLength();
    CRichTextWidget widget;
    widget.SetSize(1200, 1200, 0);
    if (layer.SetText(text) || widget.SetRichText(text, 0) ||
        layer.GetWidget().GetLineCount() != kLines) {
      state.SkipWithError("the text did not lay out into 50 lines");
    } else {
      layer.SetEditing(1);
      layer.GetWidget().SetCaretIndex(length, 0);
      widget.SetCaretIndex(length, 0);
      TimeBesideFloor(
          state, Timing::kThread, "widget_over_layer",
          [&] {
            if (layer.GetWidget().GetRichText().text.GetLength() > length)
              layer.OnMessage(kKeyOffered, nullptr, 8, 1);
          },
          [&] { benchmark::DoNotOptimize(layer.OnMessage(kKeyOffered, nullptr, u'x', 1)); },
          [&] { benchmark::DoNotOptimize(widget.InsertChar(u'x')); },
          [&] {
            if (widget.GetRichText().text.GetLength() > length) widget.DeleteChar(1);
          });
      // Both sides typed: one character more than the document.
      if (layer.GetWidget().GetRichText().text.GetLength() != length + 1 ||
          widget.GetRichText().text.GetLength() != length + 1)
        state.SkipWithError("a keystroke typed nothing");
    }
    layer.SetEditing(0);
    SetLayerBackbone(nullptr);
  }
  DoneFontLibrary();
}
BENCHMARK(BM_TypeAtTheEndOfATextLayer)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
