// Reads arbitrary bytes as the settings' list of pods the painter removed,
// as a damaged or foreign file would arrive. Whatever the bytes, the read
// ends with a result and keeps only pods' ids, each once; what was kept,
// written again and read back, gives the same list.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/ChunkWalker.h"
#include "framework/base/MemFile.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSilentMessageBox.h"
#include "ui/pods/PodManager.h"

namespace {

void CheckKept(std::vector<int32_t> kept) {
  for (const int32_t podId : kept) FUZZ_CHECK(CTN3PodManager::IsPodId(podId));
  std::sort(kept.begin(), kept.end());
  FUZZ_CHECK(std::adjacent_find(kept.begin(), kept.end()) == kept.end());
}

// The payload of the one chunk the list is written as.
std::vector<int32_t> ReadBack(const CTN3PodManager& pods) {
  tCMemFile written;
  FUZZ_CHECK(pods.WriteRemovedPods(&written) == 0);
  CTN3PodManager again;
  if (written.GetDataSize() == 0) return again.GetRemovedPods();
  FUZZ_CHECK(written.SeekToStart() == 0);
  tCChunkWalker walk(&written);
  FUZZ_CHECK(walk.Next() && walk.Tag() == CTN3PodManager::kRemovedPodsTag);
  std::vector<uint8_t> bytes(static_cast<size_t>(walk.Size()));
  FUZZ_CHECK(walk.ReadBytes(bytes.data(), walk.Size()) == 0);
  tCMemFile payload;
  payload.Write(bytes.data(), static_cast<int>(bytes.size()));
  FUZZ_CHECK(payload.SeekToStart() == 0);
  FUZZ_CHECK(again.ReadRemovedPods(&payload) == 0);
  return again.GetRemovedPods();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tCFuzzSilentMessageBox silent;
  tCFuzzInput input(data, size);
  CTN3PodManager pods;
  pods.ReadRemovedPods(&input.Stream());
  CheckKept(pods.GetRemovedPods());
  FUZZ_CHECK(ReadBack(pods) == pods.GetRemovedPods());
  return 0;
}
