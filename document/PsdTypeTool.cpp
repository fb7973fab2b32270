// Reading the text of a PSD type-tool block.

#include "document/PsdTypeTool.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "document/PsdBytes.h"
#include "document/PsdEngineData.h"
#include "document/PsdHeader.h"
#include "document/PsdLayerRecords.h"
#include "framework/base/FloatRounding.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/imaging/ColourSpace.h"

namespace {

// These keys tell the descriptor walk which descriptor it is in. Only under the text key is a raw
// data item parsed as engine data.
constexpr uint32_t kTextDescriptorKey = PsdKey('T', 'x', 'L', 'r');
constexpr uint32_t kWarpKey = PsdKey('w', 'a', 'r', 'p');
constexpr uint16_t kTextVersion = 50;
constexpr uint16_t kFontInfoVersion = 6;
constexpr uint32_t kDescriptorVersion = 16;
// Descriptors and lists nest through recursion, so this bounds the stack a file can make the
// reader use.
constexpr int kDeepestDescriptor = 32;
constexpr uint32_t kMostItems = 32000;
constexpr uint32_t kLongestNameUnits = 255;
constexpr uint32_t kLongestTextUnits = 32000;
constexpr uint32_t kShortestEngineData = 10;
// A determinant within this of zero is a transform that flattens the text.
constexpr double kFlatDeterminant = 1e-3;
constexpr double kTurn = 6.283185307179586;
constexpr double kFarthestPlace = 1e6;

int64_t Remaining(tCStream* stream) { return stream->GetLength() - stream->GetPosition(); }

// count items of at least itemBytes each must fit in what is left.
int CheckCount(tCStream* stream, int64_t count, int64_t itemBytes) {
  // Counts come from fields of at most 32 bits and the item sizes are small, so the 64-bit product
  // cannot overflow.
  return count * itemBytes > Remaining(stream) ? kResultReadWriteFailed : kResultSuccess;
}

// Checks the length first, so that a count reaching past the end of the stream is reported as a
// failure.
int Skip(tCStream* stream, int64_t count) {
  if (count > Remaining(stream)) return kResultReadWriteFailed;
  return PsdSkip(stream, count);
}

// The items of descriptors and lists share their value types.
int ReadItemValue(tCStream* stream, tCPsdIO::CLayerRecord* record, uint32_t modeKey, int depth,
                  uint32_t type, bool* stopped);

// List items carry a type and a value but no key, unlike descriptor items. The depth passed in
// already counts this list, and a nested list or descriptor adds one more. Once stopped is set the
// loop ends with success, leaving the stream wherever the walk gave up.
int ReadList(tCStream* stream, tCPsdIO::CLayerRecord* record, uint32_t modeKey, int depth,
             bool* stopped) {
  if (depth > kDeepestDescriptor) return kResultInvalidFile;
  uint32_t count = 0;
  if (const int result = PsdReadValue(stream, &count)) return result;
  if (count > kMostItems) return kResultInvalidFile;
  for (uint32_t i = 0; i < count && !*stopped; ++i) {
    uint32_t type = 0;
    if (const int result = PsdReadValue(stream, &type)) return result;
    if (const int result = ReadItemValue(stream, record, modeKey, depth, type, stopped))
      return result;
  }
  return kResultSuccess;
}

// Walks over a reference only to reach the item after it; nothing read here is kept. Entry kinds
// other than the two handled are an error, since their layout is not known here.
int ReadReference(tCStream* stream) {
  uint32_t count = 0;
  if (const int result = PsdReadValue(stream, &count)) return result;
  if (count > kMostItems) return kResultInvalidFile;
  tCString name;
  uint32_t code = 0;
  char id[256];
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t type = 0;
    if (const int result = PsdReadValue(stream, &type)) return result;
    const bool enumerated = type == PsdKey('E', 'n', 'm', 'r');
    if (!enumerated && type != PsdKey('p', 'r', 'o', 'p')) return kResultInvalidFile;
    if (const int result = PsdReadUnicodeString(stream, &name, kLongestNameUnits)) return result;
    // An enumerated entry holds one identifier more than a property entry.
    for (int k = 0; k < (enumerated ? 3 : 2); ++k)
      if (const int result = PsdReadDescriptorId(stream, &code, id)) return result;
  }
  return kResultSuccess;
}

