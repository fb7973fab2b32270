#pragma once
#include <cstdint>

#include "framework/base/WideString.h"

// The interface texts with which the stack names layers and titles the
// progress of its merges and of sticker steps undone or redone.
namespace layer_text {
inline constexpr uint32_t kGroupName = 0xB2D05F23u;
inline constexpr uint32_t kFirstLayerName = 0xB2D05F24u;
inline constexpr uint32_t kLayerName = 0xB2D05F25u;
inline constexpr uint32_t kCopyWord = 0xB2D05F26u;
inline constexpr uint32_t kMergeTitle = 0xB2D05EC8u;
inline constexpr uint32_t kMergeAllTitle = 0xB2D05EC9u;
inline constexpr uint32_t kMergeGroupTitle = 0xB2D05F32u;
inline constexpr uint32_t kStickerStepTitle = 0xB2D05ECAu;
}  // namespace layer_text

// The application's text of the id; empty while the application has no
// strings.
tCString LayerText(uint32_t id);
