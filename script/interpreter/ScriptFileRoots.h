#pragma once
#include <string>
#include <vector>

// The folders a running script may touch files in, the first taking
// relative paths: the current painting file's folder (none while the
// painting is untitled), then the user's scripts folder, made on first use.
std::vector<std::u16string> GetScriptFileRoots();

// The user's scripts folder: the content library's, else the application
// data folder's "tintora/Scripts", made with mode 0700; empty when neither
// can be had.
std::u16string GetUserScriptFolder();
