/*
 * Checks how install records are read, how display names are put together and how a content folder
 * is given its kind. Records are assembled byte by byte from raw chunks, written to a real file
 * and read back through ReadRecord, which gathers the outcome in one value. Tests compare the
 * result code and the contents separately, because a damaged record can succeed with only part of
 * its fields. The folder test registers an interface of its own, as the answer depends on there
 * being one.
 */
#include "content/packages/InstallRecord.h"
#include "content/packages/PackageGroupKinds.h"
#include "framework/base/File.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "tests/content/packages/PackageTesting.h"

namespace {

class InstallRecordTest : public PackageTest {
 protected:
  struct SRead {
    int result;
    tCString name;
    tCString author;
    tCString description;
    std::vector<std::string> lines;
  };
  // With nameOnly the other outputs are null, and the reader then keeps the first name it meets; a
  // full read lets a later name chunk replace an earlier one. The preview is not handed back, so a
  // bad picture shows only in the result.
  SRead ReadRecord(const std::string& bytes, bool nameOnly = false) {
    tCFile file;
    const tCFRef ref(Wide(WriteRaw("record", bytes)));
    EXPECT_EQ(file.OpenExisting(&ref, 1), 0);
    SRead read{};
    tCArray<tCString> lines;
    CImage preview;
    read.result = nameOnly ? ReadInstallRecord(&file, &read.name, nullptr, nullptr, nullptr, nullptr)
                           : ReadInstallRecord(&file, &read.name, &read.author, &read.description,
                                               &preview, &lines);
    for (int i = 0; i < lines.GetCount(); ++i) read.lines.push_back(Narrow(lines[i]));
    return read;
  }
};

TEST_F(InstallRecordTest, RecordsReadAsTheirChunksSay) {
  // Chunk 2 holds the name, 3 the author and 4 the description. The author comes back without its
  // surrounding blanks, and of the description only the first line is kept.
  const std::string texts = raw::Identifier() + raw::Chunk(2, raw::Line("Name")) +
                            raw::Chunk(3, raw::Line(" Ann ")) +
                            raw::Chunk(4, raw::Line("one\r\ntwo"));
  SRead plain = ReadRecord(texts);
  EXPECT_EQ(plain.result, 0);
  EXPECT_EQ(plain.name, u"Name");
  EXPECT_EQ(plain.author, u"Ann");
  EXPECT_EQ(plain.description, u"one");
  EXPECT_TRUE(plain.lines.empty());

  SRead lines = ReadRecord(texts + raw::Chunk(0, raw::Line(" >Stickers - G")) +
                           raw::Chunk(0, raw::Line("")) + raw::Chunk(0, raw::Line("/a|/b")) +
                           raw::Chunk(2, raw::Line("Later")));
  // Chunks numbered 0 are collected in file order. An empty line keeps its place in the list, so
  // positions still match the record.
  EXPECT_EQ(lines.lines, (std::vector<std::string>{">Stickers - G", "", "/a|/b"}));
  EXPECT_EQ(lines.name, u"Later");
  EXPECT_EQ(ReadRecord(texts + raw::Chunk(2, raw::Line("Later")), true).name, u"Name");

  // Not a record, or one cut short: what was read stays, and no failure.
  EXPECT_EQ(ReadRecord("").result, 0);
  EXPECT_TRUE(ReadRecord("plain text, no chunks").name.IsEmpty());
  // Only the first 20 bytes of the last chunk are appended, so the record ends inside it, after
  // three whole chunks.
  SRead cut = ReadRecord(texts + raw::Chunk(0, raw::Line("/a|/b")).substr(0, 20));
  EXPECT_EQ(cut.result, 0);
  EXPECT_EQ(cut.name, u"Name");
  // Unlike a cut, a chunk 5 whose bytes are no picture makes the read fail.
  EXPECT_EQ(ReadRecord(texts + raw::Chunk(5, "no picture")).result, kResultCreateFailed);
  // A record keeps the preview its package was installed with, however
  // large a listing would find it.
  CImage wide(4097, 1);
  wide.Clear();
  tCMemFile png;
  // Encoded in memory first, so that chunk 5 carries a real PNG.
  ASSERT_EQ(SaveImageToStream(&png, &wide, u"PNG", ImageSaveOptions{}), 0);
  const std::string picture(reinterpret_cast<const char*>(png.GetData()),
                            static_cast<size_t>(png.GetLength()));
  EXPECT_EQ(ReadRecord(texts + raw::Chunk(5, picture)).result, 0);
  EXPECT_EQ(ReadInstallRecord(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            kResultBadParameter);
}

TEST_F(InstallRecordTest, DisplayNamesAndGroupKinds) {
  // The same string serves every call, so each result must replace the one before; otherwise the
  // second would still begin with " - Name".
  tCString out;
  EXPECT_EQ(BuildDisplayName(out, 12, -1, u"Name"), u" - Name");
  EXPECT_EQ(BuildDisplayName(out, -1, -1, u""), u" - ");
  // Without an interface the tool's name is empty: only its space shows.
  EXPECT_EQ(BuildDisplayName(out, kToolPresetGroupKind, 12345, u"N").Left(1), u" ");
  EXPECT_EQ(BuildDisplayName(out, kToolPresetGroupKind, kNoToolInTitle, u"N").Left(1), u" ");
  EXPECT_EQ(GroupKindFromMenuItem(109021), 1);
  // The id does not fit a positive int, so the cast passes its 32 bits on as a negative number.
  EXPECT_EQ(GroupKindFromMenuItem(static_cast<int>(0xB2D0605Bu)), 9);
  EXPECT_EQ(GroupKindFromMenuItem(4900), kToolPresetGroupKind);
}

TEST_F(InstallRecordTest, FoldersAreClassifiedByTheRootTheyLieUnder) {
  // Both start at 7, which no case expects, so a value left unwritten would show.
  int32_t kind = 7;
  int32_t value = 7;
  // Called before an interface is registered: the same path is refused here and classified two
  // lines further on.
  EXPECT_EQ(ClassifyContentFolder(Wide(Stickers("Mine")), &kind, &value), kResultBadParameter);
  CTN3UIManager manager;
  SetUIManager(&manager);
  EXPECT_EQ(ClassifyContentFolder(Wide(Stickers("Mine")), &kind, &value), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(ClassifyContentFolder(Wide(App("STENCILS/x")), &kind, &value), 0);
  EXPECT_EQ(kind, 3);
  // A folder outside the content roots is no error: the call succeeds and sets both values to -1.
  // An unknown tool below Presets also gives kind -1, but with kResultHandled.
  EXPECT_EQ(ClassifyContentFolder(Wide(scratch.Path("elsewhere")), &kind, &value), 0);
  EXPECT_EQ(kind, -1);
  EXPECT_EQ(value, -1);
  EXPECT_EQ(ClassifyContentFolder(Wide(App("Presets/No Such Tool/G")), &kind, &value),
            kResultHandled);
  EXPECT_EQ(kind, -1);
  const int32_t oilBrush = CTN3UIManager::CommandFromToolId(4900);
  const std::string tool = Narrow(manager.GetCommandName(oilBrush));
  // An empty name would turn the path below into "Presets//G" and test something else.
  ASSERT_FALSE(tool.empty());
  EXPECT_EQ(ClassifyContentFolder(Wide(App("Presets/" + tool + "/G")), &kind, &value), 0);
  EXPECT_EQ(kind, kToolPresetGroupKind);
  EXPECT_EQ(value, oilBrush);
  // The manager is local to this test, so the process-wide pointer must let go of it before it is
  // destroyed.
  SetUIManager(nullptr);
}

}  // namespace
