// Canvas preset files: the round trip with and without a grain, and what
// the reader makes of damaged, odd or hostile files.
#include "content/library/CanvasPreset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageSaveOptions.h"
#include "tests/content/library/SwatchTesting.h"

namespace {

// SetUp loads this as text 282, the line the reader compares with, and SPresetBytes puts it at the
// head of a file unless told otherwise.
constexpr char16_t kSignature[] = u"Test Canvas Preset";
using Preset = CTN3CanvasPreset;

// Makes a grain whose levels depend on both x and y, so swapped or shifted rows show up in a
// comparison. Rows are found by the pitch, which may be larger than the width.
std::unique_ptr<CImage8> Grain(int width, int height) {
  auto grain = std::make_unique<CImage8>(width, height);
  uint8_t* levels = nullptr;
  EXPECT_EQ(grain->LockAllPixels(&levels), 0);
  // The sum is cut to one byte: at x = 23, y = 15 it is 161 + 195 = 356, which leaves 100.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      levels[static_cast<ptrdiff_t>(y) * grain->GetPitchBytes() + x] =
          static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
  grain->UnlockAllPixels();
  return grain;
}

// The bytes are copied into the vector because the memory file that holds them ends with this
// function.
std::vector<unsigned char> Png(CImage8& image) {
  tCMemFile png;
  EXPECT_EQ(SaveImageToStream(&png, &image, tCString(u"PNG"), ImageSaveOptions()), 0);
  return std::vector<unsigned char>(png.GetData(), png.GetData() + png.GetDataSize());
}

// A preset file put together chunk by chunk.
class SPresetBytes {
 public:
  // The signature is stored as UTF-16 units followed by a line end; the chunks come straight after
  // it.
  explicit SPresetBytes(const std::u16string& line = kSignature) {
    for (char16_t unit : line + u"\r\n") Put(static_cast<uint16_t>(unit));
  }
  // A whole chunk takes 16 bytes: 4 for the tag, 8 for the length and 4 for the value.
  SPresetBytes& Whole(int32_t tag, int32_t value) { return Header(tag, 4).Put(value); }
  SPresetBytes& Real(int32_t tag, float value) { return Header(tag, 4).Put(value); }
  // The length is written as given and not checked against what follows, which lets the tests
  // announce lengths that are wrong. Its int64_t type makes it 8 bytes wide whatever the caller
  // passes.
  SPresetBytes& Header(int32_t tag, int64_t size) { return Put(tag).Put(size); }
  // The length counts bytes and includes the line end: "../x" has 4 units, so it is 2 * (4 + 2) =
  // 12.
  SPresetBytes& Text(int32_t tag, const std::u16string& text) {
    Header(tag, static_cast<int64_t>(2 * (text.size() + 2)));
    for (char16_t unit : text + u"\r\n") Put(static_cast<uint16_t>(unit));
    return *this;
  }
  SPresetBytes& Data(int32_t tag, const std::vector<unsigned char>& data) {
    Header(tag, static_cast<int64_t>(data.size()));
    m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    return *this;
  }
  // Appends the value's bytes as they lie in memory, so the argument's type decides how many are
  // written. Callers must pass the exact type, as with int32_t{0} for four bytes.
  template <class T>
  SPresetBytes& Put(T value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    m_bytes.insert(m_bytes.end(), p, p + sizeof value);
    return *this;
  }
  // Each call makes a new stream and drops the one before, so an earlier reference must not be
  // used again, and the builder has to outlive the returned one. Writing leaves the position at
  // the end, hence the seek.
  tCMemFile& Stream() {
    m_stream = std::make_unique<tCMemFile>();
    m_stream->Write(m_bytes.data(), static_cast<int>(m_bytes.size()));
    m_stream->SeekToStart();
    return *m_stream;
  }

 private:
  std::vector<unsigned char> m_bytes;
  // Being a unique_ptr, it makes the builder movable but not copyable, which is why the cases
  // below are filled with std::move.
  std::unique_ptr<tCMemFile> m_stream;
};

class CanvasPresetTest : public ScratchFolderTest {
 protected:
  void SetUp() override {
    ScratchFolderTest::SetUp();
    swatch_test::LoadTexts(resources.GetStringTable(), {{282, kSignature}});
    SetAppResources(&resources);
  }
  // The resources are a member of the fixture, so the application must stop pointing at them
  // before the fixture goes.
  void TearDown() override { SetAppResources(nullptr); }
  tCFRef File(const std::string& name) {
    tCString path;
    path.AssignNarrow(scratch.Path(name).c_str());
    return tCFRef(path);
  }

