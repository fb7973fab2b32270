#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/WideString.h"

class CImage;
class tCStream;

// The package creator's unfinished work: the preview, the three texts and
// the groups with the paths of their files (the files stay where they
// are). The file is a tagged-chunk stream with no header: 0 the preview as
// PNG (only when there is one), 1 name, 2 author, 3 description, then per
// group a chunk 4 "name|kind|tool command" (numbers unsigned decimal)
// followed by one chunk 5 per file path.
struct SPackageProjectGroup {
  tCString name;
  int kind = 0;
  int32_t toolCommand = -1;
  std::vector<tCString> files;
};

struct SPackageProject {
  SPackageProject();
  ~SPackageProject();
  SPackageProject(SPackageProject&&) noexcept;
  SPackageProject& operator=(SPackageProject&&) noexcept;

  std::unique_ptr<CImage> preview;
  tCString name;
  tCString author;
  tCString description;
  std::vector<SPackageProjectGroup> groups;
};

// The longest texts a project holds, those of the prompts that edit them;
// longer ones are cut.
inline constexpr int kProjectDescriptionLimit = 250;
inline constexpr int kProjectTextLimit = 4096;

// The code of the first failing write; what was written before stays.
int WritePackageProject(tCStream* stream, const SPackageProject& project);

// Reads from the stream's position. The file comes from outside: sizes are
// checked against what it holds, the preview goes through the decoder's
// limits and texts are cut to their limits. 0 for a sound file; else 25
// (damaged) or the stream's code, with project holding what was read before
// the damage. Group lines that are not three fields, files before any group
// and unknown chunks are passed over; a preview that does not decode is
// left out.
int ReadPackageProject(tCStream* stream, SPackageProject* project);
