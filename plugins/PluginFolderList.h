#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "framework/base/WideString.h"

// The user's extra plug-in folders as the settings keep them: a 32-bit
// count, then each path as UTF-16 characters ended by a 16-bit zero.

// The paths, trimmed of blanks; reading stops at the end of the bytes or at
// a path without its zero, keeping those before.
std::vector<tCString> ReadFolderListPayload(std::span<const uint8_t> payload);
std::vector<uint8_t> WriteFolderListPayload(const std::vector<tCString>& paths);
