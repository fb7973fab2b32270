#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/ImageSaveOptions.h"
#include "tests/ui/dialogs/DialogPaneTesting.h"
#include "ui/manager/AppString.h"
#include "ui/manager/FileChooser.h"

namespace picker_test {

inline constexpr uint32_t kMessageCustomImage = 0xFF0010F5u;
inline constexpr uint32_t kMessageLibraryChanged = 0xFF001129u;
inline constexpr uint32_t kMessageSaveFailed = 0xFF001049u;

inline tCString Wide(const std::string& text) {
  tCString out;
  out.AssignNarrow(text.c_str());
  return out;
}

inline uint32_t PixelAt(CImage& image, int x, int y) {
  uint8_t* pixels = nullptr;
  image.LockAllPixels(&pixels);
  image.UnlockAllPixels();
  return reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * image.GetPitchBytes())[x];
}

// The backdrop as the interface sees it: every picture the colour
// pickers are asked to take, copied, and every change of the library.
class PickerListener : public tCCmdTarget {
 public:
  int OnMessage(uint32_t code, tCCmdTarget*, int64_t payload, int) override {
    if (code == kMessageCustomImage) {
      CImage& image = *PointerOf<CImage>(payload);
      for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) pixels.push_back(PixelAt(image, x, y));
      sizes.push_back({image.GetWidth(), image.GetHeight()});
    }
    if (code == kMessageLibraryChanged) changes.push_back(payload);
    if (code == kMessageSaveFailed) ++failedSaves;
    return 0;
  }
  struct SSize {
    int width;
    int height;
  };
  std::vector<SSize> sizes;
  std::vector<uint32_t> pixels;  // of every picture, row by row
  std::vector<int64_t> changes;
  int failedSaves = 0;
};

// Answers the open dialog with the file set, or cancels without one.
class FakeChooser : public CTN3FileChooser {
 public:
  int ChooseFile(SChooseFileRequest& request) override {
    kinds.push_back(request.kind);
    if (chosen.empty()) return kResultHandled;
    request.file->SetFullPath(Wide(chosen));
    return 0;
  }
  std::string chosen;
  std::vector<uint32_t> kinds;
};

// The interface of the dialogs' tests with the backdrop's messages and the
// error boxes' texts at hand.
class PickerTest : public DialogPaneTest {
 protected:
  void SetUp() override {
    DialogPaneTest::SetUp();
    // The built-in pickers lie in a program folder of the test's own,
    // whose resources are the build's; the folder names come from the
    // immutable strings, as the program loads them first.
    std::filesystem::create_directories(scratch.Path("program"));
    std::filesystem::create_directory_symlink(std::string(TINTORA_BUILD_FOLDER) + "Resources",
                                              scratch.Path("program/Resources"));
    scratch.SetVariable("TINTORA_HOME", scratch.Path("program"));
    tCFile immutable;
    const tCFRef file(Wide(std::string(TINTORA_BUILD_FOLDER) +
                           "Resources/Languages/ImmutableStrings.tsf"));
    ASSERT_EQ(immutable.OpenExisting(&file, kFileRead), 0);
    ASSERT_EQ(app.GetResources().GetStringTable().Load(&immutable, 1), 0);
    tCCmdTarget::SetBackdropTarget(&listener);
  }
  void TearDown() override {
    tCCmdTarget::SetBackdropTarget(nullptr);
    DialogPaneTest::TearDown();
  }
  std::vector<std::u16string> Told() {
    std::vector<std::u16string> texts;
    for (const auto& asked : headless.GetMessageBoxes().GetAsked()) texts.push_back(asked.text);
    return texts;
  }
  // 1 when the last box shown holds the text of the string.
  bool LastToldHas(int stringId) {
    const std::vector<std::u16string> texts = Told();
    const std::u16string text(AppString(stringId).View());
    return !texts.empty() && !text.empty() && texts.back().find(text) != std::u16string::npos;
  }
  // A picture of w x h whose pixel (x, y) is 0xFF000000 | x << 16 | y << 8.
  std::string WritePicture(const std::string& below, int width, int height) {
    CImage image(width, height);
    uint8_t* pixels = nullptr;
    EXPECT_EQ(image.LockAllPixels(&pixels), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * image.GetPitchBytes())[x] =
            0xFF000000u | static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8;
    image.UnlockAllPixels();
    const std::string path = scratch.Path(below);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const tCFRef file(Wide(path));
    EXPECT_EQ(SaveImageToFile(&file, &image, file.GetFileType(), ImageSaveOptions()), 0);
    return path;
  }

  PickerListener listener;
};

}  // namespace picker_test
