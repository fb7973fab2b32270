// Draws the built-in stencils into their category folder and the stencil
// pin marker and the ruler's end grip into the folder of the resources'
// pictures:
//   tintora-stencils <pictures folder> <built-in stencils folder>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/FileTypeList.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "platform/DiskPath.h"
#include "resources/stencils/StencilPictures.h"

namespace {

// Well above 16, the side below which the mask makers return null.
constexpr int kStencilSide = 400;

// The checks run left to right and stop at the first failure: a null image is caught before the
// file is opened, and a nonzero code from opening, encoding or closing counts as failure. Closing
// is included so that an error reported only then is not lost. The image stays the caller's.
bool Save(CImageBase* image, const std::string& path) {
  tCFile file;
  const tCFRef output(tCString(platform::FromDiskPath(path).c_str()));
  if (!image || file.Open(&output, kFileWrite) ||
      SaveImageToStream(&file, image, tCString(u"PNG"), ImageSaveOptions()) || file.Close()) {
    std::fprintf(stderr, "tintora-stencils: %s cannot be written\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tintora-stencils <pictures folder> <stencils folder>\n");
    return 2;
  }
  BuildCodecTables();
  const std::string pictures = argv[1];
  const std::string stencils = argv[2];
  // The error codes are not looked at: if a folder could not be made, the first Save into it fails
  // and names the path.
  std::error_code error;
  std::filesystem::create_directories(pictures, error);
  std::filesystem::create_directories(stencils, error);
  std::unique_ptr<CImage> pin(MakeStencilPin());
  if (!Save(pin.get(), pictures + "/StencilPin.png")) return 1;
  std::unique_ptr<CImage> rulerEnd(MakeRulerEnd());
  if (!Save(rulerEnd.get(), pictures + "/RulerEnd.png")) return 1;
  std::unique_ptr<CImage8> star(MakeStarStencil(kStencilSide));
  std::unique_ptr<CImage8> wave(MakeWaveStencil(kStencilSide));
  std::unique_ptr<CImage8> leaf(MakeLeafStencil(kStencilSide));
  // The first failure ends the run with 1; pictures saved before it stay on disk.
  if (!Save(star.get(), stencils + "/Star.png") || !Save(wave.get(), stencils + "/Wave.png") ||
      !Save(leaf.get(), stencils + "/Leaf.png"))
    return 1;
  return 0;
}
