#include <gtest/gtest.h>

#include <cstring>

#include "content/stickers/Sticker.h"
#include "content/stickers/StickerPlaneSet.h"
#include "content/stickers/StickerSheet.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNavBase.h"
#include "tests/content/stickers/StickerTesting.h"

namespace {

// Each pixel tells where it lies: opaque, x in red, y in green.
PixelARGB Where(int x, int y) {
  return 0xFF000000u | (static_cast<uint32_t>(x & 0xFF) << 16) |
         (static_cast<uint32_t>(y & 0xFF) << 8) | static_cast<uint32_t>((x >> 8) + (y >> 8));
}

CImage8* MakeRamp8(int width, int height) {
  auto* image = new CImage8(width, height);
  CImNav8 nav(image);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) nav.GetRow(y)[x] = static_cast<uint8_t>(x * 7 + y * 3);
  return image;
}

uint8_t Byte8(CImageBase* image, int x, int y) {
  CImNav8 nav(image);
  return nav.GetRow(y)[x];
}

TEST(StickerPlaneSetTest, AGridCutsTheColourPlaneIntoCellsCentredInTheirPlaces) {
  CStickerPlaneSet set;
  set.SetImage(0, MakeImage(400, 300, Where));
  set.SetGrid(4, 3);
  CStickerSheet sheet;
  ASSERT_EQ(set.BuildSheet(&sheet), 0);
  ASSERT_EQ(sheet.GetStickerCount(), 12);
  EXPECT_EQ(sheet.GetGridSize(), (tCPoint{4, 3}));
  EXPECT_EQ(sheet.GetImageSize(), (tCPoint{400, 300}));
  for (int i = 0; i < 12; ++i) {
    const CSticker* sticker = sheet.GetSticker(i);
    ASSERT_NE(sticker, nullptr) << i;
    EXPECT_EQ(sticker->GetPixelSize(), (tCPoint{100, 100})) << i;
    const int column = i % 4;
    const int row = i / 4;
    EXPECT_FLOAT_EQ(sticker->GetRelativeCentre().x, (column + 0.5f) / 4.0f) << i;
    EXPECT_FLOAT_EQ(sticker->GetRelativeCentre().y, (row + 0.5f) / 3.0f) << i;
    // The sticker's first pixel is its cell's top-left pixel of the image.
    EXPECT_EQ(PixelAt(sticker->GetPlane(0), 0, 0), Where(column * 100, row * 100)) << i;
    EXPECT_EQ(PixelAt(sticker->GetPlane(0), 99, 99), Where(column * 100 + 99, row * 100 + 99));
  }
}

TEST(StickerPlaneSetTest, GridCountsOutsideOneToFiftyAreTakenAtTheNearestEnd) {
  struct Case {
    int asked;
    int taken;
  };
  for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{50, 50}, Case{51, 50}}) {
    CStickerPlaneSet set;
    set.SetImage(0, MakeFilled(200, 200, 0xFF102030u));
    set.SetGrid(c.asked, c.asked);
    EXPECT_EQ(set.GetColumns(), c.taken) << c.asked;
    CStickerSheet sheet;
    ASSERT_EQ(set.BuildSheet(&sheet), 0) << c.asked;
    EXPECT_EQ(sheet.GetStickerCount(), c.taken * c.taken) << c.asked;
  }
}

TEST(StickerPlaneSetTest, WithoutACuttableColourPlaneNoSheetIsBuilt) {
  struct Case {
    const char* what;
    int plane;
    int width;
    int columns;
    int result;
  };
  const Case cases[] = {
      {"10 wide, 6 columns: 10 < 12", 0, 10, 6, 2},
      {"12 wide, 6 columns", 0, 12, 6, 0},
      {"only the second colour plane", 4, 12, 6, 0},
      {"only a height plane", 1, 100, 2, 2},
  };
  for (const Case& c : cases) {
    CStickerPlaneSet set;
    if (CStickerPlaneSet::IsColourPlane(c.plane))
      set.SetImage(c.plane, MakeFilled(c.width, 10, 0xFF808080u));
    else
      set.SetImage(c.plane, MakeFilled8(c.width, 10, 9));
    set.SetGrid(c.columns, 1);
    CStickerSheet sheet;
    EXPECT_EQ(set.BuildSheet(&sheet), c.result) << c.what;
    EXPECT_EQ(sheet.GetStickerCount() > 0, c.result == 0) << c.what;
  }
}

