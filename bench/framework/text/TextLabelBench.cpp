#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bench/BesideFloor.h"
#include "framework/base/AppResources.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/imaging/Image.h"
#include "framework/text/Font.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/TextRenderer.h"

namespace {

constexpr char kFace[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The interface face pooled as "Helvetica", as the program's font file
// serves it.
class PooledFace {
 public:
  PooledFace() {
    InitFontLibrary();
    SetAppResources(&m_resources);
    std::ifstream in(kFace, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const int32_t size = static_cast<int32_t>(bytes.size());
    const std::string data = std::string(reinterpret_cast<const char*>(&size), 4) + bytes;
    tCResourceFileWriter writer(&m_file);
    writer.WriteRecord(kResourceTypeFont, 1, u"Helvetica", data.data(), static_cast<int>(data.size()));
    m_file.SeekToStart();
    m_ready = tCFont::LoadIntoPoolById(1, &m_file, nullptr) == 0;
  }
  ~PooledFace() {
    m_resources.GetPool(kFontPool)->Clear();
    SetAppResources(nullptr);
    DoneFontLibrary();
  }
  bool IsReady() const { return m_ready; }

 private:
  tCAppResources m_resources;
  tCMemFile m_file;
  bool m_ready = false;
};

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
