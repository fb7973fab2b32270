// Writes the garden package for a run of the program: the package file
// named first, its source files in the folder named second.
#include <cstdio>

#include "framework/base/FileTypeList.h"
#include "tests/ui/packages/TestPackage.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tintora-test-package <package file> <source folder>\n");
    return 2;
  }
  BuildCodecTables();
  const int written = WriteTestPackage(GardenPackage(), argv[2], argv[1]);
  if (written) std::fprintf(stderr, "the package could not be written: %d\n", written);
  return written ? 1 : 0;
}
