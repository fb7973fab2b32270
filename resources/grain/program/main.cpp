#include <cstdio>
#include <memory>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/Image.h"
#include "platform/DiskPath.h"
#include "resources/grain/PaperGrain.h"
#include "resources/grain/ReflectionMap.h"

// tintora-grain <grain.png> <reflection.png>: draws the default paper
// grain and the renderer's environment map as PNGs for the resource
// compiler to embed.

namespace {

constexpr int kGrainSize = 256;
constexpr uint32_t kGrainSeed = 80;
constexpr int kReflectionSize = 64;

bool Save(CImage8* image, const char* path) {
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
  if (argc != 3) {
    std::fputs("usage: tintora-grain <grain.png> <reflection.png>\n", stderr);
    return 2;
  }
  BuildCodecTables();
  std::unique_ptr<CImage8> grain(MakePaperGrain(kGrainSize, kGrainSeed));
  std::unique_ptr<CImage8> reflection(MakeReflectionMap(kReflectionSize));
  return Save(grain.get(), argv[1]) && Save(reflection.get(), argv[2]) ? 0 : 1;
}
