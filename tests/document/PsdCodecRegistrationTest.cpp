#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageImport.h"
#include "tests/framework/imaging/PixelRows.h"
#include "tests/platform/ScratchFolder.h"

namespace {

// A library user that links the documents calls nothing at start-up: the
// codec tables fill on first use and the PSD codec is there from the start
// (each test runs in a process of its own, so this is the first use).
TEST(PsdCodecRegistration, FilesOfEveryKindLoadWithoutAStartUpCall) {
  ScratchFolder scratch;
  ASSERT_TRUE(scratch.IsReady());
  CImage picture(5, 3);
  CImNav(&picture).Fill(0xFF407080u);
  for (const char16_t* format : {u"PNG", u"psd", u"TIFF"}) {
    tCMemFile encoded;
    ASSERT_EQ(SaveImageToStream(&encoded, &picture, tCString(format), ImageSaveOptions{}), 0);
    const std::string path = scratch.Path("picture");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(encoded.GetData()), encoded.GetDataSize());
    tCString widePath;
    ASSERT_EQ(widePath.AssignNarrow(path.c_str()), 0);
    const tCFRef file(widePath);
    CImage read;
    ASSERT_EQ(LoadImageFromFile(&file, &read, nullptr), 0);
    EXPECT_EQ(ReadRows<uint32_t>(read), ReadRows<uint32_t>(picture));
  }
}

}  // namespace
