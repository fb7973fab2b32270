#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/text/RichText.h"

// The lists of a rich text as short texts, so that a test states the runs
// it expects in one line: each run as its start and what differs from the
// default.

inline std::string Hex(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%X", value);
  return buffer;
}

// Each run as its start and what differs from the default run.
inline std::string Describe(const tCArray<CRichText::CCharProp>& styles) {
  const CRichText::CCharProp plain;
  std::string out;
  for (int i = 0; i < styles.GetCount(); ++i) {
    const CRichText::CCharProp& s = styles[i];
    if (i > 0) out += ", ";
    out += std::to_string(s.start);
    if (s.bold) out += " b";
    if (s.underline) out += " u";
    if (s.italic) out += " i";
    if (s.font != plain.font) out += " f" + std::to_string(s.font);
    if (s.size != plain.size) {
      char size[32];
      std::snprintf(size, sizeof size, " s%g", s.size);
      out += size;
    }
    if (s.colour != plain.colour) out += " c" + Hex(s.colour);
    if (s.custom != plain.custom) out += " x" + Hex(s.custom);
  }
  return out;
}

inline std::string Describe(const tCArray<SRichRun>& runs) {
  std::string out;
  for (int i = 0; i < runs.GetCount(); ++i) {
    const SRichRun& r = runs[i];
    if (i > 0) out += ", ";
    out += std::to_string(r.start);
    if (r.leftIndent) out += " l" + std::to_string(r.leftIndent);
    if (r.rightIndent) out += " r" + std::to_string(r.rightIndent);
    if (r.firstIndent) out += " fi" + std::to_string(r.firstIndent);
    if (r.alignment) out += " a" + std::to_string(r.alignment);
  }
  return out;
}

inline std::string Describe(const tCArray<SRichFontEntry>& fonts) {
  std::string out;
  for (int i = 0; i < fonts.GetCount(); ++i) {
    const SRichFontEntry& e = fonts[i];
    if (i > 0) out += ", ";
    out += std::to_string(e.id) + " " + e.name.ToNarrow();
    if (e.family) out += " fam" + std::to_string(e.family);
    if (e.charset) out += " cs" + std::to_string(e.charset);
  }
  return out;
}

