#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bench/BesideFloor.h"
#include "framework/base/AppResources.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/text/Font.h"
#include "framework/text/FontLibrary.h"
#include "framework/text/widgets/TableWidget.h"

namespace {

constexpr char kFace[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The table's face, pooled as "Helvetica" as the program's font file
// serves it.
class PooledTableFace {
 public:
  PooledTableFace() {
    InitFontLibrary();
    SetAppResources(&m_resources);
    std::ifstream in(kFace, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const int32_t size = static_cast<int32_t>(bytes.size());
    const std::string data = std::string(reinterpret_cast<const char*>(&size), 4) + bytes;
    tCResourceFileWriter writer(&m_file);
    writer.WriteRecord(kResourceTypeFont, 1, u"Helvetica", data.data(), static_cast<int>(data.size()));
    m_file.SeekToStart();
    m_ready = !bytes.empty() && tCFont::LoadIntoPoolById(1, &m_file, nullptr) == 0;
  }
  ~PooledTableFace() {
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

// Scrolling a 10,000-row table 400 pixels high by one row, which moves the
// drawn pixels and lays out one new row, beside redrawing every visible
// cell. The counter is how many times faster the scroll is; the scroll
// should take at most a fifth of the redraw (a counter of 5 or more).
void BM_TableScrollOneRow(benchmark::State& state) {
  PooledTableFace face;
  if (!face.IsReady()) {
    state.SkipWithError("the face cannot be loaded");
    return;
  }
  CTableWidget table;
  table.SetSize(300.0f, 400.0f, 0);
  for (int row = 0; row < 10000; ++row) {
    table.AppendRow(0);
    table.SetCellText(row, 0, tCString(u"Row ") + row, 0);
  }
  TimeBesideFloor(
      state, Timing::kThread, "redraw_over_scroll",
      [&] {
        // Untimed: back to a row where the next step scrolls.
        if (table.GetScrollY() >= 9000 * table.GetRowHeight()) table.SetScrollY(0, 0);
      },
      [&] { table.ScrollDownRow(0); },
      [&] { table.DrawCells({0, 0, table.GetWidth(), table.GetHeight()}); });
}
BENCHMARK(BM_TableScrollOneRow)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
