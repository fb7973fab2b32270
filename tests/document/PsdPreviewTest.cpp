#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "document/PsdIO.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/PaintingPreview.h"
#include "tests/framework/imaging/PaintingFiles.h"
#include "tests/framework/imaging/PixelRows.h"

namespace {

// A painting whose preview is a PSD file reaches the PSD codec through the
// image import, as any other preview reaches its decoder.
TEST(PsdPreview, APaintingPreviewStoredAsPsdIsRead) {
  CImage picture(7, 3);
  CImNav(&picture).Fill(0xFF405060u);
  tCMemFile psd;
  tCPsdIO codec;
  ASSERT_EQ(codec.Write(&psd, &picture, nullptr), 0);
  const std::string preview(reinterpret_cast<const char*>(psd.GetData()),
                            static_cast<size_t>(psd.GetDataSize()));
  tCMemFile painting;
  PaintingFile("Tintora 2").Chunk(kPaintingLargePreview, preview).Into(&painting);
  CImage image;
  tCTNPtgIO reader;
  ASSERT_EQ(reader.Read(&painting, &image), 0);
  EXPECT_EQ(ReadRows<uint32_t>(image), ReadRows<uint32_t>(picture));
}

}  // namespace
