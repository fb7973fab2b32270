// The painting's local swatches in painting files: the writer asks the
// swatch manager for its local list, the reader hands it the list back.
#include <climits>

#include "app/DWKBackbone.h"
#include "content/library/SwatchManager.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "ui/manager/InterfaceManagers.h"
#include "ui/manager/UIManager.h"

namespace {

CTN3SwatchManager* Swatches() {
  CTN3UIManager* ui = GetUIManager();
  return ui ? dynamic_cast<CTN3SwatchManager*>(ui->GetManager(InterfaceManager::kSwatches))
            : nullptr;
}

}  // namespace

int CDWKBackbone::CPaintingServices::WriteLocalSwatches(tCStream* stream) {
  CTN3SwatchManager* swatches = Swatches();
  return swatches ? swatches->WriteSwatchSet(CTN3SwatchManager::kListLocal, stream, nullptr) : 0;
}

// The local list belongs to the painting: one opened without swatches
// leaves none of the painting before behind.
void CDWKBackbone::CPaintingServices::ApplyLocalSwatches(tCStream* data,
                                                         const SPaintingByteRange* range,
                                                         tCString* skipped) {
  CTN3SwatchManager* swatches = Swatches();
  if (!swatches) return;
  swatches->DeleteSwatch(-1, CTN3SwatchManager::kListLocal, 0);
  if (!range || !data) return;
  tCMemFile payload;
  const int64_t size = range->end - range->begin;
  const int copied = size >= 0 && size <= INT_MAX
                         ? payload.CopyFrom(data, range->begin, size)
                         : kResultOutOfMemory;
  if (copied || payload.SeekToStart() ||
      swatches->ReadSwatchSet(CTN3SwatchManager::kListLocal, &payload, nullptr) != 0)
    if (skipped) *skipped += tCString(u"Local swatches\n");
}
