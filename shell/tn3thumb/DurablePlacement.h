#pragma once
#include <string>

// Puts a finished file at the target's name in one step, replacing what is
// there; its content is on the disk before it takes the name, and the name
// is once its folder is synced, so a crash leaves the old file or the new
// one, never an empty one. 0, or the system's error number.
int PlaceDurably(const std::string& written, const std::string& target);
