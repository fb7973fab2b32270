#pragma once
#include "framework/base/BaseObject.h"
#include "framework/base/Dictionary.h"
#include "framework/base/RichTextFont.h"
#include "framework/base/WideString.h"

// The installed font families as the text features offer them, in
// ascending code-unit order of their faces, each once; and the lookup that
// maps a face name as other programs write it (family, style words and a
// vendor suffix run together) onto one of them.
class CRichTextFontList : public tCBaseObject {
 public:
  CRichTextFontList();
  ~CRichTextFontList() override = default;

  // Rebuilds the list from the installed outline fonts. Always 0: a family
  // that cannot be added is left out.
  int Refresh();
  // Adds a family in its place; 29 for a face already listed, 5.
  int AddFace(const tCString& face);

  // The index of the record of exactly that face, or -1.
  int Find(const CRichTextFont& key) const;
  // The index of the family the name denotes, or -1. Bold and italic are
  // set to 1 when the name carried such style words (even on a miss), else 0.
  int FindFont(const tCString& name, int* bold, int* italic) const;

  int GetCount() const { return m_fonts.GetCount(); }
  const CRichTextFont& GetFont(int index) const { return m_fonts.GetItems()[index]; }

 private:
  // Every record whose face in compact form (without blanks and hyphens)
  // equals the key, by a scan: compact forms need not sort like the faces.
  int FindCompact(const tCString& key) const;
  // The compact-form lookup with the vendor suffixes the lookup tries.
  int FindCompactWithoutSuffix(tCString key) const;

  tCDictionary<CRichTextFont> m_fonts;
};
