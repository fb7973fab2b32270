// Reads arbitrary bytes as the custom pickers' recent items from the
// settings file and as a picker file. A recent path is kept only when it
// names a picture file of the library's folder; a picker file the filter
// refuses never decodes, and one that decodes keeps within the pickers'
// sides.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/library/CollectionState.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/Image.h"
#include "fuzz/FuzzFolder.h"
#include "fuzz/FuzzInput.h"
#include "ui/manager/CustomPickerSides.h"
#include "ui/pickers/CustomPickerManager.h"

namespace {

constexpr int kLimit = 10;

tCString Wide(const std::string& text) {
  tCString out;
  out.AssignNarrow(text.c_str());
  return out;
}

// The filter as the collection runs it on an open file.
int Accepts(const tCString& path) {
  tCFile file;
  const tCFRef ref(path);
  if (file.OpenExisting(&ref, kFileRead)) return 0;
  return CTN3CustomPickerManager::IsCustomPickerFile(&file, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int codecs = BuildCodecTables();
  static const tCFuzzFolder folder;
  (void)codecs;
  const std::string item = folder.Write("Item.png", data, size);
  const tCString prefix = Wide(folder.Path() + "/");

  tCFuzzInput input(data, size);
  std::vector<tCString> kept;
  ReadRecentItemPaths(&input.Stream(), kLimit, [&](const tCString& path) {
    // Nothing outside the library's folder is opened.
    if (!path.View().starts_with(prefix.View()) || !Accepts(path)) return false;
    kept.push_back(path);
    return true;
  });
  FUZZ_CHECK(static_cast<int>(kept.size()) <= kLimit);

  tCFile file;
  const tCFRef ref(Wide(item));
  FUZZ_CHECK(file.OpenExisting(&ref, kFileRead) == 0);
  const int accepted = CTN3CustomPickerManager::IsCustomPickerFile(&file, nullptr);
  CImage image;
  if (CTN3CustomPickerManager::LoadPickerImage(&file, &image) == 0) {
    FUZZ_CHECK(accepted);
    FUZZ_CHECK(image.GetWidth() >= kCustomPickerSides.smallest &&
               image.GetWidth() <= kCustomPickerSides.largest);
    FUZZ_CHECK(image.GetHeight() >= kCustomPickerSides.smallest &&
               image.GetHeight() <= kCustomPickerSides.largest);
  }
  return 0;
}