// Parses the text into record->textData, which must already exist; PsdReadTypeTool creates it
// before the walk starts.
int ReadEngineData(tCStream* stream, tCPsdIO::CLayerRecord* record) {
  uint32_t length = 0;
  if (const int result = PsdReadValue(stream, &length)) return result;
  if (length < kShortestEngineData || length > Remaining(stream)) return kResultReadWriteFailed;
  const int64_t start = stream->GetPosition();
  PsdEngineDataParser parser;
  if (const int result = parser.Parse(stream, &record->textData->text, length)) return result;
  // The next item starts after the stated length, however much of the data the parser consumed.
  return stream->SetPosition(start + length);
}

// Moves the stream past one value of the given type, recursing for nested descriptors and lists.
// An unknown type has no length to skip by, so it sets stopped and returns success: every
// enclosing loop then ends, and what was read so far is kept.
int ReadItemValue(tCStream* stream, tCPsdIO::CLayerRecord* record, uint32_t modeKey, int depth,
                  uint32_t type, bool* stopped) {
  tCString text;
  uint32_t code = 0;
  char id[256];
  switch (type) {
    case PsdKey('O', 'b', 'j', 'c'):
    case PsdKey('G', 'l', 'b', 'O'):
      return PsdReadDescriptor(stream, record, modeKey, depth + 1, stopped);
    case PsdKey('V', 'l', 'L', 's'):
      return ReadList(stream, record, modeKey, depth + 1, stopped);
    case PsdKey('T', 'E', 'X', 'T'):
      return PsdReadUnicodeString(stream, &text, kLongestTextUnits);
    case PsdKey('b', 'o', 'o', 'l'):
      return Skip(stream, 1);
    case PsdKey('l', 'o', 'n', 'g'):
      return Skip(stream, 4);
    case PsdKey('d', 'o', 'u', 'b'):
      return Skip(stream, 8);
    case PsdKey('U', 'n', 't', 'F'):
      // A four-byte unit key and an eight-byte double.
      return Skip(stream, 12);
    case PsdKey('e', 'n', 'u', 'm'):
      if (const int result = PsdReadDescriptorId(stream, &code, id)) return result;
      return PsdReadDescriptorId(stream, &code, id);
    case PsdKey('t', 'y', 'p', 'e'):
    case PsdKey('G', 'l', 'b', 'C'):
      if (const int result = PsdReadUnicodeString(stream, &text, kLongestNameUnits)) return result;
      return PsdReadDescriptorId(stream, &code, id);
    case PsdKey('o', 'b', 'j', ' '):
      return ReadReference(stream);
    case PsdKey('t', 'd', 't', 'a'):
      // Raw data holds the text only in the text descriptor; in any other mode it ends the walk.
      if (modeKey == kTextDescriptorKey) return ReadEngineData(stream, record);
      *stopped = true;
      return kResultSuccess;
    default:
      *stopped = true;
      return kResultSuccess;
  }
}

// Face flags from a style name such as "Bold Italic" or "Heavy Oblique".
int FaceFlags(const std::string& styleName) {
  std::string lower = styleName;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto has = [&lower](const char* word) { return lower.find(word) != std::string::npos; };
  int flags = 0;
  // Bit 1 is bold, 2 italic and 4 underline, as ReadStyles tests them. The search is for parts of
  // words, so "Heavy Oblique" gives 3 and "Semibold" gives 1.
  if (has("bold") || has("black") || has("heavy")) flags |= 1;
  if (has("oblique") || has("italic")) flags |= 2;
  if (has("under")) flags |= 4;
  return flags;
}

// One length byte and then that many characters, with no padding after them. A zero length gives
// an empty string.
int ReadPascalString(tCStream* stream, std::string* out) {
  uint8_t length = 0;
  if (const int result = stream->ReadExactValue(&length)) return result;
  out->assign(length, '\0');
  return length ? stream->ReadExact(out->data(), length) : kResultSuccess;
}

// What a style needs from its face: the mark it refers to the face by, and the flags from
// FaceFlags.
struct SFace {
  uint16_t mark = 0;
  int flags = 0;
};

