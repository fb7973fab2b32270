// Writes the built-in canvas presets into one category of the built-in
// canvas presets folder, each with a paper grain of the grain generator,
// through the preset's own writer (whose signature is an immutable string,
// read from the compiled immutable string file), and the same grains as
// pictures into a category of the built-in paper grains folder.
//   tintora-canvaspresets <ImmutableStrings.tsf> <preset folder> <grain folder>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "content/library/CanvasPreset.h"
#include "framework/base/AppResources.h"
#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/StringTable.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"
#include "platform/DiskPath.h"
#include "resources/grain/PaperGrain.h"

namespace {

struct SBuiltInPaper {
  const char* name;
  uint32_t colour;
  float scale;
  float depth;
  float reflect;
  int grainSize;
  uint32_t seed;
};

constexpr SBuiltInPaper kPapers[] = {
    {"Smooth Paper", 0xFFFFFFFAu, 0.5f, 0.2f, 0.0f, 128, 11u},
    {"Watercolour Paper", 0xFFF8F4EAu, 0.7f, 0.8f, 0.0f, 256, 23u},
    {"Sand Canvas", 0xFFE8D8B8u, 0.4f, 0.6f, 0.1f, 128, 37u},
    {"Slate", 0xFF50545Cu, 0.5f, 0.5f, 0.3f, 256, 41u},
};

tCFRef Reference(const std::filesystem::path& path) {
  return tCFRef(tCString(platform::FromDiskPath(path.string()).c_str()));
}

int WriteGrain(CImage8& grain, const std::filesystem::path& path) {
  tCFile file;
  const tCFRef reference = Reference(path);
  if (const int result = file.Open(&reference, kFileWrite)) return result;
  if (const int result = SaveImageToStream(&file, &grain, tCString(u"PNG"), ImageSaveOptions()))
    return result;
  return file.Close();
}

int WritePaper(const SBuiltInPaper& paper, const std::filesystem::path& folder,
               const std::filesystem::path& grains) {
  std::unique_ptr<CImage8> grain(MakePaperGrain(paper.grainSize, paper.seed));
  if (!grain) return 5;
  if (const int result = WriteGrain(*grain, grains / (std::string(paper.name) + ".png")))
    return result;
  CCanvasInfo info;
  info.colour = paper.colour;
  info.grainScale = paper.scale;
  info.grainDepth = paper.depth;
  info.reflect = paper.reflect;
  info.grainImage = grain.get();
  CTN3CanvasPreset preset;
  if (const int result = preset.SetCanvasInfo(&info)) return result;
  const std::filesystem::path path = folder / (std::string(paper.name) + ".cpr");
  const tCFRef file = Reference(path);
  return preset.SaveToFile(&file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr,
                 "usage: tintora-canvaspresets <ImmutableStrings.tsf> <presets> <grains>\n");
    return 2;
  }
  tCAppResources resources;
  {
    tCFile strings;
    const tCFRef stringFile(tCString(platform::FromDiskPath(argv[1]).c_str()));
    if (strings.OpenExisting(&stringFile, kFileRead) ||
        resources.GetStringTable().Load(&strings, 1)) {
      std::fprintf(stderr, "tintora-canvaspresets: %s cannot be read\n", argv[1]);
      return 1;
    }
  }
  SetAppResources(&resources);
  std::filesystem::create_directories(argv[2]);
  std::filesystem::create_directories(argv[3]);
  int failed = 0;
  for (const SBuiltInPaper& paper : kPapers) {
    if (const int result = WritePaper(paper, argv[2], argv[3])) {
      std::fprintf(stderr, "tintora-canvaspresets: %s not written (%d)\n", paper.name, result);
      failed = 1;
    }
  }
  SetAppResources(nullptr);
  return failed;
}
