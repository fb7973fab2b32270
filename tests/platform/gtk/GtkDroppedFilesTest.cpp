#include "platform/gtk/GtkDroppedFiles.h"

#include <gtest/gtest.h>

namespace platform::gtk {
namespace {

TEST(GtkDroppedFilesTest, LocalFilesBecomePathsAndOtherUrisAreLeftOut) {
  // The last is a Latin-1 name: its byte outside UTF-8 keeps a unit of its own.
  const char* const uris[] = {"file:///tmp/a%20b.png", "https://example.org/c.png",
                              "file:///home/u/t%C3%BCte.ptg", "not a uri",
                              "file:///old/caf%E9.png", nullptr};
  const std::vector<std::u16string> expected = {u"/tmp/a b.png", u"/home/u/t\u00FCte.ptg",
                                                u"/old/caf\xDCE9.png"};
  EXPECT_EQ(LocalPathsOfUris(uris), expected);
}

TEST(GtkDroppedFilesTest, NoListGivesNoPaths) {
  EXPECT_TRUE(LocalPathsOfUris(nullptr).empty());
  const char* const empty[] = {nullptr};
  EXPECT_TRUE(LocalPathsOfUris(empty).empty());
}

}  // namespace
}  // namespace platform::gtk
