#pragma once
#include "framework/base/Array.h"
#include "framework/base/BaseObject.h"
#include "framework/base/WideString.h"

// One font of a rich text's font table.
struct SRichFontEntry {
  int family = 0;
  int pitch = 0;
  int charset = 0;
  tCString face;
};

// Rich text: so far its font table and the face new text starts in.
class CRichText : public tCBaseObject {
 public:
  CRichText();
  ~CRichText() override = default;

  // A null or empty face empties the default face (its buffer is kept);
  // when memory runs out the face stays as it was.
  void SetDefaultFontFace(tCString face);
  const tCString& GetDefaultFontFace() const { return m_defaultFontFace; }

  // The entry at the index (clamped into the table). An empty table first
  // gets its entry in the default face; null when that finds no memory.
  SRichFontEntry* GetFontEntry(int index);
  int GetFontCount() const { return m_fonts.GetCount(); }

 private:
  tCString m_defaultFontFace;
  tCArray<SRichFontEntry> m_fonts;
};
