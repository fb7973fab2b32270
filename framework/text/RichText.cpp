#include "framework/text/RichText.h"

CRichText::CRichText() : m_defaultFontFace(u"Arial") {}

void CRichText::SetDefaultFontFace(tCString face) { m_defaultFontFace.Assign(face); }

SRichFontEntry* CRichText::GetFontEntry(int index) {
  if (m_fonts.GetCount() == 0) {
    SRichFontEntry first;
    if (first.face.Assign(m_defaultFontFace) || m_fonts.Add(first)) return nullptr;
  }
  return &m_fonts[index];
}
