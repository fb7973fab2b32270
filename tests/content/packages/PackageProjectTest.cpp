// The package creator's project file: what the writer puts down reads back,
// and a file from outside is read only as far as it is sound.
#include "content/packages/PackageProject.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "tests/content/packages/PackageTesting.h"

namespace {

// Reads a project from bytes in memory. The stream stands at its end after writing, so without the
// seek the reader would find nothing. What was read before an error is returned along with the
// result.
SPackageProject ReadBytes(const std::string& bytes, int* result) {
  tCMemFile stream;
  if (!bytes.empty()) stream.Write(bytes.data(), static_cast<int>(bytes.size()));
  stream.SeekToStart();
  SPackageProject project;
  *result = ReadPackageProject(&stream, &project);
  return project;
}

TEST(PackageProjectTest, GroupLinesKeepTheirToolCommandAndFilesTheirGroup) {
  SPackageProject written;
  written.name = u"Garden";
  written.description = u"Leaves";
  written.groups.push_back({u"Sheets", 1, -1, {u"/a/oak.tss", u"/a/elm.tss"}});
  // A command close to the largest 32 bit value, to show that it survives the way through text
  // next to the -1 of the other group.
  written.groups.push_back({u"Set A", 2, 0x7FFFFFF0, {u"/b/brush.tpr"}});
  tCMemFile stream;
  ASSERT_EQ(WritePackageProject(&stream, written), 0);
  // The search below takes 38 bytes: the 19 characters of "Sheets|1|4294967295" at two bytes each,
  // without the line end.
  const std::string bytes(reinterpret_cast<const char*>(stream.GetData()),
                          static_cast<size_t>(stream.GetDataSize()));
  // No tool is written as the unsigned form of -1.
  EXPECT_NE(bytes.find(raw::Line("Sheets|1|4294967295").substr(0, 38)), std::string::npos);
  int result = -1;
  const SPackageProject read = ReadBytes(bytes, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(read.name, u"Garden");
  EXPECT_TRUE(read.author.IsEmpty());
  EXPECT_EQ(read.preview, nullptr);
  ASSERT_EQ(read.groups.size(), 2u);
  EXPECT_EQ(read.groups[0].toolCommand, -1);
  EXPECT_EQ(read.groups[0].files.size(), 2u);
  EXPECT_EQ(read.groups[1].toolCommand, 0x7FFFFFF0);
  EXPECT_EQ(read.groups[1].files[0], u"/b/brush.tpr");
}

TEST(PackageProjectTest, AnOutsideFileIsReadOnlyAsFarAsItIsSound) {
  const std::string group = raw::Chunk(4, raw::Line("Sheets|1|4294967295"));
  const std::string file = raw::Chunk(5, raw::Line("/a/oak.tss"));
  // The last two numbers are the groups read and the files of the first group, also where the read
  // ends with an error.
  struct SCase {
    const char* what;
    std::string bytes;
    int result;
    size_t groups;
    size_t files;
  };
  // A file belongs to the latest group line. A malformed line is ignored, so the file after it
  // goes to Sheets; a line with an empty name closes Sheets, so the file after it is dropped.
  // Broken lengths give 25, but groups and files read up to there are kept.
  const SCase cases[] = {
      {"files before any group line go nowhere", file + group + file, 0, 1, 1},
      {"a line of two fields leaves the files to the group before",
       group + raw::Chunk(4, raw::Line("Other|3")) + file, 0, 1, 1},
      {"a group without a name takes no files",
       group + raw::Chunk(4, raw::Line("|3|4294967295")) + file, 0, 1, 0},
      {"a payload longer than the file ends the read", group + raw::Chunk(5, "ab", 1 << 30), 25, 1,
       0},
      {"a negative length ends the read", group + raw::Chunk(5, "ab", -4) + file, 25, 1, 0},
      {"a header cut short ends the read", group + file + std::string("\x05\0\0", 3), 25, 1, 1},
      {"a preview that does not decode is left out", raw::Chunk(0, "not a png") + group, 0, 1, 0},
      {"nothing at all", "", 0, 0, 0},
  };
  for (const SCase& c : cases) {
    int result = -1;
    const SPackageProject read = ReadBytes(c.bytes, &result);
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(read.preview, nullptr) << c.what;
    ASSERT_EQ(read.groups.size(), c.groups) << c.what;
    // With no group there is no first element to look at.
    if (c.groups) { EXPECT_EQ(read.groups[0].files.size(), c.files) << c.what; }
  }
}

TEST(PackageProjectTest, TextsAreCutToThePromptsLimits) {
  const std::string long_text(600, 'd');
  int result = -1;
  const SPackageProject read =
      ReadBytes(raw::Chunk(1, raw::Line(std::string(5000, 'n'))) + raw::Chunk(3, raw::Line(long_text)),
                &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(read.name.GetLength(), kProjectTextLimit);
  EXPECT_EQ(read.description.GetLength(), kProjectDescriptionLimit);
}

}  // namespace
