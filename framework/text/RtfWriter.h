#pragma once
#include <cstdint>

#include "framework/base/Array.h"
#include "framework/text/RichText.h"
#include "framework/text/RtfOutput.h"

// One write of a character range of a rich text as RTF: the header, the
// whole font and colour tables, then the range with the control words that
// change the formatting where it changes.
class RtfWriter {
 public:
  RtfWriter(RtfOutput& output, CRichText& text) : m_out(output), m_text(text) {}

  // first..last lie inside the text. 0, the output's code or 5.
  int Write(int first, int last, int terminatingZeros);

 private:
  void WriteFontTable();
  // The colours of the style runs, black first. 0 or 5.
  int CollectColours();
  void WriteColourTable();
  void WriteBody(int first, int last);
  void WriteParagraph(const SRichRun& paragraph);
  void WriteStyle(const CRichText::CCharProp& style);
  // One character that is not a line break, escaped where RTF needs it.
  void WriteEscaped(char16_t ch);
  int ColourIndex(uint32_t colour) const;

  RtfOutput& m_out;
  CRichText& m_text;
  tCArray<uint32_t> m_colours;
  SRichRun m_lastParagraph;
  CRichText::CCharProp m_lastStyle;
  // A control word was written last: plain text after it needs a space.
  bool m_delimiterPending = true;
};
