// Writes the built-in sticker sheets into one category of the built-in
// sticker folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/stickers/StickerSheet.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/WideString.h"
#include "resources/stickers/StickerArt.h"

namespace {

constexpr char kCategory[] = "Basics";
constexpr char kExtension[] = ".tsk";

int WriteSheet(int which, const std::filesystem::path& path) {
  CStickerSheet sheet;
  // Drawing comes before any work on the disk, so a failed drawing leaves an earlier file as it
  // was.
  if (const int drawn = DrawBuiltInStickerSheet(which, &sheet)) return drawn;
  std::filesystem::create_directories(path.parent_path());
  tCString name;
  name.AssignNarrow(path.c_str());
  const tCFRef reference(name);
  tCFile file;
  if (const int opened = file.Open(&reference, kFileReadWrite)) return opened;
  // A sheet written before may have been longer.
  if (const int emptied = file.SetLength(0)) return emptied;
  if (const int written = sheet.Write(&file, 1)) return written;
  // The result of closing is the function's result, so a failure reported only at this point still
  // marks the sheet as failed.
  return file.Close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tintora-stickers <sticker folder>\n");
    return 2;
  }
  int failed = 0;
  // A failed sheet is reported and the loop goes on to the next; the exit code is 1 if at least
  // one failed.
  for (int which = 0; which < kBuiltInStickerSheetCount; ++which) {
    // Sheet 0 goes to Basics/Shapes.tsk under the given folder. The title cannot be null here, as
    // the loop stays within the sheet count.
    const std::filesystem::path file = std::filesystem::path(argv[1]) / kCategory /
                                       (std::string(BuiltInStickerSheetTitle(which)) + kExtension);
    if (const int result = WriteSheet(which, file)) {
      std::fprintf(stderr, "tintora-stickers: %s: failure %d\n", file.c_str(), result);
      failed = 1;
    }
  }
  return failed;
}
