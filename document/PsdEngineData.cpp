// The engine data of a PSD text layer, read into a rich text.

#include "document/PsdEngineData.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"

namespace {

enum EKeyKind { kSetsState, kSkips, kValue };

enum EValueType {
  kValueText = 0,
  kValueFont = 1,
  kValueFontSize = 2,
  kValueFauxBold = 3,
  kValueFauxItalic = 4,
  kValueUnderline = 5,
  kValueValues = 6,
  kValueRunLengths = 7,
  kValueName = 8,
  kValueScript = 9,
  kValueFontType = 10,
  kValueJustification = 11,
};

struct SKey {
  std::u16string_view key;
  EKeyKind kind;
  int argument;  // the state set, or the value type
};

// Searched in this order: the first key a token begins with wins.
constexpr SKey kKeys[] = {
    {u"/EngineDict", kSetsState, 1},
    {u"/ResourceDict", kSetsState, 1},
    {u"/DocumentResources", kSkips, 0},
    {u"/Text", kValue, kValueText},
    {u"/ParagraphRun", kSetsState, 5},
    {u"/StyleRun", kSetsState, 2},
    {u"/RunArray", kSetsState, 3},
    {u"/StyleSheetData", kSetsState, 7},
    {u"/Font", kValue, kValueFont},
    {u"/FontSize", kValue, kValueFontSize},
    {u"/FauxBold", kValue, kValueFauxBold},
    {u"/FauxItalic", kValue, kValueFauxItalic},
    {u"/Underline", kValue, kValueUnderline},
    {u"/FillColor", kSetsState, 10},
    {u"/Values", kValue, kValueValues},
    {u"/RunLengthArray", kValue, kValueRunLengths},
    {u"/FontSet", kSetsState, 8},
    {u"/Name", kValue, kValueName},
    {u"/Script", kValue, kValueScript},
    {u"/FontType", kValue, kValueFontType},
    {u"/Justification", kValue, kValueJustification},
    {u"/GridInfo", kSkips, 0},
    {u"/Rendered", kSkips, 0},
    {u"/StrokeColor", kSkips, 0},
};

// The keys of each length, by their place in the table; -1 ends a list.
constexpr auto kKeysByLength = [] {
  std::array<std::array<int, 10>, 20> byLength{};
  for (auto& keys : byLength) keys.fill(-1);
  for (int i = 0; i < static_cast<int>(std::size(kKeys)); ++i) {
    auto& keys = byLength[kKeys[i].key.size()];
    int k = 0;
    while (keys[k] >= 0) ++k;
    keys[k] = i;
  }
  return byLength;
}();

constexpr uint8_t kBackslash = 0x5C;

bool IsBlank(char16_t c) { return c == u'\t' || c == u' ' || c == u'\n' || c == u'\r'; }

std::u16string_view Trimmed(std::u16string_view v, bool (*drop)(char16_t)) {
  while (!v.empty() && drop(v.front())) v.remove_prefix(1);
  while (!v.empty() && drop(v.back())) v.remove_suffix(1);
  return v;
}

std::u16string_view TrimmedBlanks(std::u16string_view v) { return Trimmed(v, IsBlank); }

// A string value: blanks and the enclosing parentheses taken off.
std::u16string_view StringValue(std::u16string_view v) {
  v = TrimmedBlanks(v);
  if (!v.empty() && v.front() == u'(') v.remove_prefix(1);
  if (!v.empty() && v.back() == u')') v.remove_suffix(1);
  return v;
}

// The pieces of an array value between single spaces, brackets off.
std::vector<std::u16string_view> ArrayPieces(std::u16string_view v) {
  v = Trimmed(v, [](char16_t c) { return c == u' ' || c == u'[' || c == u']'; });
  std::vector<std::u16string_view> pieces;
  if (v.empty()) return pieces;
  for (size_t start = 0;;) {
    const size_t space = v.find(u' ', start);
    pieces.push_back(v.substr(start, space == std::u16string_view::npos ? v.npos : space - start));
    if (space == std::u16string_view::npos) break;
    start = space + 1;
  }
  return pieces;
}

// The ASCII of a number; anything else ends it.
std::string NarrowNumber(std::u16string_view v) {
  v = TrimmedBlanks(v);
  std::string out;
  for (const char16_t c : v) {
    if (c > 0x7F) break;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// from_chars knows no leading '+', and reads in the C locale; what does
// not read is 0.
template <class T>
T NumberOf(std::u16string_view v) {
  const std::string s = NarrowNumber(v);
  const char* first = s.data();
  if (first != s.data() + s.size() && *first == '+') ++first;
  T value = 0;
  std::from_chars(first, s.data() + s.size(), value);
  return value;
}

uint32_t ColourByte(std::u16string_view piece) {
  const double value = NumberOf<double>(piece);
  const double unit = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
  return static_cast<uint32_t>(RoundToInt(unit * 255.0)) & 0xFFu;
}

// The starts that run lengths give, summed in 64 bits and kept within the text.
std::vector<int32_t> StartsOf(const std::vector<std::u16string_view>& pieces, int textLength) {
  std::vector<int32_t> starts;
  int64_t sum = 0;
  for (const std::u16string_view piece : pieces) {
    starts.push_back(static_cast<int32_t>(std::min<int64_t>(sum, textLength)));
    sum = std::clamp<int64_t>(sum + std::max<int64_t>(NumberOf<int64_t>(piece), 0), 0, INT32_MAX);
  }
  return starts;
}

}  // namespace

int PsdEngineDataParser::Parse(tCStream* stream, CRichText* text, int64_t length) {
  if (!stream || !text) return kResultBadParameter;
  m_stream = stream;
  m_text = text;
  m_position = m_length = 0;
  m_states.SetSize(0);
  m_state = kOutside;
  m_paragraphDepth = -1;
  m_text->Clear();
  const int64_t streamEnd = stream->GetLength();
  const int64_t start = stream->GetPosition();
  m_end = length > 0 ? std::min(start + length, streamEnd) : streamEnd;
  Refill();
  int result = kResultSuccess;
  while (!AtEnd()) {
    ReadToken();
    if (m_token.empty()) continue;
    result = HandleToken();
    if (result || m_states.GetCount() == 0) break;
  }
  // A later, shorter text leaves no run starting beyond it.
  const int characters = m_text->text.GetLength();
  for (int i = 0; i < m_text->styles.GetCount(); ++i)
    m_text->styles[i].start = std::clamp(m_text->styles[i].start, 0, characters);
  for (int i = 0; i < m_text->runs.GetCount(); ++i)
    m_text->runs[i].start = std::clamp(m_text->runs[i].start, 0, characters);
  m_text->Normalize();
  if (const int fonts = m_text->RemoveUnusedFonts(); fonts && !result) result = fonts;
  return result;
}

// The unread bytes move to the front and the window is filled behind them,
// never past the end of the data; a failed read keeps what the stream
// advanced over.
void PsdEngineDataParser::Refill() {
  const int kept = m_position < m_length ? m_length - m_position : 0;
  if (kept && m_position > 0)
    std::memmove(m_buffer, m_buffer + m_position, static_cast<size_t>(kept));
  const int64_t before = m_stream->GetPosition();
  const int64_t left = std::max<int64_t>(m_end - before, 0);
  const int room = static_cast<int>(std::min<int64_t>(int64_t{sizeof m_buffer} - kept, left));
  int came = 0;
  if (room > 0) {
    m_stream->Read(m_buffer + kept, room);
    came = static_cast<int>(std::clamp<int64_t>(m_stream->GetPosition() - before, 0, room));
  }
  m_length = kept + came;
  m_position = 0;
}

bool PsdEngineDataParser::AtEnd() {
  if (m_position < m_length) return false;
  Refill();
  return m_position >= m_length;
}

bool PsdEngineDataParser::ReadByte(uint8_t* byte) {
  if (AtEnd()) return false;
  *byte = m_buffer[m_position++];
  return true;
}

// Modes: 0 bytes, 1 UTF-16 big-endian, 2 UTF-16 little-endian. Within a
// UTF-16 string a backslash byte takes the next byte as it is, and an
// unescaped ")" where a character would begin ends the string.
bool PsdEngineDataParser::ReadChar(int& mode, char16_t* ch) {
  uint8_t first = 0;
  if (!ReadByte(&first)) return false;
  if (mode == 0) {
    if (first != 0xFE && first != 0xFF) {
      *ch = first;
      return true;
    }
    uint8_t second = 0;
    if (!ReadByte(&second)) {
      *ch = 0;
      return true;
    }
    if (first == 0xFE && second == 0xFF) mode = 1;
    else if (first == 0xFF && second == 0xFE) mode = 2;
    else {
      *ch = 0;
      return true;
    }
    return ReadChar(mode, ch);
  }
  if (first == ')') {
    mode = 0;
    *ch = u')';
    return true;
  }
  if (first == kBackslash && !ReadByte(&first)) return false;
  uint8_t second = 0;
  if (!ReadByte(&second)) return false;
  if (second == kBackslash && !ReadByte(&second)) return false;
  *ch = mode == 1 ? static_cast<char16_t>(first << 8 | second)
                  : static_cast<char16_t>(second << 8 | first);
  return true;
}

void PsdEngineDataParser::StepBack(int count) {
  if (m_position >= count) {
    m_position -= count;
    return;
  }
  const int64_t here = m_stream->GetPosition() - (m_length - m_position);
  m_stream->SetPosition(std::max<int64_t>(here - count, 0));
  m_position = m_length = 0;
  Refill();
}

// The bytes a token of plain bytes does not simply take, as a table: the
// tokenizer asks for every byte.
struct SSpecialBytes {
  constexpr SSpecialBytes() {
    for (const int b : {0xFE, 0xFF, int{'\n'}, int{'\r'}, int{'/'}, int{'<'}, int{'>'}}) special[b] = true;
  }
  bool special[256] = {};
};
constexpr SSpecialBytes kSpecialBytes;

inline bool IsSpecialByte(uint8_t b) { return kSpecialBytes.special[b]; }

void PsdEngineDataParser::ReadToken() {
  m_token.clear();
  int mode = 0;
  char16_t ch = 0;
  for (;;) {
    // Plain bytes, line ends, keys and brackets straight from the window;
    // blanks in front of a token are trimmed off anyway.
    if (mode == 0) {
      if (AtEnd()) break;
      const uint8_t b = m_buffer[m_position];
      if (!IsSpecialByte(b)) {
        if (m_token.empty() && (b == '\t' || b == ' ')) {
          ++m_position;
          continue;
        }
        int end = m_position + 1;
        while (end < m_length && !IsSpecialByte(m_buffer[end])) ++end;
        const size_t size = m_token.size();
        m_token.resize(size + static_cast<size_t>(end - m_position));
        std::copy(m_buffer + m_position, m_buffer + end,
                  m_token.begin() + static_cast<std::ptrdiff_t>(size));
        m_position = end;
        continue;
      }
      if (b == '\n' || b == '\r') {
        ++m_position;
        break;
      }
      // A key after two characters or more begins the next token.
      if (b == '/') {
        if (m_token.size() >= 2) break;
        m_token.push_back(u'/');
        ++m_position;
        continue;
      }
      // "<<" and ">>" are tokens of their own.
      if (b == '<' || b == '>') {
        ++m_position;
        const size_t n = m_token.size();
        if (n == 0 || m_token[n - 1] != b) {
          m_token.push_back(b);
          continue;
        }
        if (n == 1) {
          m_token.push_back(b);
        } else {
          m_token.pop_back();
          StepBack(2);
        }
        break;
      }
    }
    // Strings after their byte-order mark, and a mark that is broken.
    if (!ReadChar(mode, &ch)) break;
    m_token.push_back(ch);
  }
  // Trimmed in place: the token keeps its storage from one to the next.
  size_t last = m_token.size();
  while (last > 0 && IsBlank(m_token[last - 1])) --last;
  m_token.resize(last);
  size_t first = 0;
  while (first < m_token.size() && IsBlank(m_token[first])) ++first;
  if (first) m_token.erase(0, first);
}

int PsdEngineDataParser::HandleToken() {
  const std::u16string_view token = m_token;
  const bool pair = token.size() >= 2 && token[0] == token[1];
  if (pair && token[0] == u'<') {
    if (m_states.Add(m_state)) return kResultOutOfMemory;
    if (m_state == kFontSet) m_state = kFontDict;
    return kResultSuccess;
  }
  if (pair && token[0] == u'>') return CloseDictionary();
  if (token.front() != u'/') return kResultSuccess;
  // A key matches the token's first word exactly; only keys of its length
  // are compared.
  const std::u16string_view word = token.substr(0, token.find(u' '));
  if (word.size() >= kKeysByLength.size()) return kResultSuccess;
  for (const int index : kKeysByLength[word.size()]) {
    if (index < 0) break;
    const SKey& key = kKeys[index];
    if (word != key.key) continue;
    const std::u16string_view rest =
        TrimmedBlanks(token.substr(std::min(token.size(), key.key.size() + 1)));
    switch (key.kind) {
      case kSetsState:
        SetState(key.argument);
        return kResultSuccess;
      case kSkips:
        SkipDictionary();
        return kResultSuccess;
      case kValue:
        return HandleValue(key.argument, rest);
    }
  }
  return kResultSuccess;
}

void PsdEngineDataParser::SetState(int state) {
  if (state == kRunArray && m_state == kStyleRun) state = kStyleRunArray;
  if (state == kRunArray && m_state == kParagraphRun) {
    state = kParagraphRunArray;
    m_paragraphDepth = m_states.GetCount();
    m_paragraphsOfRun = 0;
  }
  m_state = state;
}

void PsdEngineDataParser::SkipDictionary() {
  int depth = 0;
  while (!AtEnd()) {
    ReadToken();
    if (m_token.empty()) continue;
    const std::u16string_view token = m_token;
    if (token.substr(0, 2) == std::u16string_view(u"<<", 2)) ++depth;
    if (token.substr(0, 2) == std::u16string_view(u">>", 2)) {
      if (depth <= 1) return;
      --depth;
    }
  }
}

int PsdEngineDataParser::AddParagraph() {
  const int result = m_text->AppendRun(m_paragraph, 0);
  m_paragraph = SRichRun();
  ++m_paragraphsOfRun;
  return result;
}

int PsdEngineDataParser::CloseDictionary() {
  if (m_states.GetCount() == 0) return kResultBadParameter;
  const int closed = m_state;
  const int top = m_states.GetCount() - 1;
  m_state = m_states[top];
  m_states.RemoveAt(top, 1);
  if (m_state == kStyleRunArray && closed == kStyleSheetData) {
    const int result = m_text->AppendStyle(m_style, 0);
    m_style = CRichText::CCharProp();
    return result;
  }
  // Each element of a paragraph run's run array is one paragraph.
  if (m_state == kParagraphRunArray && m_states.GetCount() == m_paragraphDepth)
    return AddParagraph();
  if (m_state == kParagraphRun && (closed == kRunArray || closed == kParagraphRunArray)) {
    m_paragraphDepth = -1;
    if (m_paragraphsOfRun == 0) return AddParagraph();
    return kResultSuccess;
  }
  if (m_state == kFontSet && closed == kFontDict) {
    m_font.id = m_text->fonts.GetCount();
    const int result = m_text->AddFontEntry(m_font);
    m_font = SRichFontEntry();
    return result;
  }
  return kResultSuccess;
}

int PsdEngineDataParser::HandleValue(int type, std::u16string_view value) {
  switch (m_state) {
    case kEngineDict:
      if (type != kValueText) return kResultSuccess;
      {
        // Paragraphs end with a carriage return, the last one too; the
        // rich text separates them with line feeds and ends without one.
        std::u16string text(StringValue(value));
        if (!text.empty() && text.back() == u'\r') text.pop_back();
        std::replace(text.begin(), text.end(), u'\r', u'\n');
        return m_text->text.Assign(text.data(), static_cast<int>(text.size()));
      }
    case kStyleRunArray:
      if (type == kValueRunLengths) {
        const auto pieces = ArrayPieces(value);
        if (static_cast<int>(pieces.size()) != m_text->styles.GetCount()) return kResultSuccess;
        const std::vector<int32_t> starts = StartsOf(pieces, m_text->text.GetLength());
        for (size_t i = 0; i < starts.size(); ++i) m_text->styles[static_cast<int>(i)].start = starts[i];
      }
      return kResultSuccess;
    case kParagraphRun:
    case kParagraphRunArray:
      if (type == kValueJustification) {
        const int64_t j = NumberOf<int64_t>(value);
        if (j == 0) m_paragraph.alignment = 0;
        if (j == 1) m_paragraph.alignment = 2;
        if (j == 2) m_paragraph.alignment = 1;
      }
      if (type == kValueRunLengths && m_state == kParagraphRunArray) {
        const auto pieces = ArrayPieces(value);
        const int count = m_text->runs.GetCount();
        if (static_cast<int>(pieces.size()) != m_paragraphsOfRun || m_paragraphsOfRun > count)
          return kResultSuccess;
        const std::vector<int32_t> starts = StartsOf(pieces, m_text->text.GetLength());
        // A later paragraph's run starts at the line end before it.
        for (size_t i = 0; i < starts.size(); ++i)
          m_text->runs[count - m_paragraphsOfRun + static_cast<int>(i)].start =
              i == 0 ? 0 : std::max(starts[i] - 1, 0);
      }
      return kResultSuccess;
    case kStyleSheetData:
      switch (type) {
        case kValueFont:
          m_style.font = static_cast<int32_t>(std::clamp<int64_t>(NumberOf<int64_t>(value), 0, INT32_MAX));
          break;
        case kValueFontSize: {
          const double size = NumberOf<double>(value);
          if (!std::isnan(size))
            m_style.size = static_cast<float>(
                std::clamp<double>(size, CRichText::kMinFontSize, CRichText::kMaxFontSize));
          break;
        }
        case kValueFauxBold:
          m_style.bold = value.find(u"true") != value.npos;
          break;
        case kValueFauxItalic:
          m_style.italic = value.find(u"true") != value.npos;
          break;
        case kValueUnderline:
          m_style.underline = value.find(u"true") != value.npos;
          break;
        default:
          break;
      }
      return kResultSuccess;
    case kFontDict:
      if (type == kValueName) {
        const std::u16string_view name = StringValue(value);
        return m_font.name.Assign(name.data(), static_cast<int>(name.size()));
      }
      return kResultSuccess;
    case kFillColor:
      if (type == kValueValues) {
        const auto pieces = ArrayPieces(value);
        if (pieces.size() < 3) return kResultSuccess;
        const size_t first = pieces.size() == 3 ? 0 : 1;
        const uint32_t alpha = pieces.size() == 3 ? 255u : ColourByte(pieces[0]);
        m_style.colour = alpha << 24 | ColourByte(pieces[first]) << 16 |
                         ColourByte(pieces[first + 1]) << 8 | ColourByte(pieces[first + 2]);
      }
      return kResultSuccess;
    default:
      return kResultSuccess;
  }
}
