// Sheets written to and read from streams, and what the header read and
// the reader make of cut-short and hostile files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerSheet.h"
#include "content/stickers/StickerSheetHeader.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "resources/stickers/StickerArt.h"
#include "tests/content/stickers/ClaimingPicture.h"
#include "tests/content/stickers/StickerTesting.h"

namespace {

// A sheet of two stickers on a 2 x 1 grid, the second with planes 4 and 5.
void FillSheet(CStickerSheet* sheet) {
  ASSERT_EQ(sheet->SetStickerPlane(0, 0, MakeFilled(20, 10, 0xFF102030u)), kResultSuccess);
  ASSERT_EQ(sheet->SetStickerPlane(1, 4, MakeFilled(30, 30, 0xC0405060u)), kResultSuccess);
  ASSERT_EQ(sheet->SetStickerPlane(1, 5, MakeFilled8(30, 30, 99)), kResultSuccess);
  sheet->GetSticker(0)->SetRelativeCentre({0.25f, 0.5f});
  sheet->GetSticker(1)->SetRelativeCentre({0.75f, 0.5f});
  sheet->SetGridSize({2, 1});
  sheet->SetImageSize({60, 30});
  sheet->SetName(u"Garden");
  sheet->SetShadow(0);
}

class StickerSheetFile : public testing::Test {
 protected:
  StickerSheetFile() { UseCodecs(); }
};

TEST_F(StickerSheetFile, ARoundTripKeepsEverySticker) {
  for (const int signature : {1, 0}) {
    CStickerSheet sheet;
    FillSheet(&sheet);
    tCMemFile file;
    ASSERT_EQ(sheet.Write(&file, signature), kResultSuccess);
    // The first save gives the sheet an id, kept in memory too.
    const uint8_t zero[16] = {};
    EXPECT_NE(std::memcmp(sheet.GetId(), zero, 16), 0);
    file.SetPosition(0);
    EXPECT_EQ(IsStickerSheetFile(&file), 1);
    file.SetPosition(0);
    CStickerSheet read;
    ASSERT_EQ(read.Read(&file), kResultSuccess);
    EXPECT_EQ(file.GetPosition(), file.GetLength());
    EXPECT_EQ(read.IsLoaded(), 1);
    EXPECT_EQ(std::memcmp(read.GetId(), sheet.GetId(), 16), 0);
    EXPECT_EQ(read.GetName(), u"Garden");
    EXPECT_EQ(read.GetShadow(), 0);
    EXPECT_EQ(read.GetGridSize(), (tCPoint{2, 1}));
    EXPECT_EQ(read.GetImageSize(), (tCPoint{60, 30}));
    EXPECT_EQ(read.GetMaxStickerSize(), (tCPoint{30, 30}));
    ASSERT_EQ(read.GetStickerCount(), 2);
    EXPECT_EQ(PixelAt(read.GetSticker(0)->GetPlane(0), 5, 5), 0xFF102030u);
    EXPECT_EQ(PixelAt(read.GetSticker(1)->GetPlane(4), 5, 5), 0xC0405060u);
    EXPECT_NE(read.GetSticker(1)->GetPlane(5), nullptr);
    EXPECT_EQ(read.GetSticker(1)->GetRelativeCentre().x, 0.75f);
    ASSERT_NE(read.GetPreview(), nullptr);
    EXPECT_TRUE(read.GetPreview()->HasPixels());
    // A loaded sheet reads nothing more.
    EXPECT_EQ(read.Read(&file), kResultSuccess);
    // Its copy through memory is the same sheet.
    std::unique_ptr<CStickerSheet> copy(read.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy->GetId(), sheet.GetId(), 16), 0);
    EXPECT_EQ(copy->GetStickerCount(), 2);
  }
}

TEST_F(StickerSheetFile, TheHeaderReadNeedsTheSignature) {
  for (const int signature : {1, 0}) {
    CStickerSheet sheet;
    FillSheet(&sheet);
    tCMemFile file;
    ASSERT_EQ(sheet.Write(&file, signature), kResultSuccess);
    file.SetPosition(0);
    StickerSheetHeader header;
    const int result = ReadStickerSheetHeader(&file, &header);
    if (!signature) {
      EXPECT_EQ(result, kResultReadWriteFailed);
      continue;
    }
    ASSERT_EQ(result, kResultSuccess);
    EXPECT_EQ(std::memcmp(header.sheetId, sheet.GetId(), 16), 0);
    EXPECT_EQ(header.imageSize, (tCPoint{60, 30}));
    ASSERT_NE(header.preview, nullptr);
    EXPECT_EQ(header.preview->GetWidth(), 60);
  }
}

