#pragma once
#include <functional>

class tCFRef;
class tCStream;

// Writes a file's whole new content into a file made beside it, which then
// takes its place in one step: a failed write leaves the old file as it
// was. The writer's code, 14 when no file could be made beside the target,
// or 16 when it could not be put in place.
int WriteFileThroughTemporary(const tCFRef& target, const std::function<int(tCStream*)>& write);
