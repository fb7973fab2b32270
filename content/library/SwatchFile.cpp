#include "content/library/SwatchFile.h"

#include "content/library/ImmutableTexts.h"
#include "content/library/SignatureLine.h"
#include "framework/base/File.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/WideString.h"

namespace {

constexpr tChar kLineTrim[] = u"\t \n\r";

}  // namespace

int ReadSwatchFileSignature(tCStream* stream, tCString& line) {
  if (const int result = stream->SeekToStart()) return result;
  if (const int result = ReadSignatureLine(stream, line)) return result;
  line.Trim(kLineTrim);
  return kResultSuccess;
}

int IsSwatchFile(tCFile* file, CTN3ResourceCategory*) {
  if (!file) return 0;
  const tCString signature = ImmutableText(kSwatchFileSignatureString);
  tCString line;
  return !signature.IsEmpty() && ReadSwatchFileSignature(file, line) == 0 && line == signature;
}
