#pragma once
#include <string>
#include <string_view>

namespace platform {

// The file a command-line argument names: a "file:" URI is the local file
// it names; a relative path lies in the folder the program was started in;
// an absolute path is itself. The argument is never split, quotes and
// blanks being part of the name. An argument that names no local file (a
// URI of another host, or one that cannot be decoded) comes back as it is,
// so that whoever opens it can say which one failed.
std::u16string PathOfArgument(std::u16string_view argument);

}  // namespace platform