// A sheet opens only stickers whose planes keep within a plane's largest
// side: a cell beyond it is refused before any sheet is made, one within it
// opens back.
TEST(StickerPlaneSetTest, ACellBeyondTheLargestPlaneSideMakesNoSheet) {
  constexpr int kWide = CSticker::kMaxPlaneSide + 2;
  struct Case {
    int plane;
    int columns;
    int result;
  };
  for (const Case c : {Case{0, 1, 6}, Case{4, 1, 6}, Case{0, 2, 0}}) {
    CStickerPlaneSet set;
    set.SetImage(c.plane, MakeFilled(kWide, 4, 0xFF808080u));
    set.SetGrid(c.columns, 1);
    CStickerSheet built;
    ASSERT_EQ(set.BuildSheet(&built), c.result) << c.plane << " " << c.columns;
    if (c.result) continue;
    const uint8_t id[16] = {7};
    built.SetId(id);
    tCMemFile stream;
    ASSERT_EQ(built.Write(&stream, 1), 0);
    stream.SetPosition(0);
    CStickerSheet read;
    ASSERT_EQ(read.Read(&stream), 0) << c.columns;
    EXPECT_EQ(read.GetStickerCount(), c.columns);
  }
}

TEST(StickerPlaneSetTest, ASmallerPlaneGivesOnlyTheCellsThatLieInsideIt) {
  CStickerPlaneSet set;
  set.SetImage(0, MakeImage(400, 300, Where));
  // Half the width of the colour plane, and 150 rows: the middle row of
  // cells reaches past its bottom.
  set.SetImage(1, MakeRamp8(200, 150));
  set.SetGrid(4, 3);
  CStickerSheet sheet;
  ASSERT_EQ(set.BuildSheet(&sheet), 0);
  for (int i = 0; i < 12; ++i) {
    const int column = i % 4;
    const int row = i / 4;
    CImageBase* height = sheet.GetSticker(i)->GetPlane(1);
    EXPECT_EQ(height != nullptr, column < 2 && row < 2) << i;
    EXPECT_EQ(sheet.GetSticker(i)->GetPixelSize(), (tCPoint{100, 100})) << i;
  }
  // The cell at (1, 1) holds rows 100..149 of the plane and nothing below.
  CImageBase* partial = sheet.GetSticker(5)->GetPlane(1);
  ASSERT_NE(partial, nullptr);
  ASSERT_EQ(partial->GetHeight(), 100);
  EXPECT_EQ(Byte8(partial, 3, 49), static_cast<uint8_t>(103 * 7 + 149 * 3));
  EXPECT_EQ(Byte8(partial, 3, 50), 0);
}

TEST(StickerPlaneSetTest, ASheetCutAndOpenedBackGivesThePlanePixels) {
  CStickerPlaneSet set;
  set.SetImage(0, MakeImage(300, 200, Where));
  set.SetImage(4, MakeImage(300, 200, [](int x, int y) { return Where(y, x); }));
  set.SetImage(2, MakeRamp8(300, 200));
  set.SetGrid(3, 2);
  CStickerSheet built;
  ASSERT_EQ(set.BuildSheet(&built), 0);
  const uint8_t id[16] = {7, 1, 2, 3};
  built.SetId(id);

  // Through a file's bytes, as a reopened sheet comes.
  tCMemFile stream;
  ASSERT_EQ(built.Write(&stream, 1), 0);
  stream.SetPosition(0);
  CStickerSheet read;
  ASSERT_EQ(read.Read(&stream), 0);

  CStickerPlaneSet opened;
  EXPECT_EQ(opened.ImportSheet(read), 4);
  EXPECT_EQ(opened.GetColumns(), 3);
  EXPECT_EQ(opened.GetRows(), 2);
  EXPECT_EQ(opened.GetSheetId()[0], 7);
  for (const int plane : {0, 2, 4}) {
    CImageBase* back = opened.GetImage(plane);
    ASSERT_NE(back, nullptr) << plane;
    ASSERT_EQ(back->GetBounds(), set.GetImage(plane)->GetBounds()) << plane;
    for (const tCPoint p :
         {tCPoint{0, 0}, tCPoint{150, 99}, tCPoint{299, 199}, tCPoint{101, 100}}) {
      if (CStickerPlaneSet::IsColourPlane(plane))
        EXPECT_EQ(PixelAt(back, p.x, p.y), PixelAt(set.GetImage(plane), p.x, p.y)) << plane;
      else
        EXPECT_EQ(Byte8(back, p.x, p.y), Byte8(set.GetImage(plane), p.x, p.y)) << plane;
    }
  }
  EXPECT_EQ(opened.GetImage(1), nullptr);
  EXPECT_EQ(opened.GetImage(3), nullptr);
}

