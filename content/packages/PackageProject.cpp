// The package project file: written in the pane's row order, read back
// as outside data, so nothing in it is trusted.
#include "content/packages/PackageProject.h"

#include <climits>

#include "content/packages/PackageText.h"
#include "framework/base/Array.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/Chunks.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"

namespace {

enum { kTagPreview = 0, kTagName = 1, kTagAuthor = 2, kTagDescription = 3, kTagGroup = 4,
       kTagFile = 5 };

tCString Unsigned(int32_t value) { return tCString(static_cast<unsigned>(value)); }

int WritePreview(tCStream* stream, CImage* preview) {
  if (!preview) return 0;
  tCMemFile png;
  // A preview that cannot be encoded is left out, not a failed save.
  if (SaveImageToStream(&png, preview, u"PNG", ImageSaveOptions{})) return 0;
  const int64_t size = png.GetDataSize();
  if (size > INT_MAX) return 0;
  return WriteChunkData(stream, kTagPreview, png.GetData(), static_cast<int>(size));
}

int ReadText(tCChunkWalker& walk, int limit, tCString* out) {
  if (const int result = ReadTextLine(walk, out)) return result;
  if (out->GetLength() > limit) *out = out->Left(limit);
  return 0;
}

// "name|kind|tool command". Anything but three fields is no group line and
// leaves the files that follow to the group before; a group without a name
// is none, and its files go nowhere.
enum class GroupLine { kNotOne, kUnnamed, kGroup };
GroupLine ParseGroupLine(const tCString& line, SPackageProjectGroup* group) {
  tCArray<tCString> parts{-1};
  line.SplitByChars(parts, u"|");
  if (parts.GetCount() != 3) return GroupLine::kNotOne;
  if (parts[0].IsEmpty()) return GroupLine::kUnnamed;
  group->name = parts[0];
  group->kind = parts[1].ToInt();
  // The unsigned form of -1 wraps back to it.
  group->toolCommand = parts[2].ToInt();
  return GroupLine::kGroup;
}

}  // namespace

SPackageProject::SPackageProject() = default;
SPackageProject::~SPackageProject() = default;
SPackageProject::SPackageProject(SPackageProject&&) noexcept = default;
SPackageProject& SPackageProject::operator=(SPackageProject&&) noexcept = default;

int WritePackageProject(tCStream* stream, const SPackageProject& project) {
  if (!stream) return kResultBadParameter;
  int result = WritePreview(stream, project.preview.get());
  if (!result) result = WriteChunkString(stream, kTagName, project.name);
  if (!result) result = WriteChunkString(stream, kTagAuthor, project.author);
  if (!result) result = WriteChunkString(stream, kTagDescription, project.description);
  for (const SPackageProjectGroup& group : project.groups) {
    if (result) break;
    tCString line = group.name;
    line += u"|";
    line += Unsigned(group.kind);
    line += u"|";
    line += Unsigned(group.toolCommand);
    result = WriteChunkString(stream, kTagGroup, line);
    for (size_t i = 0; !result && i < group.files.size(); ++i)
      result = WriteChunkString(stream, kTagFile, group.files[i]);
  }
  return result;
}

int ReadPackageProject(tCStream* stream, SPackageProject* project) {
  if (!stream || !project) return kResultBadParameter;
  tCChunkWalker walk(stream);
  // Files belong to the last sound group line; none before the first.
  bool inGroup = false;
  while (walk.Next()) {
    int result = 0;
    tCString text;
    switch (walk.Tag()) {
      case kTagPreview: {
        auto image = std::make_unique<CImage>();
        if (!ReadPreviewChunk(walk, image.get(), ImageSideBounds{}))
          project->preview = std::move(image);
        break;
      }
      case kTagName:
        result = ReadText(walk, kProjectTextLimit, &project->name);
        break;
      case kTagAuthor:
        result = ReadText(walk, kProjectTextLimit, &project->author);
        break;
      case kTagDescription:
        result = ReadText(walk, kProjectDescriptionLimit, &project->description);
        break;
      case kTagGroup: {
        result = ReadText(walk, kProjectTextLimit, &text);
        SPackageProjectGroup group;
        if (result) break;
        const GroupLine parsed = ParseGroupLine(text, &group);
        if (parsed == GroupLine::kUnnamed) inGroup = false;
        if (parsed == GroupLine::kGroup) {
          project->groups.push_back(std::move(group));
          inGroup = true;
        }
        break;
      }
      case kTagFile:
        result = ReadText(walk, kProjectTextLimit, &text);
        if (!result && inGroup && !text.IsEmpty()) project->groups.back().files.push_back(text);
        break;
      default:
        break;
    }
    if (result) return walk.Error() ? walk.Error() : kResultDamaged;
  }
  return walk.Error() ? kResultDamaged : 0;
}
