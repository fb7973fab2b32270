#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Builds filter descriptions and the ELF objects that carry them, for the
// tests and for the tool that gives the test modules their section.
namespace pipl_bytes {

using Bytes = std::vector<uint8_t>;

inline void Put32(Bytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline void Put(Bytes& out, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline constexpr uint32_t Code(const char (&c)[5]) {
  return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
         uint32_t(uint8_t(c[2])) << 8 | uint32_t(uint8_t(c[3]));
}

struct Property {
  uint32_t key;
  Bytes data;
  uint32_t vendor = Code("8BIM");
  // When set, the length written in place of the data's own.
  int64_t claimedLength = -1;
};

inline Bytes Value32(uint32_t value) {
  Bytes out;
  Put32(out, value);
  return out;
}
inline Bytes Pascal(const std::string& text) {
  Bytes out{static_cast<uint8_t>(text.size())};
  out.insert(out.end(), text.begin(), text.end());
  return out;
}
inline Bytes Terminated(const std::string& text) {
  Bytes out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

inline Bytes Resource(const std::vector<Property>& properties) {
  Bytes out{1, 0};
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(properties.size()));
  for (const Property& property : properties) {
    Put32(out, property.vendor);
    Put32(out, property.key);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(property.claimedLength >= 0 ? property.claimedLength
                                                                 : property.data.size()));
    out.insert(out.end(), property.data.begin(), property.data.end());
    while (out.size() % 4 != 2) out.push_back(0);
  }
  return out;
}

// The properties of an accepted filter: RGB, version 1, no case infos.
inline std::vector<Property> Filter(const std::string& category, const std::string& name,
                                    const std::string& entry = "PluginMain") {
  return {{Code("kind"), Value32(Code("8BFM"))}, {Code("vers"), Value32(1)},
          {Code("mode"), Value32(0x10)},         {Code("catg"), Pascal(category)},
          {Code("name"), Pascal(name)},          {Code("wx86"), Terminated(entry)}};
}

// The content of the ".pipl" section.
inline Bytes Section(const std::vector<Bytes>& resources) {
  Bytes out;
  Put32(out, static_cast<uint32_t>(resources.size()));
  uint32_t id = 16000;
  for (const Bytes& resource : resources) {
    Put32(out, id++);
    Put32(out, static_cast<uint32_t>(resource.size()));
    out.insert(out.end(), resource.begin(), resource.end());
  }
  return out;
}

// A minimal x86-64 ELF object whose only sections are the name table and
// ".pipl" with the content.
inline Bytes ElfWithSection(const Bytes& section) {
  const std::string names = std::string("\0.shstrtab\0.pipl\0", 17);
  const uint64_t namesAt = 64;
  const uint64_t sectionAt = namesAt + names.size();
  const uint64_t tableAt = (sectionAt + section.size() + 7) & ~uint64_t{7};
  Bytes out{0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
  out.resize(16, 0);
  Put(out, 3, 2);   // shared object
  Put(out, 62, 2);  // x86-64
  Put(out, 1, 4);
  Put(out, 0, 8);
  Put(out, 0, 8);
  Put(out, tableAt, 8);
  Put(out, 0, 4);
  Put(out, 64, 2);
  Put(out, 0, 2);
  Put(out, 0, 2);
  Put(out, 64, 2);
  Put(out, 3, 2);  // sections: null, names, .pipl
  Put(out, 1, 2);
  out.insert(out.end(), names.begin(), names.end());
  out.insert(out.end(), section.begin(), section.end());
  out.resize(tableAt, 0);
  const auto header = [&](uint32_t name, uint32_t type, uint64_t offset, uint64_t size) {
    Put(out, name, 4);
    Put(out, type, 4);
    Put(out, 0, 8);
    Put(out, 0, 8);
    Put(out, offset, 8);
    Put(out, size, 8);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, 1, 8);
    Put(out, 0, 8);
  };
  header(0, 0, 0, 0);
  header(1, 3, namesAt, names.size());
  header(11, 1, sectionAt, section.size());
  return out;
}

}  // namespace pipl_bytes
