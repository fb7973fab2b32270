/*
 * Knows the file kinds the program can offer and finds them by id, extension or name. Built-in
 * kinds sit in a constant table indexed by id; image codecs come from the platform and fill three
 * tables, whose ids are a range's base plus the index. Lookups that need the codecs call
 * EnsureCodecTables, which builds the tables on first use. A tCFTypeList combines own entries with
 * listed ids, in that order, and its positions match the filter text it writes for the dialogs, so
 * a filter index leads back to a kind.
 */
#include "framework/base/FileTypeList.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string_view>

#include "framework/base/Result.h"

namespace {

// The first table holds codecs that decode, the second those that encode, and the third formats
// with both, each entry there carrying both class ids.
struct CodecTables {
  tCArray<tCFTypeEntry> readable;
  tCArray<tCFTypeEntry> writable;
  tCArray<tCFTypeEntry> readWrite;
};

// Ready before any code runs and never destroyed: the application object is
// a global of its own, and whatever order the globals die in, nothing can
// reach the tables after they are gone.
union ProcessLifetimeTables {
  // Makes the tables the union's live member. A union does not destroy its members by itself, and
  // the empty destructor below leaves them alone.
  constexpr ProcessLifetimeTables() : tables() {}
  ~ProcessLifetimeTables() {}
  CodecTables tables;
};

// With constinit the build fails if this ever needs code at start-up to initialise it.
constinit ProcessLifetimeTables gStorage;

// Held while the tables are filled or emptied; lookups take it only by way of BuildCodecTables.
std::mutex gTablesMutex;
// Set once the tables were built or emptied on purpose: from then on the
// lookups use them as they are.
std::atomic<bool> gTablesSettled{false};
// Read and written only under the mutex. Unlike gTablesSettled it stays false after a failed fill,
// so a later explicit BuildCodecTables tries again.
bool gTablesBuilt = false;

}  // namespace

constinit tCArray<tCFTypeEntry>& ReadableCodecTable = gStorage.tables.readable;
constinit tCArray<tCFTypeEntry>& WritableCodecTable = gStorage.tables.writable;
constinit tCArray<tCFTypeEntry>& ReadWriteCodecTable = gStorage.tables.readWrite;

