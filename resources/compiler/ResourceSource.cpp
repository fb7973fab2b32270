/*
 * Turns directive lines into records with their data bytes, stopping at the first line it cannot
 * take. ParseResourceSources runs one parser over the sources, and the first word of a line picks
 * the method that reads it. A list, gradient or widget stays open after its own line: the lines
 * that follow fill a buffer or a widget block, until the next record or the end of the source
 * closes it and stores the data. Names of other records are only collected on the way and checked
 * after the last source, so a record may be used before it is given.
 */
#include "resources/compiler/ResourceSource.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/base/ChunkHeader.h"
#include "framework/base/MemFile.h"
#include "framework/base/RecordString.h"
#include "framework/base/ResourceObject.h"
#include "framework/base/Result.h"
#include "framework/widgets/WidgetBlockWriter.h"
#include "framework/widgets/WidgetChunkTable.h"
#include "framework/widgets/MaskWidget.h"
#include "framework/widgets/WidgetFactory.h"
#include "resources/compiler/ResourceChecks.h"
#include "resources/compiler/SourceLines.h"
#include "resources/compiler/SourceWords.h"
#include "resources/compiler/WidgetChunkSource.h"

namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";

bool ReadDiskFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Four bytes in the byte order of the machine the compiler runs on.
std::string Int32Bytes(int32_t value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

std::string Bytes(tCMemFile& file) {
  return std::string(reinterpret_cast<const char*>(file.GetData()),
                     static_cast<size_t>(file.GetLength()));
}

// A text as a string inside a record's data, ended by its zero unit.
std::string RecordStringBytes(const tCString& text) {
  tCMemFile file;
  WriteRecordString(&file, text);
  return Bytes(file);
}

// Any field letter but i and f counts as a string here; Chunk has turned away h fields before it
// asks.
std::string KindWord(char field) { return field == 'i' ? "int" : field == 'f' ? "float" : "string"; }

// High byte first: 0x7973697A gives "ysiz".
std::string TagText(int32_t tag) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((tag >> shift) & 0xFF);
  return text;
}

// The record whose entries are open for the lines that follow.
enum class tEOpenRecord { kNone, kTextList, kImageList, kGradient, kWidget };

// m_open tells which entry lines are accepted. While it is not kNone, the open record is the last
// one in m_parsed.records, and its data is still to come from m_body and m_count, or from m_block
// for a widget.
class tCSourceParser {
 public:
  tCSourceParser(tCResourceSource& parsed, std::string& error, const tCSourceFileReader& readFile)
      : m_parsed(parsed), m_error(error), m_readFile(readFile ? readFile : ReadDiskFile) {}

  // The record is closed at the end of each source, so an entry line at the start of the next one
  // is refused. Nothing after the loop may call Here: m_line then points at a line that is gone.
  int Source(const tCSourceFile& source) {
    m_file = &source.name;
    for (const tCSourceLine& line : SplitSourceLines(source.text))
      if (const int result = Line(line)) return result;
    return FinishRecord();
  }

  int Finish() {
    if (!m_versionGiven) {
      m_error = "the sources give no version";
      return kResultTextResourceParseFailed;
    }
    return CheckResourceReferences(m_parsed, m_error);
  }

 private:
  int Line(const tCSourceLine& line) {
    m_line = &line;
    tCSourceWords words(line.text);
    const std::string_view directive = words.Word();
    if (directive == "version") return Version(words);
    if (directive == "font") return EmbeddedFile(words, kResourceTypeFont, "font");
    if (directive == "image") return EmbeddedFile(words, kResourceTypeImage, "image");
    if (directive == "sound") return EmbeddedFile(words, kResourceTypeSound, "sound");
    if (directive == "text") return Text(words);
    if (directive == "txlt") return Open(words, kResourceTypeTextList, tEOpenRecord::kTextList);
    if (directive == "menu") {
      const int result = Open(words, kResourceTypeTextList, tEOpenRecord::kTextList);
      if (!result) m_parsed.records.back().menu = true;
      return result;
    }
    if (directive == "imlt" || directive == "iml8") return ImageList(words, directive == "iml8");
    if (directive == "grad") return Open(words, kResourceTypeGradient, tEOpenRecord::kGradient);
    if (directive == "item") return Item(words);
    if (directive == "point") return Point(words);
    if (directive == "child") return Child(words);
    if (directive == "int" || directive == "float" || directive == "string" ||
        directive == "chunk")
      return Chunk(directive, words);
    // The fixed words were tried first, so what is left can only be a widget's type code, such as
    // mkwg; a code the factory does not know falls through to the error.
    int32_t code = 0;
    if (SourceTag(directive, code))
      if (const SWidgetKind* kind = FindWidgetKind(code)) return Widget(words, *kind);
    return Fail("unknown directive \"" + std::string(directive) + "\"");
  }

