// Size presets: their file, what a damaged or odd file reads as, saving in
// the user's folder and listing both folders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "content/library/SizePreset.h"
#include "framework/base/Chunks.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "tests/content/library/SwatchTesting.h"

namespace {

using swatch_test::kSizeSignature;
using Preset = CTN3SizePreset;

// The value is above INT32_MAX, so the cast gives a negative int with the same 32 bits, the form
// in which tags are passed here.
constexpr int kIgnoredTag = static_cast<int>(0xFF003403u);

std::u16string Wide(const std::string& text) { return std::filesystem::path(text).u16string(); }

// A preset file put together chunk by chunk.
class SPresetFile {
 public:
  explicit SPresetFile(const std::u16string& line = std::u16string(kSizeSignature) + u"2") {
    // Each UTF-16 unit goes in as two bytes, CR LF included, and no zero unit follows, as in a
    // file on disk.
    for (char16_t unit : line + u"\r\n") Put(static_cast<uint16_t>(unit));
  }
  SPresetFile& Real(int tag, float value) { return Header(tag, 4).Put(value); }
  SPresetFile& Whole(int tag, int32_t value) { return Header(tag, 4).Put(value); }
  // Writes a tag and a size but no value, so a case can promise bytes that do not follow. The
  // int64_t parameter matters: Put writes as many bytes as its argument's type has, and a plain
  // int would give a 4-byte size instead of 8.
  SPresetFile& Header(int tag, int64_t size) { return Put(tag).Put(size); }
  // A stream over the bytes, at its start.
  tCMemFile& Stream() {
    // Every call makes a new stream and drops the one before, so a reference from an earlier call
    // must not be used after the next one.
    m_stream = std::make_unique<tCMemFile>();
    m_stream->Write(m_bytes.data(), static_cast<int>(m_bytes.size()));
    m_stream->SeekToStart();
    return *m_stream;
  }

 private:
  template <class T>
  SPresetFile& Put(T value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    m_bytes.insert(m_bytes.end(), p, p + sizeof value);
    return *this;
  }
  std::vector<unsigned char> m_bytes;
  // Shared and not unique, because the table of cases is copied and a unique_ptr member would make
  // this class impossible to copy.
  std::shared_ptr<tCMemFile> m_stream;
};

class SizePresetTest : public swatch_test::SwatchManagerTest {
 protected:
  std::string UserFolder() const {
    return scratch.Path("home/.local/share/Brackwel Works/Tintora 3/Size Presets/");
  }
  std::string BuiltInFolder() const { return scratch.ProgramFolder() + "Size Presets/"; }
  std::string Write(const std::string& path, tCMemFile& content) {
    // WriteFile wants a path relative to the scratch folder, so the scratch prefix is cut off. The
    // path passed in has to start with that prefix.
    const std::string written = scratch.WriteFile(path.substr(scratch.Path().size()));
    std::ofstream(written, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.GetData()), content.GetDataSize());
    return written;
  }
};

TEST_F(SizePresetTest, ASavedPresetReadsBackWithItsFileAsItsName) {
  Preset saved;
  EXPECT_EQ(saved.IsComplete(), 0) << "a new preset is not complete";
  saved.width = 21.0f;
  saved.height = 29.7f;
  saved.resolution = 300.0f;
  saved.units = 3;
  saved.paneMode = 0;
  const std::string path = UserFolder() + "A4 Portrait.tsz";
  // The dialog's answer has to be scripted before SaveToFile, which asks for the path while it
  // runs.
  dialogs.ScriptPath(Wide(path));
  ASSERT_EQ(saved.SaveToFile(), 0);
  EXPECT_TRUE(Shown().empty());
  ASSERT_FALSE(dialogs.GetAsked().empty());
  const platform::FileDialogRequest asked = dialogs.GetAsked().back().request;
  // The trailing slash is dropped, as the dialog may be given the folder without one. Either field
  // of the request may carry it.
  const std::u16string folder = Wide(UserFolder()).substr(0, Wide(UserFolder()).size() - 1);
  EXPECT_TRUE(asked.proposedPath.starts_with(folder) || asked.initialFolder.starts_with(folder))
      << "presets are saved in the user's folder";

  tCFRef file(tCString(Wide(path).c_str()));
  Preset read;
  ASSERT_EQ(read.LoadFromFile(&file), 0);
  // The name is not stored among the five chunks; it comes from the file's name without the
  // extension.
  EXPECT_EQ(read.name, u"A4 Portrait");
  EXPECT_FLOAT_EQ(read.width, 21.0f);
  EXPECT_FLOAT_EQ(read.height, 29.7f);
  EXPECT_FLOAT_EQ(read.resolution, 300.0f);
  EXPECT_EQ(read.units, 3);
  EXPECT_EQ(read.paneMode, 0);
  EXPECT_EQ(read.IsComplete(), 1);

  // The layout: the signature line without a zero, then the five chunks.
  tCMemFile expected;
  ASSERT_EQ(saved.WriteToStream(&expected), 0);
  std::ifstream disk(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(disk), std::istreambuf_iterator<char>()};
  ASSERT_EQ(bytes.size(), static_cast<size_t>(expected.GetDataSize()));
  EXPECT_EQ(std::memcmp(bytes.data(), expected.GetData(), bytes.size()), 0);
  const std::u16string line = std::u16string(kSizeSignature) + u"2\r\n";
  // The signature line takes two bytes per unit, and each of the five chunks has a 12-byte header
  // and a 4-byte value, so the chunks add 5 * 16 = 80 bytes.
  EXPECT_EQ(bytes.size(), 2 * line.size() + 5 * (12 + 4));
}

