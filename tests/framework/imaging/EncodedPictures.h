#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/FileTypeList.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "tests/framework/imaging/PixelRows.h"

// Fixtures of the readers that take encoded image files: small pictures
// encoded as PNG by the program's own export, as byte strings.

// A few distinct, partly transparent pixels.
inline PixelRows<uint32_t> SmallPicture(int width, int height, uint32_t seed) {
  PixelRows<uint32_t> rows(height, std::vector<uint32_t>(width));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rows[y][x] =
          (seed * 0x9E3779B1u) ^ static_cast<uint32_t>((x * 41) << 16 | (y * 23) << 8 | (x + y));
  return rows;
}

inline std::string EncodePng(const PixelRows<uint32_t>& rows) {
  CImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  WriteRows(image, rows);
  tCMemFile encoded;
  EXPECT_EQ(SaveImageToStream(&encoded, &image, u"PNG", ImageSaveOptions{}), 0);
  return std::string(reinterpret_cast<const char*>(encoded.GetData()),
                     static_cast<size_t>(encoded.GetDataSize()));
}

// The codec tables the export and import look formats up in.
class CodecTablesTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(BuildCodecTables(), 0); }
  void TearDown() override { FreeCodecTables(); }
};
