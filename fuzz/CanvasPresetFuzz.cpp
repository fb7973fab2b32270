// Reads arbitrary bytes as a canvas preset file, as the canvas presets'
// library and the canvas pane read every preset. Whatever the bytes, the
// opacity lies within 0 to 255, the surface reals are numbers, the
// settings point at the preset's own grain (within the grain sides), and
// what was read writes and reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "content/library/CanvasPreset.h"
#include "framework/base/AppResources.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzShippedStrings.h"

namespace {

struct SContext {
  SContext() {
    LoadShippedStrings(resources.GetStringTable());
    SetAppResources(&resources);
    BuildCodecTables();
  }
  tCAppResources resources;
};

bool Sound(CTN3CanvasPreset& preset) {
  const CCanvasInfo* info = preset.GetCanvasInfo();
  if (!info || info->opacity < 0 || info->opacity > 255) return false;
  for (float real : {info->grainScale, info->grainDepth, info->shine, info->reflect})
    if (!std::isfinite(real)) return false;
  const CImage8* grain = preset.GetGrainImage();
  if (info->grainImage != grain) return false;
  return !grain || (grain->GetWidth() <= CTN3CanvasPreset::kGrainSides.largest &&
                    grain->GetHeight() <= CTN3CanvasPreset::kGrainSides.largest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SContext context;
  tCFuzzInput input(data, size);
  CTN3CanvasPreset read;
  read.ReadFromStream(&input.Stream());
  FUZZ_CHECK(Sound(read));
  tCMemFile written;
  FUZZ_CHECK(WriteCanvasPreset(&written, read.GetCanvasInfo()) == 0);
  CTN3CanvasPreset again;
  FUZZ_CHECK(again.ReadFromStream(&written) == 0);
  const CCanvasInfo* a = read.GetCanvasInfo();
  const CCanvasInfo* b = again.GetCanvasInfo();
  FUZZ_CHECK(a->colour == b->colour && a->opacity == b->opacity &&
             a->grainScale == b->grainScale && a->grainDepth == b->grainDepth &&
             a->shine == b->shine && a->reflect == b->reflect);
  FUZZ_CHECK((read.GetGrainImage() != nullptr) == (again.GetGrainImage() != nullptr));
  return 0;
}
