#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BesideFloor.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceDirectory.h"
#include "framework/base/ResourceFileWriter.h"
#include "framework/widgets/CoWidget.h"
#include "framework/widgets/WidgetBlockWriter.h"
#include "framework/widgets/WidgetFactory.h"

namespace {

constexpr int kGroups = 37;
constexpr int kRows = 26;  // a pane, 37 groups of 26: 1,000 widgets

// A pane of composite groups, each a column of rows with geometry, colour
// and user data, written in the order the load reads them (a group, then
// its rows), as the resource compiler writes a pane's source.
void WriteLayout(tCMemFile& file) {
  tCResourceFileWriter writer(&file);
  writer.WriteVersion(1);
  int id = 1;
  const auto add = [&](int32_t type, const std::u16string& name, const std::string& block) {
    writer.WriteRecord(type, id++, tCString(name.c_str()), block.data(),
                       static_cast<int>(block.size()));
  };
  std::vector<std::pair<std::u16string, int32_t>> groups;
  for (int g = 0; g < kGroups; ++g) groups.emplace_back(u"Group" + std::u16string(1, char16_t(u'A' + g % 26)) + char16_t(u'0' + g / 26), kWidgetTypeComposite);
  add(kWidgetTypeComposite, u"Pane",
      CWidgetBlock().Float("xsiz", 1200).Float("ysiz", 800).Int("colr", 0x20303050).Int("vsbl", 1)
          .Children(groups).Bytes());
  for (int g = 0; g < kGroups; ++g) {
    std::vector<std::pair<std::u16string, int32_t>> rows;
    for (int r = 0; r < kRows; ++r)
      rows.emplace_back(groups[g].first + u"-" + std::u16string(1, char16_t(u'a' + r)),
                        r % 2 ? kWidgetTypePlain : kWidgetTypeComposite);
    add(kWidgetTypeComposite, groups[g].first,
        CWidgetBlock().Float("xpos", 32.0f * g).Float("xsiz", 30).Int("yszr", 1)
            .Float("ysiz", 1).Int("vsbl", 1).Children(rows).Bytes());
    for (const auto& [name, type] : rows) {
      CWidgetBlock row;
      row.Float("ypos", 30.0f * (name.back() - u'a')).Float("xsiz", 30).Float("ysiz", 28)
          .Int("vsbl", 1).Int("lbdn", 1).String("usrd", u"0|int|7");
      if (type == kWidgetTypeComposite) row.Int("colr", static_cast<int32_t>(0xFF405060));
      add(type, name, row.Bytes());
    }
  }
}

// The whole layout created by the widget factory from the file, beside
// reading the file's directory (every record's header, id and name once).
// The counter is the directory read's time over the load's.
void BM_LoadThousandWidgetLayout(benchmark::State& state) {
  tCMemFile file;
  WriteLayout(file);
  std::unique_ptr<CWidget> pane;
  int widgets = 0;
  TimeBesideFloor(
      state, Timing::kThread, "directory_share", [&] { pane.reset(); },
      [&] {
        pane.reset(CreateWidgetByName(u"Pane", &file));
        widgets = pane ? pane->CountWidgets() : 0;
      },
      [&] {
        tCResourceDirectory directory;
        directory.Read(&file);
        benchmark::DoNotOptimize(directory.GetCount());
      });
  if (widgets != 1 + kGroups * (1 + kRows)) state.SkipWithError("the layout did not load whole");
  state.counters["widgets"] = widgets;
}
BENCHMARK(BM_LoadThousandWidgetLayout)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
