#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/base/Array.h"
#include "framework/text/RichText.h"
#include "framework/text/RtfInput.h"
#include "framework/text/RtfKeywords.h"
#include "platform/CodePages.h"

// One read of an RTF document into a rich text: a table-driven reader of
// the subset of RTF that the program writes and that other programs put on
// the clipboard. Hostile input ends the read with an error code, never with
// unbounded memory or recursion.
class RtfReader {
 public:
  RtfReader(RtfInput& input, CRichText& text) : m_input(input), m_text(text) {}

  // Replaces the text with the document. 0, 13 (data ended inside a group)
  // or 17 (malformed).
  int Read();

  // Deeper nesting than this is taken for hostile input.
  static constexpr int kMaxDepth = 1000;

 private:
  enum class Internal : uint8_t { kNormal, kBinary, kHexByte };

  struct SavedState {
    CRichText::CCharProp chars;
    uint8_t unicodeSkip;
    SRichRun paragraph;
    SRichFontEntry fontEntry;
    RtfDestination destination;
    Internal internal;
    std::unique_ptr<SavedState> next;
  };

  // Each answers false for malformed input.
  bool ParseKeyword();
  bool TranslateKeyword(std::string_view word, bool hasParameter, int32_t parameter);
  bool ApplyProperty(RtfProperty property, int32_t value);
  bool ParseChar(char16_t unit);
  bool PutChar(char16_t unit);
  bool ParseHexDigit(char16_t unit);
  bool ParseHexByte(uint8_t byte);
  bool PushState();
  bool PopState();
  void ChangeDestination(RtfDestination destination);
  // Passes over the fallback after \u: a hex escape counts as one unit, and
  // a brace or backslash ends it early so that no group is swallowed.
  void SkipUnicodeFallback();
  // Adds the paragraph formatting, when it changed, as the run of the
  // current paragraph.
  bool FlushParagraph();
  // Steps after the outermost group: the defaults a reader of the text
  // expects and the formatting still pending.
  void Finish();

  RtfInput& m_input;
  CRichText& m_text;

  int m_depth = 0;
  bool m_skipUnknown = false;
  int32_t m_binaryCount = 0;
  int32_t m_paragraphStart = 0;
  RtfDestination m_destination = RtfDestination::kNormal;
  Internal m_internal = Internal::kNormal;
  int m_hexDigits = 0;
  uint8_t m_hexValue = 0;
  CRichText::CCharProp m_chars;
  uint8_t m_unicodeSkip = 1;
  bool m_charsChanged = true;
  SRichRun m_paragraph;
  bool m_paragraphChanged = true;
  SRichFontEntry m_fontEntry;
  int32_t m_red = 0;
  int32_t m_green = 0;
  int32_t m_blue = 0;
  int32_t m_codePage = 1252;
  uint8_t m_pending[4] = {};
  int m_pendingCount = 0;
  platform::CodePageDecoder m_decoder;
  tCArray<uint32_t> m_colours;
  std::unique_ptr<SavedState> m_saved;
};