TEST(StickerPlaneSetTest, ASheetWithoutAGridOpensAsOneByOne) {
  CStickerSheet sheet;
  ASSERT_EQ(sheet.GetGridSize(), (tCPoint{-1, -1}));
  CStickerPlaneSet set;
  set.SetGrid(5, 5);
  EXPECT_EQ(set.ImportSheet(sheet), -1);
  EXPECT_EQ(set.GetColumns(), 1);
  EXPECT_EQ(set.GetRows(), 1);
  EXPECT_FALSE(set.HasAnyImage());
}

TEST(StickerPlaneSetTest, CellsOfUnequalWidthsOpenCentredInTheLargestCell) {
  CStickerPlaneSet set;
  set.SetImage(0, MakeImage(100, 4, Where));
  set.SetGrid(3, 1);
  CStickerSheet sheet;
  ASSERT_EQ(set.BuildSheet(&sheet), 0);
  // Edges 0, 33, 66, 100: the widest cell sets the sheet's cells.
  const int widths[] = {33, 33, 34};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sheet.GetSticker(i)->GetPixelSize().x, widths[i]) << i;
  EXPECT_EQ(sheet.GetImageSize(), (tCPoint{102, 4}));
  CStickerPlaneSet opened;
  opened.ImportSheet(sheet);
  CImageBase* back = opened.GetImage(0);
  ASSERT_NE(back, nullptr);
  // Centres 17, 51 and 85: the stickers start at 1, 35 and 68.
  EXPECT_EQ(PixelAt(back, 0, 0), 0u);
  EXPECT_EQ(PixelAt(back, 1, 0), Where(0, 0));
  EXPECT_EQ(PixelAt(back, 35, 0), Where(33, 0));
  EXPECT_EQ(PixelAt(back, 68, 0), Where(66, 0));
  EXPECT_EQ(PixelAt(back, 101, 3), Where(99, 3));
}

// FNV-1a over the pixel bytes of an image, row by row (no row padding).
uint64_t PixelHash(CImageBase* image, uint64_t hash = 1469598103934665603ull) {
  if (!image) return hash ^ 0xFFu;
  const CImNavBase nav(image);
  const size_t rowBytes = static_cast<size_t>(nav.GetWidth()) * nav.GetBytesPerElement();
  for (int y = 0; y < nav.GetHeight(); ++y) {
    const uint8_t* row = nav.GetRowBytesAt(y);
    for (size_t i = 0; i < rowBytes; ++i) hash = (hash ^ row[i]) * 1099511628211ull;
  }
  return hash;
}

// Every level of every sticker's pyramids, built when still missing.
uint64_t PyramidHash(const CStickerSheet& sheet) {
  uint64_t hash = 1469598103934665603ull;
  for (int i = 0; i < sheet.GetStickerCount(); ++i) {
    CSticker* sticker = sheet.GetSticker(i);
    if (!sticker) continue;
    sticker->BuildPyramids();
    for (int plane = 0; plane < CSticker::kPlaneCount; ++plane)
      for (int level = 0; level < sticker->GetPyramid(plane).GetLevelCount(); ++level)
        hash = PixelHash(sticker->GetPyramid(plane).GetLevel(level), hash);
  }
  return hash;
}

// A lively plane: every pixel differs from its neighbours; the colour
// planes hold clear, soft and opaque pixels.
CImageBase* MakeNoisyPlane(int plane, int width, int height) {
  CImageBase* image = CStickerPlaneSet::NewPlaneImage(plane);
  image->Allocate(width, height);
  const CImNavBase nav(image);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = nav.GetRowBytesAt(y);
    for (int x = 0; x < width; ++x) {
      const uint32_t v = (static_cast<uint32_t>(x) * 2654435761u) ^
                         (static_cast<uint32_t>(y + plane * 977) * 40503u);
      if (CStickerPlaneSet::IsColourPlane(plane)) {
        const uint32_t alpha = (x / 37 + y / 29) % 3 == 0 ? 0u : (x + y) % 5 == 0 ? 0x60u : 0xFFu;
        reinterpret_cast<uint32_t*>(row)[x] = (alpha << 24) | (v & 0xFFFFFFu);
      } else {
        row[x] = static_cast<uint8_t>(v >> 7);
      }
    }
  }
  return image;
}

