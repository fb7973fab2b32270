#include "platform/ConfinedFolder.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/TextCodec.h"
#include "tests/platform/FileContent.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/platform/SyncWatch.h"

namespace {

using ConfinedFolderTest = ScratchFolderTest;

// An installation's file, new or over the previous installation's, must
// be whole on the disk when a crash follows its rename: its content is
// synced while it still has its hidden name, the folder after the rename.
TEST_F(ConfinedFolderTest, APlacedFileIsSyncedBeforeItTakesTheName) {
  for (const bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "over the previous file" : "under a new name");
    const std::string group = replace ? "Brushes" : "Papers";
    const std::string target = scratch.Path(group + "/grain.png");
    if (replace) scratch.WriteFile(group + "/grain.png", "previous");
    platform::ConfinedFolder folder;
    ASSERT_EQ(folder.Open(platform::NarrowToUtf16(scratch.Path()), platform::NarrowToUtf16(group),
                          true),
              platform::FileOutcome::kDone);
    const std::u16string hidden = platform::ConfinedFolder::NewHiddenName();
    const std::string written(300 * 1024, 'n');

    CSyncWatch watch;
    ASSERT_TRUE(folder.WriteHidden(hidden, written.data(), written.size()));
    ASSERT_EQ(folder.Place(hidden, u"grain.png", replace), platform::FileOutcome::kDone);
    folder.SyncNames();
    ASSERT_EQ(FileContent(target), written);
    EXPECT_EQ(watch.PlacementFault(target), "");
  }
}

}  // namespace
