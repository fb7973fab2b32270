// Reads arbitrary bytes as a resource package file, as a damaged or hostile
// package would arrive. The signature test keeps the stream's promises, and
// a package that reads has a non-zero identifier and entries whose file
// names name nothing outside their group folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "content/packages/PackageNames.h"
#include "framework/base/FileRef.h"
#include "framework/base/MemFile.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzPackageHome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tCFuzzPackageHome home;
  tCMemFile stream;
  if (size) stream.Write(data, static_cast<int>(size));
  if (!CTN3PackageFile::IsPackageFile(&stream)) FUZZ_CHECK(stream.GetPosition() == 0);

  tCString path;
  path.AssignNarrow(home.Folder().Write("package", data, size).c_str());
  CTN3PackageFile package;
  const int result = package.Read(tCFRef(path));
  FUZZ_CHECK(result == 0 || result == 5 || result == 6 || result == 16 || result == 24);
  if (result) return 0;
  const uint8_t* id = package.GetIdentifier();
  FUZZ_CHECK(std::any_of(id, id + 16, [](uint8_t b) { return b != 0; }));
  for (int g = 0; g < package.GetGroupCount(); ++g) {
    const CTN3PackageFileGroup* group = package.GetGroup(g);
    for (int e = 0; e < group->GetEntryCount(); ++e) {
      const tCString name = group->GetEntry(e)->GetFileName();
      FUZZ_CHECK(name.IsEmpty() || IsSafeName(name));
      FUZZ_CHECK(group->GetEntry(e)->GetBytes() == nullptr);
    }
  }
  return 0;
}
