#pragma once
#include <string>
#include <string_view>

// Paths are UTF-16 inside the program and bytes on disk, UTF-8 where they
// can be. A byte that is not part of valid UTF-8 (a Latin-1 name from an old
// archive) stands for itself as a code unit of its own, U+DC80 + byte, so
// every name on disk has a form here that leads back to it; shown to the
// user, such a unit reads as a replacement character.

namespace platform {

// The bytes of a path; false for an empty path and for one without an exact
// form on disk (a zero unit, a surrogate that is neither paired nor such a
// byte, or byte units that together spell UTF-8, whose text is another
// name's), which names nothing, so that it never reaches a file of another
// name. `out` is left empty then.
bool ToDiskPath(std::u16string_view path, std::string& out);

// The UTF-16 form of a name or path read from the disk; ToDiskPath gives its
// bytes back.
std::u16string FromDiskPath(std::string_view path);

}  // namespace platform
