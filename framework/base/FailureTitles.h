#pragma once

// The string files give each result code a title, the caption of its
// failure box: the string kFailureTitleBase + code.
inline constexpr int kFailureTitleBase = 1010000;
