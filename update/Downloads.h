#pragma once
#include <cstddef>
#include <cstdint>

#include "framework/base/WideString.h"

// Where files from the update server may land: only the private download
// folder under the user's cache folder ($XDG_CACHE_HOME/tintora/downloads),
// under a plain name, as new files this user alone may read.

// A file list is read whole from memory; a file may be larger.
inline constexpr int64_t kLargestFileList = int64_t{1} << 20;
inline constexpr int64_t kLargestDownload = int64_t{256} << 20;

// The folder's path, ending without a separator; empty without a cache
// folder.
tCString DownloadFolder();

// The file name a server's announced name (the header "TNU-file") gives:
// its last component after "/" and "\". 0, or 6 for a name that is empty,
// "." or "..", or holds a control character (the name stays empty).
int SafeDownloadName(const tCString& announced, tCString& name);

// Writes the data as a new file of the name in the download folder, which
// is made when missing: 0 with the file's path; 6 for a name SafeDownloadName
// would not give, 13 for data over kLargestDownload, 18 when the name is
// taken, 16 when the folder or file cannot be made or written.
int WriteDownload(const tCString& name, const void* data, size_t size, tCString* path);
