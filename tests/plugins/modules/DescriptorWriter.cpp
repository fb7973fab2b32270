// Writes the description section of a test filter module:
//   DescriptorWriter <out file> <category> <name> [<category> <name>]...
// one accepted filter per pair, each with the entry point "PluginMain", or
// the one written after an equals sign in the name ("Invert=InvertMain").
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/plugins/PiPLBytes.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) {
    std::cerr << "usage: DescriptorWriter <out> <category> <name> [<category> <name>]...\n";
    return 2;
  }
  std::vector<pipl_bytes::Bytes> resources;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string name = argv[i + 1];
    const size_t split = name.find('=');
    const std::string entry = split == std::string::npos ? "PluginMain" : name.substr(split + 1);
    resources.push_back(
        pipl_bytes::Resource(pipl_bytes::Filter(argv[i], name.substr(0, split), entry)));
  }
  const pipl_bytes::Bytes section = pipl_bytes::Section(resources);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(section.data()),
            static_cast<std::streamsize>(section.size()));
  return out ? 0 : 1;
}
