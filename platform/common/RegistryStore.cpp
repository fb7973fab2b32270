#include "platform/RegistryStore.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/CaseMapping.h"
#include "platform/FileBeside.h"
#include "platform/TextCodec.h"

namespace platform {

namespace {

// One line per value: key, name, type and value, separated by tabs, with
// "\\", "\t", "\n" and "\r" escaped so that any text fits on its line, and
// unpaired surrogates as "\uDCE9" so that every text keeps its units.
struct StoredValue {
  std::u16string key;
  std::u16string name;
  RegistryValue value;
};

std::mutex gStoreMutex;

std::string ConfigFolder() {
  const char* config = getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return config;
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.config";
}

std::string StoreFolder() { return ConfigFolder() + "/tintora"; }

// Separators become "\", and none is left at either end.
std::u16string NormalisedKey(std::u16string_view key) {
  std::u16string out(key);
  for (char16_t& c : out)
    if (c == u'/') c = u'\\';
  const size_t first = out.find_first_not_of(u'\\');
  if (first == std::u16string::npos) return {};
  const size_t last = out.find_last_not_of(u'\\');
  return out.substr(first, last - first + 1);
}

bool SameWithoutCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerCaseChar(a[i]) != LowerCaseChar(b[i])) return false;
  return true;
}

// A unit that UTF-8 cannot carry (an unpaired surrogate, such as the unit a
// file name's non-UTF-8 byte stands for) is written as a backslash, "u" and
// four hex digits, so that a remembered path comes back with its own bytes.
std::string Escaped(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char32_t code = TakeCodePoint(text, i);
    if (IsSurrogate(code)) {
      char digits[8];
      std::snprintf(digits, sizeof digits, "\\u%04X", static_cast<unsigned>(code));
      out += digits;
      continue;
    }
    switch (code) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: AppendUtf8(out, code);
    }
  }
  return out;
}

// The unit of the four hex digits at the start of field, or -1.
int EscapedUnit(std::string_view field) {
  unsigned unit = 0;
  if (field.size() < 4) return -1;
  const auto [end, error] = std::from_chars(field.data(), field.data() + 4, unit, 16);
  return error == std::errc() && end == field.data() + 4 ? static_cast<int>(unit) : -1;
}

std::u16string Unescaped(std::string_view field) {
  std::u16string text;
  std::string pending;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      pending += field[i];
      continue;
    }
    const char next = field[++i];
    if (const int unit = next == 'u' ? EscapedUnit(field.substr(i + 1)) : -1; unit >= 0) {
      text += NarrowToUtf16(pending);
      pending.clear();
      text += static_cast<char16_t>(unit);
      i += 4;
      continue;
    }
    pending += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return text + NarrowToUtf16(pending);
}

std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// A line that does not parse is skipped: a damaged line loses only itself.
bool ParseLine(std::string_view line, StoredValue& out) {
  const std::vector<std::string_view> fields = SplitTabs(line);
  if (fields.size() != 4) return false;
  uint32_t type = 0;
  const auto [end, error] = std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), type);
  if (error != std::errc() || end != fields[2].data() + fields[2].size()) return false;
  out.key = NormalisedKey(Unescaped(fields[0]));
  out.name = Unescaped(fields[1]);
  out.value.type = type;
  if (type == kRegistryText) {
    out.value.text = Unescaped(fields[3]);
    return true;
  }
  if (type != kRegistryNumber) return false;
  const std::string_view number = fields[3];
  const auto [numberEnd, numberError] =
      std::from_chars(number.data(), number.data() + number.size(), out.value.number);
  return numberError == std::errc() && numberEnd == number.data() + number.size();
}

// False when the file exists but cannot be read; a missing file is empty.
bool Load(RegistryRoot root, std::vector<StoredValue>& out) {
  std::ifstream file(RegistryFilePath(root), std::ios::binary);
  if (!file) return errno == ENOENT;
  std::string line;
  while (std::getline(file, line)) {
    StoredValue value;
    if (ParseLine(line, value)) out.push_back(std::move(value));
  }
  return !file.bad();
}

bool WriteAll(int descriptor, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

bool Save(RegistryRoot root, const std::vector<StoredValue>& values) {
  const std::string folder = StoreFolder();
  mkdir(ConfigFolder().c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  std::ostringstream text;
  for (const StoredValue& v : values) {
    text << Escaped(v.key) << '\t' << Escaped(v.name) << '\t' << v.value.type << '\t';
    if (v.value.type == kRegistryText)
      text << Escaped(v.value.text);
    else
      text << v.value.number;
    text << '\n';
  }
  // Named after the writing process, so that what a killed write left can
  // be told from the write of a second copy of the program running beside.
  std::string temporary;
  const int descriptor = CreateDiskFileBeside(RegistryFilePath(root), &temporary);
  if (descriptor < 0) return false;
  // The settings are the user's alone.
  const bool written = fchmod(descriptor, 0600) == 0 && WriteAll(descriptor, text.str()) &&
                       fsync(descriptor) == 0;
  const bool closed = close(descriptor) == 0;
  if (!written || !closed || rename(temporary.c_str(), RegistryFilePath(root).c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// The temporary files of earlier writes, ".registry-" and six letters or
// digits, name no process. Such a write takes moments: a file left this
// long after its last change is no write under way.
constexpr std::string_view kEarlierTemporary = ".registry-";
constexpr size_t kEarlierRandomLength = 6;
constexpr time_t kEarlierWriteSeconds = 10 * 60;

bool IsEarlierTemporaryName(std::string_view name) {
  if (!name.starts_with(kEarlierTemporary)) return false;
  const std::string_view random = name.substr(kEarlierTemporary.size());
  return random.size() == kEarlierRandomLength &&
         std::all_of(random.begin(), random.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

}  // namespace

void RemoveRegistryLeftovers() {
  std::lock_guard<std::mutex> lock(gStoreMutex);
  RemoveDiskLeftoversBeside(RegistryFilePath(RegistryRoot::kUser));
  const time_t now = time(nullptr);
  RemoveOwnFilesIn(StoreFolder(), IsEarlierTemporaryName, [now](const struct stat& status) {
    return now - status.st_mtime > kEarlierWriteSeconds;
  });
}

std::string RegistryFilePath(RegistryRoot root) {
  return StoreFolder() + (root == RegistryRoot::kMachine ? "/machine.registry" : "/user.registry");
}

bool ReadRegistryValue(RegistryRoot root, std::u16string_view key, std::u16string_view name,
                       RegistryValue& out) {
  const std::u16string wanted = NormalisedKey(key);
  std::lock_guard<std::mutex> lock(gStoreMutex);
  std::vector<StoredValue> values;
  if (!Load(root, values)) return false;
  for (const StoredValue& v : values) {
    if (!SameWithoutCase(v.key, wanted) || !SameWithoutCase(v.name, name)) continue;
    out = v.value;
    return true;
  }
  return false;
}

bool WriteRegistryValue(RegistryRoot root, std::u16string_view key, std::u16string_view name,
                        const RegistryValue& value) {
  if (value.type != kRegistryText && value.type != kRegistryNumber) return false;
  const std::u16string normalised = NormalisedKey(key);
  std::lock_guard<std::mutex> lock(gStoreMutex);
  std::vector<StoredValue> values;
  if (!Load(root, values)) return false;
  bool replaced = false;
  for (StoredValue& v : values) {
    if (!SameWithoutCase(v.key, normalised) || !SameWithoutCase(v.name, name)) continue;
    v.value = value;
    replaced = true;
  }
  if (!replaced) values.push_back({normalised, std::u16string(name), value});
  return Save(root, values);
}

}  // namespace platform
