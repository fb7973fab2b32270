// Writing a package file: the chunks in the order readers expect, each
// group and entry serialised in memory first.
#include <algorithm>
#include <climits>

#include "content/packages/PackageChunkTags.h"
#include "content/packages/PackageFile.h"
#include "content/packages/PackageGroup.h"
#include "content/packages/ReplacingWrite.h"
#include "content/packages/signature/PackageSignature.h"
#include "framework/base/Chunks.h"
#include "framework/base/File.h"
#include "framework/base/MemBlock.h"
#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/imaging/Image.h"
#include "framework/imaging/ImageExport.h"

namespace {


// WriteChunkData takes its size as an int, so a larger payload is refused here instead of being
// cut short by the cast.
int WriteMemoryChunk(tCStream* stream, int tag, tCMemFile& memory) {
  const int64_t size = memory.GetDataSize();
  if (size > INT_MAX) return kResultOutOfMemory;
  return WriteChunkData(stream, tag, memory.GetData(), static_cast<int>(size));
}

bool IsAllZero(const uint8_t* bytes) {
  return std::all_of(bytes, bytes + kUuidSize, [](uint8_t b) { return b == 0; });
}

}  // namespace

// No preview, or one that cannot be encoded, counts as success and writes nothing. The picture is
// encoded in memory first, so a failed encoding leaves no partial chunk in the stream; an error is
// returned only when the finished chunk cannot be written.
int WritePreviewChunk(tCStream* stream, int tag, CImage* preview) {
  if (!preview) return 0;
  tCMemFile png;
  if (SaveImageToStream(&png, preview, u"PNG", ImageSaveOptions{})) return 0;
  return WriteMemoryChunk(stream, tag, png);
}

int CTN3PackageFile::Write(const tCFRef& destination) {
  if (!m_groups.GetCount()) return kResultBadParameter;
  // The new identifier stays in the object, so a second write of the same package carries the same
  // one. CTN3PackageFile::Read refuses a file whose identifier is missing or all zero.
  if (IsAllZero(m_identifier)) CreateUuid(m_identifier);
  return WriteFileThroughTemporary(destination, [this](tCStream* file) {
    // The signature must stay ahead of the preview: IsPackageFile searches only the first 64 KiB,
    // which a large picture could fill.
    int result = WriteChunkString(file, kTagSignature, kPackageSignature);
    if (!result) result = WriteChunkData(file, kTagIdentifier, m_identifier, kUuidSize);
    if (!result) result = WritePreviewChunk(file, kTagPreview, m_preview);
    if (!result) result = WriteChunkInt32(file, kTagFormat, m_formatNumber);
    if (!result) result = WriteChunkString(file, kTagName, m_name);
    if (!result) result = WriteChunkString(file, kTagAuthor, m_author);
    if (!result) result = WriteChunkString(file, kTagDescription, m_description);
    for (int i = 0; !result && i < m_groups.GetCount(); ++i) {
      if (!m_groups[i]) continue;
      tCMemFile group;
      // Whatever goes wrong inside a group, such as an entry's file that cannot be opened, comes
      // out as kResultCreateFailed.
      result = m_groups[i]->Write(&group) ? kResultCreateFailed
                                          : WriteMemoryChunk(file, kTagGroup, group);
    }
    return result;
  });
}

// A group without entries is refused, and with it the whole package, since the package's Write
// stops at the first group that fails.
int CTN3PackageFileGroup::Write(tCStream* stream) {
  if (!stream || !m_entries.GetCount()) return kResultBadParameter;
  int result = WriteChunkInt32(stream, kTagGroupKind, m_kind);
  if (!result) result = WriteChunkString(stream, kTagGroupName, m_name);
  if (!result) result = WriteChunkInt32(stream, kTagGroupValue, m_value);
  for (int i = 0; !result && i < m_entries.GetCount(); ++i) {
    if (!m_entries[i]) continue;
    tCMemFile entry;
    if (m_entries[i]->Write(&entry)) return kResultCreateFailed;
    result = WriteMemoryChunk(stream, kTagEntry, entry);
  }
  return result;
}

// The bytes are read from the file on disk at this moment, so that file must still exist when the
// package is written. The whole file is held in memory, then copied through the entry's and the
// group's memory files before it reaches the package.
int CTN3PackageFileGroupData::Write(tCStream* stream) {
  if (!stream) return kResultBadParameter;
  tCFile file;
  if (const int opened = file.OpenExisting(&m_file, kFileRead)) return opened;
  const int64_t length = file.GetLength();
  if (length < 0 || length > INT_MAX) return kResultCreateFailed;
  CMemBlock bytes;
  if (!bytes.Resize(static_cast<int>(length), 0)) return kResultCreateFailed;
  if (const int read = file.ReadExact(bytes.GetBuffer(), length)) return read;
  int result = WriteChunkString(stream, kTagEntryPath, m_file.GetPath());
  if (!result) result = WriteChunkData(stream, kTagEntryBytes, bytes.GetBuffer(), bytes.GetSize());
  return result;
}