// Adds a font entry to the text for each face and records its flags for ReadStyles. Only the
// family name goes into the entry; the style name survives just as flags.
int ReadFaces(tCStream* stream, CRichText& text, std::vector<SFace>* faces) {
  uint16_t count = 0;
  if (const int result = PsdReadValue(stream, &count)) return result;
  // Mark, type, three empty names, script and axis count.
  if (const int result = CheckCount(stream, count, 15)) return result;
  for (int i = 0; i < count; ++i) {
    SFace face;
    uint32_t type = 0;
    std::string fullName, family, style;
    if (const int result = PsdReadValue(stream, &face.mark)) return result;
    if (const int result = PsdReadValue(stream, &type)) return result;
    for (std::string* name : {&fullName, &family, &style})
      if (const int result = ReadPascalString(stream, name)) return result;
    face.flags = FaceFlags(style);
    uint16_t script = 0;
    uint32_t axes = 0;
    if (const int result = PsdReadValue(stream, &script)) return result;
    if (const int result = PsdReadValue(stream, &axes)) return result;
    if (const int result = CheckCount(stream, axes, 4)) return result;
    // The axis values are not used, but the next face begins after them. The count is widened
    // before multiplying so that a large one cannot wrap.
    if (const int result = PsdSkip(stream, int64_t{axes} * 4)) return result;
    SRichFontEntry entry;
    // The mark serves as the entry's id, and ReadStyles stores the same number as the font of a
    // style.
    entry.id = face.mark;
    if (const int result =
            entry.name.AssignNarrowBytes(family.data(), static_cast<int>(family.size())))
      return result;
    if (const int result = text.AddFontEntry(entry)) return result;
    faces->push_back(face);
  }
  return kResultSuccess;
}

// Character properties under the mark by which the characters in ReadLines refer to them.
struct SStyle {
  uint16_t mark = 0;
  CRichText::CCharProp prop;
};

int ReadStyles(tCStream* stream, const std::vector<SFace>& faces, std::vector<SStyle>* styles) {
  uint16_t count = 0;
  if (const int result = PsdReadValue(stream, &count)) return result;
  // Mark 2, face mark 2, size 4 and the 18 bytes skipped below.
  constexpr int64_t kStyleBytes = 26;
  if (const int result = CheckCount(stream, count, kStyleBytes)) return result;
  for (int i = 0; i < count; ++i) {
    SStyle style;
    uint16_t faceMark = 0;
    uint32_t size = 0;
    if (const int result = PsdReadValue(stream, &style.mark)) return result;
    if (const int result = PsdReadValue(stream, &faceMark)) return result;
    if (const int result = PsdReadValue(stream, &size)) return result;
    if (const int result = PsdSkip(stream, 18)) return result;  // tracking to rotate byte
    style.prop.font = faceMark;
    // The first face with the mark decides the flags. If none has it, the properties keep their
    // default flags.
    for (const SFace& face : faces) {
      if (face.mark != faceMark) continue;
      style.prop.bold = (face.flags & 1) != 0;
      style.prop.italic = (face.flags & 2) != 0;
      style.prop.underline = (face.flags & 4) != 0;
      break;
    }
    // The size is 16.16 fixed point: 0x00180000 is 1572864, and divided by 65536 gives 24. The
    // clamp keeps zero and huge values within what the text accepts.
    style.prop.size = std::clamp(static_cast<float>(size / 65536.0), CRichText::kMinFontSize,
                                 CRichText::kMaxFontSize);
    styles->push_back(style);
  }
  return kResultSuccess;
}

