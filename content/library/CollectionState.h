#pragma once
#include <functional>
#include <vector>

#include "framework/base/WideString.h"

class tCStream;

// The recent items of a collection as the settings file keeps them: one
// chunk of the collection's state tag whose payload is a run of string
// chunks (tag 100), one full path each, most recent first.

inline constexpr int kRecentItemRecordTag = 100;

// Walks the payload from the stream's position to its end, taken as damaged
// or foreign: each distinct path that is not blank (trimmed of blanks and
// line ends) is offered to keep, which answers whether it was kept, until
// limit paths were kept. Damage ends the walk with what came before it;
// nothing is reported.
void ReadRecentItemPaths(tCStream* payload, int limit,
                         const std::function<bool(const tCString&)>& keep);

// Appends the chunk; no paths write nothing. 0, 6 for a null stream, or
// the write's code.
int WriteRecentItemPaths(tCStream* stream, int tag, const std::vector<tCString>& paths);