// Every sticker plane must be its cell of the plane image, byte for byte,
// with zeros where the cell reaches past a smaller plane; and the sheet
// drawn from the cut, its preview and the stickers' pyramids, must not
// change while the cut is made faster.
TEST(StickerPlaneSetTest, ACutCopiesEveryCellOfEveryPlaneAndDrawsTheSameSheet) {
  constexpr int kWidth = 1801;
  constexpr int kHeight = 1203;
  constexpr int kColumns = 6;
  constexpr int kRows = 4;
  CStickerPlaneSet set;
  for (int plane = 0; plane < CSticker::kPlaneCount; ++plane) {
    // Plane 3 is smaller: the cells right and below of it get only part.
    const int w = plane == 3 ? 700 : kWidth;
    const int h = plane == 3 ? 500 : kHeight;
    set.SetImage(plane, MakeNoisyPlane(plane, w, h));
  }
  set.SetGrid(kColumns, kRows);
  CStickerSheet sheet;
  ASSERT_EQ(set.BuildSheet(&sheet), 0);
  ASSERT_EQ(sheet.GetStickerCount(), kColumns * kRows);
  for (int i = 0; i < kColumns * kRows; ++i) {
    const int column = i % kColumns;
    const int row = i / kColumns;
    const int left = column * kWidth / kColumns;
    const int top = row * kHeight / kRows;
    CSticker* sticker = sheet.GetSticker(i);
    ASSERT_NE(sticker, nullptr) << i;
    for (int plane = 0; plane < CSticker::kPlaneCount; ++plane) {
      CImageBase* source = set.GetImage(plane);
      CImageBase* cut = sticker->GetPlane(plane);
      if (left >= source->GetWidth() || top >= source->GetHeight()) {
        EXPECT_EQ(cut, nullptr) << i << " " << plane;
        continue;
      }
      ASSERT_NE(cut, nullptr) << i << " " << plane;
      ASSERT_EQ(cut->GetWidth(), (column + 1) * kWidth / kColumns - left) << i;
      ASSERT_EQ(cut->GetHeight(), (row + 1) * kHeight / kRows - top) << i;
      const CImNavBase from(source);
      const CImNavBase to(cut);
      const int bytes = to.GetBytesPerElement();
      int differing = 0;
      for (int y = 0; y < to.GetHeight(); ++y) {
        for (int x = 0; x < to.GetWidth(); ++x) {
          const bool inside = left + x < from.GetWidth() && top + y < from.GetHeight();
          const uint8_t* got = to.GetRowBytesAt(y) + static_cast<ptrdiff_t>(x) * bytes;
          const uint8_t zero[4] = {};
          const uint8_t* want =
              inside ? from.GetRowBytesAt(top + y) + static_cast<ptrdiff_t>(left + x) * bytes
                     : zero;
          differing += std::memcmp(got, want, bytes) != 0;
        }
      }
      EXPECT_EQ(differing, 0) << i << " " << plane;
    }
  }
  // What the cut drew, recorded from the cut as first written.
  EXPECT_EQ(PixelHash(sheet.GetPreview()), 8821100791241141348ull);
  EXPECT_EQ(PyramidHash(sheet), 15275308626221839536ull);
}

// The stickers' pyramids are built on the workers when there are some;
// the sheet drawn must not depend on it.
TEST(StickerPlaneSetTest, TheCutDrawsTheSameSheetOnOneThreadAndOnWorkers) {
  uint64_t drawn[2][2] = {};
  for (const int workers : {1, 4}) {
    const CThreadingScope threading(workers > 1, workers);
    CStickerPlaneSet set;
    for (int plane = 0; plane < CSticker::kPlaneCount; ++plane)
      set.SetImage(plane, MakeNoisyPlane(plane, 901, 602));
    set.SetGrid(3, 2);
    CStickerSheet sheet;
    ASSERT_EQ(set.BuildSheet(&sheet), 0) << workers;
    drawn[workers > 1][0] = PixelHash(sheet.GetPreview());
    drawn[workers > 1][1] = PyramidHash(sheet);
  }
  EXPECT_EQ(drawn[0][0], drawn[1][0]);
  EXPECT_EQ(drawn[0][1], drawn[1][1]);
}

}  // namespace