// Each line becomes a paragraph run with its own alignment, followed by its characters, stored as
// pairs of a character code and a style mark. The styles must have been read before, because the
// marks are looked up in them.
int ReadLines(tCStream* stream, const std::vector<SStyle>& styles, CRichText& text) {
  uint16_t count = 0;
  if (const int result = PsdReadValue(stream, &count)) return result;
  for (int line = 0; line < count; ++line) {
    uint32_t characters = 0;
    uint16_t orientation = 0, alignment = 0;
    if (const int result = PsdReadValue(stream, &characters)) return result;
    if (const int result = CheckCount(stream, characters, 4)) return result;
    if (const int result = PsdReadValue(stream, &orientation)) return result;
    if (const int result = PsdReadValue(stream, &alignment)) return result;
    SRichRun run;
    // 0xFFFF is -1 as a signed 16-bit value. Values other than it and 1 fall back to 0.
    run.alignment = alignment == 1 ? 1 : alignment == 0xFFFF ? 2 : 0;
    // A later paragraph's run starts at the line end before it.
    run.start = std::max(text.text.GetLength() - 1, 0);
    if (const int result = text.AppendRun(run, 1)) return result;
    // No 16-bit mark equals -1, so the first character of every line looks its style up.
    int previousMark = -1;
    for (uint32_t c = 0; c < characters; ++c) {
      uint16_t ch = 0, mark = 0;
      if (const int result = PsdReadValue(stream, &ch)) return result;
      if (const int result = PsdReadValue(stream, &mark)) return result;
      // A style is appended only where the mark changes: marks 3, 3, 5 at the start of the text
      // append styles at positions 0 and 2. A mark without a style appends nothing, so the
      // characters add no style change of their own.
      if (mark != previousMark) {
        for (const SStyle& style : styles) {
          if (style.mark != mark) continue;
          CRichText::CCharProp prop = style.prop;
          prop.start = text.text.GetLength();
          if (const int result = text.AppendStyle(prop, 1)) return result;
          break;
        }
        previousMark = mark;
      }
      // The file ends lines with a carriage return, while the text uses a line feed.
      text.AppendChar(ch == u'\r' ? u'\n' : static_cast<tChar>(ch));
    }
  }
  return kResultSuccess;
}

// Packs the colour as alpha, red, green, blue from the top byte down. Conversions can leave the 0
// to 1 range, so each channel is clamped: 1.2 becomes 306 and then 255.
uint32_t Rounded255(float red, float green, float blue) {
  const auto c = [](float v) {
    return static_cast<uint32_t>(std::clamp(RoundToInt(v * 255.0f), 0, 255));
  };
  return 0xFF000000u | c(red) << 16 | c(green) << 8 | c(blue);
}

// The text colour, always opaque, from one of the file's colour spaces.
uint32_t ColourOf(uint16_t space, const uint16_t c[4]) {
  const auto unit = [](uint16_t v) { return v / 65535.0f; };
  float r = 0, g = 0, b = 0;
  switch (space) {
    case 0:
      // Dividing by 256 keeps the high byte of each 16-bit component, so 0x80FF becomes 0x80.
      return 0xFF000000u | uint32_t(c[0] / 256) << 16 | uint32_t(c[1] / 256) << 8 |
             uint32_t(c[2] / 256);
    case 1:
      HsvToRgb(unit(c[0]), unit(c[1]), unit(c[2]), &r, &g, &b);
      return Rounded255(r, g, b);
    case 2: {
      const int k = c[3] / 256;
      // Black is added to each ink and the sum is capped at 255, so the subtraction cannot go
      // below zero: an ink of 200 with a black of 100 gives 0.
      const auto ink = [k](uint16_t v) { return uint32_t(255 - std::min(v / 256 + k, 255)); };
      return 0xFF000000u | ink(c[0]) << 16 | ink(c[1]) << 8 | ink(c[2]);
    }
    case 3:
      LabToRgb(unit(c[0]), unit(c[1]), unit(c[2]), &r, &g, &b);
      return Rounded255(r, g, b);
    case 4:
      // The multiplication copies the grey byte into all three channels, 0x80 becoming 0x808080,
      // without a carry into alpha.
      return 0xFF000000u + uint32_t(c[0] / 256) * 0x010101u;
    case 5:
      // Without saturation the third component alone gives a grey. Otherwise HslToRgb takes the
      // components in another order than the file stores them.
      if (c[1] == 0) return Rounded255(unit(c[2]), unit(c[2]), unit(c[2]));
      HslToRgb(unit(c[0]), unit(c[2]), unit(c[1]), &r, &g, &b);
      return Rounded255(r, g, b);
    case 6:
      XyzToSrgb(ColourXYZ{unit(c[0]), unit(c[1]), unit(c[2])}, &r, &g, &b);
      return Rounded255(r, g, b);
    default:
      return 0xFF000000u;
  }
}

// The block names one face per style: styles of the same face share one
// font entry.
int MergeSameFonts(CRichText& text) {
  // Points each style at the earliest equal font entry. With fonts A, B, A, styles using 0, 1, 2
  // end up using 0, 1, 0. A font number outside the list is left alone.
  for (int s = 0; s < text.styles.GetCount(); ++s) {
    int& font = text.styles[s].font;
    for (int e = 0; e < font && font < text.fonts.GetCount(); ++e) {
      if (!text.fonts[e].SameFont(text.fonts[font])) continue;
      font = e;
      break;
    }
  }
  // Entries lose their last user only in the loop above, so the removal has to follow it.
  if (const int result = text.RemoveUnusedFonts()) return result;
  return text.Normalize();
}

