/*
 * Encodes a generated image in bands under three worker counts, decodes the result from memory and
 * compares size, resolution and pixels. ProcessorCount is a global that the test changes for each
 * run and puts back at the end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "document/PngBandEncoder.h"
#include "framework/base/JobGroup.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageImport.h"

namespace {

// Bands of every worker join into one file that a standard decoder reads
// back pixel for pixel, translucent pixels and uneven band heights included.
TEST(PngBandEncoder, BandsOnEveryWorkerMakeOneStandardFile) {
  const int saved = ProcessorCount;
  for (const int workers : {1, 3, 8}) {
    ProcessorCount = workers;
    // 517 rows leave a remainder of 1 over 3 workers and of 5 over 8.
    CImage image(301, 517);
    CImNav nav(&image);
    uint32_t seed = 9;
    for (int y = 0; y < 517; ++y) {
      for (int x = 0; x < 301; ++x) {
        seed = seed * 1664525u + 1013904223u;
        // The shifted seed fills the 24 colour bits and never reaches alpha, so every seventh
        // column, from 0, has alpha 0x40 and the rest are opaque.
        nav.GetRow(y)[x] = (x % 7 ? 0xFF000000u : 0x40000000u) | (seed >> 8);
      }
    }
    nav.Release();
    tCMemFile encoded;
    ASSERT_EQ(EncodePngInBands(&image, 300, &encoded), 0);
    CMemBlock block;
    ASSERT_TRUE(block.Resize(static_cast<int>(encoded.GetLength()), 0));
    std::memcpy(block.GetBuffer(), encoded.GetData(), static_cast<size_t>(encoded.GetLength()));
    CImage decoded;
    ImageResolution resolution;
    ASSERT_EQ(LoadImageFromMemory(&block, &decoded, &resolution), 0) << workers;
    EXPECT_EQ(resolution.xResolution, 300);
    CImNav original(&image);
    CImNav read(&decoded);
    ASSERT_EQ(read.GetWidth(), 301);
    ASSERT_EQ(read.GetHeight(), 517);
    // Compares the 301 * 4 pixel bytes of a row and leaves out any padding after them.
    for (int y = 0; y < 517; ++y)
      ASSERT_EQ(std::memcmp(original.GetRow(y), read.GetRow(y), 301 * 4), 0) << workers << " " << y;
  }
  ProcessorCount = saved;
}

}  // namespace
