#include <benchmark/benchmark.h>

#include <string>

#include "bench/BesideFloor.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImNav.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/RichText.h"
#include "framework/text/RichTextRenderer.h"
#include "paint/textlayer/TextBoxGeometry.h"
#include "paint/textlayer/TextLayer.h"

// A text layer's paint rendered from its text: 20 lines at 24 pixels,
// turned by 30 degrees, into a 2048 x 2048 layer, beside the rich-text
// renderer drawing the same lines into an image. The counter is the
// renderer's time over the layer's; the layer may take at most twice as
// long (a counter of at least 0.5).

namespace {

constexpr int kSide = 2048;
constexpr int kLines = 20;

CRichText TwentyLines() {
  CRichText text;
  std::u16string chars;
  for (int line = 0; line < kLines; ++line) {
    chars += u"Line " + std::u16string(1, static_cast<char16_t>(u'A' + line)) +
             u": the quick brown fox jumps over the lazy dog";
    if (line + 1 < kLines) chars += u'\n';
  }
  text.AppendText(tCString(chars.data(), static_cast<int>(chars.size())));
  SRichFontEntry entry;
  entry.id = 0;
  entry.name.Assign(u"DejaVu Sans");
  text.AddFontEntry(entry);
  CRichText::CCharProp style;
  // 24 pixels: 18 points at 96 dots per inch.
  style.size = 18.0f;
  style.colour = 0xFF203040u;
  text.AppendStyle(style, 0);
  return text;
}

void BM_TextLayerRender(benchmark::State& state) {
  if (InitFontLibrary()) {
    state.SkipWithError("FreeType cannot start");
    return;
  }
  {
    CTextLayer layer;
    layer.Resize(kSide, kSide);
    CRichText text = TwentyLines();
    if (layer.SetText(text) != 0 || layer.GetWidget().GetLineCount() != kLines ||
        layer.SetPlacement({0.0f, 0.0f}, 30.0f / 360.0f) != 0) {
      state.SkipWithError("the text did not lay out");
      DoneFontLibrary();
      return;
    }
    CRichTextRenderer renderer;
    CImage image(layer.GetWidget().GetWidth(), layer.GetWidget().GetHeight());
    const tCRect area = RoundedRect(layer.GetCanvasBounds());
    TimeBesideFloor(
        state, Timing::kThread, "renderer_over_layer", [] {},
        [&] { benchmark::DoNotOptimize(layer.RenderIntoPaint(area, 0, 0)); },
        [&] {
          CImNav(&image).Fill(0);
          benchmark::DoNotOptimize(renderer.Draw(text, &image));
        });
  }
  DoneFontLibrary();
}
BENCHMARK(BM_TextLayerRender)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