  tCSourcePlace Here() const { return {*m_file, m_line->number}; }

  int Fail(const std::string& message) {
    m_error = PlaceError(Here(), message);
    return kResultTextResourceParseFailed;
  }

  // Item chooses its form by the version read so far, so this line has to come before the items of
  // a list.
  int Version(tCSourceWords& words) {
    if (m_versionGiven) return Fail("the version is given twice");
    if (!words.Number(m_parsed.version) || !words.AtEnd()) return Fail("the version is no number");
    m_versionGiven = true;
    return kResultSuccess;
  }

  // The id and name every record begins with.
  int Header(tCSourceWords& words, int32_t type, tCSourceRecord& record) {
    // This must come before the caller adds its record: FinishRecord writes to the last record of
    // the list, which is still the open one here.
    if (const int result = FinishRecord()) return result;
    std::string name;
    if (!words.Number(record.id)) return Fail("the record's id is no number");
    if (!words.Quoted(name)) return Fail("the record's name is not quoted");
    if (DecodeSourceText(name, record.name)) return Fail("the record's name is no single line");
    // Widgets of different layouts may share an id; the checks at the end
    // see which are layouts.
    const bool idMustBeNew = !FindWidgetKind(type);
    // Names are unique within a type for every record, as the lookups go by type and name. Two
    // fonts of id 5 clash here; two widgets of one type with id 5 pass if their names differ.
    for (const tCSourceRecord& other : m_parsed.records)
      if (other.type == type && ((idMustBeNew && other.id == record.id) || other.name == record.name))
        return Fail("a record of this kind has this id or name already (" +
                    PlaceError(other.place, "") + ")");
    record.type = type;
    record.place = Here();
    return kResultSuccess;
  }

  // A record whose data opens on the lines that follow.
  int Open(tCSourceWords& words, int32_t type, tEOpenRecord open) {
    tCSourceRecord record;
    if (const int result = Header(words, type, record)) return result;
    if (!words.AtEnd()) return Fail("the entries of this record follow on their own lines");
    m_parsed.records.push_back(std::move(record));
    m_open = open;
    m_body.clear();
    m_count = 0;
    return kResultSuccess;
  }

  // A relative name is looked for beside the source first, then where the
  // compiler runs (the build's folder of generated files).
  bool ReadNamedFile(const std::string& path, std::string& bytes) const {
    // For a source res/a.txt that names b.png the tries are res/b.png, then b.png. An absolute
    // name, or a source without a name, goes straight to the last step.
    const std::filesystem::path named(path);
    if (!named.is_absolute() && !m_file->empty() &&
        m_readFile((std::filesystem::path(*m_file).parent_path() / named).string(), bytes))
      return true;
    return m_readFile(path, bytes);
  }

  // A record that embeds one file whole, behind its byte count: a font, or
  // an encoded PNG image.
  int EmbeddedFile(tCSourceWords& words, int32_t type, const std::string& what) {
    // m_open stays kNone after this, so entry lines that follow such a record are refused.
    tCSourceRecord record;
    if (const int result = Header(words, type, record)) return result;
    const std::string path(words.Word());
    if (path.empty() || !words.AtEnd()) return Fail("a record of this kind names one file");
    std::string bytes;
    if (!ReadNamedFile(path, bytes) || bytes.empty())
      return Fail("the " + what + " file " + path + " cannot be read");
    if (type == kResourceTypeImage && !bytes.starts_with(kPngSignature))
      return Fail("the image file " + path + " is no PNG file");
    // The length is tested before the compare at offset 8, which would throw on fewer than 8
    // bytes. The four bytes between the two words hold the RIFF size and are not looked at.
    if (type == kResourceTypeSound && (!bytes.starts_with("RIFF") || bytes.size() < 12 ||
                                       bytes.compare(8, 4, "WAVE") != 0))
      return Fail("the sound file " + path + " is no WAVE file");
    record.data = Int32Bytes(static_cast<int32_t>(bytes.size())) + bytes;
    m_parsed.records.push_back(std::move(record));
    return kResultSuccess;
  }

