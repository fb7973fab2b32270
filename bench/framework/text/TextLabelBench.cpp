#include <benchmark/benchmark.h>

#include "bench/BesideFloor.h"
#include "bench/framework/text/PooledFace.h"
#include "framework/imaging/Image.h"
#include "framework/text/TextRenderer.h"

namespace {

// A 200-character label at 16 pixels drawn from the glyph cache, beside the
// same label with fractional lines, which draws every glyph from FreeType.
// The counter is how many times faster the cache draws.
void BM_LabelWithGlyphCache(benchmark::State& state) {
  PooledFace face;
  if (!face.IsReady()) {
    state.SkipWithError("the face cannot be loaded");
    return;
  }
  tCString text;
  while (text.GetLength() < 200) text += u"The quick brown fox jumps over the lazy dog. ";
  text = tCString(text.GetText(), 200);
  CTextRenderer cached;
  cached.SetPixelSize(16);
  CTextRenderer uncached;
  uncached.SetPixelSize(16);
  uncached.SetFractionalLines(1);
  CImage8 image;
  image.Resize(1600, 20);
  TimeBesideFloor(
      state, Timing::kThread, "cache speed-up", [] {},
      [&] { cached.DrawText(text, &image, 0); }, [&] { uncached.DrawText(text, &image, 0); });
}
BENCHMARK(BM_LabelWithGlyphCache)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
