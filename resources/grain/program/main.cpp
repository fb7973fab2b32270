#include <cstdio>
#include <memory>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "platform/DiskPath.h"
#include "resources/grain/PaneGrip.h"
#include "resources/grain/PaperGrain.h"
#include "resources/grain/ReflectionMap.h"

// tintora-grain <grain.png> <reflection.png> <grip.png>: draws the default
// paper grain, the renderer's environment map and the picture of a pane's
// grip as PNGs for the resource compiler to embed.

namespace {

constexpr int kGrainSize = 256;
constexpr uint32_t kGrainSeed = 80;
constexpr int kReflectionSize = 64;
constexpr int kGripSize = 48;

bool Save(CImageBase* image, const char* path) {
  tCFile file;
  const tCFRef output(tCString(platform::FromDiskPath(path).c_str()));
  if (!image || file.Open(&output, kFileWrite) ||
      SaveImageToStream(&file, image, tCString(u"PNG"), ImageSaveOptions()) || file.Close()) {
    std::fprintf(stderr, "tintora-grain: %s cannot be written\n", path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: tintora-grain <grain.png> <reflection.png> <grip.png>\n", stderr);
    return 2;
  }
  BuildCodecTables();
  std::unique_ptr<CImage8> grain(MakePaperGrain(kGrainSize, kGrainSeed));
  std::unique_ptr<CImage8> reflection(MakeReflectionMap(kReflectionSize));
  std::unique_ptr<CImage> grip(MakePaneGrip(kGripSize));
  return Save(grain.get(), argv[1]) && Save(reflection.get(), argv[2]) && Save(grip.get(), argv[3])
             ? 0
             : 1;
}
