// Takes arbitrary bytes as the installed path of an install record line, as
// an edited record would hold it. The path's text resolves to an absolute
// path without "." or ".." or empty ones; a path that splits names a file in
// a group folder directly below a content root; and removing it never
// touches a file outside the content roots.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "content/packages/InstalledFileRemoval.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzPackageHome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tCFuzzPackageHome home;
  static const std::string kept =
      home.Folder().Write("kept.txt", reinterpret_cast<const uint8_t*>("kept"), 4);
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  // Paths below the home are the interesting ones: the roots lie there.
  const tCString path(text.c_str(), static_cast<int>(text.size()));
  tCString rooted;
  rooted.AssignNarrow(home.ApplicationData().c_str());
  rooted += path;

  for (const tCString& candidate : {path, rooted}) {
    const tCString normal = NormalisedPath(candidate);
    const std::u16string_view view = normal.View();
    if (!view.empty()) {
      FUZZ_CHECK(view.front() == u'/');
      FUZZ_CHECK(view.find(u"//") == std::u16string_view::npos);
      FUZZ_CHECK(view.find(u"/./") == std::u16string_view::npos);
      FUZZ_CHECK(view.find(u"/../") == std::u16string_view::npos);
    }
    tCString root, group, name;
    if (SplitInstalledPath(candidate, &root, &group, &name)) {
      FUZZ_CHECK(root + group + u"/" + name == normal);
      FUZZ_CHECK(root.GetLength() > 0 && root.View().back() == u'/');
    }
    RemoveInstalledFile(candidate);
    RemoveEmptiedGroupFolder(candidate);
  }
  std::ifstream still(kept);
  FUZZ_CHECK(still.good());
  return 0;
}
