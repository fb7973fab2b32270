/*
 * Sends text and images through the clipboard, bitmap bytes through their reader, and settings
 * through the registry store, all without a real desktop. The clipboard tests often use the
 * application's call on one side and the raw clipboard on the other, so that an error shared by
 * reading and writing cannot hide. The bitmap tests start from one good 2 x 2 bitmap and patch or
 * cut it, which ties each result to a known change. The registry tests keep their store in a
 * scratch folder and also inspect, damage or block the file behind it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "framework/app/App.h"
#include "framework/app/ClipboardBitmap.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "platform/Clipboard.h"
#include "platform/DiskPath.h"
#include "platform/FileSystem.h"
#include "platform/RegistryStore.h"
#include "platform/TextCodec.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/framework/imaging/PaintingFiles.h"
#include "tests/platform/ScratchFolder.h"

namespace {

// Reads four bytes, lowest first, so 00 00 FF FF gives 0xFFFF0000. The top byte is cast before the
// shift because it would otherwise be promoted to int and could reach the sign bit. Nothing checks
// the range: at + 3 must lie inside the vector.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Overwrites four existing bytes in the order Get32 reads them; the vector never grows, so the
// place must already exist.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// For 32-bit images only, as the bytes are read as whole uint32_t pixels. Rows lie a pitch apart,
// which need not equal the width. A failed lock is only an EXPECT, since ASSERT cannot be used in
// a function that returns a value.
uint32_t PixelAt(CImage& image, int x, int y) {
  uint8_t* pixels = nullptr;
  EXPECT_EQ(image.LockAllPixels(&pixels), 0);
  const uint32_t value =
      reinterpret_cast<uint32_t*>(pixels)[static_cast<size_t>(y) * image.GetPitchElements() + x];
  image.UnlockAllPixels();
  return value;
}

// A 2 x 2 image: top row red and half-transparent green, bottom row blue
// and white.
void FillTwoByTwo(CImage& image) {
  // A failing ASSERT leaves only this helper; the calling test goes on with whatever the image
  // then holds.
  ASSERT_EQ(image.Resize(2, 2), 0);
  uint8_t* pixels = nullptr;
  ASSERT_EQ(image.LockAllPixels(&pixels), 0);
  auto* p = reinterpret_cast<uint32_t*>(pixels);
  const int pitch = image.GetPitchElements();
  p[0] = 0xFFFF0000u;
  p[1] = 0x8000FF00u;
  p[pitch] = 0xFF0000FFu;
  p[pitch + 1] = 0xFFFFFFFFu;
  image.UnlockAllPixels();
}

class ClipboardTest : public ::testing::Test {
 protected:
  // The encoders come with the codec tables, which start-up builds.
  void SetUp() override { BuildCodecTables(); }

  // Declared before the application, so it is constructed first and destroyed last, and the
  // application's whole life falls within it.
  platform::headless::HeadlessPlatform headless;
  CApp app;
};

TEST_F(ClipboardTest, TextRoundTripsAsUtf8) {
  EXPECT_EQ(app.SetClipboardText(u"Grün \u263A"), 0);
  const auto formats = headless.GetClipboard().GetFormats();
  ASSERT_EQ(formats.count(platform::kClipboardUtf8Text), 1u);
  // Nine bytes: four ASCII characters, two for the u umlaut and three for the smiley. The equal
  // size also shows that no terminating zero is stored.
  EXPECT_EQ(formats.at(platform::kClipboardUtf8Text).size(), std::strlen("Grün \u263A"));
  tCString text;
  EXPECT_EQ(app.GetClipboardText(text), 0);
  EXPECT_EQ(text, u"Grün \u263A");
  // Empty text is still text: reading it succeeds, whereas a clipboard with nothing on it answers
  // kResultHandled.
  EXPECT_EQ(app.SetClipboardText(u""), 0);
  EXPECT_EQ(app.GetClipboardText(text), 0);
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(ClipboardTest, PlainNarrowTextIsReadAsTheProgramsNarrowText) {
  ASSERT_TRUE(platform::OpenClipboard(0));
  platform::EmptyClipboard();
  // A lone 0xE9 at the end is not valid UTF-8, so the expected e acute can only come from reading
  // the bytes as narrow text.
  const uint8_t windows1252[] = {'c', 'a', 'f', 0xE9};
  platform::SetClipboardData(platform::kClipboardText, windows1252, sizeof windows1252);
  platform::CloseClipboard();
  tCString text;
  EXPECT_EQ(app.GetClipboardText(text), 0);
  EXPECT_EQ(text, u"caf\u00e9");
}

TEST_F(ClipboardTest, FailuresAndEmptyClipboard) {
  tCString text;
  CImage image;
  EXPECT_EQ(app.GetClipboardText(text), kResultHandled);
  EXPECT_EQ(app.GetClipboardImage(&image), kResultHandled);
  EXPECT_EQ(app.GetClipboardImage(nullptr), kResultHandled);
  EXPECT_EQ(app.SetClipboardImage(nullptr), kResultHandled);
  EXPECT_EQ(app.SetClipboardImage(&image), kResultHandled);
  headless.GetClipboard().SetRefusesOpen(true);
  EXPECT_EQ(app.SetClipboardText(u"x"), kResultCreateFailed);
  // The image needs pixels by now: without them the call answered kResultHandled above, and this
  // check is about a clipboard that will not open.
  FillTwoByTwo(image);
  EXPECT_EQ(app.SetClipboardImage(&image), kResultCreateFailed);
}

TEST_F(ClipboardTest, AnImageGoesAsPngAndAsABottomUpBitmap) {
  CImage image;
  FillTwoByTwo(image);
  ASSERT_EQ(app.SetClipboardImage(&image), 0);
  const auto formats = headless.GetClipboard().GetFormats();
  ASSERT_EQ(formats.count(platform::kClipboardPng), 1u);
  const std::vector<uint8_t>& bmp = formats.at(platform::kClipboardBmp);
  // The file header, then the 140-byte bitmap.
  ASSERT_EQ(bmp.size(), 14u + 140u);
  // Offsets count from the end of the 14-byte file header. The fields are the header's own size,
  // the compression (3 means bit fields), the pixel bytes (4 pixels of 4 bytes) and the alpha
  // mask.
  EXPECT_EQ(Get32(bmp, 14), 124u);
  EXPECT_EQ(Get32(bmp, 14 + 16), 3u);
  EXPECT_EQ(Get32(bmp, 14 + 20), 16u);
  EXPECT_EQ(Get32(bmp, 14 + 52), 0xFF000000u);
  // The first stored row is the image's bottom row.
  EXPECT_EQ(Get32(bmp, 14 + 124), 0xFF0000FFu);
  // One row is two pixels of 4 bytes, so the image's top row starts 8 bytes later.
  EXPECT_EQ(Get32(bmp, 14 + 124 + 8), 0xFFFF0000u);

  CImage back;
  ASSERT_EQ(app.GetClipboardImage(&back), 0);
  ASSERT_EQ(back.GetWidth(), 2);
  EXPECT_EQ(PixelAt(back, 0, 0), 0xFFFF0000u);
  // The half-transparent pixel shows that alpha survives and that the green is not scaled down by
  // it.
  EXPECT_EQ(PixelAt(back, 1, 0), 0x8000FF00u);
  EXPECT_EQ(PixelAt(back, 0, 1), 0xFF0000FFu);
}

class BitmapReadTest : public ::testing::Test {
 protected:
  // Every test gets a freshly written bitmap: 14 bytes of file header, 124 of bitmap header and 16
  // of pixels. Patches made by one test do not reach the next.
  void SetUp() override {
    CImage image;
    FillTwoByTwo(image);
    ASSERT_EQ(WriteClipboardBitmap(&image, bmp), 0);
  }
  std::vector<uint8_t> bmp;
};

TEST_F(BitmapReadTest, BitFieldsKeepTheStoredAlpha) {
  CImage image;
  ASSERT_EQ(ReadClipboardBitmap(bmp.data(), bmp.size(), &image), 0);
  EXPECT_EQ(PixelAt(image, 1, 0), 0x8000FF00u);
}

TEST_F(BitmapReadTest, PlainBitmapsAreMadeOpaque) {
  // With compression 0 the fourth byte of a pixel carries no alpha. The top left pixel is given a
  // zero there and its neighbour still has 0x80; both must come out as 0xFF.
  Put32(bmp, 14 + 16, 0);
  Put32(bmp, 14 + 124 + 8, 0x00FF0000u);
  CImage image;
  ASSERT_EQ(ReadClipboardBitmap(bmp.data(), bmp.size(), &image), 0);
  EXPECT_EQ(PixelAt(image, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(image, 1, 0), 0xFF00FF00u);
}

TEST_F(BitmapReadTest, ATopDownBitmapReadsRowsInOrder) {
  // A negative height marks rows stored from the top. The pixel bytes stay as they were, so the
  // blue row, stored first, is now the top one.
  Put32(bmp, 14 + 8, static_cast<uint32_t>(-2));
  CImage image;
  ASSERT_EQ(ReadClipboardBitmap(bmp.data(), bmp.size(), &image), 0);
  EXPECT_EQ(PixelAt(image, 0, 0), 0xFF0000FFu);
}

TEST_F(BitmapReadTest, SizesBeyondTheDataAreRefusedBeforeAnyPixelIsRead) {
  CImage image;
  std::vector<uint8_t> bigger = bmp;
  // 30000 x 30000 pixels of 4 bytes make 3,600,000,000 bytes, more than a signed 32-bit int holds,
  // while the data has 154.
  Put32(bigger, 14 + 4, 30000);
  Put32(bigger, 14 + 8, 30000);
  EXPECT_EQ(ReadClipboardBitmap(bigger.data(), bigger.size(), &image), kResultHandled);
  // One byte short of the last pixel; the next case, with 100 bytes, ends inside the headers,
  // which take 138.
  std::vector<uint8_t> cut(bmp.begin(), bmp.end() - 1);
  EXPECT_EQ(ReadClipboardBitmap(cut.data(), cut.size(), &image), kResultHandled);
  std::vector<uint8_t> tiny(bmp.begin(), bmp.begin() + 100);
  EXPECT_EQ(ReadClipboardBitmap(tiny.data(), tiny.size(), &image), kResultHandled);
  std::vector<uint8_t> pastEnd = bmp;
  // Offset 10 of the file header says where the pixels start, here far behind the end.
  Put32(pastEnd, 10, 100000);
  EXPECT_EQ(ReadClipboardBitmap(pastEnd.data(), pastEnd.size(), &image), kResultHandled);
  std::vector<uint8_t> embedded = bmp;
  // Compression 5 announces an embedded PNG; its stated 1000 bytes exceed the 16 that follow the
  // headers.
  Put32(embedded, 14 + 16, 5);
  Put32(embedded, 14 + 20, 1000);
  EXPECT_EQ(ReadClipboardBitmap(embedded.data(), embedded.size(), &image), kResultHandled);
}

TEST_F(BitmapReadTest, ThirtyTwoBitPixelsAreRefusedByImagesOfOtherDepths) {
  CImage8 grey;
  CImage16 grey16;
  CImage24 colour;
  for (CImageBase* image : std::initializer_list<CImageBase*>{&grey, &grey16, &colour}) {
    // The answer differs from the kResultHandled given for bad data, so a caller can tell an
    // unsuitable image from an unreadable bitmap.
    EXPECT_EQ(ReadClipboardBitmap(bmp.data(), bmp.size(), image), kResultBadParameter)
        << image->GetBitsPerElement();
    EXPECT_FALSE(image->HasPixels());
  }
}

// A painting file without a preview, which the general import reads as an
// image without pixels.
std::vector<uint8_t> PaintingWithoutPreview() {
  const std::string bytes = PaintingFile("Tintora 2").bytes;
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST_F(ClipboardTest, PngDataOfAnotherKindIsNoImage) {
  const std::vector<uint8_t> painting = PaintingWithoutPreview();
  ASSERT_TRUE(platform::OpenClipboard(0));
  platform::EmptyClipboard();
  // The painting goes under the PNG format, so it is the missing pixels that must turn into
  // kResultHandled, and not a missing format.
  platform::SetClipboardData(platform::kClipboardPng, painting.data(), painting.size());
  platform::CloseClipboard();
  CImage image;
  EXPECT_EQ(app.GetClipboardImage(&image), kResultHandled);
  EXPECT_FALSE(image.HasPixels());
}

TEST_F(BitmapReadTest, AnEmbeddedPictureOfAnotherKindIsNoImage) {
  const std::vector<uint8_t> painting = PaintingWithoutPreview();
  // Cuts off the 16 pixel bytes and puts the painting in their place, so the pixel offset in the
  // file header still holds.
  bmp.resize(14 + 124);
  bmp.insert(bmp.end(), painting.begin(), painting.end());
  Put32(bmp, 14 + 16, 5);
  Put32(bmp, 14 + 20, static_cast<uint32_t>(painting.size()));
  CImage image;
  EXPECT_EQ(ReadClipboardBitmap(bmp.data(), bmp.size(), &image), kResultHandled);
  EXPECT_FALSE(image.HasPixels());
}

TEST(SplitColourMask, ShiftsAndMasks) {
  const struct {
    uint32_t mask;
    int shift;
    int mask8;
  } cases[] = {
      {0x00FF0000u, 16, 0xFF}, {0x00007C00u, 7, 0xF8}, {0, 0, 0},
      {0xFF000000u, 24, 0xFF}, {0x000000FFu, 0, 0xFF},
      // Below bit 7: read in place, never a negative shift.
      {0x0000001Fu, 0, 0x1F},
  };
  for (const auto& c : cases) {
    // Neither start value is an expected result, so an output left unwritten shows up. For 0x7C00
    // the highest bit, 14, moves down to bit 7: the shift is 7 and 0x7C00 >> 7 is 0xF8.
    int shift = -1;
    int mask8 = -1;
    SplitColourMask(c.mask, shift, mask8);
    EXPECT_EQ(shift, c.shift) << c.mask;
    EXPECT_EQ(mask8, c.mask8) << c.mask;
  }
}

class RegistryTest : public ScratchFolderTest {
 protected:
  // The user's store lies under home/.config/tintora in the scratch folder, so these tests do not
  // touch the real settings.
  platform::headless::HeadlessPlatform headless;
  CApp app;
};

TEST_F(RegistryTest, ValuesRoundTripInTheUsersConfigFolder) {
  const tCString key = u"Software\\Brackwel Works\\Tintora";
  // Tab and line break separate fields and lines in the store, and the backslash starts its
  // escapes, so all three must be escaped to come back unchanged.
  EXPECT_EQ(app.WriteUserString(key, u"Last\tFolder", u"/home/me/line\nbreak\\x"), 0);
  EXPECT_EQ(app.WriteUserDword(key, u"Runs", -3), 0);
  EXPECT_EQ(app.WriteMachineDword(key, u"Runs", 9), 0);
  tCString text;
  int number = 0;
  // Keys and value names match without regard to case; a key may also use forward slashes and end
  // in a separator.
  EXPECT_EQ(app.ReadUserString(u"software/brackwel works/TINTORA\\", u"last\tfolder", text), 0);
  EXPECT_EQ(text, u"/home/me/line\nbreak\\x");
  EXPECT_EQ(app.ReadUserDword(key, u"Runs", number), 0);
  EXPECT_EQ(number, -3);
  // The same key and name hold -3 for the user and 9 for the machine, so the two stores must stay
  // apart.
  EXPECT_EQ(app.ReadMachineDword(key, u"Runs", number), 0);
  EXPECT_EQ(number, 9);
  EXPECT_EQ(app.WriteUserDword(key, u"Runs", 4), 0);
  EXPECT_EQ(app.ReadUserDword(key, u"Runs", number), 0);
  EXPECT_EQ(number, 4);
  EXPECT_TRUE(std::filesystem::exists(scratch.Path() + "/home/.config/tintora/user.registry"));
}

// A remembered path of a file whose name is not UTF-8 leads back to that
// file; the store itself stays UTF-8 text.
TEST_F(RegistryTest, APathWithBytesOutsideUtf8ComesBackWithItsBytes) {
  const std::string bytes = scratch.Path() + "/caf\xE9 \xFF.ptg";
  { std::ofstream file(bytes); }
  // Each byte that is not UTF-8 becomes the lone surrogate 0xDC00 plus the byte: 0xE9 turns into
  // U+DCE9 and 0xFF into U+DCFF. The store writes these as escapes, since a lone surrogate has no
  // valid UTF-8 form.
  const std::u16string path = platform::FromDiskPath(bytes);
  ASSERT_EQ(app.WriteUserString(u"K", u"Last", tCString(path.data(), static_cast<int>(path.size()))), 0);
  tCString text;
  ASSERT_EQ(app.ReadUserString(u"K", u"Last", text), 0);
  EXPECT_EQ(std::u16string(text.View()), path);
  EXPECT_TRUE(platform::PathExists(text.View()));
  std::ifstream store(platform::RegistryFilePath(platform::RegistryRoot::kUser));
  const std::string stored((std::istreambuf_iterator<char>(store)), {});
  EXPECT_NE(stored.find("caf\\uDCE9 \\uDCFF.ptg"), std::string::npos) << stored;
  EXPECT_EQ(platform::Utf16ToNarrow(platform::NarrowToUtf16(stored)), stored);
}

TEST_F(RegistryTest, WrongTypesMissingAndEmptyValuesGiveEleven) {
  const tCString key = u"Software\\Test";
  app.WriteUserDword(key, u"Number", 1);
  app.WriteUserString(key, u"Empty", u"");
  // A failed read must leave its output alone, so both variables start with values that are
  // checked at the end.
  tCString text = u"kept";
  int number = 5;
  EXPECT_EQ(app.ReadUserString(key, u"Number", text), kResultPreferenceFailed);
  // An empty string counts as no value on reading, unlike empty text on the clipboard.
  EXPECT_EQ(app.ReadUserString(key, u"Empty", text), kResultPreferenceFailed);
  EXPECT_EQ(app.ReadUserString(key, u"Missing", text), kResultPreferenceFailed);
  EXPECT_EQ(app.ReadUserDword(key, u"Empty", number), kResultPreferenceFailed);
  EXPECT_EQ(app.ReadMachineString(key, u"Number", text), kResultPreferenceFailed);
  EXPECT_EQ(text, u"kept");
  EXPECT_EQ(number, 5);
}

TEST_F(RegistryTest, ADamagedLineLosesOnlyItself) {
  app.WriteUserDword(u"K", u"Good", 7);
  {
    std::ofstream file(platform::RegistryFilePath(platform::RegistryRoot::kUser), std::ios::app);
    // One line whose number cannot be parsed, one with too few fields and one with bytes that are
    // not UTF-8.
    file << "K\tBad\t4\tnot a number\nK\tShort\n\xff\xfe\t\t\t\n";
  }
  int number = 0;
  EXPECT_EQ(app.ReadUserDword(u"K", u"Good", number), 0);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(app.ReadUserDword(u"K", u"Bad", number), kResultPreferenceFailed);
  // Writing to a store with damaged lines must not cost the good value either.
  EXPECT_EQ(app.WriteUserDword(u"K", u"Other", 1), 0);
  EXPECT_EQ(app.ReadUserDword(u"K", u"Good", number), 0);
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenGivesEleven) {
  const std::string folder = scratch.Path() + "/home/.config/tintora";
  // Only the parent is created; a plain file then takes the folder's name, so the store's folder
  // cannot be made.
  std::filesystem::create_directories(scratch.Path() + "/home/.config");
  { std::ofstream blocker(folder); }
  EXPECT_EQ(app.WriteUserDword(u"K", u"V", 1), kResultPreferenceFailed);
}

}  // namespace
