#include <cstdio>
#include <memory>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/ImageExport.h"
#include "framework/imaging/Image.h"
#include "platform/DiskPath.h"
#include "resources/grain/PaperGrain.h"

// tintora-grain <output.png>: draws the default paper grain as a PNG for
// the resource compiler to embed.

namespace {

constexpr int kGrainSize = 256;
constexpr uint32_t kGrainSeed = 80;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tintora-grain <output.png>\n", stderr);
    return 2;
  }
  BuildCodecTables();
  std::unique_ptr<CImage8> grain(MakePaperGrain(kGrainSize, kGrainSeed));
  tCFile file;
  const tCFRef output(tCString(platform::FromDiskPath(argv[1]).c_str()));
  if (!grain || file.Open(&output, kFileWrite) ||
      SaveImageToStream(&file, grain.get(), tCString(u"PNG"), ImageSaveOptions()) ||
      file.Close()) {
    std::fprintf(stderr, "tintora-grain: %s cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
