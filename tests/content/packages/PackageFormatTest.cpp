/*
 * Checks the package format from both ends: the bytes that writing produces, and what reading them
 * gives back. The layout test splits the file into chunks itself rather than through the reader,
 * so an error shared by writer and reader would still show. The remaining tests go through the
 * package class and cover texts, groups, the size limit of the preview and writes that fail.
 */
#include <cstring>
#include <filesystem>

#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "tests/content/packages/PackageTesting.h"

namespace {

// A chunk is a 12 byte header, a 4 byte tag and an 8 byte size, followed by the payload. The size
// does not count the header.
struct SChunk {
  int32_t tag;
  int64_t size;
  std::string payload;
};

std::vector<SChunk> ChunksOf(const std::string& bytes) {
  std::vector<SChunk> out;
  // Fewer than 12 bytes at the end are ignored. A size beyond the end gives a shortened payload
  // and ends the loop, as the position then lies past the data.
  for (size_t at = 0; at + 12 <= bytes.size();) {
    SChunk chunk{};
    std::memcpy(&chunk.tag, bytes.data() + at, 4);
    std::memcpy(&chunk.size, bytes.data() + at + 4, 8);
    chunk.payload = bytes.substr(at + 12, static_cast<size_t>(chunk.size));
    at += 12 + static_cast<size_t>(chunk.size);
    out.push_back(chunk);
  }
  return out;
}

using PackageFormatTest = PackageTest;

TEST_F(PackageFormatTest, TheSmallestPackageHasItsChunksInOrderBehindTheSignature) {
  const std::string bytes = ReadAll(MakePackage("small.tpk", {{"Mine", {{"a.png", "x"}}}}));
  ASSERT_GE(bytes.size(), 74u);
  // Tag 0, then size 0x42 = 66: the signature has 31 characters plus CR and LF, 33 x 2 bytes. The
  // 62 bytes compared next are the 31 characters without the line end, which makes 12 + 62 = 74
  // bytes.
  EXPECT_EQ(bytes.substr(0, 12), std::string("\0\0\0\0\x42\0\0\0\0\0\0\0", 12));
  EXPECT_EQ(bytes.substr(12, 62), raw::Line("TINTORA 3 RESOURCE PACKAGE FILE").substr(0, 62));
  const std::vector<SChunk> chunks = ChunksOf(bytes);
  std::vector<int32_t> tags;
  for (const SChunk& chunk : chunks) tags.push_back(chunk.tag);
  // Tag 5, the preview, is missing because none was set. Texts left empty still get their chunk,
  // which holds just CR LF.
  EXPECT_EQ(tags, (std::vector<int32_t>{0, 7, 1, 2, 3, 4, 6}));
  EXPECT_EQ(chunks[1].size, 16);
  // An identifier of zeros would make the reader refuse the file.
  EXPECT_NE(chunks[1].payload, std::string(16, '\0'));
  EXPECT_EQ(chunks[2].payload, raw::Int32(1));
  EXPECT_EQ(chunks[4].payload, std::string("\r\0\n\0", 4));
  // The group name "Mine": (4 + 3) x 2 bytes ending in CR LF and a zero.
  const std::vector<SChunk> group = ChunksOf(chunks[6].payload);
  ASSERT_GE(group.size(), 4u);
  EXPECT_EQ(group[1].size, (4 + 3) * 2);
  // Skips the 8 bytes of "Mine", leaving CR, LF and the closing zero at two bytes each. The chunks
  // outside the group end without that zero.
  EXPECT_EQ(group[1].payload.substr(8), std::string("\r\0\n\0\0\0", 6));
}

TEST_F(PackageFormatTest, APackageReadsBackWithItsPreviewGroupsAndTexts) {
  CTN3PackageFile written;
  written.SetAuthor(u"Ann");
  written.SetDescription(u"Three groups");
  CImage picture(3, 2);
  ASSERT_TRUE(picture.HasPixels());
  ASSERT_EQ(written.SetPreview(&picture), 0);
  const std::string path = MakePackage(
      "round.tpk", {{"One", {{"a.png", "aa"}, {"b.png", "bbb"}}}, {"Two", {{"c.txt", "c"}}},
                    {"Three", {{"d.txt", "dddd"}}}}, &written);
  CTN3PackageFile read;
  ASSERT_EQ(read.Read(tCFRef(Wide(path))), 0);
  EXPECT_EQ(0, std::memcmp(read.GetIdentifier(), written.GetIdentifier(), 16));
  EXPECT_EQ(read.GetName(), u"Name of round.tpk");
  EXPECT_EQ(read.GetAuthor(), u"Ann");
  EXPECT_EQ(read.GetDescription(), u"Three groups");
  ASSERT_NE(read.GetPreview(), nullptr);
  EXPECT_EQ(read.GetPreview()->GetWidth(), 3);
  EXPECT_EQ(read.GetPreview()->GetHeight(), 2);
  ASSERT_EQ(read.GetGroupCount(), 3);
  EXPECT_EQ(read.GetGroup(0)->GetName(), u"One");
  EXPECT_EQ(read.GetGroup(2)->GetName(), u"Three");
  ASSERT_EQ(read.GetGroup(0)->GetEntryCount(), 2);
  EXPECT_EQ(read.GetGroup(0)->GetEntry(1)->GetFileName(), u"b.png");
  // Reading lists an entry with its name but leaves its content unloaded.
  EXPECT_EQ(read.GetGroup(0)->GetEntry(1)->GetBytes(), nullptr);
  EXPECT_EQ(read.GetGroup(0)->GetKind(), 1);
}

TEST_F(PackageFormatTest, APreviewLargerThanAListingShowsIsLeftOutAndThePackageStillInstalls) {
  // The limit holds for either side: 4096 is still kept, 4097 is not.
  const struct {
    int width, height;
    bool kept;
  } cases[] = {{4096, 1, true}, {4097, 1, false}, {1, 4097, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    CTN3PackageFile written;
    CImage picture(c.width, c.height);
    picture.Clear();
    ASSERT_EQ(written.SetPreview(&picture), 0);
    const std::string path = MakePackage("wide.tpk", {{"Wide", {{"a.png", "A"}}}}, &written);
    CTN3PackageFile read;
    ASSERT_EQ(Install(path, read), 0);
    ASSERT_EQ(read.GetPreview() != nullptr, c.kept);
    if (c.kept) {
      EXPECT_EQ(read.GetPreview()->GetWidth(), c.width);
    }
    ASSERT_EQ(read.GetGroupCount(), 1);
    EXPECT_EQ(read.GetGroup(0)->GetName(), u"Wide");
    EXPECT_EQ(ReadAll(Stickers("Wide/a.png")), "A");
    // Otherwise a.png of the round before would still be there and satisfy the content check,
    // while the new file went to a_2.png.
    std::filesystem::remove_all(Stickers());
    std::filesystem::remove_all(Records());
  }
}

TEST_F(PackageFormatTest, AFailedWriteLeavesTheFileThatWasThere) {
  const std::string path = scratch.WriteFile("incoming/keep.tpk", "old content");
  CTN3PackageFile empty;
  // A package without groups is refused as a bad parameter. The second one has a group and fails
  // later, over its entry.
  EXPECT_EQ(empty.Write(tCFRef(Wide(path))), kResultBadParameter);
  CTN3PackageFile package;
  auto* group = new CTN3PackageFileGroup(1, u"G", -1);
  // Adding the empty file succeeds; the refusal comes with Write.
  ASSERT_EQ(group->AddFile(Wide(scratch.WriteFile("made/empty.png"))), 0);
  package.AddGroup(group);
  // An empty file cannot be carried.
  EXPECT_EQ(package.Write(tCFRef(Wide(path))), kResultCreateFailed);
  EXPECT_EQ(ReadAll(path), "old content");
}

}  // namespace
