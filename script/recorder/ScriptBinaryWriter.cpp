/*
 * Turns binary data into lines of script text, one character for each byte and at most 200 bytes
 * to a line. The stream and memory writers cut their data alike and share the same line builder,
 * so equal bytes give equal lines whichever is used. The first failure ends the writing.
 */
#include <algorithm>
#include <cstdint>

#include "framework/base/MemFile.h"
#include "framework/base/Result.h"
#include "script/recorder/ScriptManager.h"

namespace {

constexpr int kBytesPerLine = 200;
// Bytes map to U+2500 through U+25FF, 0x41 to U+2541 for instance, so no byte can come out as a
// tab, line end or brace.
constexpr tChar kFirstDataChar = 0x2500;

// Two tabs of its own before the two that every indented line gets.
tCString DataLine(const unsigned char* bytes, int count) {
  tChar chars[2 + kBytesPerLine] = {u'\t', u'\t'};
  for (int i = 0; i < count; ++i) chars[2 + i] = static_cast<tChar>(kFirstDataChar + bytes[i]);
  return tCString(chars, 2 + count);
}

}  // namespace

int CScriptManager::WriteIndentedLine(const tCString& text) {
  if (text.IsEmpty()) return kResultSuccess;
  tCString line(u"\t\t");
  line += text;
  return WriteLine(line);
}

// The stream's position comes back on every path: the caller may still be
// writing into it.
int CScriptManager::WriteBinaryFromStream(tCStream* source) {
  if (!source) return kResultBadParameter;
  const int64_t position = source->GetPosition();
  const int64_t length = source->GetLength();
  int result = source->SeekToStart();
  unsigned char buffer[kBytesPerLine];
  // 450 bytes make lines of 200, 200 and 50.
  for (int64_t offset = 0; result == kResultSuccess && offset < length; offset += kBytesPerLine) {
    const int count = static_cast<int>(std::min<int64_t>(kBytesPerLine, length - offset));
    result = source->ReadExact(buffer, count);
    if (result == kResultSuccess) result = WriteIndentedLine(DataLine(buffer, count));
  }
  const int restored = source->SetPosition(position);
  // A read or write error takes precedence over a failure to restore the position.
  return result != kResultSuccess ? result : restored;
}

// The writers do not test this limit themselves.
bool CScriptManager::FitsBinaryBlock(tCStream* source) {
  return source && source->GetLength() <= kMaxBinaryBlockBytes;
}

int CScriptManager::WriteBinaryFromMemory(tCMemFile* source) {
  if (!source) return kResultBadParameter;
  const unsigned char* const data = source->GetData();
  // A source without data counts as empty: no line is written and the call succeeds.
  const int64_t length = data ? source->GetDataSize() : 0;
  for (int64_t offset = 0; offset < length; offset += kBytesPerLine) {
    const int count = static_cast<int>(std::min<int64_t>(kBytesPerLine, length - offset));
    if (const int written = WriteIndentedLine(DataLine(data + offset, count))) return written;
  }
  return kResultSuccess;
}
