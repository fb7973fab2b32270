/*
 * Creates temporary files under names derived from a counter, trying one name after another until
 * the platform makes a file that did not exist before.
 */
#include "script/recorder/ScriptTempFiles.h"

#include <string>

#include "framework/base/FileRef.h"
#include "platform/PrivateTemp.h"

namespace {

// No I, O, 0 or 1: the names stay readable.
constexpr char kNameAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr int kNameLetters = 6;
constexpr int kNameTries = 100;

std::string NameLetters(uint32_t counter) {
  std::string letters;
  // Each letter takes five bits, lowest first, which fits the alphabet's 32 characters: 0 gives
  // AAAAAA, 1 gives BAAAAA and 33 gives BBAAAA. Six letters use 30 bits, so the names repeat after
  // 2^30 counts.
  for (int j = 0; j < kNameLetters; ++j) letters += kNameAlphabet[(counter >> (5 * j)) & 31];
  return letters;
}

}  // namespace

bool CreateScriptTempFile(const char* prefix, uint32_t& counter, tCFRef& file) {
  const std::string folder = platform::PrivateTempFolder();
  if (folder.empty()) return false;
  for (int attempt = 0; attempt < kNameTries; ++attempt) {
    const std::string path = folder + "/" + prefix + "_" + NameLetters(counter++) + ".tmp";
    switch (platform::CreateFileExclusive(path)) {
      case platform::ExclusiveCreate::kCreated: {
        tCString wide;
        return wide.AssignNarrow(path.c_str()) == 0 && file.AssignPath(wide) == 0;
      }
      case platform::ExclusiveCreate::kExists:
        // Goes on with the loop and the next counter value; a failure of another kind ends the
        // search at once.
        continue;
      case platform::ExclusiveCreate::kFailed:
        return false;
    }
  }
  return false;
}
