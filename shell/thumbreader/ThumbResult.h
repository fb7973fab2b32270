#pragma once
#include <cstdint>

// The result codes the thumbnail extensions answer with: the values file
// managers and the extensions' callers have always seen (0 success, 1 the
// "no" of a question, negative codes failures).
inline constexpr int32_t kThumbOk = 0;
inline constexpr int32_t kThumbFalse = 1;
inline constexpr int32_t kThumbNotImplemented = static_cast<int32_t>(0x80004001u);
inline constexpr int32_t kThumbNoInterface = static_cast<int32_t>(0x80004002u);
inline constexpr int32_t kThumbFail = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t kThumbUnexpected = static_cast<int32_t>(0x8000FFFFu);
inline constexpr int32_t kThumbInvalidArgument = static_cast<int32_t>(0x80070057u);
inline constexpr int32_t kThumbOutOfMemory = static_cast<int32_t>(0x8007000Eu);
inline constexpr int32_t kThumbNoAggregation = static_cast<int32_t>(0x80040110u);
inline constexpr int32_t kThumbClassNotAvailable = static_cast<int32_t>(0x80040111u);
inline constexpr int32_t kThumbFileNotFound = static_cast<int32_t>(0x80070002u);

// A system error number as a failure code.
inline constexpr int32_t ThumbResultFromErrno(int error) {
  return static_cast<int32_t>(0x80070000u | (static_cast<uint32_t>(error) & 0xFFFFu));
}
