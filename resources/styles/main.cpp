// Writes the built-in interface styles, named interface colours in the
// swatch file layout: the signature line, then one swatch-set chunk. The
// signature and the set's version marker are read from the immutable
// strings' source, so that the file matches what the program reads.
//   tintora-styles <ImmutableStrings.txt> <style file>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "content/library/SwatchInfo.h"
#include "content/library/SwatchSet.h"
#include "framework/base/Array.h"
#include "framework/base/ChunkHeader.h"
#include "framework/base/MemFile.h"

namespace {

constexpr int kSignatureString = 281;
constexpr int kMarkerString = 266;

struct SStyle {
  const char* name;
  uint32_t colour;
};

// The first is the program's default interface colour.
constexpr SStyle kStyles[] = {
    {"Lime", 0xFFD3FF4Cu},  {"Sky", 0xFF5A9BFFu},   {"Ocean", 0xFF2F5FD0u},
    {"Slate", 0xFF8A96A8u}, {"Rose", 0xFFFF8FA8u},  {"Sand", 0xFFE2C98Eu},
    {"Mint", 0xFF86E3B8u},  {"Graphite", 0xFF5A5A60u},
};

// The sources' texts here are ASCII.
tCString Wide(const std::string& text) {
  const std::u16string wide(text.begin(), text.end());
  return tCString(wide.data(), static_cast<int>(wide.size()));
}

// The text of the id in an "id<TAB>key<TAB>text" source; empty when absent.
std::string SourceText(const char* path, int id) {
  std::ifstream source(path);
  std::string line;
  const std::string prefix = std::to_string(id) + "\t";
  while (std::getline(source, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    const size_t text = line.find('\t', prefix.size());
    return text == std::string::npos ? std::string() : line.substr(text + 1);
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tintora-styles <ImmutableStrings.txt> <style file>\n");
    return 2;
  }
  const std::string signature = SourceText(argv[1], kSignatureString);
  const std::string marker = SourceText(argv[1], kMarkerString);
  if (signature.empty() || marker.empty()) {
    std::fprintf(stderr, "tintora-styles: the swatch file's signature or marker is missing\n");
    return 1;
  }
  tCArray<CTN3SwatchInfo*> styles;
  std::unique_ptr<CTN3SwatchInfo> made[std::size(kStyles)];
  for (size_t i = 0; i < std::size(kStyles); ++i) {
    made[i] = std::make_unique<CTN3SwatchInfo>(1, static_cast<int>(i));
    made[i]->name = Wide(kStyles[i].name);
    made[i]->colour = kStyles[i].colour;
    styles.Add(made[i].get());
  }
  tCMemFile payload;
  tCMemFile file;
  const tCString line = Wide(signature) + u"\r\n";
  tCChunkHeader header;
  header.tag = kSwatchSetChunk;
  if (WriteSwatchSetPayload(&payload, styles, Wide(marker)) != 0) return 1;
  header.size = payload.GetDataSize();
  if (file.Write(line.GetText(), 2 * line.GetLength()) != 0 || header.Write(&file) != 0 ||
      file.Write(payload.GetData(), static_cast<int>(payload.GetDataSize())) != 0)
    return 1;
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.GetData()), file.GetDataSize());
  return out.good() ? 0 : 1;
}
