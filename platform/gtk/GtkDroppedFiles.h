#pragma once
#include <string>
#include <vector>

namespace platform::gtk {

// The local files of a dropped URI list (null-terminated, as GTK gives it),
// as POSIX paths; URIs of other schemes are left out, since only files can
// be opened.
std::vector<std::u16string> LocalPathsOfUris(const char* const* uris);

}  // namespace platform::gtk
