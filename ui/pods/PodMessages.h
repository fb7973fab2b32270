#pragma once
#include <cstdint>

#include "tools/base/ToolBase.h"

// What the pods and their manager ask of the backbone and hear from it.
namespace pod_message {
inline constexpr uint32_t kProjectInfo = 0xFF000005u;
inline constexpr uint32_t kToolSize = CToolBase::kMessageSize;
inline constexpr uint32_t kMinNibSize = CToolBase::kMessageMinNibSize;
inline constexpr uint32_t kMaxNibSize = CToolBase::kMessageMaxNibSize;
inline constexpr uint32_t kCurrentColour = 0xFF000014u;
inline constexpr uint32_t kAutoTrace = 0xFF00002Au;
inline constexpr uint32_t kHasTracingImage = 0xFF00002Bu;
inline constexpr uint32_t kCurrentToolId = 0xFF000034u;
inline constexpr uint32_t kCurrentToolHasSize = 0xFF0010ECu;
inline constexpr uint32_t kSetToolProperty = CToolBase::kMessageProperty;
inline constexpr uint32_t kToolCanBeCleaned = 0xFF001063u;
inline constexpr uint32_t kAutoClean = CToolBase::kMessageAutoClean;
inline constexpr uint32_t kCurrentLayer = 0xFF001004u;
inline constexpr uint32_t kReferenceCount = 0xFF0010A1u;
// The size property of every tool that has one.
inline constexpr int32_t kSizeProperty = static_cast<int32_t>(3000000100u);
}  // namespace pod_message
