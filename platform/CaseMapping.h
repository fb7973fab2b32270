#pragma once

// One case rule for the whole program: the simple Unicode case mapping of
// the Basic Multilingual Plane, the same whatever locale the user runs.
// Characters without a mapping (and surrogate halves) come back unchanged.

namespace platform {

char16_t UpperCaseChar(char16_t c);
char16_t LowerCaseChar(char16_t c);

}  // namespace platform
