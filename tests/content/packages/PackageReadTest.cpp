/*
 * Feeds the reader hand-made bytes, sound and broken, and checks the result code together with
 * what the package holds afterwards. The files are put together from single chunks, so that one
 * size, tag or text can be wrong while the rest stays valid. Groups read before an error remain in
 * the package, so a failed read is not the same as an empty one. Reading also must not create
 * folders, which the test of the group names looks at.
 */
#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "tests/content/packages/PackageTesting.h"

namespace {

using PackageReadTest = PackageTest;

// The chunks that come before the groups, with the author and description texts empty. Cases that
// need a faulty identifier or signature build their own beginning instead.
std::string Header() {
  return raw::Signature() + raw::Identifier() + raw::Chunk(1, raw::Int32(1)) +
         raw::Chunk(2, raw::Line("P")) + raw::Chunk(3, raw::Line("")) + raw::Chunk(4, raw::Line(""));
}
std::string OneGroup(const std::string& name = "G") {
  return raw::Group(1, name, raw::Entry("/made/a.png", "A"));
}

TEST_F(PackageReadTest, HandMadeFilesReadAsTheirChunksSay) {
  struct SCase {
    const char* what;
    std::string bytes;
    int result;
    // Groups held after the read, whether it succeeded or not.
    int groups;
  };
  const std::string good = Header() + OneGroup();
  // A wrong size of chunk 7 stops the read at once, before the group: 0 groups. A missing or zero
  // identifier is found after the group was read: 1 group. Without the signature nothing is read,
  // and the result is a bad parameter instead of a failed read.
  const SCase cases[] = {
      {"unknown tags are skipped", raw::Signature() + raw::Chunk(99, "xyz") + raw::Identifier() +
                                       raw::Chunk(1234, std::string(40, 'q')) + OneGroup(),
       0, 1},
      {"a header ending exactly at the end", good + raw::Chunk(42, ""), 0, 1},
      {"a header cut short", good + std::string(7, '\0'), kResultCreateFailed, 1},
      {"a payload running past the end", good + raw::Chunk(6, "abc", 1000), kResultCreateFailed, 1},
      {"a group's own size running past the end", Header() + OneGroup().substr(0, 30),
       kResultCreateFailed, 0},
      {"an entry running past its group",
       Header() + raw::Chunk(6, raw::Chunk(0, raw::Int32(1)) + raw::Chunk(3, "x", 500)),
       kResultCreateFailed, 0},
      {"a negative size", good + raw::Chunk(5, "", -5), kResultCreateFailed, 1},
      {"chunk 7 of 15 bytes", raw::Signature() + raw::Chunk(7, std::string(15, 1)) + OneGroup(),
       kResultCreateFailed, 0},
      {"chunk 7 of 17 bytes", raw::Signature() + raw::Chunk(7, std::string(17, 1)) + OneGroup(),
       kResultCreateFailed, 0},
      {"no chunk 7", raw::Signature() + OneGroup(), kResultCreateFailed, 1},
      {"an identifier of zeros", raw::Signature() + raw::Identifier(0) + OneGroup(),
       kResultCreateFailed, 1},
      {"no signature", raw::Identifier() + OneGroup(), kResultBadParameter, 0},
      {"a bad preview is dropped", Header() + raw::Chunk(5, "not a picture") + OneGroup(), 0, 1},
      {"no groups", Header(), 0, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    CTN3PackageFile package;
    EXPECT_EQ(package.Read(tCFRef(Wide(WriteRaw("case.tpk", c.bytes)))), c.result);
    EXPECT_EQ(package.GetGroupCount(), c.groups);
    EXPECT_EQ(package.GetPreview(), nullptr);
  }
}

TEST_F(PackageReadTest, TheSignatureIsFoundWithoutCaseOrPadding) {
  struct SCase {
    std::string bytes;
    int isPackage;
  };
  // Chunks with other tags before the signature are skipped. Spaces and tabs around the text do
  // not matter, but one letter more does. Eleven bytes are one short of a chunk header.
  const SCase cases[] = {
      {raw::Chunk(0, raw::Line("tintora 3 resource package file")), 1},
      {raw::Chunk(0, raw::Line(" \tTINTORA 3 RESOURCE PACKAGE FILE  ")), 1},
      {raw::Chunk(0, raw::Line("TINTORA 3 RESOURCE PACKAGE FILES")), 0},
      {raw::Chunk(5, "") + raw::Signature(), 1},
      {raw::Chunk(0, raw::Line("")), 0},
      {"", 0},
      {std::string(11, '\0'), 0},
  };
  for (const SCase& c : cases) {
    tCFile file;
    const tCFRef ref(Wide(WriteRaw("sig.tpk", c.bytes)));
    ASSERT_EQ(file.OpenExisting(&ref, 1), 0);
    EXPECT_EQ(CTN3PackageFile::IsPackageFile(&file), c.isPackage) << c.bytes.size();
    // After a no the stream is back at its start, so the caller can go on reading it from the
    // first byte.
    if (!c.isPackage) {
      EXPECT_EQ(file.GetPosition(), 0);
    }
  }
  EXPECT_EQ(CTN3PackageFile::IsPackageFile(nullptr), 0);
}

TEST_F(PackageReadTest, GroupNamesThatAreNoFolderNameGetNoFolder) {
  std::filesystem::create_directories(Stickers("Fine"));
  std::string groups;
  for (const char* name : {"Fine", "a:b", "..", "", "x/y", "a\\b", "...", "Missing"})
    groups += OneGroup(name);
  // The name is fine here, but kind 2 has its folders below a tool, and -1 names none.
  groups += raw::Group(2, "Tools", raw::Entry("/a.png", "A"), -1);
  CTN3PackageFile package;
  ASSERT_EQ(package.Read(tCFRef(Wide(WriteRaw("names.tpk", Header() + groups)))), 0);
  ASSERT_EQ(package.GetGroupCount(), 9);
  EXPECT_EQ(Narrow(package.GetGroup(0)->GetFolder().GetPath()), Stickers("Fine/"));
  // An empty path has two causes: the name or tool is unfit, or, at index 7, the folder of a good
  // name does not exist yet.
  for (int i = 1; i < 9; ++i) {
    SCOPED_TRACE(Narrow(package.GetGroup(i)->GetName()));
    EXPECT_TRUE(package.GetGroup(i)->GetFolder().GetPath().IsEmpty());
  }
  // Resolving tells the two apart: "Missing" gives 0, the unfit ones a bad parameter. The argument
  // 0 leaves the folder unmade, as the last check shows.
  EXPECT_EQ(package.GetGroup(7)->ResolveFolder(0), 0);
  for (int i : {1, 2, 3, 4, 5, 6, 8}) EXPECT_EQ(package.GetGroup(i)->ResolveFolder(0), kResultBadParameter);
  // Reading makes nothing.
  EXPECT_FALSE(std::filesystem::exists(Stickers("Missing")));
}

TEST_F(PackageReadTest, TextsAreTrimmedAndEndAtTheirFirstLineBreak) {
  // The name chunk comes twice, and the later one wins. The entry's path is trimmed and cut behind
  // its last backslash, which leaves "a.png".
  const std::string bytes = raw::Signature() + raw::Identifier() +
                            raw::Chunk(2, raw::Line("  first name\t")) +
                            raw::Chunk(2, raw::Line("\t later name ")) +
                            raw::Chunk(4, raw::Line("line one\r\nline two")) +
                            raw::Group(1, "  Spaced  ", raw::Entry("  C:\\made\\a.png ", "A"));
  CTN3PackageFile package;
  ASSERT_EQ(package.Read(tCFRef(Wide(WriteRaw("texts.tpk", bytes)))), 0);
  EXPECT_EQ(package.GetName(), u"later name");
  EXPECT_EQ(package.GetDescription(), u"line one");
  ASSERT_EQ(package.GetGroupCount(), 1);
  EXPECT_EQ(package.GetGroup(0)->GetName(), u"Spaced");
  EXPECT_EQ(package.GetGroup(0)->GetEntry(0)->GetFileName(), u"a.png");
}

}  // namespace
