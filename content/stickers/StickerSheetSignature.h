#pragma once
#include <cstdint>

class tCStream;

// The text a standalone sheet file starts with, then one zero byte. It
// comes from the untranslated strings, so that no interface language can
// make a sheet file unreadable.
inline constexpr int kStickerSheetSignatureId = 279;

// The outcome of looking for the signature at the stream's position.
enum class ESignatureTest {
  kPassed,   // the signature was there and has been read
  kAbsent,   // other bytes: the position is back where it was
  kTooShort  // the stream holds no more than the text: nothing was read
};

// 0 with the outcome, or the failing read's code.
int TestStickerSheetSignature(tCStream* stream, ESignatureTest* outcome);
int WriteStickerSheetSignature(tCStream* stream);
