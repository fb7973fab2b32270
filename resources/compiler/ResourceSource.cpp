#include "resources/compiler/ResourceSource.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>

#include "framework/base/ChunkHeader.h"
#include "framework/base/MemFile.h"
#include "framework/base/ResourceLine.h"
#include "framework/base/ResourceObject.h"
#include "framework/base/Result.h"
#include "resources/compiler/WidgetChunkKinds.h"
#include "resources/compiler/SourceLines.h"

namespace {

constexpr std::string_view kBlanks = " \t";

// The word of a chunk's kind in a source.
std::string KindName(tEWidgetChunkKind kind) {
  return kind == tEWidgetChunkKind::kInt ? "int" : kind == tEWidgetChunkKind::kFloat ? "float" : "string";
}

bool ReadDiskFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Splits a line into words and quoted texts.
class tCWords {
 public:
  explicit tCWords(std::string_view text) : m_text(text) {}

  bool AtEnd() {
    SkipBlanks();
    return m_text.empty();
  }
  // The next unquoted word; empty at the end.
  std::string_view Word() {
    SkipBlanks();
    const size_t end = std::min(m_text.find_first_of(kBlanks), m_text.size());
    const std::string_view word = m_text.substr(0, end);
    m_text.remove_prefix(end);
    return word;
  }
  bool Number(int32_t& value) {
    std::string_view word = Word();
    int base = 10;
    if (word.starts_with("0x")) {
      word.remove_prefix(2);
      base = 16;
    }
    uint32_t unsignedValue = 0;
    const char* end = word.data() + word.size();
    if (word.starts_with("-")) {
      const auto [stop, failure] = std::from_chars(word.data(), end, value, base);
      return !word.empty() && failure == std::errc() && stop == end;
    }
    const auto [stop, failure] = std::from_chars(word.data(), end, unsignedValue, base);
    value = static_cast<int32_t>(unsignedValue);
    return !word.empty() && failure == std::errc() && stop == end;
  }
  bool Quoted(std::string& text) {
    SkipBlanks();
    if (!m_text.starts_with('"')) return false;
    text.clear();
    for (size_t i = 1; i < m_text.size(); ++i) {
      if (m_text[i] == '\\' && i + 1 < m_text.size()) {
        text += m_text[++i];
      } else if (m_text[i] == '"') {
        m_text.remove_prefix(i + 1);
        return true;
      } else {
        text += m_text[i];
      }
    }
    return false;
  }

 private:
  void SkipBlanks() {
    const size_t start = m_text.find_first_not_of(kBlanks);
    m_text.remove_prefix(start == std::string_view::npos ? m_text.size() : start);
  }
  std::string_view m_text;
};

std::string Int32Bytes(int32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
  return bytes;
}

// A text as a resource line.
bool LineBytes(const tCString& text, std::string& bytes) {
  if (!IsResourceLine(text)) return false;
  tCMemFile file;
  if (WriteResourceLine(&file, text)) return false;
  bytes.append(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetLength()));
  return true;
}

class tCSourceParser {
 public:
  tCSourceParser(tCResourceSource& parsed, std::string& error, const tCSourceFileReader& readFile)
      : m_parsed(parsed), m_error(error), m_readFile(readFile ? readFile : ReadDiskFile) {}

  int Line(const tCSourceLine& line) {
    m_line = &line;
    tCWords words(line.text);
    const std::string_view directive = words.Word();
    if (directive == "version") return Version(words);
    if (directive == "font") return Font(words);
    if (directive == "text") return Text(words);
    if (directive == "txlt") return TextList(words);
    if (directive == "item") return Item(words);
    if (IsWidgetDirective(directive)) return Widget(directive, words);
    if (directive == "int" || directive == "float" || directive == "string")
      return Chunk(directive, words);
    return Fail("unknown directive \"" + std::string(directive) + "\"");
  }

  int Finish() {
    if (!m_versionGiven) {
      m_error = "the source gives no version";
      return kResultTextResourceParseFailed;
    }
    return FinishRecord();
  }

 private:
  int Fail(const std::string& message) {
    m_error = SourceError(*m_line, message);
    return kResultTextResourceParseFailed;
  }

  int Version(tCWords& words) {
    if (m_versionGiven) return Fail("the version is given twice");
    if (!words.Number(m_parsed.version) || !words.AtEnd()) return Fail("the version is no number");
    m_versionGiven = true;
    return kResultSuccess;
  }

  // The id and name every record begins with.
  int Header(tCWords& words, int32_t type, tCSourceRecord& record) {
    if (const int result = FinishRecord()) return result;
    std::string name;
    if (!words.Number(record.id)) return Fail("the record's id is no number");
    if (!words.Quoted(name)) return Fail("the record's name is not quoted");
    if (DecodeSourceText(name, record.name)) return Fail("the record's name is no single line");
    for (const tCSourceRecord& other : m_parsed.records)
      if (other.type == type && (other.id == record.id || other.name == record.name))
        return Fail("a record of this kind has this id or name already");
    record.type = type;
    record.line = m_line->number;
    return kResultSuccess;
  }

  int Font(tCWords& words) {
    tCSourceRecord record;
    if (const int result = Header(words, kResourceTypeFont, record)) return result;
    const std::string path(words.Word());
    if (path.empty() || !words.AtEnd()) return Fail("a font names one font file");
    std::string bytes;
    if (!m_readFile(path, bytes) || bytes.empty()) return Fail("the font file " + path + " cannot be read");
    record.data = Int32Bytes(static_cast<int32_t>(bytes.size())) + bytes;
    m_parsed.records.push_back(std::move(record));
    return kResultSuccess;
  }

