/*
 * Compares content names without regard to case, checks that a name can be a single path
 * component, and opens content files once they prove to be regular files.
 */
#include "content/library/ContentNames.h"

#include "framework/base/File.h"
#include "framework/base/FileRef.h"
#include "framework/base/Result.h"
#include "framework/base/WideChar.h"

int CompareContentNames(const tCString& a, const tCString& b) {
  return WideCompareNoCase(a.GetText(), b.GetText());
}

int StartsWithIgnoringCase(const tCString& path, const tCString& prefix) {
  // This test keeps text[i] in range below; an empty prefix passes it and matches any path.
  if (prefix.GetLength() > path.GetLength()) return 0;
  const std::u16string_view text = path.View();
  const std::u16string_view start = prefix.View();
  for (size_t i = 0; i < start.size(); ++i)
    if (WideToLower(text[i]) != WideToLower(start[i])) return 0;
  return 1;
}

int IsPlainContentName(const tCString& name) {
  const std::u16string_view text = name.View();
  if (text.empty() || text == u"." || text == u"..") return 0;
  // The length 2 is spelled out because a view made from the literal alone would end before the
  // NUL and let that character through.
  return text.find_first_of(std::u16string_view(u"/\0", 2)) == std::u16string_view::npos ? 1 : 0;
}

int OpenContentFile(const tCFRef* file, tCFile& opened) {
  if (!file || !RegularFileExists(*file)) return kResultOpenFailed;
  return opened.OpenExisting(file, kFileRead) ? kResultOpenFailed : 0;
}
