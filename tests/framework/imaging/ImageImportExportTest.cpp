/*
 * Encodes images to memory streams and files, decodes them again, and checks pixels, resolution,
 * detected types and result codes. The codec tables must be built before a format can be looked
 * up, so a shared fixture builds them for each test and frees them afterwards. Saving goes from an
 * image through an encoder into a stream; loading detects the type at the stream's current
 * position and fills the image. PSD data takes another path, through a registered table of
 * functions that the tests replace with their own. The file tests add a temporary folder and check
 * that a failed save leaves an existing file alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "framework/imaging/ImWrapper.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PsdCodecHook.h"
#include "framework/imaging/Streamer.h"
#include "tests/framework/imaging/PixelRows.h"
#include "tests/platform/FullDisk.h"

namespace {

class ImageImportExportTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(BuildCodecTables(), 0); }
  // Unregistering the PSD codec here keeps the functions one test installs from reaching the next
  // test.
  void TearDown() override {
    FreeCodecTables();
    RegisterPsdCodec(nullptr);
  }

  static FileTypeId ReadableKind(const char16_t* description) {
    tCFTypeEntry entry;
    // EXPECT is used because ASSERT can only return from a function without a result.
    EXPECT_EQ(FindDecoderByName(tCString(description), entry), 0);
    return entry.id;
  }
};

template <class T>
PixelRows<T> Pattern(int width, int height, uint32_t (*value)(int, int)) {
  // The cast keeps the low bytes of value, so one kind of function serves 8, 16 and 32 bits.
  PixelRows<T> rows(height, std::vector<T>(width));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) rows[y][x] = static_cast<T>(value(x, y));
  return rows;
}

// In a 6 x 5 picture alpha runs from 0 at (0, 0) to 204 at (5, 4). Column 0 has alphas up to 4
// with colour beneath them, which would be lost if a codec multiplied colour by alpha on the way.
uint32_t Argb(int x, int y) { return static_cast<uint32_t>((x * 40 + y) << 24 | x * 9 << 16 | y * 11 << 8 | (x ^ y)); }
// Both bytes are in use, for example 2311 = 0x0907 at (1, 0), so losing the low byte of a 16-bit
// value would show.
uint32_t Grey16(int x, int y) { return static_cast<uint32_t>(x * 2311 + y * 977); }
uint32_t Grey8(int x, int y) { return static_cast<uint32_t>(x * 13 + y * 7); }

// Gives the largest difference of any single byte, so that a slip in alpha counts no more than one
// in blue. The loops follow the size of a, so b must have at least as many rows and columns.
template <class T>
int MaxDifference(const PixelRows<T>& a, const PixelRows<T>& b) {
  int worst = 0;
  for (size_t y = 0; y < a.size(); ++y)
    for (size_t x = 0; x < a[y].size(); ++x)
      for (size_t byte = 0; byte < sizeof(T); ++byte) {
        const int shift = static_cast<int>(byte * 8);
        const int d = std::abs(static_cast<int>(a[y][x] >> shift & 0xFF) - static_cast<int>(b[y][x] >> shift & 0xFF));
        worst = std::max(worst, d);
      }
  return worst;
}

struct DepthCase {
  // Also serves as the name of the test instance, so it may hold only characters that gtest allows
  // there, such as letters and digits.
  const char* format;
  int tolerance;  // per byte; JPEG drops alpha, so 32 bits are not compared there
};

class ImageRoundTripTest : public ImageImportExportTest,
                           public ::testing::WithParamInterface<DepthCase> {};

// Saves a patterned image and loads it into one that has no size yet, so the loader must take the
// size from the data. The sizes are asserted before the pixels are compared, since MaxDifference
// does not check them.
template <class Image, class T>
void ExpectRoundTrip(const DepthCase& c, uint32_t (*value)(int, int)) {
  Image source(6, 5);
  const PixelRows<T> rows = Pattern<T>(6, 5, value);
  WriteRows(source, rows);
  tCMemFile stream;
  // Widens the name one character at a time, which is right for the plain ASCII names used here.
  const std::u16string format(c.format, c.format + std::strlen(c.format));
  // Quality 100 makes JPEG 2000 lossless.
  ASSERT_EQ(SaveImageToStream(&stream, &source, tCString(format.c_str()), {100, 72, 72}), 0);
  // Saving leaves the position behind the encoded data, where a load would find nothing.
  stream.SeekToStart();
  Image loaded;
  ASSERT_EQ(LoadImageFromStream(&stream, &loaded, nullptr), 0);
  ASSERT_EQ(loaded.GetWidth(), 6);
  ASSERT_EQ(loaded.GetHeight(), 5);
  EXPECT_LE(MaxDifference(ReadRows<T>(loaded), rows), c.tolerance) << c.format << " " << sizeof(T) * 8;
}

TEST_P(ImageRoundTripTest, EveryDepthComesBack) {
  const DepthCase& c = GetParam();
  ExpectRoundTrip<CImage8, uint8_t>(c, Grey8);
  if (std::string(c.format) == "JPG") return;  // neither alpha nor 16-bit grey survives JPEG
  ExpectRoundTrip<CImage, uint32_t>(c, Argb);
  const bool has16 = std::string(c.format) != "BMP" && std::string(c.format) != "GIF";
  // Without 16-bit grey the high bytes survive.
  ExpectRoundTrip<CImage16, uint16_t>({c.format, has16 ? 0 : 255}, Grey16);
}

INSTANTIATE_TEST_SUITE_P(Formats, ImageRoundTripTest,
                         ::testing::Values(DepthCase{"PNG", 0}, DepthCase{"TIFF", 0},
                                           DepthCase{"BMP", 0}, DepthCase{"JPEG2000", 0},
                                           DepthCase{"JPG", 8}),
                         [](const auto& info) { return std::string(info.param.format); });

TEST_F(ImageImportExportTest, PngRowsLandInTheImagesOwnRowsAndACutFileLeavesNoHalfPicture) {
  CImage16 grey(5, 3, 0);
  const PixelRows<uint16_t> values = Pattern<uint16_t>(5, 3, Grey16);
  WriteRows(grey, values);
  tCMemFile png;
  ASSERT_EQ(SaveImageToStream(&png, &grey, tCString(u"PNG"), ImageSaveOptions{}), 0);
  png.SeekToStart();
  // Rows of five 16-bit values padded to 12 bytes, in an image of another size.
  CImage16 padded(9, 9, 1);
  // The picture's size replaces 9 x 9 but the padded layout stays. A decoder that wrote rows of 5
  // * 2 = 10 bytes back to back would shift each later row by 2 more bytes.
  ASSERT_EQ(LoadImageFromStream(&png, &padded, nullptr), 0);
  ASSERT_EQ(padded.GetRowBytes(), 12);
  EXPECT_EQ(ReadRows<uint16_t>(padded), values);

  CImage colour(6, 5);
  WriteRows(colour, Pattern<uint32_t>(6, 5, Argb));
  tCMemFile whole;
  ASSERT_EQ(SaveImageToStream(&whole, &colour, tCString(u"PNG"), ImageSaveOptions{}), 0);
  // Borrowed pixels too few for the picture are never written.
  std::vector<uint32_t> borrowed(4, 7);
  CImWrapper wrapper;
  // The wrapper covers 2 x 2 pixels, but the picture needs 6 * 5 = 30. The loader has to refuse
  // before decoding, as a borrowed block cannot be made larger.
  wrapper.Wrap(reinterpret_cast<uint8_t*>(borrowed.data()), 2, 2);
  whole.SeekToStart();
  EXPECT_EQ(LoadImageFromStream(&whole, &wrapper, nullptr), kResultOutOfMemory);
  EXPECT_EQ(borrowed, std::vector<uint32_t>(4, 7));

  tCMemFile cut;
  // The last 30 bytes hold the 12-byte PNG end chunk and some of what precedes it. The header
  // survives, so the failure comes only once the image has been prepared for the picture.
  cut.CopyFrom(&whole, 0, whole.GetLength() - 30);
  cut.SeekToStart();
  CImage target(6, 5);
  WriteRows(target, Pattern<uint32_t>(6, 5, Grey8));
  EXPECT_EQ(LoadImageFromStream(&cut, &target, nullptr), kResultReadWriteFailed);
  // All zeros means that neither the former pixels nor the rows decoded before the failure remain.
  EXPECT_EQ(ReadRows<uint32_t>(target), PixelRows<uint32_t>(5, std::vector<uint32_t>(6, 0)));
}

TEST_F(ImageImportExportTest, GifKeepsColoursAndFullTransparency) {
  CImage source(4, 2);
  // GIF has a palette and no partial alpha, so the rows use four opaque colours and fully
  // transparent pixels, which must come back as plain 0.
  const PixelRows<uint32_t> rows{{0xFFFF0000, 0xFF00FF00, 0, 0xFF0000FF}, {0, 0xFF123456, 0xFF123456, 0}};
  WriteRows(source, rows);
  tCMemFile stream;
  ASSERT_EQ(SaveImageToStream(&stream, &source, tCString(u"GIF"), ImageSaveOptions{}), 0);
  stream.SeekToStart();
  CImage loaded;
  ASSERT_EQ(LoadImageFromStream(&stream, &loaded, nullptr), 0);
  EXPECT_EQ(ReadRows<uint32_t>(loaded), rows);
}

TEST_F(ImageImportExportTest, ResolutionOutsideOneToTenThousandIsReportedAs72) {
  CImage image(3, 3);
  struct Case {
    const char16_t* format;
    int x, y;
    ImageResolution expected;
  };
  // Each axis is judged by itself: TIFF keeps 96 although 20000 falls back to 72. PNG and BMP
  // store pixels per metre, so 300 dpi becomes about 11811, or 299.9994 dpi, and must be rounded
  // and not truncated. JPEG 2000 reports 72 even for a valid 300.
  for (const Case& c : {Case{u"PNG", 300, 150, {300, 150}}, Case{u"TIFF", 20000, 96, {72, 96}},
                        Case{u"BMP", 0, 600, {72, 600}}, Case{u"JPEG2000", 300, 300, {72, 72}}}) {
    tCMemFile stream;
    ASSERT_EQ(SaveImageToStream(&stream, &image, tCString(c.format), {90, c.x, c.y}), 0);
    stream.SeekToStart();
    // Starts from a value that no case expects, so a loader that left it untouched would fail the
    // test.
    ImageResolution found{1, 1};
    ASSERT_EQ(LoadImageFromStream(&stream, &image, &found), 0);
    EXPECT_EQ(found.xResolution, c.expected.xResolution) << std::u16string(c.format).size();
    EXPECT_EQ(found.yResolution, c.expected.yResolution);
  }
}

TEST_F(ImageImportExportTest, DetectsTheImageAtTheStreamPositionAndKeepsIt) {
  tCMemFile stream;
  // The 6 leading bytes stand for other data ahead of the image, so detection from the stream's
  // start would miss the JPEG.
  stream.Write("chunky", 6);
  CImage image(2, 2);
  ASSERT_EQ(SaveImageToStream(&stream, &image, tCString(u"jpeg"), ImageSaveOptions{}), 0);
  stream.SetPosition(6);
  EXPECT_EQ(DetectImageType(&stream), ReadableKind(u"JPEG Image"));
  // Detection reads ahead but must put the position back, or the next call would start in the
  // middle of the image.
  EXPECT_EQ(stream.GetPosition(), 6);
  EXPECT_EQ(IsLoadableImage(&stream), 1);
  stream.SeekToStart();
  // The same stream has no image at position 0, where the leading text begins.
  EXPECT_EQ(DetectImageType(&stream), kFileTypeNone);
  EXPECT_EQ(IsLoadableImage(&stream), 0);
  EXPECT_EQ(LoadImage(&stream, &image, nullptr), kResultBadParameter);
}

TEST_F(ImageImportExportTest, WriteChunkImagePatchesTheSizeAndEndsAfterTheImage) {
  tCMemFile stream;
  stream.WriteInt32(77);
  CImage image(5, 4);
  ASSERT_EQ(WriteChunkImage(&stream, 0x1234, &image, tCString(u"PNG")), 0);
  EXPECT_EQ(stream.GetPosition(), stream.GetLength());
  // The chunk begins after the 4 bytes of the first integer: tag at 4, 64-bit size at 8, image at
  // 16. The size therefore counts only the image, the stream's length less 16.
  stream.SetPosition(4);
  int32_t tag = 0;
  int64_t size = 0;
  stream.ReadInt32(&tag);
  stream.ReadInt64(&size);
  EXPECT_EQ(tag, 0x1234);
  EXPECT_EQ(size, stream.GetLength() - 16);
  CImage loaded;
  // Reading the tag and the size has left the position at 16, exactly where the image starts.
  EXPECT_EQ(LoadImageFromStream(&stream, &loaded, nullptr), 0);
  EXPECT_EQ(loaded.GetWidth(), 5);
  EXPECT_EQ(WriteChunkImage(nullptr, 1, &image, tCString(u"PNG")), kResultBadParameter);
}

// The length of the encoding shows whether the quality reached the encoder, without decoding
// anything.
int64_t EncodedSize(CImageBase& image, const char16_t* format, int quality) {
  tCMemFile stream;
  EXPECT_EQ(SaveImageWithEncoder(&stream, &image, tCString(format), {quality, 72, 72}), 0);
  return stream.GetLength();
}

TEST_F(ImageImportExportTest, QualityReachesOnlyJpegWritersOfColourAndGrey) {
  CImage colour(32, 32);
  WriteRows(colour, Pattern<uint32_t>(32, 32, Argb));
  EXPECT_LT(EncodedSize(colour, u"JPG", 10), EncodedSize(colour, u"JPG", 95));
  EXPECT_LT(EncodedSize(colour, u"JPEG2000", 10), EncodedSize(colour, u"JPEG2000", 100));
  // Equal lengths show that the quality makes no difference to a format without such a setting.
  EXPECT_EQ(EncodedSize(colour, u"PNG", 10), EncodedSize(colour, u"PNG", 95));
  // 16-bit images carry only the depth, never the quality.
  CImage16 grey(32, 32);
  WriteRows(grey, Pattern<uint16_t>(32, 32, Grey16));
  EXPECT_EQ(EncodedSize(grey, u"JPG", 10), EncodedSize(grey, u"JPG", 95));
}

TEST_F(ImageImportExportTest, RefusedWritesAndReads) {
  tCMemFile stream;
  CImage blank(8, 8);
  CImage packed(64, 64);
  ASSERT_EQ(packed.Compress(), 0);
  // The refusal below depends on this image really being in run-length form, which Compress alone
  // does not promise by answering 0.
  ASSERT_TRUE(packed.IsCompressed());
  CImage24 deep;
  deep.Resize(2, 2);
  const ImageSaveOptions options;
  EXPECT_EQ(SaveImageToStream(&stream, &packed, tCString(u"PNG"), options), kResultBadParameter);
  EXPECT_EQ(SaveImageToStream(&stream, &blank, tCString(u"XYZ"), options), kResultBadParameter);
  EXPECT_EQ(SaveImageToStream(&stream, &blank, tCString(u"psd"), options), kResultBadParameter);
  EXPECT_EQ(SaveImageToStream(&stream, &deep, tCString(u"PNG"), options), kResultBadParameter);
  EXPECT_EQ(SaveImageToStreamAsType(&stream, &blank, kFileTypePainting, options), kResultBadParameter);
  EXPECT_EQ(SaveImageToStreamAsType(&stream, &blank, 0x2FFFF, options), kResultBadParameter);
  // An empty stream shows that each refusal above came before any byte was written.
  EXPECT_EQ(stream.GetLength(), 0);
  // A built-in kind without an encoder reaches the codecs with no class id.
  tCFTypeEntry text;
  ASSERT_EQ(GetFileTypeInfo(kFileTypeText, text), 0);
  EXPECT_EQ(EncodeImage(&stream, &blank, text, options), kResultReadWriteFailed);
  // SaveImageToStream refused this image as a bad parameter; EncodeImage, called directly, fails
  // on its missing plain pixels with another code.
  EXPECT_EQ(EncodeImage(&stream, &packed, text, options), kResultOutOfMemory);

  ASSERT_EQ(SaveImageToStream(&stream, &blank, tCString(u"PNG"), options), 0);
  stream.SeekToStart();
  // The stream holds a good PNG here, so it is the 24-bit destination that is refused.
  EXPECT_EQ(LoadImageFromStream(&stream, &deep, nullptr), kResultBadParameter);
  tCMemFile cut;
  cut.CopyFrom(&stream, 0, stream.GetLength() - 30);
  cut.SeekToStart();
  EXPECT_EQ(LoadImageFromStream(&cut, &blank, nullptr), kResultReadWriteFailed);
  EXPECT_EQ(LoadImageFromStream(nullptr, &blank, nullptr), kResultBadParameter);
  EXPECT_EQ(LoadImageFromMemory(nullptr, &blank, nullptr), kResultBadParameter);
}

// A memory stream whose block cannot grow past its first bytes.
class MemFileShortOfMemory : public tCMemFile {
 public:
  // Refuses the whole write when it would take the length past 64: at length 60, 4 bytes still fit
  // and 5 do not. It adds to the length and not to the position, so rewriting earlier bytes near
  // the limit is refused too.
  int Write(const void* buffer, int count) override {
    return GetLength() + count > 64 ? kResultOutOfMemory : tCMemFile::Write(buffer, count);
  }
};

// The codecs hear only that a write failed; the stream's own reason is
// the one given, and a writer's refusal stays a read or write failure.
TEST_F(ImageImportExportTest, AnEncodingWhoseStreamRunsOutOfMemorySaysSo) {
  CImage image(48, 40);
  WriteRows(image, Pattern<uint32_t>(48, 40, Argb));
  for (const char16_t* format : {u"PNG", u"JPG", u"BMP", u"TIFF"}) {
    MemFileShortOfMemory stream;
    EXPECT_EQ(SaveImageToStream(&stream, &image, tCString(format), {}), kResultOutOfMemory)
        << tCString(format).ToNarrow();
  }
  tCFTypeEntry text;
  ASSERT_EQ(GetFileTypeInfo(kFileTypeText, text), 0);
  MemFileShortOfMemory stream;
  EXPECT_EQ(EncodeImage(&stream, &image, text, {}), kResultReadWriteFailed);
}

// Records what the image import and export hand to the PSD codec.
struct PsdDouble {
  // The codec table holds plain functions without an object to work on, so what they record has to
  // be static. The values last from test to test.
  static inline int reads = 0;
  static inline int xWritten = 0;
  static inline int yWritten = 0;
  static int IsPsd(tCStream* stream) {
    // Zeroed first, so a stream with fewer than 4 bytes compares as different and not against
    // leftover memory.
    uint8_t head[4] = {};
    const int64_t position = stream->GetPosition();
    stream->Read(head, 4);
    // Puts the position back, because the decoder has to start at the signature as well.
    stream->SetPosition(position);
    return std::memcmp(head, "8BPS", 4) == 0;
  }
  static int Read(tCStream*, CImageBase* image, double* xDpi, double* yDpi) {
    ++reads;
    *xDpi = 240.4;
    *yDpi = 0;  // none stated
    // The new size of 3 x 1 lets the test see that this function, and no other decoder, filled the
    // image.
    return image->Resize(3, 1);
  }
  static int Write(tCStream* stream, CImageBase*, int x, int y) {
    xWritten = x;
    yWritten = y;
    // Writes just the signature that IsPsd looks for, enough for the test to have its own output
    // detected as PSD.
    return stream->Write("8BPS", 4);
  }
};

TEST_F(ImageImportExportTest, PsdDataGoesToTheRegisteredCodec) {
  // Static, so that the table outlives the test body: the codecs are handed its address and
  // TearDown clears it only later.
  static const PsdCodecHook hook{PsdDouble::IsPsd, PsdDouble::Read, PsdDouble::Write};
  RegisterPsdCodec(&hook);
  CImage image(2, 2);
  tCMemFile stream;
  ASSERT_EQ(SaveImageToStream(&stream, &image, tCString(u"Photoshop"), {90, 300, 200}), 0);
  EXPECT_EQ(PsdDouble::xWritten, 300);
  EXPECT_EQ(PsdDouble::yWritten, 200);
  stream.SeekToStart();
  EXPECT_EQ(DetectImageType(&stream), kFileTypePsd);
  ImageResolution resolution{5, 5};
  EXPECT_EQ(LoadImageFromStream(&stream, &image, &resolution), 0);
  EXPECT_EQ(PsdDouble::reads, 1);
  EXPECT_EQ(image.GetWidth(), 3);
  // 240.4 is brought to a whole number, and the 0 for the other axis falls back to 72.
  EXPECT_EQ(resolution.xResolution, 240);
  EXPECT_EQ(resolution.yResolution, 72);
}

TEST(StreamerTest, SeesTheStreamFromItsOrigin) {
  tCMemFile stream;
  stream.Write("0123456789", 10);
  stream.SetPosition(4);
  CStreamer streamer(&stream);
  platform::StreamStat stat;
  streamer.Stat(&stat);
  // The streamer takes position 4 as its origin, so it sees "456789", 6 of the 10 bytes.
  EXPECT_EQ(stat.size, 6u);
  uint64_t position = 0;
  EXPECT_EQ(streamer.Seek(0, platform::kStreamSeekEnd, &position), platform::kStreamOk);
  EXPECT_EQ(position, 6u);
  EXPECT_EQ(streamer.Seek(1, platform::kStreamSeekSet, &position), platform::kStreamOk);
  char bytes[8] = {};
  uint32_t got = 0;
  EXPECT_EQ(streamer.Read(bytes, 8, &got), platform::kStreamOk);
  // Streamer position 1 is stream position 5. Asking for 8 bytes gives the 5 that are left and
  // still succeeds.
  EXPECT_EQ(std::string(bytes, got), "56789");
  EXPECT_EQ(streamer.Read(bytes, 8, &got), platform::kStreamOk);
  EXPECT_EQ(got, 0u);
  // Bytes do exist before the origin, but the streamer must not reach them.
  EXPECT_EQ(streamer.Seek(-1, platform::kStreamSeekSet, &position), platform::kStreamInvalidFunction);
  EXPECT_EQ(streamer.Write("ab", 2, &got), platform::kStreamOk);
  // The refused seek left the position at the end, so the 2 bytes are appended: 10 + 2 = 12.
  EXPECT_EQ(stream.GetLength(), 12);

  // A seek past the end leaves the stream as it was until something is
  // written there: reading, a memory stream does not grow.
  EXPECT_EQ(streamer.Seek(100, platform::kStreamSeekSet, &position), platform::kStreamOk);
  EXPECT_EQ(position, 100u);
  EXPECT_EQ(streamer.Read(bytes, 8, &got), platform::kStreamOk);
  // Reading past the end counts as success with 0 bytes, the same as reading at the end.
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(streamer.Seek(2, platform::kStreamSeekCurrent, &position), platform::kStreamOk);
  EXPECT_EQ(position, 102u);
  EXPECT_EQ(stream.GetLength(), 12);
  EXPECT_EQ(streamer.Write("c", 1, &got), platform::kStreamOk);
  // The stream grows only now: 4 bytes before the origin, 102 up to the position and the 1 byte
  // written.
  EXPECT_EQ(stream.GetLength(), 4 + 102 + 1);

  // The count starts at 1 for the creator, so AddRef gives 2 and the second Release ends the
  // object, which must not be touched after that.
  auto* shared = new CStreamer(&stream);  // deleted by its last release
  EXPECT_EQ(shared->AddRef(), 2u);
  EXPECT_EQ(shared->Release(), 1u);
  EXPECT_EQ(shared->Release(), 0u);
}

class ImageFileTest : public ImageImportExportTest {
 protected:
  void SetUp() override {
    ImageImportExportTest::SetUp();
    // A writable array is needed, since mkdtemp puts the final name in place of the X characters.
    char name[] = "/tmp/tintora-image-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    m_folder = name;
  }
  void TearDown() override {
    // The folder goes before the base class frees the codec tables, in the reverse order of SetUp.
    std::filesystem::remove_all(m_folder);
    ImageImportExportTest::TearDown();
  }
  tCFRef Ref(const std::string& leaf) const {
    // Widening byte by byte is enough, as the folder and the file names are ASCII.
    const std::string path = m_folder + "/" + leaf;
    return tCFRef(tCString(std::u16string(path.begin(), path.end()).c_str()));
  }
  std::string m_folder;
};

TEST_F(ImageFileTest, SavesAndLoadsAFileAndNeverSpoilsAGoodOne) {
  CImage image(7, 3);
  WriteRows(image, Pattern<uint32_t>(7, 3, Argb));
  const tCFRef file = Ref("picture.png");
  const FileTypeId png = FindFileTypeForWriting(tCString(u"png"));
  ASSERT_EQ(SaveImageToFile(&file, &image, png, ImageSaveOptions{}), 0);
  CImage loaded;
  ASSERT_EQ(LoadImageFromFile(&file, &loaded, nullptr), 0);
  EXPECT_EQ(ReadRows<uint32_t>(loaded), ReadRows<uint32_t>(image));

  // The size on disk is the witness for the refused saves below: a save that opened and emptied
  // the file before checking the image would change it.
  const auto before = std::filesystem::file_size(m_folder + "/picture.png");
  CImage packed(64, 64);
  ASSERT_EQ(packed.Compress(), 0);
  EXPECT_EQ(SaveImageToFile(&file, &packed, png, ImageSaveOptions{}), kResultBadParameter);
  EXPECT_EQ(std::filesystem::file_size(m_folder + "/picture.png"), before);

  // The PSD codec answers success without writing for an image without
  // pixels; the good file stays.
  static const PsdCodecHook silent{PsdDouble::IsPsd, PsdDouble::Read,
                                   [](tCStream*, CImageBase*, int, int) { return 0; }};
  RegisterPsdCodec(&silent);
  CImage empty;
  EXPECT_EQ(SaveImageToFile(&file, &empty, FindFileTypeForWriting(tCString(u"psd")),
                            ImageSaveOptions{}),
            kResultBadParameter);
  EXPECT_EQ(std::filesystem::file_size(m_folder + "/picture.png"), before);

  const tCFRef missing = Ref("missing.png");
  // A proper reference to a file that is not there fails on opening, whereas an unset reference is
  // refused as a bad parameter.
  EXPECT_EQ(LoadImageFromFile(&missing, &loaded, nullptr), kResultOpenFailed);
  const tCFRef unset;
  EXPECT_EQ(LoadImageFromFile(&unset, &loaded, nullptr), kResultBadParameter);
  EXPECT_EQ(SaveImageToFile(&unset, &image, png, ImageSaveOptions{}), kResultBadParameter);
}

// A folder that is not there cannot be opened; a disk that fills up takes
// the file but not its bytes. Either way the good file stays as it was.
TEST_F(ImageFileTest, AFileNotOpenedAndOneNotWrittenAreToldApart) {
  CImage image(64, 64);
  WriteRows(image, Pattern<uint32_t>(64, 64, Argb));
  const FileTypeId png = FindFileTypeForWriting(tCString(u"png"));
  const tCFRef good = Ref("picture.png");
  ASSERT_EQ(SaveImageToFile(&good, &image, png, ImageSaveOptions{}), 0);
  const auto before = std::filesystem::file_size(m_folder + "/picture.png");
  // The picture has to be larger than the 16 bytes allowed below, or the save would finish before
  // meeting the limit.
  ASSERT_GT(before, 64u);

  const tCFRef nowhere = Ref("missing/picture.png");
  EXPECT_EQ(SaveImageToFile(&nowhere, &image, png, ImageSaveOptions{}), kResultOpenFailed);

  // The file size limit stands for the full disk a few bytes into the file.
  int written = 0;
  {
    // The limit lasts only as long as this object. The result is kept in a variable and checked
    // after the block, when files can be written normally again.
    const CFullDisk full(16);
    written = SaveImageToFile(&good, &image, png, ImageSaveOptions{});
  }
  EXPECT_EQ(written, kResultReadWriteFailed);
  EXPECT_EQ(std::filesystem::file_size(m_folder + "/picture.png"), before);
}

}  // namespace
