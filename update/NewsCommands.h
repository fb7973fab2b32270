#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>

// The commands a news item may run: each only opens a pane and changes
// nothing, so the update server cannot make the program act on the
// painting or the user's files. A command outside this list is not kept
// with its item.
inline constexpr uint32_t kNewsItemCommands[] = {
    0xB2DFA0A0u,  // Show About Box
    0xB2DFA135u,  // Show Installed Packages
    0xB2DFA0B9u,  // Show Tintora News
};

inline bool IsNewsItemCommand(uint32_t id) {
  return std::find(std::begin(kNewsItemCommands), std::end(kNewsItemCommands), id) !=
         std::end(kNewsItemCommands);
}
