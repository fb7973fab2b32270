/*
 * Writes and reads flat PSD pictures through tCPsdIO, with memory streams in place of files. The
 * write tests let WriteImage fill a stream, look up single fields at offsets worked out from the
 * section lengths, and mostly read the picture back with the same codec. The read tests go the
 * other way: they put files together field by field, so that sizes, packing and lengths can also
 * be wrong, and check the result code and the pixels. The stream position is shared state: a
 * stream that has been read must be rewound before it is read again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/PsdIO.h"
#include "document/PsdPackBits.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "tests/document/PsdTestFiles.h"
#include "tests/framework/imaging/PixelRows.h"

namespace {

// Big-endian fields of written bytes.
uint32_t U16At(const tCMemFile& file, int64_t at) {
  // There is no range check, so the offset must lie within the written bytes; tests make sure of
  // the length first where it is in doubt.
  const unsigned char* d = file.GetData() + at;
  return (d[0] << 8) | d[1];
}
uint32_t U32At(const tCMemFile& file, int64_t at) {
  return (U16At(file, at) << 16) | U16At(file, at + 2);
}

// The header is 26 bytes long with the channel count at 12. The length of the colour mode data
// follows in four bytes, so the resource length stands at 30 only while that data is empty, as it
// is for grey and RGB pictures.
constexpr int64_t kChannelsField = 12;
constexpr int64_t kResourcesField = 30;

int64_t LayerSectionField(const tCMemFile& file) {
  // Skips the resource length itself and the resources it counts. The field found here is the
  // length of the layer section; when it is 0, the compression word of the merged picture comes
  // right after it.
  return kResourcesField + 4 + U32At(file, kResourcesField);
}

int WriteImage(CImageBase& image, tCMemFile* file) {
  // Resolutions are 16.16 fixed point: 300 across and 150 down, two different values so that a
  // mix-up of the axes shows.
  const PsdResolutionInfo resolution{300 << 16, 1, 5, 150 << 16, 1, 5};
  tCPsdIO codec;
  const int result = codec.Write(file, &image, &resolution);
  // Writing leaves the position behind the data, so the stream is rewound for the tests that read
  // it next.
  file->SeekToStart();
  return result;
}

PixelRows<uint32_t> Picture(int width, int height, uint32_t alphaOf00) {
  PixelRows<uint32_t> rows(height, std::vector<uint32_t>(width));
  // At a width of 40 the product x * 37 reaches 1443, more than a byte. The excess falls into the
  // alpha bits, which are already set, so the pixels stay opaque.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rows[y][x] = 0xFF000000u | static_cast<uint32_t>((x * 37) << 16 | (y * 11) << 8 | (x ^ y));
  // Only the first pixel takes the given alpha, which the caller passes in the top byte. FF makes
  // the whole picture opaque; anything less leaves exactly one pixel that is not.
  rows[0][0] = (rows[0][0] & 0x00FFFFFFu) | alphaOf00;
  return rows;
}

TEST(PsdWrite, OpaqueImageHasThreeChannelsAndNoLayersAndReadsBack) {
  CImage image(40, 7);
  const PixelRows<uint32_t> rows = Picture(40, 7, 0xFF000000u);
  WriteRows(image, rows);
  tCMemFile file;
  ASSERT_EQ(WriteImage(image, &file), 0);
  EXPECT_TRUE(IsPsdStream(&file));
  EXPECT_EQ(U16At(file, kChannelsField), 3u);
  // With full alpha everywhere there is nothing a layer would have to keep, so the layer section
  // is empty.
  EXPECT_EQ(U32At(file, LayerSectionField(file)), 0u);

  CImage back;
  tCPsdIO codec;
  ASSERT_EQ(codec.Read(&file, &back), 0);
  // The reader has to consume the merged picture to its last byte, neither stopping early nor
  // asking for more.
  EXPECT_EQ(file.GetPosition(), file.GetLength());
  EXPECT_EQ(ReadRows<uint32_t>(back), rows);
}

TEST(PsdWrite, OneTransparentPixelAddsTheBackgroundLayerAndAlpha) {
  CImage image(5, 4);
  const PixelRows<uint32_t> rows = Picture(5, 4, 0x40000000u);
  WriteRows(image, rows);
  tCMemFile file;
  ASSERT_EQ(WriteImage(image, &file), 0);
  EXPECT_EQ(U16At(file, kChannelsField), 4u);
  const int64_t section = LayerSectionField(file);
  // The section starts with its own length, then come the length of the layer info, a layer count
  // of two bytes and the first record, which is therefore at layerInfo + 6.
  const int64_t layerInfo = section + 4;
  // A negative count says that the first extra channel of the merged picture is its transparency;
  // its absolute value is the number of layers.
  EXPECT_EQ(U16At(file, layerInfo + 4), 0xFFFFu);  // layer count -1
  const int64_t record = layerInfo + 6;
  EXPECT_EQ(U32At(file, record + 8), 4u);   // bottom
  EXPECT_EQ(U32At(file, record + 12), 5u);  // right
  EXPECT_EQ(U16At(file, record + 16), 4u);
  // The transparency channel has the id -1, FFFF as a 16-bit field, and stands before red, green
  // and blue. Each entry takes six bytes: the id and the length of its data.
  const uint32_t ids[] = {0xFFFF, 0, 1, 2};
  uint32_t channelBytes = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(U16At(file, record + 18 + 6 * i), ids[i]);
    channelBytes += U32At(file, record + 20 + 6 * i);
  }
  // The record has 18 bytes up to the channel entries, and the four entries add 24.
  const int64_t blend = record + 18 + 24;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetData() + blend), 8), "8BIMnorm");
  // The extra data is a mask length of 4 bytes, a blending ranges length of 4 and the name with
  // 12, together 20.
  EXPECT_EQ(U32At(file, blend + 12), 20u);
  // The name begins with its length, 11, and fills 12 bytes, so it needs no padding. The literal
  // is split because "Bac" are hexadecimal digits and would otherwise be taken into the \x escape.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetData() + blend + 24), 12),
            "\x0b"
            "Background ");
  // The lengths: the layer info ends with the channel data, the section
  // after the global mask length.
  const int64_t channelData = blend + 16 + 20;
  // A length field does not count its own four bytes, hence the + 4 that is taken off.
  EXPECT_EQ(U32At(file, layerInfo), channelData + channelBytes - (layerInfo + 4));
  EXPECT_EQ(U32At(file, section), channelData + channelBytes + 4 - (section + 4));

  CImage back;
  tCPsdIO codec;
  ASSERT_EQ(codec.Read(&file, &back), 0);
  EXPECT_EQ(ReadRows<uint32_t>(back), rows);
}

TEST(PsdWrite, GreyImageReadsBackIntoEitherDepth) {
  CImage8 image(9, 3);
  const PixelRows<uint8_t> rows = BandedRows<uint8_t>(9, 3, 10, 20);
  WriteRows(image, rows);
  tCMemFile file;
  ASSERT_EQ(WriteImage(image, &file), 0);
  EXPECT_EQ(U16At(file, kChannelsField), 1u);
  EXPECT_EQ(U16At(file, 24), 1u);  // grey mode

  CImage8 grey;
  tCPsdIO codec;
  ASSERT_EQ(codec.Read(&file, &grey), 0);
  EXPECT_EQ(ReadRows<uint8_t>(grey), rows);
  // The first read has moved the position on; without the rewind the second one would not find the
  // signature.
  file.SeekToStart();
  CImage colour;
  ASSERT_EQ(codec.Read(&file, &colour), 0);
  // One grey byte is copied into all three colours by the factor 0x010101: a grey of 0x12 would
  // become FF121212.
  EXPECT_EQ(ReadRows<uint32_t>(colour)[2][8], 0xFF000000u + rows[2][8] * 0x010101u);
}

TEST(PsdWrite, CompressionFollowsTheExactSizes) {
  tCPsdIO codec;
  CImage flat(64, 8);
  CImNav(&flat).Fill(0xFF102030u);
  tCMemFile flatFile;
  ASSERT_EQ(WriteImage(flat, &flatFile), 0);
  // The picture is opaque, so its layer section is empty and the compression word is four bytes
  // after the length: 1 for packed rows, 0 for raw ones.
  EXPECT_EQ(U16At(flatFile, LayerSectionField(flatFile) + 4), 1u);
  // Neighbouring bytes hardly ever repeat: packing costs more than raw.
  CImage noisy(64, 8);
  PixelRows<uint32_t> rows(8, std::vector<uint32_t>(64));
  // A fixed seed gives the same noise on each run. The unsigned product wraps, and the shift by 8
  // keeps the noise out of the alpha byte.
  uint32_t seed = 1;
  for (auto& row : rows)
    for (uint32_t& pixel : row) pixel = 0xFF000000u | ((seed = seed * 1103515245u + 12345u) >> 8);
  WriteRows(noisy, rows);
  tCMemFile noisyFile;
  ASSERT_EQ(WriteImage(noisy, &noisyFile), 0);
  EXPECT_EQ(U16At(noisyFile, LayerSectionField(noisyFile) + 4), 0u);
}

TEST(PsdWrite, ResolutionIsTheFirstResource) {
  CImage image(2, 2);
  CImNav(&image).Fill(0xFFFFFFFFu);
  tCMemFile file;
  ASSERT_EQ(WriteImage(image, &file), 0);
  // A resource block has its signature at 0, the id at 4, an empty name in two bytes at 6, the
  // data size at 8 and the data from 12. The vertical resolution is 8 bytes into the data, behind
  // the horizontal one and its two units.
  const int64_t block = kResourcesField + 4;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetData() + block), 4), "8BIM");
  EXPECT_EQ(U16At(file, block + 4), 1005u);
  EXPECT_EQ(U32At(file, block + 8), 16u);
  EXPECT_EQ(U32At(file, block + 12), 300u << 16);
  EXPECT_EQ(U32At(file, block + 20), 150u << 16);
}

TEST(PsdWrite, NothingToWriteOrRefused) {
  tCPsdIO codec;
  tCMemFile file;
  CImage empty;
  // No image and an empty image count as success with nothing written. All calls share one stream,
  // so its length of 0 after each step shows that refusals too come before the first byte.
  EXPECT_EQ(codec.Write(&file, nullptr, nullptr), 0);
  EXPECT_EQ(codec.Write(&file, &empty, nullptr), 0);
  EXPECT_EQ(file.GetLength(), 0);
  // A 16-bit image cannot be locked as grey bytes; nothing is written.
  CImage16 deep(4, 4);
  EXPECT_EQ(codec.Write(&file, &deep, nullptr), kResultOutOfMemory);
  EXPECT_EQ(file.GetLength(), 0);
  // Wider than a file can hold.
  CImage8 wide(30001, 1);
  // The limit is 30000 in either direction, so 30001 is the first width to be refused.
  EXPECT_EQ(codec.Write(&file, &wide, nullptr), kResultBadParameter);
  EXPECT_EQ(file.GetLength(), 0);
}

// Raw 8-bit RGB rows of a 2 x 3 picture, channel after channel.
std::vector<uint8_t> RawChannels(int channels) {
  // Each sample tells its place: channel 0 holds 1 to 6, channel 1 holds 11 to 16, and so on. The
  // pixel at [1][2] is the last of each channel, 6, 16 and 26, or 06101A.
  std::vector<uint8_t> data;
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < 6; ++i) data.push_back(static_cast<uint8_t>(10 * c + i + 1));
  return data;
}

// Every call has its own stream and codec, so nothing carries over from one file to the next.
int ReadFile(const std::string& bytes, CImageBase* image) {
  tCMemFile stream;
  FillStream(stream, bytes);
  tCPsdIO codec;
  return codec.Read(&stream, image);
}

TEST(PsdRead, MergedAlphaOnlyWithANegativeLayerCount) {
  PsdFileFields fields;
  fields.channels = 4;
  fields.layerCount = -1;
  CImage image;
  ASSERT_EQ(ReadFile(PsdFileStart(fields, 0).Raw(RawChannels(4)).bytes, &image), 0);
  // The fourth channel starts with 31, which is 1F, and lands in the alpha byte because the layer
  // count is negative.
  EXPECT_EQ(ReadRows<uint32_t>(image)[0][0], 0x1F010B15u);
  // Into an 8-bit image: the truncated average of the colour channels.
  CImage8 grey;
  ASSERT_EQ(ReadFile(PsdFileStart(fields, 0).Raw(RawChannels(4)).bytes, &grey), 0);
  // Red 1, green 11, blue 21: (1 + 11) / 2 = 6, then (21 + 2 x 6) / 3.
  EXPECT_EQ(ReadRows<uint8_t>(grey)[0][0], 11);
  // Without layers the same file is opaque.
  fields.layerCount = 0;
  // A count of 0 makes the fourth channel an extra one that says nothing about transparency; it is
  // ignored and alpha is FF.
  ASSERT_EQ(ReadFile(PsdFileStart(fields, 0).Raw(RawChannels(4)).bytes, &image), 0);
  EXPECT_EQ(ReadRows<uint32_t>(image)[1][2], 0xFF06101Au);
}

TEST(PsdRead, SixteenBitSamplesKeepTheirHighByte) {
  PsdFileFields fields;
  fields.mode = 1;
  fields.channels = 1;
  fields.rows = 1;
  fields.columns = 2;
  fields.depth = 16;
  CImage8 image;
  // The low bytes are dropped, not rounded: ABFF stays AB, although AC would be nearer.
  ASSERT_EQ(ReadFile(PsdFileStart(fields, 0).Raw({0xAB, 0xFF, 0x01, 0x80}).bytes, &image), 0);
  EXPECT_EQ(ReadRows<uint8_t>(image), (PixelRows<uint8_t>{{0xAB, 0x01}}));
  // Packed as most writers pack: a repeat of 4 bytes, counted in bytes.
  PsdBytes packed = PsdFileStart(fields, 1);
  // FD is -3 and repeats the next byte 1 + 3 = 4 times, which fills both samples with 4242.
  packed.U16(2).Raw({0xFD, 0x42});
  ASSERT_EQ(ReadFile(packed.bytes, &image), 0);
  EXPECT_EQ(ReadRows<uint8_t>(image), (PixelRows<uint8_t>{{0x42, 0x42}}));
  // Counted in 2-byte samples: a repeat of 2 samples.
  PsdBytes inSamples = PsdFileStart(fields, 1);
  // FF is -1 and repeats twice, here the whole sample 3700. Taken byte by byte, the same data
  // would give 37 37 and then a literal with nothing behind it.
  inSamples.U16(3).Raw({0xFF, 0x37, 0x00});
  ASSERT_EQ(ReadFile(inSamples.bytes, &image), 0);
  EXPECT_EQ(ReadRows<uint8_t>(image), (PixelRows<uint8_t>{{0x37, 0x37}}));
}

// A 16-bit RGB picture with transparency whose rows are packed byte by
// byte, the samples big-endian.
TEST(PsdRead, SixteenBitPicturesPackedByteByByte) {
  PsdFileFields fields;
  fields.channels = 4;
  fields.rows = 3;
  fields.columns = 40;
  fields.depth = 16;
  fields.layerCount = -1;
  // Rows are kept channel after channel, so line y of channel c is rows[3 * c + y]. Each has 80
  // bytes, 40 samples of two bytes with the high one first.
  std::vector<std::vector<uint8_t>> rows;
  for (int c = 0; c < 4; ++c)
    for (int y = 0; y < 3; ++y) {
      std::vector<uint8_t> row;
      for (int x = 0; x < 40; ++x) {
        // Runs of equal samples beside changing ones.
        row.push_back(static_cast<uint8_t>(x < 20 ? 16 * c + y : x * 5 + c));
        row.push_back(static_cast<uint8_t>(x < 20 ? 0x99 : x));
      }
      rows.push_back(row);
    }
  PsdBytes file = PsdFileStart(fields, 1);
  std::vector<uint8_t> packedRows;
  for (const std::vector<uint8_t>& row : rows) {
    std::vector<uint8_t> packed(static_cast<size_t>(PackBitsRowSize(row.data(), 80)));
    PackBitsEncodeRow(row.data(), 80, packed.data(), static_cast<int>(packed.size()));
    // The file wants the lengths of all rows before the first packed row, so the packed bytes are
    // gathered aside and added after the loop.
    file.U16(static_cast<uint16_t>(packed.size()));
    packedRows.insert(packedRows.end(), packed.begin(), packed.end());
  }
  file.Raw(packedRows);
  CImage image;
  ASSERT_EQ(ReadFile(file.bytes, &image), 0);
  const PixelRows<uint32_t> pixels = ReadRows<uint32_t>(image);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 40; ++x) {
      // Red, green, blue and alpha, each by its high byte.
      constexpr int kShifts[] = {16, 8, 0, 24};
      uint32_t expected = 0;
      // The even index 2 * x picks the high byte of a sample. The low bytes, such as 0x99, must
      // leave no trace in the pixel.
      for (int c = 0; c < 4; ++c) expected |= uint32_t{rows[3 * c + y][2 * x]} << kShifts[c];
      ASSERT_EQ(pixels[y][x], expected) << x << ", " << y;
    }
}

// The record of resource 1005: 16.16 fixed-point pixels per inch, with
// units the reader does not need.
std::string ResolutionRecord(uint32_t horizontal, uint32_t vertical, size_t keep = 16) {
  // The full record has 16 bytes; a smaller keep cuts it off, to make one that is too short to be
  // used.
  PsdBytes record;
  record.U32(horizontal).U16(2).U16(5).U32(vertical).U16(2).U16(5);
  return record.bytes.substr(0, keep);
}

TEST(PsdRead, FindsTheResolutionAmongTheImageResources) {
  const std::string resolution = PsdResourceBlock(1005, "", ResolutionRecord(300 << 16, 0x960000));
  const std::string other = PsdResourceBlock(1037, "odd", "abc");  // odd data, padded
  struct Case {
    const char* what;
    std::string resources;
    // Blocks are searched in order, and the search ends at a block without the signature or one
    // that claims more than the section holds, so a good record behind either is not found.
    bool found;
  } cases[] = {
      {"after a block with a name and odd data",
       other + PsdResourceBlock(1005, "dpi", ResolutionRecord(300 << 16, 0x960000)), true},
      {"first and alone", resolution, true},
      {"none", other, false},
      {"a record cut short", PsdResourceBlock(1005, "", ResolutionRecord(300 << 16, 0x960000, 12)),
       false},
      {"behind a block without the signature", "8BIX" + other.substr(4) + resolution, false},
      {"behind a block longer than the section",
       PsdResourceBlock(1037, "", "abcd", 4000) + resolution, false},
  };
  for (const Case& c : cases) {
    PsdFileFields fields;
    fields.resources = c.resources;
    tCMemFile stream;
    FillStream(stream, PsdFileStart(fields, 0).Raw(RawChannels(3)).bytes);
    // Starts out with a value, so the cases without a usable record also show that the reader
    // clears it.
    std::optional<PsdResolutionInfo> found = PsdResolutionInfo{};
    CImage image;
    tCPsdIO codec;
    ASSERT_EQ(codec.ReadWithResolution(&stream, &image, &found), 0) << c.what;
    // Damaged resources cost only the resolution. The length of the whole section still leads to
    // the picture, which has to come out in every case.
    EXPECT_EQ(ReadRows<uint32_t>(image)[1][2], 0xFF06101Au) << c.what;
    ASSERT_EQ(found.has_value(), c.found) << c.what;
    if (c.found) {
      EXPECT_EQ(found->horizontalResolution, 300 << 16) << c.what;
      EXPECT_EQ(found->verticalResolution, 0x960000) << c.what;
    }
  }
}

TEST(PsdRead, UnknownCompressionLeavesOpaqueBlack) {
  PsdFileFields fields;
  CImage image;
  // A compression the codec cannot unpack is no error for a small picture: the image gets its size
  // and stays black with full alpha.
  ASSERT_EQ(ReadFile(PsdFileStart(fields, 2).Raw(RawChannels(3)).bytes, &image), 0);
  EXPECT_EQ(image.GetWidth(), 3);
  EXPECT_EQ(ReadRows<uint32_t>(image)[1][1], 0xFF000000u);
}

TEST(PsdRead, HeaderLimitsAndKinds) {
  struct Case {
    const char* what;
    PsdFileFields fields;
    // Sizes of zero or below count as not implemented, like unsupported modes and depths;
    // 0x80000000 rows is negative as a signed number. Values over a limit make the file invalid.
    int expected;
  } cases[] = {
      {"version 2", {.version = 2}, kResultInvalidFile},
      {"wrong signature", {.signature = 0x38425054}, kResultInvalidFile},
      {"CMYK", {.mode = 4}, kResultNotImplemented},
      {"Lab", {.mode = 9}, kResultNotImplemented},
      {"32 bits per channel", {.depth = 32}, kResultNotImplemented},
      {"30001 rows", {.rows = 30001}, kResultInvalidFile},
      {"30001 columns", {.columns = 30001}, kResultInvalidFile},
      {"no columns", {.columns = 0}, kResultNotImplemented},
      {"negative rows", {.rows = 0x80000000u}, kResultNotImplemented},
      {"25 channels", {.channels = 25}, kResultInvalidFile},
      {"fewer channels than the mode", {.channels = 2}, kResultInvalidFile},
  };
  for (const Case& c : cases) {
    // One pixel in size, so that any resizing by a refused file would show: the pictures described
    // here are 3 wide by default.
    CImage image(1, 1);
    EXPECT_EQ(ReadFile(PsdFileStart(c.fields, 0).Raw(RawChannels(3)).bytes, &image), c.expected)
        << c.what;
    EXPECT_EQ(image.GetWidth(), 1) << c.what << ": the image is left alone";
  }
}

TEST(PsdRead, CutOffFilesFailAtEveryLength) {
  PsdFileFields fields;
  fields.channels = 4;
  fields.layerCount = -1;
  const std::string whole = PsdFileStart(fields, 0).Raw(RawChannels(4)).bytes;
  // Goes through each shorter piece of a sound file, from no bytes up to all but the last one,
  // which belongs to the alpha channel.
  for (size_t length = 0; length < whole.size(); ++length) {
    CImage image;
    EXPECT_NE(ReadFile(whole.substr(0, length), &image), 0) << length;
  }
}

TEST(PsdRead, SectionLengthsBeyondTheDataAreRefused) {
  PsdFileFields fields;
  PsdBytes file;
  // The header is written by hand, since the file has to stop right after a section length:
  // signature, version, six reserved bytes, 3 channels, 2 rows, 3 columns, 8 bits and RGB.
  file.U32(fields.signature).U16(1).U32(0).U16(0).U16(3).U32(2).U32(3).U16(8).U16(3);
  // Claims nearly 2 GB of data in a file that ends here.
  file.U32(0x7FFFFFF0);  // colour mode data
  CImage image;
  EXPECT_EQ(ReadFile(file.bytes, &image), kResultInvalidFile);
  tCMemFile stream;
  FillStream(stream, file.bytes);
  tCPsdIO codec;
  codec.Read(&stream, &image);
  // Skipping over the claimed data must not stretch the memory stream to that length.
  EXPECT_EQ(stream.GetLength(), static_cast<int64_t>(file.bytes.size())) << "no growth";
}

TEST(PsdRead, PackedPicturesTooLargeForTheirDataAreRefusedBeforeAllocation) {
  // 30000 x 30000 from rows of 2 bytes each: far too little to fill it.
  PsdFileFields fields;
  fields.rows = 30000;
  fields.columns = 30000;
  PsdBytes file = PsdFileStart(fields, 1);
  for (int i = 0; i < 3 * 30000; ++i) file.U16(2);
  // 81 is -127 and repeats a byte 128 times, the most a pair of bytes can yield. A row of 30000
  // would need 235 such pairs, and here it has one.
  for (int i = 0; i < 3 * 30000; ++i) file.U8(0x81).U8(0);
  CImage image(1, 1);
  EXPECT_EQ(ReadFile(file.bytes, &image), kResultReadWriteFailed);
  // The image still has its one pixel, so the refusal came before it was resized.
  EXPECT_EQ(image.GetWidth(), 1);
  // Nor can a compression the codec does not know ask for such a picture.
  EXPECT_EQ(ReadFile(PsdFileStart(fields, 2).Raw(RawChannels(3)).bytes, &image),
            kResultReadWriteFailed);
  EXPECT_EQ(image.GetWidth(), 1);
  // Row lengths that promise more than the file holds.
  fields.rows = 2;
  fields.columns = 3;
  PsdBytes lying = PsdFileStart(fields, 1);
  // Two rows in three channels make six lengths, 6000 bytes in all, while only four bytes follow.
  // The first row by itself would be sound: 02 copies the three bytes behind it.
  for (int i = 0; i < 6; ++i) lying.U16(1000);
  lying.Raw({0x02, 1, 2, 3});
  EXPECT_EQ(ReadFile(lying.bytes, &image), kResultReadWriteFailed);
}

TEST(PsdRead, DamagedPackedRowFails) {
  PsdFileFields fields;
  fields.rows = 1;
  fields.columns = 2;
  PsdBytes file = PsdFileStart(fields, 1);
  // The lengths are right and all the bytes are there; the fault is FC, which is -4 and would put
  // five bytes into a row of two. The other two rows repeat twice and fit.
  file.U16(2).U16(2).U16(2).Raw({0xFC, 1, 0xFF, 2, 0xFF, 3});  // first row repeats 5 times
  CImage image;
  EXPECT_EQ(ReadFile(file.bytes, &image), kResultReadWriteFailed);
}

TEST(PsdRead, NoImageOrTheWrongKindOfImage) {
  tCMemFile stream;
  tCPsdIO codec;
  // The stream is empty, so this result also shows that the image is checked before anything is
  // read.
  EXPECT_EQ(codec.Read(&stream, nullptr), kResultBadParameter);
  CImage16 deep;
  EXPECT_EQ(codec.Read(&stream, &deep), kResultBadParameter);
}

TEST(IsPsdStream, LooksAtTheSignatureAndKeepsThePosition) {
  tCMemFile stream;
  FillStream(stream, "xx8BPSyy");
  stream.SetPosition(2);
  EXPECT_TRUE(IsPsdStream(&stream));
  EXPECT_EQ(stream.GetPosition(), 2);
  stream.SetPosition(3);
  EXPECT_FALSE(IsPsdStream(&stream));
  // Only two bytes are left here, fewer than a signature has. That is a plain no, and the position
  // is put back all the same.
  stream.SetPosition(6);
  EXPECT_FALSE(IsPsdStream(&stream));
  EXPECT_EQ(stream.GetPosition(), 6);
}

}  // namespace

namespace {

// The data of the image resource with that id in a written file, or empty.
std::string ResourceData(const tCMemFile& file, uint32_t id) {
  // Walks the blocks by their stored sizes, taking 12 bytes for each head. This suits the files
  // written here, where names are empty and sizes already include the padding: the resource of one
  // byte is stored with a size of 2.
  int64_t at = kResourcesField + 4;
  const int64_t end = at + U32At(file, kResourcesField);
  while (at < end) {
    const uint32_t size = U32At(file, at + 8);
    if (U16At(file, at + 4) == id)
      return std::string(reinterpret_cast<const char*>(file.GetData() + at + 12), size);
    at += 12 + size;
  }
  return {};
}

TEST(PsdWrite, ThumbnailIsAJpegWithItsLongerSideAt112) {
  CImage image(1000, 500);
  CImNav(&image).Fill(0xFF336699u);
  tCMemFile file;
  ASSERT_EQ(WriteImage(image, &file), 0);
  tCMemFile data;
  FillStream(data, ResourceData(file, 1036));
  // Guards the fixed offsets below, as a missing resource comes back empty. The thumbnail's own
  // head takes 28 bytes, and the JPEG follows.
  ASSERT_GE(data.GetLength(), 28);
  EXPECT_EQ(U32At(data, 0), 1u);
  EXPECT_EQ(U32At(data, 4), 112u);
  EXPECT_EQ(U32At(data, 8), 56u);
  // Rows are counted as if unpacked and padded to four bytes: 112 x 24 bits are 2688, or 84 words,
  // or 336 bytes. The next field is the size of all 56 rows, 18816.
  EXPECT_EQ(U32At(data, 12), (112u * 24 + 31) / 32 * 4);
  EXPECT_EQ(U32At(data, 16), U32At(data, 12) * 56);
  EXPECT_EQ(U16At(data, 24), 24u);
  EXPECT_EQ(U16At(data, 26), 1u);
  const uint32_t encoded = U32At(data, 20);
  ASSERT_LE(28 + encoded, static_cast<uint32_t>(data.GetLength()));
  EXPECT_EQ(U16At(data, 28), 0xFFD8u) << "a JPEG";
  // The global angle and the resource of one byte, padded to two.
  EXPECT_EQ(ResourceData(file, 1037), std::string("\0\0\0\x1e", 4));
  EXPECT_EQ(ResourceData(file, 1034), std::string(2, '\0'));
}

TEST(PsdWrite, ThinPicturesGetAThumbnailOfOnePixelAcross) {
  CImage8 image(300, 1);
  CImNav8(&image).Fill(77);
  tCMemFile file;
  ASSERT_EQ(WriteImage(image, &file), 0);
  tCMemFile data;
  FillStream(data, ResourceData(file, 1036));
  EXPECT_EQ(U32At(data, 4), 112u);
  // Scaled like the longer side, the height would be 112 / 300, less than one pixel, so it is held
  // at 1.
  EXPECT_EQ(U32At(data, 8), 1u);
  CImage8 back;
  tCPsdIO codec;
  ASSERT_EQ(codec.Read(&file, &back), 0);
  EXPECT_EQ(ReadRows<uint8_t>(back), PixelRows<uint8_t>(1, std::vector<uint8_t>(300, 77)));
}

TEST(PsdHandOff, ImageImportAndExportReachTheCodec) {
  // The one pixel with alpha 80 makes the picture take the path with a layer, so transparency too
  // has to survive the way through the general functions.
  CImage image(6, 5);
  const PixelRows<uint32_t> rows = Picture(6, 5, 0x80000000u);
  WriteRows(image, rows);
  tCMemFile file;
  ASSERT_EQ(SaveImageToStream(&file, &image, u"psd", ImageSaveOptions{90, 200, 100}), 0);
  file.SeekToStart();
  EXPECT_EQ(DetectImageType(&file), kFileTypePsd);
  CImage back;
  ImageResolution resolution;
  ASSERT_EQ(LoadImageFromStream(&file, &back, &resolution), 0);
  EXPECT_EQ(ReadRows<uint32_t>(back), rows);
  // The horizontal resolution from the save options sits at the start of the first block's data,
  // 12 bytes in. Loading has to give both values back as whole numbers.
  EXPECT_EQ(U32At(file, kResourcesField + 4 + 12), 200u << 16);
  EXPECT_EQ(resolution.xResolution, 200);
  EXPECT_EQ(resolution.yResolution, 100);
}

}  // namespace
