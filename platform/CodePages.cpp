/*
 * Decodes code page bytes to UTF-16 through iconv, and answers which page belongs to a charset
 * number and which bytes lead a two-byte character. A decoder keeps the handle of the last page it
 * was asked for, so repeated calls for that page skip the opening; MultiByteToWideChar builds a
 * decoder for each call and opens the page anew. Decoding is all or nothing: malformed or cut-off
 * input, or too little room, gives 0.
 */
#include "platform/CodePages.h"

#include <iconv.h>

#include <bit>
#include <cstdio>

namespace platform {

namespace {

struct CharsetCodePage {
  int charset;
  int codePage;
};

constexpr CharsetCodePage kCharsetCodePages[] = {
    {0, 1252},   {128, 932},  {129, 949},  {130, 1361}, {134, 936},
    {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255},
    {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250},
};

bool InRange(uint8_t byte, uint8_t low, uint8_t high) { return byte >= low && byte <= high; }

iconv_t Handle(void* handle) { return static_cast<iconv_t>(handle); }

// UTF-16LE straight into char16_t storage.
static_assert(std::endian::native == std::endian::little);

const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

}  // namespace

int GetACP() { return 1252; }

// An unknown charset leaves *codePage untouched.
bool TranslateCharsetInfo(int charset, int* codePage) {
  for (const CharsetCodePage& row : kCharsetCodePages) {
    if (row.charset == charset) {
      *codePage = row.codePage;
      return true;
    }
  }
  return false;
}

bool IsDBCSLeadByteEx(int codePage, uint8_t byte) {
  switch (codePage) {
    case 932: return InRange(byte, 0x81, 0x9F) || InRange(byte, 0xE0, 0xFC);
    case 936:
    case 949:
    case 950: return InRange(byte, 0x81, 0xFE);
    case 1361: return InRange(byte, 0x84, 0xD3) || InRange(byte, 0xD8, 0xDE) || InRange(byte, 0xE0, 0xF9);
    default: return false;
  }
}

CodePageDecoder::~CodePageDecoder() {
  if (m_handle) iconv_close(Handle(m_handle));
}

bool CodePageDecoder::Open(int codePage) {
  // A page that failed to open is remembered as well, so asking for it again fails without another
  // iconv_open.
  if (m_codePage == codePage) return m_handle != nullptr;
  if (m_handle) iconv_close(Handle(m_handle));
  m_handle = nullptr;
  m_codePage = codePage;
  if (codePage <= 0) return false;
  char name[16];
  std::snprintf(name, sizeof name, "CP%d", codePage);
  const iconv_t handle = iconv_open("UTF-16LE", name);
  if (handle == kNoHandle) return false;
  m_handle = handle;
  return true;
}

int CodePageDecoder::Decode(int codePage, const uint8_t* bytes, int count, char16_t* out,
                            int capacity) {
  if (count <= 0 || capacity <= 0 || !Open(codePage)) return 0;
  // Puts the handle back in its initial state, since an earlier decode that failed may have left a
  // held-back character in it.
  iconv(Handle(m_handle), nullptr, nullptr, nullptr, nullptr);
  // iconv takes its input as non-const but only reads it.
  char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
  char* at = reinterpret_cast<char*>(out);
  size_t inLeft = static_cast<size_t>(count);
  const size_t outBytes = static_cast<size_t>(capacity) * sizeof(char16_t);
  size_t outLeft = outBytes;
  // A lone lead byte at the end, such as 0x82 in page 932, also fails here as an incomplete
  // character.
  if (iconv(Handle(m_handle), &in, &inLeft, &at, &outLeft) == static_cast<size_t>(-1) ||
      inLeft != 0)
    return 0;
  // Pages with combining marks (1258) hold a character back until they know
  // nothing combines with it; the bytes given are all there is.
  if (iconv(Handle(m_handle), nullptr, nullptr, &at, &outLeft) == static_cast<size_t>(-1)) return 0;
  // The count is in UTF-16 units: a capacity of 10 is 20 bytes, and 14 left over means 3 units
  // written.
  return static_cast<int>((outBytes - outLeft) / sizeof(char16_t));
}

int MultiByteToWideChar(int codePage, const uint8_t* bytes, int count, char16_t* out,
                        int capacity) {
  CodePageDecoder decoder;
  return decoder.Decode(codePage, bytes, count, out, capacity);
}

}  // namespace platform
