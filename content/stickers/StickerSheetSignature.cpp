#include "content/stickers/StickerSheetSignature.h"

#include <string>

#include "framework/base/AppResources.h"
#include "framework/base/Result.h"
#include "framework/base/Stream.h"
#include "framework/base/StringTable.h"
#include "framework/base/WideString.h"

namespace {

// The text of ImmutableStrings entry 279, for programs and tests that run
// without the string files.
constexpr char16_t kBuiltInSignature[] = u"Tintora Sticker Sheet";

// The signature as the bytes stored: one byte per character.
std::string SignatureBytes() {
  tCString text;
  tCAppResources* resources = GetAppResources();
  if (!resources ||
      resources->GetStringTable().GetString(text, kStickerSheetSignatureId, 0) != kResultSuccess ||
      text.GetLength() == 0 || text.View() == kStringTableError)
    text = kBuiltInSignature;
  std::string bytes;
  for (const char16_t c : text.View()) bytes.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return bytes;
}

}  // namespace

int TestStickerSheetSignature(tCStream* stream, ESignatureTest* outcome) {
  *outcome = ESignatureTest::kAbsent;
  if (!stream) return kResultBadParameter;
  const std::string signature = SignatureBytes();
  const int64_t start = stream->GetPosition();
  const int64_t remaining = stream->GetLength() - start;
  if (remaining <= static_cast<int64_t>(signature.size())) {
    *outcome = ESignatureTest::kTooShort;
    return kResultSuccess;
  }
  std::string read(signature.size() + 1, '\0');
  if (const int result = stream->ReadExact(read.data(), static_cast<int64_t>(read.size())))
    return result;
  if (read.back() == '\0' && read.compare(0, signature.size(), signature) == 0) {
    *outcome = ESignatureTest::kPassed;
    return kResultSuccess;
  }
  return stream->SetPosition(start);
}

int WriteStickerSheetSignature(tCStream* stream) {
  const std::string signature = SignatureBytes();
  // Written as bytes: a memory stream's text writer would add a second zero.
  return stream->Write(signature.c_str(), static_cast<int>(signature.size()) + 1);
}
