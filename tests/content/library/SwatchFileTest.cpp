// Swatch files the user imports and exports, and the global list kept in
// the settings file from one run to the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/library/ResourceCollection.h"
#include "content/library/SwatchFile.h"
#include "content/library/SwatchSet.h"
#include "framework/base/Chunks.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "tests/content/library/SwatchTesting.h"

namespace {

using swatch_test::kSignature;
using swatch_test::SwatchManagerTest;
using Manager = CTN3SwatchManager;

std::u16string Wide(const std::string& text) { return std::filesystem::path(text).u16string(); }

std::string Bytes(const std::string& path) {
  // A file that is missing reads as an empty string, so a failed export shows up in the comparison
  // that follows.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The signature line as UTF-16 bytes, CR LF included.
std::string SignatureLine() {
  std::string bytes;
  for (char16_t unit : std::u16string(kSignature) + u"\r\n") {
    // The low byte comes first, so CR LF becomes 0D 00 0A 00. Building the bytes by hand fixes the
    // layout on disk without relying on the writer under test.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

class SwatchFileTest : public SwatchManagerTest {
 protected:
  std::string Export(int list, const std::string& name) {
    const std::string path = scratch.Path(name);
    // The path is scripted first because ExportSwatches asks for it through the dialog.
    dialogs.ScriptPath(Wide(path));
    EXPECT_EQ(swatches->ExportSwatches(list), 0);
    return path;
  }
  void Import(int list, const std::string& path, int replace) {
    dialogs.ScriptPath(Wide(path));
    // The result is 0 even for a file that cannot be read. Such a failure is reported to the user
    // instead, so tests of bad files have to look at Shown.
    EXPECT_EQ(swatches->ImportSwatches(list, replace), 0);
  }
};

TEST_F(SwatchFileTest, ExportAndImportRoundTripThroughAFile) {
  Add(Manager::kListGlobal, 0xFF0000FFu, u"Blue");
  // "%%" is also the name that an unnamed swatch has after a reload, so it has to pass through a
  // file unchanged.
  Add(Manager::kListGlobal, 0xFFFFFF00u, u"%%");
  const std::string path = Export(Manager::kListGlobal, "mine.tsw");
  const std::string bytes = Bytes(path);
  ASSERT_GT(bytes.size(), SignatureLine().size());
  EXPECT_EQ(bytes.substr(0, SignatureLine().size()), SignatureLine());
  // The byte after the line already belongs to the first chunk's tag.
  EXPECT_NE(bytes[SignatureLine().size()], '\0') << "on disk no zero follows the line";

  // This swatch is there to be lost: with replace set to 1, the import must leave only the two
  // from the file.
  Add(Manager::kListLocal, 0xFF123456u, u"Old");
  Import(Manager::kListLocal, path, 1);
  EXPECT_EQ(Colours(Manager::kListLocal), (std::vector<uint32_t>{0xFF0000FFu, 0xFFFFFF00u}));
  EXPECT_EQ(Names(Manager::kListLocal), (std::vector<std::u16string>{u"Blue", u"%%"}));
  Import(Manager::kListLocal, path, 0);
  EXPECT_EQ(swatches->GetSwatchCount(Manager::kListLocal), 4) << "appending keeps the list";
  EXPECT_TRUE(Shown().empty());
  // A local list read from a file changes the painting, and the panes rebuild.
  EXPECT_EQ(backbone.Codes(), std::vector<uint32_t>(2, Manager::kMessagePaintingChanged));
  // Two imports were made, so each message is expected twice. The parentheses matter: vector(2,
  // code) holds the code two times, while braces would make a list of 2 and the code.
  EXPECT_EQ(backdrop.Codes(), std::vector<uint32_t>(2, Manager::kMessageSwatchesReordered));
}

TEST_F(SwatchFileTest, ExportReplacesAnOldFileWholeAndACancelDoesNothing) {
  const std::string path = scratch.WriteFile("old.tsw", std::string(5000, 'x'));
  Add(Manager::kListGlobal, 1, u"One");
  Export(Manager::kListGlobal, "old.tsw");
  // The expected file is the signature line followed directly by the swatch chunk. Comparing all
  // the bytes also shows that nothing of the 5000 old ones is left behind.
  tCMemFile expected;
  ASSERT_EQ(expected.Write(SignatureLine().data(), static_cast<int>(SignatureLine().size())), 0);
  ASSERT_EQ(swatches->WriteSwatchSet(Manager::kListGlobal, &expected, nullptr), 0);
  EXPECT_EQ(Bytes(path), std::string(reinterpret_cast<const char*>(expected.GetData()),
                                     static_cast<size_t>(expected.GetLength())));

  dialogs.ScriptCancel();
  EXPECT_EQ(swatches->ExportSwatches(Manager::kListGlobal), 0);
  dialogs.ScriptCancel();
  // Replacing is asked for, yet the list keeps its swatch, so it must not be emptied before a file
  // has been chosen.
  EXPECT_EQ(swatches->ImportSwatches(Manager::kListGlobal, 1), 0);
  EXPECT_TRUE(Shown().empty()) << "a cancel is quiet";
  EXPECT_EQ(swatches->GetSwatchCount(Manager::kListGlobal), 1);
}

TEST_F(SwatchFileTest, AFileThatIsNoSwatchFileIsReportedAndCostsTheListNothing) {
  Add(Manager::kListGlobal, 0xFF00FF00u, u"Kept");
  const std::string good = Export(Manager::kListGlobal, "good.tsw");
  std::string damaged = Bytes(good);
  // With three bytes gone, the chunk declares more than the file holds.
  damaged.resize(damaged.size() - 3);
  std::string otherChunk = Bytes(good);
  // Flipping the lowest bit of the tag leaves the signature line whole, so the file gets past the
  // first check and is refused at the chunk.
  otherChunk[SignatureLine().size()] ^= 1;  // the first chunk's tag
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"another signature", std::string("Not a swatch file\r\n")},
      {"a first chunk of another tag", otherChunk},
      {"a cut chunk", damaged},
      {"empty", std::string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = scratch.WriteFile("bad.tsw", c.content);
    const size_t shown = Shown().size();
    // Replace is set on purpose: the new swatches have to be read in full before the old list is
    // given up, or a damaged file would cost the user the swatches.
    Import(Manager::kListGlobal, path, 1);
    EXPECT_EQ(Shown().size(), shown + 1) << "one report";
    EXPECT_EQ(Names(Manager::kListGlobal), std::vector<std::u16string>{u"Kept"});
  }
  // Nothing changed, so the panes must not be told to rebuild.
  EXPECT_TRUE(backdrop.messages.empty());
}

TEST_F(SwatchFileTest, ReaderTakesBothLineEndsAndOnlyAFirstSwatchChunk) {
  Add(Manager::kListLocal, 0xFF010203u, u"Ink");
  tCMemFile memory;
  ASSERT_EQ(swatches->WriteSwatchFile(Manager::kListLocal, &memory, nullptr), 0);
  // The stream in memory has a zero unit between the line and the chunk, which an exported file
  // lacks. The reader has to accept both forms.
  EXPECT_EQ(memory.GetData()[SignatureLine().size()], 0) << "in memory a zero unit follows";
  Manager::SwatchList read;
  ASSERT_EQ(swatches->ReadSwatchFile(Manager::kListLocal, &memory, 0, &read), 0);
  ASSERT_EQ(read.GetCount(), 1);
  EXPECT_EQ(read[0]->name, u"Ink");
  // The list holds plain pointers, and swatches read into a caller's own list belong to the
  // caller. They are deleted first, since RemoveAll then only empties the list.
  delete read[0];
  read.RemoveAll();
  EXPECT_TRUE(backdrop.messages.empty()) << "a list of the caller's own is not announced";

  // A swatch chunk after another one is not looked for.
  tCMemFile later;
  ASSERT_EQ(later.Write(SignatureLine().data(), static_cast<int>(SignatureLine().size())), 0);
  // This chunk is well formed but of another kind. The reader does not skip it to reach the
  // swatches behind it, and the caller's list stays empty.
  ASSERT_EQ(WriteChunkInt32(&later, static_cast<int>(0xFF003401u), 1), 0);
  ASSERT_EQ(swatches->WriteSwatchSet(Manager::kListLocal, &later, nullptr), 0);
  EXPECT_EQ(swatches->ReadSwatchFile(Manager::kListLocal, &later, 0, &read), kResultInvalidFile);
  EXPECT_EQ(read.GetCount(), 0);
}

TEST_F(SwatchFileTest, TheCollectionAcceptsOnlySwatchFiles) {
  ASSERT_NE(swatches->GetCollection(), nullptr);
  // Comparing the function's address shows that the collection lists files by the same test that
  // is tried directly below.
  EXPECT_EQ(swatches->GetCollection()->GetFileFilter(), &IsSwatchFile);
  Add(Manager::kListGlobal, 1);
  // The second file spells its line with one byte per character, while a real swatch file uses
  // two, so it is refused. An empty file is refused as well and is no error.
  const struct {
    std::string path;
    int accepted;
  } cases[] = {
      {Export(Manager::kListGlobal, "a.tsw"), 1},
      {scratch.WriteFile("b.tsw", "Tintora Swatch File\r\n"), 0},
      {scratch.WriteFile("c.tsw", ""), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    tCString path;
    path.AssignNarrow(c.path.c_str());
    const tCFRef reference(path);
    tCFile file;
    ASSERT_EQ(file.OpenExisting(&reference, kFileRead), 0);
    EXPECT_EQ(IsSwatchFile(&file, nullptr), c.accepted);
  }
}

TEST_F(SwatchFileTest, TheGlobalListSurvivesARestartAndAnEmptyOneLeavesNoChunk) {
  Add(Manager::kListGlobal, 0xFFAA0000u, u"Brick");
  // A swatch without a name comes back as "%%" after the restart, so the names read back differ
  // from those added.
  Add(Manager::kListGlobal, 0xFF00AA00u, u"");
  Add(Manager::kListLocal, 0xFF0000AAu, u"Painting's own");
  Restart();
  EXPECT_EQ(Colours(Manager::kListGlobal), (std::vector<uint32_t>{0xFFAA0000u, 0xFF00AA00u}));
  EXPECT_EQ(Names(Manager::kListGlobal), (std::vector<std::u16string>{u"Brick", u"%%"}));
  EXPECT_EQ(swatches->GetSwatchCount(Manager::kListLocal), 0) << "local swatches are no setting";

  // The index -1 clears the whole list: two swatches were there and none is left after the
  // restart.
  ASSERT_EQ(swatches->DeleteSwatch(-1, Manager::kListGlobal, 0), 0);
  Restart();
  EXPECT_EQ(swatches->GetSwatchCount(Manager::kListGlobal), 0);
  tCMemFile chunk;
  // For a chunk that is not in the settings, ReadChunk gives kResultHandled, which sets a missing
  // chunk apart from an empty one.
  EXPECT_EQ(ui->GetPersistencyManager()->ReadChunk(Manager::kGlobalSwatchesChunk, &chunk),
            kResultHandled)
      << "an empty list writes no chunk";
}

}  // namespace