TEST_F(SizePresetTest, ReadsEachKindOfFileAsItShould) {
  // A NaN compares false with everything, so a clamp made of comparisons lets it through; it has
  // to be caught by a test of its own.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  // A field that is not read stays at -1. Out-of-range values are pulled to the nearest limit:
  // width 0 gives 1, height 99999 gives 32000, resolution 1 gives 10 and unit 9 gives 5. An error
  // does not undo earlier chunks, so a width of 100 before a chunk of length 0 is kept although
  // the result is 17.
  const struct {
    const char* what;
    SPresetFile file;
    // Length errors come in two kinds. A size that cannot be right, such as 0, 2 for a 4-byte
    // field or one beyond the file, gives 17. A proper size of 4 with no value behind it gives 16.
    int result;
    float width, height, resolution;
    int units;
  } cases[] = {
      {"wrong signature", SPresetFile(u"Other Size v2").Real(Preset::kTagWidth, 5), 6, -1, -1, -1,
       -1},
      {"another version digit",
       SPresetFile(std::u16string(kSizeSignature) + u"7")
           .Real(Preset::kTagWidth, 640)
           .Whole(Preset::kTagUnits, 0),
       0, 640, -1, -1, 0},
      {"leading blanks",
       SPresetFile(std::u16string(u"  ") + kSizeSignature + u"2").Real(Preset::kTagHeight, 480), 0,
       -1, 480, -1, -1},
      {"the skipped tag and an unknown one",
       SPresetFile().Whole(kIgnoredTag, 9).Real(0x1234, 3).Real(Preset::kTagWidth, 100), 0, 100, -1,
       -1, -1},
      {"length 0 after good chunks",
       SPresetFile().Real(Preset::kTagWidth, 100).Header(Preset::kTagHeight, 0), 17, 100, -1, -1,
       -1},
      {"length beyond the file", SPresetFile().Header(Preset::kTagHeight, 1 << 20), 17, -1, -1, -1,
       -1},
      {"a chunk cut short", SPresetFile().Header(Preset::kTagHeight, 4), 16, -1, -1, -1, -1},
      {"width 0 and height 99999 clamped",
       SPresetFile().Real(Preset::kTagWidth, 0).Real(Preset::kTagHeight, 99999), 0, 1, 32000, -1,
       -1},
      {"resolution and unit clamped",
       SPresetFile().Real(Preset::kTagResolution, 1).Whole(Preset::kTagUnits, 9), 0, -1, -1, 10, 5},
      {"a NaN width and an infinite resolution keep their values",
       SPresetFile().Real(Preset::kTagWidth, nan).Real(Preset::kTagResolution, infinity), 0, -1, -1,
       -1, -1},
      {"the unset marks stay unset",
       SPresetFile()
           .Real(Preset::kTagWidth, -1)
           .Real(Preset::kTagHeight, 600)
           .Real(Preset::kTagResolution, 72)
           .Whole(Preset::kTagUnits, -1),
       0, -1, 600, 72, -1},
      {"a value shorter than its field", SPresetFile().Header(Preset::kTagUnits, 2).Whole(1, 0), 17,
       -1, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Preset read;
    // The cases are const and Stream changes its object, so each case works on a copy.
    SPresetFile file = c.file;
    EXPECT_EQ(read.LoadFromStream(&file.Stream()), c.result);
    EXPECT_EQ(read.width, c.width);
    EXPECT_EQ(read.height, c.height);
    EXPECT_EQ(read.resolution, c.resolution);
    EXPECT_EQ(read.units, c.units);
    // Every case leaves at least one field unset, so none of the presets is complete, not even
    // those that read without an error.
    EXPECT_EQ(read.IsComplete(), 0);
  }
}

TEST_F(SizePresetTest, TheStreamTestTakesTheLineAsItStands) {
  SPresetFile good;
  good.Real(Preset::kTagWidth, 1);
  EXPECT_EQ(IsSizePresetStream(&good.Stream()), 1);
  EXPECT_EQ(good.Stream().GetPosition(), 0) << "rewound for the reader";
  // LoadFromStream accepts blanks before the signature, as the table of cases above shows, but
  // this test of the stream does not.
  SPresetFile blanks(std::u16string(u" ") + kSizeSignature + u"2");
  EXPECT_EQ(IsSizePresetStream(&blanks.Stream()), 0) << "no trimming here";
  SPresetFile other(u"Something else");
  EXPECT_EQ(IsSizePresetStream(&other.Stream()), 0);
  EXPECT_EQ(IsSizePresetStream(nullptr), 0);

  // Without a text for the signature nothing is a preset.
  tCAppResources bare;
  // The signature text comes from the application's resources, so an empty set leaves nothing to
  // compare with. Loading then fails as a bad parameter and not as a wrong file.
  SetAppResources(&bare);
  EXPECT_EQ(IsSizePresetStream(&good.Stream()), 0);
  Preset unsigned_;
  EXPECT_EQ(unsigned_.LoadFromStream(&good.Stream()), kResultBadParameter);
  // The resources are global and bare is a local object, so the fixture's own must be put back
  // before this test returns. The checks in between are EXPECTs, which do not leave the test early
  // and skip this line.
  SetAppResources(&resources);
}

TEST_F(SizePresetTest, SavingOverAnOldPresetReplacesItAndACancelWritesNothing) {
  const std::string path = UserFolder() + "Old.tsz";
  // The old content is far longer than a preset. If its tail were left behind the new chunks, the
  // reader would take the x bytes for another chunk header and fail.
  scratch.WriteFile(path.substr(scratch.Path().size()), std::string(3000, 'x'));
  Preset preset;
  preset.width = 800;
  dialogs.ScriptPath(Wide(path));
  ASSERT_EQ(preset.SaveToFile(), 0);
  tCFRef file(tCString(Wide(path).c_str()));
  Preset read;
  ASSERT_EQ(read.LoadFromFile(&file), 0);
  EXPECT_EQ(read.width, 800);

  // A cancel counts as success: the result is 0 and no message is shown.
  dialogs.ScriptCancel();
  EXPECT_EQ(preset.SaveToFile(), 0);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SizePresetTest, ListsBothFoldersAndNeverMakesTheOneBesideTheProgram) {
  std::vector<std::unique_ptr<Preset>> presets;
  // Neither folder has a preset yet, which is an empty list and not an error.
  ASSERT_EQ(ListSizePresets(presets), 0);
  EXPECT_TRUE(presets.empty());
  EXPECT_FALSE(std::filesystem::exists(BuiltInFolder())) << "an installation may be read-only";

  Write(BuiltInFolder() + "Square.tsz", SPresetFile().Real(Preset::kTagWidth, 500).Stream());
  Write(UserFolder() + "Wide.tsz", SPresetFile().Real(Preset::kTagWidth, 1600).Stream());
  // This file fails at its signature line. One bad file must not fail the whole listing, so the
  // result stays 0 and the two good presets are still given.
  Write(UserFolder() + "Broken.tsz", SPresetFile(u"junk").Stream());
  ASSERT_EQ(ListSizePresets(presets), 0);
  ASSERT_EQ(presets.size(), 2u) << "the file that does not read is left out";
  EXPECT_EQ(presets[0]->name, u"Square");
  EXPECT_EQ(presets[1]->name, u"Wide");
  EXPECT_EQ(presets[1]->width, 1600);
}

}  // namespace
