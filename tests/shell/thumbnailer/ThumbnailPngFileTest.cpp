#include "shell/thumbnailer/ThumbnailPngFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "shell/tn3thumb/ThumbBitmap.h"
#include "tests/platform/SyncWatch.h"

namespace {

// A file manager keeps the thumbnail it finds: one cut short by a crash
// right after its rename would stay wrong. The picture is synced whole
// under its temporary name, the folder after the rename.
TEST(ThumbnailPngFile, TheThumbnailIsSyncedBeforeItTakesItsName) {
  char folder[] = "/tmp/tintora-thumbnail-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::filesystem::path output = std::filesystem::path(folder) / "thumb.png";
  std::ofstream(output) << "the thumbnail before";
  std::vector<uint32_t> pixels(256 * 256, 0xFF2050A0u);
  const SThumbBitmap bitmap{256, 256, pixels.data()};
  {
    const CSyncWatch watch;
    ASSERT_TRUE(WriteThumbnailPng(bitmap, output.string()));
    EXPECT_EQ(watch.PlacementFault(output.string()), "");
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
