#include "platform/gtk/GtkSaveName.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "tests/platform/ScratchFolder.h"

namespace platform::gtk {
namespace {

// What GTK's save dialog answers for a file picked from its list: the path
// of the name GIO shows for it.
std::string PickedFromTheList(const std::string& path) {
  g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
  g_autoptr(GFileInfo) info =
      g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME,
                        G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr);
  g_autofree gchar* folder = g_path_get_dirname(path.c_str());
  g_autofree gchar* shown =
      g_build_filename(folder, info ? g_file_info_get_display_name(info) : "?", nullptr);
  return shown;
}

using GtkSaveName = ScratchFolderTest;

TEST_F(GtkSaveName, AnswersInTheFormShownLeadBackToTheNameOnDisk) {
  const std::string latin = scratch.WriteFile("old/caf\xE9.ptg");
  const std::string shownLatin = scratch.Path("old/") + ShownSaveName(latin);
  EXPECT_EQ(shownLatin, scratch.Path("old/caf\xEF\xBF\xBD.ptg"));

  // The proposed name left as it was shown, also for a file yet to be made.
  EXPECT_EQ(SavePathOnDisk(shownLatin, latin), latin);
  const std::string fresh = scratch.Path("old/neu\xE9.png");
  EXPECT_EQ(SavePathOnDisk(scratch.Path("old/") + ShownSaveName(fresh), fresh), fresh);
  // An existing file picked from the list, or its shown name typed.
  EXPECT_NE(PickedFromTheList(latin), latin);
  EXPECT_EQ(SavePathOnDisk(PickedFromTheList(latin), ""), latin);
  EXPECT_EQ(SavePathOnDisk(shownLatin, scratch.Path("old/other.ptg")), latin);
}

TEST_F(GtkSaveName, OtherAnswersStandAsTheyAre) {
  const std::string latin = scratch.WriteFile("old/caf\xE9.ptg");
  const std::string shownLatin = scratch.Path("old/") + ShownSaveName(latin);
  const std::string plain = scratch.Path("old/plain.ptg");
  EXPECT_EQ(SavePathOnDisk(plain, ""), plain);
  EXPECT_EQ(SavePathOnDisk(plain, latin), plain);
  // The proposal's shown name in another folder is another file.
  EXPECT_EQ(SavePathOnDisk(scratch.Path(ShownSaveName(latin)), latin),
            scratch.Path(ShownSaveName(latin)));

  // A file really under the shown name is that file.
  scratch.WriteFile("old/caf\xEF\xBF\xBD.ptg");
  EXPECT_EQ(SavePathOnDisk(shownLatin, ""), shownLatin);

  // Two names shown alike cannot be told apart.
  scratch.WriteFile("two/caf\xE9.ptg");
  scratch.WriteFile("two/caf\xE8.ptg");
  const std::string shownTwo = scratch.Path("two/caf\xEF\xBF\xBD.ptg");
  EXPECT_EQ(SavePathOnDisk(shownTwo, ""), shownTwo);
}

}  // namespace
}  // namespace platform::gtk
