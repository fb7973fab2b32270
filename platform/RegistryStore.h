#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The program's registry: named values under key paths, in two roots, kept
// in small text files in the user's config folder ($XDG_CONFIG_HOME, or
// ~/.config, then "tintora/"): "user.registry" for the user root and
// "machine.registry" for the machine root (the program cannot write a
// system-wide file, so the machine root is the user's too). Key paths and
// value names are compared without case; "\" and "/" both separate keys.
// Writes replace the file whole (a temporary file renamed over it), so a
// failed write never leaves a damaged store. Safe from any thread.
enum class RegistryRoot { kMachine, kUser };

// The customary type numbers.
inline constexpr uint32_t kRegistryText = 1;
inline constexpr uint32_t kRegistryNumber = 4;

struct RegistryValue {
  uint32_t type = kRegistryText;
  std::u16string text;
  uint32_t number = 0;
};

// False when the value is missing or the store cannot be read.
bool ReadRegistryValue(RegistryRoot root, std::u16string_view key, std::u16string_view name,
                       RegistryValue& out);
// False when the store cannot be written (or the type is neither kind).
bool WriteRegistryValue(RegistryRoot root, std::u16string_view key, std::u16string_view name,
                        const RegistryValue& value);

// The file behind a root.
std::string RegistryFilePath(RegistryRoot root);

// Removes the temporary files that writes killed midway left in the
// store's folder, for the start: those of processes that no longer run,
// and those of earlier versions long unchanged. A write of a second copy
// of the program running beside is never touched.
void RemoveRegistryLeftovers();

}  // namespace platform