  int Text(tCSourceWords& words) {
    tCSourceRecord record;
    if (const int result = Header(words, kResourceTypeText, record)) return result;
    std::string quoted;
    tCString text;
    if (!words.Quoted(quoted) || !words.AtEnd()) return Fail("a text is one quoted text");
    if (DecodeSourceText(quoted, text)) return Fail("the text is no single line");
    record.data = RecordStringBytes(text);
    m_parsed.records.push_back(std::move(record));
    return kResultSuccess;
  }

  int ImageList(tCSourceWords& words, bool eightBit) {
    const int32_t type = eightBit ? kResourceTypeImageList8 : kResourceTypeImageList;
    tCSourceRecord record;
    if (const int result = Header(words, type, record)) return result;
    const std::string_view word = words.Word();
    if ((!word.empty() && word != "shared") || !words.AtEnd())
      return Fail("an image list may only be marked shared");
    m_parsed.records.push_back(std::move(record));
    m_open = tEOpenRecord::kImageList;
    m_shared = word == "shared";
    m_body.clear();
    m_count = 0;
    return kResultSuccess;
  }

  int Item(tCSourceWords& words) {
    if (m_open == tEOpenRecord::kImageList) return ImageItem(words);
    if (m_open != tEOpenRecord::kTextList) return Fail("an item outside a list");
    int32_t value = -1;
    // Version 3 entries are two numbers, 8 bytes without a text. Every other version starts with
    // the text, and only version 2 puts a value after it.
    if (m_parsed.version == 3) {
      int32_t part = 0;
      if (!words.Number(value) || !words.Number(part) || !words.AtEnd())
        return Fail("a version 3 item is a string id and a part");
      m_body += Int32Bytes(value) + Int32Bytes(part);
    } else {
      std::string quoted;
      tCString text;
      if (!words.Quoted(quoted)) return Fail("an item's text is not quoted");
      if (DecodeSourceText(quoted, text)) return Fail("an item's text is no single line");
      m_body += RecordStringBytes(text);
      if (m_parsed.version == 2) {
        if (!words.Number(value)) return Fail("a version 2 item has a value");
        m_body += Int32Bytes(value);
      }
      if (!words.AtEnd()) return Fail("an item has nothing after its value");
    }
    tCSourceRecord& list = m_parsed.records.back();
    if (list.menu) list.entryValues.emplace_back(value, Here());
    ++m_count;
    return kResultSuccess;
  }

  int ImageItem(tCSourceWords& words) {
    std::string quoted;
    tCString name;
    if (!words.Quoted(quoted) || DecodeSourceText(quoted, name) || !words.AtEnd())
      return Fail("an image list's item is the quoted name of an image");
    // The name goes into the data and also into the references, so the image's own record may come
    // later in the sources.
    m_body += RecordStringBytes(name);
    m_parsed.references.push_back({kResourceTypeImage, name, Here()});
    ++m_count;
    return kResultSuccess;
  }

  int Point(tCSourceWords& words) {
    if (m_open != tEOpenRecord::kGradient) return Fail("a point outside a gradient");
    int32_t colour = 0;
    float position = 0.0f;
    if (!words.Number(colour) || !words.Real(position) || !words.AtEnd())
      return Fail("a point is a colour and a position");
    if (position < 0.0f || position > 1.0f) return Fail("a point's position lies in 0 to 1");
    // The float's bits are carried over unchanged, not rounded to an integer: 0.5 is stored as
    // 0x3F000000. Each point takes 8 bytes.
    int32_t bits = 0;
    std::memcpy(&bits, &position, 4);
    m_body += Int32Bytes(colour) + Int32Bytes(bits);
    ++m_count;
    return kResultSuccess;
  }

  int Widget(tCSourceWords& words, const SWidgetKind& kind) {
    tCSourceRecord record;
    if (const int result = Header(words, kind.typeCode, record)) return result;
    if (!words.AtEnd()) return Fail("the chunks of a widget follow on their own lines");
    m_parsed.records.push_back(std::move(record));
    m_open = tEOpenRecord::kWidget;
    m_kind = &kind;
    // Without a fresh block and flag, the chunks of the widget before would end up in this one.
    m_block = CWidgetBlock();
    m_hasChunks = false;
    return kResultSuccess;
  }

