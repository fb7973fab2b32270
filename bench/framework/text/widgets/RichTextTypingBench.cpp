#include <benchmark/benchmark.h>

#include <string>

#include "bench/BesideFloor.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/widgets/RichTextWidget.h"

namespace {

// One character typed at the end of a document of 50 lines, which lays out
// only the last two lines again, beside laying out all 50 (the anchor).
// The counter is the anchor's time over the typing's: 10 or more means a
// keystroke costs at most a tenth of a whole layout.
void BM_TypeAtTheEndOfFiftyLines(benchmark::State& state) {
  if (InitFontLibrary()) {
    state.SkipWithError("FreeType cannot start");
    return;
  }
  {
    CRichTextWidget widget;
    widget.GetRichText().SetDefaultFontFace(u"DejaVu Sans");
    widget.SetSize(600, 400, 0);
    std::u16string chars;
    for (int line = 0; line < 50; ++line) {
      if (line) chars += u'\n';
      chars += u"Line " + std::u16string(1, static_cast<char16_t>(u'A' + line % 26)) +
               u" of the document, with a few words on it.";
    }
    widget.SetPlainText(tCString(chars.data(), static_cast<int>(chars.size())), 0);
    const int length = static_cast<int>(chars.size());
    if (widget.GetLineCount() != 50) {
      state.SkipWithError("the text did not lay out into 50 lines");
    } else {
      widget.SetCaretIndex(length, 0);
      TimeBesideFloor(
          state, Timing::kThread, "anchor share",
          [&] {
            if (widget.GetRichText().text.GetLength() > length) widget.DeleteChar(1);
          },
          [&] { benchmark::DoNotOptimize(widget.InsertChar(u'x')); },
          [&] { benchmark::DoNotOptimize(widget.Relayout()); });
    }
  }
  DoneFontLibrary();
}
BENCHMARK(BM_TypeAtTheEndOfFiftyLines)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
