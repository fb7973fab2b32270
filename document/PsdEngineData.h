#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/base/Array.h"
#include "framework/text/RichText.h"

class tCStream;

// Writes the text as engine data that the parser below reads back: its
// characters (paragraphs ending with carriage returns), the style and run
// length of each style run, the alignment of each paragraph, the font
// names. 0, 5, or the stream's code.
int PsdWriteEngineData(tCStream* stream, CRichText text);

// Reads the engine data of a PSD text descriptor, a PostScript-like text of
// "<<" ">>" dictionaries, "[" "]" arrays, "/" keys, numbers, true/false and
// parenthesised strings (UTF-16 after a byte-order mark), into a rich text:
// its characters, the style of each style run, the alignment of each
// paragraph and the font names. Not a general parser: it takes the data a
// line at a time, knows a fixed table of keys and tracks where it stands
// with a few states; everything else is passed over. Numbers are read in
// the C locale whatever the user's locale is. Made on the stack for one
// engine-data item.
class PsdEngineDataParser {
 public:
  PsdEngineDataParser() = default;
  PsdEngineDataParser(const PsdEngineDataParser&) = delete;
  PsdEngineDataParser& operator=(const PsdEngineDataParser&) = delete;

  // Reads at most length bytes from the stream's position (0 or less: to the
  // stream's end) and never past them. 0 also for data it does not
  // understand; 6 for a ">>" that closes nothing; 5 when memory runs out.
  int Parse(tCStream* stream, CRichText* text, int64_t length);

 private:
  // The state: which of the known dictionaries the parser stands in.
  enum EState {
    kOutside = 0,
    kEngineDict = 1,
    kStyleRun = 2,
    kRunArray = 3,
    kStyleRunArray = 4,
    kParagraphRun = 5,
    kParagraphRunArray = 6,
    kStyleSheetData = 7,
    kFontSet = 8,
    kFontDict = 9,
    kFillColor = 10,
  };

  bool ReadChar(int& mode, char16_t* ch);
  bool ReadByte(uint8_t* byte);
  // True when the data is used up (the window refilled first when empty).
  bool AtEnd();
  void ReadToken();
  void StepBack(int count);
  void Refill();
  int HandleToken();
  int HandleValue(int type, std::u16string_view value);
  int CloseDictionary();
  void SkipDictionary();
  void SetState(int state);
  int AddParagraph();

  tCStream* m_stream = nullptr;
  CRichText* m_text = nullptr;
  int64_t m_end = 0;
  uint8_t m_buffer[1024] = {};
  int m_position = 0;
  int m_length = 0;
  tCArray<int> m_states{-1};
  int m_state = kOutside;
  std::u16string m_token;
  CRichText::CCharProp m_style;
  SRichRun m_paragraph;
  SRichFontEntry m_font;
  // The depth of the state stack inside a paragraph run's run array, where
  // each closed element is one paragraph; -1 outside one.
  int m_paragraphDepth = -1;
  int m_paragraphsOfRun = 0;
};
