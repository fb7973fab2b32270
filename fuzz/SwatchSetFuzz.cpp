// Reads arbitrary bytes as a swatch set (the payload painting files carry)
// or, by the first byte, as a whole swatch file the user imports. Whatever
// the bytes: no more swatches than the payload could hold, a damaged file
// leaves the list as it was, and what was read writes and reads back the
// same.
#include <cstddef>
#include <cstdint>

#include "content/library/SwatchManager.h"
#include "content/library/SwatchSet.h"
#include "framework/base/AppResources.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/MemFile.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzShippedStrings.h"

namespace {

using Manager = CTN3SwatchManager;

struct SContext {
  SContext() {
    LoadShippedStrings(resources.GetStringTable());
    SetAppResources(&resources);
  }
  tCAppResources resources;
};

struct SOwned {
  ~SOwned() {
    for (int i = 0; i < list.GetCount(); ++i) delete list[i];
  }
  Manager::SwatchList list;
};

bool Same(const Manager::SwatchList& a, const Manager::SwatchList& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (int i = 0; i < a.GetCount(); ++i) {
    const tCString expected = a[i]->name.IsEmpty() ? tCString(u"%%") : a[i]->name;
    if (a[i]->colour != b[i]->colour || b[i]->name != expected) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SContext context;
  tCFuzzInput input(data, size);
  tCMemFile& stream = input.Stream();
  Manager manager;
  SOwned read;
  const bool asFile = input.Option(0);
  const int result =
      asFile ? manager.ReadSwatchFile(Manager::kListLocal, &stream, 1, &read.list)
             : manager.ReadSwatchSet(Manager::kListLocal, &stream, &read.list);
  FUZZ_CHECK(read.list.GetCount() <= kMostSwatchesInSet);
  FUZZ_CHECK(static_cast<int64_t>(read.list.GetCount()) * 4 <= stream.GetDataSize());
  if (asFile && result != 0) FUZZ_CHECK(read.list.GetCount() == 0);
  for (int i = 0; i < read.list.GetCount(); ++i)
    FUZZ_CHECK(read.list[i]->list == Manager::kListLocal);
  if (read.list.GetCount() == 0) return 0;

  tCMemFile written;
  FUZZ_CHECK((asFile ? manager.WriteSwatchFile(Manager::kListLocal, &written, &read.list)
                     : manager.WriteSwatchSet(Manager::kListLocal, &written, &read.list)) == 0);
  SOwned again;
  if (asFile) {
    FUZZ_CHECK(manager.ReadSwatchFile(Manager::kListLocal, &written, 0, &again.list) == 0);
  } else {
    FUZZ_CHECK(written.SetPosition(kChunkHeaderSize) == 0);
    FUZZ_CHECK(manager.ReadSwatchSet(Manager::kListLocal, &written, &again.list) == 0);
  }
  FUZZ_CHECK(Same(read.list, again.list));
  return 0;
}
