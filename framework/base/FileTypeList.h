#pragma once
#include <concepts>
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"
#include "platform/CodecTable.h"

// The id of a file kind: a built-in kind or group, or one of the platform's
// image codecs, numbered when the codec tables are built and valid for that
// run only.
typedef int FileTypeId;

enum : FileTypeId {
  kFileTypeNone = 0,
  kFileTypeAllFiles = 1,
  // "All Image Files." over the readable, writable or read-write codecs; the
  // readable and the last one also take painting files, all four PSD.
  kFileTypeAllImagesReadable = 3,
  kFileTypeAllImagesWritable = 4,
  kFileTypeAllImagesReadWrite = 5,
  kFileTypeAllImagesReadWritePainting = 6,
  kFileTypeImageGroup = 8,
  kFileTypePsd = 9,
  kFileTypeImageGroupEnd = 10,
  kFileTypeReadOnlyImageGroup = 11,
  kFileTypePainting = 12,
  kFileTypeReadOnlyImageGroupEnd = 13,
  kFileTypeTextGroup = 14,
  kFileTypeText = 15,
  kFileTypeHeader = 16,
  kFileTypeTextGroupEnd = 17,
  kFileTypeResourceGroup = 18,
  kFileTypeResourceFile = 19,
  kFileTypeResourceScript = 20,
  kFileTypeResourceGroupEnd = 21,
  kFileTypeAudioGroup = 22,
  kFileTypeWave = 23,
  kFileTypeAudioGroupEnd = 24,
  kFileTypeUnknown = 25,
  kFileTypeListEnd = 26,  // closes an id list
  kFileTypeCount = 27,    // rows of the built-in table
  // Codec kinds: base + index into the matching codec table. As list ids the
  // bases stand for every codec of their table.
  kFileTypeReadableCodec = 0x10000,
  kFileTypeWritableCodec = 0x20000,
  kFileTypeReadWriteCodec = 0x30000,
};

// One file kind as a dialog offers it.
struct tCFTypeEntry {
  FileTypeId id = 0;
  tCString description;
  // A built-in kind: one extension with its dot (".psd"); a codec kind: the
  // platform's pattern list ("*.TIF;*.TIFF"); a list's own entry: extensions
  // separated by ",".
  tCString extensions;
  tCString mimeType;  // codec kinds only
  int typeCode = 0;   // four characters, big-endian; 0 for codec kinds
  platform::CodecClassId decoderClassId{};
  platform::CodecClassId encoderClassId{};
};

// The platform's codecs. The lookups below fill them on their first use
// (once, whichever thread comes first), so no start-up call is needed; they
// are read-only afterwards and live as long as the process, never destroyed.
extern tCArray<tCFTypeEntry>& ReadableCodecTable;
extern tCArray<tCFTypeEntry>& WritableCodecTable;
// Encoders whose description equals a decoder's, with both class ids.
extern tCArray<tCFTypeEntry>& ReadWriteCodecTable;

// Fills the tables unless they are filled already: 0, or 5 when an entry
// cannot be added (the tables keep what was added; the next call tries
// again).
int BuildCodecTables();
// Empties the tables; they stay empty until BuildCodecTables is called.
// Must not run while another thread looks codecs up.
void FreeCodecTables();

// 0 with the entry filled for a built-in kind 1 to 24 (mimeType untouched) or
// a codec id inside its table; 6 otherwise, with the entry unchanged.
int GetFileTypeInfo(FileTypeId id, tCFTypeEntry& entry);

// Lower-cases a format name and reduces it to the word that names the format:
// "PNG Image" gives "png", "Photoshop PSD (*.psd)" "psd", "JPG" "jpeg".
void NormaliseFormatName(tCString& name);

// The writable kind of a format name such as "PNG", "JPG" or "psd"; 6 when
// there is none.
int FindEncoderByName(const tCString& name, tCFTypeEntry& entry);
// The readable codec kind of a description with or without " Image",
// ignoring case; 6 when there is none.
int FindDecoderByName(const tCString& name, tCFTypeEntry& entry);

// The kind of an extension, given with or without its dot in any case: a
// codec kind of the matching table, else a built-in kind; 0 when unknown.
FileTypeId FindFileTypeForReading(const tCString& extension);
FileTypeId FindFileTypeForWriting(const tCString& extension);

// The type code of the first built-in kind with that extension (with or
// without its dot, in any case); '????' when none.
uint32_t TypeCodeForExtension(const tCString& extension);

// The kinds one open or save dialog offers. Filter positions count the own
// entries first, then the ids, then the all-files item.
class tCFTypeList : public tCBaseObject {
 public:
  ~tCFTypeList() override = default;

  // Appends the kinds of a group (8, 11, 14, 18, 22, or a codec-table base);
  // 6 for an id that is no group, 5 when memory runs out.
  int AddType(FileTypeId group);
  // Each id up to the end marker 26 (not added): groups are expanded, any
  // other id is added as it is. AddTypes(0x30000, 6, 26).
  void AddTypes(const FileTypeId* idsClosedByEnd);
  template <std::convertible_to<FileTypeId>... Ids>
  void AddTypes(Ids... ids) {
    const FileTypeId list[] = {static_cast<FileTypeId>(ids)...};
    AddTypes(list);
  }

  int SetChosenType(FileTypeId id);
  // Preselects the listed kind with that format name; unchanged when none.
  int SelectTypeByName(const tCString& name);

  FileTypeId GetTypeAt(int position) const;
  // -1 for a kind that is not listed; 0, -1 and an unlisted 1 give the
  // all-files position.
  int GetIndexOfType(FileTypeId id) const;
  // With firstOnly: the first extension only, lower case, without star and
  // dot, as a default extension ("psd").
  tCString GetExtensionAt(int position, int firstOnly) const;
  // 0, or 2 when the position names no kind.
  int GetEntryAt(int position, tCFTypeEntry& entry) const;
  int GetTypeCodeAt(int position) const;

  tCString GetTypeExtensions(FileTypeId id) const;
  tCString GetTypeFormatName(FileTypeId id) const;
  bool TypeHasExtension(FileTypeId id, const tCString& extension) const;
  // Whether files of the kind keep an alpha channel.
  bool IsTransparencyFormat(FileTypeId id) const;

  // Writes the dialog filter: description and pattern of every item, each
  // ending with 0, and one more 0 at the end. Items that do not fit within
  // `capacity` characters are left out from the first one that does not, so
  // the positions of those shown stay right.
  void BuildFilterString(tChar* buffer, int capacity) const;

  tCArray<FileTypeId> ids;
  tCArray<tCFTypeEntry> entries;  // kinds of the list's own, before the ids
  FileTypeId chosenType = 0;      // to preselect, and the kind chosen
  int includeAllFiles = 1;

 private:
  int OwnEntryCount() const { return entries.GetCount(); }
  int ItemCount() const { return entries.GetCount() + ids.GetCount(); }
  const tCFTypeEntry* FindOwnEntry(FileTypeId id) const;
};
