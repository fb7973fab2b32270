// Unique layer names, and the names of copies.

#include "framework/base/Array.h"
#include "paint/LayerBase.h"
#include "paint/layers/LayerManager.h"
#include "paint/layers/LayerTexts.h"

namespace {

const tCString& Blanks() {
  static const tCString blanks(u"\t \n\r");
  return blanks;
}

// Trimmed and lowered: two names are one when these agree.
tCString Comparable(const tCString& name) {
  tCString text = name.Trimmed(Blanks());
  text.MakeLower();
  return text;
}

bool SameWord(const tCString& a, const tCString& b) { return Comparable(a) == Comparable(b); }

}  // namespace

// The name is copied and trimmed before out is written. A base of blanks alone gives an empty
// name, with no test for uniqueness.
tCString& CLayerManager::MakeLayerName(tCString& out, const tCString& base, int copyNaming) {
  tCString name = base.Trimmed(Blanks());
  if (name.IsEmpty()) {
    out = name;
    return out;
  }
  int number = 0;
  if (copyNaming) {
    const tCString copy = LayerText(layer_text::kCopyWord);
    tCArray<tCString> words;
    const int n = name.SplitByChar(words, u' ');
    if (n == 1) {
      // A name that is just the copy word stays as it is, and the number search below tells it
      // apart.
      if (!(name == copy)) name += tCString(u" ") + copy;
    } else if (SameWord(words[n - 1], copy)) {
      number = 1;
    } else if (SameWord(words[n - 2], copy) && words[n - 1].IsInteger()) {
      // "Sky copy 3" is cut back to "Sky copy" and the search starts at 4, so copies of copies
      // don't pile up words.
      number = words[n - 1].ToInt() + 1;
      name = name.Left(name.GetLength() - words[n - 1].GetLength());
      name.TrimRight(Blanks());
    } else {
      name += tCString(u" ") + copy;
    }
  }
  const int count = layers.GetCount();
  // The first try has no suffix while number is 0: with "Sky" and "Sky 1" taken, the result is
  // "Sky 2". Null layers take no name.
  for (;;) {
    tCString candidate = name;
    if (number > 0) candidate += tCString(u" ") + tCString(number);
    ++number;
    bool taken = false;
    const tCString wanted = Comparable(candidate);
    for (int i = 0; i < count && !taken; ++i)
      taken = layers[i] && Comparable(layers[i]->GetName()) == wanted;
    if (!taken) {
      out = candidate;
      return out;
    }
  }
}
