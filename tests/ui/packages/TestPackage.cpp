/*
 * Builds a real package file from a plain description, by way of the program's own package
 * classes. WriteTestPackage sets the texts, paints a preview, writes each source file to disk,
 * adds it to its group and finally writes the package. The first step that reports a failure ends
 * the work with that code, so source files already written stay behind.
 */
#include "tests/ui/packages/TestPackage.h"

#include <filesystem>
#include <fstream>

#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "framework/base/FileRef.h"
#include "framework/imaging/ImNav.h"
#include "framework/imaging/Image.h"

namespace {

constexpr int kStickerKind = 1;
constexpr int kPreviewWidth = 300;
constexpr int kPreviewHeight = 200;

tCString Wide(const std::string& text) {
  return tCString(std::filesystem::path(text).u16string().c_str());
}

}  // namespace

STestPackage GardenPackage() {
  STestPackage package;
  package.groups = {{"Leaves", {{"oak.png", "oak"}, {"maple.png", "maple"}, {"fern.png", "fern"}}},
                    {"Petals", {{"rose.png", "rose"}, {"daisy.png", "daisy"}}},
                    {"Creatures", {{"snail.png", "snail"}, {"bee.png", "bee"}}}};
  return package;
}

int WriteTestPackage(const STestPackage& made, const std::string& sources, const std::string& path) {
  CTN3PackageFile package;
  package.SetName(Wide(made.name));
  package.SetAuthor(Wide(made.author));
  package.SetDescription(Wide(made.description));
  if (made.withPreview) {
    // Green at the top to brown at the bottom, a sun in the corner.
    CImage preview(kPreviewWidth, kPreviewHeight);
    CImNav nav(&preview);
    for (int y = 0; y < kPreviewHeight; ++y)
      for (int x = 0; x < kPreviewWidth; ++x) {
        // The sun is a disc of radius 30 about (250, 45), so it lies wholly inside the 300 by 200
        // picture.
        const int dx = x - 250, dy = y - 45;
        const bool sun = dx * dx + dy * dy < 30 * 30;
        // Red rises and green falls with y: row 0 is (60, 170, 40) and row 199 is (159, 104, 40).
        nav.GetRow(y)[x] = sun ? 0xFFF0C020u
                               : 0xFF000000u | static_cast<uint32_t>(60 + y / 2) << 16 |
                                     static_cast<uint32_t>(170 - y / 3) << 8 | 40u;
      }
    if (const int set = package.SetPreview(&preview)) return set;
  }
  for (const auto& [groupName, files] : made.groups) {
    auto* group = new CTN3PackageFileGroup(kStickerKind, Wide(groupName), -1);
    for (const auto& [name, content] : files) {
      const std::filesystem::path file = std::filesystem::path(sources) / groupName / name;
      std::filesystem::create_directories(file.parent_path());
      // The stream is a temporary that closes at the end of this statement, so the content is on
      // disk before AddFile is given the path.
      std::ofstream(file, std::ios::binary) << content;
      if (const int added = group->AddFile(Wide(file.string()))) {
        // Until AddGroup is called the group belongs to this function, so a failed file has to
        // delete it here.
        delete group;
        return added;
      }
    }
    if (const int added = package.AddGroup(group)) return added;
  }
  return package.Write(tCFRef(Wide(path)));
}