// A group of the chunks given, written as the sheet writer would.
void WriteGroup(tCMemFile* file, const std::function<void(tCMemFile*)>& chunks) {
  int64_t header = 0;
  BeginChunk(file, static_cast<int>(CStickerSheet::kGroupTag), &header);
  chunks(file);
  EndChunk(file, header);
  file->SetPosition(0);
}

// A sticker's record as our writer makes it, or without its centre chunk
// as older sheets have it.
void WriteStickerRecord(tCMemFile* file, int index, int width, int height,
                        bool withCentre = true) {
  CSticker sticker;
  ASSERT_EQ(sticker.SetPlane(0, MakeFilled(width, height, 0xFF000000u)), kResultSuccess);
  WriteChunkInt32(file, static_cast<int>(CStickerSheet::kIndexTag), index);
  const int64_t start = file->GetPosition();
  ASSERT_EQ(sticker.WriteRecord(file), kResultSuccess);
  if (withCentre) return;
  const int64_t end = file->GetPosition() - kChunkHeaderSize - 8;
  file->SetPosition(start + 4);
  file->WriteInt64(end - start - kChunkHeaderSize);
  // Cut the centre chunk away by writing the rest over it.
  tCMemFile kept;
  kept.Write(file->GetData(), static_cast<int>(end));
  file->Reset();
  file->Write(kept.GetData(), static_cast<int>(end));
}

TEST_F(StickerSheetFile, GridAndImageSizeComeFromTheFileOrItsStickers) {
  struct SCase {
    tCPoint grid;  // (0, 0): no grid chunk
    tCPoint imageSize;  // (0, 0): no image size chunk
    int result;
    tCPoint readGrid;
    tCPoint readSize;
  };
  for (const SCase& c : {SCase{{0, 99}, {100, 100}, 0, {1, 50}, {100, 100}},
                         SCase{{3, 2}, {0, 0}, 0, {3, 2}, {30, 16}},
                         SCase{{0, 0}, {0, 0}, kResultReadWriteFailed, {-1, -1}, {0, 0}},
                         SCase{{0, 0}, {60000, 5}, kResultReadWriteFailed, {-1, -1}, {0, 0}}}) {
    tCMemFile file;
    WriteGroup(&file, [&](tCMemFile* f) {
      if (c.grid.x || c.grid.y) WriteChunkPoint(f, static_cast<int>(CStickerSheet::kGridTag), c.grid);
      if (c.imageSize.x)
        WriteChunkPoint(f, static_cast<int>(CStickerSheet::kImageSizeTag), c.imageSize);
      WriteStickerRecord(f, 0, 10, 8);
      WriteStickerRecord(f, 4, 6, 6);
    });
    CStickerSheet sheet;
    EXPECT_EQ(sheet.Read(&file), c.result);
    EXPECT_EQ(sheet.GetGridSize(), c.readGrid);
    EXPECT_EQ(sheet.GetImageSize(), c.readSize);
    EXPECT_EQ(sheet.IsLoaded(), c.result == 0);
  }
}

TEST_F(StickerSheetFile, MissingCentresArePlacedInTheirCells) {
  tCMemFile file;
  WriteGroup(&file, [&](tCMemFile* f) {
    WriteChunkPoint(f, static_cast<int>(CStickerSheet::kGridTag), {2, 2});
    WriteChunkPoint(f, static_cast<int>(CStickerSheet::kImageSizeTag), {100, 50});
    WriteStickerRecord(f, 0, 10, 8, false);
    WriteStickerRecord(f, 3, 20, 10, false);
  });
  CStickerSheet sheet;
  ASSERT_EQ(sheet.Read(&file), kResultSuccess);
  // Top-left of the cell plus half the sticker, as fractions of the image.
  EXPECT_FLOAT_EQ(sheet.GetSticker(0)->GetRelativeCentre().x, 5.0f / 100.0f);
  EXPECT_FLOAT_EQ(sheet.GetSticker(0)->GetRelativeCentre().y, 4.0f / 50.0f);
  EXPECT_FLOAT_EQ(sheet.GetSticker(3)->GetRelativeCentre().x, 60.0f / 100.0f);
  EXPECT_FLOAT_EQ(sheet.GetSticker(3)->GetRelativeCentre().y, 30.0f / 50.0f);
  EXPECT_EQ(sheet.GetSticker(1), nullptr);
}

