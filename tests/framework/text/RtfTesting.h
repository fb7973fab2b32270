#pragma once
#include <string>
#include <string_view>

#include "framework/base/MemFile.h"
#include "framework/text/RichText.h"
#include "framework/text/RtfParser.h"

// RTF in and out of memory streams for the reader, writer and clipboard
// tests.

// Reads 8-bit RTF (16-bit units when wide) into the text.
inline int ReadRtf(std::string_view rtf, CRichText& text, bool wide = false) {
  tCMemFile file;
  if (wide) {
    for (const char byte : rtf) {
      const char unit[2] = {byte, 0};
      file.Write(unit, 2);
    }
  } else {
    file.Write(rtf.data(), static_cast<int>(rtf.size()));
  }
  file.SeekToStart();
  file.SetNarrowText(wide ? 0 : 1);
  CRTFParser parser;
  return parser.Read(file, text, 0);
}

// The bytes the writer gives for first..last, the terminating zeros included.
inline std::string WriteRtf(CRichText& text, int first, int last, int* result = nullptr,
                            CRTFParser parser = CRTFParser()) {
  tCMemFile file;
  const int code = parser.Write(file, text, first, last);
  if (result) *result = code;
  return std::string(reinterpret_cast<const char*>(file.GetData()),
                     static_cast<size_t>(file.GetDataSize()));
}