// The older form, after its font-information version.
int ReadOldForm(tCStream* stream, CRichText& text) {
  // The parts are read in file order, which is also the order of need: styles take flags from the
  // faces, and lines take properties from the styles.
  std::vector<SFace> faces;
  std::vector<SStyle> styles;
  if (const int result = ReadFaces(stream, text, &faces)) return result;
  if (const int result = ReadStyles(stream, faces, &styles)) return result;
  if (const int result = Skip(stream, 2 + 6 * 4)) return result;  // text information
  if (const int result = ReadLines(stream, styles, text)) return result;
  uint16_t space = 0;
  uint16_t components[4] = {};
  if (const int result = PsdReadValue(stream, &space)) return result;
  for (uint16_t& component : components)
    if (const int result = PsdReadValue(stream, &component)) return result;
  const uint32_t colour = ColourOf(space, components);
  // This form stores one colour for the whole block, after the characters, so it is applied to all
  // styles once they exist.
  for (int s = 0; s < text.styles.GetCount(); ++s) text.styles[s].colour = colour;
  if (const int result = Skip(stream, 1)) return result;  // anti-alias byte
  text.Normalize();
  if (const int result = text.RemoveUnusedFonts()) return result;
  return MergeSameFonts(text);
}

// Leaves complete false, with success, when the descriptor version is not the one handled, so the
// caller can tell an unread text from a read one. A walk that stopped early still counts as
// complete.
int ReadTextDescriptor(tCStream* stream, tCPsdIO::CLayerRecord* record, bool* complete) {
  uint32_t descriptorVersion = 0;
  if (const int result = PsdReadValue(stream, &descriptorVersion)) return result;
  if (descriptorVersion != kDescriptorVersion) return kResultSuccess;
  bool stopped = false;
  if (const int result = PsdReadDescriptor(stream, record, kTextDescriptorKey, 0, &stopped))
    return result;
  *complete = true;
  // After an early stop the stream stands inside the descriptor, so the warp part cannot be found.
  if (stopped) return kResultSuccess;
  // The warp settings carry nothing the text layer shows.
  uint16_t warpVersion = 0;
  if (const int result = PsdReadValue(stream, &warpVersion)) return result;
  if (warpVersion != 1) return kResultSuccess;
  if (const int result = PsdReadValue(stream, &descriptorVersion)) return result;
  if (descriptorVersion != kDescriptorVersion) return kResultSuccess;
  // Reading the warp only checks that it is well formed: stopping early in it is accepted, but a
  // cut-off or invalid one fails the whole block.
  return PsdReadDescriptor(stream, record, kWarpKey, 0, &stopped);
}

}  // namespace

tCPsdIO::CLayerRecord::CLayerRecord() = default;
tCPsdIO::CLayerRecord::~CLayerRecord() = default;

// An identifier is either a four-byte code, marked by a zero length, or a string. Only one of code
// and buffer is filled. The buffer must hold 256 bytes, for 255 characters and the terminator; a
// longer string is skipped and leaves both empty.
int PsdReadDescriptorId(tCStream* stream, uint32_t* code, char* buffer) {
  *code = 0;
  buffer[0] = '\0';
  uint32_t length = 0;
  if (const int result = PsdReadValue(stream, &length)) return result;
  if (length == 0) return PsdReadValue(stream, code);
  if (length > 255) return Skip(stream, length);
  if (const int result = stream->ReadExact(buffer, length)) return result;
  buffer[length] = '\0';
  return kResultSuccess;
}

