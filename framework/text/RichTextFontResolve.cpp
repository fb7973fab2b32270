/*
 * Replaces each font entry's name with the installed face found for it, or the default face on a
 * miss, and passes style words on to the styles.
 */
#include "framework/text/RichText.h"
#include "framework/text/RichTextFontList.h"

void CRichText::ResolveFonts(const CRichTextFontList* list) {
  if (!list || fonts.GetCount() == 0 || styles.GetCount() == 0) return;
  for (int i = 0; i < fonts.GetCount(); ++i) {
    SRichFontEntry& entry = fonts[i];
    int bold = 0;
    int italic = 0;
    const int found = list->FindFont(entry.name, &bold, &italic);
    if (found < 0) {
      entry.name.Assign(defaultFace);
      continue;
    }
    entry.name.Assign(list->GetFont(found).face);
    for (int s = 0; s < styles.GetCount(); ++s) {
      CCharProp& style = styles[s];
      if (style.font != entry.id) continue;
      // Only ever switched on: a style already bold keeps it.
      if (bold) style.bold = 1;
      if (italic) style.italic = 1;
    }
  }
}
