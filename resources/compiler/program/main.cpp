#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/base/MemFile.h"
#include "platform/FileOperations.h"
#include "platform/DiskPath.h"
#include "resources/compiler/SourceCompiler.h"

// tintora-rc <source> <output>: compiles one resource source into the file
// the program reads. The output's extension chooses the kind of file; a
// refused source leaves any earlier output as it was.

namespace {

int Fail(const std::string& source, const std::string& message) {
  std::fprintf(stderr, "tintora-rc: %s: %s\n", source.c_str(), message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tintora-rc <source> <output.tsf|output.trf>\n", stderr);
    return 2;
  }
  const std::string source = argv[1];
  const std::string output = argv[2];
  tEResourceOutput kind;
  if (!ResourceOutputFromName(output, kind))
    return Fail(source, "the output " + output + " is neither a .tsf nor a .trf file");
  std::ifstream in(source, std::ios::binary);
  if (!in.is_open()) return Fail(source, "cannot be opened");
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return Fail(source, "cannot be read");
  tCMemFile compiled;
  std::string error;
  if (CompileSource(content, kind, compiled, error)) return Fail(source, error);
  const auto outcome =
      platform::WriteFileReplacing(platform::FromDiskPath(output), compiled.GetData(),
                                   static_cast<size_t>(compiled.GetLength()));
  if (outcome != platform::FileOutcome::kDone) return Fail(source, "cannot write " + output);
  return 0;
}
