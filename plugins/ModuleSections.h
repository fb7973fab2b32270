#pragma once
#include <cstdint>
#include <span>
#include <vector>

// The description resources of a filter module, an x86-64 ELF shared
// object that carries them in its section ".pipl": a 32-bit count, then per
// resource a 32-bit id, a 32-bit length and that many bytes, all
// little-endian. Every offset and size is checked against the file's bytes;
// nothing of the module runs.
struct SModuleResource {
  uint32_t id = 0;
  std::span<const uint8_t> bytes;
};

// The resources in the order stored; empty when the bytes are no such
// object, have no ".pipl" section, or any part of the section table, the
// name table or the section runs past the file. A resource whose length
// runs past its section ends the list with the ones before it.
std::vector<SModuleResource> ReadModuleResources(std::span<const uint8_t> file);
