#include "platform/DiskPath.h"

#include "platform/TextCodec.h"

namespace platform {

bool ToDiskPath(std::u16string_view path, std::string& out) {
  out = Utf16ToNarrow(path);
  return !path.empty() && out.find('\0') == std::string::npos && NarrowToUtf16(out) == path;
}

bool FromDiskPath(std::string_view path, std::u16string& out) {
  out = NarrowToUtf16(path);
  return Utf16ToNarrow(out) == path;
}

}  // namespace platform
