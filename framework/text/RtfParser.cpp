/*
 * Reads RTF from a memory file by running an RtfReader over a bounded input, then moves the file
 * to where reading stopped, even after a failure.
 */
#include "framework/text/RtfParser.h"

#include <algorithm>

#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "framework/text/RichText.h"
#include "framework/text/RtfInput.h"
#include "framework/text/RtfReader.h"

int CRTFParser::Read(tCMemFile& file, CRichText& text, int maxBytes) {
  const unsigned char* data = file.GetData();
  if (!data) return kResultInvalidFile;
  const int64_t begin = file.GetPosition();
  const int64_t size = file.GetDataSize();
  const int64_t end = maxBytes > 0 ? std::min(size, begin + maxBytes) : size;
  // A position beyond the end gives an empty input, not a negative range.
  RtfInput input(data, begin, std::max(begin, end), file.GetNarrowText() != 0);
  RtfReader reader(input, text);
  const int result = reader.Read();
  file.SetPosition(input.Position());
  return result;
}

int CRTFParser::ReadInsert(tCMemFile& file, CRichText& text, int maxBytes, int position) {
  if (position == -1) return Read(file, text, maxBytes);
  // A separate document keeps the target untouched when reading fails.
  CRichText block;
  if (const int result = Read(file, block, maxBytes)) return result;
  return text.InsertRichText(block, position);
}
