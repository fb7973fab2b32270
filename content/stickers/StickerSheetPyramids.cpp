// The pyramids of a whole sheet at once, as its preview draws every
// sticker small: the stickers are independent, so they share the workers.
#include "content/stickers/Sticker.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/JobGroup.h"
#include "framework/base/Result.h"

namespace {

int BuildStickerPyramids(intptr_t sticker) {
  return reinterpret_cast<CSticker*>(sticker)->BuildPyramids();
}

}  // namespace

int CStickerSheet::BuildPyramids() {
  const bool jobs = tCJobGroup::IsMultithreaded() && tCJobGroup::GetWorkerCount() >= 2 &&
                    stickers.GetCount() >= 2;
  tCJobGroup group;
  for (int i = 0; i < stickers.GetCount(); ++i) {
    CSticker* sticker = stickers[i];
    if (!sticker || sticker->ArePyramidsBuilt()) continue;
    // A job the group cannot take runs here.
    if (!jobs || group.PostFunction(BuildStickerPyramids, reinterpret_cast<intptr_t>(sticker)))
      sticker->BuildPyramids();
  }
  group.WaitAll();
  return kResultSuccess;
}
