// Reads arbitrary bytes as a package creator's project file, as a damaged
// or hostile one would arrive. The reader answers sound, damaged or the
// stream's code; whatever it kept keeps the texts' limits, and every group
// has a name and each of its files a path.
#include <cstddef>
#include <cstdint>

#include "content/packages/PackageProject.h"
#include "framework/base/MemFile.h"
#include "framework/imaging/Image.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCMemFile stream;
  if (size) stream.Write(data, static_cast<int>(size));
  stream.SeekToStart();
  SPackageProject project;
  const int result = ReadPackageProject(&stream, &project);
  FUZZ_CHECK(result == 0 || result == 16 || result == 25 || result == 6);
  FUZZ_CHECK(project.name.GetLength() <= kProjectTextLimit);
  FUZZ_CHECK(project.author.GetLength() <= kProjectTextLimit);
  FUZZ_CHECK(project.description.GetLength() <= kProjectDescriptionLimit);
  if (project.preview) FUZZ_CHECK(project.preview->HasPixels());
  // Every chunk takes at least its 12-byte header.
  FUZZ_CHECK(project.groups.size() <= size / 12);
  for (const SPackageProjectGroup& group : project.groups) {
    FUZZ_CHECK(!group.name.IsEmpty());
    for (const tCString& path : group.files) FUZZ_CHECK(!path.IsEmpty());
  }
  return 0;
}