  // Only gathers the child: the children are written as one list, so FinishRecord does it when all
  // are known. Whether the record exists, and whether its type is a widget's, is left to
  // CheckResourceReferences.
  int Child(tCSourceWords& words) {
    if (m_open != tEOpenRecord::kWidget) return Fail("a child outside a widget");
    std::string quoted;
    tCSourceReference child;
    int32_t type = 0;
    if (!words.Quoted(quoted) || DecodeSourceText(quoted, child.name) || child.name.IsEmpty())
      return Fail("a child is named by a quoted name");
    if (!SourceTag(words.Word(), type) || !words.AtEnd())
      return Fail("a child's name is followed by its type code");
    child.type = type;
    child.place = Here();
    m_parsed.records.back().children.push_back(std::move(child));
    return kResultSuccess;
  }

  // A chunk: its four-character tag, then its fields.
  int Chunk(std::string_view kind, tCSourceWords& words) {
    if (m_open != tEOpenRecord::kWidget) return Fail("a chunk outside a widget");
    const std::string_view tagWord = words.Word();
    int32_t tag = 0;
    if (!SourceTag(tagWord, tag)) return Fail("a chunk's tag has four characters");
    const std::string tagText(tagWord);
    const SWidgetChunkSpec* entry = FindWidgetChunk(*m_kind->chunks, tag);
    if (!entry) return Fail("a " + TagText(m_kind->typeCode) + " widget reads no chunk " + tagText);
    const std::string fields = entry->fields;
    if (fields.find('h') != std::string::npos)
      return Fail("the children of a widget are given on child lines");
    // A chunk line takes any number of fields, while int, float and string lines need exactly one
    // of their own kind: a chunk with two int fields is refused on an int line.
    if (kind != "chunk") {
      if (fields.size() != 1) return Fail("the chunk " + tagText + " has several fields: give it on a chunk line");
      if (kind != KindWord(fields[0]))
        return Fail("the chunk " + tagText + " is given as " + KindWord(fields[0]));
    }
    // The image, list, gradient or cursor a widget's chunk names must be in
    // the file.
    if (const int32_t type = ReferencedType(tag, fields)) {
      // The name is read through a copy, so the encoder below still starts at the first field. A
      // name that cannot be read adds no reference and is left to the encoder.
      tCSourceWords peek = words;
      std::string quoted;
      tCString name;
      if (peek.Quoted(quoted) && !DecodeSourceText(quoted, name)) {
        // A cursor is "name|x,y".
        const int bar = name.FindOneOf(tCString(u"|"));
        // "hand|4,2" has its bar at index 4 and leaves "hand".
        if (type == kAnyWidgetRecord && bar >= 0) name = name.Left(bar);
        // An empty cursor name asks for no record; an empty name of an image, list or gradient is
        // still noted and has to be found.
        if (!name.IsEmpty() || type != kAnyWidgetRecord) m_parsed.references.push_back({type, name, Here()});
      }
    }
    NoteHeight(tag, words);
    std::string problem;
    m_block.Tag(tagWord);
    const bool named = kind == "chunk" && entry->names && GivesNamedFields(words);
    if (named ? !EncodeNamedChunkFields(entry->fields, entry->names, words, m_block, problem)
              : !EncodeChunkFields(entry->fields, words, m_block, problem))
      return Fail("the chunk " + tagText + ": " + problem);
    m_hasChunks = true;
    return kResultSuccess;
  }

  // words is a copy, so reading here takes nothing from the encoder. The values serve
  // CheckTextEditHeights: ysiz 24 gives height 24, and a yszr other than 0 makes the height follow
  // the parent, which that check refuses for a text edit control.
  void NoteHeight(int32_t tag, tCSourceWords words) {
    tCSourceRecord& record = m_parsed.records.back();
    int32_t rule = 0;
    if (tag == ChunkTag('y', 's', 'i', 'z')) words.Real(record.height);
    if (tag == ChunkTag('y', 's', 'z', 'r') && words.Number(rule)) record.heightFollowsParent = rule != 0;
  }