namespace {

void EnsureCodecTables() {
  // The acquire pairs with the release store at the end of building or freeing: a thread that sees
  // the flag set also sees the table contents written before it.
  if (!gTablesSettled.load(std::memory_order_acquire)) BuildCodecTables();
}

using View = std::u16string_view;

// The first character lands in the highest byte, so "TEXT" gives 0x54455854. The array parameter
// accepts exactly four characters and the closing 0; any other length does not compile.
constexpr uint32_t FourCC(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
         uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

struct BuiltInRow {
  const tChar* description;
  const tChar* extension;
  uint32_t typeCode;
};

// One row per built-in id, 0 to kFileTypeCount.
constexpr BuiltInRow kRows[] = {
    {u"", u"", FourCC("????")},
    {u"All Files (*.*)", u".*", FourCC("????")},
    {u"", u"", 0},
    {u"All Image Files.", u"", FourCC("JPEG")},
    {u"All Image Files.", u"", FourCC("JPEG")},
    {u"All Image Files.", u"", FourCC("JPEG")},
    {u"All Image Files.", u"", FourCC("JPEG")},
    {u"", u"", 0},
    {u"Image Files Flag.", u"", 0},
    {u"Photoshop PSD (*.psd)", u".psd", FourCC("8BPS")},
    {u"Last Image File Flag.", u"", 0},
    {u"ReadOnly Image Files", u"", 0},
    {u"Tintora Painting (*.ptg)", u".ptg", FourCC("TNTG")},
    {u"Last ReadOnly Image File", u"", 0},
    {u"Text Files Flag", u"", 0},
    {u"Text File (*.txt)", u".txt", FourCC("TEXT")},
    {u"Header File (*.h)", u".h", FourCC("TEXT")},
    {u"Last Text File Flag.", u"", 0},
    {u"Tessil Files Flag.", u"", 0},
    {u"Tessil Res File (*.trf)", u".trf", FourCC("TRSF")},
    {u"Tessil Res Script (*.txt)", u".txt", FourCC("TEXT")},
    {u"Last Tessil File Flag.", u"", 0},
    {u"Audio Files Flag", u"", 0},
    {u"WAV Audio (*.wav)", u".wav", FourCC(".WAV")},
    {u"Last Audio File Flag.", u"", 0},
    {u"Unknown File Type.", u"", FourCC("????")},
    {u"Last Type Index.", u"Last Type Index.", 0},
    {u"Num Types Index.", u"Num Types Index.", 0},
};
// Rows are reached by using the id as index. This catches a missing or surplus row but not two
// swapped ones, so the order must follow the ids.
static_assert(std::size(kRows) == kFileTypeCount + 1);

// The last built-in row that names a kind, and the rows extension lookups try.
constexpr FileTypeId kLastBuiltInKind = kFileTypeAudioGroupEnd;

struct Group {
  FileTypeId id;
  FileTypeId members[2];  // 0: no further member
};

constexpr Group kGroups[] = {
    {kFileTypeImageGroup, {kFileTypePsd, 0}},
    {kFileTypeReadOnlyImageGroup, {kFileTypePainting, 0}},
    {kFileTypeTextGroup, {kFileTypeText, kFileTypeHeader}},
    {kFileTypeResourceGroup, {kFileTypeResourceFile, kFileTypeResourceScript}},
    {kFileTypeAudioGroup, {kFileTypeWave, 0}},
};

// Ties a table to the first id of its range; entry i of the table has the id base + i.
struct CodecRange {
  FileTypeId base;
  tCArray<tCFTypeEntry>* table;
};

// Highest base first: an id belongs to the first range it reaches.
const CodecRange kCodecRanges[] = {
    {kFileTypeReadWriteCodec, &ReadWriteCodecTable},
    {kFileTypeWritableCodec, &WritableCodecTable},
    {kFileTypeReadableCodec, &ReadableCodecTable},
};

// GetEntryAt's answer for a position that names no kind.
constexpr int kNoSuchEntry = 2;

// NormaliseFormatName passes only data() on, without a length, so this must remain a view of a
// whole literal with its closing 0.
constexpr View kWhitespace = u"\t \n\r";

// Accepts every row, headings and markers included, and so guards only the indexing; IsBuiltInKind
// is the narrower test, with an upper end the caller can move.
bool IsRow(FileTypeId id) { return id >= 0 && id <= kFileTypeCount; }
bool IsBuiltInKind(FileTypeId id, FileTypeId last = kLastBuiltInKind) { return id >= 1 && id <= last; }
bool IsCodecId(FileTypeId id) { return id >= kFileTypeReadableCodec; }

// With three writable codecs, base + 2 finds the last one and base + 3 finds nothing; it does not
// go on to a lower range. The pointer leads into the table and is good only until the tables are
// emptied or refilled.
const tCFTypeEntry* FindCodecEntry(FileTypeId id) {
  EnsureCodecTables();
  for (const CodecRange& range : kCodecRanges) {
    if (id < range.base) continue;
    const int index = id - range.base;
    return index < range.table->GetCount() ? &(*range.table)[index] : nullptr;
  }
  return nullptr;
}

// Answers only for the base itself, which stands for the whole table when passed to AddType,
// although it is also the id of the first codec.
const tCArray<tCFTypeEntry>* CodecTableOfBase(FileTypeId id) {
  EnsureCodecTables();
  for (const CodecRange& range : kCodecRanges)
    if (id == range.base) return range.table;
  return nullptr;
}

void FillFromRow(FileTypeId id, tCFTypeEntry& entry) {
  entry.id = id;
  entry.description = kRows[id].description;
  entry.extensions = kRows[id].extension;
  entry.typeCode = static_cast<int>(kRows[id].typeCode);
  entry.decoderClassId = {};
  entry.encoderClassId = {};
}

// A built-in kind 1 to lastBuiltIn from its row (mimeType untouched), or a
// codec kind from its table; false, with the entry unchanged, for neither.
bool FillKind(FileTypeId id, FileTypeId lastBuiltIn, tCFTypeEntry& entry) {
  if (IsBuiltInKind(id, lastBuiltIn)) {
    FillFromRow(id, entry);
    return true;
  }
  const tCFTypeEntry* codec = FindCodecEntry(id);
  if (codec) entry = *codec;
  return codec != nullptr;
}

View Trim(View text) {
  const size_t first = text.find_first_not_of(kWhitespace);
  // Text of nothing but white space gives an empty view; without this test the positions below
  // would be computed from npos.
  if (first == View::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

// Extensions are compared without the star and dot in front of them.
View AfterFirstDot(View text) {
  // "*.JPG" and ".JPG" both give "JPG", and "JPG" stays as it is. Only the first full stop counts,
  // so "a.b.c" gives "b.c".
  const size_t dot = text.find(u'.');
  return dot == View::npos ? text : text.substr(dot + 1);
}

// Passing both ends makes texts of different length unequal instead of reading beyond the shorter
// one.
bool SameUnder(View a, View b, char16_t (*fold)(char16_t)) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [fold](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

bool SameIgnoringCase(View a, View b) { return SameUnder(a, b, WideToLower); }

// Whether `test` holds for a piece of `text` between the separators. An
// empty text has no pieces.
template <class Test>
bool AnySegment(View text, View separators, Test test) {
  if (text.empty()) return false;
  for (;;) {
    // "*.JPG;*.JPEG" is tested as "*.JPG" and then "*.JPEG". Without a further separator, end is
    // npos and substr takes the rest. Two separators in a row, or one at the end, yield an empty
    // piece.
    const size_t end = text.find_first_of(separators);
    if (test(text.substr(0, end))) return true;
    if (end == View::npos) return false;
    text.remove_prefix(end + 1);
  }
}

tCString Normalised(const tCString& name) {
  tCString result(name);
  NormaliseFormatName(result);
  return result;
}

tCString Lowered(const tCString& text) {
  tCString result(text);
  result.MakeLower();
  return result;
}

// Codecs are tried before the built-in rows, so a format the platform handles gets its codec id.
// Among rows the first match wins: ".txt" gives the plain text file, not the resource script with
// the same extension. An empty extension matches row 0 at the latest.
FileTypeId FindFileType(const tCArray<tCFTypeEntry>& table, const tCString& extension) {
  EnsureCodecTables();
  const View wanted = AfterFirstDot(extension.View());
  const auto matches = [wanted](View segment) {
    return SameIgnoringCase(Trim(AfterFirstDot(segment)), wanted);
  };
  for (int i = 0; i < table.GetCount(); ++i)
    if (AnySegment(table[i].extensions.View(), u";,", matches)) return table[i].id;
  for (FileTypeId row = 0; row <= kLastBuiltInKind; ++row)
    if (SameIgnoringCase(AfterFirstDot(kRows[row].extension), wanted)) return row;
  return kFileTypeNone;
}

// Appends a codec to a table under the next id of the table's range, with
// its class id in the given field; `entry` is left holding what was added.
int AppendCodec(const platform::ImageCodecInfo& codec, platform::CodecClassId tCFTypeEntry::*classId,
                tCArray<tCFTypeEntry>& table, FileTypeId base, tCFTypeEntry& entry) {
  // The added " Image" is relied on elsewhere: NormaliseFormatName and FindDecoderByName cut a
  // description at that word to get the bare format name.
  if (entry.description.Assign(codec.formatDescription) || entry.description.Append(u" Image") ||
      entry.extensions.Assign(codec.filenameExtension) || entry.mimeType.Assign(codec.mimeType))
    return kResultOutOfMemory;
  // Taken before the entry is added, while the count still equals its future index: the second
  // codec gets base + 1, which FindCodecEntry maps back to index 1.
  entry.id = base + table.GetCount();
  entry.*classId = codec.classId;
  return table.Add(entry);
}

bool Offers(const platform::ImageCodecInfo& codec, int direction) {
  return (codec.flags & direction) && (codec.flags & platform::kCodecSupportsBitmap);
}

// Runs while the tables are being filled and the mutex is held. It must not call
// EnsureCodecTables, which on the first build would lock the same mutex again from the same
// thread.
const tCFTypeEntry* FindDecoderWithDescription(const tCString& description) {
  for (int i = 0; i < ReadableCodecTable.GetCount(); ++i)
    if (ReadableCodecTable[i].description == description) return &ReadableCodecTable[i];
  return nullptr;
}

// The comma rule of filter patterns: ".a,.b" gives "*.a;*.b", "" gives "*".
tCString CommaPattern(View extensions) {
  tCString pattern;
  for (;;) {
    const size_t comma = extensions.find(u',');
    const View segment = extensions.substr(0, comma);
    pattern += u"*";
    pattern.Append(segment.data(), static_cast<int>(segment.size()));
    if (comma == View::npos) return pattern;
    pattern += u";";
    extensions.remove_prefix(comma + 1);
  }
}

// The patterns of an "All Image Files." item: every codec of its table, then
// painting files for the readable kinds, then PSD.
tCString AllImagesPatterns(FileTypeId id) {
  EnsureCodecTables();
  const tCArray<tCFTypeEntry>& table = id == kFileTypeAllImagesReadable   ? ReadableCodecTable
                                       : id == kFileTypeAllImagesWritable ? WritableCodecTable
                                                                          : ReadWriteCodecTable;
  // With codecs "*.JPG;*.JPEG" and "*.PNG", the readable kinds give
  // "*.jpg;*.jpeg;*.png;*.ptg;*.psd"; the writable ones leave out "*.ptg".
  tCString patterns;
  for (int i = 0; i < table.GetCount(); ++i) {
    if (i > 0) patterns += u";";
    patterns += table[i].extensions;
  }
  if (id == kFileTypeAllImagesReadable || id == kFileTypeAllImagesReadWritePainting) {
    patterns += u";*";
    patterns += kRows[kFileTypePainting].extension;
  }
  patterns += u";*";
  patterns += kRows[kFileTypePsd].extension;
  patterns.MakeLower();
  return patterns;
}

// Description and extension text of a listed id in the filter.
void FilterItemOfId(FileTypeId id, tCString& description, tCString& extensions) {
  if (const tCFTypeEntry* codec = FindCodecEntry(id)) {
    // A codec reads "PNG Image (*.png)" in the filter. Built-in rows other than the image
    // collections already carry the pattern in their description and are used unchanged.
    extensions = Lowered(codec->extensions);
    description = codec->description + u" (" + extensions + u")";
  } else if (id >= kFileTypeAllImagesReadable && id <= kFileTypeAllImagesReadWritePainting) {
    extensions = AllImagesPatterns(id);
    description = kRows[id].description + (u" (" + extensions + u")");
  } else if (IsRow(id)) {
    description = kRows[id].description;
    extensions = kRows[id].extension;
  }
}

// Copies pairs of texts, each ending with 0, into the dialog's buffer while
// they fit, keeping room for the closing 0.
class FilterWriter {
 public:
  FilterWriter(tChar* buffer, int capacity) : m_buffer(buffer), m_capacity(capacity) {}

  void AddPair(View description, View pattern) {
    // Counts both texts and their two zeros: "AB" with "*.b" needs 7, and 8 with the closing 0.
    // The 64-bit sum cannot overflow for long texts.
    const int64_t needed = int64_t(description.size()) + pattern.size() + 2;
    if (m_full || m_used + needed + 1 > m_capacity) {
      // Once a pair is left out, all later ones are too, even if they would fit. A gap would shift
      // the items, and a filter index would then name the wrong kind.
      m_full = true;
      return;
    }
    Put(description);
    Put(pattern);
  }

  void Close() {
    // AddPair has kept this place free. Without any pair the buffer becomes an empty text, and a
    // capacity of 0 is left untouched.
    if (m_capacity > 0) m_buffer[m_used] = 0;
  }

 private:
  void Put(View text) {
    std::copy(text.begin(), text.end(), m_buffer + m_used);
    m_used += static_cast<int>(text.size());
    m_buffer[m_used++] = 0;
  }

  tChar* m_buffer;
  int m_capacity;
  int m_used = 0;
  bool m_full = false;
};

}  // namespace

namespace {

void EmptyCodecTables() {
  for (const CodecRange& range : kCodecRanges) range.table->RemoveAll();
}

// Decoders go first because the second pass pairs each encoder with a decoder of the same
// description. An error leaves the tables partly filled; BuildCodecTables empties them before its
// next attempt.
int FillCodecTables() {
  const auto codecs = platform::ImageCodecs();
  for (const platform::ImageCodecInfo& codec : codecs) {
    if (!Offers(codec, platform::kCodecDecodes)) continue;
    tCFTypeEntry entry;
    if (const int result = AppendCodec(codec, &tCFTypeEntry::decoderClassId, ReadableCodecTable,
                                       kFileTypeReadableCodec, entry))
      return result;
  }
  for (const platform::ImageCodecInfo& codec : codecs) {
    if (!Offers(codec, platform::kCodecEncodes)) continue;
    tCFTypeEntry entry;
    if (const int result = AppendCodec(codec, &tCFTypeEntry::encoderClassId, WritableCodecTable,
                                       kFileTypeWritableCodec, entry))
      return result;

    const tCFTypeEntry* decoder = FindDecoderWithDescription(entry.description);
    // A format that can be encoded but not decoded stays in the writable table only.
    if (!decoder) continue;
    // The entry still holds the encoder's class id and texts, so a new id and the decoder's class
    // id complete it for the third table.
    entry.id = kFileTypeReadWriteCodec + ReadWriteCodecTable.GetCount();
    entry.decoderClassId = decoder->decoderClassId;
    if (const int result = ReadWriteCodecTable.Add(entry)) return result;
  }
  return 0;
}

}  // namespace

// Does nothing more once a fill has succeeded, so it may be called repeatedly and from several
// threads.
int BuildCodecTables() {
  std::lock_guard lock(gTablesMutex);
  int result = 0;
  if (!gTablesBuilt) {
    EmptyCodecTables();
    result = FillCodecTables();
    gTablesBuilt = result == 0;
  }
  // Set even after a failure; otherwise every lookup would start the whole build again. Lookups
  // then work with what the tables hold.
  gTablesSettled.store(true, std::memory_order_release);
  return result;
}

void FreeCodecTables() {
  std::lock_guard lock(gTablesMutex);
  EmptyCodecTables();
  gTablesBuilt = false;
  // Keeps lookups after this call from building the tables anew; only an explicit BuildCodecTables
  // fills them again.
  gTablesSettled.store(true, std::memory_order_release);
}

int GetFileTypeInfo(FileTypeId id, tCFTypeEntry& entry) {
  return FillKind(id, kLastBuiltInKind, entry) ? 0 : kResultBadParameter;
}

// Brings names to one form for comparing: "JPEG Image" and "jpg" both become "jpeg", "Photoshop
// PSD (*.psd)" becomes "psd", and "Image Files Flag." becomes empty. The view `text` refers to the
// name's own characters, so it is not used again after the name is changed.
void NormaliseFormatName(tCString& name) {
  name.MakeLower();
  const View text = name.View();
  if (const size_t image = text.find(u"image"); image != View::npos) {
    name.Delete(static_cast<int>(image), name.GetLength());
    name.Trim(kWhitespace.data());
  } else if (text.find(u"photoshop") != View::npos) {
    name = u"psd";
  }
  if (name == u"jpg") name = u"jpeg";
}

// Both sides are normalised, so "JPG" finds the codec described as "JPEG Image". The entry is
// written only on a match.
int FindEncoderByName(const tCString& name, tCFTypeEntry& entry) {
  EnsureCodecTables();
  const tCString wanted = Normalised(name);
  for (int i = 0; i < WritableCodecTable.GetCount(); ++i) {
    if (Normalised(WritableCodecTable[i].description) == wanted) {
      entry = WritableCodecTable[i];
      return 0;
    }
  }
  // PSD is written by our own codec; a name that normalises to nothing
  // reaches the image group row.
  for (const FileTypeId row : {kFileTypeImageGroup, kFileTypePsd}) {
    if (Normalised(kRows[row].description) == wanted) {
      FillFromRow(row, entry);
      return 0;
    }
  }
  return kResultBadParameter;
}

int FindDecoderByName(const tCString& name, tCFTypeEntry& entry) {
  EnsureCodecTables();
  // A name containing "Image" is compared with the whole description, any other with the part
  // before that word: "png" and "PNG Image" both find "PNG Image". Names are not normalised here.
  const bool fullDescription = name.View().find(u"Image") != View::npos;
  for (int i = 0; i < ReadableCodecTable.GetCount(); ++i) {
    View description = ReadableCodecTable[i].description.View();
    if (const size_t image = description.find(u"Image"); !fullDescription && image != View::npos)
      description = Trim(description.substr(0, image));
    if (SameIgnoringCase(description, name.View())) {
      entry = ReadableCodecTable[i];
      return 0;
    }
  }
  return kResultBadParameter;
}

FileTypeId FindFileTypeForReading(const tCString& extension) {
  return FindFileType(ReadableCodecTable, extension);
}

FileTypeId FindFileTypeForWriting(const tCString& extension) {
  return FindFileType(WritableCodecTable, extension);
}

uint32_t TypeCodeForExtension(const tCString& extension) {
  const View given = extension.View();
  const View withoutDot = given.starts_with(u'.') ? given.substr(1) : given;
  for (FileTypeId row = 0; row <= kLastBuiltInKind; ++row) {
    const View rowExtension = WideView(kRows[row].extension);
    // Rows without a leading full stop are headings or markers. Skipping them keeps an empty
    // extension from matching their empty text, so it ends at the unknown code below.
    if (rowExtension.starts_with(u'.') && SameUnder(rowExtension.substr(1), withoutDot, WideToUpper))
      return kRows[row].typeCode;
  }
  return FourCC("????");
}

// The list.

const tCFTypeEntry* tCFTypeList::FindOwnEntry(FileTypeId id) const {
  for (int i = 0; i < entries.GetCount(); ++i)
    if (entries[i].id == id) return &entries[i];
  return nullptr;
}

// Expands a group into its members and a codec base into one id per codec. With three readable
// codecs the base adds five ids: the three, PSD and painting files. Any other id is refused before
// anything is added, which AddTypes relies on.
int tCFTypeList::AddType(FileTypeId group) {
  for (const Group& known : kGroups) {
    if (known.id != group) continue;
    for (const FileTypeId member : known.members)
      if (member != 0)
        if (const int result = ids.Add(member)) return result;
    return 0;
  }
  const tCArray<tCFTypeEntry>* table = CodecTableOfBase(group);
  if (!table) return kResultBadParameter;
  for (int i = 0; i < table->GetCount(); ++i)
    if (const int result = ids.Add((*table)[i].id)) return result;
  // Images also open and save as PSD; painting files only open.
  if (const int result = AddType(kFileTypeImageGroup)) return result;
  return group == kFileTypeReadableCodec ? AddType(kFileTypeReadOnlyImageGroup) : 0;
}

// The array must end with kFileTypeListEnd, the only thing that stops the loop. An id AddType
// refuses is no group, so it is listed as a single kind.
void tCFTypeList::AddTypes(const FileTypeId* idsClosedByEnd) {
  for (const FileTypeId* id = idsClosedByEnd; *id != kFileTypeListEnd; ++id)
    if (AddType(*id) == kResultBadParameter) ids.Add(*id);
}

int tCFTypeList::SetChosenType(FileTypeId id) {
  chosenType = id;
  return 0;
}

// Listed ids are tried before own entries. A name that fits none leaves the chosen kind as it was,
// and the answer is 0 then too.
int tCFTypeList::SelectTypeByName(const tCString& name) {
  const tCString wanted = Normalised(name);
  for (int i = 0; i < ids.GetCount(); ++i) {
    if (GetTypeFormatName(ids[i]) == wanted) {
      chosenType = ids[i];
      return 0;
    }
  }
  for (int i = 0; i < entries.GetCount(); ++i) {
    if (Normalised(entries[i].description) == wanted) {
      chosenType = entries[i].id;
      return 0;
    }
  }
  return 0;
}

// With two own entries and three ids, positions 0 and 1 are the entries, 2 to 4 the ids, and 5 or
// more means all files. A negative position counts as 0, so a filter index of 0, less one, gives
// the first kind.
FileTypeId tCFTypeList::GetTypeAt(int position) const {
  position = std::max(position, 0);
  if (position < OwnEntryCount()) return entries[position].id;
  if (position < ItemCount()) return ids[position - OwnEntryCount()];
  return kFileTypeAllFiles;
}

int tCFTypeList::GetIndexOfType(FileTypeId id) const {
  // No kind maps to the position behind the last one, where BuildFilterString puts the all-files
  // item.
  if (id == kFileTypeNone || id == -1) return ItemCount();
  for (int i = 0; i < entries.GetCount(); ++i)
    if (entries[i].id == id) return i;
  for (int i = 0; i < ids.GetCount(); ++i)
    if (ids[i] == id) return OwnEntryCount() + i;
  // An all-files id that is itself listed was found above; otherwise it means the closing item.
  // For any other id, -1 says that it is not in the list.
  return id == kFileTypeAllFiles ? ItemCount() : -1;
}

tCString tCFTypeList::GetExtensionAt(int position, int firstOnly) const {
  position = std::max(position, 0);
  tCString extensions;
  if (position < OwnEntryCount()) {
    extensions = entries[position].extensions;
  } else if (position < ItemCount()) {
    const FileTypeId id = ids[position - OwnEntryCount()];
    if (const tCFTypeEntry* codec = FindCodecEntry(id))
      extensions = codec->extensions;
    else if (IsRow(id))
      extensions = kRows[id].extension;
  }
  if (!firstOnly) return extensions;
  // "*.JPG;*.JPEG" is cut to "*.JPG", lowered and returned as "jpg". A position behind the last
  // kind arrives here with an empty text and returns it.
  const View first = extensions.View().substr(0, extensions.View().find(u';'));
  tCString extension = Lowered(tCString(first.data(), static_cast<int>(first.size())));
  const View bare = AfterFirstDot(extension.View());
  return tCString(bare.data(), static_cast<int>(bare.size()));
}

int tCFTypeList::GetEntryAt(int position, tCFTypeEntry& entry) const {
  position = std::max(position, 0);
  if (position < OwnEntryCount()) {
    entry = entries[position];
    return 0;
  }
  if (position >= ItemCount()) return kNoSuchEntry;
  // Unlike GetFileTypeInfo, a listed unknown kind is an entry too.
  return FillKind(ids[position - OwnEntryCount()], kFileTypeUnknown, entry) ? 0 : kNoSuchEntry;
}

int tCFTypeList::GetTypeCodeAt(int position) const {
  if (std::max(position, 0) < ItemCount()) {
    tCFTypeEntry entry;
    // The position passed on may still be negative; GetEntryAt raises it to 0 in the same way.
    return GetEntryAt(position, entry) == 0 ? entry.typeCode : 0;
  }
  // The all-files item saves with the code of the kind listed before it.
  if (ids.GetCount() == 0) return 0;
  const FileTypeId last = ids[ids.GetCount() - 1];
  // A codec id listed last has no built-in row and gives 0.
  return IsBuiltInKind(last, kFileTypeUnknown) ? static_cast<int>(kRows[last].typeCode) : 0;
}

// Built-in rows and codecs come before own entries, so an own entry that shares an id with one of
// them is not reached here.
tCString tCFTypeList::GetTypeExtensions(FileTypeId id) const {
  if (IsBuiltInKind(id)) return kRows[id].extension;
  if (const tCFTypeEntry* codec = FindCodecEntry(id)) return codec->extensions;
  if (id == kFileTypeUnknown) return {};
  const tCFTypeEntry* own = FindOwnEntry(id);
  return own ? own->extensions : tCString();
}

tCString tCFTypeList::GetTypeFormatName(FileTypeId id) const {
  if (IsBuiltInKind(id)) return Normalised(kRows[id].description);
  // An id in the codec range is settled here, even when the table has no such entry; own entries
  // are searched only for ids from kFileTypeUnknown up to that range.
  if (IsCodecId(id)) {
    const tCFTypeEntry* codec = FindCodecEntry(id);
    return codec ? Normalised(codec->description) : tCString();
  }
  const tCFTypeEntry* own = id >= kFileTypeUnknown ? FindOwnEntry(id) : nullptr;
  return own ? Normalised(own->description) : tCString();
}

bool tCFTypeList::TypeHasExtension(FileTypeId id, const tCString& extension) const {
  const View wanted = AfterFirstDot(Trim(extension.View()));
  // Held in a local because AnySegment works on a view of it, which needs the text to live through
  // the call.
  const tCString extensions = GetTypeExtensions(id);
  return AnySegment(extensions.View(), u",;", [wanted](View segment) {
    return SameUnder(AfterFirstDot(segment), wanted, WideToUpper);
  });
}

bool tCFTypeList::IsTransparencyFormat(FileTypeId id) const {
  // A whole piece must match: "*.TIF;*.TIFF" qualifies through its first piece, while "*.TIFF"
  // alone would not.
  for (const tChar* extension : {u"PNG", u"PSD", u"TIF", u"JP2"})
    if (TypeHasExtension(id, extension)) return true;
  return false;
}

// Writes own entries, then ids, then the all-files item, the same order GetTypeAt and
// GetIndexOfType count in; changing one means changing all.
void tCFTypeList::BuildFilterString(tChar* buffer, int capacity) const {
  FilterWriter filter(buffer, capacity);
  for (int i = 0; i < entries.GetCount(); ++i)
    filter.AddPair(entries[i].description.View(), CommaPattern(entries[i].extensions.View()).View());
  for (int i = 0; i < ids.GetCount(); ++i) {
    tCString description, extensions;
    FilterItemOfId(ids[i], description, extensions);
    // A text with ";" is already a list of patterns and goes in unchanged. A single ".txt" becomes
    // "*.txt" through the comma rule, and an empty text becomes "*".
    const bool isPatternList = extensions.View().find(u';') != View::npos;
    filter.AddPair(description.View(),
                   isPatternList ? extensions.View() : CommaPattern(extensions.View()).View());
  }
  if (includeAllFiles) {
    filter.AddPair(WideView(kRows[kFileTypeAllFiles].description),
                   (u"*" + tCString(kRows[kFileTypeAllFiles].extension)).View());
  }
  filter.Close();
}