// Reads the name, class identifier and item count, then a key, type and value per item. Names and
// keys are dropped; a result reaches the record only through engine data found under the text key.
// The caller must pass stopped as false, or no item is read. With the text key, record->textData
// must be set.
int PsdReadDescriptor(tCStream* stream, tCPsdIO::CLayerRecord* record, uint32_t modeKey,
                      int depth, bool* stopped) {
  if (depth > kDeepestDescriptor) return kResultInvalidFile;
  tCString name;
  uint32_t code = 0;
  char id[256];
  if (const int result = PsdReadUnicodeString(stream, &name, kLongestNameUnits)) return result;
  if (const int result = PsdReadDescriptorId(stream, &code, id)) return result;
  uint32_t count = 0;
  if (const int result = PsdReadValue(stream, &count)) return result;
  if (count > kMostItems) return kResultInvalidFile;
  for (uint32_t i = 0; i < count && !*stopped; ++i) {
    uint32_t type = 0;
    if (const int result = PsdReadDescriptorId(stream, &code, id)) return result;
    if (const int result = PsdReadValue(stream, &type)) return result;
    if (const int result = ReadItemValue(stream, record, modeKey, depth, type, stopped))
      return result;
  }
  return kResultSuccess;
}

// Reads the placement first, then the text in the form the key selects, and finally splits the
// transform into position, rotation and font scale. An unhandled block version succeeds without
// touching the record. An unhandled text version also succeeds, but leaves the text empty and the
// placement unset.
int PsdReadTypeTool(tCStream* stream, tCPsdIO::CLayerRecord* record, uint32_t key) {
  if (!stream || !record) return kResultBadParameter;
  uint16_t version = 0;
  if (const int result = PsdReadValue(stream, &version)) return result;
  if (version != 1) return kResultSuccess;
  double m[6] = {};  // xx, xy, yx, yy, tx, ty
  for (double& value : m)
    if (const int result = PsdReadDouble(stream, &value)) return result;
  // This has to come before the range tests, because a comparison with NaN is false and would let
  // it through.
  for (const double value : m)
    if (!std::isfinite(value)) return kResultInvalidFile;
  // A place far outside any document the format holds.
  if (std::fabs(m[4]) > kFarthestPlace || std::fabs(m[5]) > kFarthestPlace) return kResultInvalidFile;
  // The length of the transform's first column is taken as the text's scale. Two finite values can
  // still give an infinite length, hence the second check.
  const double scale = std::hypot(m[0], m[2]);
  if (!std::isfinite(scale) || scale <= 0.0) return kResultInvalidFile;
  // Only the four matrix terms are divided; the translation stays as stored. A matrix of 2, 0, 0,
  // 2 becomes the identity with a scale of 2.
  for (int k = 0; k < 4; ++k) m[k] /= scale;
  const double determinant = m[0] * m[3] - m[1] * m[2];
  if (std::fabs(determinant) < kFlatDeterminant) return kResultInvalidFile;
  // A negative determinant means mirrored text, which position, rotation and font size cannot
  // express.
  if (determinant < 0.0) return kResultNotImplemented;
  uint16_t textVersion = 0;
  if (const int result = PsdReadValue(stream, &textVersion)) return result;
  if (!record->textData) {
    record->textData.reset(new (std::nothrow) PsdTextData);
    if (!record->textData) return kResultOutOfMemory;
  }
  PsdTextData& data = *record->textData;
  // A record that already holds text is reused, so the earlier text must go before new runs are
  // added.
  data.text.Clear();
  if (key == kPsdTypeToolKey) {
    if (textVersion != kTextVersion) return kResultSuccess;
    bool complete = false;
    if (const int result = ReadTextDescriptor(stream, record, &complete)) return result;
    if (!complete) return kResultSuccess;
  } else {
    if (textVersion != kFontInfoVersion) return kResultSuccess;
    if (const int result = ReadOldForm(stream, data.text)) return result;
  }
  data.x = static_cast<float>(m[4]);
  data.y = static_cast<float>(m[5]);
  // The writer turns by a with xy = -sin a.
  double turns = std::atan2(-m[1], m[0]) / kTurn;
  // The angle arrives as -0.5 to 0.5 of a turn and is kept as 0 up to 1, so -0.25 becomes 0.75.
  if (turns < 0.0) turns += 1.0;
  // A turn a hair short of whole rounds to a whole one as a float.
  const float rotation = static_cast<float>(turns);
  data.rotation = rotation >= 1.0f ? 0.0f : rotation;
  // The scale removed from the matrix goes into the font sizes: at 1.5, a size of 12 is to become
  // 18.
  if (scale != 1.0) return data.text.ScaleFontSizes(static_cast<float>(scale));
  return kResultSuccess;
}