  // The type of the record a name chunk of the open widget names; 0 for
  // chunks that name none.
  int32_t ReferencedType(int32_t tag, const std::string& fields) const {
    // Only a chunk of one single string can name a record. The tag imls stands for an 8-bit list
    // in a mask widget and for the other list type elsewhere, so the kind of the open widget
    // decides.
    if (fields != "s") return 0;
    const bool mask = m_kind->typeCode == kWidgetTypeMask;
    switch (tag) {
      case ChunkTag('i', 'm', 'a', 'g'): return kResourceTypeImage;
      case ChunkTag('i', 'm', 'l', 's'): return mask ? kResourceTypeImageList8 : kResourceTypeImageList;
      case ChunkTag('g', 'r', 'a', 'd'): return kResourceTypeGradient;
      case ChunkTag('c', 'u', 'r', 's'): return kAnyWidgetRecord;
      default: return 0;
    }
  }

  // Stores the data of the open record and closes it. Header and Source both call it, and with
  // nothing open it changes nothing. record is null only when there are no records yet, and m_open
  // is then kNone.
  int FinishRecord() {
    tCSourceRecord* record = m_parsed.records.empty() ? nullptr : &m_parsed.records.back();
    switch (m_open) {
      case tEOpenRecord::kNone:
        break;
      case tEOpenRecord::kTextList:
        // The count stands ahead of the entries, so the data can be put together only after the
        // last one: two items give 0, 2, then the body.
        record->data = Int32Bytes(0) + Int32Bytes(m_count) + m_body;
        break;
      case tEOpenRecord::kImageList:
        // The stored flag is the reverse of the mark: 0 for a shared list, 1 for any other.
        record->data = Int32Bytes(m_shared ? 0 : 1) + Int32Bytes(m_count) + m_body;
        break;
      case tEOpenRecord::kGradient:
        record->data = Int32Bytes(m_count) + m_body;
        break;
      case tEOpenRecord::kWidget:
        if (!record->children.empty()) {
          std::vector<std::pair<std::u16string, int32_t>> children;
          for (const tCSourceReference& child : record->children)
            children.emplace_back(std::u16string(child.name.View()), child.type);
          // The children are added last, wherever their lines stood among the chunks. They count
          // as content, so the filler tag below is not added for a widget that has only children.
          m_block.Children(children);
          m_hasChunks = true;
        }
        // A block holds at least its first tag: one that is read and ignored.
        if (!m_hasChunks) m_block.Int("autt", 0);
        record->data = m_block.Bytes();
        break;
    }
    m_open = tEOpenRecord::kNone;
    return kResultSuccess;
  }

  tCResourceSource& m_parsed;
  std::string& m_error;
  tCSourceFileReader m_readFile;
  const std::string* m_file = nullptr;
  const tCSourceLine* m_line = nullptr;
  bool m_versionGiven = false;
  tEOpenRecord m_open = tEOpenRecord::kNone;
  std::string m_body;
  int32_t m_count = 0;
  bool m_shared = false;
  // Set by Widget and read only while m_open is kWidget.
  const SWidgetKind* m_kind = nullptr;
  CWidgetBlock m_block;
  bool m_hasChunks = false;
};

}  // namespace

std::string PlaceError(const tCSourcePlace& place, std::string_view message) {
  std::string text = place.file.empty() ? "" : place.file + ": ";
  text += "line " + std::to_string(place.line);
  if (!message.empty()) text += ": " + std::string(message);
  return text;
}

// parsed is emptied first, and after a failure it holds what was read up to then. The parser works
// on parsed and error by reference, so both are filled in place.
int ParseResourceSources(const std::vector<tCSourceFile>& sources, tCResourceSource& parsed,
                         std::string& error, const tCSourceFileReader& readFile) {
  parsed = tCResourceSource();
  tCSourceParser parser(parsed, error, readFile);
  for (const tCSourceFile& source : sources)
    if (const int result = parser.Source(source)) return result;
  return parser.Finish();
}

// As the source has no name, a file it names is tried only as written, and messages begin with the
// line.
int ParseResourceSource(std::string_view source, tCResourceSource& parsed, std::string& error,
                        const tCSourceFileReader& readFile) {
  return ParseResourceSources({{"", std::string(source)}}, parsed, error, readFile);
}
