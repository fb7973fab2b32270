#pragma once
#include <cstdint>
#include <string_view>

// The control words the RTF reader understands and what each one does.

enum class RtfKind : uint8_t {
  kCharacter,    // stands for the character in `index`
  kDestination,  // switches the destination (RtfDestination in `index`)
  kProperty,     // sets a property (RtfProperty in `index`)
  kSpecial,      // an action of its own (RtfSpecial in `index`)
  kIgnored,      // accepted, with no effect on the document
};

enum class RtfDestination : int32_t { kNormal, kFontTable, kFontEntry, kColourTable, kSkip };

enum class RtfProperty : int32_t {
  kBold,
  kUnderline,
  kItalic,
  kCustomA,
  kCustomB,
  kCustomC,
  kCustomD,
  kFont,
  kFontSize,
  kCharset,
  kFamily,
  kPlain,
  kColour,
  kUnicodeSkip,
  kUnicode,
  kLeftIndent,
  kRightIndent,
  kFirstIndent,
  kAlignment,
  kParagraphDefault,
  kRed,
  kGreen,
  kBlue,
  kCodePage,
};

enum class RtfSpecial : int32_t { kBinary, kHexByte, kSkipUnknown };

struct RtfKeyword {
  std::string_view word;
  int32_t value;  // used without a parameter, and always when `fixed`
  bool fixed;
  RtfKind kind;
  int32_t index;
};

// The row of the word (exact, case included), or null for an unknown word.
const RtfKeyword* FindRtfKeyword(std::string_view word);

// The character properties group: these mark the character formatting
// changed; the paragraph group marks the paragraph formatting.
bool IsCharacterProperty(RtfProperty property);
bool IsParagraphProperty(RtfProperty property);
