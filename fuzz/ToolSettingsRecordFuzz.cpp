// Reads arbitrary bytes as a tool's settings record, as a tool preset, a
// script's tool data or a painting would hand it over, into every tool that
// exists. Whatever the bytes, the read must end with a result, leave the
// settings in their ranges and the stream inside its bytes; a record that
// reads cleanly must write again and read back to the same settings.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/FuzzInput.h"
#include "tools/OilPaintNew.h"
#include "tools/base/SelectionTool.h"

namespace {

std::unique_ptr<CToolBase> MakeTool(int which) {
  switch (which) {
    case 1:
      return std::make_unique<COilPaintNew>();
    default:
      return std::make_unique<CSelectionTool>();
  }
}
constexpr int kToolKinds = 2;

void CheckRanges(const CToolBase& tool) {
  FUZZ_CHECK(std::isfinite(tool.GetSize()) && tool.GetSize() >= 0.0f && tool.GetSize() <= 10.0f);
  FUZZ_CHECK(tool.GetMousePressure() >= 0.0f && tool.GetMousePressure() <= 1.0f);
  FUZZ_CHECK(tool.GetAutoClean() == 0 || tool.GetAutoClean() == 1);
  // Settings of the engines, read back as properties.
  auto& engine = const_cast<CToolBase&>(tool);
  for (int id : {COilPaintNew::kThinnersId, COilPaintNew::kLoadingId}) {
    const float value = engine.GetProperty(id);
    FUZZ_CHECK(value >= 0.0f && value <= 1.0f);
  }
  for (int id : {COilPaintNew::kDryId, COilPaintNew::kFlatId}) {
    const float value = engine.GetProperty(id);
    FUZZ_CHECK(value == 0.0f || value == 1.0f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  const int which = (size > 0 ? data[0] : 0) % kToolKinds;
  std::unique_ptr<CToolBase> tool = MakeTool(which);
  const int result = tool->ReadSettingsRecord(&stream);
  CheckRanges(*tool);
  FUZZ_CHECK(stream.GetPosition() >= 0 && stream.GetPosition() <= stream.GetLength());
  if (result == 0) {
    tCMemFile copy;
    FUZZ_CHECK(tool->WriteSettingsRecord(&copy) == 0);
    copy.SeekToStart();
    std::unique_ptr<CToolBase> again = MakeTool(which);
    FUZZ_CHECK(again->ReadSettingsRecord(&copy) == 0);
    FUZZ_CHECK(again->GetSize() == tool->GetSize());
    FUZZ_CHECK(again->GetStrokeCount() == tool->GetStrokeCount());
    FUZZ_CHECK(again->GetNoiseOffset() == tool->GetNoiseOffset());
    for (int id : {COilPaintNew::kThinnersId, COilPaintNew::kLoadingId, COilPaintNew::kDryId,
                   COilPaintNew::kFlatId}) {
      FUZZ_CHECK(again->GetProperty(id) == tool->GetProperty(id));
    }
  }
  return 0;
}