  int Text(tCWords& words) {
    tCSourceRecord record;
    if (const int result = Header(words, kResourceTypeText, record)) return result;
    std::string quoted;
    tCString text;
    if (!words.Quoted(quoted) || !words.AtEnd()) return Fail("a text is one quoted text");
    if (DecodeSourceText(quoted, text) || !LineBytes(text, record.data))
      return Fail("the text is no single line");
    m_parsed.records.push_back(std::move(record));
    return kResultSuccess;
  }

  int TextList(tCWords& words) {
    tCSourceRecord record;
    if (const int result = Header(words, kResourceTypeTextList, record)) return result;
    if (!words.AtEnd()) return Fail("the entries of a list follow on item lines");
    m_parsed.records.push_back(std::move(record));
    m_listOpen = true;
    m_entries.clear();
    m_entryCount = 0;
    return kResultSuccess;
  }

  int Item(tCWords& words) {
    if (!m_listOpen) return Fail("an item outside a list");
    int32_t value = -1;
    if (m_parsed.version == 3) {
      int32_t part = 0;
      if (!words.Number(value) || !words.Number(part) || !words.AtEnd())
        return Fail("a version 3 item is a string id and a part");
      m_entries += Int32Bytes(value) + Int32Bytes(part);
    } else {
      std::string quoted;
      tCString text;
      if (!words.Quoted(quoted)) return Fail("an item's text is not quoted");
      if (DecodeSourceText(quoted, text) || !LineBytes(text, m_entries))
        return Fail("an item's text is no single line");
      if (m_parsed.version == 2) {
        if (!words.Number(value)) return Fail("a version 2 item has a value");
        m_entries += Int32Bytes(value);
      }
      if (!words.AtEnd()) return Fail("an item has nothing after its value");
    }
    ++m_entryCount;
    return kResultSuccess;
  }

  // The record's type tag is its directive.
  int Widget(std::string_view directive, tCWords& words) {
    tCSourceRecord record;
    const int32_t type = ChunkTag(directive[0], directive[1], directive[2], directive[3]);
    if (const int result = Header(words, type, record)) return result;
    if (!words.AtEnd()) return Fail("the chunks of a widget follow on their own lines");
    m_parsed.records.push_back(std::move(record));
    m_widgetOpen = true;
    m_widgetKind = directive;
    m_chunks.clear();
    return kResultSuccess;
  }

  // A chunk: its four-character tag, then the payload of its kind.
  int Chunk(std::string_view kind, tCWords& words) {
    if (!m_widgetOpen) return Fail("a chunk outside a widget");
    const std::string_view tag = words.Word();
    if (tag.size() != 4) return Fail("a chunk's tag has four characters");
    const tEWidgetChunkKind expected = WidgetChunkKind(m_widgetKind, tag);
    if (expected == tEWidgetChunkKind::kNone)
      return Fail(std::string(WidgetKindName(m_widgetKind)) + " reads no chunk " + std::string(tag));
    if (kind != KindName(expected))
      return Fail("the chunk " + std::string(tag) + " is given as " + KindName(expected));
    std::string payload;
    if (kind == "int") {
      int32_t value = 0;
      if (!words.Number(value)) return Fail("an int chunk holds a number");
      payload = Int32Bytes(value);
    } else if (kind == "float") {
      const std::string_view text = words.Word();
      float value = 0.0f;
      const auto [stop, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (text.empty() || failure != std::errc() || stop != text.data() + text.size())
        return Fail("a float chunk holds a number");
      uint32_t bits = 0;
      std::memcpy(&bits, &value, 4);
      payload = Int32Bytes(static_cast<int32_t>(bits));
    } else {
      std::string quoted;
      tCString text;
      if (!words.Quoted(quoted) || DecodeSourceText(quoted, text))
        return Fail("a string chunk holds one quoted text");
      payload.assign(reinterpret_cast<const char*>(text.GetText()), 2 * static_cast<size_t>(text.GetLength()));
      payload.append(2, '\0');
    }
    if (!words.AtEnd()) return Fail("a chunk has nothing after its value");
    m_chunks += Int32Bytes(ChunkTag(tag[0], tag[1], tag[2], tag[3])) + payload;
    return kResultSuccess;
  }

  int FinishRecord() {
    if (m_widgetOpen) {
      m_parsed.records.back().data = Int32Bytes(static_cast<int32_t>(m_chunks.size())) + m_chunks;
      m_widgetOpen = false;
    }
    if (!m_listOpen) return kResultSuccess;
    m_parsed.records.back().data = Int32Bytes(0) + Int32Bytes(m_entryCount) + m_entries;
    m_listOpen = false;
    return kResultSuccess;
  }

  tCResourceSource& m_parsed;
  std::string& m_error;
  tCSourceFileReader m_readFile;
  const tCSourceLine* m_line = nullptr;
  bool m_versionGiven = false;
  bool m_listOpen = false;
  bool m_widgetOpen = false;
  std::string m_widgetKind;
  std::string m_chunks;
  std::string m_entries;
  int32_t m_entryCount = 0;
};

}  // namespace

int ParseResourceSource(std::string_view source, tCResourceSource& parsed, std::string& error,
                        const tCSourceFileReader& readFile) {
  parsed = tCResourceSource();
  tCSourceParser parser(parsed, error, readFile);
  for (const tCSourceLine& line : SplitSourceLines(source))
    if (const int result = parser.Line(line)) return result;
  return parser.Finish();
}
