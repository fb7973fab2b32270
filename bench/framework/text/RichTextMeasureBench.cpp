#include <benchmark/benchmark.h>

#include <string>

#include "bench/BesideFloor.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/RichText.h"
#include "framework/text/RichTextRenderer.h"

namespace {

constexpr char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kLength = 20000;

// 20,000 characters in paragraphs of about 400, a new style every 40
// characters among four (two installed families; regular, bold, italic;
// 14 to 20 pixels).
void FillStyledText(CRichText& text) {
  const std::u16string sentence = u"The quick brown fox jumps over the lazy dog, twice. ";
  std::u16string chars;
  while (static_cast<int>(chars.size()) < kLength) {
    chars += sentence;
    if (chars.size() % 400 < sentence.size()) chars += u'\n';
  }
  chars.resize(kLength);
  text.AppendText(tCString(chars.data(), kLength));
  const char16_t* faces[] = {u"DejaVu Sans", u"DejaVu Serif"};
  for (int i = 0; i < 2; ++i) {
    SRichFontEntry entry;
    entry.id = i;
    entry.name.Assign(faces[i]);
    text.AddFontEntry(entry);
  }
  struct SLook {
    int font;
    float size;
    bool bold;
    bool italic;
  };
  const SLook looks[] = {{0, 16, false, false}, {0, 16, true, false}, {1, 14, false, true},
                         {0, 20, false, false}};
  for (int start = 0, n = 0; start < kLength; start += 40, ++n) {
    CRichText::CCharProp run;
    const SLook& look = looks[n % 4];
    run.start = start;
    run.font = look.font;
    run.size = look.size;
    run.bold = look.bold;
    run.italic = look.italic;
    text.AppendStyle(run, 0);
  }
}

// The laid-out size of the styled text, beside the least any measuring
// needs: the FreeType advances of its characters summed in one face. The
// counter is the anchor's time over the measuring's.
void BM_MeasureStyledText(benchmark::State& state) {
  if (InitFontLibrary()) {
    state.SkipWithError("FreeType cannot start");
    return;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(GetFontLibrary(), kSans, 0, &face) || FT_Set_Pixel_Sizes(face, 0, 16)) {
    state.SkipWithError("the face cannot be loaded");
    DoneFontLibrary();
    return;
  }
  CRichText text;
  FillStyledText(text);
  CRichTextRenderer renderer;
  if (renderer.MeasureText(text, 600).y <= 0) {
    state.SkipWithError("the styles find no face");
    FT_Done_Face(face);
    DoneFontLibrary();
    return;
  }
  const std::u16string_view chars = text.text.View();
  long sum = 0;
  TimeBesideFloor(
      state, Timing::kThread, "anchor share", [] {},
      [&] { benchmark::DoNotOptimize(renderer.MeasureText(text, 600)); },
      [&] {
        sum = 0;
        for (const char16_t ch : chars)
          if (!FT_Load_Glyph(face, FT_Get_Char_Index(face, ch), FT_LOAD_DEFAULT))
            sum += face->glyph->advance.x;
        benchmark::DoNotOptimize(sum);
      });
  FT_Done_Face(face);
  DoneFontLibrary();
}
BENCHMARK(BM_MeasureStyledText)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
