// Writes the built-in sticker sheets into one category of the built-in
// sticker folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/stickers/StickerSheet.h"
#include "framework/base/MemFile.h"
#include "resources/stickers/StickerArt.h"

namespace {

constexpr char kCategory[] = "Basics";
constexpr char kExtension[] = ".tsk";

int WriteSheet(int which, const std::filesystem::path& file) {
  CStickerSheet sheet;
  if (const int drawn = DrawBuiltInStickerSheet(which, &sheet)) return drawn;
  tCMemFile bytes;
  if (const int written = sheet.Write(&bytes, 1)) return written;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.GetData()),
            static_cast<std::streamsize>(bytes.GetLength()));
  return out ? 0 : 14;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tintora-stickers <sticker folder>\n");
    return 2;
  }
  int failed = 0;
  for (int which = 0; which < kBuiltInStickerSheetCount; ++which) {
    const std::filesystem::path file = std::filesystem::path(argv[1]) / kCategory /
                                       (std::string(BuiltInStickerSheetTitle(which)) + kExtension);
    if (const int result = WriteSheet(which, file)) {
      std::fprintf(stderr, "tintora-stickers: %s: failure %d\n", file.c_str(), result);
      failed = 1;
    }
  }
  return failed;
}
