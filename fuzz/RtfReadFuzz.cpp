// Reads arbitrary bytes as RTF: as 8-bit units, or (option bit 0) as 16-bit
// units; option bit 1 inserts the document into a formatted text instead.
// A document that reads whole is written and read again: the characters
// come back (a carriage return as the line feed of a paragraph mark).
#include <cstddef>
#include <cstdint>

#include "framework/text/RichText.h"
#include "framework/text/RtfParser.h"
#include "fuzz/FuzzInput.h"

namespace {

tCString Rewritten(CRichText& doc) {
  tCMemFile written;
  FUZZ_CHECK(CRTFParser().Write(written, doc, 0, doc.text.GetLength() - 1) == 0);
  written.SeekToStart();
  written.SetNarrowText(1);
  CRichText again;
  FUZZ_CHECK(CRTFParser().Read(written, again, 0) == 0);
  return again.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tCFuzzInput input(data, size);
  input.Stream().SetNarrowText(input.Option(0) ? 0 : 1);
  CRichText doc;
  int result;
  if (input.Option(1)) {
    doc.AppendText(u"before after");
    doc.SetStyleFlag(1, 1, 0, 5);
    doc.SetColour(0xFF336699, 4, 9);
    result = CRTFParser().ReadInsert(input.Stream(), doc, 0, 7);
  } else {
    result = CRTFParser().Read(input.Stream(), doc, 0);
  }
  FUZZ_CHECK(result == 0 || result == 5 || result == 6 || result == 13 || result == 17);
  if (result == 0 && doc.text.GetLength() > 0) {
    tCString expected = doc.text;
    expected.ReplaceChar(u'\r', u'\n');
    FUZZ_CHECK(Rewritten(doc) == expected);
  }
  return 0;
}