TEST_F(StickerSheetFile, TheHeaderReadOfALargeSheetStopsAtItsStickers) {
  CStickerSheet sheet;
  // Noise does not compress: the planes make the file large.
  std::mt19937 random(7);
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(sheet.SetStickerPlane(i, 0, MakeImage(400, 400, [&](int, int) {
                return static_cast<PixelARGB>(random()) | 0xFF000000u;
              })),
              kResultSuccess);
  sheet.SetGridSize({2, 2});
  sheet.SetImageSize({800, 800});
  tCMemFile file;
  ASSERT_EQ(sheet.Write(&file, 1), kResultSuccess);
  ASSERT_GT(file.GetLength(), 2'000'000);
  file.SetPosition(0);
  StickerSheetHeader header;
  ASSERT_EQ(ReadStickerSheetHeader(&file, &header), kResultSuccess);
  EXPECT_EQ(header.imageSize, (tCPoint{800, 800}));
  // The preview is at most 400 a side and is all the header holds.
  EXPECT_LT(file.GetPosition(), 400 * 400 * 4 + 4096);
}

TEST_F(StickerSheetFile, CutShortAndHostileFilesFailCleanly) {
  CStickerSheet sheet;
  FillSheet(&sheet);
  tCMemFile whole;
  ASSERT_EQ(sheet.Write(&whole, 1), kResultSuccess);
  const int64_t length = whole.GetLength();
  // Every cut of the file either reads or fails; none reads past its end.
  for (int64_t cut = 0; cut < length; cut += std::max<int64_t>(1, length / 97)) {
    tCMemFile part;
    part.Write(whole.GetData(), static_cast<int>(cut));
    part.SetPosition(0);
    CStickerSheet read;
    EXPECT_NE(read.Read(&part), kResultSuccess) << cut;
    EXPECT_LE(part.GetPosition(), cut);
    part.SetPosition(0);
    StickerSheetHeader header;
    ReadStickerSheetHeader(&part, &header);
    EXPECT_LE(part.GetPosition(), cut);
  }
  // Lengths that point backwards or beyond the file, at the group and at
  // its first chunk, and a sticker index beyond the bound.
  const int64_t group = 22;  // behind the signature and its zero
  struct SCase {
    int64_t at;
    int64_t value;
  };
  for (const SCase& c : {SCase{group + 4, -12}, SCase{group + 4, int64_t{1} << 50},
                         SCase{group + 16, -24}, SCase{group + 16, int64_t{1} << 40}}) {
    tCMemFile hostile;
    hostile.Write(whole.GetData(), static_cast<int>(length));
    hostile.SetPosition(c.at);
    hostile.WriteInt64(c.value);
    hostile.SetPosition(0);
    CStickerSheet read;
    EXPECT_EQ(read.Read(&hostile), kResultReadWriteFailed) << c.at << " " << c.value;
    EXPECT_EQ(read.IsLoaded(), 0);
    hostile.SetPosition(0);
    // The header read passes over a chunk it cannot take: nothing is read.
    StickerSheetHeader header;
    if (ReadStickerSheetHeader(&hostile, &header) == kResultSuccess) {
      EXPECT_EQ(header.preview, nullptr) << c.at;
      EXPECT_EQ(header.imageSize, (tCPoint{})) << c.at;
    }
  }
  tCMemFile badIndex;
  WriteGroup(&badIndex, [&](tCMemFile* f) {
    WriteChunkPoint(f, static_cast<int>(CStickerSheet::kImageSizeTag), {10, 10});
    WriteStickerRecord(f, 50001, 4, 4);
    WriteStickerRecord(f, -1, 4, 4);
  });
  CStickerSheet read;
  ASSERT_EQ(read.Read(&badIndex), kResultSuccess);
  EXPECT_EQ(read.GetStickerCount(), 0);
}

// A sticker record whose one colour plane is the picture given.
void WritePictureRecord(tCMemFile* file, int index, const std::vector<uint8_t>& picture) {
  WriteChunkInt32(file, static_cast<int>(CStickerSheet::kIndexTag), index);
  int64_t record = 0;
  BeginChunk(file, static_cast<int>(CSticker::kRecordTag), &record);
  WriteChunkData(file, static_cast<int>(CSticker::kPlaneTag), picture.data(),
                 static_cast<int>(picture.size()));
  EndChunk(file, record);
}

