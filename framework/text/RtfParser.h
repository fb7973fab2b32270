#pragma once
#include "framework/base/BaseObject.h"

class CRichText;
class tCMemFile;
class tCStream;

// Rich text in and out as RTF, the form in which text layers keep their
// documents and the clipboard carries rich text to other programs. One
// parser serves one read or one write.
class CRTFParser : public tCBaseObject {
 public:
  CRTFParser() = default;
  ~CRTFParser() override = default;

  // Replaces the text with the document read from the file's position, up
  // to maxBytes bytes when it is positive, else to the end; reading stops at
  // the end of the outermost group. Input units are bytes when the file is
  // in narrow-text mode, else little-endian 16-bit units. 0; 17 for
  // malformed input; 13 when the data ends inside a group. The text keeps
  // what was read before a failure.
  int Read(tCMemFile& file, CRichText& text, int maxBytes);
  // Position -1 reads into the text like Read; otherwise the document is
  // inserted at the position with its formatting. A read that fails inserts
  // nothing and answers its code; else the insertion's code.
  int ReadInsert(tCMemFile& file, CRichText& text, int maxBytes, int position);

  // Writes characters first..last (last clamped into the text) as RTF
  // ending in a zero; an empty text or range writes nothing. 0, the
  // stream's failing code, or 5.
  int Write(tCStream& out, CRichText& text, int first, int last);

  // A second terminating zero after the text, for readers that take the
  // output as a string of two-byte units.
  void SetTerminatorOption(int on) { m_terminator = on; }
  // Every byte of the RTF as a 16-bit unit (the byte, then 0), the whole
  // ending in a 16-bit zero.
  void SetWideOutput(int on) { m_wideOutput = on; }

 private:
  int m_terminator = 0;
  int m_wideOutput = 0;
};
