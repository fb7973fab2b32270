// Reading a package file back for inspection: texts, preview, identifier
// and the groups with their entries, without the entries' bytes. Every size
// is checked against what the file holds; a file cut short or a payload
// reaching past its end is damaged.
#include <algorithm>
#include <climits>

#include "content/packages/PackageChunkTags.h"
#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "content/packages/PackageText.h"
#include "framework/base/ChunkWalker.h"
#include "framework/base/File.h"
#include "framework/base/MemBlock.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"

namespace {

// A value chunk too short for its value is left alone.
int ReadInt32Chunk(tCChunkWalker& walk, int32_t* value) {
  if (walk.Remaining() < 4) return 0;
  return walk.ReadValue(value) ? kResultCreateFailed : 0;
}

int ReadTextChunk(tCChunkWalker& walk, tCString* text) {
  return ReadTextLine(walk, text) ? kResultCreateFailed : 0;
}

// A package's preview is the creator's preview picture, a few hundred
// pixels a side: a file claiming more is not decoded for the listing. The
// install records keep the decoder's own limits, so that none already
// written becomes unreadable.
constexpr ImageSideBounds kPreviewSides{1, 4096};

}  // namespace

int CTN3PackageFile::Read(const tCFRef& file) {
  DeleteGroups();
  std::fill(std::begin(m_identifier), std::end(m_identifier), 0);
  m_file = file;
  tCFile stream;
  if (const int opened = stream.OpenExisting(&file, kFileRead)) return opened;
  if (!IsPackageFile(&stream)) return kResultBadParameter;
  stream.SeekToStart();
  tCChunkWalker walk(&stream);
  bool identified = false;
  while (walk.Next()) {
    int result = 0;
    switch (walk.Tag()) {
      case kTagFormat:
        result = ReadInt32Chunk(walk, &m_formatNumber);
        break;
      case kTagName:
        result = ReadTextChunk(walk, &m_name);
        break;
      case kTagAuthor:
        result = ReadTextChunk(walk, &m_author);
        break;
      case kTagDescription:
        result = ReadTextChunk(walk, &m_description);
        break;
      case kTagPreview:
        // A picture that does not decode costs the preview, not the package.
        delete m_preview;
        m_preview = new (std::nothrow) CImage();
        if (m_preview && ReadPreviewChunk(walk, m_preview, kPreviewSides)) {
          delete m_preview;
          m_preview = nullptr;
        }
        break;
      case kTagGroup: {
        auto* group = new (std::nothrow) CTN3PackageFileGroup(-1, tCString(), -1);
        if (!group) return kResultCreateFailed;
        tCChunkWalker inner = walk.Inner();
        if (group->ReadChunks(inner)) {
          delete group;
          return kResultCreateFailed;
        }
        AddGroup(group);
        break;
      }
      case kTagIdentifier:
        if (walk.Size() != kUuidSize) return kResultCreateFailed;
        if (const int read = walk.ReadBytes(m_identifier, kUuidSize)) return read;
        identified = true;
        break;
      default:
        break;
    }
    if (result) return result;
  }
  if (walk.Error()) return kResultCreateFailed;
  const bool zero = std::all_of(std::begin(m_identifier), std::end(m_identifier),
                                [](uint8_t b) { return b == 0; });
  return identified && !zero ? 0 : kResultCreateFailed;
}

int CTN3PackageFileGroup::Read(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  tCChunkWalker walk(stream);
  return ReadChunks(walk);
}

int CTN3PackageFileGroup::ReadChunks(tCChunkWalker& walk) {
  while (walk.Next()) {
    int result = 0;
    switch (walk.Tag()) {
      case kTagGroupKind:
        result = ReadInt32Chunk(walk, &m_kind);
        break;
      case kTagGroupName:
        result = ReadTextChunk(walk, &m_name);
        break;
      case kTagGroupValue:
        result = ReadInt32Chunk(walk, &m_value);
        break;
      case kTagEntry: {
        auto* entry = new (std::nothrow) CTN3PackageFileGroupData(this);
        tCChunkWalker inner = walk.Inner();
        if (!entry || entry->ReadChunks(inner, 0) || m_entries.Add(entry)) {
          delete entry;
          return kResultCreateFailed;
        }
        break;
      }
      default:
        break;
    }
    if (result) return result;
  }
  if (walk.Error()) return kResultCreateFailed;
  ResolveFolder(0);
  return 0;
}

int CTN3PackageFileGroupData::ReadChunks(tCChunkWalker& walk, int withBytes) {
  while (walk.Next()) {
    if (walk.Tag() == kTagEntryPath) {
      tCString path;
      if (ReadTextLine(walk, &path)) return kResultCreateFailed;
      if (!path.IsEmpty()) SetPath(path);
    } else if (walk.Tag() == kTagEntryBytes && withBytes) {
      ReleaseOwnedBlock();
      const int64_t size = walk.Remaining();
      auto* bytes = size <= INT_MAX ? new (std::nothrow) CMemBlock() : nullptr;
      if (bytes && bytes->Resize(static_cast<int>(size), 0) &&
          !walk.ReadBytes(bytes->GetBuffer(), size))
        m_bytes = bytes;
      else
        delete bytes;
    }
  }
  return walk.Error() ? kResultCreateFailed : 0;
}