TEST_F(StickerSheetFile, ASheetWhosePicturesClaimMoreThanASheetMayIsRefusedWhole) {
  // A small sticker first, so that a claim of the whole bound is beyond
  // what is left.
  const struct {
    const char* name;
    uint32_t width, height;
    bool asPreview;
    int result;
  } cases[] = {
      {"a plane within what is left", 16384, 4096, false, kResultSuccess},
      {"a plane beyond what is left", 16384, 16384, false, kResultReadWriteFailed},
      {"a preview beyond what is left", 16384, 16384, true, kResultReadWriteFailed},
  };
  static_assert(int64_t{16384} * 16384 * 4 == CStickerSheet::kMaxPictureBytes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> claim = ClaimingPng(c.width, c.height);
    tCMemFile file;
    WriteGroup(&file, [&](tCMemFile* f) {
      WriteChunkPoint(f, static_cast<int>(CStickerSheet::kImageSizeTag), {10, 10});
      WriteStickerRecord(f, 0, 4, 4);
      if (c.asPreview)
        WriteChunkData(f, static_cast<int>(CStickerSheet::kPreviewTag), claim.data(),
                       static_cast<int>(claim.size()));
      else
        WritePictureRecord(f, 1, claim);
      WriteStickerRecord(f, 2, 4, 4);
    });
    CStickerSheet sheet;
    {
      // A claim that is decoded at all runs out of memory here.
      const LargeBlocksFail largeBlocksFail(kClaimDecodeLimit);
      EXPECT_EQ(sheet.Read(&file), c.result);
    }
    EXPECT_EQ(sheet.IsLoaded(), c.result == kResultSuccess);
    EXPECT_EQ(sheet.GetStickerCount(), c.result == kResultSuccess ? 3 : 0);
    EXPECT_EQ(sheet.GetPreview(), nullptr);
    EXPECT_EQ(file.GetPosition(), file.GetLength());
  }
}

TEST_F(StickerSheetFile, TheProgramsOwnSheetsReadBack) {
  for (int which = 0; which < kBuiltInStickerSheetCount; ++which) {
    SCOPED_TRACE(which);
    CStickerSheet sheet;
    ASSERT_EQ(DrawBuiltInStickerSheet(which, &sheet), kResultSuccess);
    tCMemFile file;
    ASSERT_EQ(sheet.Write(&file, 1), kResultSuccess);
    file.SetPosition(0);
    CStickerSheet read;
    EXPECT_EQ(read.Read(&file), kResultSuccess);
    EXPECT_EQ(read.GetStickerCount(), sheet.GetStickerCount());
  }
}

TEST_F(StickerSheetFile, AListedSheetLoadsItsStickersFromItsFileOnDemand) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / "sticker-sheet-on-demand.stk";
  const tCFRef file(tCString(path.u16string().c_str()));
  {
    CStickerSheet sheet;
    FillSheet(&sheet);
    tCFile disk;
    ASSERT_EQ(disk.Open(&file, 2), kResultSuccess);
    ASSERT_EQ(sheet.Write(&disk, 1), kResultSuccess);
  }
  CStickerSheet listed;
  listed.SetFileRef(file);
  EXPECT_EQ(listed.GetStickerCount(), 0);
  ASSERT_EQ(listed.EnsureLoaded(), kResultSuccess);
  EXPECT_EQ(listed.IsLoaded(), 1);
  EXPECT_EQ(listed.GetStickerCount(), 2);
  std::filesystem::remove(path);
  // A sheet built in memory has no file to load from.
  CStickerSheet built;
  EXPECT_NE(built.EnsureLoaded(), kResultSuccess);
}

TEST_F(StickerSheetFile, ASheetFromOneImageAndItsThumbnails) {
  CStickerSheet sheet;
  ASSERT_EQ(sheet.MakeFromImage(MakeFilled(80, 40, 0xFF00FF00u)), kResultSuccess);
  EXPECT_EQ(sheet.GetImageSize(), (tCPoint{80, 40}));
  EXPECT_EQ(sheet.GetGridSize(), (tCPoint{1, 1}));
  ASSERT_NE(sheet.GetPreview(), nullptr);
  EXPECT_EQ(PixelAt(sheet.GetPreview(), 40, 20), 0xFF00FF00u);
  CImage thumbnail(20, 20);
  for (const int index : {-1, -2, 0}) {
    for (const int rendered : {0, 1}) {
      ASSERT_EQ(sheet.DrawThumbnail(&thumbnail, index, rendered), kResultSuccess);
      // Fitted and centred: a band across the middle, clear above it.
      EXPECT_EQ(PixelAt(&thumbnail, 10, 10) & 0xFFFFFFu, 0x00FF00u) << index << rendered;
      EXPECT_EQ(PixelAt(&thumbnail, 10, 1), 0u) << index << rendered;
    }
  }
  ASSERT_EQ(sheet.DrawThumbnail(&thumbnail, 3, 0), kResultSuccess);
  EXPECT_EQ(PixelAt(&thumbnail, 10, 10), 0u);
  EXPECT_EQ(sheet.DrawThumbnail(nullptr, 0, 0), kResultBadParameter);
}

}  // namespace