  tCAppResources resources;
};

TEST_F(CanvasPresetTest, SettingsAndGrainSurviveTheFileAndAPresetWithoutGrainOnlyLoads) {
  const std::unique_ptr<CImage8> grain = Grain(24, 16);
  // The first round saves with a grain, the second with a null image; the other settings are the
  // same in both.
  for (CImage8* own : {grain.get(), static_cast<CImage8*>(nullptr)}) {
    CCanvasInfo info;
    info.colour = 0xFF50545Cu;
    info.opacity = 200;
    info.grainScale = 0.7f;
    info.grainDepth = -0.4f;
    info.shine = 0.6f;
    info.reflect = 0.25f;
    info.grainImage = own;
    Preset written;
    ASSERT_EQ(written.SetCanvasInfo(&info), 0);
    // The preset keeps a copy, never the caller's image.
    EXPECT_NE(written.GetCanvasInfo()->grainImage, grain.get());
    const tCFRef file = File(own ? "grain.cpr" : "plain.cpr");
    ASSERT_EQ(written.SaveToFile(&file), 0);

    Preset read;
    ASSERT_EQ(read.LoadFromFile(&file), 0);
    const CCanvasInfo* back = read.GetCanvasInfo();
    EXPECT_EQ(back->colour, info.colour);
    EXPECT_EQ(back->opacity, 200);
    EXPECT_FLOAT_EQ(back->grainScale, 0.7f);
    EXPECT_FLOAT_EQ(back->grainDepth, -0.4f);
    EXPECT_FLOAT_EQ(back->shine, 0.6f);
    EXPECT_FLOAT_EQ(back->reflect, 0.25f);
    EXPECT_EQ(read.GetFormatVersion(), Preset::kFormatVersion);
    ASSERT_EQ(back->grainImage != nullptr, own != nullptr);
    if (own) {
      // The canvas info points at the very image the preset hands out, not at a second copy.
      EXPECT_EQ(back->grainImage, read.GetGrainImage());
      EXPECT_EQ(back->grainImage->GetWidth(), 24);
      uint8_t* a = nullptr;
      uint8_t* b = nullptr;
      ASSERT_EQ(back->grainImage->LockAllPixels(&a), 0);
      ASSERT_EQ(grain->LockAllPixels(&b), 0);
      // Each image is stepped by its own pitch, since the two may differ, and bytes beyond the 24
      // columns are not compared.
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
          EXPECT_EQ(a[y * back->grainImage->GetPitchBytes() + x], b[y * grain->GetPitchBytes() + x]);
      back->grainImage->UnlockAllPixels();
      grain->UnlockAllPixels();
    }
    // Applying needs a grain: without one the chunk pass fails.
    tCFile opened;
    ASSERT_EQ(opened.OpenExisting(&file, kFileRead), 0);
    EXPECT_EQ(read.ReloadFromStream(&opened), own ? 0 : kResultCreateFailed);
  }
}

TEST_F(CanvasPresetTest, TheReaderRefusesDamagedFilesAndSkipsWhatItDoesNotKnow) {
  // One row keeps the image small in memory while its width is still more than the reader accepts.
  const std::unique_ptr<CImage8> huge = Grain(40000, 1);
  struct SCase {
    const char* what;
    SPresetBytes bytes;
    int chunks;  // ReadChunks' answer
    // Shows how far the reader got: 0xFFFFFFFA is the colour of an untouched preset, any other
    // value was taken from the colour chunk.
    uint32_t colour;
  };
  std::vector<SCase> cases;
  cases.push_back({"no signature", SPresetBytes(u"Something Else"), kResultBadParameter,
                   0xFFFFFFFAu});
  cases.push_back({"signature in other letter case", SPresetBytes(u"test canvas preset"),
                   kResultBadParameter, 0xFFFFFFFAu});
  {
    SPresetBytes bytes;
    // The colour stands before the broken chunk, so it is kept even though reading ends with an
    // error.
    bytes.Whole(Preset::kTagColour, 0x11223344).Header(Preset::kTagOpacity, 0);
    cases.push_back({"length 0", std::move(bytes), kResultInvalidFile, 0x11223344u});
  }
  {
    SPresetBytes bytes;
    // The header promises 400 bytes and only 4 follow.
    bytes.Whole(Preset::kTagColour, 0x11223344).Header(Preset::kTagDepth, 400).Put(0.5f);
    cases.push_back({"length past the end", std::move(bytes), kResultInvalidFile, 0x11223344u});
  }
  {
    SPresetBytes bytes;
    // The cast has to come before the shift, since 33 is too far for an int. The length is
    // 8589934592, whose low 32 bits are all 0.
    bytes.Header(Preset::kTagGrainImage, static_cast<int64_t>(1) << 33);
    cases.push_back({"length beyond 32 bits", std::move(bytes), kResultInvalidFile, 0xFFFFFFFAu});
  }
  {
    SPresetBytes bytes;
    // The reader steps over the 4 bytes of the unknown chunk and still finds the colour behind it.
    // The result is kResultCreateFailed only because no grain turned up by the end.
    bytes.Whole(11, 7).Whole(Preset::kTagColour, 0x01020304);
    cases.push_back({"tag 11 skipped", std::move(bytes), kResultCreateFailed, 0x01020304u});
  }
  {
    SPresetBytes bytes;
    bytes.Text(Preset::kTagGrainName, u"../x").Whole(Preset::kTagColour, 0x0A0B0C0D);
    cases.push_back({"grain name with a path", std::move(bytes), kResultCreateFailed, 0x0A0B0C0Du});
  }
  {
    SPresetBytes bytes;
    // The PNG itself is well formed. The grain is not kept, yet the colour after it is read, so
    // the reader has to move past the whole chunk.
    bytes.Data(Preset::kTagGrainImage, Png(*huge)).Whole(Preset::kTagColour, 0x05060708);
    cases.push_back({"a grain 40000 wide", std::move(bytes), kResultCreateFailed, 0x05060708u});
  }
  for (SCase& c : cases) {
    SCOPED_TRACE(c.what);
    Preset preset;
    EXPECT_EQ(preset.ReadChunks(&c.bytes.Stream()), c.chunks);
    EXPECT_EQ(preset.GetCanvasInfo()->colour, c.colour);
    EXPECT_EQ(preset.GetGrainImage(), nullptr);
  }
}

TEST_F(CanvasPresetTest, OutOfRangeValuesAreBroughtBackAndNonNumbersKeepTheirDefaults) {
  SPresetBytes bytes;
  // Opacity 1000 is brought down to 255, while the two values that are not finite leave the
  // defaults in place. The reflect chunk announces 8 bytes: 0.75 and four bytes of zero.
  bytes.Whole(Preset::kTagOpacity, 1000)
      .Real(Preset::kTagScale, std::numeric_limits<float>::quiet_NaN())
      .Real(Preset::kTagDepth, std::numeric_limits<float>::infinity())
      .Header(Preset::kTagReflect, 8)
      .Put(0.75f)
      .Put(int32_t{0});
  Preset preset;
  // Unlike ReadChunks, which answers kResultCreateFailed when there is no grain, this returns 0
  // for the same lack.
  EXPECT_EQ(preset.ReadFromStream(&bytes.Stream()), 0);
  const CCanvasInfo* info = preset.GetCanvasInfo();
  EXPECT_EQ(info->opacity, 255);
  EXPECT_FLOAT_EQ(info->grainScale, CCanvasInfo().grainScale);
  EXPECT_FLOAT_EQ(info->grainDepth, CCanvasInfo().grainDepth);
  // A value chunk longer than its value gives its first four bytes.
  EXPECT_FLOAT_EQ(info->reflect, 0.75f);
}

TEST(CanvasPresetGrainName, OnlyABaseNameCanNameAGrain) {
  // A high surrogate without its partner is not valid UTF-16, so this name has to be refused
  // although it holds no separator. The array is filled unit by unit and needs its own closing 0.
  const char16_t lone[] = {u'a', static_cast<char16_t>(0xD800), u'b', 0};
  const struct {
    tCString name;
    int base;
  } cases[] = {{u"Slate", 1},   {u"../x", 0},  {u"a/b", 0}, {u"a\\b", 0},
               {u"..", 0},      {tCString(lone), 0}, {u"", 0}};
  for (const auto& c : cases) EXPECT_EQ(IsGrainBaseName(c.name), c.base);
}

}  // namespace
