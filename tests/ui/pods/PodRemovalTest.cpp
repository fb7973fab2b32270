/*
 * Checks how the list of removed pods is read from and written to a stream of chunks. The first
 * test builds such streams by hand, some of them damaged, and compares the ids kept and the
 * result. The second lets one manager write its list and a second one read it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "ui/pods/PodManager.h"

namespace {

// One chunk of the removed-pods record as it lies in the file, its size
// field written as given.
void AppendChunk(tCMemFile& stream, int32_t tag, int64_t size, const std::vector<uint8_t>& bytes) {
  // Tag in 4 bytes, size in 8, then the bytes, all in the machine's own byte order. The size need
  // not match the bytes, which is how the damaged cases are made.
  stream.Write(&tag, sizeof(tag));
  stream.Write(&size, sizeof(size));
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int>(bytes.size()));
}

std::vector<uint8_t> IdBytes(int32_t id) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&id);
  return {bytes, bytes + sizeof(id)};
}

struct SChunk {
  int32_t tag;
  int64_t size;
  std::vector<uint8_t> bytes;
};

TEST(PodRemovalTest, TheStoredListKeepsEachPodOnceAndStopsAtDamage) {
  constexpr int kStencils = CTN3PodManager::kStencilPod;
  constexpr int kLayers = CTN3PodManager::kLayerPod;
  struct Case {
    const char* name;
    std::vector<SChunk> chunks;
    std::vector<int32_t> kept;
    int result;
  };
  // Ids read before the damage are kept even when the result is a failure. A size of -8 counts as
  // damage, while 1 << 20 with 4 bytes behind it fails as a read. A 2-byte chunk is too short for
  // an id and is ignored without an error. Unknown ids and other tags are passed over, and reading
  // goes on behind them.
  const Case cases[] = {
      {"two pods", {{0, 4, IdBytes(kStencils)}, {0, 4, IdBytes(kLayers)}}, {kStencils, kLayers}, 0},
      {"a pod twice", {{0, 4, IdBytes(kStencils)}, {0, 4, IdBytes(kStencils)}}, {kStencils}, 0},
      {"no pod's id",
       {{0, 4, IdBytes(12345)}, {0, 4, IdBytes(0)}, {0, 4, IdBytes(kLayers)}},
       {kLayers},
       0},
      {"another tag passed over",
       {{7, 4, IdBytes(kStencils)}, {0, 4, IdBytes(kLayers)}},
       {kLayers},
       0},
      {"a negative length",
       {{0, 4, IdBytes(kStencils)}, {0, -8, IdBytes(kLayers)}},
       {kStencils},
       kResultDamaged},
      {"an oversized length",
       {{0, 4, IdBytes(kStencils)}, {0, 1 << 20, IdBytes(kLayers)}},
       {kStencils},
       kResultReadWriteFailed},
      {"the last id cut short", {{0, 4, IdBytes(kStencils)}, {0, 2, {1, 2}}}, {kStencils}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tCMemFile stream;
    for (const SChunk& chunk : c.chunks) AppendChunk(stream, chunk.tag, chunk.size, chunk.bytes);
    // Writing left the position at the end, where there would be nothing to read.
    ASSERT_EQ(stream.SeekToStart(), 0);
    CTN3PodManager pods;
    EXPECT_EQ(pods.ReadRemovedPods(&stream), c.result);
    EXPECT_EQ(pods.GetRemovedPods(), c.kept);
  }
}

TEST(PodRemovalTest, TheListIsWrittenOnlyWhenAPodIsRemovedAndReadsBack) {
  CTN3PodManager pods;
  tCMemFile empty;
  // With nothing removed, not even an empty chunk header is written.
  EXPECT_EQ(pods.WriteRemovedPods(&empty), 0);
  EXPECT_EQ(empty.GetLength(), 0);
  pods.SetPodRemoved(CTN3PodManager::kSwatchPod, 1, 0);
  pods.SetPodRemoved(CTN3PodManager::kToolPod, 1, 0);
  // The swatch pod is removed a second time, yet is expected once, at its first place before the
  // tool pod.
  pods.SetPodRemoved(CTN3PodManager::kSwatchPod, 1, 0);
  tCMemFile stream;
  ASSERT_EQ(pods.WriteRemovedPods(&stream), 0);
  ASSERT_EQ(stream.SeekToStart(), 0);
  // The written list lies inside an outer chunk tagged kRemovedPodsTag, while ReadRemovedPods
  // expects what is inside it. The outer chunk is therefore unwrapped into payload first.
  tCChunkWalker walk(&stream);
  ASSERT_TRUE(walk.Next());
  EXPECT_EQ(walk.Tag(), CTN3PodManager::kRemovedPodsTag);
  tCMemFile payload;
  std::vector<uint8_t> bytes(static_cast<size_t>(walk.Size()));
  ASSERT_EQ(walk.ReadBytes(bytes.data(), walk.Size()), 0);
  payload.Write(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_EQ(payload.SeekToStart(), 0);
  CTN3PodManager again;
  EXPECT_EQ(again.ReadRemovedPods(&payload), 0);
  EXPECT_EQ(again.GetRemovedPods(),
            (std::vector<int32_t>{CTN3PodManager::kSwatchPod, CTN3PodManager::kToolPod}));
}

}  // namespace
