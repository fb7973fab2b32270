#pragma once
#include <cstddef>
#include <cstdint>

// Windows code pages for text that names its own encoding (RTF's \ansicpg
// and \fcharset), decoded by glibc's iconv.

namespace platform {

// The code page that text of no stated encoding is taken in: Western
// European, as RTF written by and for the program states it.
int GetACP();

// The ANSI code page of a font character set (RTF's \fcharset); false for a
// character set that names none.
bool TranslateCharsetInfo(int charset, int* codePage);

// True when the byte opens a two-byte character of the double-byte code page
// (932, 936, 949, 950, 1361); false for every single-byte page.
bool IsDBCSLeadByteEx(int codePage, uint8_t byte);

// Decodes bytes of one code page to UTF-16; keeps its decoder open so that a
// reader converting character by character does not reopen it each time.
class CodePageDecoder {
 public:
  CodePageDecoder() = default;
  ~CodePageDecoder();
  CodePageDecoder(const CodePageDecoder&) = delete;
  CodePageDecoder& operator=(const CodePageDecoder&) = delete;

  // Decodes count bytes into at most capacity units and answers how many
  // came; 0 when the code page is unknown or the bytes are not a whole,
  // valid sequence of it, or need more room (out then holds nothing of use).
  int Decode(int codePage, const uint8_t* bytes, int count, char16_t* out, int capacity);

 private:
  // False when iconv knows no such page.
  bool Open(int codePage);

  int m_codePage = -1;
  void* m_handle = nullptr;  // iconv_t
};

// One-off form of CodePageDecoder::Decode.
int MultiByteToWideChar(int codePage, const uint8_t* bytes, int count, char16_t* out,
                        int capacity);

}  // namespace platform
