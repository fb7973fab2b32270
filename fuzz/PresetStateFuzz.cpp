// Reads arbitrary bytes as the tool presets' remembered categories from the
// settings file, as a damaged or foreign file would arrive, with the oil
// brush's presets in a home of the run's own. Whatever the bytes, the read
// ends with a result, makes no collection of its own and leaves the oil
// brush on none or one of its categories; what is saved reads back to the
// same category.
#include <cstddef>
#include <cstdint>

#include "framework/base/ChunkWalker.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzPresetHome.h"
#include "fuzz/FuzzSilentMessageBox.h"

namespace {

// The oil brush's presets with two categories, a bar in the name of one.
struct SStateWorld {
  SStateWorld() {
    if (oil.collection)
      for (const char16_t* name : {u"Mine", u"Mine|Too"})
        oil.collection->CreateCategory(tCString(name), 0);
  }
  tCFuzzPresetHome oil;
  tCFuzzSilentMessageBox silent;
};

// The payload of the one chunk the state is saved as, read into the
// presets again.
void ReadSavedState(SStateWorld& world) {
  tCMemFile saved;
  FUZZ_CHECK(world.oil.presets.SaveState(&saved) == 0);
  if (saved.GetDataSize() == 0) return;
  FUZZ_CHECK(saved.SeekToStart() == 0);
  tCChunkWalker walk(&saved);
  FUZZ_CHECK(walk.Next() && walk.Tag() == static_cast<int>(CTN3PresetManager::kStateTag));
  CMemBlock bytes;
  FUZZ_CHECK(bytes.Resize(static_cast<int>(walk.Size()), 0));
  FUZZ_CHECK(walk.ReadBytes(bytes.GetBuffer(), walk.Size()) == 0);
  tCMemFile payload(&bytes);
  world.oil.collection->ClearCurrentItem(0);
  FUZZ_CHECK(world.oil.presets.LoadState(&payload) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SStateWorld world;
  FUZZ_CHECK(world.oil.collection != nullptr);
  world.oil.collection->ClearCurrentItem(0);
  tCFuzzInput input(data, size);
  const int result = world.oil.presets.LoadState(&input.Stream());
  FUZZ_CHECK(result == 0 || result == kResultHandled);
  FUZZ_CHECK(world.oil.presets.GetCollectionCount() == 1);
  const tCString current = world.oil.collection->GetCurrentCategoryName();
  FUZZ_CHECK(current.IsEmpty() || world.oil.collection->FindCategoryByName(current) != nullptr);
  ReadSavedState(world);
  FUZZ_CHECK(world.oil.collection->GetCurrentCategoryName() == current);
  return 0;
}
