#pragma once
#include <cstdint>

// The chunk tags of layer records.
namespace layer_tags {

// Containers: their payload is a run of chunks.
inline constexpr uint32_t kPaintRecord = 0xFF003086u;
inline constexpr uint32_t kTextRecord = 0xFF003380u;
inline constexpr uint32_t kStickerRecord = 0xFF003C80u;
inline constexpr uint32_t kPaintProperties = 0xFF003302u;
inline constexpr uint32_t kTextProperties = 0xFF003481u;
inline constexpr uint32_t kGroupProperties = 0xFF003301u;

// Property chunks.
inline constexpr uint32_t kName = 0xFF003300u;
inline constexpr uint32_t kNamePadding = 0xFF003309u;
inline constexpr uint32_t kBlendMode = 0xFF003201u;
inline constexpr uint32_t kBumpBlendMode = 0xFF003304u;
inline constexpr uint32_t kVisible = 0xFF003307u;
inline constexpr uint32_t kOpacity = 0xFF003308u;
inline constexpr uint32_t kKind = 0xFF003303u;
inline constexpr uint32_t kTransparencyLock = 0xFF00330Bu;
inline constexpr uint32_t kSecondFlag = 0xFF00330Cu;

// Paint chunks.
inline constexpr uint32_t kSettings = 0xFF003087u;
inline constexpr uint32_t kGrain = 0xFF003088u;
inline constexpr uint32_t kBottomGrain = 0xFF003E09u;
inline constexpr uint32_t kChannelCount = 0xFF003089u;
inline constexpr uint32_t kChannel = 0xFF00308Au;
inline constexpr uint32_t kContentOffset = 0xFF00330Du;
inline constexpr uint32_t kInvertedGrain = 0xFF003200u;
inline constexpr uint32_t kGrainIdentity = 0xFF00330Au;
inline constexpr uint32_t kRasterCopy = 0xFF003480u;

inline bool IsContainer(uint32_t tag) {
  return tag == kPaintRecord || tag == kTextRecord || tag == kStickerRecord ||
         tag == kPaintProperties || tag == kTextProperties || tag == kGroupProperties;
}

}  // namespace layer_tags

// The tag of a layer chunk inside an undo record body: the tag, an int64
// length and the layer's record.
inline constexpr uint32_t kUndoLayerChunkTag = 31;
