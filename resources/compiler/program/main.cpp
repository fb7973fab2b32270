#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/base/MemFile.h"
#include "platform/DiskPath.h"
#include "platform/FileOperations.h"
#include "resources/compiler/SourceCompiler.h"

// tintora-rc <source>... <output>: compiles the sources into the one file
// the program reads (a resource file from several, a string file from one).
// The output's extension chooses the kind of file; a refused source leaves
// any earlier output as it was.

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "tintora-rc: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: tintora-rc <source>... <output.tsf|output.trf>\n", stderr);
    return 2;
  }
  const std::string output = argv[argc - 1];
  tEResourceOutput kind;
  if (!ResourceOutputFromName(output, kind))
    return Fail(std::string(argv[1]) + ": the output " + output +
                " is neither a .tsf nor a .trf file");
  std::vector<tCSourceFile> sources;
  for (int i = 1; i < argc - 1; ++i) {
    const std::string path = argv[i];
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return Fail(path + ": cannot be opened");
    sources.push_back({path, std::string{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()}});
    if (in.bad()) return Fail(path + ": cannot be read");
  }
  tCMemFile compiled;
  std::string error;
  if (CompileSources(sources, kind, compiled, error)) return Fail(error);
  const auto outcome =
      platform::WriteFileReplacing(platform::FromDiskPath(output), compiled.GetData(),
                                   static_cast<size_t>(compiled.GetLength()));
  if (outcome != platform::FileOutcome::kDone) return Fail("cannot write " + output);
  return 0;
}
